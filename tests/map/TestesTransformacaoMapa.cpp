// The pixel <-> degree transform of the state map.

#include "common/Coordenada.h"
#include "map/MapaEstado.h"
#include "map/TransformacaoMapa.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rounds halves to even, as the query window does.
double Round(double v) { return std::nearbyint(v); }

enum class Eixo { Longitude, Latitude };
struct CasoEixo {
    Eixo eixo;
    double graus;
    double pixel;
};
void PrintTo(const CasoEixo& c, std::ostream* os)
{
    *os << (c.eixo == Eixo::Longitude ? "longitude " : "latitude ") << c.graus;
}

class TransformacaoEixo : public ::testing::TestWithParam<CasoEixo> {};
TEST_P(TransformacaoEixo, CalibrationPointsGiveTheirPixelsAndBack)
{
    const auto [eixo, graus, pixel] = GetParam();
    const TransformacaoMapa& t = TransformacaoSaoPaulo;
    const double x = eixo == Eixo::Longitude ? t.x(graus) : t.y(graus);
    EXPECT_EQ(Round(x), pixel);
    EXPECT_NEAR(eixo == Eixo::Longitude ? t.longitude(x) : t.latitude(x), graus, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(Mapa, TransformacaoEixo,
                         ::testing::Values(CasoEixo{Eixo::Longitude, 44.26043459, 443},
                                           CasoEixo{Eixo::Longitude, 53.06965657, 2},
                                           CasoEixo{Eixo::Longitude, 47.0, 306}, CasoEixo{Eixo::Longitude, 44.16, 448},
                                           CasoEixo{Eixo::Longitude, 53.1096, 0},
                                           CasoEixo{Eixo::Latitude, 22.66548095, 230},
                                           CasoEixo{Eixo::Latitude, 22.58557871, 226},
                                           CasoEixo{Eixo::Latitude, 22.0, 197}, CasoEixo{Eixo::Latitude, 18.0711, 0}));

TEST(Transformacao, ScaleIsTheSameOnBothAxes)
{
    EXPECT_NEAR(TransformacaoSaoPaulo.pixelsPorGrauX(), 50.0612, 1e-4);
    EXPECT_NEAR(TransformacaoSaoPaulo.pixelsPorGrauY(), 50.0612, 1e-4);
}

// Over the whole map, fractions of a pixel included: a pixel taken to degrees and back is
// the same pixel to 1e-9 and rounds to the same whole pixel, and a place taken to its pixel
// and back is the same place to 1e-9 degrees.
TEST(Transformacao, RoundTripsOverTheWholeMap)
{
    const TransformacaoMapa& t = TransformacaoSaoPaulo;
    // Halves are left out: which way they round is a matter of the last bit.
    const double fracoes[] = {-0.4, -0.2, 0.0, 0.2, 0.4};
    for (int j = 0; j < AlturaMapa; ++j)
        for (int i = 0; i < LarguraMapa; ++i)
            for (const double f : fracoes) {
                const double px = i + f, py = j - f;
                const PontoPixel volta = t.PixelDe(t.GrausDe({px, py}));
                ASSERT_NEAR(volta.x, px, 1e-9) << px << ", " << py;
                ASSERT_NEAR(volta.y, py, 1e-9) << px << ", " << py;
                ASSERT_EQ(Round(volta.x), i) << px << ", " << py;
                ASSERT_EQ(Round(volta.y), j) << px << ", " << py;
            }

    const PontoGraus noroeste = t.GrausDe({-0.5, -0.5});
    const PontoGraus sudeste = t.GrausDe({LarguraMapa - 0.5, AlturaMapa - 0.5});
    const int passos = 1000;
    for (int a = 0; a <= passos; ++a)
        for (int b = 0; b <= passos; ++b) {
            const PontoGraus graus{noroeste.latitude + (sudeste.latitude - noroeste.latitude) * a / passos,
                                   noroeste.longitude + (sudeste.longitude - noroeste.longitude) * b / passos};
            const PontoGraus volta = t.GrausDe(t.PixelDe(graus));
            ASSERT_NEAR(volta.latitude, graus.latitude, 1e-9) << graus.latitude << ", " << graus.longitude;
            ASSERT_NEAR(volta.longitude, graus.longitude, 1e-9) << graus.latitude << ", " << graus.longitude;
        }
}

// The map's own map point agrees with the transform, signed as the layer's coordinates.
struct CasoPixel {
    double x, y;
    double latitude, longitude; // degrees south and west; NaN when not checked
};

class PontoDoPixelMapa : public ::testing::TestWithParam<CasoPixel> {};
TEST_P(PontoDoPixelMapa, MapPointGoesBackToItsPixel)
{
    const CasoPixel c = GetParam();
    const MapaEstado mapa;
    const PontoMapa p = mapa.PontoMapaDoPixel(c.x, c.y);
    EXPECT_LT(p.x, 0);
    EXPECT_LT(p.y, 0);
    if (!std::isnan(c.latitude)) {
        EXPECT_NEAR(p.Latitude(), c.latitude, 1e-4);
        EXPECT_NEAR(p.Longitude(), c.longitude, 1e-4);
    }
    EXPECT_EQ(Round(TransformacaoSaoPaulo.x(p.Longitude())), c.x);
    EXPECT_EQ(Round(TransformacaoSaoPaulo.y(p.Latitude())), c.y);
}
const double Livre = std::nan("");
INSTANTIATE_TEST_SUITE_P(Mapa, PontoDoPixelMapa,
                         ::testing::Values(CasoPixel{443, 230, 22.66548095, 44.26043459},
                                           CasoPixel{2, 226, 22.58557871, 53.06965657},
                                           CasoPixel{0, 0, 18.0711, 53.1096}, CasoPixel{447, 0, Livre, Livre},
                                           CasoPixel{0, 447, Livre, Livre}, CasoPixel{447, 447, Livre, Livre},
                                           CasoPixel{-2, 452, Livre, Livre}, CasoPixel{306, 197, Livre, Livre}));

} // namespace
