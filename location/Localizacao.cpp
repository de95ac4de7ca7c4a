#include "Localizacao.h"

#include "UnMatriz.h"

#include <cmath>
#include <limits>
#include <optional>

#include <QRegularExpression>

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

QString NomeDoEixo(Eixo eixo)
{
    return eixo == Eixo::Latitude ? QStringLiteral("Latitude") : QStringLiteral("Longitude");
}

[[noreturn]] void TextoInvalido(QStringView texto, Eixo eixo)
{
    throw EConvertError(QStringLiteral("%1: \"%2\" não é uma coordenada. Escreva graus, minutos e segundos "
                                       "(22°54'00\") ou graus decimais (22.9).")
                            .arg(NomeDoEixo(eixo), texto.left(40).toString())
                            .toStdString());
}

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of one position of a DD°MM'SS" text: blanks around them are ignored, and an
// empty position has no value.
std::optional<int> Posicao(QStringView parte, qsizetype maxDigitos, bool& valida)
{
    parte = parte.trimmed();
    if (parte.isEmpty())
        return std::nullopt;
    if (parte.size() > maxDigitos) {
        valida = false;
        return std::nullopt;
    }
    int valor = 0;
    for (QChar c : parte) {
        if (!Digito(c)) {
            valida = false;
            return std::nullopt;
        }
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

std::optional<std::int32_t> SegundosDecimais(QStringView t, Eixo eixo)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype digitos = 0, separadores = 0, inteiros = 0;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (Digito(t[j])) {
            ++digitos;
            if (separadores == 0)
                ++inteiros;
        } else if ((t[j] == u'.' || t[j] == u',') && separadores == 0) {
            ++separadores;
        } else {
            return std::nullopt;
        }
    }
    if (inteiros == 0 || inteiros > 3 || digitos > 20)
        return std::nullopt;
    QString numero = t.sliced(i).toString();
    numero.replace(u',', u'.');
    bool ok = false;
    const double graus = numero.toDouble(&ok);
    const double maximo = eixo == Eixo::Latitude ? 90.0 : 180.0;
    if (!ok || !(graus <= maximo))
        return std::nullopt;
    return static_cast<std::int32_t>(std::llround(graus * 3600.0));
}

} // namespace

std::int32_t SegundosDoTexto(QStringView texto, Eixo eixo)
{
    const QStringView t = texto.trimmed();
    const qsizetype grau = [&] {
        const qsizetype g = t.indexOf(u'°');
        return g >= 0 ? g : t.indexOf(u'º');
    }();
    if (grau < 0) {
        if (const auto segundos = SegundosDecimais(t, eixo))
            return *segundos;
        TextoInvalido(texto, eixo);
    }
    const qsizetype minuto = t.indexOf(u'\'', grau + 1);
    if (minuto < 0)
        TextoInvalido(texto, eixo);
    QStringView resto = t.sliced(minuto + 1);
    if (resto.endsWith(u'"'))
        resto.chop(1);
    bool valida = true;
    const auto graus = Posicao(t.first(grau), 2, valida);
    const auto minutos = Posicao(t.sliced(grau + 1, minuto - grau - 1), 2, valida);
    const auto segundos = Posicao(resto, 2, valida);
    if (!valida || !graus)
        TextoInvalido(texto, eixo);
    const int mm = minutos.value_or(0);
    const int ss = segundos.value_or(0);
    if (mm >= 60 || ss >= 60)
        throw EConvertError(
            QStringLiteral("%1: os %2 (%3) devem ficar entre 0 e 59.")
                .arg(NomeDoEixo(eixo), mm >= 60 ? QStringLiteral("minutos") : QStringLiteral("segundos"))
                .arg(mm >= 60 ? mm : ss)
                .toStdString());
    return *graus * 3600 + mm * 60 + ss;
}

double GrausDeSegundos(std::int32_t segundos)
{
    const long double graus = segundos / 3600;
    const long double minutos = segundos % 3600 / 60;
    const long double resto = segundos % 60;
    return static_cast<double>(graus + (minutos + resto / 60.0L) / 60.0L);
}

double GrausDoTexto(QStringView texto) { return GrausDeSegundos(SegundosDoTexto(texto, Eixo::Latitude)); }

namespace {

void ConfereGraus(double graus)
{
    if (!(graus >= 0.0 && graus <= 180.0))
        throw ERangeError(QStringLiteral("%1 graus não formam um texto de coordenada.").arg(graus).toStdString());
}

} // namespace

QString TextoDeGraus(double graus)
{
    ConfereGraus(graus);
    // A microsecond of arc is far below the map's resolution and far above the error of
    // the degrees of any text, so a text read and written again never loses a second.
    const long double segundos = std::floor(static_cast<long double>(graus) * 3600.0L + 1e-6L);
    return TextoDeSegundos(static_cast<std::int32_t>(segundos));
}

std::int32_t SegundosDeGraus(double graus)
{
    ConfereGraus(graus);
    return static_cast<std::int32_t>(std::llround(graus * 3600.0));
}

