/*
 * Writes and reads sp_alt.bin, a binary copy of the relief grid with its regional-altitude and
 * distance-to-sea fields. GravaRelevoDerivado parses sp_alt.txt, computes both fields and writes a
 * 144-byte header followed by the raw arrays. LeRelevoDerivado maps the file and points the fields
 * and grid straight into the mapping. Both sides depend on the same fixed header offsets and the
 * same field order, regional before sea.
 */
#include "location/RelevoDerivado.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "estimation/DistanciaAoMar.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"
#include "location/ManifestoPasta.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr char kMarca[8] = {'P', 'L', 'V', 'R', 'E', 'L', 'V', '1'};
// Total of the fixed offsets: 8 mark, 64 hex digest, 8 size, 2 × 4 grid sides, 5 × 8 doubles and 4
// × 4 node sides gives 144.
constexpr qint64 kCabecalho = 144;
// Far beyond any relief grid of a state, and small enough that no size below overflows.
constexpr std::int32_t kMaxLado = 100000;

// The stored bounds come from here, so every file describes the state's box.
LimitesRelevo LimitesDoEstado()
{
    return {LimitesSaoPaulo.lonMin, LimitesSaoPaulo.lonMax, LimitesSaoPaulo.latMin, LimitesSaoPaulo.latMax};
}

template <class T>
void Acrescenta(QByteArray& b, T valor)
{
    b.append(reinterpret_cast<const char*>(&valor), sizeof valor);
}

void AcrescentaValores(QByteArray& b, const CampoRelevo& c)
{
    // Copies the field's nodes as native doubles, row by row, with no per-value conversion.
    b.append(reinterpret_cast<const char*>(c.valores.get()), static_cast<qsizetype>(c.NumeroNos() * sizeof(double)));
}

template <class T>
T Le(const uchar* p, qint64 deslocamento)
{
    T valor;
    std::memcpy(&valor, p + deslocamento, sizeof valor);
    return valor;
}

// Sides below 2 are refused along with oversized ones.
bool LadoValido(std::int32_t n) { return n >= 2 && n <= kMaxLado; }

EInOutError Danificado(const QString& arquivo, const char* motivo)
{
    return EInOutError(QStringLiteral("O arquivo %1 não é uma grade de relevo derivada válida: %2.")
                           .arg(QDir::toNativeSeparators(arquivo), QString::fromUtf8(motivo))
                           .toStdString());
}

} // namespace

void GravaRelevoDerivado(const QString& pastaDados, double raioKm)
{
    const QString fonte = QDir(pastaDados).filePath(QStringLiteral("sp_alt.txt"));
    const ConteudoArquivo conteudo = LeArquivoRegular(fonte, LimiteArquivoMatriz);
    if (!conteudo.falha.isEmpty())
        throw EInOutError(
            ("A grade " + QDir::toNativeSeparators(fonte) + " não pode ser lida: " + conteudo.falha).toStdString());
    const GradeAltitudes grade = GradeAltitudesDeTexto(
        std::string_view(conteudo.bytes.constData(), static_cast<std::size_t>(conteudo.bytes.size())));
    // Only whole metres fit in the int16 block written at the end of the file.
    if (!grade.EmMetrosInteiros())
        throw EInOutError(("A grade " + QDir::toNativeSeparators(fonte) +
                           " não tem só metros inteiros: é lida como texto, sem arquivo derivado.")
                              .toStdString());
    // Both fields are computed from the same model, so the file stores exactly what a text read
    // would compute.
    const RelevoModelo relevo{&grade, LimitesDoEstado()};
    const AltitudeRegional regional(relevo, raioKm);
    const DistanciaAoMar mar(relevo);

    // The append order must match the offsets LeRelevoDerivado reads: 8, 72, 80, 84, 88–120,
    // 128–140, then the arrays.
    QByteArray b(kMarca, sizeof kMarca);
    b.append(Sha256Hex(conteudo.bytes));
    Acrescenta<std::int64_t>(b, conteudo.bytes.size());
    Acrescenta<std::int32_t>(b, grade.Linhas());
    Acrescenta<std::int32_t>(b, grade.Colunas());
    const LimitesRelevo l = relevo.limites;
    for (const double v : {l.latMin, l.latMax, l.lonMin, l.lonMax, raioKm})
        Acrescenta(b, v);
    for (const CampoRelevo* c : {&regional.Campo(), &mar.Campo()}) {
        Acrescenta<std::int32_t>(b, c->linhasNos);
        Acrescenta<std::int32_t>(b, c->colunasNos);
    }
    AcrescentaValores(b, regional.Campo());
    AcrescentaValores(b, mar.Campo());
    b.append(reinterpret_cast<const char*>(grade.DadosMetros()),
             static_cast<qsizetype>(grade.Linhas()) * grade.Colunas() * qsizetype(sizeof(std::int16_t)));
    // The values were appended in native byte order, so they match the little-endian layout only
    // on such a machine.
    if constexpr (std::endian::native != std::endian::little)
        throw EInOutError("A grade de relevo derivada só é gravada numa máquina little-endian.");

    const QString destino = QDir(pastaDados).filePath(QLatin1String(kArquivoRelevoDerivado));
    QSaveFile saida(destino);
    // QSaveFile writes to a temporary and replaces the target only on commit, so a short write or
    // failed commit leaves any earlier file in place.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(b) != b.size() || !saida.commit())
        throw EInOutError(("Não foi possível gravar " + QDir::toNativeSeparators(destino) + ": " + saida.errorString())
                              .toStdString());
}

