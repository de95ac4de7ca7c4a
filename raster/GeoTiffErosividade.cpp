#include "raster/GeoTiffErosividade.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// One tile row per block: GDAL then compresses each tile once, and the memory held stays
// that of 256 rows whatever the step.
constexpr int LadoDoLadrilho = 256;
constexpr int CodigoSirgas2000 = 4674;

QString Nativo(const QString& arquivo) { return QDir::toNativeSeparators(arquivo); }

// Why a step failed, as the system and GDAL said it: errno (in the user's language) and
// GDAL's last message, whichever there are.
QString MotivoDoSistema(int erro)
{
    QStringList partes;
    if (erro != 0)
        partes << QString::fromLocal8Bit(std::strerror(erro));
    const char* gdal = CPLGetLastErrorMsg();
    if (gdal != nullptr && *gdal != '\0')
        partes << QString::fromUtf8(gdal).left(300);
    return partes.isEmpty() ? QString() : QStringLiteral(": ") + partes.join(QStringLiteral("; "));
}

[[noreturn]] void FalhaAoCriar(const QString& arquivo)
{
    const int erro = errno;
    throw EInOutError(QStringLiteral("Não foi possível criar o arquivo %1%2.")
                          .arg(Nativo(arquivo), MotivoDoSistema(erro))
                          .toStdString());
}

[[noreturn]] void FalhaAoGravar(const QString& arquivo)
{
    const int erro = errno;
    throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1%2.")
                          .arg(Nativo(arquivo), MotivoDoSistema(erro))
                          .toStdString());
}

QString Megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// The grid's bands, uncompressed, against the cap and the free space of the target's folder,
// before anything is computed: DEFLATE keeps a file at or under this size.
void ConfereTamanho(const QString& arquivo, const QByteArray& caminho, const GradeRaster& grade, int bandas)
{
    const qint64 bytes = TamanhoGeoTiff(grade, bandas);
    if (bytes > LimiteTamanhoGeoTiff)
        throw ERangeError(QStringLiteral("A grade de %1 × %2 células com %3 bandas ocuparia até %4 MB, mais que o "
                                         "limite de %5 MB: use um passo maior (--passo) ou deixe de lado as bandas "
                                         "mensais.")
                              .arg(grade.linhas)
                              .arg(grade.colunas)
                              .arg(bandas)
                              .arg(Megabytes(bytes), Megabytes(LimiteTamanhoGeoTiff))
                              .toStdString());
    const QByteArray pasta = QFile::encodeName(QFileInfo(QFile::decodeName(caminho)).absolutePath());
    struct statvfs disco {};
    if (::statvfs(pasta.constData(), &disco) == 0) {
        const auto livres = static_cast<qint64>(disco.f_bavail) * static_cast<qint64>(disco.f_frsize);
        if (livres < bytes)
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: a grade pode ocupar até %2 MB, e "
                                             "o disco tem %3 MB livres.")
                                  .arg(Nativo(arquivo), Megabytes(bytes), QString::number(livres >> 20))
                                  .toStdString());
    }
}