std::int32_t InteiroDoTexto(QStringView texto)
{
    const auto erro = [&] {
        return EConvertError(QStringLiteral("\"%1\" não é um número inteiro.").arg(texto.left(40)).toStdString());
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

Celula CelulaDaLocalidade(const Matriz& grade, double lat, double lon, const Limites& limites)
{
    const long double linhas = grade.Linhas();
    const long double colunas = grade.Colunas();
    const long double linha = (linhas - 1) * (static_cast<long double>(lat) - limites.latMin) /
                              (static_cast<long double>(limites.latMax) - limites.latMin);
    const long double coluna = (colunas - 1) * std::fabs(static_cast<long double>(lon) - limites.lonMax) /
                               std::fabs(static_cast<long double>(limites.lonMin) - limites.lonMax);
    return {Arredonda(linha), Arredonda(coluna)};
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

bool CelulaNaGrade(const Matriz& grade, Celula celula)
{
    return celula.linha >= 0 && celula.linha < grade.Linhas() && celula.coluna >= 0 && celula.coluna < grade.Colunas();
}

std::int32_t AltitudeDaCelula(const Matriz& grade, Celula celula)
{
    if (grade.Linhas() < 1 || grade.Colunas() < 1)
        ForaDaGrade(QStringLiteral("a grade de altitudes (sp_alt.txt) não foi carregada"));
    if (celula.linha < 0 || celula.linha >= grade.Linhas() || celula.coluna < 0 || celula.coluna >= grade.Colunas())
        ForaDaGrade(QStringLiteral("o ponto (linha %1, coluna %2) fica fora da grade de altitudes, que tem %3 linhas "
                                   "e %4 colunas")
                        .arg(celula.linha)
                        .arg(celula.coluna)
                        .arg(grade.Linhas())
                        .arg(grade.Colunas()));
    const double valor = grade(celula.linha, celula.coluna);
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

namespace {

struct CoordenadaColada {
    double graus = 0.0;
    QChar hemisferio; // S, N, O (west) or L (east); null when none was written
};

[[noreturn]] void ColagemInvalida()
{
    throw EConvertError("Não foi possível ler coordenadas no texto colado. Formas aceitas: "
                        "\"-22.9056, -47.0608\", \"22°54'20\"S 47°03'39\"W\", \"22.9056 S, 47.0608 W\".");
}

double Numero(const QString& texto)
{
    QString t = texto;
    t.replace(u',', u'.');
    return t.toDouble();
}

} // namespace

CoordenadasColadas LeCoordenadasColadas(QStringView texto)
{
    // One coordinate: signed degrees with decimals, or degrees with minutes (decimals
    // allowed) and seconds (decimals allowed), then an optional hemisphere letter.
    static const QString numero = QStringLiteral(R"((\d{1,3}(?:[.,]\d+)?))");
    static const QString coordenada =
        QStringLiteral(
            R"(([+-]?)\s*%1\s*(?:[°º]\s*(?:(\d{1,2}(?:[.,]\d+)?)\s*['′’]\s*(?:(\d{1,2}(?:[.,]\d+)?)\s*(?:["″”]|'')?)?)?)?\s*([NSEWLO])?)")
            .arg(numero);
    static const QRegularExpression expressao(QStringLiteral(R"(^\s*%1\s*(?:[,;]\s*|\s+)%1\s*$)").arg(coordenada),
                                              QRegularExpression::CaseInsensitiveOption);
    if (texto.size() > 200)
        ColagemInvalida();
    const QRegularExpressionMatch m = expressao.match(texto.toString());
    if (!m.hasMatch())
        ColagemInvalida();
    CoordenadaColada c[2];
    for (int i = 0; i < 2; ++i) {
        const int base = 1 + 5 * i;
        const double graus = Numero(m.captured(base + 1));
        const double minutos = m.captured(base + 2).isEmpty() ? 0.0 : Numero(m.captured(base + 2));
        const double segundos = m.captured(base + 3).isEmpty() ? 0.0 : Numero(m.captured(base + 3));
        if (minutos >= 60.0 || segundos >= 60.0 || (!m.captured(base + 2).isEmpty() && graus != std::floor(graus)))
            ColagemInvalida();
        c[i].graus = graus + minutos / 60.0 + segundos / 3600.0;
        const QString letraEscrita = m.captured(base + 4).toUpper();
        QChar letra = letraEscrita.isEmpty() ? QChar() : letraEscrita[0];
        if (letra == u'W')
            letra = u'O';
        else if (letra == u'E')
            letra = u'L';
        if (m.captured(base) == u"-" && letra.isNull())
            letra = i == 0 ? u'S' : u'O';
        c[i].hemisferio = letra;
    }
    // Letters may put the longitude first.
    const auto ehLongitude = [](QChar h) { return h == u'O' || h == u'L'; };
    if (ehLongitude(c[0].hemisferio) || (c[1].hemisferio == u'S' || c[1].hemisferio == u'N'))
        std::swap(c[0], c[1]);
    if (c[0].hemisferio == u'N' || c[1].hemisferio == u'L' || ehLongitude(c[0].hemisferio) || c[1].hemisferio == u'S' ||
        c[1].hemisferio == u'N')
        throw EConvertError("As coordenadas coladas ficam ao norte do equador ou a leste de Greenwich: "
                            "fora do estado de São Paulo.");
    if (c[0].graus > 90.0 || c[1].graus > 180.0)
        ColagemInvalida();
    return {static_cast<std::int32_t>(std::llround(c[0].graus * 3600.0)),
            static_cast<std::int32_t>(std::llround(c[1].graus * 3600.0))};
}