std::optional<RelevoDerivado> LeRelevoDerivado(const QString& pastaDados)
{
    if constexpr (std::endian::native != std::endian::little)
        return std::nullopt;
    const QString nome = QDir(pastaDados).filePath(QLatin1String(kArquivoRelevoDerivado));
    // A missing file means an empty result, while a file that exists but is malformed throws.
    if (NadaNoCaminho(nome))
        return std::nullopt;
    // The mapping stays while the file is open: every field below keeps this object.
    auto arquivo = std::make_shared<QFile>(nome);
    // The folder is loaded on a worker thread that ends before the mapping does: the file
    // object belongs to no thread, so it keeps none of that thread's data alive.
    arquivo->moveToThread(nullptr);
    if (!arquivo->open(QIODevice::ReadOnly))
        throw Danificado(nome, "não pode ser aberto");
    const qint64 tamanho = arquivo->size();
    // The header is mapped only when the file is at least 144 bytes long, so every fixed-offset
    // read below stays inside the file.
    const uchar* p = tamanho >= kCabecalho ? arquivo->map(0, tamanho) : nullptr;
    if (!p || std::memcmp(p, kMarca, sizeof kMarca) != 0)
        throw Danificado(nome, "não começa pela marca do formato");

    RelevoDerivado r;
    r.sha256Fonte = QByteArray(reinterpret_cast<const char*>(p + 8), 64);
    r.tamanhoFonte = Le<std::int64_t>(p, 72);
    const auto linhas = Le<std::int32_t>(p, 80), colunas = Le<std::int32_t>(p, 84);
    // The offsets are reordered to match LimitesRelevo's lonMin, lonMax, latMin, latMax order.
    const LimitesRelevo limites{Le<double>(p, 104), Le<double>(p, 112), Le<double>(p, 88), Le<double>(p, 96)};
    r.raioKm = Le<double>(p, 120);
    if (!LadoValido(linhas) || !LadoValido(colunas))
        throw Danificado(nome, "dimensões da grade fora do possível");
    qint64 deslocamento = kCabecalho;
    // Each call consumes one field: it reads the node sides at posicaoNos and advances
    // deslocamento past that field's doubles.
    const auto campo = [&](CampoRelevo& c, qint64 posicaoNos) {
        c.limites = limites;
        c.linhas = linhas;
        c.colunas = colunas;
        c.linhasNos = Le<std::int32_t>(p, posicaoNos);
        c.colunasNos = Le<std::int32_t>(p, posicaoNos + 4);
        if (!LadoValido(c.linhasNos) || !LadoValido(c.colunasNos))
            throw Danificado(nome, "dimensões de um campo fora do possível");
        // The header's size is a multiple of 8 and every field's values are doubles, so
        // each field starts aligned on the mapping (page-aligned).
        c.valores = std::shared_ptr<const double[]>(arquivo, reinterpret_cast<const double*>(p + deslocamento));
        deslocamento += static_cast<qint64>(c.NumeroNos() * sizeof(double));
    };
    // The call order must match the write order: regional first, then sea.
    campo(r.regional, 128);
    campo(r.mar, 136);
    const qint64 bytesGrade = qint64(linhas) * colunas * qint64(sizeof(std::int16_t));
    // The layout must end exactly at the file's end. For example, a 3 × 4 grid needs 24 bytes of
    // metres after the second field.
    if (deslocamento + bytesGrade != tamanho)
        throw Danificado(nome, "o tamanho não é o que as dimensões dizem");
    r.grade = GradeAltitudes::DeMetros(
        linhas, colunas,
        std::shared_ptr<const std::int16_t[]>(arquivo, reinterpret_cast<const std::int16_t*>(p + deslocamento)));
    return r;
}
