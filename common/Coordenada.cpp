#include "common/Coordenada.h"

#include "common/TextoDigitado.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include <QRegularExpression>

using namespace texto_digitado;

namespace {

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
    return SegundosArredondados(valor);
}

} // namespace

std::int32_t SegundosDoTexto(std::string_view utf8, Eixo eixo)
{
    if (const std::optional<std::int32_t> segundos = SegundosSimples(utf8, eixo))
        return *segundos;
    return SegundosDoTexto(DoUtf8(utf8), eixo);
}

QString TextoDeSegundos(std::int32_t segundos)
{
    const std::int32_t graus = segundos / 3600;
    const std::int32_t minutos = segundos % 3600 / 60;
    const std::int32_t resto = segundos % 60;
    if (segundos >= 0 && graus < 1000) {
        // Written digit by digit: every batch line writes two of these.
        char16_t texto[10];
        qsizetype n = 0;
        if (graus >= 100)
            texto[n++] = static_cast<char16_t>(u'0' + graus / 100);
        texto[n++] = static_cast<char16_t>(u'0' + graus / 10 % 10);
        texto[n++] = static_cast<char16_t>(u'0' + graus % 10);
        texto[n++] = u'°';
        texto[n++] = static_cast<char16_t>(u'0' + minutos / 10);
        texto[n++] = static_cast<char16_t>(u'0' + minutos % 10);
        texto[n++] = u'\'';
        texto[n++] = static_cast<char16_t>(u'0' + resto / 10);
        texto[n++] = static_cast<char16_t>(u'0' + resto % 10);
        texto[n++] = u'"';
        return QString(reinterpret_cast<const QChar*>(texto), n);
    }
    return QStringLiteral("%1°%2'%3\"")
        .arg(graus, 2, 10, QLatin1Char('0'))
        .arg(minutos, 2, 10, QLatin1Char('0'))
        .arg(resto, 2, 10, QLatin1Char('0'));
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
    return SegundosArredondados(graus);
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
Coordenada OrdenaColadas(CoordenadaColada c[2])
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
    return Coordenada::DeGraus(c[0].graus, c[1].graus);
}

// The forms a single coordinate field takes ("22 54 20 S; 47 03 39 W", "22,9 S, 47,06 O"):
// the text is cut at a ";" or "," or after a hemisphere letter, where exactly one cut
// leaves two coordinates.
Coordenada ColadasEmDuasPartes(QStringView texto)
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
        c[i].graus = GrausDeSegundos(SegundosDaCoordenada(e));
        c[i].hemisferio = e.hemisferio.isNull() && e.negativo ? QChar(i == 0 ? u'S' : u'O') : e.hemisferio;
    }
    return OrdenaColadas(c);
}

} // namespace

Coordenada LeCoordenadasColadas(QStringView texto)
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
