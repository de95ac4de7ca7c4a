/*
 * Reads and writes the data files behind the erosivity database. The readers turn bytes into
 * records: municipality CSV, whitespace-separated numbers, and contour segments. Each reader
 * throws EInOutError or EConvertError with the file name and, where it applies, a 1-based line.
 * The writers produce the monthly erosivity text, the ERSP binary tables, the integer grid text
 * and polygon shapefiles through shapelib. GravaArquivo replaces a file only when the whole write
 * succeeds. The binary and shapefile writers share one rule: every text goes out in Windows-1252,
 * and a character it cannot encode is an error, not a silent substitution.
 */
#include "tools/dados/FontesDados.h"

#include "common/Excecoes.h"
#include "location/Localizacao.h"
#include "tools/treina/Estacoes.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringList>
#include <QtEndian>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Exception messages take std::string, so Qt texts are passed through UTF-8 here.
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// Both the open and the read are checked, since readAll can return partial data with only error()
// telling of the failure.
QByteArray LeTudo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(Utf8(QStringLiteral("%1: %2").arg(arquivo, f.errorString())));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EInOutError(Utf8(QStringLiteral("%1: %2").arg(arquivo, f.errorString())));
    return bytes;
}

} // namespace

// For example, 12.5 gives 12 and 13.5 gives 14 under round-half-to-even, and 32767.4 gives 32767.
// The negated range test also rejects NaN, because every comparison with NaN is false.
std::int16_t AltitudeInteira(double metros)
{
    const double m = std::nearbyint(metros); // default rounding mode: halves to even
    if (!(m >= std::numeric_limits<std::int16_t>::min() && m <= std::numeric_limits<std::int16_t>::max()))
        throw ERangeError("altitude outside the 16-bit range");
    return static_cast<std::int16_t>(m);
}

std::vector<Municipio> LeMunicipios(const QString& arquivo)
{
    // Each line is trimmed, so a file with CRLF endings works: the trailing '\r' is removed from
    // the header and from every record.
    const QStringList linhas = QString::fromUtf8(LeTudo(arquivo)).split(u'\n');
    auto defeito = [&](qsizetype n, const QString& detalhe) {
        return EConvertError(Utf8(QStringLiteral("%1:%2: %3").arg(arquivo).arg(n + 1).arg(detalhe)));
    };
    // QString::split never returns an empty list. An empty file yields one empty line, which fails
    // the header test with this message.
    if (linhas.isEmpty() || linhas.front().trimmed() != u"codigo_ibge;nome;latitude;longitude")
        throw defeito(0, QStringLiteral("header 'codigo_ibge;nome;latitude;longitude' expected"));
    std::vector<Municipio> municipios;
    // Blank lines are skipped, including the empty piece after a final newline.
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        if (linha.isEmpty())
            continue;
        // There is no quoting, so a ';' inside a name makes five fields and the record is
        // rejected.
        const QStringList c = linha.split(u';');
        if (c.size() != 4)
            throw defeito(n, QStringLiteral("%1 fields, 4 expected").arg(c.size()));
        Municipio m{c[0].trimmed(), c[1].trimmed()};
        if (m.codigo.isEmpty() || m.nome.isEmpty())
            throw defeito(n, QStringLiteral("empty code or name"));
        bool okLat = false, okLon = false;
        m.latitude = c[2].trimmed().toDouble(&okLat);
        m.longitude = c[3].trimmed().toDouble(&okLon);
        if (!okLat || !okLon || !std::isfinite(m.latitude) || !std::isfinite(m.longitude))
            throw defeito(n, QStringLiteral("'%1;%2' is not a valid position").arg(c[2], c[3]));
        municipios.push_back(std::move(m));
    }
    return municipios;
}

