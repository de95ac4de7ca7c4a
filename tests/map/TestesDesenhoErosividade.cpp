// The erosivity view of the map: the plain map stays as it was, the state takes the ramp's
// colours by value, the stations and the legend.

#include "map/MapaEstado.h"
#include "map/RampaViridis.h"
#include "tests/map/CamadaTeste.h"
#include "tests/map/SomaImagem.h"

#include <QImageReader>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace camada_teste;

namespace {

// Higher eastwards: a pixel's value grows with its x.
double CresceParaLeste(double, double lonOeste) { return 8000.0 - 100.0 * lonOeste; }

// A square with a square hole, and a smaller square near the lower right corner.
class VistaErosividade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Escreve(dir.path(),
                {{Quadrado(100, 100, 300, 300), Quadrado(150, 150, 250, 250)}, {Quadrado(320, 360, 440, 440)}});
        ASSERT_TRUE(mapa.AbrePasta(dir.path()));
        mapa.CarregaContorno();
    }
    SuperficieMapa Superficie(const EstimativaNoLugar& estima) const
    {
        return CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), estima);
    }
    QTemporaryDir dir;
    MapaEstado mapa;
};

TEST(VistaErosividadeEntregue, PlainMapIsTheKnownDrawingWhateverTheSurface)
{
    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(QStringLiteral(PLUVIAR_DADOS_DIR)));
    mapa.CarregaContorno();
    mapa.DefineSuperficie(CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), CresceParaLeste),
                          {QPointF(200, 200)});
    EXPECT_EQ(Sha256(mapa.Imagem()), Sha256MapaEntregue);
    EXPECT_FALSE(mapa.Legenda());

    mapa.MostraErosividade(true);
    EXPECT_NE(Sha256(mapa.Imagem()), Sha256MapaEntregue);
    EXPECT_TRUE(mapa.Legenda());

    // Chosen but not computed yet: the plain map meanwhile.
    mapa.DefineSuperficie(std::nullopt);
    EXPECT_EQ(Sha256(mapa.Imagem()), Sha256MapaEntregue);
    EXPECT_FALSE(mapa.Legenda());

    mapa.DefineSuperficie(CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), CresceParaLeste));
    EXPECT_NE(Sha256(mapa.Imagem()), Sha256MapaEntregue);
    mapa.MostraErosividade(false);
    EXPECT_EQ(Sha256(mapa.Imagem()), Sha256MapaEntregue);
}

TEST_F(VistaErosividade, InsidePixelsTakeTheRampColourOfTheirValue)
{
    const SuperficieMapa superficie = Superficie(CresceParaLeste);
    mapa.DefineSuperficie(superficie, {QPointF(270.0, 130.0)});
    mapa.MostraErosividade(true);
    const QImage imagem = mapa.Imagem();

    // Away from the outline, the legend and the station, whole pixels of the state show
    // exactly the ramp's colour of their value.
    int conferidos = 0;
    for (int y = 104; y <= 296; y += 8)
        for (int x = 104; x <= 296; x += 4) {
            if (!mapa.DentroDoEstado(x, y) || (std::abs(x - 270) < 5 && std::abs(y - 130) < 5))
                continue;
            const QColor esperada = CorViridis(PosicaoNaRampa(superficie, superficie.Valor(x, y)));
            ASSERT_EQ(imagem.pixelColor(x, y), esperada) << x << ", " << y;
            ASSERT_NE(imagem.pixelColor(x, y), MapaEstado::CorCamada);
            ++conferidos;
        }
    EXPECT_GT(conferidos, 500);

    // East is higher, so later on the ramp: lighter.
    const double oeste = PosicaoNaRampa(superficie, superficie.Valor(110, 200));
    const double leste = PosicaoNaRampa(superficie, superficie.Valor(290, 200));
    EXPECT_LT(oeste, 0.1);
    EXPECT_GT(leste, 0.5); // the small square reaches further east
    EXPECT_EQ(imagem.pixelColor(110, 200), CorViridis(oeste));
    EXPECT_EQ(imagem.pixelColor(290, 200), CorViridis(leste));
    EXPECT_GT(imagem.pixelColor(290, 200).lightness(), imagem.pixelColor(110, 200).lightness());

    // The station's dot, the hole and the outside keep the plain map's colours.
    EXPECT_EQ(imagem.pixelColor(270, 130), QColor(Qt::white));
    mapa.MostraErosividade(false);
    const QImage simples = mapa.Imagem();
    for (const QPoint p : {QPoint(200, 200), QPoint(50, 50), QPoint(400, 60), QPoint(60, 330)})
        EXPECT_EQ(imagem.pixelColor(p), simples.pixelColor(p)) << p.x() << ", " << p.y();
}

TEST_F(VistaErosividade, PixelsWithoutAnEstimateAreGreyAndSaidSo)
{
    const double meio = TransformacaoSaoPaulo.longitude(200.0);
    mapa.DefineSuperficie(Superficie([meio](double latSul, double lonOeste) {
        return lonOeste > meio ? std::numeric_limits<double>::quiet_NaN() : CresceParaLeste(latSul, lonOeste);
    }));
    mapa.MostraErosividade(true);
    EXPECT_EQ(mapa.Imagem().pixelColor(120, 120), CorSemEstimativa);
    EXPECT_NE(mapa.Imagem().pixelColor(280, 120), CorSemEstimativa);
    EXPECT_TRUE(mapa.Legenda()->semEstimativa);
}

struct CasoFaixa {
    double minimo, maximo;
    const char* textoMinimo;
    const char* textoMaximo;
};
void PrintTo(const CasoFaixa& c, std::ostream* os) { *os << c.minimo << " to " << c.maximo; }

