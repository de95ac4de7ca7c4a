/*
 * Reads a rain record held as text and hands it on, row by row, as segments (start, end, depth,
 * gap flag) to a ReceptorRegistro, which is told the layout before the first segment arrives.
 * Three layouts are understood: a series of date and time with a rain column, an INMET
 * automatic-station hourly file with its metadata header, and a tipping-bucket log with one date
 * and time per tip. LeRegistroChuva reads in chunks, Linhas cuts them into lines, and
 * Interpretador steps from Inicio to MetadadosInmet (INMET only) to Dados. Until the series'
 * interval is known, its rows are held and replayed afterwards. Every failure is thrown as
 * EInOutError naming the file and line; the civil-date conversions at the end work in seconds
 * since 1970-01-01.
 */
#include "chuva/RegistroChuva.h"

#include "common/LeituraArquivo.h"

#include <QDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// A line longer than this is not a row of any of the layouts (an INMET row takes about
// 200 bytes): the file is something else, and is not held whole to find its end.
constexpr std::size_t MaxLinha = 64 * 1024;
// The rows a series' interval is found from.
constexpr std::size_t LinhasParaIntervalo = 1000;
// Bytes asked of the reader per call; the buffer adds MaxLinha + 1 to this so that an unfinished
// line carried over always leaves room for a full chunk.
constexpr std::size_t Pedaco = 1 << 20;
// INMET's hours are UTC; Brasília's standard time is three hours behind.
constexpr std::int64_t FusoInmetS = -3 * 3600;
// A tip with no other in the hour before is taken to fall in its last minute.
constexpr std::int64_t BasculaIsoladaS = 60;
// Tips further apart than this are not linked: the later one is treated as isolated and gets
// BasculaIsoladaS.
constexpr std::int64_t BasculaMaximaS = 3600;

// What the reader accepts, appended to the messages for an empty, unrecognised or overlong input.
const QString Esperado = QStringLiteral(
    "esperava-se uma série (data e hora; chuva em mm), o arquivo horário de uma estação automática do INMET "
    "ou um registro de báscula (uma data e hora por basculada)");

// Every reading error goes through here, so messages share the form "O arquivo X, linha N:
// texto.".
[[noreturn]] void Falha(const QString& nome, qint64 linha, const QString& texto)
{
    throw EInOutError(QStringLiteral("O arquivo %1, linha %2: %3.").arg(nome).arg(linha).arg(texto).toStdString());
}

