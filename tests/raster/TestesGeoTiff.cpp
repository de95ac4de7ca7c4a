// The GeoTIFF read back through GDAL, as a GIS would read it; the failures that must leave
// no file behind; the terminal progress bar.

#include "raster/GeoTiffErosividade.h"
#include "tests/raster/FuncoesTeste.h"

#include "common/Excecoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace funcoes_teste;

namespace {

// Deleter for the dataset owner, so every opened dataset is closed through GDALClose when a test
// leaves its scope, including after a failed ASSERT.
struct FechaDataset {
    void operator()(GDALDataset* dataset) const { GDALClose(GDALDataset::ToHandle(dataset)); }
};
using Dataset = std::unique_ptr<GDALDataset, FechaDataset>;

Dataset Abre(const QString& arquivo)
{
    // Registers the drivers on each call, so whichever test opens a file first finds the GTiff
    // driver ready.
    GDALAllRegister();
    // The name goes through Qt's file-name encoding, the same bytes the writer is handed, so names
    // with "é" open the file that was written; a null result means GDAL could not open it as a
    // raster.
    return Dataset(GDALDataset::Open(QFile::encodeName(arquivo).constData(), GDAL_OF_RASTER | GDAL_OF_READONLY));
}

std::vector<float> Banda(GDALDataset& dataset, int banda)
{
    // The size is cast before multiplying; at 60" this is 544 × 346 = 188,224 floats, row after
    // row.
    std::vector<float> valores(static_cast<std::size_t>(dataset.GetRasterXSize()) * dataset.GetRasterYSize());
    // Zero pixel and line spacing means a packed buffer, so the value of row r, column c sits at r
    // * width + c.
    EXPECT_EQ(dataset.GetRasterBand(banda)->RasterIO(GF_Read, 0, 0, dataset.GetRasterXSize(), dataset.GetRasterYSize(),
                                                     valores.data(), dataset.GetRasterXSize(), dataset.GetRasterYSize(),
                                                     GDT_Float32, 0, 0, nullptr),
              CE_None);
    return valores;
}

QStringList Conteudo(const QString& pasta)
{
    // Hidden entries are listed so that a dot-prefixed temporary left behind would still show.
    // Sorting by name makes the comparisons with fixed lists independent of directory order.
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns the text of an EInOutError. Any other exception escapes and fails the test, and the
// fixed text returned when nothing is thrown makes the later find() checks fail with that text
// shown.
std::string Mensagem(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EInOutError& erro) {
        return erro.what();
    }
    return "(nenhum erro)";
}

class GeoTiff : public testing::Test {
protected:
    // Each test gets a fresh empty directory, deleted with the fixture, so the listings compared
    // below start from nothing.
    QTemporaryDir pasta;
    // 346 rows at 60": two blocks of rows, so a tile boundary is crossed.
    GradeRaster grade = GradeSobre(LimitesSaoPaulo, 60);
    QString Caminho(const QString& nome) const { return pasta.filePath(nome); }
};

TEST_F(GeoTiff, LidoDeVoltaTemAGradeOSistemaEOsValoresDaEstimativa)
{
    const QString arquivo = Caminho(QStringLiteral("fator-r.tif"));
    // Without options only the annual bands are written, BandasAnuais of them.
    GravaGeoTiff(arquivo, grade, DentroDoDisco, Estima);
    // Only the final name remains, so no working file is left beside it after a successful write.
    EXPECT_EQ(Conteudo(pasta.path()), QStringList{QStringLiteral("fator-r.tif")});

    const Dataset dataset = Abre(arquivo);
    ASSERT_TRUE(dataset);
    EXPECT_STREQ(dataset->GetDriver()->GetDescription(), "GTiff");
    ASSERT_EQ(dataset->GetRasterXSize(), 544);
    ASSERT_EQ(dataset->GetRasterYSize(), 346);
    ASSERT_EQ(dataset->GetRasterCount(), BandasAnuais);

    double transformacao[6];
    ASSERT_EQ(dataset->GetGeoTransform(transformacao), CE_None);
    // 191,340" / 3600 = 53.15°, the grid's western edge. It is negated because GDAL's x grows
    // eastward.
    EXPECT_DOUBLE_EQ(transformacao[0], -191340.0 / 3600.0); // 53°09'00" W
    EXPECT_DOUBLE_EQ(transformacao[1], 60.0 / 3600.0);
    EXPECT_EQ(transformacao[2], 0.0);
    EXPECT_DOUBLE_EQ(transformacao[3], -70680.0 / 3600.0); // 19°38'00" S
    EXPECT_EQ(transformacao[4], 0.0);
    EXPECT_DOUBLE_EQ(transformacao[5], -60.0 / 3600.0);

    const OGRSpatialReference* sistema = dataset->GetSpatialRef();
    ASSERT_NE(sistema, nullptr);
    EXPECT_TRUE(sistema->IsGeographic());
    ASSERT_NE(sistema->GetAuthorityCode(nullptr), nullptr);
    EXPECT_STREQ(sistema->GetAuthorityName(nullptr), "EPSG");
    EXPECT_STREQ(sistema->GetAuthorityCode(nullptr), "4674");

    EXPECT_STREQ(dataset->GetMetadataItem("COMPRESSION", "IMAGE_STRUCTURE"), "DEFLATE");
    EXPECT_STREQ(dataset->GetMetadataItem("INTERLEAVE", "IMAGE_STRUCTURE"), "BAND");
    // With 256-row tiles, the 346 rows span two tiles vertically: rows 0–255 and 256–345.
    int blocoX = 0, blocoY = 0;
    dataset->GetRasterBand(1)->GetBlockSize(&blocoX, &blocoY);
    EXPECT_EQ(blocoX, 256);
    EXPECT_EQ(blocoY, 256);

    for (int banda = 1; banda <= BandasAnuais; ++banda) {
        GDALRasterBand* rasterBand = dataset->GetRasterBand(banda);
        EXPECT_EQ(rasterBand->GetRasterDataType(), GDT_Float32);
        int temSemDados = 0;
        EXPECT_EQ(rasterBand->GetNoDataValue(&temSemDados), -9999.0);
        EXPECT_TRUE(temSemDados);
        EXPECT_STREQ(rasterBand->GetUnitType(), "MJ mm h-1 ha-1 ano-1");
    }
    EXPECT_STREQ(dataset->GetRasterBand(1)->GetDescription(), "Fator R anual");
    EXPECT_STREQ(dataset->GetRasterBand(2)->GetDescription(), "Meia largura do intervalo de 90 % do fator R");

    // Every cell, at its centre as GDAL computes it from the geotransform.
    const std::vector<float> fatorR = Banda(*dataset, 1), meiaLargura = Banda(*dataset, 2);
    int dentro = 0, semIntervalo = 0;
    for (int linha = 0; linha < 346; ++linha) {
        for (int coluna = 0; coluna < 544; ++coluna) {
            // The geotransform is in signed degrees, and the test functions take positive south
            // and west, so both are negated. Column 0 gives -(-53.15 + 0.5/60) = 53.1417° W, which
            // is 191,310".
            const double lon = -(transformacao[0] + (coluna + 0.5) * transformacao[1]);
            const double lat = -(transformacao[3] + (linha + 0.5) * transformacao[5]);
            const std::size_t i = static_cast<std::size_t>(linha) * 544 + coluna;
            if (!DentroDoDisco(lat, lon)) {
                ASSERT_EQ(fatorR[i], SemDados) << linha << ", " << coluna;
                ASSERT_EQ(meiaLargura[i], SemDados) << linha << ", " << coluna;
                continue;
            }
            ++dentro;
            const EstimativaCelula esperada = Estima(lat, lon);
            ASSERT_FLOAT_EQ(fatorR[i], static_cast<float>(esperada.erosividade)) << linha << ", " << coluna;
            // A NaN half-width leaves the annual R in band 1 but writes the no-data value in band
            // 2.
            if (std::isnan(esperada.meiaLargura90)) {
                ++semIntervalo;
                ASSERT_EQ(meiaLargura[i], SemDados);
            } else {
                ASSERT_FLOAT_EQ(meiaLargura[i], static_cast<float>(esperada.meiaLargura90));
            }
        }
    }
    // A 1.5° radius is 90 cells of 60", so about π·90² ≈ 25,400 cells fall inside. The southern
    // half, about 12,700 of them, has no interval.
    EXPECT_GT(dentro, 20000);
    EXPECT_GT(semIntervalo, 10000);
    // The disc's centre, 22°30' S 48°30' W, is the corner of four cells; the one to its north-west.
    EXPECT_EQ(fatorR[static_cast<std::size_t>((22.5 * 3600 - 70680) / 60 - 1) * 544 + (191340 - 48.5 * 3600) / 60 - 1],
              static_cast<float>(Erosividade((22.5 * 3600 - 30) / 3600, (48.5 * 3600 + 30) / 3600)));
}

TEST_F(GeoTiff, BandasMensaisDeJaneiroADezembro)
{
    const QString arquivo = Caminho(QStringLiteral("mensal.tif"));
    // With these options the file gains twelve monthly bands after the annual ones, 14 in all. The
    // second field, the thread count, is 0 here.
    GravaGeoTiff(arquivo, grade, DentroDoDisco, Estima, {true, 0});
    const Dataset dataset = Abre(arquivo);
    ASSERT_TRUE(dataset);
    ASSERT_EQ(dataset->GetRasterCount(), 14);
    EXPECT_STREQ(dataset->GetRasterBand(3)->GetDescription(), "EI30 de janeiro");
    EXPECT_STREQ(dataset->GetRasterBand(5)->GetDescription(), "EI30 de março");
    EXPECT_STREQ(dataset->GetRasterBand(14)->GetDescription(), "EI30 de dezembro");
    EXPECT_STREQ(dataset->GetRasterBand(14)->GetUnitType(), "MJ mm h-1 ha-1 mês-1");

    double transformacao[6];
    ASSERT_EQ(dataset->GetGeoTransform(transformacao), CE_None);
    const std::vector<float> fatorR = Banda(*dataset, 1);
    for (int mes = 0; mes < MesesDaGrade; ++mes) {
        // GDAL bands count from 1, so month 0 (January) is band BandasAnuais + 1 = 3, as the
        // descriptions above check.
        const std::vector<float> valores = Banda(*dataset, BandasAnuais + 1 + mes);
        int comValor = 0;
        for (int linha = 0; linha < 346; ++linha) {
            for (int coluna = 0; coluna < 544; ++coluna) {
                const double lon = -(transformacao[0] + (coluna + 0.5) * transformacao[1]);
                const double lat = -(transformacao[3] + (linha + 0.5) * transformacao[5]);
                const std::size_t i = static_cast<std::size_t>(linha) * 544 + coluna;
                const EstimativaCelula esperada = Estima(lat, lon);
                // East of 48.5° W Estima gives no monthly array, so those cells must hold no-data
                // in every monthly band even inside the disc.
                if (!DentroDoDisco(lat, lon) || !esperada.mensal) {
                    ASSERT_EQ(valores[i], SemDados) << mes << ": " << linha << ", " << coluna;
                    continue;
                }
                ++comValor;
                ASSERT_FLOAT_EQ(valores[i], static_cast<float>((*esperada.mensal)[mes]));
            }
        }
        EXPECT_GT(comValor, 10000) << mes;
    }
}

TEST_F(GeoTiff, OArquivoNaoDependeDoNumeroDeThreads)
{
    // Same grid, same estimate, one thread against five. The files must match byte for byte, so
    // neither the cell values nor the order they reach the file may depend on scheduling.
    GravaGeoTiff(Caminho(QStringLiteral("uma.tif")), grade, DentroDoDisco, Estima, {true, 1});
    GravaGeoTiff(Caminho(QStringLiteral("varias.tif")), grade, DentroDoDisco, Estima, {true, 5});
    QFile uma(Caminho(QStringLiteral("uma.tif"))), varias(Caminho(QStringLiteral("varias.tif")));
    ASSERT_TRUE(uma.open(QIODevice::ReadOnly));
    ASSERT_TRUE(varias.open(QIODevice::ReadOnly));
    EXPECT_TRUE(uma.readAll() == varias.readAll());
}

TEST_F(GeoTiff, CaminhoInvalidoDaMensagemEmPortuguesENaoDeixaArquivo)
{
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("uma pasta")));
    const QString semPasta = Caminho(QStringLiteral("não existe/fator-r.tif"));
    const QString umaPasta = Caminho(QStringLiteral("uma pasta"));
    // Two ways to fail opening: a missing parent directory, and a name that is an existing
    // directory.
    for (const QString& destino : {semPasta, umaPasta}) {
        const std::string mensagem = Mensagem([&] { GravaGeoTiff(destino, grade, DentroDoDisco, Estima); });
        EXPECT_NE(mensagem.find("Não foi possível"), std::string::npos) << mensagem;
        // The message must carry the path in native separators.
        EXPECT_NE(mensagem.find(QDir::toNativeSeparators(destino).toStdString()), std::string::npos) << mensagem;
        // Nothing may be created beside the target or inside the directory that was named as the
        // target.
        EXPECT_EQ(Conteudo(pasta.path()), QStringList{QStringLiteral("uma pasta")});
        EXPECT_TRUE(Conteudo(umaPasta).isEmpty());
    }
}

