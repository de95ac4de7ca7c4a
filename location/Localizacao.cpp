#include "location/Localizacao.h"

#include "estimation/GradeAltitudes.h"

#include <charconv>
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
                                       "(22°54'00\" ou 22 54 00) ou graus decimais (-22.9 ou 22,9 S).")
                            .arg(NomeDoEixo(eixo), TextoParaMensagem(texto))
                            .toStdString());
}

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// A number of one position: at most maxInteiros digits, then decimals when allowed.
std::optional<double> NumeroDaPosicao(QStringView parte, qsizetype maxInteiros, bool decimais)
{
    qsizetype inteiros = 0, separadores = 0, digitos = 0;
    for (QChar c : parte) {
        if (Digito(c)) {
            ++digitos;
            if (separadores == 0)
                ++inteiros;
        } else if ((c == u'.' || c == u',') && decimais && separadores == 0) {
            ++separadores;
        } else {
            return std::nullopt;
        }
    }
    if (inteiros == 0 || inteiros > maxInteiros || digitos > 20)
        return std::nullopt;
    QString numero = parte.toString();
    numero.replace(u',', u'.');
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    return ok ? std::optional(valor) : std::nullopt;
}

// One coordinate as written: degrees, minutes and seconds (any may carry decimals when it is
// the last one written) and the hemisphere letter, if any.
struct CoordenadaEscrita {
    double graus = 0.0, minutos = 0.0, segundos = 0.0;
    QChar hemisferio;      // S, N, O (west) or L (east); null when none
    bool negativo = false; // written with a minus sign
};

// The positions of a text with symbols: D°M'S" (º, ′, ’, ″, ” taken for them); an empty
// minutes or seconds position reads as 0 and the closing quote may be left out.
std::optional<CoordenadaEscrita> PosicoesComSimbolos(QString t)
{
    for (QChar& c : t) {
        if (c == u'º' || c == u'˚')
            c = u'°';
        else if (c == u'′' || c == u'’')
            c = u'\'';
        else if (c == u'″' || c == u'”')
            c = u'"';
    }
    if (t.endsWith(u'"'))
        t.chop(1);
    const qsizetype grau = t.indexOf(u'°');
    const qsizetype minuto = t.indexOf(u'\'');
    if (grau < 0 || (minuto >= 0 && minuto < grau) || t.count(u'°') > 1 || t.count(u'\'') > 1 || t.contains(u'"'))
        return std::nullopt;
    const QStringView texto(t);
    const QStringView partes[3] = {texto.first(grau).trimmed(),
                                   minuto < 0 ? texto.sliced(grau + 1).trimmed()
                                              : texto.sliced(grau + 1, minuto - grau - 1).trimmed(),
                                   minuto < 0 ? QStringView() : texto.sliced(minuto + 1).trimmed()};
    CoordenadaEscrita c;
    double* destinos[3] = {&c.graus, &c.minutos, &c.segundos};
    const int ultima = !partes[2].isEmpty() ? 2 : !partes[1].isEmpty() ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        if (partes[i].isEmpty() && i > 0)
            continue;
        const auto valor = NumeroDaPosicao(partes[i], 2, i == ultima && i > 0);
        if (!valor)
            return std::nullopt;
        *destinos[i] = *valor;
    }
    return c;
}

// Blank- or colon-separated positions: "22.9", "22 54.5", "22 54 20", "22:54:20".
std::optional<CoordenadaEscrita> PosicoesSemSimbolos(QStringView t, Eixo eixo)
{
    static const QRegularExpression separador(QStringLiteral(R"([\s:]+)"));
    const QStringList partes = t.toString().split(separador, Qt::SkipEmptyParts);
    if (partes.isEmpty() || partes.size() > 3)
        return std::nullopt;
    CoordenadaEscrita c;
    const auto posicoes = partes.size();
    double* destinos[3] = {&c.graus, &c.minutos, &c.segundos};
    for (qsizetype i = 0; i < posicoes; ++i) {
        const auto valor = NumeroDaPosicao(partes[i], posicoes == 1 ? 3 : 2, i + 1 == posicoes);
        if (!valor)
            return std::nullopt;
        *destinos[i] = *valor;
    }
    if (posicoes == 1 && !(c.graus <= (eixo == Eixo::Latitude ? 90.0 : 180.0)))
        return std::nullopt;
    return c;
}

QChar Hemisferio(QChar letra)
{
    switch (letra.toUpper().unicode()) {
    case u'S':
        return u'S';
    case u'N':
        return u'N';
    case u'W':
    case u'O':
        return u'O';
    case u'E':
    case u'L':
        return u'L';
    default:
        return {};
    }
}