// Trims only spaces and tabs; other blanks, such as a stray carriage return, stay.
std::string_view Apara(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A field as a person reads it in a message: at most 40 characters, valid text.
QString Mostra(std::string_view s)
{
    // Cutting at 40 bytes can split a UTF-8 sequence, which also yields replacement characters, so
    // that case falls back to Latin-1 as well.
    QString t = QString::fromUtf8(s.data(), static_cast<qsizetype>(std::min<std::size_t>(s.size(), 40)));
    if (t.contains(QChar::ReplacementCharacter))
        t = QString::fromLatin1(s.data(), static_cast<qsizetype>(std::min<std::size_t>(s.size(), 40)));
    for (QChar& c : t) {
        // Control characters become '?' so that a binary file cannot garble the message.
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return s.size() > 40 ? t + QStringLiteral("…") : t;
}

// A header name compared without case, accents, quotes or blanks around it; UTF-8 or,
// when it is not valid UTF-8 (INMET's files), Latin-1.
QString Normaliza(std::string_view s)
{
    s = Apara(s);
    QString t = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    if (t.contains(QChar::ReplacementCharacter))
        t = QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    // Decomposing first lets accents fall away as separate non-spacing marks, so "Precipitação"
    // becomes "precipitacao" and the name lists below need no accents.
    t = t.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(t.size());
    for (const QChar c : t) {
        if (c.category() != QChar::Mark_NonSpacing && c != u'"')
            r += c.toLower();
    }
    return r.trimmed();
}

// Splits at `sep`, honouring "..." quotes (with "" inside); false for a quote left open
// or text after a closing quote.
bool DivideCampos(std::string_view linha, char sep, std::vector<std::string_view>& campos)
{
    // Any line gives at least one field: an empty line gives one empty field, and a trailing
    // separator adds an empty last field ("a;" gives "a" and ""). Unquoted fields keep their
    // surrounding blanks; callers trim them.
    campos.clear();
    std::size_t i = 0;
    for (;;) {
        std::size_t j = i;
        while (j < linha.size() && (linha[j] == ' ' || linha[j] == '\t') && linha[j] != sep)
            ++j;
        // Blanks before an opening quote are skipped, so `; "x"` is read as a quoted field.
        if (j < linha.size() && linha[j] == '"') {
            const std::size_t abre = j + 1;
            std::size_t k = abre;
            for (;;) {
                k = linha.find('"', k);
                if (k == std::string_view::npos)
                    return false;
                // A doubled quote is stepped over without ending the field; the field's text keeps
                // both quote characters, as they are not unescaped.
                if (k + 1 < linha.size() && linha[k + 1] == '"') {
                    k += 2;
                    continue;
                }
                break;
            }
            // Only blanks may sit between the closing quote and the separator or the end of the
            // line; anything else is reported as a malformed field.
            campos.push_back(linha.substr(abre, k - abre));
            std::size_t fim = k + 1;
            while (fim < linha.size() && (linha[fim] == ' ' || linha[fim] == '\t') && linha[fim] != sep)
                ++fim;
            if (fim == linha.size())
                return true;
            if (linha[fim] != sep)
                return false;
            i = fim + 1;
            continue;
        }
        const std::size_t fim = linha.find(sep, i);
        if (fim == std::string_view::npos) {
            campos.push_back(linha.substr(i));
            return true;
        }
        campos.push_back(linha.substr(i, fim - i));
        i = fim + 1;
    }
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool Bissexto(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

// `m` must be 1 to 12; it indexes the table directly.
int DiasNoMes(int a, int m)
{
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && Bissexto(a) ? 29 : dias[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DiasDaData(int a, int m, int d)
{
    // Counting years from March puts the leap day at the end of the year. Worked through:
    // 1970-01-01 becomes year 1969, era 4, year-of-era 369, day-of-year 306, day-of-era 135080,
    // and 4 × 146097 + 135080 − 719468 = 0.
    a -= m <= 2;
    const std::int64_t era = (a >= 0 ? a : a - 399) / 400;
    const unsigned ano = static_cast<unsigned>(a - era * 400);
    const unsigned diaAno = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned diaEra = ano * 365 + ano / 4 - ano / 100 + diaAno;
    return era * 146097 + static_cast<std::int64_t>(diaEra) - 719468;
}

// Reads `n` digits at `s`, advancing it.
bool Digitos(std::string_view& s, int n, int& valor)
{
    // On failure `s` is left where it was, though `valor` may hold a partial number.
    if (s.size() < static_cast<std::size_t>(n))
        return false;
    valor = 0;
    for (int i = 0; i < n; ++i) {
        if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9')
            return false;
        valor = valor * 10 + (s[static_cast<std::size_t>(i)] - '0');
    }
    s.remove_prefix(static_cast<std::size_t>(n));
    return true;
}

// One or two digits (a Brazilian date may write 1/2/2020).
bool UmOuDois(std::string_view& s, int& valor)
{
    // Reads greedily: "123" gives 12 and leaves "3" for the caller to reject.
    if (!Digitos(s, 1, valor))
        return false;
    int mais = 0;
    if (!s.empty() && s[0] >= '0' && s[0] <= '9' && Digitos(s, 1, mais))
        valor = valor * 10 + mais;
    return true;
}

// A date at the start of `s`: YYYY-MM-DD, YYYY/MM/DD or DD/MM/YYYY; advances `s`.
std::optional<std::int64_t> LeData(std::string_view& s)
{
    int a = 0, m = 0, d = 0;
    std::string_view t = s;
    // A separator at position 4 means a year first (YYYY-MM-DD or YYYY/MM/DD); otherwise the field
    // is read as DD/MM/YYYY, which is also the only way a field shorter than 10 characters is
    // read.
    if (t.size() >= 10 && t[4] >= '-' && (t[4] == '-' || t[4] == '/')) {
        const char sep = t[4];
        if (!Digitos(t, 4, a) || t.empty() || t[0] != sep)
            return std::nullopt;
        t.remove_prefix(1);
        if (!UmOuDois(t, m) || t.empty() || t[0] != sep)
            return std::nullopt;
        t.remove_prefix(1);
        if (!UmOuDois(t, d))
            return std::nullopt;
    } else {
        if (!UmOuDois(t, d) || t.empty() || t[0] != '/')
            return std::nullopt;
        t.remove_prefix(1);
        if (!UmOuDois(t, m) || t.empty() || t[0] != '/')
            return std::nullopt;
        t.remove_prefix(1);
        if (!Digitos(t, 4, a))
            return std::nullopt;
    }
    // The range check rejects impossible days such as 2021-02-29 and years outside 1800 to 2200,
    // so a misread column is not taken as a date.
    if (a < 1800 || a > 2200 || m < 1 || m > 12 || d < 1 || d > DiasNoMes(a, m))
        return std::nullopt;
    // `s` advances only on success, leaving the text after the date for the time.
    s = t;
    return DiasDaData(a, m, d) * 86400;
}

// A whole time field: HH:MM, HH:MM:SS, or INMET's HHMM, each maybe followed by " UTC" or
// "Z". 24:00 is the end of the day.
std::optional<std::int64_t> LeHora(std::string_view s)
{
    s = Apara(s);
    // A trailing UTC or Z marker is only removed, never applied: times keep the clock they were
    // written in, and the INMET offset is added later from deslocamento_.
    if (s.size() >= 3 && (s.substr(s.size() - 3) == "UTC" || s.substr(s.size() - 3) == "utc"))
        s = Apara(s.substr(0, s.size() - 3));
    else if (!s.empty() && (s.back() == 'Z' || s.back() == 'z'))
        s.remove_suffix(1);
    int h = 0, mi = 0, se = 0;
    // Without a colon, exactly two minute digits must follow the hour, so "1400" is 14:00 and
    // "0100 UTC" is 3600 s, while "905" is rejected.
    if (!UmOuDois(s, h))
        return std::nullopt;
    if (!s.empty() && s[0] == ':') {
        s.remove_prefix(1);
        if (!Digitos(s, 2, mi))
            return std::nullopt;
        if (!s.empty() && s[0] == ':') {
            s.remove_prefix(1);
            if (!Digitos(s, 2, se))
                return std::nullopt;
            // Fractions of a second ("14:05:00.000") are dropped.
            if (!s.empty() && s[0] == '.') {
                s.remove_prefix(1);
                while (!s.empty() && s[0] >= '0' && s[0] <= '9')
                    s.remove_prefix(1);
            }
        }
    } else if (!Digitos(s, 2, mi)) {
        return std::nullopt;
    }
    // Any leftover text rejects the field; 24:00 gives 86400 s, which is midnight at the start of
    // the next day.
    if (!s.empty() || mi > 59 || se > 59 || h > 24 || (h == 24 && (mi != 0 || se != 0)))
        return std::nullopt;
    return std::int64_t{h} * 3600 + mi * 60 + se;
}

// The last date read, so that the rows of one day (288 at 5 minutes) take it apart once.
struct UltimaData {
    // Ten characters hold the longest date LeData accepts, DD/MM/YYYY or YYYY-MM-DD.
    char texto[10] = {};
    std::size_t tamanho = 0;
    std::int64_t segundos = 0;
};

// A date with its time in the same field ("2020-01-31 14:05", "2020-01-31T14:05:00",
// "31/01/2020 14:05").
std::optional<std::int64_t> LeDataHora(std::string_view s, UltimaData* ultima = nullptr)
{
    s = Apara(s);
    // Fast path: when the field starts with the same date text as the previous row, followed by a
    // space or T, only the time is parsed and added to the cached day.
    if (ultima && ultima->tamanho > 0 && s.size() > ultima->tamanho &&
        std::memcmp(s.data(), ultima->texto, ultima->tamanho) == 0 &&
        (s[ultima->tamanho] == ' ' || s[ultima->tamanho] == 'T')) {
        const auto hora = LeHora(s.substr(ultima->tamanho + 1));
        if (!hora)
            return std::nullopt;
        return ultima->segundos + *hora;
    }
    const std::string_view inteira = s;
    const auto dia = LeData(s);
    // The cache is refreshed from every field whose date parses, even when its time is then
    // rejected.
    if (ultima && dia) {
        ultima->tamanho = static_cast<std::size_t>(s.data() - inteira.data());
        // A date longer than the buffer is not cached, which only costs the fast path.
        if (ultima->tamanho <= sizeof ultima->texto) {
            std::memcpy(ultima->texto, inteira.data(), ultima->tamanho);
            ultima->segundos = *dia;
        } else {
            ultima->tamanho = 0;
        }
    }
    if (!dia || s.empty() || (s[0] != ' ' && s[0] != 'T'))
        return std::nullopt;
    s.remove_prefix(1);
    const auto hora = LeHora(s);
    if (!hora)
        return std::nullopt;
    return *dia + *hora;
}

// The whole field must be a date and nothing else; this is what tells a separate date column from
// a date-and-time column.
std::optional<std::int64_t> LeSoData(std::string_view s)
{
    s = Apara(s);
    const auto dia = LeData(s);
    if (!dia || !s.empty())
        return std::nullopt;
    return dia;
}

// Numero carries a value; Lacuna is missing data, which becomes a gap segment; Invalida is an
// error in the row.
enum class Leitura { Numero, Lacuna, Invalida };

// A rain value: a non-negative number with point or comma (",2" as INMET writes it), or a
// missing value: empty, NA, NaN, null, -9999.
Leitura LeChuva(std::string_view s, double& mm)
{
    s = Apara(s);
    if (s.empty())
        return Leitura::Lacuna;
    // Most rows of a series are dry.
    if (s == "0" || s == "0.0" || s == "0,0") {
        mm = 0.0;
        return Leitura::Numero;
    }
    // Missing-value words are compared without case, only for tokens of up to four characters; "-"
    // alone also counts as missing.
    if (s.size() <= 4) {
        char minusculo[5] = {};
        for (std::size_t i = 0; i < s.size(); ++i)
            minusculo[i] = static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]);
        const std::string_view m(minusculo, s.size());
        if (m == "na" || m == "nan" || m == "null" || m == "-")
            return Leitura::Lacuna;
    }
    char texto[64];
    if (s.size() >= sizeof texto)
        return Leitura::Invalida;
    std::size_t n = 0;
    for (const char c : s) {
        // Only characters a decimal number can hold are allowed, and each comma becomes a point,
        // so "1,5" reads as 1.5; from_chars must then consume the whole text.
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return Leitura::Invalida;
        texto[n++] = c == ',' ? '.' : c;
    }
    const char* inicio = texto;
    const char* fim = texto + n;
    double v = 0.0;
    const auto [p, erro] = std::from_chars(inicio, fim, v);
    if (erro != std::errc() || p != fim || !std::isfinite(v))
        return Leitura::Invalida;
    // Negative numbers other than -9999 come back as Numero; Dado rejects them as negative rain.
    if (v == -9999.0)
        return Leitura::Lacuna;
    mm = v;
    return Leitura::Numero;
}

// Compared against text already passed through Normaliza, so the names here are lowercase and
// without accents.
bool ComecaCom(const QString& t, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes) {
        if (t.startsWith(QLatin1String(n)))
            return true;
    }
    return false;
}

bool Igual(const QString& t, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes) {
        if (t == QLatin1String(n))
            return true;
    }
    return false;
}

// Turns the lines of one file, in order, into segments for one receptor. It works out the layout,
// the separator and the columns from the first non-blank line (or the INMET header), and keeps the
// time of the previous row to require increasing times on a fixed step. Linha must be called for
// each line and Fim once at the end: Fim raises the errors for a file that stopped early and
// flushes what is still held back.
class Interpretador {
public:
    // An interval of 0 minutes and a bucket depth of 0 both mean "not given": the interval is then
    // found from the data, and the depth is required only once the file turns out to be a tip log.
    Interpretador(QString nome, const OpcoesLeitura& opcoes, ReceptorRegistro& receptor)
        : nome_(std::move(nome)), opcoes_(opcoes), receptor_(receptor)
    {
        if (opcoes_.intervaloMin < 0 || opcoes_.intervaloMin > 60)
            throw EInOutError("O intervalo da série precisa ser de 1 a 60 minutos.");
        if (opcoes_.baldeMm < 0.0 || !std::isfinite(opcoes_.baldeMm) || opcoes_.baldeMm > 10.0)
            throw EInOutError("A profundidade da báscula precisa ser maior que 0 e no máximo 10 mm.");
    }

    // `numero` is the 1-based line number, kept for messages; blank lines are counted by the
    // caller but otherwise ignored.
    void Linha(std::string_view linha, qint64 numero)
    {
        numero_ = numero;
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        // Only the first line can start with the UTF-8 byte-order mark.
        if (numero == 1 && linha.size() >= 3 && linha.substr(0, 3) == "\xEF\xBB\xBF")
            linha.remove_prefix(3);
        if (Apara(linha).empty())
            return;
        switch (estado_) {
        case Estado::Inicio:
            Primeira(linha);
            return;
        case Estado::MetadadosInmet:
            MetadadoInmet(linha);
            return;
        case Estado::Dados:
            Dado(linha);
            return;
        }
    }

    void Fim()
    {
        // A file that held only blank lines never left the Inicio state.
        if (estado_ == Estado::Inicio)
            throw EInOutError(QStringLiteral("O arquivo %1 está vazio: %2.").arg(nome_, Esperado).toStdString());
        if (estado_ == Estado::MetadadosInmet)
            throw EInOutError(QStringLiteral("O arquivo %1 tem o cabeçalho do INMET mas não a tabela horária (a linha "
                                             "que começa por \"Data\").")
                                  .arg(nome_)
                                  .toStdString());
        if (!algumDado_)
            throw EInOutError(QStringLiteral("O arquivo %1 não tem nenhuma linha de dados depois do cabeçalho.")
                                  .arg(nome_)
                                  .toStdString());
        // A series with fewer rows than LinhasParaIntervalo still has its interval found, from the
        // rows it has, and those rows are sent only now.
        if (!basculas_ && intervalo_ == 0)
            FixaIntervalo();
        // The last tip is held back in case another tip with the same time follows; nothing else
        // sends it.
        if (basculas_ && pendente_) {
            receptor_.Recebe(*pendente_);
            pendente_.reset();
        }
    }

private:
    enum class Estado { Inicio, MetadadosInmet, Dados };
    // A series row held while the interval is unknown; its line number is kept so that errors
    // found on replay name the right line.
    struct Pendente {
        std::int64_t t;
        double mm;
        bool lacuna;
        qint64 numero;
    };

    [[noreturn]] void Erro(const QString& texto) const { Falha(nome_, numero_, texto); }

    void Primeira(std::string_view linha)
    {
        // Only the first 200 bytes are examined to recognise INMET's header keys.
        const QString normal = Normaliza(linha.substr(0, std::min<std::size_t>(linha.size(), 200)));
        const bool pareceInmet = ComecaCom(normal, {"regiao:", "regiao :", "uf:", "estacao:", "codigo (wmo)"});
        // A forced INMET format whose first line does not look like INMET is an error, not a
        // fallback to the other layouts.
        if (opcoes_.formato == FormatoRegistro::Inmet || (opcoes_.formato == FormatoRegistro::Auto && pareceInmet)) {
            if (!pareceInmet)
                Erro(QStringLiteral("esperava-se o cabeçalho do arquivo horário de uma estação automática do INMET "
                                    "(REGIAO:, UF:, ESTACAO:, CODIGO (WMO):, LATITUDE:, …), não \"%1\"")
                         .arg(Mostra(linha)));
            inmet_ = true;
            separador_ = ';';
            estado_ = Estado::MetadadosInmet;
            MetadadoInmet(linha);
            return;
        }
        // The separator is chosen from the first line: ';' if present, else a tab, else ','.
        separador_ = linha.find(';') != std::string_view::npos    ? ';'
                     : linha.find('\t') != std::string_view::npos ? '\t'
                                                                  : ',';
        if (!DivideCampos(linha, separador_, campos_))
            Erro(QStringLiteral("aspas sem fechamento"));
        estado_ = Estado::Dados;
        // A first field that is already a date means the file has no header line.
        if (LeSoData(campos_[0]) || LeDataHora(campos_[0])) {
            // No header: the first column is the date and time (or the date, and the time
            // comes next); the rain is the column after them.
            if (LeSoData(campos_[0])) {
                if (campos_.size() < 2 || !LeHora(campos_[1]))
                    Erro(QStringLiteral("depois da data \"%1\" esperava-se a hora").arg(Mostra(campos_[0])));
                colData_ = 0;
                colHora_ = 1;
            } else {
                colDataHora_ = 0;
            }
            // The rain is the column right after the time; a headerless line with no such column
            // leaves colChuva_ unset, which DefineTipo reads as a tip log in automatic mode.
            const int proxima = colDataHora_ >= 0 ? 1 : 2;
            if (static_cast<int>(campos_.size()) > proxima)
                colChuva_ = proxima;
            DefineTipo();
            // The first line is itself data, so it is parsed again as a row.
            Dado(linha);
            return;
        }
        Cabecalho();
    }

    void Cabecalho()
    {
        // Each kind of column takes the first header that matches it; later duplicates are
        // ignored. The date-and-time names are tested before "data", so "data hora" is not taken
        // for a date-only column.
        for (std::size_t i = 0; i < campos_.size(); ++i) {
            const QString n = Normaliza(campos_[i]);
            const int c = static_cast<int>(i);
            if (Igual(n, {"data_hora", "datahora", "data hora", "data/hora", "data e hora", "datetime", "date_time",
                          "date time", "timestamp", "tempo", "instante"})) {
                if (colDataHora_ < 0)
                    colDataHora_ = c;
            } else if (Igual(n, {"data", "date", "dia"}) || ComecaCom(n, {"data ("})) {
                if (colData_ < 0)
                    colData_ = c;
            } else if (Igual(n, {"hora", "time", "horario"}) || ComecaCom(n, {"hora ("})) {
                if (colHora_ < 0)
                    colHora_ = c;
            } else if (Igual(n, {"mm", "p", "ppt", "rain", "rainfall", "precipitation"}) ||
                       ComecaCom(n, {"chuva", "precipitacao", "precip", "prec", "rain"})) {
                if (colChuva_ < 0)
                    colChuva_ = c;
            }
        }
        // A lone "data" column holds the date and the time.
        if (colDataHora_ < 0 && colData_ >= 0 && colHora_ < 0)
            std::swap(colDataHora_, colData_);
        if (colDataHora_ < 0 && (colData_ < 0 || colHora_ < 0))
            Erro(QStringLiteral("o cabeçalho \"%1\" não tem a coluna da data e hora (data_hora, datetime, timestamp) "
                                "nem as da data e da hora (data, hora); %2")
                     .arg(Mostra(linhaCabecalho()), Esperado));
        DefineTipo();
    }

    std::string_view linhaCabecalho() const { return campos_.empty() ? std::string_view{} : campos_[0]; }

    void DefineTipo()
    {
        // A tip log is either forced or inferred from the absence of a rain column.
        if (opcoes_.formato == FormatoRegistro::Basculas ||
            (opcoes_.formato == FormatoRegistro::Auto && colChuva_ < 0)) {
            basculas_ = true;
            if (!(opcoes_.baldeMm > 0.0))
                Erro(QStringLiteral("um registro de báscula (uma data e hora por linha, sem coluna de chuva) precisa "
                                    "da profundidade da báscula em mm (--balde)"));
            // A tip log has no station data or fixed interval to report, only its format.
            InfoRegistro info;
            info.formato = FormatoRegistro::Basculas;
            receptor_.Inicio(info);
            return;
        }
        if (colChuva_ < 0)
            Erro(QStringLiteral("esperava-se uma coluna de chuva em mm (chuva, precipitacao, prec, mm) depois da data "
                                "e hora"));
        // A given interval is fixed at once, so rows are sent as they are read instead of being
        // held.
        if (opcoes_.intervaloMin > 0)
            FixaIntervalo(std::int64_t{opcoes_.intervaloMin} * 60);
    }

    void MetadadoInmet(std::string_view linha)
    {
        if (!DivideCampos(linha, ';', campos_))
            Erro(QStringLiteral("aspas sem fechamento"));
        const QString chave = Normaliza(campos_[0]);
        // "DATA DE FUNDACAO:" is metadata; the table's header names a column "Data".
        if (chave.startsWith(u"data") && !chave.endsWith(u':')) {
            for (std::size_t i = 0; i < campos_.size(); ++i) {
                const QString n = Normaliza(campos_[i]);
                const int c = static_cast<int>(i);
                // Columns are matched by prefix since INMET's header names carry units and
                // descriptions, such as "Hora UTC".
                if (colData_ < 0 && n.startsWith(u"data"))
                    colData_ = c;
                else if (colHora_ < 0 && n.startsWith(u"hora"))
                    colHora_ = c;
                else if (colChuva_ < 0 && n.startsWith(u"precipitacao"))
                    colChuva_ = c;
            }
            if (colHora_ < 0 || colChuva_ < 0)
                Erro(QStringLiteral("a tabela do INMET precisa das colunas Data, Hora UTC e PRECIPITAÇÃO TOTAL, "
                                    "HORÁRIO (mm)"));
            estado_ = Estado::Dados;
            // Every INMET time is moved from UTC to Brasília standard time: a row stamped 12:00
            // UTC is placed at 09:00.
            deslocamento_ = FusoInmetS;
            // INMET tables are hourly, so a given interval other than 60 minutes is refused.
            if (opcoes_.intervaloMin != 0 && opcoes_.intervaloMin != 60)
                Erro(QStringLiteral("o arquivo do INMET é horário; o intervalo de %1 min não se aplica")
                         .arg(opcoes_.intervaloMin));
            FixaIntervalo(3600);
            return;
        }
        if (!chave.endsWith(u':') || campos_.size() < 2)
            Erro(QStringLiteral("esperava-se uma linha do cabeçalho do INMET (NOME:;VALOR) ou a tabela (Data;Hora "
                                "UTC;…), não \"%1\"")
                     .arg(Mostra(linha)));
        const std::string_view valor = Apara(campos_[1]);
        // A leading minus is removed before LeChuva and put back afterwards, so "-15,78" gives
        // −15.78 and a lone "-" is rejected instead of read as a missing value.
        const auto numero = [&]() -> std::optional<double> {
            double v = 0.0;
            std::string_view s = valor;
            bool negativo = false;
            if (!s.empty() && s[0] == '-') {
                negativo = true;
                s.remove_prefix(1);
            }
            if (LeChuva(s, v) != Leitura::Numero)
                Erro(QStringLiteral("\"%1\" não é um número").arg(Mostra(valor)));
            return negativo ? -v : v;
        };
        // Keys are matched by prefix on normalised text, so "ESTACAO:" and "ESTAÇÃO:" both match;
        // keys not listed are skipped.
        if (chave.startsWith(u"estacao"))
            info_.estacao.nome = Normaliza(valor).isEmpty() ? QString() : Mostra(valor);
        else if (chave.startsWith(u"codigo"))
            info_.estacao.codigo = Mostra(valor);
        else if (chave.startsWith(u"latitude"))
            info_.estacao.latitude = numero();
        else if (chave.startsWith(u"longitude"))
            info_.estacao.longitude = numero();
        else if (chave.startsWith(u"altitude"))
            info_.estacao.altitude = numero();
    }

    void FixaIntervalo(std::int64_t segundos = 0)
    {
        if (segundos == 0) {
            // The step is the greatest common divisor of the gaps between held rows: 5-minute rows
            // with a 15-minute hole still give 300 s. A single row gives 0 and cannot set it.
            std::int64_t mdc = 0;
            for (std::size_t i = 1; i < pendentes_.size(); ++i)
                mdc = std::gcd(mdc, pendentes_[i].t - pendentes_[i - 1].t);
            if (mdc == 0)
                throw EInOutError(QStringLiteral("O arquivo %1 tem uma linha só de dados: o intervalo da série não "
                                                 "pode ser achado; informe-o (--intervalo).")
                                      .arg(nome_)
                                      .toStdString());
            // The step must be whole minutes, at most an hour.
            if (mdc % 60 != 0 || mdc > 3600)
                throw EInOutError(
                    QStringLiteral("O arquivo %1: o passo entre as linhas (%2 s) não é um intervalo de 1 a "
                                   "60 minutos; informe o intervalo (--intervalo).")
                        .arg(nome_)
                        .arg(mdc)
                        .toStdString());
            segundos = mdc;
        }
        // Steps above 30 minutes are refused unless exactly 60, the one coarse interval with a
        // published EI30 conversion; 45 minutes fails here.
        if (segundos > 1800 && segundos != 3600)
            throw EInOutError(QStringLiteral("O arquivo %1: intervalo de %2 min. Acima de 30 minutos só há conversão "
                                             "publicada para dados horários (60 min).")
                                  .arg(nome_)
                                  .arg(segundos / 60)
                                  .toStdString());
        intervalo_ = segundos;
        info_.formato = inmet_ ? FormatoRegistro::Inmet : FormatoRegistro::Serie;
        info_.intervaloS = intervalo_;
        // The receptor learns the interval before any segment, including the held rows replayed
        // next.
        receptor_.Inicio(info_);
        // The current line number is saved and each held row's own number restored while it is
        // emitted, so an error names the row at fault.
        const qint64 atual = numero_;
        for (const Pendente& p : pendentes_) {
            numero_ = p.numero;
            Emite(p.t, p.mm, p.lacuna);
        }
        numero_ = atual;
        pendentes_.clear();
        // The held rows are no longer needed; their memory is released.
        pendentes_.shrink_to_fit();
    }

    std::int64_t Tempo()
    {
        const auto campo = [&](int c) {
            // A row with too few fields is reported with its field count.
            if (c >= static_cast<int>(campos_.size()))
                Erro(QStringLiteral("%1 campos; esperava-se pelo menos %2").arg(campos_.size()).arg(c + 1));
            return campos_[static_cast<std::size_t>(c)];
        };
        if (colDataHora_ >= 0) {
            const std::string_view s = campo(colDataHora_);
            const auto t = LeDataHora(s, &ultimaData_);
            if (!t)
                Erro(QStringLiteral("\"%1\" não é uma data e hora (AAAA-MM-DD HH:MM ou DD/MM/AAAA HH:MM)")
                         .arg(Mostra(s)));
            return *t;
        }
        const std::string_view d = campo(colData_), h = campo(colHora_);
        const auto dia = LeSoData(d);
        if (!dia)
            Erro(QStringLiteral("\"%1\" não é uma data (AAAA-MM-DD, AAAA/MM/DD ou DD/MM/AAAA)").arg(Mostra(d)));
        const auto hora = LeHora(h);
        if (!hora)
            Erro(QStringLiteral("\"%1\" não é uma hora (HH:MM, HH:MM:SS ou HHMM UTC)").arg(Mostra(h)));
        return *dia + *hora;
    }

    void Dado(std::string_view linha)
    {
        if (!DivideCampos(linha, separador_, campos_))
            Erro(QStringLiteral("aspas sem fechamento"));
        // The INMET offset is added to every row's time, so order checks and segments all use
        // local time.
        const std::int64_t t = Tempo() + deslocamento_;
        algumDado_ = true;
        if (basculas_) {
            Bascula(t);
            return;
        }
        if (colChuva_ >= static_cast<int>(campos_.size()))
            Erro(QStringLiteral("%1 campos; esperava-se a chuva no campo %2").arg(campos_.size()).arg(colChuva_ + 1));
        const std::string_view valor = campos_[static_cast<std::size_t>(colChuva_)];
        double mm = 0.0;
        const Leitura l = LeChuva(valor, mm);
        if (l == Leitura::Invalida)
            Erro(QStringLiteral("\"%1\" não é uma chuva em mm (número, ou vazio, NA, null ou -9999 para falha)")
                     .arg(Mostra(valor)));
        if (l == Leitura::Numero && mm < 0.0)
            Erro(QStringLiteral("chuva negativa (%1)").arg(Mostra(valor)));
        if (intervalo_ == 0) {
            // Order is checked here as well because Emite sees the held rows only after the
            // interval is fixed.
            if (!pendentes_.empty() && t <= pendentes_.back().t)
                Erro(QStringLiteral("a data e hora não é posterior à da linha anterior"));
            pendentes_.push_back({t, mm, l == Leitura::Lacuna, numero_});
            // Once LinhasParaIntervalo rows are held, the interval is found from them; later rows
            // skip the holding.
            if (pendentes_.size() >= LinhasParaIntervalo)
                FixaIntervalo();
            return;
        }
        Emite(t, mm, l == Leitura::Lacuna);
    }

    void Emite(std::int64_t t, double mm, bool lacuna)
    {
        if (temUltimo_) {
            // Times must increase and lie on a whole number of steps from the previous row; a
            // missing row is therefore allowed and simply leaves no segment.
            if (t <= ultimo_)
                Erro(QStringLiteral("a data e hora %1 não é posterior à da linha anterior").arg(TextoDataHora(t)));
            if ((t - ultimo_) % intervalo_ != 0)
                Erro(QStringLiteral("a data e hora %1 está fora do passo de %2 min das linhas anteriores")
                         .arg(TextoDataHora(t))
                         .arg(intervalo_ / 60));
        }
        temUltimo_ = true;
        ultimo_ = t;
        // A row's time marks the end of its interval: with 5-minute data, a row at 10:05 covers
        // 10:00 to 10:05. A missing value is sent with zero depth and the gap flag.
        receptor_.Recebe({t - intervalo_, t, lacuna ? 0.0 : mm, lacuna});
    }

    // A tip's depth falls evenly between the tip before it and itself, when that came
    // within the hour; else in the minute before it. Tips stamped the same second add up.
    void Bascula(std::int64_t t)
    {
        // The held tip's end is its own time, so an equal time is a second tip in the same second
        // and only adds depth.
        if (pendente_) {
            if (t < pendente_->fim)
                Erro(QStringLiteral("a basculada de %1 é anterior à da linha anterior").arg(TextoDataHora(t)));
            if (t == pendente_->fim) {
                pendente_->mm += opcoes_.baldeMm;
                return;
            }
            const std::int64_t antes = pendente_->fim;
            receptor_.Recebe(*pendente_);
            // Example with a 0.2 mm bucket: tips at 10:00:00 and 10:20:00 give a segment from
            // 10:00 to 10:20 holding 0.2 mm; a next tip at 12:00:00, more than an hour later, gets
            // only 11:59:00 to 12:00:00.
            const std::int64_t inicio = t - antes <= BasculaMaximaS ? antes : t - BasculaIsoladaS;
            pendente_ = Segmento{inicio, t, opcoes_.baldeMm, false};
            return;
        }
        // The first tip of the file has no earlier tip and is treated as isolated.
        pendente_ = Segmento{t - BasculaIsoladaS, t, opcoes_.baldeMm, false};
    }

    QString nome_;
    OpcoesLeitura opcoes_;
    ReceptorRegistro& receptor_;
    Estado estado_ = Estado::Inicio;
    qint64 numero_ = 0;
    char separador_ = ';';
    bool inmet_ = false;
    bool basculas_ = false;
    bool algumDado_ = false;
    int colDataHora_ = -1, colData_ = -1, colHora_ = -1, colChuva_ = -1;
    std::int64_t deslocamento_ = 0;
    std::int64_t intervalo_ = 0;
    bool temUltimo_ = false;
    std::int64_t ultimo_ = 0;
    std::vector<Pendente> pendentes_;
    std::optional<Segmento> pendente_;
    std::vector<std::string_view> campos_;
    UltimaData ultimaData_;
    InfoRegistro info_;
};

// Hands each whole line of `bytes` on; returns where the unfinished last line starts.
std::size_t Linhas(std::string_view bytes, Interpretador& interpretador, qint64& numero, const QString& nome)
{
    // Lines end at '\n'; a trailing '\r' is removed later, in Linha.
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t fim = bytes.find('\n', inicio);
        if (fim == std::string_view::npos)
            break;
        if (fim - inicio > MaxLinha)
            Falha(nome, numero + 1,
                  QStringLiteral("linha longa demais (mais de %1 bytes); %2").arg(MaxLinha).arg(Esperado));
        interpretador.Linha(bytes.substr(inicio, fim - inicio), ++numero);
        inicio = fim + 1;
    }
    // An unfinished line longer than MaxLinha is refused here, which keeps the carried-over part
    // small enough for the reader's buffer.
    if (bytes.size() - inicio > MaxLinha)
        Falha(nome, numero + 1,
              QStringLiteral("linha longa demais (mais de %1 bytes); %2").arg(MaxLinha).arg(Esperado));
    return inicio;
}

} // namespace

