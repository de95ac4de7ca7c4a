/*
 * Reads a polygon shapefile layer through shapelib into rings of geographic points, turning every
 * failure into an EInOutError that names the file concerned. LeCamada drives the work: it checks
 * that the .shp, .shx and .dbf are regular files within the size limit, opens the shape and
 * attribute files with silenced error hooks, checks that the layer holds polygons and that both
 * files count the same records, then reads each record's rings with LeForma and LeAnel and its
 * asked-for texts with Atributos. Handles and shape objects live in unique_ptrs with shapelib's
 * close and destroy calls, so a throw releases them too.
 */
#include "map/LeitorContorno.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <shapefil.h>

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

// Paths in messages use the platform's separators, backslashes on Windows.
QString Nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

[[noreturn]] void ArquivoNaoExiste(const QString& arquivo)
{
    throw EInOutError(QStringLiteral("O arquivo %1 não existe.").arg(Nativo(arquivo)).toStdString());
}

[[noreturn]] void NaoLegivel(const QString& arquivo, const QString& motivo)
{
    throw EInOutError(
        QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(Nativo(arquivo), motivo).toStdString());
}

[[noreturn]] void CamadaInvalida(const QString& arquivo, const QString& motivo)
{
    throw EInOutError(QStringLiteral("O arquivo %1 não é uma camada de polígonos válida: %2.")
                          .arg(Nativo(arquivo), motivo)
                          .toStdString());
}