// Reads one coordinate in any accepted form; empty when the text is no coordinate.
std::optional<CoordenadaEscrita> LeCoordenada(QStringView texto, Eixo eixo)
{
    QStringView t = texto.trimmed();
    if (t.isEmpty() || t.size() > 60)
        return std::nullopt;
    QChar hemisferio;
    if (const QChar h = Hemisferio(t.back()); !h.isNull()) {
        hemisferio = h;
        t = t.chopped(1).trimmed();
    } else if (const QChar h = Hemisferio(t.front()); !h.isNull()) {
        hemisferio = h;
        t = t.sliced(1).trimmed();
    }
    // A sign is the GPS way of saying south or west; the value is the same.
    const bool negativo = !t.isEmpty() && t.front() == u'-';
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        t = t.sliced(1).trimmed();
    const bool simbolos = t.contains(u'°') || t.contains(u'º') || t.contains(u'˚') || t.contains(u'\'') ||
                          t.contains(u'′') || t.contains(u'’') || t.contains(u'"') || t.contains(u'″') ||
                          t.contains(u'”');
    std::optional<CoordenadaEscrita> c = simbolos ? PosicoesComSimbolos(t.toString()) : PosicoesSemSimbolos(t, eixo);
    if (c) {
        c->hemisferio = hemisferio;
        c->negativo = negativo;
    }
    return c;
}

void ConfereHemisferio(const CoordenadaEscrita& c, QStringView texto, Eixo eixo)
{
    if (c.hemisferio.isNull())
        return;
    if (eixo == Eixo::Latitude && c.hemisferio == u'N')
        throw EConvertError(QStringLiteral("Latitude: \"%1\" fica ao norte do equador, fora do estado de São Paulo. "
                                           "Escreva latitudes ao sul (S ou negativas).")
                                .arg(TextoParaMensagem(texto))
                                .toStdString());
    if (eixo == Eixo::Longitude && c.hemisferio == u'L')
        throw EConvertError(QStringLiteral("Longitude: \"%1\" fica a leste de Greenwich, fora do estado de São "
                                           "Paulo. Escreva longitudes a oeste (O, W ou negativas).")
                                .arg(TextoParaMensagem(texto))
                                .toStdString());
    const bool letraDoEixo = eixo == Eixo::Latitude ? c.hemisferio == u'S' : c.hemisferio == u'O';
    if (!letraDoEixo)
        TextoInvalido(texto, eixo);
}

std::int32_t SegundosDaCoordenada(const CoordenadaEscrita& c)
{
    return static_cast<std::int32_t>(std::llround(c.graus * 3600.0 + c.minutos * 60.0 + c.segundos));
}

} // namespace

std::int32_t SegundosDoTexto(QStringView texto, Eixo eixo)
{
    const std::optional<CoordenadaEscrita> c = LeCoordenada(texto, eixo);
    if (!c)
        TextoInvalido(texto, eixo);
    ConfereHemisferio(*c, texto, eixo);
    if (c->minutos >= 60 || c->segundos >= 60) {
        const bool minutos = c->minutos >= 60;
        throw EConvertError(QStringLiteral("%1: os %2 (%3) devem ficar entre 0 e 59.")
                                .arg(NomeDoEixo(eixo), minutos ? QStringLiteral("minutos") : QStringLiteral("segundos"))
                                .arg(minutos ? c->minutos : c->segundos)
                                .toStdString());
    }
    return SegundosDaCoordenada(*c);
}

