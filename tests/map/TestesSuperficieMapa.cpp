// The erosivity surface over the map: which pixels are estimated, where, and its range.

#include "map/MapaEstado.h"
#include "map/SuperficieMapa.h"
#include "tests/map/CamadaTeste.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>
#include <stdexcept>

using namespace camada_teste;

namespace {

// A square with a square hole, and a separate square.
std::vector<Forma> Camada()
{
    return {{Quadrado(100, 100, 300, 300), Quadrado(150, 150, 250, 250)}, {Quadrado(320, 320, 360, 360)}};
}

// Tells the place apart on both axes, so that a swapped or misplaced argument shows.
double Plano(double latSul, double lonOeste) { return 1000.0 * latSul - 10.0 * lonOeste; }

void Carrega(MapaEstado& mapa, const QString& pasta)
{
    ASSERT_TRUE(mapa.AbrePasta(pasta));
    mapa.CarregaContorno();
}

// The example layer and the shipped outline: each inside pixel holds the estimate at its
// own place, each other pixel NaN, and the range is that of the stored values.
class SuperficieCamada : public ::testing::TestWithParam<bool> {};
TEST_P(SuperficieCamada, InsidePixelsHoldTheEstimateAtTheirPlaceAndTheRestNaN)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MapaEstado mapa;
    if (GetParam()) {
        Carrega(mapa, QStringLiteral(PLUVIAR_DADOS_DIR));
    } else {
        Escreve(dir.path(), Camada());
        Carrega(mapa, dir.path());
    }
    int chamadas = 0;
    const SuperficieMapa superficie =
        CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), [&chamadas](double latSul, double lonOeste) {
            ++chamadas;
            return Plano(latSul, lonOeste);
        });

    int dentro = 0;
    float minimo = std::numeric_limits<float>::infinity();
    float maximo = -minimo;
    for (int y = 0; y < MapaEstado::Altura; ++y)
        for (int x = 0; x < MapaEstado::Largura; ++x) {
            const float valor = superficie.Valor(x, y);
            if (!mapa.DentroDoEstado(x, y)) {
                ASSERT_TRUE(std::isnan(valor)) << x << ", " << y;
                continue;
            }
            ++dentro;
            const PontoGraus lugar = TransformacaoSaoPaulo.GrausDe({double(x), double(y)});
            ASSERT_EQ(valor, static_cast<float>(Plano(lugar.latitude, lugar.longitude))) << x << ", " << y;
            minimo = std::min(minimo, valor);
            maximo = std::max(maximo, valor);
        }
    EXPECT_GT(dentro, 10000);
    EXPECT_EQ(chamadas, dentro);
    EXPECT_EQ(superficie.PixelsComValor(), dentro);
    EXPECT_EQ(superficie.PixelsSemValor(), 0);
    EXPECT_EQ(superficie.Minimo(), minimo);
    EXPECT_EQ(superficie.Maximo(), maximo);
    for (const auto& [x, y] : {std::pair{-1, 200}, {200, -1}, {448, 200}, {200, 448}})
        EXPECT_TRUE(std::isnan(superficie.Valor(x, y))) << x << ", " << y;
}
INSTANTIATE_TEST_SUITE_P(Mapa, SuperficieCamada, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ShippedOutline" : "ExampleLayer"; });

class SuperficieExemplo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Escreve(dir.path(), Camada());
        Carrega(mapa, dir.path());
    }
    QTemporaryDir dir;
    MapaEstado mapa;
};

// Places the estimate cannot value stay NaN, are counted apart and stay out of the range.
TEST_F(SuperficieExemplo, PlacesWithoutAValueStayNaNAndOutOfTheRange)
{
    const double oesteDoMeio = TransformacaoSaoPaulo.longitude(200.0);
    const SuperficieMapa superficie =
        CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), [oesteDoMeio](double latSul, double lonOeste) {
            if (lonOeste > oesteDoMeio) // the western half
                return std::numeric_limits<double>::quiet_NaN();
            if (lonOeste < TransformacaoSaoPaulo.longitude(330.0)) // the small square
                return latSul < TransformacaoSaoPaulo.latitude(340.0) ? std::numeric_limits<double>::infinity()
                                                                      : -1e300; // not a float either
            return Plano(latSul, lonOeste);
        });
    EXPECT_TRUE(std::isnan(superficie.Valor(120, 120)));
    EXPECT_TRUE(std::isnan(superficie.Valor(340, 330)));
    EXPECT_TRUE(std::isnan(superficie.Valor(340, 350)));
    EXPECT_FALSE(std::isnan(superficie.Valor(280, 280)));
    int dentro = 0;
    float minimo = std::numeric_limits<float>::infinity();
    float maximo = -minimo;
    for (int y = 0; y < MapaEstado::Altura; ++y)
        for (int x = 0; x < MapaEstado::Largura; ++x) {
            dentro += mapa.DentroDoEstado(x, y);
            const float valor = superficie.Valor(x, y);
            if (std::isnan(valor))
                continue;
            ASSERT_GE(x, 200);
            minimo = std::min(minimo, valor);
            maximo = std::max(maximo, valor);
        }
    EXPECT_EQ(superficie.PixelsComValor() + superficie.PixelsSemValor(), dentro);
    EXPECT_GT(superficie.PixelsSemValor(), superficie.PixelsComValor());
    EXPECT_EQ(superficie.Minimo(), minimo);
    EXPECT_EQ(superficie.Maximo(), maximo);
}

TEST_F(SuperficieExemplo, NoValueAnywhereHasNoRange)
{
    const SuperficieMapa superficie = CalculaSuperficie(
        mapa.Interior(), mapa.Transformacao(), [](double, double) { return std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_FALSE(superficie.TemValores());
    EXPECT_GT(superficie.PixelsSemValor(), 30000);
    EXPECT_TRUE(std::isnan(superficie.Minimo()));
    EXPECT_TRUE(std::isnan(superficie.Maximo()));

    const SuperficieMapa vazia;
    EXPECT_FALSE(vazia.TemValores());
    EXPECT_TRUE(std::isnan(vazia.Valor(200, 120)));
}

TEST_F(SuperficieExemplo, ErrorOfTheEstimatePassesThrough)
{
    EXPECT_THROW(CalculaSuperficie(mapa.Interior(), mapa.Transformacao(),
                                   [](double, double) -> double { throw std::runtime_error("rede"); }),
                 std::runtime_error);
}

// As the window will do it: copies of the interior and transform go to a worker thread
// while the map's own thread keeps drawing and takes a new layer.
TEST_F(SuperficieExemplo, WorkerThreadGetsTheSameSurface)
{
    const SuperficieMapa aqui = CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), Plano);
    auto tarefa = std::async(std::launch::async, [interior = mapa.Interior(), transformacao = mapa.Transformacao()] {
        return CalculaSuperficie(interior, transformacao, Plano);
    });
    mapa.Imagem();
    Escreve(dir.path(), {{Quadrado(20, 20, 60, 60)}});
    mapa.CarregaContorno();
    const SuperficieMapa la = tarefa.get();
    EXPECT_EQ(la.PixelsComValor(), aqui.PixelsComValor());
    for (int y = 0; y < SuperficieMapa::Altura; y += 7)
        for (int x = 0; x < SuperficieMapa::Largura; x += 3) {
            const float a = aqui.Valor(x, y), b = la.Valor(x, y);
            ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << x << ", " << y;
        }
}

} // namespace
