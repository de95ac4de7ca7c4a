#include "AltitudeRegional.h"

#include "Excecoes.h"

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

// One pass of the smoothing along rows (across each row's columns) or along columns,
// normalised by the weights that fall inside the grid, kept at every `passo`-th node along
// the pass (the last kept node at or beyond the grid's last one). `valores` is linhas x
// colunas; the result has ceil((n - 1) / passo) + 1 nodes along the pass, n the grid's
// nodes along it.
std::vector<double> Suaviza(const std::vector<double>& valores, std::int32_t linhas, std::int32_t colunas,
                            const std::vector<double>& w, std::int32_t passo, bool aoLongoDaLinha)
{
    const int meio = static_cast<int>(w.size() / 2);
    const std::int32_t n = aoLongoDaLinha ? colunas : linhas;
    const std::int32_t m = (n - 1 + passo - 1) / passo + 1;
    const std::int32_t outras = aoLongoDaLinha ? linhas : colunas;
    std::vector<double> saida(static_cast<std::size_t>(m) * static_cast<std::size_t>(outras), 0.0);
    for (std::int32_t c = 0; c < m; ++c) {
        const std::int32_t centro = c * passo;
        const int kMin = std::max(-meio, -centro), kMax = std::min(meio, n - 1 - centro);
        double soma = 0.0;
        for (int k = kMin; k <= kMax; ++k)
            soma += w[static_cast<std::size_t>(k + meio)];
        for (std::int32_t o = 0; o < outras; ++o) {
            double v = 0.0;
            for (int k = kMin; k <= kMax; ++k) {
                const std::int32_t i = aoLongoDaLinha ? o : centro + k;
                const std::int32_t j = aoLongoDaLinha ? centro + k : o;
                v += w[static_cast<std::size_t>(k + meio)] *
                     valores[static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas) +
                             static_cast<std::size_t>(j)];
            }
            const std::size_t q =
                aoLongoDaLinha
                    ? static_cast<std::size_t>(o) * static_cast<std::size_t>(m) + static_cast<std::size_t>(c)
                    : static_cast<std::size_t>(c) * static_cast<std::size_t>(outras) + static_cast<std::size_t>(o);
            saida[q] = v / soma;
        }
    }
    return saida;
}

} // namespace

AltitudeRegional::AltitudeRegional(const GradeRelevo& grade, double raioKm) : raioKm_(raioKm), limites_(grade.limites)
{
    if (!grade.altitudes || grade.altitudes->Linhas() < 2 || grade.altitudes->Colunas() < 2)
        throw ERangeError("a altitude regional precisa da grade de relevo (sp_alt.txt) com ao menos duas linhas e "
                          "duas colunas");
    if (!(limites_.latMax > limites_.latMin && limites_.lonMax > limites_.lonMin))
        throw ERangeError("os limites da grade de relevo estão vazios");
    if (!(raioKm > 0.0 && raioKm < 1000.0))
        throw ERangeError("o raio da altitude regional deve ficar entre 0 e 1.000 km");
    const Matriz& g = *grade.altitudes;
    linhas_ = g.Linhas();
    colunas_ = g.Colunas();
    const double passoLinhaKm = (limites_.latMax - limites_.latMin) / (linhas_ - 1) * kKmPorGrau;
    const double passoColunaKm = (limites_.lonMax - limites_.lonMin) / (colunas_ - 1) * kKmPorGrau *
                                 std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0);
    const std::size_t n = static_cast<std::size_t>(linhas_) * static_cast<std::size_t>(colunas_);
    suave_.resize(n);
    for (std::int32_t i = 0; i < linhas_; ++i)
        for (std::int32_t j = 0; j < colunas_; ++j)
            // The sea counts as its surface: a coast's region is lower, not below sea level.
            suave_[static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas_) + static_cast<std::size_t>(j)] =
                std::max(0.0, g(i, j));
    // The smoothed relief is kept every kPassoAmostra nodes: over a window of tens of km it
    // changes too slowly for finer nodes to matter, and the model loads at every start.
    suave_ = Suaviza(suave_, linhas_, colunas_, Pesos(passoColunaKm, raioKm), kPassoAmostra, true);
    colunasSuave_ = (colunas_ - 1 + kPassoAmostra - 1) / kPassoAmostra + 1;
    suave_ = Suaviza(suave_, linhas_, colunasSuave_, Pesos(passoLinhaKm, raioKm), kPassoAmostra, false);
    linhasSuave_ = (linhas_ - 1 + kPassoAmostra - 1) / kPassoAmostra + 1;
}

double AltitudeRegional::Em(double latitudeGraus, double longitudeGraus) const
{
    if (suave_.empty())
        return std::nan("");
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
