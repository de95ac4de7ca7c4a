#include "location/Localizacao.h"

#include "common/Coordenada.h"
#include "common/TextoDigitado.h"
#include "estimation/GradeAltitudes.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace texto_digitado;

namespace {

[[noreturn]] void ForaDaGrade(const QString& detalhe)
{
    throw ERangeError(("Altitude indisponível: " + detalhe + ".").toStdString());
}

// Round, half away from zero, for the number formats; "-0" never appears.
QString Formata(double valor, bool vazioParaZero)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const double arredondado = std::round(valor);
    if (arredondado == 0.0)
        return vazioParaZero ? QString() : QStringLiteral("0");
    return QString::number(arredondado, 'f', 0);
}

} // namespace

std::int32_t InteiroDoTexto(QStringView texto)
{
    const auto erro = [&] {
        return EConvertError(
            QStringLiteral("\"%1\" não é um número inteiro.").arg(TextoParaMensagem(texto)).toStdString());
    };
    const QStringView t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negativo = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        throw erro();
    std::int64_t valor = 0;
    for (; i < t.size(); ++i) {
        if (!Digito(t[i]))
            throw erro();
        valor = valor * 10 + (t[i].unicode() - u'0');
        if (valor > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            throw erro();
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<std::int32_t>::max())
        throw erro();
    return static_cast<std::int32_t>(valor);
}

std::optional<double> AltitudeDoTexto(std::string_view utf8)
{
    // A plain whole number of at most nine digits: the general reader gives the same
    // double, -0 included.
    const std::string_view t = SemBrancos(utf8);
    if (t.empty())
        return std::nullopt;
    const bool negativo = t.front() == '-';
    const std::string_view digitos = (negativo || t.front() == '+') ? t.substr(1) : t;
    std::size_t n = 0;
    const std::int64_t valor = DigitosIniciais(digitos, 9, n);
    if (n >= 1 && n <= 9 && n == digitos.size())
        return negativo ? -static_cast<double>(valor) : static_cast<double>(valor);
    return AltitudeDoTexto(QStringView(DoUtf8(utf8)));
}

std::optional<double> AltitudeDoTexto(QStringView campo)
{
    const QStringView t = campo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto erro = [&](const QString& porque) {
        return EConvertError(QStringLiteral("Altitude: \"%1\" %2.").arg(TextoParaMensagem(t), porque).toStdString());
    };
    qsizetype i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    const qsizetype inicioInteiro = i;
    while (i < t.size() && Digito(t[i]))
        ++i;
    const qsizetype digitosInteiros = i - inicioInteiro;
    qsizetype decimais = 0;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        while (i + decimais < t.size() && Digito(t[i + decimais]))
            ++decimais;
        i += decimais;
    }
    if (i != t.size() || digitosInteiros + decimais == 0 || digitosInteiros > 9)
        throw erro(QStringLiteral("não é um número de metros"));
    if (decimais == 3 && digitosInteiros > 0 && t[inicioInteiro] != u'0')
        throw erro(QStringLiteral("é ambígua: escreva os metros sem separador de milhar (1200) ou com "
                                  "uma ou duas casas decimais"));
    bool ok = false;
    const double valor = t.toString().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw erro(QStringLiteral("não é um número de metros"));
    return valor;
}

std::int32_t Arredonda(long double x)
{
    constexpr auto menor = std::numeric_limits<std::int32_t>::min();
    constexpr auto maior = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(x) || x <= menor)
        return menor;
    if (x >= maior)
        return maior;
    // lrint follows the current rounding mode, which is to nearest, ties to even; inside
    // the 32-bit range it is exact and, unlike nearbyint, needs no change of mode.
    return static_cast<std::int32_t>(std::lrint(x));
}