// Names are matched exactly, in lowercase; any other text gives an empty result.
std::optional<FormatoRegistro> FormatoDoTexto(const QString& texto)
{
    if (texto == u"auto")
        return FormatoRegistro::Auto;
    if (texto == u"serie")
        return FormatoRegistro::Serie;
    if (texto == u"inmet")
        return FormatoRegistro::Inmet;
    if (texto == u"basculas")
        return FormatoRegistro::Basculas;
    return std::nullopt;
}

// Same reading as LeRegistroChuva on bytes already in memory; a last line with no newline is still
// passed on.
void LeRegistroChuvaBytes(std::string_view bytes, const QString& nome, const OpcoesLeitura& opcoes,
                          ReceptorRegistro& receptor)
{
    Interpretador interpretador(nome, opcoes, receptor);
    qint64 numero = 0;
    const std::size_t resto = Linhas(bytes, interpretador, numero, nome);
    if (resto < bytes.size())
        interpretador.Linha(bytes.substr(resto), ++numero);
    interpretador.Fim();
}

void LeRegistroChuva(const QString& arquivo, const OpcoesLeitura& opcoes, ReceptorRegistro& receptor,
                     const std::function<bool(double)>& progresso)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    LeitorRegular leitor;
    // The file is refused before any reading if LeitorRegular cannot open it within
    // LimiteArquivoChuva.
    if (const QString falha = leitor.Abre(arquivo, LimiteArquivoChuva); !falha.isEmpty())
        throw EInOutError(QStringLiteral("O arquivo %1 não pôde ser lido: %2.").arg(nome, falha).toStdString());
    Interpretador interpretador(nome, opcoes, receptor);
    std::vector<char> buffer(Pedaco + MaxLinha + 1);
    std::size_t guardados = 0;
    qint64 numero = 0;
    qint64 total = 0;
    for (;;) {
        // Each read appends after the unfinished line kept from the previous chunk.
        const qint64 n = leitor.Le(buffer.data() + guardados, static_cast<qint64>(buffer.size() - guardados));
        if (n < 0)
            throw EInOutError(
                QStringLiteral("O arquivo %1 não pôde ser lido: %2.").arg(nome, leitor.Falha()).toStdString());
        if (n == 0)
            break;
        total += n;
        const std::string_view dados(buffer.data(), guardados + static_cast<std::size_t>(n));
        const std::size_t resto = Linhas(dados, interpretador, numero, nome);
        guardados = dados.size() - resto;
        // The unfinished line is moved to the front of the buffer for the next read.
        std::copy(buffer.data() + resto, buffer.data() + dados.size(), buffer.data());
        // Progress is the share of bytes read, or 1 when the size is unknown; a callback returning
        // false cancels with ECancelada.
        if (progresso &&
            !progresso(leitor.Tamanho() > 0 ? std::min(1.0, double(total) / double(leitor.Tamanho())) : 1.0))
            throw ECancelada("Leitura cancelada.");
    }
    // A file not ending in a newline leaves its last line here.
    if (guardados > 0)
        interpretador.Linha(std::string_view(buffer.data(), guardados), ++numero);
    interpretador.Fim();
}

