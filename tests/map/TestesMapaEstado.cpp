// The map core: reading the outline layer, the inside test, the picture.

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "map/MapaEstado.h"
#include "tests/map/CamadaTeste.h"
#include "tests/map/SomaImagem.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace camada_teste;

namespace {

// ---------------------------------------------------------------- the layer

// Shape 1: a square with a square hole holding an island. Shape 2: two separate squares in
// one record. Shape 3: a null record, which a layer may hold.
std::vector<Forma> CamadaExemplo()
{
    return {
        {Quadrado(100, 100, 300, 300), Quadrado(150, 150, 250, 250), Quadrado(180, 180, 220, 220)},
        {Quadrado(320, 320, 360, 360), Quadrado(380, 380, 420, 420)},
        {},
    };
}

class ComCamada : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Escreve(dir.path(), CamadaExemplo());
        ASSERT_TRUE(mapa.AbrePasta(dir.path()));
        mapa.CarregaContorno();
    }
    QTemporaryDir dir;
    MapaEstado mapa;
};

struct CasoDentro {
    const char* nome;
    double x, y;
    bool dentro;
};
void PrintTo(const CasoDentro& c, std::ostream* os) { *os << c.nome; }

class Dentro : public ComCamada, public ::testing::WithParamInterface<CasoDentro> {};
TEST_P(Dentro, WholeAndFractionalPixelsAgree)
{
    const CasoDentro c = GetParam();
    EXPECT_EQ(mapa.DentroDoEstado(c.x, c.y), c.dentro);
    // A fraction takes the exact path instead of the table.
    EXPECT_EQ(mapa.DentroDoEstado(c.x + 0.25, c.y + 0.25), c.dentro);
}
INSTANTIATE_TEST_SUITE_P(
    Mapa, Dentro,
    ::testing::Values(CasoDentro{"outside", 50, 50, false}, CasoDentro{"inside", 120, 120, true},
                      CasoDentro{"inside near the edge", 101, 299, true},
                      CasoDentro{"outside near the edge", 99, 200, false}, CasoDentro{"in the hole", 160, 160, false},
                      CasoDentro{"on the island", 200, 200, true}, CasoDentro{"first part", 340, 340, true},
                      CasoDentro{"second part", 400, 400, true}, CasoDentro{"between the parts", 370, 370, false},
                      CasoDentro{"beyond the map", -300, 600, false},
                      CasoDentro{"far beyond the map", 1e7, -1e7, false}));

TEST(MapaSemCamada, NothingIsInside)
{
    const MapaEstado mapa;
    EXPECT_FALSE(mapa.TemCamada());
    EXPECT_FALSE(mapa.DentroDoEstado(200, 200));
}

// Every pixel of the map, whole or fractional, must get the answer of an independent exact
// test of its map point, also along oblique edges that pass close to pixel points and for
// rings long enough to be cut into pieces.
struct CasoTabela {
    int vertices;
    int passo; // rows checked: every passo-th, to keep the exact reference affordable
};
class MapaTabela : public ::testing::TestWithParam<CasoTabela> {};
TEST_P(MapaTabela, EveryPixelMatchesTheExactTestOfItsMapPoint)
{
    const auto [vertices, passo] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Anel estrela;
    const double cx = 223.37, cy = 211.91;
    for (int k = 0; k < vertices; ++k) {
        const double a = 2 * M_PI * k / (vertices - 1);
        const double r = (k % 2 ? 190.13 : 97.71) + 11.3 * std::sin(5.0 * a);
        estrela.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    estrela.back() = estrela.front();
    Anel buraco;
    for (int k = 0; k <= 29; ++k) {
        const double a = -2 * M_PI * k / 29;
        buraco.push_back({cx + 40.7 * std::cos(a), cy + 33.3 * std::sin(a)});
    }
    buraco.back() = buraco.front();
    Escreve(dir.path(), {{estrela, buraco}});

    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(dir.path()));
    mapa.CarregaContorno();

    QPainterPath referencia;
    referencia.setFillRule(Qt::OddEvenFill);
    for (const Anel& anel : {estrela, buraco}) {
        QPolygonF p;
        for (const Ponto& v : anel)
            p << QPointF(-TransformacaoSaoPaulo.longitude(v.x), -TransformacaoSaoPaulo.latitude(v.y));
        referencia.addPolygon(p);
    }
    int dentro = 0;
    for (int y = 0; y < MapaEstado::Altura; y += passo)
        for (int x = 0; x < MapaEstado::Largura; ++x) {
            for (const double fracao : {0.0, 0.375}) {
                const double px = x + fracao;
                const double py = y + fracao;
                const PontoMapa p = mapa.PontoMapaDoPixel(px, py);
                const bool esperado = referencia.contains(QPointF(p.x, p.y));
                ASSERT_EQ(mapa.DentroDoEstado(px, py), esperado) << "pixel " << px << ", " << py;
                dentro += esperado;
            }
        }
    EXPECT_GT(dentro, 2 * 10000 / passo); // the shape is really there
}
INSTANTIATE_TEST_SUITE_P(Mapa, MapaTabela, ::testing::Values(CasoTabela{74, 1}, CasoTabela{601, 3}));