namespace {

Celula CelulaNaGradeDe(std::int32_t linhasGrade, std::int32_t colunasGrade, double lat, double lon,
                       const Limites& limites)
{
    const long double linhas = linhasGrade;
    const long double colunas = colunasGrade;
    const long double linha = (linhas - 1) * (static_cast<long double>(lat) - limites.latMin) /
                              (static_cast<long double>(limites.latMax) - limites.latMin);
    const long double coluna = (colunas - 1) * std::fabs(static_cast<long double>(lon) - limites.lonMax) /
                               std::fabs(static_cast<long double>(limites.lonMin) - limites.lonMax);
    return {Arredonda(linha), Arredonda(coluna)};
}

[[noreturn]] void ForaDasDimensoes(Celula celula, std::int32_t linhas, std::int32_t colunas)
{
    ForaDaGrade(QStringLiteral("o ponto (linha %1, coluna %2) fica fora da grade de altitudes, que tem %3 linhas "
                               "e %4 colunas")
                    .arg(celula.linha)
                    .arg(celula.coluna)
                    .arg(linhas)
                    .arg(colunas));
}

} // namespace

Celula CelulaDaLocalidade(const GradeAltitudes& grade, double lat, double lon, const Limites& limites)
{
    return CelulaNaGradeDe(grade.Linhas(), grade.Colunas(), lat, lon, limites);
}

std::int32_t GradeDoMapa::LinhaDaLatitude(double lat, const Limites& limites) const
{
    return Arredonda(
        (lat - limites.latMin) * (linhasGrade - margemLinA - margemLinB) / (limites.latMax - limites.latMin) + 1);
}

std::int32_t GradeDoMapa::ColunaDaLongitude(double lon, const Limites& limites) const
{
    return Arredonda(
        colunasGrade -
        (lon - limites.lonMin) * (colunasGrade - margemColA - margemColB) / (limites.lonMax - limites.lonMin) + 1);
}

Celula CelulaDoMapa(double lat, double lon, const Limites& limites, const GradeDoMapa& grade)
{
    return {grade.LinhaDaLatitude(lat, limites), grade.ColunaDaLongitude(lon, limites)};
}

bool CelulaNaGrade(const GradeAltitudes& grade, Celula celula)
{
    return celula.linha >= 0 && celula.linha < grade.Linhas() && celula.coluna >= 0 && celula.coluna < grade.Colunas();
}

std::int32_t AltitudeDaCelula(const GradeAltitudes& grade, Celula celula)
{
    if (grade.Vazia())
        ForaDaGrade(QStringLiteral("a grade de altitudes (sp_alt.txt) não foi carregada"));
    if (!CelulaNaGrade(grade, celula))
        ForaDasDimensoes(celula, grade.Linhas(), grade.Colunas());
    if (grade.EmMetrosInteiros())
        return grade.Metros(celula.linha, celula.coluna);
    const double valor = grade.Exatos()(celula.linha, celula.coluna);
    const long double arredondado = std::nearbyint(static_cast<long double>(valor));
    if (!(arredondado >= std::numeric_limits<std::int32_t>::min() &&
          arredondado <= std::numeric_limits<std::int32_t>::max()))
        ForaDaGrade(QStringLiteral("o valor %1 da grade de altitudes (linha %2, coluna %3) não é uma altitude")
                        .arg(valor)
                        .arg(celula.linha)
                        .arg(celula.coluna));
    return static_cast<std::int32_t>(arredondado);
}

QString FormataValor(double valor) { return Formata(valor, true); }

QString FormataRelatorio(double valor) { return Formata(valor, false); }

QString NumeroPtBr(double valor, int casas)
{
    if (!std::isfinite(valor))
        return Formata(valor, false);
    // Half away from zero, as the other formats; written by hand so that the grouping does
    // not depend on the locale data of the Qt at hand.
    const double escala = std::pow(10.0, casas);
    const double arredondado = std::round(std::fabs(valor) * escala) / escala;
    const QString digitos = QString::number(arredondado, 'f', casas);
    const qsizetype ponto = casas > 0 ? digitos.indexOf(u'.') : digitos.size();
    QString texto = valor < 0 && arredondado != 0.0 ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < ponto; ++i) {
        if (i > 0 && (ponto - i) % 3 == 0)
            texto += u'.';
        texto += digitos[i];
    }
    if (casas > 0)
        texto += u',' + digitos.sliced(ponto + 1);
    return texto;
}