// The legend spans exactly the surface's range, written rounded as Brazilians write numbers,
// and sits in the corner that hides the least of the state: here the lower left, since the
// small square fills the lower right.
class FaixaLegenda : public VistaErosividade, public ::testing::WithParamInterface<CasoFaixa> {};
TEST_P(FaixaLegenda, SpansTheSurfaceRangeInAnEmptyCorner)
{
    const CasoFaixa c = GetParam();
    const double meio = TransformacaoSaoPaulo.longitude(200.0);
    const SuperficieMapa superficie =
        Superficie([&c, meio](double, double lonOeste) { return lonOeste > meio ? c.minimo : c.maximo; });
    mapa.DefineSuperficie(superficie);
    mapa.MostraErosividade(true);
    const LegendaErosividade legenda = mapa.Legenda().value();
    EXPECT_EQ(legenda.minimo, superficie.Minimo());
    EXPECT_EQ(legenda.maximo, superficie.Maximo());
    EXPECT_EQ(legenda.minimo, static_cast<float>(c.minimo));
    EXPECT_EQ(legenda.textoMinimo, QString::fromUtf8(c.textoMinimo));
    EXPECT_EQ(legenda.textoMaximo, QString::fromUtf8(c.textoMaximo));
    EXPECT_FALSE(legenda.semEstimativa);

    EXPECT_EQ(legenda.caixa.left(), 6);
    EXPECT_EQ(legenda.caixa.bottom(), 441);
    EXPECT_TRUE(legenda.caixa.contains(legenda.barra));
    for (int y = legenda.caixa.top(); y <= legenda.caixa.bottom(); ++y)
        for (int x = legenda.caixa.left(); x <= legenda.caixa.right(); ++x)
            ASSERT_FALSE(mapa.DentroDoEstado(x, y)) << x << ", " << y;

    // The bar runs the whole ramp, lowest on the left.
    const QImage imagem = mapa.Imagem();
    const int meioDaBarra = legenda.barra.center().y();
    EXPECT_EQ(imagem.pixelColor(legenda.barra.left(), meioDaBarra), CorViridis(0.0));
    EXPECT_EQ(imagem.pixelColor(legenda.barra.right(), meioDaBarra), CorViridis(1.0));
    // The words are written: dark pixels in the frame above the bar.
    int escuros = 0;
    for (int y = legenda.caixa.top() + 2; y < legenda.barra.top() - 1; ++y)
        for (int x = legenda.caixa.left() + 2; x < legenda.caixa.right() - 1; ++x)
            escuros += imagem.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(escuros, 30);
}
INSTANTIATE_TEST_SUITE_P(Mapa, FaixaLegenda,
                         ::testing::Values(CasoFaixa{6221.894, 13422.42, "6.222", "13.422"},
                                           CasoFaixa{412.6, 987.25, "413", "987"},
                                           CasoFaixa{12.34, 56.78, "12,3", "56,8"},
                                           CasoFaixa{0.5, 0.75, "0,500", "0,750"},
                                           CasoFaixa{7000.0, 7000.0, "7.000", "7.000"}));

TEST_F(VistaErosividade, FlatSurfaceTakesTheMiddleOfTheRamp)
{
    mapa.DefineSuperficie(Superficie([](double, double) { return 7000.0; }));
    mapa.MostraErosividade(true);
    EXPECT_EQ(mapa.Imagem().pixelColor(120, 120), CorViridis(0.5));
}

TEST_F(VistaErosividade, ExportedPictureIsTheChosenView)
{
    mapa.DefineSuperficie(Superficie(CresceParaLeste));
    mapa.MostraErosividade(true);
    const QString arquivo = dir.filePath(QStringLiteral("imagemSP.bmp"));
    mapa.ExportaImagem(arquivo);
    const QImage lida = QImageReader(arquivo).read();
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.convertToFormat(QImage::Format_RGB32), mapa.Imagem().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(lida.pixelColor(120, 120), MapaEstado::CorCamada);
}

// A surface belongs to the layer it was computed for.
TEST_F(VistaErosividade, NewLayerDropsTheSurface)
{
    mapa.DefineSuperficie(Superficie(CresceParaLeste));
    mapa.MostraErosividade(true);
    mapa.CarregaContorno();
    EXPECT_FALSE(mapa.Superficie());
    EXPECT_TRUE(mapa.MostrandoErosividade());
    EXPECT_EQ(mapa.Imagem().pixelColor(120, 120), MapaEstado::CorCamada);
}

// The legend's round values: inside the range, evenly stepped, at most five, and as many
// as the ramp leaves room for.
struct CasoMarcas {
    double minimo, maximo;
    std::vector<double> esperadas;
};

class MarcasDaLegenda : public testing::TestWithParam<CasoMarcas> {};

TEST_P(MarcasDaLegenda, ValoresRedondosNaFaixa)
{
    EXPECT_EQ(MarcasRedondas(GetParam().minimo, GetParam().maximo), GetParam().esperadas);
}

INSTANTIATE_TEST_SUITE_P(Faixas, MarcasDaLegenda,
                         testing::Values(CasoMarcas{5000, 9000, {5000, 6000, 7000, 8000, 9000}},
                                         CasoMarcas{4873.4, 8911.7, {5000, 6000, 7000, 8000}},
                                         CasoMarcas{5123, 8877, {6000, 7000, 8000}},
                                         CasoMarcas{6210, 7390, {6400, 6600, 6800, 7000, 7200}},
                                         CasoMarcas{0.3, 1.4, {0.5, 0.75, 1.0, 1.25}}, CasoMarcas{7000, 7000, {}},
                                         CasoMarcas{std::numeric_limits<double>::quiet_NaN(), 7000, {}}));

} // namespace