// ---------------------------------------------------------------- the shipped layer

// The layer delivered in the data folder agrees with the map's calibration: towns fall
// inside, neighbouring states and the sea outside, and the state fills the frame.
struct CasoLugar {
    const char* nome;
    double latitude, longitude; // degrees south and west
    bool dentro;
};
void PrintTo(const CasoLugar& c, std::ostream* os) { *os << c.nome; }

class CamadaEntregue : public ::testing::TestWithParam<CasoLugar> {
protected:
    static void SetUpTestSuite()
    {
        mapa = new MapaEstado;
        ASSERT_TRUE(mapa->AbrePasta(QStringLiteral(PLUVIAR_DADOS_DIR)));
        mapa->CarregaContorno();
    }
    static void TearDownTestSuite()
    {
        delete mapa;
        mapa = nullptr;
    }
    static MapaEstado* mapa;
};
MapaEstado* CamadaEntregue::mapa = nullptr;

TEST_P(CamadaEntregue, PlaceIsJudgedByItsMarkerPixel)
{
    const CasoLugar c = GetParam();
    // Rounds halves to even, as the query window does.
    const double x = std::nearbyint(TransformacaoSaoPaulo.x(c.longitude));
    const double y = std::nearbyint(TransformacaoSaoPaulo.y(c.latitude));
    EXPECT_EQ(mapa->DentroDoEstado(x, y), c.dentro) << x << ", " << y;
}
INSTANTIATE_TEST_SUITE_P(
    Mapa, CamadaEntregue,
    ::testing::Values(CasoLugar{"Sao Paulo", 23.5505, 46.6333, true}, CasoLugar{"Campinas", 22.9056, 47.0608, true},
                      CasoLugar{"Presidente Prudente", 22.1256, 51.3889, true},
                      CasoLugar{"Ribeirao Preto", 21.1775, 47.8103, true}, CasoLugar{"Taubate", 23.0264, 45.5558, true},
                      CasoLugar{"Ilhabela, on the island", 23.82, 45.33, true},
                      CasoLugar{"Curitiba", 25.4284, 49.2733, false}, CasoLugar{"Tres Lagoas", 20.7849, 51.7007, false},
                      CasoLugar{"Uberaba", 19.7472, 47.9381, false}, CasoLugar{"Resende", 22.4705, 44.4509, false},
                      CasoLugar{"Atlantic", 24.5, 45.5, false}));

TEST_F(CamadaEntregue, WholeStateLiesInTheFrame)
{
    const QImage& imagem = mapa->Imagem();
    int azuis = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const bool borda = x == 0 || y == 0 || x == imagem.width() - 1 || y == imagem.height() - 1;
            // Only the westernmost and easternmost tips may touch the frame.
            if (borda && (y < 200 || y > 240)) {
                ASSERT_FALSE(mapa->DentroDoEstado(x, y)) << x << ", " << y;
            }
            azuis += imagem.pixelColor(x, y) == MapaEstado::CorCamada;
        }
    // About 248,000 km2 at roughly 2.2 km a pixel side.
    EXPECT_GT(azuis, 45000);
    EXPECT_LT(azuis, 60000);
}

