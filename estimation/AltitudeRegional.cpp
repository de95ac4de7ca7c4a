#include "estimation/AltitudeRegional.h"

#include "common/Excecoes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKmPorGrau = 111.195;
// One scale for longitude over the state, as the kriging's.
constexpr double kLatitudeReferencia = 22.5;
// The smoothed grid's spacing, in nodes of the relief grid (about 4 km).
constexpr std::int32_t kPassoAmostra = 4;

// The biweight weights of a window along one axis, nodes `passoKm` apart.
std::vector<double> Pesos(double passoKm, double raioKm)
{
    const int meio = static_cast<int>(std::floor(raioKm / passoKm));
    std::vector<double> w(static_cast<std::size_t>(2 * meio + 1));
    for (int k = -meio; k <= meio; ++k) {
        const double u = k * passoKm / raioKm;
        w[static_cast<std::size_t>(k + meio)] = u * u < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
    }
    return w;
}

// The window of kept node c along a pass of n nodes: its offsets kMin..kMax inside the grid
// and the sum of their weights (the normaliser).
struct Janela {
    int kMin = 0, kMax = 0;
    double soma = 0.0;
};

Janela JanelaDoNo(std::int32_t c, std::int32_t n, std::int32_t passo, const std::vector<double>& w)
{
    const int meio = static_cast<int>(w.size() / 2);
    const std::int32_t centro = c * passo;
    Janela j{std::max(-meio, -centro), std::min(meio, n - 1 - centro), 0.0};
    for (int k = j.kMin; k <= j.kMax; ++k)
        j.soma += w[static_cast<std::size_t>(k + meio)];
    return j;
}

// One pass of the smoothing down the columns of a linhas x colunas grid held row by row,
// kept at NosMantidos(linhas) x colunas. Each kept node is the weighted sum of its window,
// taken from the window's first offset to its last; the columns, side by side in memory,
// are summed side by side, which keeps each sum's order (and so its bits) without waiting
// for one sum before starting the next.
template <class Valor>
std::vector<double> SuavizaColunas(const std::vector<Valor>& valores, std::int32_t linhas, std::int32_t colunas,
                                   const std::vector<double>& w, std::int32_t passo)
{
    const int meio = static_cast<int>(w.size() / 2);
    const std::int32_t m = NosMantidos(linhas, passo);
    const auto largura = static_cast<std::size_t>(colunas);
    std::vector<double> saida(static_cast<std::size_t>(m) * largura);
    for (std::int32_t c = 0; c < m; ++c) {
        const Janela janela = JanelaDoNo(c, linhas, passo, w);
        double* soma = saida.data() + static_cast<std::size_t>(c) * largura;
        std::fill(soma, soma + largura, 0.0);
        for (int k = janela.kMin; k <= janela.kMax; ++k) {
            const double peso = w[static_cast<std::size_t>(k + meio)];
            const Valor* linha = valores.data() + static_cast<std::size_t>(c * passo + k) * largura;
            for (std::size_t j = 0; j < largura; ++j)
                soma[j] += peso * static_cast<double>(linha[j]);
        }
        for (std::size_t j = 0; j < largura; ++j)
            soma[j] /= janela.soma;
    }
    return saida;
}

// The transpose of a linhas x colunas grid held row by row, each value through `valor`.
template <class Valor, class Funcao>
std::vector<Valor> Transposta(std::int32_t linhas, std::int32_t colunas, const Funcao& valor)
{
    std::vector<Valor> t(static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas));
    for (std::int32_t i = 0; i < linhas; ++i)
        for (std::int32_t j = 0; j < colunas; ++j)
            t[static_cast<std::size_t>(j) * static_cast<std::size_t>(linhas) + static_cast<std::size_t>(i)] =
                valor(i, j);
    return t;
}

} // namespace

// Every `passo`-th node of the n along an axis, the last kept one at or beyond the grid's last.
std::int32_t NosMantidos(std::int32_t n, std::int32_t passo) { return (n - 1 + passo - 1) / passo + 1; }

std::shared_ptr<const double[]> ValoresCompartilhados(std::vector<double> valores)
{
    auto dono = std::make_shared<const std::vector<double>>(std::move(valores));
    return {dono, dono->data()};
}

AltitudeRegional AltitudeRegional::DoCampo(const CampoRelevo& campo, double raioKm)
{
    if (campo.linhas < 2 || campo.colunas < 2 || campo.linhasNos != NosMantidos(campo.linhas, kPassoAmostra) ||
        campo.colunasNos != NosMantidos(campo.colunas, kPassoAmostra) || !campo.valores)
        throw ERangeError("a altitude regional guardada não corresponde à grade de relevo");
    AltitudeRegional a;
    a.raioKm_ = raioKm;
    a.campo_ = campo;
    return a;
}