std::int64_t SegundosDaData(int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    // The parts are not checked; out-of-range values carry over arithmetically.
    return DiasDaData(ano, mes, dia) * 86400 + hora * 3600 + minuto * 60 + segundo;
}

DataCivil DataDosSegundos(std::int64_t segundos)
{
    // C++ division truncates toward zero, so a negative remainder is corrected to floor division:
    // −1 s gives day −1 and 86399 s, i.e. 1969-12-31 23:59:59.
    std::int64_t dias = segundos / 86400;
    std::int64_t resto = segundos % 86400;
    if (resto < 0) {
        resto += 86400;
        --dias;
    }
    // H. Hinnant's civil_from_days.
    dias += 719468;
    const std::int64_t era = (dias >= 0 ? dias : dias - 146096) / 146097;
    const auto doe = static_cast<unsigned>(dias - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const auto y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    return {y,
            static_cast<int>(m),
            static_cast<int>(d),
            static_cast<int>(resto / 3600),
            static_cast<int>(resto % 3600 / 60),
            static_cast<int>(resto % 60)};
}

QString TextoDataHora(std::int64_t segundos)
{
    const DataCivil d = DataDosSegundos(segundos);
    char texto[32];
    // Seconds are left out of the text.
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d", d.ano, d.mes, d.dia, d.hora, d.minuto);
    return QString::fromLatin1(texto);
}