// ---------------------------------------------------------------- the picture

// The picture is the very one the program has always drawn, byte for byte (taken with Qt
// 6.4 on Debian 12): the background alone, the example layer and the shipped layer.
TEST(Picture, IsByteForByteTheKnownDrawing)
{
    const MapaEstado vazio;
    EXPECT_EQ(Sha256(vazio.Imagem()), "3158234422418e55c61764ccd9fe042c1ab33260effd2e828954479e55d30407");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Escreve(dir.path(), CamadaExemplo());
    MapaEstado exemplo;
    ASSERT_TRUE(exemplo.AbrePasta(dir.path()));
    exemplo.CarregaContorno();
    EXPECT_EQ(Sha256(exemplo.Imagem()), "9c830c81bf7ad5f674c4f31b79523578582dc5b36fdd5bdbfb8d47e664dcd7e9");

    MapaEstado entregue;
    ASSERT_TRUE(entregue.AbrePasta(QStringLiteral(PLUVIAR_DADOS_DIR)));
    entregue.CarregaContorno();
    EXPECT_EQ(Sha256(entregue.Imagem()), Sha256MapaEntregue);
}

// The kept picture follows the layer: a new layer gives a new picture, and it is the one a
// fresh drawing gives.
TEST_F(ComCamada, NewLayerGivesANewPicture)
{
    const QImage antes = mapa.Imagem();
    Escreve(dir.path(), {{Quadrado(20, 20, 60, 60)}});
    mapa.CarregaContorno();
    const QImage depois = mapa.Imagem();
    EXPECT_NE(depois, antes);
    EXPECT_EQ(depois.pixelColor(40, 40), MapaEstado::CorCamada);
    EXPECT_NE(depois.pixelColor(120, 120), MapaEstado::CorCamada);
    QImage nova(MapaEstado::Largura, MapaEstado::Altura, QImage::Format_RGB32);
    QPainter pintor(&nova);
    mapa.Desenha(pintor);
    pintor.end();
    EXPECT_EQ(nova, depois);
}

// A map given another's layer (the window's map, given the data folder's) shares it, and
// keeps it, as does a worker holding the inside test, when the other loads a new one.
TEST_F(ComCamada, SharedLayerOutlivesTheOtherMapsNextLayer)
{
    MapaEstado janela;
    janela.DefineContorno(mapa);
    EXPECT_EQ(&janela.Interior(), &mapa.Interior());
    const std::shared_ptr<const InteriorEstado> trabalho = mapa.InteriorCompartilhado();
    std::vector<bool> antes;
    for (int y = 0; y < MapaEstado::Altura; y += 7)
        for (int x = 0; x < MapaEstado::Largura; x += 7)
            antes.push_back(mapa.DentroDoEstado(x, y));

    Escreve(dir.path(), {{Quadrado(20, 20, 60, 60)}});
    mapa.CarregaContorno();
    std::size_t i = 0;
    bool mudou = false;
    for (int y = 0; y < MapaEstado::Altura; y += 7)
        for (int x = 0; x < MapaEstado::Largura; x += 7, ++i) {
            ASSERT_EQ(janela.DentroDoEstado(x, y), antes[i]) << x << ", " << y;
            ASSERT_EQ(trabalho->Contem(PontoPixel{double(x), double(y)}), antes[i]) << x << ", " << y;
            mudou = mudou || mapa.DentroDoEstado(x, y) != antes[i];
        }
    EXPECT_TRUE(mudou);

    // A map of another transform makes its own inside test of the same outline.
    const TransformacaoMapa outra(400, 44.0, 40, 53.0, 40, 20.0, 400, 25.0);
    ContornoMapa deslocado(outra);
    deslocado.DefineContorno(mapa);
    EXPECT_NE(&deslocado.Interior(), &mapa.Interior());
    EXPECT_TRUE(deslocado.TemCamada());
    EXPECT_EQ(deslocado.Contorno().size(), mapa.Contorno().size());
}