namespace {

// The blanks QStringView::trimmed takes off that are single bytes in UTF-8.
bool BrancoAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view SemBrancos(std::string_view t)
{
    while (!t.empty() && BrancoAscii(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && BrancoAscii(t.back()))
        t.remove_suffix(1);
    return t;
}

bool DigitoAscii(char c) { return c >= '0' && c <= '9'; }

// Up to `maximo` digits at the start of t, as a number; how many were read goes to `lidos`.
std::int64_t DigitosIniciais(std::string_view t, std::size_t maximo, std::size_t& lidos)
{
    std::int64_t valor = 0;
    lidos = 0;
    while (lidos < t.size() && lidos <= maximo && DigitoAscii(t[lidos]))
        valor = valor * 10 + (t[lidos++] - '0');
    return valor;
}

// The seconds of the two forms every script writes, read without leaving the bytes, or
// empty for any other text, which the general reader then reads or refuses. Each gives
// the very double of the general reader (std::from_chars and QString::toDouble both round
// correctly) and so the same second:
//  - decimal degrees: an optional sign, one to three whole digits, optionally "." or ","
//    and at least one decimal, at most 20 digits in all, not beyond the axis's limit;
//  - DD°MM'SS" of whole numbers (one or two digits each, minutes and seconds below 60).
std::optional<std::int32_t> SegundosSimples(std::string_view texto, Eixo eixo)
{
    std::string_view t = SemBrancos(texto);
    if (t.empty())
        return std::nullopt;
    std::size_t n = 0;
    const std::int64_t graus = DigitosIniciais(t, 2, n);
    if (n >= 1 && n <= 2 && t.substr(n, 2) == "\xC2\xB0") {
        t.remove_prefix(n + 2);
        const std::int64_t minutos = DigitosIniciais(t, 2, n);
        if (n < 1 || n > 2 || minutos >= 60 || t.size() == n || t[n] != '\'')
            return std::nullopt;
        t.remove_prefix(n + 1);
        const std::int64_t segundos = DigitosIniciais(t, 2, n);
        if (n < 1 || n > 2 || segundos >= 60 || !(t.size() == n || (t.size() == n + 1 && t[n] == '"')))
            return std::nullopt;
        return static_cast<std::int32_t>(graus * 3600 + minutos * 60 + segundos);
    }
    if (t.front() == '-' || t.front() == '+')
        t.remove_prefix(1);
    char numero[24];
    std::size_t tamanho = 0, inteiros = 0, decimais = 0;
    bool separador = false;
    for (const char c : t) {
        if (tamanho == sizeof numero - 1)
            return std::nullopt;
        if (DigitoAscii(c)) {
            ++(separador ? decimais : inteiros);
            numero[tamanho++] = c;
        } else if ((c == '.' || c == ',') && !separador) {
            separador = true;
            numero[tamanho++] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (inteiros < 1 || inteiros > 3 || inteiros + decimais > 20 || (separador && decimais == 0))
        return std::nullopt;
    double valor = 0.0;
    if (std::from_chars(numero, numero + tamanho, valor).ptr != numero + tamanho)
        return std::nullopt;
    if (!(valor <= (eixo == Eixo::Latitude ? 90.0 : 180.0)))
        return std::nullopt;
    return static_cast<std::int32_t>(std::llround(valor * 3600.0));
}

QString DoUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

} // namespace

std::int32_t SegundosDoTexto(std::string_view utf8, Eixo eixo)
{
    if (const std::optional<std::int32_t> segundos = SegundosSimples(utf8, eixo))
        return *segundos;
    return SegundosDoTexto(DoUtf8(utf8), eixo);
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

std::int32_t SegundosTruncadosDeGraus(double graus)
{
    ConfereGraus(graus);
    // A microsecond of arc is far below the map's resolution and far above the error of
    // the degrees of any text, so a text read and written again never loses a second.
    return static_cast<std::int32_t>(std::floor(static_cast<long double>(graus) * 3600.0L + 1e-6L));
}

QString TextoDeGraus(double graus) { return TextoDeSegundos(SegundosTruncadosDeGraus(graus)); }

std::int32_t SegundosDeGraus(double graus)
{
    ConfereGraus(graus);
    return static_cast<std::int32_t>(std::llround(graus * 3600.0));
}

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

QString TextoParaMensagem(QStringView texto, qsizetype maximo)
{
    QString r;
    for (const QChar c : texto.left(maximo)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            r += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            r += c;
    }
    return r;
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

// Latitude first unless letters say otherwise; nothing north of the equator or east of
// Greenwich.
CoordenadasColadas OrdenaColadas(CoordenadaColada c[2])
{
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

// The forms a single coordinate field takes ("22 54 20 S; 47 03 39 W", "22,9 S, 47,06 O"):
// the text is cut at a ";" or "," or after a hemisphere letter, where exactly one cut
// leaves two coordinates.
CoordenadasColadas ColadasEmDuasPartes(QStringView texto)
{
    std::optional<std::pair<CoordenadaEscrita, CoordenadaEscrita>> achado;
    int achados = 0;
    for (qsizetype i = 1; i + 1 < texto.size() && achados < 2; ++i) {
        const QChar c = texto[i];
        const bool corte = c == u';' || c == u',' || (!Hemisferio(texto[i - 1]).isNull() && c.isSpace());
        if (!corte)
            continue;
        const QStringView esquerda = texto.first(i);
        const QStringView direita = texto.sliced(i + 1);
        const auto a = LeCoordenada(esquerda, Eixo::Longitude);
        const auto b = LeCoordenada(direita, Eixo::Longitude);
        if (a && b) {
            achado = std::pair{*a, *b};
            ++achados;
        }
    }
    if (achados != 1)
        ColagemInvalida();
    CoordenadaColada c[2];
    for (int i = 0; i < 2; ++i) {
        const CoordenadaEscrita& e = i == 0 ? achado->first : achado->second;
        if (e.minutos >= 60 || e.segundos >= 60)
            ColagemInvalida();
        c[i].graus = SegundosDaCoordenada(e) / 3600.0;
        c[i].hemisferio = e.hemisferio.isNull() && e.negativo ? QChar(i == 0 ? u'S' : u'O') : e.hemisferio;
    }
    return OrdenaColadas(c);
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
        return ColadasEmDuasPartes(texto);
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
    return OrdenaColadas(c);
}