// Deleters for the unique_ptrs below, so each shapelib handle or object is freed by its own call
// even when a check throws.
struct FechaShp {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct FechaDbf {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct DestroiObjeto {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// shapelib reports read errors on stderr; the caller gets our own error instead, so its
// messages are dropped rather than printed behind the user's back.
SAHooks GanchosSilenciosos()
{
    // Default hooks first, so file access stays shapelib's own; only Error is replaced by a no-op.
    SAHooks ganchos;
    SASetupDefaultHooks(&ganchos);
    ganchos.Error = [](const char*) {};
    return ganchos;
}

// Z and M polygons are accepted too; only their x and y are read.
bool EhPoligono(int tipo) { return tipo == SHPT_POLYGON || tipo == SHPT_POLYGONZ || tipo == SHPT_POLYGONM; }

} // namespace

namespace {

// shapelib opens the files itself: only regular files of a sane size reach it, so that a
// FIFO or a device under the name cannot block or feed it for ever.
void ConfereArquivo(const QString& arquivo)
{
    struct stat info {};
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(QFile::encodeName(arquivo).constData(), &info) != 0) {
        // A missing file gets its own message; any other stat failure is reported by its errno.
        if (errno == ENOENT)
            ArquivoNaoExiste(arquivo);
        NaoLegivel(arquivo, errno == EACCES ? QStringLiteral("sem permissão de leitura")
                                            : QStringLiteral("o arquivo não pode ser examinado"));
    }
    if (!S_ISREG(info.st_mode))
        NaoLegivel(arquivo, MotivoNaoComum(info.st_mode, QStringLiteral("o nome é de uma pasta")));
    if (info.st_size > LimiteArquivoContorno)
        NaoLegivel(arquivo, QStringLiteral("o arquivo tem %1 bytes, mais que o limite de %2")
                                .arg(static_cast<qint64>(info.st_size))
                                .arg(LimiteArquivoContorno));
}

// The columns of the text attributes `campos` in the table.
std::vector<int> IndicesDosCampos(DBFInfo* tabela, const QStringList& campos, const QString& dbf)
{
    std::vector<int> indices;
    for (const QString& campo : campos) {
        // Names are looked up as Latin-1; a missing field gives a negative index and fails the
        // same check as a non-text field.
        const int i = DBFGetFieldIndex(tabela, campo.toLatin1().constData());
        if (i < 0 || DBFGetFieldInfo(tabela, i, nullptr, nullptr, nullptr) != FTString)
            CamadaInvalida(dbf, QStringLiteral("falta o campo de texto %1").arg(campo));
        indices.push_back(i);
    }
    return indices;
}

// Ring p of a polygon record, each vertex in geographic coordinates.
AnelContorno LeAnel(const SHPObject& obj, int p, const QString& shp, const QString& registro)
{
    const int inicio = obj.panPartStart[p];
    // A part ends where the next begins, the last at the vertex count: nVertices 9 and
    // panPartStart {0, 5} give rings of vertices 0–4 and 5–8.
    const int fim = p + 1 < obj.nParts ? obj.panPartStart[p + 1] : obj.nVertices;
    // Catches starts outside the record and parts out of order, which make fim - inicio small or
    // negative, as well as rings under three vertices.
    if (inicio < 0 || fim > obj.nVertices || fim - inicio < 3)
        CamadaInvalida(shp, registro + QStringLiteral(" com anel inválido"));
    AnelContorno anel;
    anel.reserve(static_cast<std::size_t>(fim - inicio));
    for (int v = inicio; v < fim; ++v) {
        const double x = obj.padfX[v];
        const double y = obj.padfY[v];
        // isfinite comes first because NaN would pass the range test, whose comparisons are false
        // for it.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 180.0 || std::fabs(y) > 90.0)
            CamadaInvalida(shp, registro + QStringLiteral(" fora de coordenadas geográficas"));
        anel.push_back(PontoMapa{x, y});
    }
    return anel;
}

// The shape of record i, empty when the record holds none (a null shape).
std::optional<FormaContorno> LeForma(SHPInfo* h, int i, const QString& shp)
{
    // A null return is the unreadable case below; otherwise the object is destroyed on return or
    // throw.
    std::unique_ptr<SHPObject, DestroiObjeto> obj(SHPReadObject(h, i));
    // Records are counted from 1 in messages.
    const QString registro = QStringLiteral("registro %1").arg(i + 1);
    if (!obj)
        CamadaInvalida(shp, registro + QStringLiteral(" ilegível"));
    // Null shapes are the only records skipped; any other non-polygon type is an error.
    if (obj->nSHPType == SHPT_NULL)
        return std::nullopt;
    if (!EhPoligono(obj->nSHPType))
        CamadaInvalida(shp, registro + QStringLiteral(" não é um polígono"));
    // The panPartStart test keeps LeAnel from reading through a null pointer.
    if (obj->nParts < 1 || obj->nVertices < 3 || !obj->panPartStart)
        CamadaInvalida(shp, registro + QStringLiteral(" sem anéis"));
    FormaContorno forma;
    forma.aneis.reserve(static_cast<std::size_t>(obj->nParts));
    for (int p = 0; p < obj->nParts; ++p)
        forma.aneis.push_back(LeAnel(*obj, p, shp, registro));
    return forma;
}

// The texts of record i in the given columns. They are Windows-1252, as the data folder's
// other texts.
std::vector<QString> Atributos(DBFInfo* tabela, int i, const std::vector<int>& indices)
{
    std::vector<QString> atributos;
    for (const int campo : indices) {
        const char* texto = DBFReadStringAttribute(tabela, i, campo);
        // A fresh decoder for each text, so no decoder state carries from one field to the next.
        QStringDecoder decodifica("windows-1252");
        atributos.push_back(texto ? QString(decodifica(QByteArrayView(texto))).trimmed() : QString());
    }
    return atributos;
}

// Reads the layer; `campos` names the text attributes to keep of each record that holds
// a shape (none for the bare outline).
std::vector<FormaComAtributos> LeCamada(const QString& pasta, const QString& nomeCamada, const QStringList& campos)
{
    const QString base = QDir(pasta).filePath(nomeCamada);
    const QString shp = base + QStringLiteral(".shp");
    const QString shx = base + QStringLiteral(".shx");
    const QString dbf = base + QStringLiteral(".dbf");
    // A missing or empty folder is reported under the .shp's name.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        ArquivoNaoExiste(shp);
    // All three are checked before shapelib opens any of them.
    for (const QString& arquivo : {shp, shx, dbf})
        ConfereArquivo(arquivo);

    SAHooks ganchos = GanchosSilenciosos();
    std::unique_ptr<SHPInfo, FechaShp> h(SHPOpenLL(QFile::encodeName(shp).constData(), "rb", &ganchos));
    if (!h)
        CamadaInvalida(shp, QStringLiteral("cabeçalho ou índice ilegível"));
    std::unique_ptr<DBFInfo, FechaDbf> tabela(DBFOpenLL(QFile::encodeName(dbf).constData(), "rb", &ganchos));
    if (!tabela)
        CamadaInvalida(dbf, QStringLiteral("tabela de atributos ilegível"));

    int registros = 0;
    int tipo = SHPT_NULL;
    SHPGetInfo(h.get(), &registros, &tipo, nullptr, nullptr);
    if (!EhPoligono(tipo))
        CamadaInvalida(shp, QStringLiteral("as formas não são polígonos"));
    // Attributes are read by record index, so the table must match the shapes one to one.
    if (DBFGetRecordCount(tabela.get()) != registros)
        CamadaInvalida(dbf, QStringLiteral("o número de registros difere do de formas"));
    // With no fields asked for, as from LeContorno, the list is empty and no field is required.
    const std::vector<int> indices = IndicesDosCampos(tabela.get(), campos, dbf);

    std::vector<FormaComAtributos> contorno;
    // i keeps the file index across skipped null records, so Atributos reads the row of the same
    // record.
    for (int i = 0; i < registros; ++i)
        if (std::optional<FormaContorno> forma = LeForma(h.get(), i, shp))
            contorno.push_back({std::move(*forma), Atributos(tabela.get(), i, indices)});
    // A layer of null shapes alone is rejected like an empty one.
    if (contorno.empty())
        CamadaInvalida(shp, QStringLiteral("nenhum polígono"));
    return contorno;
}

} // namespace

ContornoEstado LeContorno(const QString& pasta, const QString& nomeCamada)
{
    // No fields asked for, so only the shapes are moved out.
    std::vector<FormaComAtributos> registros = LeCamada(pasta, nomeCamada, {});
    ContornoEstado contorno;
    contorno.reserve(registros.size());
    for (FormaComAtributos& r : registros)
        contorno.push_back(std::move(r.forma));
    return contorno;
}

std::vector<FormaComAtributos> LeContornoComAtributos(const QString& pasta, const QString& nomeCamada,
                                                      const QStringList& campos)
{
    return LeCamada(pasta, nomeCamada, campos);
}