// GDAL reports through a per-thread handler that would print to stderr; the program reports
// its own Portuguese message instead, so GDAL is kept quiet while the file is written.
class GdalSilencioso {
public:
    GdalSilencioso()
    {
        static std::once_flag registro;
        std::call_once(registro, [] { GDALAllRegister(); });
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~GdalSilencioso() { CPLPopErrorHandler(); }
    GdalSilencioso(const GdalSilencioso&) = delete;
    GdalSilencioso& operator=(const GdalSilencioso&) = delete;
};

struct FechaDataset {
    void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, FechaDataset>;

[[noreturn]] void Recusa(const QString& arquivo, const QString& motivo)
{
    throw EInOutError(
        QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(Nativo(arquivo), motivo).toStdString());
}

// Where the file goes and what it replaces. Only a regular file or a new name is written:
// renaming over a device or a FIFO would put a file where the system expects something
// else (run as root, over /dev/null). A link to a regular file is followed, so that the
// file it names is replaced and the link kept.
struct Destino {
    QByteArray caminho;         // encoded, the link resolved
    std::optional<mode_t> modo; // of the file replaced; empty for a new name
};

Destino ConfereDestino(const QString& arquivo)
{
    Destino destino{QFile::encodeName(arquivo), std::nullopt};
    struct stat info {};
    if (::lstat(destino.caminho.constData(), &info) != 0) {
        if (errno == ENOENT)
            return destino;
        Recusa(arquivo, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISLNK(info.st_mode)) {
        if (::stat(destino.caminho.constData(), &info) != 0)
            Recusa(arquivo, QStringLiteral("o nome é um link que não leva a um arquivo"));
        if (S_ISREG(info.st_mode)) {
            char* real = ::realpath(destino.caminho.constData(), nullptr);
            if (real == nullptr)
                Recusa(arquivo, QString::fromLocal8Bit(std::strerror(errno)));
            destino.caminho = QByteArray(real);
            std::free(real);
        }
    }
    if (!S_ISREG(info.st_mode))
        Recusa(arquivo, MotivoNaoComum(info.st_mode, QStringLiteral("há uma pasta com esse nome")));
    destino.modo = info.st_mode & 07777;
    return destino;
}

// The temporary file's path, kept where a signal handler can read it without allocating:
// a run killed by SIGINT, SIGTERM or SIGHUP removes it before dying. One writing at a time
// is covered; a second one running at once in the same process goes without.
char caminhoNoSinal[PATH_MAX];
std::atomic<bool> sinalOcupado{false};
constexpr int kSinais[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction acoesAnteriores[std::size(kSinais)];

extern "C" void RemoveTemporarioNoSinal(int sinal)
{
    ::unlink(caminhoNoSinal);
    for (std::size_t i = 0; i < std::size(kSinais); ++i)
        if (kSinais[i] == sinal)
            ::sigaction(sinal, &acoesAnteriores[i], nullptr);
    // Delivered once this handler returns, with the disposition the program had.
    ::raise(sinal);
}

class LimpezaNoSinal {
public:
    explicit LimpezaNoSinal(const QByteArray& caminho)
    {
        if (caminho.size() >= qsizetype(sizeof caminhoNoSinal) || sinalOcupado.exchange(true))
            return;
        std::memcpy(caminhoNoSinal, caminho.constData(), static_cast<std::size_t>(caminho.size()) + 1);
        ativa_ = true;
        for (std::size_t i = 0; i < std::size(kSinais); ++i) {
            struct sigaction anterior {};
            ::sigaction(kSinais[i], nullptr, &anterior);
            acoesAnteriores[i] = anterior;
            // A signal the program ignores (nohup) stays ignored.
            if (anterior.sa_handler == SIG_IGN)
                continue;
            struct sigaction acao {};
            acao.sa_handler = RemoveTemporarioNoSinal;
            sigemptyset(&acao.sa_mask);
            ::sigaction(kSinais[i], &acao, nullptr);
            instalado_[i] = true;
        }
    }
    ~LimpezaNoSinal()
    {
        if (!ativa_)
            return;
        for (std::size_t i = 0; i < std::size(kSinais); ++i)
            if (instalado_[i])
                ::sigaction(kSinais[i], &acoesAnteriores[i], nullptr);
        sinalOcupado = false;
    }
    LimpezaNoSinal(const LimpezaNoSinal&) = delete;
    LimpezaNoSinal& operator=(const LimpezaNoSinal&) = delete;

private:
    bool ativa_ = false;
    bool instalado_[std::size(kSinais)] = {};
};

// A temporary file beside the target, removed unless released. Its name, ".NOME.<hex>.tmp",
// keeps within NAME_MAX however long the target's: the target's part is cut (at a whole
// UTF-8 character) to make room.
class ArquivoTemporario {
public:
    explicit ArquivoTemporario(const QByteArray& destino)
    {
        const qsizetype barra = destino.lastIndexOf('/');
        const QByteArray pasta = destino.left(barra + 1);
        QByteArray nome = destino.mid(barra + 1);
        constexpr qsizetype kAcrescimo = 1 + 1 + 16 + 4; // ".", ".", hex, ".tmp"
        if (nome.size() > NAME_MAX - kAcrescimo) {
            nome.truncate(NAME_MAX - kAcrescimo);
            while (!nome.isEmpty() && (static_cast<unsigned char>(nome.back()) & 0xC0) == 0x80)
                nome.chop(1);
            if (!nome.isEmpty() && static_cast<unsigned char>(nome.back()) >= 0xC0)
                nome.chop(1);
        }
        struct stat info {};
        do {
            caminho_ = pasta + '.' + nome + '.' +
                       QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') +
                       ".tmp";
        } while (::lstat(caminho_.constData(), &info) == 0);
        limpeza_.emplace(caminho_);
    }
    ~ArquivoTemporario()
    {
        if (!liberado_)
            ::unlink(caminho_.constData());
    }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

    const QByteArray& Caminho() const { return caminho_; }
    void Libera() { liberado_ = true; }

private:
    QByteArray caminho_;
    bool liberado_ = false;
    std::optional<LimpezaNoSinal> limpeza_;
};

Dataset Cria(const QByteArray& temporario, const QString& destino, const GradeRaster& grade, int bandas)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (driver == nullptr)
        FalhaAoCriar(destino);
    const std::string lado = std::to_string(LadoDoLadrilho);
    CPLStringList opcoes;
    opcoes.SetNameValue("TILED", "YES");
    opcoes.SetNameValue("BLOCKXSIZE", lado.c_str());
    opcoes.SetNameValue("BLOCKYSIZE", lado.c_str());
    opcoes.SetNameValue("COMPRESS", "DEFLATE");
    // The floating-point predictor makes neighbouring values, which differ little, compress
    // to about half the size of plain DEFLATE.
    opcoes.SetNameValue("PREDICTOR", "3");
    // Band after band: a GIS that shows band 1 reads none of the monthly tiles.
    opcoes.SetNameValue("INTERLEAVE", "BAND");
    opcoes.SetNameValue("NUM_THREADS", "ALL_CPUS");
    opcoes.SetNameValue("BIGTIFF", "IF_SAFER");
    Dataset dataset(
        driver->Create(temporario.constData(), grade.colunas, grade.linhas, bandas, GDT_Float32, opcoes.List()));
    if (!dataset)
        FalhaAoCriar(destino);

    std::array<double, 6> transformacao = grade.Geotransformacao();
    OGRSpatialReference sirgas;
    if (sirgas.importFromEPSG(CodigoSirgas2000) != OGRERR_NONE)
        FalhaAoCriar(destino);
    sirgas.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (dataset->SetGeoTransform(transformacao.data()) != CE_None || dataset->SetSpatialRef(&sirgas) != CE_None)
        FalhaAoCriar(destino);

    dataset->SetMetadataItem("AREA_OR_POINT", "Area");
    dataset->SetMetadataItem("TIFFTAG_SOFTWARE", "Pluviar SP " PLUVIAR_VERSAO);
    const std::string descricao = "Erosividade da chuva (fator R) no estado de São Paulo, passo de " +
                                  std::to_string(grade.passoSegundos) + " segundos de arco";
    dataset->SetMetadataItem("TIFFTAG_IMAGEDESCRIPTION", descricao.c_str());
    for (int banda = 0; banda < bandas; ++banda) {
        GDALRasterBand* rasterBand = dataset->GetRasterBand(banda + 1);
        if (rasterBand->SetNoDataValue(SemDados) != CE_None)
            FalhaAoCriar(destino);
        rasterBand->SetDescription(DescricaoDaBanda(banda).toUtf8().constData());
        rasterBand->SetUnitType(UnidadeDaBanda(banda).toUtf8().constData());
    }
    return dataset;
}

} // namespace

QString DescricaoDaBanda(int banda)
{
    static const char* const meses[MesesDaGrade] = {"janeiro",  "fevereiro", "março",    "abril",
                                                    "maio",     "junho",     "julho",    "agosto",
                                                    "setembro", "outubro",   "novembro", "dezembro"};
    if (banda == 0)
        return QStringLiteral("Fator R anual");
    if (banda == 1)
        return QStringLiteral("Meia largura do intervalo de 90 % do fator R");
    if (banda >= BandasAnuais && banda < BandasComMensal)
        return QStringLiteral("EI30 de %1").arg(QString::fromUtf8(meses[banda - BandasAnuais]));
    return {};
}

QString UnidadeDaBanda(int banda)
{
    if (banda == 0 || banda == 1)
        return QStringLiteral("MJ mm h-1 ha-1 ano-1");
    if (banda >= BandasAnuais && banda < BandasComMensal)
        return QStringLiteral("MJ mm h-1 ha-1 mês-1");
    return {};
}

void GravaGeoTiff(const QString& arquivo, const GradeRaster& grade, const FuncaoDentro& dentro,
                  const FuncaoEstimativa& estima, const OpcoesGeoTiff& opcoes, const FuncaoProgresso& progresso)
{
    GravaGeoTiff(
        arquivo, grade, dentro, [&estima] { return FuncaoEstimativa(std::cref(estima)); }, opcoes, progresso);
}

void GravaGeoTiff(const QString& arquivo, const GradeRaster& grade, const FuncaoDentro& dentro,
                  const FabricaDeEstimativa& fabrica, const OpcoesGeoTiff& opcoes, const FuncaoProgresso& progresso)
{
    if (grade.linhas <= 0 || grade.colunas <= 0)
        throw ERangeError("A grade não tem células.");
    const GdalSilencioso silencio;
    const int bandas = opcoes.bandasMensais ? BandasComMensal : BandasAnuais;
    // Refused before anything is computed or written.
    const Destino destino = ConfereDestino(arquivo);
    ConfereTamanho(arquivo, destino.caminho, grade, bandas);
    ArquivoTemporario temporario(destino.caminho);
    {
        Dataset dataset = Cria(temporario.Caminho(), arquivo, grade, bandas);
        const OpcoesCalculo calculo{opcoes.bandasMensais, opcoes.threads};
        for (std::int32_t inicio = 0; inicio < grade.linhas; inicio += LadoDoLadrilho) {
            const std::int32_t linhas = std::min<std::int32_t>(LadoDoLadrilho, grade.linhas - inicio);
            FuncaoProgresso progressoDoBloco;
            if (progresso) {
                progressoDoBloco = [&](double fracao) {
                    // The last block's 1.0 is left to the end, once the file is complete.
                    const double feitas = inicio + fracao * linhas;
                    if (feitas < grade.linhas)
                        progresso(feitas / grade.linhas);
                };
            }
            BlocoGrade bloco = CalculaBloco(grade, inicio, linhas, dentro, fabrica, calculo, progressoDoBloco);
            for (int banda = 0; banda < bandas; ++banda) {
                errno = 0;
                if (dataset->GetRasterBand(banda + 1)->RasterIO(GF_Write, 0, inicio, grade.colunas, linhas,
                                                                bloco.Banda(banda), grade.colunas, linhas, GDT_Float32,
                                                                0, 0, nullptr) != CE_None)
                    FalhaAoGravar(arquivo);
            }
        }
        errno = 0; // what the closing below leaves is its own reason
    }
    // Closing writes the last tiles and the directory; GDAL reports a failure there only
    // through its error state.
    if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal)
        FalhaAoGravar(arquivo);
    // The file it replaces keeps its permissions (a private 600 stays private).
    if (destino.modo && ::chmod(temporario.Caminho().constData(), *destino.modo) != 0)
        FalhaAoGravar(arquivo);
    // Whatever took the name while the grid was computed is checked again.
    if (ConfereDestino(arquivo).caminho != destino.caminho)
        FalhaAoGravar(arquivo);
    if (::rename(temporario.Caminho().constData(), destino.caminho.constData()) != 0)
        FalhaAoGravar(arquivo);
    temporario.Libera();
    if (progresso)
        progresso(1.0);
}

qint64 TamanhoGeoTiff(const GradeRaster& grade, int bandas)
{
    return static_cast<qint64>(grade.linhas) * grade.colunas * bandas * static_cast<qint64>(sizeof(float));
}

BarraDeProgresso::BarraDeProgresso(std::FILE* saida) : BarraDeProgresso(saida, isatty(fileno(saida)) != 0) {}

BarraDeProgresso::BarraDeProgresso(std::FILE* saida, bool ativa) : saida_(saida), ativa_(ativa) {}

BarraDeProgresso::~BarraDeProgresso()
{
    if (linhaAberta_) {
        std::fputc('\n', saida_);
        std::fflush(saida_);
    }
}

void BarraDeProgresso::Mostra(double fracao)
{
    if (!ativa_)
        return;
    const int percentual = static_cast<int>(std::floor(std::clamp(fracao, 0.0, 1.0) * 100.0));
    if (percentual == ultimoPercentual_)
        return;
    ultimoPercentual_ = percentual;
    constexpr int largura = 40;
    const int cheias = percentual * largura / 100;
    const std::string barra = std::string(cheias, '#') + std::string(largura - cheias, '.');
    std::fprintf(saida_, "\rCalculando a grade [%s] %3d %%", barra.c_str(), percentual);
    linhaAberta_ = percentual < 100;
    if (!linhaAberta_)
        std::fputc('\n', saida_);
    std::fflush(saida_);
}
