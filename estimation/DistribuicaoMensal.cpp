/*
 * Reads a semicolon-separated file of stations' monthly EI30, checks each line, and keeps, for
 * each station, its position in whole seconds, radians and latitude cosine beside its twelve
 * shares of the year. Carrega hands the parsed list to Define, which checks every station again
 * and replaces both vectors only after all pass, so a throw keeps the previous contents. Fracoes
 * and Faixa first call Pesos, then average the stations' shares under those weights; Faixa adds a
 * weighted spread per month. The free functions scale shares to a year and turn monthly rain into
 * EI30.
 */
#include "estimation/DistribuicaoMensal.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace {

const QString Cabecalho = QStringLiteral("codigo;nome;uf;latitude;longitude;altitude;"
                                         "jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez");
// Six identity and position fields, then the twelve months: 18 fields per station line.
constexpr int CamposPorLinha = 6 + MesesDoAno;

double Radianos(double graus) { return graus * std::numbers::pi / 180.0; }

// Great-circle angle between two points, by the haversine formula (well conditioned at the
// short distances that weigh most). The cosines of the latitudes come in computed: a
// station's is computed once, at load.
double Angulo(double lat1, double lon1, double cosLat1, double lat2, double lon2, double cosLat2)
{
    const double sLat = std::sin((lat2 - lat1) / 2.0), sLon = std::sin((lon2 - lon1) / 2.0);
    const double h = sLat * sLat + cosLat1 * cosLat2 * sLon * sLon;
    // Rounding can push h just past 1 for nearly antipodal points; the clamp keeps asin's argument
    // in range, where it would otherwise return NaN.
    return 2.0 * std::asin(std::sqrt(std::min(1.0, h)));
}

// Shares that add up to 1 to the last bits, whatever rounding the sum of the parts left.
ValoresMensais Normaliza(const ValoresMensais& valores)
{
    double soma = 0.0;
    for (double v : valores)
        soma += v;
    ValoresMensais fracoes{};
    for (int m = 0; m < MesesDoAno; ++m)
        fracoes[m] = valores[m] / soma;
    return fracoes;
}

} // namespace

double EstacaoMensal::Erosividade() const
{
    double soma = 0.0;
    for (double v : ei30)
        soma += v;
    return soma;
}

ValoresMensais EstacaoMensal::Fracoes() const { return Normaliza(ei30); }

namespace {

// The station of a line split into its fields, checked; `naLinha` makes the line's error.
template <typename ErroNaLinha>
EstacaoMensal LeEstacaoMensal(const QStringList& campos, const ErroNaLinha& naLinha)
{
    const auto numero = [&](int indice) {
        bool ok = false;
        const double valor = campos[indice].trimmed().toDouble(&ok); // "." as decimal point
        if (!ok || !std::isfinite(valor))
            throw naLinha(QStringLiteral("\"%1\" não é um número válido.").arg(campos[indice]));
        return valor;
    };
    EstacaoMensal e;
    e.codigo = campos[0].trimmed();
    e.nome = campos[1].trimmed();
    e.uf = campos[2].trimmed();
    e.latitude = numero(3);
    e.longitude = numero(4);
    e.altitude = numero(5);
    // Latitude must be strictly inside ±90, but longitude may be exactly ±180; the numbers are
    // already known to be finite.
    if (!(std::abs(e.latitude) < 90.0 && std::abs(e.longitude) <= 180.0))
        throw naLinha(QStringLiteral("posição fora do globo."));
    for (int m = 0; m < MesesDoAno; ++m) {
        e.ei30[m] = numero(6 + m);
        if (e.ei30[m] < 0.0)
            throw naLinha(QStringLiteral("erosividade mensal negativa (%1).").arg(campos[6 + m]));
    }
    // Every month is already non-negative, so a positive sum means at least one month has
    // erosivity.
    if (!(e.Erosividade() > 0.0))
        throw naLinha(QStringLiteral("a estação não tem erosividade no ano."));
    if (!(e.Erosividade() <= ErosividadeAnualMaxima))
        throw naLinha(QStringLiteral("os doze meses somam mais que %1, o maior R aceito.").arg(ErosividadeAnualMaxima));
    // The code is checked last, so a line with an empty code and a bad number reports the number.
    if (e.codigo.isEmpty())
        throw naLinha(QStringLiteral("falta o código da estação."));
    return e;
}

} // namespace