AltitudeRegional::AltitudeRegional(const RelevoModelo& relevo, double raioKm) : raioKm_(raioKm)
{
    LimitesRelevo& limites_ = campo_.limites;
    limites_ = relevo.limites;
    std::int32_t& linhas_ = campo_.linhas;
    std::int32_t& colunas_ = campo_.colunas;
    if (relevo.Linhas() < 2 || relevo.Colunas() < 2)
        throw ERangeError("a altitude regional precisa da grade de relevo (sp_alt.txt) com ao menos duas linhas e "
                          "duas colunas");
    if (!(limites_.latMax > limites_.latMin && limites_.lonMax > limites_.lonMin))
        throw ERangeError("os limites da grade de relevo estão vazios");
    if (!(raioKm > 0.0 && raioKm < 1000.0))
        throw ERangeError("o raio da altitude regional deve ficar entre 0 e 1.000 km");
    const GradeAltitudes& grade = *relevo.grade;
    linhas_ = grade.Linhas();
    colunas_ = grade.Colunas();
    const double passoLinhaKm = (limites_.latMax - limites_.latMin) / (linhas_ - 1) * kKmPorGrau;
    const double passoColunaKm = (limites_.lonMax - limites_.lonMin) / (colunas_ - 1) * kKmPorGrau *
                                 std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0);
    // The smoothed relief is kept every kPassoAmostra nodes: over a window of tens of km it
    // changes too slowly for finer nodes to matter, and the model loads at every start.
    // The sea counts as its surface: a coast's region is lower, not below sea level.
    const std::vector<double> pesosColuna = Pesos(passoColunaKm, raioKm);
    // The pass along the rows runs down the columns of the transposed grid: the 16-bit
    // metres stay 16-bit there.
    std::vector<double> aoLongoDasLinhas;
    if (!grade.EmMetrosInteiros()) {
        const Matriz& g = grade.Exatos();
        const auto valor = [&g](std::int32_t i, std::int32_t j) { return std::max(0.0, g(i, j)); };
        aoLongoDasLinhas =
            SuavizaColunas(Transposta<double>(linhas_, colunas_, valor), colunas_, linhas_, pesosColuna, kPassoAmostra);
    } else {
        const auto valor = [&grade](std::int32_t i, std::int32_t j) {
            return std::max<std::int16_t>(0, grade.Metros(i, j));
        };
        aoLongoDasLinhas = SuavizaColunas(Transposta<std::int16_t>(linhas_, colunas_, valor), colunas_, linhas_,
                                          pesosColuna, kPassoAmostra);
    }
    const std::int32_t colunasSuave_ = campo_.colunasNos = NosMantidos(colunas_, kPassoAmostra);
    // Back to rows of the grid (linhas_ x colunasSuave_), then down its columns.
    const auto suavizado = [&aoLongoDasLinhas, linhas_](std::int32_t c, std::int32_t i) {
        return aoLongoDasLinhas[static_cast<std::size_t>(c) * static_cast<std::size_t>(linhas_) +
                                static_cast<std::size_t>(i)];
    };
    campo_.valores =
        ValoresCompartilhados(SuavizaColunas(Transposta<double>(colunasSuave_, linhas_, suavizado), linhas_,
                                             colunasSuave_, Pesos(passoLinhaKm, raioKm), kPassoAmostra));
    campo_.linhasNos = NosMantidos(linhas_, kPassoAmostra);
}

double AltitudeRegional::Em(double latitudeGraus, double longitudeGraus) const
{
    if (!campo_.valores)
        return std::nan("");
    const LimitesRelevo& limites_ = campo_.limites;
    const std::int32_t linhas_ = campo_.linhas, colunas_ = campo_.colunas;
    const std::int32_t linhasSuave_ = campo_.linhasNos, colunasSuave_ = campo_.colunasNos;
    const double* suave_ = campo_.valores.get();
    const double linha = (linhas_ - 1) * (latitudeGraus - limites_.latMin) / (limites_.latMax - limites_.latMin);
    const double coluna = (colunas_ - 1) * (limites_.lonMax - longitudeGraus) / (limites_.lonMax - limites_.lonMin);
    if (!(linha >= 0.0 && linha <= linhas_ - 1 && coluna >= 0.0 && coluna <= colunas_ - 1))
        return std::nan("");
    const double linhaSuave = linha / kPassoAmostra, colunaSuave = coluna / kPassoAmostra;
    const std::int32_t i = std::min(static_cast<std::int32_t>(linhaSuave), linhasSuave_ - 2);
    const std::int32_t j = std::min(static_cast<std::int32_t>(colunaSuave), colunasSuave_ - 2);
    const double a = linhaSuave - i, b = colunaSuave - j;
    const auto v = [&](std::int32_t ii, std::int32_t jj) {
        return suave_[static_cast<std::size_t>(ii) * static_cast<std::size_t>(colunasSuave_) +
                      static_cast<std::size_t>(jj)];
    };
    return (1 - a) * ((1 - b) * v(i, j) + b * v(i, j + 1)) + a * ((1 - b) * v(i + 1, j) + b * v(i + 1, j + 1));
}