TEST_F(ComCamada, ExportedPictureIsTheViewAsA448Bitmap)
{
    const QString arquivo = dir.filePath(QStringLiteral("imagemSP.bmp"));
    mapa.ExportaImagem(arquivo);

    QImageReader leitor(arquivo);
    EXPECT_EQ(leitor.format(), "bmp");
    const QImage imagem = leitor.read();
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), QSize(448, 448));
    EXPECT_EQ(imagem.pixelColor(120, 120), MapaEstado::CorCamada); // inside
    EXPECT_EQ(imagem.pixelColor(200, 200), MapaEstado::CorCamada); // island
    EXPECT_EQ(imagem.pixelColor(400, 400), MapaEstado::CorCamada); // second part
    EXPECT_NE(imagem.pixelColor(160, 160), MapaEstado::CorCamada); // hole
    EXPECT_NE(imagem.pixelColor(50, 50), MapaEstado::CorCamada);   // outside
    EXPECT_EQ(imagem.convertToFormat(QImage::Format_RGB32), mapa.Imagem().convertToFormat(QImage::Format_RGB32));
}

// The picture's pixels sit on the same map points as the inside test's: just inside and
// just outside each edge of the square, the colour follows the answer.
TEST_F(ComCamada, PictureAndInsideTestAddressTheSameSpot)
{
    const QImage& imagem = mapa.Imagem();
    for (int k = 110; k <= 140; k += 10) {
        for (const QPoint p : {QPoint(k, 102), QPoint(102, k), QPoint(k, 298), QPoint(298, k)}) {
            EXPECT_TRUE(mapa.DentroDoEstado(p.x(), p.y()));
            EXPECT_EQ(imagem.pixelColor(p), MapaEstado::CorCamada) << p.x() << "," << p.y();
        }
        for (const QPoint p : {QPoint(k, 98), QPoint(98, k), QPoint(k, 302), QPoint(302, k)}) {
            EXPECT_FALSE(mapa.DentroDoEstado(p.x(), p.y()));
            EXPECT_NE(imagem.pixelColor(p), MapaEstado::CorCamada) << p.x() << "," << p.y();
        }
    }
}

TEST_F(ComCamada, PictureThatCannotBeWrittenIsAnErrorNamingTheFile)
{
    const QString arquivo = dir.filePath(QStringLiteral("falta/imagemSP.bmp"));
    try {
        mapa.ExportaImagem(arquivo);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("falta/imagemSP.bmp"), std::string::npos) << e.what();
    }
}

// ---------------------------------------------------------------- errors

TEST(MapaPasta, MissingFolderOrAFileIsNotAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MapaEstado mapa;
    EXPECT_FALSE(mapa.AbrePasta(dir.filePath(QStringLiteral("Dados"))));
    try {
        mapa.CarregaContorno();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("Dados/sp_lim.shp"), std::string::npos) << e.what();
    }
    QFile arquivo(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_FALSE(mapa.AbrePasta(arquivo.fileName()));
    EXPECT_TRUE(mapa.AbrePasta(dir.path()));
    EXPECT_THROW(mapa.CarregaContorno(), EInOutError); // the folder holds no layer
}

TEST(MapaPasta, LayerWithoutAnOpenedFolderIsAnError)
{
    MapaEstado mapa;
    EXPECT_THROW(mapa.CarregaContorno(), EInOutError);
}

void Trunca(const QString& arquivo, qint64 tamanho)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.resize(tamanho));
}