QByteArray TextoMensal(const std::vector<Estacao>& estacoes)
{
    // Coordinates and altitude use the shortest form that reads back to the same double, while the
    // monthly values below use two fixed decimals.
    const auto curto = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    QString texto =
        QStringLiteral("# Erosividade mensal das estações: EI30 de cada mês, em MJ mm h-1 ha-1, pela equação de\n"
                       "# Lombardi Neto & Moldenhauer (1992), EI30 = 67,355 (r^2 / P)^0,85, com r a chuva média do\n"
                       "# mês e P a do ano (mm), a partir das Normais Climatológicas 1961-1990 do INMET. A soma\n"
                       "# dos doze meses é o fator R da estação. Latitude e longitude em graus decimais\n"
                       "# (negativas ao sul e a oeste), altitude em metros; texto UTF-8, campos separados por ';'.\n"
                       "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n");
    for (const Estacao& e : estacoes) {
        QStringList campos{e.codigo, e.nome, e.uf, curto(e.latitude), curto(e.longitude), curto(e.altitude)};
        std::array<double, 12> ei30 = EI30Mensal(e.chuva);
        // A measured R replaces the equation's: each month scaled by the same ratio.
        if (e.rMedido) {
            double soma = 0.0;
            for (double v : ei30)
                soma += v;
            for (double& v : ei30)
                v *= *e.rMedido / soma;
        }
        for (double v : ei30)
            campos << QString::number(v, 'f', 2);
        texto += campos.join(u';') + u'\n';
    }
    return texto.toUtf8();
}

QByteArray Windows1252(const QString& texto)
{
    // Two failures are told apart: a Qt build without the encoder, and text containing a character
    // that Windows-1252 cannot represent, which is detected by hasError after encoding.
    QStringEncoder codificador("windows-1252");
    if (!codificador.isValid())
        throw EConvertError("this Qt build has no Windows-1252 encoder");
    QByteArray bytes = codificador.encode(texto);
    if (codificador.hasError())
        throw EConvertError(Utf8(QStringLiteral("'%1' has no Windows-1252 encoding").arg(texto)));
    return bytes;
}

namespace {

// Records are ordered by name under Brazilian Portuguese collation, so accents and case sort as a
// reader expects. Ties are broken by latitude, then longitude, each compared with the type's own
// operators. stable_sort keeps the input order of records equal in all three keys, so the output
// is repeatable.
template <typename Registro>
void Ordena(std::vector<Registro>& registros)
{
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    std::stable_sort(registros.begin(), registros.end(), [&](const Registro& a, const Registro& b) {
        if (const int c = collator.compare(a.nome, b.nome); c != 0)
            return c < 0;
        if (a.latitude != b.latitude)
            return a.latitude < b.latitude;
        return a.longitude < b.longitude;
    });
}

// Writes a length-prefixed field: one byte holding the encoded length, the bytes themselves, then
// zero padding up to the capacity. Each field therefore takes capacidade + 1 bytes; for example,
// "Campinas" at capacity 68 takes 1 + 8 + 60 = 69 bytes. The length is counted after encoding, in
// bytes, and the capacity must fit in the single length byte.
void TextoCurto(QByteArray& saida, const QString& texto, int capacidade)
{
    const QByteArray bytes = Windows1252(texto);
    if (bytes.size() > capacidade)
        throw ERangeError(Utf8(QStringLiteral("'%1' is longer than %2 bytes").arg(texto).arg(capacidade)));
    saida.append(static_cast<char>(bytes.size()));
    saida.append(bytes);
    saida.append(capacidade - bytes.size(), '\0');
}

// Writes sizeof(T) bytes in little-endian order whatever the host, so the width of each binary
// field follows the type of the value passed.
template <typename T>
void Numero(QByteArray& saida, T valor)
{
    char bytes[sizeof(T)];
    qToLittleEndian(valor, bytes);
    saida.append(bytes, sizeof(T));
}

// Table counts are 16-bit little-endian, which limits every table to 65535 records.
void Contagem(QByteArray& saida, std::size_t n)
{
    if (n > 65535)
        throw ERangeError("more than 65535 records in a table");
    Numero(saida, static_cast<quint16>(n));
}

} // namespace

void OrdenaPorNome(std::vector<RegistroEstacao>& estacoes) { Ordena(estacoes); }
void OrdenaPorNome(std::vector<RegistroLocalidade>& localidades) { Ordena(localidades); }