void DistribuicaoMensal::Carrega(const QString& arquivo)
{
    auto erro = [&](const QString& detalhe) {
        return EInOutError(QStringLiteral("O arquivo %1 %2").arg(arquivo, detalhe).toStdString());
    };
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoMensal);
    if (conteudo.ausente)
        throw erro(QStringLiteral("não existe."));
    if (!conteudo.falha.isEmpty())
        throw erro(QStringLiteral("não pôde ser lido: %1.").arg(conteudo.falha));
    // Only '\n' splits lines; the trim below removes a trailing '\r' from CRLF files.
    const QStringList linhas = QString::fromUtf8(conteudo.bytes).split(u'\n');

    std::vector<EstacaoMensal> estacoes;
    std::map<QString, qsizetype> linhaDoCodigo;
    bool cabecalhoLido = false;
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        // Blank and comment lines may come before the header as well as after it.
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        const auto naLinha = [&](const QString& detalhe) {
            // Line numbers are one-based and count the skipped blank and comment lines, so they
            // match the file as a text editor shows it.
            return erro(QStringLiteral("está com defeito na linha %1: %2").arg(n + 1).arg(detalhe));
        };
        if (!cabecalhoLido) {
            if (linha != Cabecalho)
                throw naLinha(QStringLiteral("esperava-se o cabeçalho \"%1\".").arg(Cabecalho));
            cabecalhoLido = true;
            continue;
        }
        const QStringList campos = linha.split(u';');
        if (campos.size() != CamposPorLinha)
            throw naLinha(QStringLiteral("%1 campos, %2 esperados.").arg(campos.size()).arg(CamposPorLinha));
        EstacaoMensal e = LeEstacaoMensal(campos, naLinha);
        // The map keeps the line where each code first appeared, so the error names the earlier
        // line. Repeated names are not rejected.
        if (const auto [it, nova] = linhaDoCodigo.emplace(e.codigo, n + 1); !nova)
            throw naLinha(QStringLiteral("a estação %1 já aparece na linha %2.").arg(e.codigo).arg(it->second));
        estacoes.push_back(std::move(e));
    }
    // A file of only comments and blank lines has no header, and the message says so rather than
    // reporting no stations.
    if (estacoes.empty())
        throw erro(cabecalhoLido ? QStringLiteral("não tem nenhuma estação.")
                                 : QStringLiteral("está incompleto: falta o cabeçalho \"%1\".").arg(Cabecalho));
    Define(std::move(estacoes));
}

void DistribuicaoMensal::Define(std::vector<EstacaoMensal> estacoes)
{
    if (estacoes.empty())
        throw ERangeError("A distribuição mensal precisa de ao menos uma estação.");
    std::vector<Ponto> pontos;
    pontos.reserve(estacoes.size());
    for (const EstacaoMensal& e : estacoes) {
        if (!(e.Erosividade() > 0.0 && std::isfinite(e.Erosividade())))
            throw ERangeError(("A estação " + e.codigo + " não tem erosividade no ano para repartir.").toStdString());
        for (double v : e.ei30)
            if (!(v >= 0.0 && std::isfinite(v)))
                throw ERangeError(("A estação " + e.codigo + " tem um mês negativo ou não finito.").toStdString());
        // Degrees are negated so that south and west come out positive, and are rounded to the
        // nearest second: latitude -23.5 gives 84600. Pesos compares these against the place's
        // Coordenada.
        pontos.push_back({std::llround(-e.latitude * 3600.0), std::llround(-e.longitude * 3600.0), Radianos(e.latitude),
                          Radianos(e.longitude), std::cos(Radianos(e.latitude)), e.Fracoes()});
    }
    estacoes_ = std::move(estacoes);
    pontos_ = std::move(pontos);
}

std::vector<double> DistribuicaoMensal::Pesos(Coordenada lugar) const
{
    if (pontos_.empty())
        throw ERangeError("Nenhuma estação com valores mensais foi carregada.");
    std::vector<double> pesos(pontos_.size(), 0.0);
    // Every station at the place's exact second gets weight 1 and every other station gets 0, so
    // the result is the plain average of the stations at that spot.
    bool noLugar = false;
    for (std::size_t i = 0; i < pontos_.size(); ++i) {
        if (pontos_[i].latitudeSegundos == lugar.latitudeSegundos &&
            pontos_[i].longitudeSegundos == lugar.longitudeSegundos) {
            pesos[i] = 1.0;
            noLugar = true;
        }
    }
    if (noLugar)
        return pesos;

    // Negated as whole seconds, so that the equator and Greenwich stay +0.
    const double lat = Radianos(GrausDeSegundos(-lugar.latitudeSegundos)),
                 lon = Radianos(GrausDeSegundos(-lugar.longitudeSegundos));
    const double cosLat = std::cos(lat);
    for (std::size_t i = 0; i < pontos_.size(); ++i) {
        const double angulo =
            Angulo(lat, lon, cosLat, pontos_[i].latitudeRad, pontos_[i].longitudeRad, pontos_[i].cosLatitude);
        // Never zero: a station within half a second of the place was taken above.
        pesos[i] = 1.0 / (angulo * angulo);
    }
    return pesos;
}