TEST_F(GeoTiff, FalhaNoMeioPreservaOArquivoAnterior)
{
    const QString arquivo = Caminho(QStringLiteral("fator-r.tif"));
    {
        QFile anterior(arquivo);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    // Fails in the second block of rows, after the first has been written to the file.
    const auto falhaAoSul = [](double latSul, double lonOeste) {
        if (latSul > 23.95)
            throw ERangeError("estimativa indisponível");
        return Estima(latSul, lonOeste);
    };
    // The estimate's own ERangeError must come out unchanged, not turned into an I/O error.
    EXPECT_THROW(GravaGeoTiff(arquivo, grade, DentroDoDisco, falhaAoSul), ERangeError);
    // The earlier file is untouched and no partial or temporary file is left.
    EXPECT_EQ(Conteudo(pasta.path()), QStringList{QStringLiteral("fator-r.tif")});
    QFile anterior(arquivo);
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), QByteArray("anterior"));

    // And a complete run replaces it.
    anterior.close();
    // A run that completes writes over the same name, and the result opens as a raster.
    GravaGeoTiff(arquivo, grade, DentroDoDisco, Estima);
    EXPECT_TRUE(Abre(arquivo));
}

// What a bar writes to a stream that is a file, drawn as if it were a terminal or not.
std::string Desenho(bool ativa, std::initializer_list<double> fracoes)
{
    // The stream is a temporary file, closed by the deleter even if a check fails.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(arquivo);
    {
        // The bar lives only in this block, so its destructor, which ends the line, has run before
        // the stream is read back.
        BarraDeProgresso barra(arquivo.get(), ativa);
        for (const double fracao : fracoes)
            barra.Mostra(fracao);
    }
    // Back to the start to read everything the bar wrote.
    std::rewind(arquivo.get());
    std::string texto;
    for (int c; (c = std::fgetc(arquivo.get())) != EOF;)
        texto += static_cast<char>(c);
    return texto;
}