// The layout is one zero byte, the station count, then each station: name (69 bytes), erosividade,
// altitude, latitude and longitude (10 bytes each). Next come the locality count and each
// locality: name, latitude and longitude, 89 bytes per record. Records are written in vector
// order.
QByteArray MontaERSP(const std::vector<RegistroEstacao>& estacoes, const std::vector<RegistroLocalidade>& localidades)
{
    QByteArray saida;
    saida.append('\0'); // reserved byte
    Contagem(saida, estacoes.size());
    for (const RegistroEstacao& e : estacoes) {
        TextoCurto(saida, e.nome, 68);
        Numero(saida, e.erosividade);
        Numero(saida, e.altitude);
        TextoCurto(saida, e.latitude, 9);
        TextoCurto(saida, e.longitude, 9);
    }
    Contagem(saida, localidades.size());
    for (const RegistroLocalidade& l : localidades) {
        TextoCurto(saida, l.nome, 68);
        TextoCurto(saida, l.latitude, 9);
        TextoCurto(saida, l.longitude, 9);
    }
    return saida;
}

QByteArray TextoGrade(const std::vector<double>& valores, int linhas, int colunas)
{
    // Size and shape are checked first. A 0 x 0 grid with no values is accepted and gives just "0
    // 0\n".
    if (linhas < 0 || colunas < 0 ||
        valores.size() != static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas))
        throw ERangeError(
            Utf8(QStringLiteral("%1 values for a %2 x %3 grid").arg(valores.size()).arg(linhas).arg(colunas)));
    QByteArray saida = QByteArray::number(linhas) + ' ' + QByteArray::number(colunas) + '\n';
    saida.reserve(saida.size() + valores.size() * 5);
    for (int i = 0; i < linhas; ++i) {
        for (int j = 0; j < colunas; ++j) {
            // Values are read in row-major order, so row i occupies indices i*colunas through
            // i*colunas + colunas - 1.
            const double v = valores[static_cast<std::size_t>(i) * colunas + j];
            // The reported row and column are 0-based.
            if (!std::isfinite(v))
                throw ERangeError(
                    Utf8(QStringLiteral("grid value at row %1, column %2 is not a number").arg(i).arg(j)));
            if (j > 0)
                saida.append(' ');
            // Each value is written as its nearest integer, with halves going to even under the
            // default rounding mode, separated by single spaces.
            saida.append(QByteArray::number(static_cast<qlonglong>(std::nearbyint(v))));
        }
        saida.append('\n');
    }
    return saida;
}

std::vector<double> LeNumeros(const QString& arquivo)
{
    const QByteArray bytes = LeTudo(arquivo);
    std::vector<double> valores;
    // simplified() turns every run of whitespace, newlines included, into one space, so the values
    // may be laid out in any lines. An empty file gives one empty token, which is skipped, so the
    // result is an empty vector.
    for (const QByteArray& token : bytes.simplified().split(' ')) {
        if (token.isEmpty())
            continue;
        bool ok = false;
        const double v = token.toDouble(&ok);
        if (!ok)
            throw EConvertError(Utf8(QStringLiteral("%1: '%2' is not a valid floating point value")
                                         .arg(arquivo, QString::fromLatin1(token))));
        valores.push_back(v);
    }
    return valores;
}

// A line starting with '>' opens a new ring, and each following line must be one "x y" point. A
// point before any '>' is rejected. Longitudes up to 360 are accepted and brought into -180..180,
// so 300 becomes -60. A file with no '>' lines and no points returns no rings.
std::vector<Anel> LeSegmentosContorno(const QString& arquivo)
{
    const QList<QByteArray> linhas = LeTudo(arquivo).split('\n');
    std::vector<Anel> aneis;
    bool aberto = false;
    // Closes the open ring, if any, by repeating its first point unless the ring already ends on
    // it. The ring needs at least three points before closing. The line passed is the '>' that
    // starts the next ring, or the line count at end of file.
    auto fecha = [&](int linha) {
        if (!aberto)
            return;
        Anel& a = aneis.back();
        if (a.x.size() < 3)
            throw EConvertError(
                Utf8(QStringLiteral("%1:%2: a segment of fewer than three points").arg(arquivo).arg(linha)));
        if (a.x.front() != a.x.back() || a.y.front() != a.y.back()) {
            a.x.push_back(a.x.front());
            a.y.push_back(a.y.front());
        }
        aberto = false;
    };
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QByteArray linha = linhas[n].trimmed();
        if (linha.isEmpty())
            continue;
        if (linha.startsWith('>')) {
            fecha(static_cast<int>(n + 1));
            aneis.emplace_back();
            aberto = true;
            continue;
        }
        const QList<QByteArray> campos = linha.simplified().split(' ');
        bool okX = false, okY = false;
        // Anything other than exactly two fields leaves both ok flags false, so the line is
        // rejected below.
        double x = campos.size() == 2 ? campos[0].toDouble(&okX) : 0.0;
        const double y = campos.size() == 2 ? campos[1].toDouble(&okY) : 0.0;
        if (!okX || !okY || !aberto || !(x >= -180.0 && x <= 360.0) || !(y >= -90.0 && y <= 90.0))
            throw EConvertError(Utf8(QStringLiteral("%1:%2: not a point of a segment").arg(arquivo).arg(n + 1)));
        if (x > 180.0)
            x -= 360.0;
        aneis.back().x.push_back(x);
        aneis.back().y.push_back(y);
    }
    fecha(static_cast<int>(linhas.size()));
    return aneis;
}