void Sobrescreve(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct CasoQuebrado {
    const char* nome;
    const char* arquivoNaMensagem;
    std::function<void(const QString& pasta)> estraga;
};
void PrintTo(const CasoQuebrado& c, std::ostream* os) { *os << c.nome; }

QString Em(const QString& pasta, const char* nome) { return QDir(pasta).filePath(QString::fromLatin1(nome)); }

class CamadaQuebrada : public ::testing::TestWithParam<CasoQuebrado> {};
TEST_P(CamadaQuebrada, IsAnErrorNamingTheFileAndKeepsThePreviousLayer)
{
    const CasoQuebrado& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Escreve(dir.path(), CamadaExemplo());
    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(dir.path()));
    mapa.CarregaContorno();
    const QImage antes = mapa.Imagem();

    c.estraga(dir.path());
    try {
        mapa.CarregaContorno();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(c.arquivoNaMensagem), std::string::npos) << e.what();
    }
    EXPECT_TRUE(mapa.DentroDoEstado(120, 120));
    EXPECT_EQ(mapa.Imagem(), antes);
}
INSTANTIATE_TEST_SUITE_P(
    Mapa, CamadaQuebrada,
    ::testing::Values(
        CasoQuebrado{"no shp", "sp_lim.shp", [](const QString& d) { QFile::remove(Em(d, "sp_lim.shp")); }},
        CasoQuebrado{"no shx", "sp_lim.shx", [](const QString& d) { QFile::remove(Em(d, "sp_lim.shx")); }},
        CasoQuebrado{"no dbf", "sp_lim.dbf", [](const QString& d) { QFile::remove(Em(d, "sp_lim.dbf")); }},
        CasoQuebrado{"shp is not a shapefile", "sp_lim.shp",
                     [](const QString& d) { Sobrescreve(Em(d, "sp_lim.shp"), QByteArray(200, 'x')); }},
        CasoQuebrado{"empty shp", "sp_lim.shp", [](const QString& d) { Trunca(Em(d, "sp_lim.shp"), 0); }},
        CasoQuebrado{"shp cut after its header", "sp_lim.shp",
                     [](const QString& d) { Trunca(Em(d, "sp_lim.shp"), 100); }},
        CasoQuebrado{"shp cut inside a record", "sp_lim.shp",
                     [](const QString& d) { Trunca(Em(d, "sp_lim.shp"), 180); }},
        // Refused before shapelib opens them: a FIFO would block it, a huge file feed it.
        CasoQuebrado{"FIFO in place of the shp", "sp_lim.shp: o nome é de um FIFO",
                     [](const QString& d) {
                         QFile::remove(Em(d, "sp_lim.shp"));
                         ASSERT_EQ(::mkfifo(QFile::encodeName(Em(d, "sp_lim.shp")).constData(), 0600), 0);
                     }},
        CasoQuebrado{"shx larger than the cap", "sp_lim.shx: o arquivo tem",
                     [](const QString& d) {
                         QFile f(Em(d, "sp_lim.shx"));
                         ASSERT_TRUE(f.resize(LimiteArquivoContorno + 1)); // sparse: costs no disk
                     }},
        CasoQuebrado{"dbf is not a table", "sp_lim.dbf",
                     [](const QString& d) { Sobrescreve(Em(d, "sp_lim.dbf"), QByteArray(10, 'x')); }},
        CasoQuebrado{"points instead of polygons", "sp_lim.shp",
                     [](const QString& d) {
                         Escreve(d, {{Anel{{10, 10}}}}, SHPT_POINT);
                     }},
        CasoQuebrado{"only null records", "sp_lim.shp",
                     [](const QString& d) {
                         Escreve(d, {{}, {}});
                     }},
        CasoQuebrado{"no records", "sp_lim.shp", [](const QString& d) { Escreve(d, {}); }},
        CasoQuebrado{"ring of two vertices", "sp_lim.shp",
                     [](const QString& d) {
                         Escreve(d, {{Anel{{10, 10}, {20, 20}}}});
                     }},
        CasoQuebrado{"projected coordinates", "sp_lim.shp",
                     [](const QString& d) {
                         Escreve(d, CamadaExemplo(), SHPT_POLYGON, TransformacaoMapa(0, 0, 1, -5000, 0, 0, 1, -5000));
                     }},
        CasoQuebrado{"table shorter than the shapes", "sp_lim.dbf", [](const QString& d) {
                         QTemporaryDir outra;
                         Escreve(outra.path(), {CamadaExemplo()[0]});
                         QFile::remove(Em(d, "sp_lim.dbf"));
                         QFile::copy(Em(outra.path(), "sp_lim.dbf"), Em(d, "sp_lim.dbf"));
                     }}));

} // namespace