TEST(BarraDeProgresso, DesenhaSoNoTerminalUmaVezPorPercentualETerminaALinha)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> arquivo(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(arquivo);
    // The one-argument constructor decides for itself whether to draw, and a temporary file is not
    // a terminal.
    EXPECT_FALSE(BarraDeProgresso(arquivo.get()).Ativa()); // a file is not a terminal
    EXPECT_EQ(Desenho(false, {0.5, 1.0}), "");

    // Destroyed unfinished (an error stopped the work): the line is ended all the same.
    EXPECT_EQ(Desenho(true, {0.0, 0.004, 0.5, 0.501}),
              "\rCalculando a grade [........................................]   0 %"
              "\rCalculando a grade [####################....................]  50 %\n");
    // 0.999 draws 39 of 40 marks and "99 %": both are truncated, not rounded. The repeated 1.0
    // draws nothing, since the percentage has not changed.
    EXPECT_EQ(Desenho(true, {0.999, 1.0, 1.0}),
              "\rCalculando a grade [#######################################.]  99 %"
              "\rCalculando a grade [########################################] 100 %\n");
}

} // namespace

namespace {

// The FIFO is created with owner-only permissions.
bool CriaFifo(const QString& arquivo) { return ::mkfifo(QFile::encodeName(arquivo).constData(), 0600) == 0; }

// A character device like /dev/null, made where it harms nothing (needs root).
bool CriaDispositivo(const QString& arquivo)
{
    // Without the privilege to make devices mknod fails, and the case is reported as a failure
    // below rather than skipped.
    return ::mknod(QFile::encodeName(arquivo).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

} // namespace

// What lies under the name is refused before anything is written, and left as it was.
TEST_F(GeoTiff, DestinoQueNaoEArquivoComumERecusadoSemTocarNele)
{
    struct Caso {
        const char* nome;
        bool (*cria)(const QString&);
        const char* motivo;
    };
    // The third case is a symbolic link to a name that does not exist, so following it reaches no
    // file.
    const Caso casos[] = {
        {"fifo.tif", CriaFifo, "FIFO"},
        {"dispositivo.tif", CriaDispositivo, "dispositivo"},
        {"quebrado.tif", [](const QString& a) { return QFile::link(a + QStringLiteral(".nada"), a); },
         "link que não leva a um arquivo"},
    };
    for (const Caso& caso : casos) {
        const QString arquivo = Caminho(QString::fromUtf8(caso.nome));
        // A case that could not be set up is counted as a failure and skipped, and the remaining
        // cases still run.
        if (!caso.cria(arquivo)) {
            ADD_FAILURE() << "não foi possível criar " << caso.nome << ": " << std::strerror(errno);
            continue;
        }
        struct stat antes {};
        // lstat does not follow links, so the mode and inode compared are those of the name
        // itself, whether FIFO, device or link.
        ASSERT_EQ(::lstat(QFile::encodeName(arquivo).constData(), &antes), 0);
        const std::string mensagem = Mensagem([&] { GravaGeoTiff(arquivo, grade, DentroDoDisco, Estima); });
        EXPECT_NE(mensagem.find(caso.motivo), std::string::npos) << mensagem;
        EXPECT_NE(mensagem.find(arquivo.toStdString()), std::string::npos) << mensagem;
        struct stat depois {};
        ASSERT_EQ(::lstat(QFile::encodeName(arquivo).constData(), &depois), 0);
        EXPECT_EQ(depois.st_mode, antes.st_mode) << caso.nome;
        EXPECT_EQ(depois.st_ino, antes.st_ino) << caso.nome;
        // After the special file is removed the directory must be empty, so the refusal left no
        // temporary file.
        QFile::remove(arquivo);
        EXPECT_TRUE(Conteudo(pasta.path()).isEmpty()) << Conteudo(pasta.path()).join(u' ').toStdString();
    }
}

TEST_F(GeoTiff, SubstituiArquivoComumMantendoSuasPermissoesESeusLinks)
{
    const QString arquivo = Caminho(QStringLiteral("privado.tif"));
    {
        QFile anterior(arquivo);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    }
    // Set explicitly after creation, since the mode given at creation depends on the umask. The
    // test then checks that the written file keeps 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), 0600), 0);
    const QString link = Caminho(QStringLiteral("link.tif"));
    ASSERT_TRUE(QFile::link(arquivo, link));

    // Written through the link: the file it points to gets the raster, and the link itself stays a
    // link.
    GravaGeoTiff(link, grade, DentroDoDisco, Estima);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(arquivo).constData(), &info), 0);
    // The mask keeps all permission bits, including set-id and sticky, so any change to them is
    // caught.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(Abre(arquivo));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), arquivo);
    EXPECT_EQ(Conteudo(pasta.path()), (QStringList{QStringLiteral("link.tif"), QStringLiteral("privado.tif")}));
}