ValoresMensais DistribuicaoMensal::Fracoes(Coordenada lugar) const
{
    // The shares alone, by the very sums Faixa makes, without the band's spread.
    const std::vector<double> pesos = Pesos(lugar);
    ValoresMensais soma{};
    for (std::size_t i = 0; i < pontos_.size(); ++i)
        for (int m = 0; m < MesesDoAno; ++m)
            soma[m] += pesos[i] * pontos_[i].fracoes[m];
    // Each station's shares add up to 1, so the twelve weighted sums add up to the sum of the
    // weights; normalizing them gives the weighted average.
    return Normaliza(soma);
}

FaixaMensal DistribuicaoMensal::Faixa(Coordenada lugar) const
{
    const std::vector<double> pesos = Pesos(lugar);
    double somaPesos = 0.0;
    ValoresMensais soma{};
    for (std::size_t i = 0; i < pontos_.size(); ++i) {
        somaPesos += pesos[i];
        for (int m = 0; m < MesesDoAno; ++m)
            soma[m] += pesos[i] * pontos_[i].fracoes[m];
    }
    FaixaMensal faixa;
    // The spread is measured about the normalized mean. For example, two stations of equal weight
    // with shares 0.1 and 0.3 give mean 0.2, variance 0.01 and half-width 0.1645, so the band is
    // [0.0355, 0.3645].
    faixa.fracoes = Normaliza(soma);
    for (int m = 0; m < MesesDoAno; ++m) {
        double variancia = 0.0;
        for (std::size_t i = 0; i < pontos_.size(); ++i) {
            const double desvio = pontos_[i].fracoes[m] - faixa.fracoes[m];
            variancia += pesos[i] * desvio * desvio;
        }
        const double meiaLargura = 1.645 * std::sqrt(variancia / somaPesos);
        // The band is clipped to [0, 1], so it can be lopsided around the share near either end.
        faixa.inferior[m] = std::max(0.0, faixa.fracoes[m] - meiaLargura);
        faixa.superior[m] = std::min(1.0, faixa.fracoes[m] + meiaLargura);
    }
    return faixa;
}

const EstacaoMensal* DistribuicaoMensal::Estacao(const QString& codigoOuNome) const
{
    // A linear search in load order: the first station whose code or name matches wins, even if a
    // later station has that exact code.
    for (const EstacaoMensal& e : estacoes_)
        if (e.codigo == codigoOuNome || e.nome == codigoOuNome)
            return &e;
    return nullptr;
}

ValoresMensais ErosividadeMensal(double erosividadeAnual, const ValoresMensais& fracoes)
{
    ValoresMensais valores{};
    // The shares are not checked, so the months add up to the year only if the shares add up to 1.
    for (int m = 0; m < MesesDoAno; ++m)
        valores[m] = erosividadeAnual * fracoes[m];
    return valores;
}

ValoresMensais EI30Mensal(const ValoresMensais& chuvaMensal)
{
    double anual = 0.0;
    for (double r : chuvaMensal) {
        // Written as !(r >= 0) so that NaN is rejected too.
        if (!(r >= 0.0))
            throw ERangeError("A chuva mensal não pode ser negativa.");
        anual += r;
    }
    if (!(anual > 0.0))
        throw ERangeError("O ano não tem chuva.");
    ValoresMensais ei30{};
    for (int m = 0; m < MesesDoAno; ++m)
        ei30[m] = 67.355 * std::pow(chuvaMensal[m] * chuvaMensal[m] / anual, 0.85);
    return ei30;
}

double ErosividadeAnual(const ValoresMensais& chuvaMensal)
{
    double soma = 0.0;
    // Summed January to December, the same order as EI30Mensal's array.
    for (double ei30 : EI30Mensal(chuvaMensal))
        soma += ei30;
    return soma;
}

void ConfereValoresMensais(const ValoresMensais& ei30)
{
    double ano = 0.0;
    for (double valor : ei30) {
        if (!std::isfinite(valor) || valor < 0.0)
            throw ERangeError("Os valores mensais de EI30 precisam ser números não negativos.");
        ano += valor;
    }
    // Finite months can still add up to infinity; that sum is rejected along with a zero year.
    if (!(ano > 0.0) || !std::isfinite(ano))
        throw ERangeError("Os valores mensais de EI30 somam zero no ano.");
}