// The limits are read as magnitudes and negated: -lonMax is the west edge and -lonMin the east
// edge, and likewise for latitude. The result is true only when the ring's bounding box lies
// wholly outside, so a ring touching an edge counts as inside. The ring must have at least one
// point.
bool AnelForaDosLimites(const Anel& anel)
{
    const Limites& l = LimitesSaoPaulo;
    const auto [xMin, xMax] = std::minmax_element(anel.x.begin(), anel.x.end());
    const auto [yMin, yMax] = std::minmax_element(anel.y.begin(), anel.y.end());
    return *xMax < -l.lonMax || *xMin > -l.lonMin || *yMax < -l.latMax || *yMin > -l.latMin;
}

namespace {

// One polygon record: all its rings, outer rings clockwise as shapefile readers tell holes
// from islands by winding.
struct RegistroPoligono {
    // Not owned: the rings must outlive the GravaPoligonos call that receives this record.
    const std::vector<Anel>* aneis;
    std::vector<QString> atributos; // one per field
};

// Writes base.shp/.shx/.dbf: the records in order, with the text fields given (40
// characters each), in Windows-1252.
void GravaPoligonos(const std::vector<RegistroPoligono>& registros, const QString& base, const QStringList& campos)
{
    // shapelib derives the .shp, .shx and .dbf names from this base.
    const QByteArray caminho = QFile::encodeName(base);
    auto falha = [&](const char* extensao) {
        return EInOutError(Utf8(QStringLiteral("%1%2: cannot be written").arg(base, QString::fromLatin1(extensao))));
    };

    SHPHandle shp = SHPCreate(caminho.constData(), SHPT_POLYGON);
    if (!shp)
        throw falha(".shp");
    bool escrito = true;
    for (const RegistroPoligono& r : registros) {
        std::vector<int> inicios;
        std::vector<double> x, y;
        for (const Anel& a : *r.aneis) {
            // Ring starts are indices into the concatenated vertex arrays. For example, rings of 5
            // and 4 points give starts {0, 5} and 9 vertices in all.
            inicios.push_back(static_cast<int>(x.size()));
            x.insert(x.end(), a.x.begin(), a.x.end());
            y.insert(y.end(), a.y.begin(), a.y.end());
        }
        SHPObject* forma = SHPCreateObject(SHPT_POLYGON, -1, static_cast<int>(inicios.size()), inicios.data(), nullptr,
                                           static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
        // Rewinding sets each ring's direction to match the outer and hole roles that shapelib
        // works out.
        SHPRewindObject(shp, forma);
        // A failed write is remembered, but the rest of the records are still processed and the
        // file is closed before throwing.
        escrito = escrito && SHPWriteObject(shp, -1, forma) >= 0;
        SHPDestroyObject(forma);
    }
    SHPClose(shp);
    if (!escrito)
        throw falha(".shp");

    // Language driver 0x57: the attribute texts are Windows-1252, like every text here.
    DBFHandle dbf = DBFCreateEx(caminho.constData(), "LDID/87");
    if (!dbf)
        throw falha(".dbf");
    DBFSetLastModifiedDate(dbf, 95, 7, 26); // fixed, so that a rebuild gives the same bytes
    bool ok = true;
    for (const QString& campo : campos)
        ok = ok && DBFAddField(dbf, campo.toLatin1().constData(), FTString, 40, 0) >= 0;
    // Row i of the table belongs to shape i, since both follow the order of registros. Writing
    // stops at the first failure, and the table is still closed.
    for (std::size_t i = 0; ok && i < registros.size(); ++i)
        for (std::size_t c = 0; ok && c < registros[i].atributos.size(); ++c)
            ok = DBFWriteStringAttribute(dbf, static_cast<int>(i), static_cast<int>(c),
                                         Windows1252(registros[i].atributos[c]).constData());
    DBFClose(dbf);
    if (!ok)
        throw falha(".dbf");
}

} // namespace

// The contour is written as a single record holding all the rings, with one NOME field.
void GravaContorno(const std::vector<Anel>& aneis, const QString& base, const QString& nome)
{
    GravaPoligonos({{&aneis, {nome}}}, base, {QStringLiteral("NOME")});
}

const std::vector<NomeRegiao>& NomesRegioes()
{
    // Official names of the states (IBGE) and the Portuguese names of the countries, with
    // the preposition each takes.
    static const std::vector<NomeRegiao> nomes = {
        {"BR.BA", false, "Bahia", "na Bahia"},
        {"BR.DF", false, "Distrito Federal", "no Distrito Federal"},
        {"BR.ES", false, "Espírito Santo", "no Espírito Santo"},
        {"BR.GO", false, "Goiás", "em Goiás"},
        {"BR.MG", false, "Minas Gerais", "em Minas Gerais"},
        {"BR.MS", false, "Mato Grosso do Sul", "em Mato Grosso do Sul"},
        {"BR.MT", false, "Mato Grosso", "em Mato Grosso"},
        {"BR.PR", false, "Paraná", "no Paraná"},
        {"BR.RJ", false, "Rio de Janeiro", "no Rio de Janeiro"},
        {"BR.RS", false, "Rio Grande do Sul", "no Rio Grande do Sul"},
        {"BR.SC", false, "Santa Catarina", "em Santa Catarina"},
        {"AR", true, "Argentina", "na Argentina"},
        {"BO", true, "Bolívia", "na Bolívia"},
        {"PY", true, "Paraguai", "no Paraguai"},
        {"UY", true, "Uruguai", "no Uruguai"},
    };
    return nomes;
}

void GravaVizinhos(const std::vector<RegiaoContorno>& regioes, const CaixaGraus& caixa, const QString& base)
{
    // The bounding box becomes a closed five-point ring, the last point repeating the first.
    const std::vector<Anel> area = {{{caixa.oeste, caixa.oeste, caixa.leste, caixa.leste, caixa.oeste},
                                     {caixa.sul, caixa.norte, caixa.norte, caixa.sul, caixa.sul}}};
    // The box is always the first record, of type "area" with an empty name and locative.
    std::vector<RegistroPoligono> registros = {{&area, {QStringLiteral("area"), QString(), QString()}}};
    for (const RegiaoContorno& r : regioes) {
        const auto& nomes = NomesRegioes();
        const auto nome = std::find_if(nomes.begin(), nomes.end(),
                                       [&](const NomeRegiao& n) { return r.codigo == QLatin1String(n.codigo); });
        // Every region must have an entry in the name table, even one with no rings. Regions with
        // no rings are then skipped, so they add no record.
        if (nome == nomes.end())
            throw EConvertError(Utf8(QStringLiteral("%1: no Portuguese name for this region").arg(r.codigo)));
        if (r.aneis.empty())
            continue;
        registros.push_back({&r.aneis,
                             {nome->pais ? QStringLiteral("pais") : QStringLiteral("estado"),
                              QString::fromUtf8(nome->nome), QString::fromUtf8(nome->locativo)}});
    }
    GravaPoligonos(registros, base, {QStringLiteral("TIPO"), QStringLiteral("NOME"), QStringLiteral("LOCATIVO")});
}

void GravaArquivo(const QString& arquivo, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit, so any failure leaves an
    // existing file unchanged. A short write or a failed commit throws.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EInOutError(Utf8(QStringLiteral("%1: %2").arg(arquivo, f.errorString())));
}