// The longest legal name: the temporary name must not pass NAME_MAX.
TEST_F(GeoTiff, NomeDeTamanhoMaximoEGravado)
{
    // 251 + 4 = 255 bytes, exactly NAME_MAX on Linux. In UTF-8 each "é" is two bytes, so 124 × 2 +
    // 4 = 252.
    for (const QString& nome :
         {QString(251, u'a') + QStringLiteral(".tif"), QString(124, u'é') + QStringLiteral(".tif")}) {
        ASSERT_LE(QFile::encodeName(nome).size(), NAME_MAX);
        const QString arquivo = Caminho(nome);
        GravaGeoTiff(arquivo, grade, DentroDoDisco, Estima);
        EXPECT_TRUE(Abre(arquivo));
        EXPECT_EQ(Conteudo(pasta.path()), QStringList{nome});
        QFile::remove(arquivo);
    }
}

// Killed while writing, the process leaves no temporary file behind; the signal still ends it.
TEST_F(GeoTiff, SinalNoMeioNaoDeixaArquivoTemporario)
{
    // Each signal gets its own child process, so the parent can see how the child ended.
    for (const int sinal : {SIGTERM, SIGHUP, SIGINT}) {
        const QString arquivo = Caminho(QStringLiteral("fator-r.tif"));
        // The write runs in the child, and the parent only waits and inspects the directory.
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            // In the second block of rows, when the temporary file holds the first one.
            const auto morre = [sinal](double latSul, double lonOeste) {
                if (latSul > 23.95)
                    ::kill(::getpid(), sinal);
                return Estima(latSul, lonOeste);
            };
            // Exceptions are swallowed and _exit skips the atexit handlers and static destructors.
            // If the write survived the signal, the child would then exit normally with 0, and
            // WIFSIGNALED below would be false.
            try {
                GravaGeoTiff(arquivo, grade, DentroDoDisco, morre, {false, 1});
            } catch (...) {
            }
            ::_exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        // The child must have died of the very signal it raised.
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == sinal) << sinal << ": " << estado;
        // The final file and any temporary file must both be gone.
        EXPECT_TRUE(Conteudo(pasta.path()).isEmpty()) << Conteudo(pasta.path()).join(u' ').toStdString();
    }
}
