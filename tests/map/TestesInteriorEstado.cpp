// The inside test's mask against the exact test of each pixel's map point.

#include "map/InteriorEstado.h"
#include "map/MapaEstado.h"
#include "tests/map/CamadaTeste.h"

#include <QPolygonF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace camada_teste;

namespace {

// The reference: QPolygonF's odd-even test over whole rings, shape by shape, with nothing
// of the map core's own shortcuts (pieces, boxes, mask).
bool DentroPorAneis(const ContornoEstado& contorno, const PontoMapa& ponto)
{
    const QPointF p(ponto.x, ponto.y);
    for (const FormaContorno& forma : contorno) {
        bool dentro = false;
        for (const AnelContorno& anel : forma.aneis) {
            QPolygonF poligono;
            for (const PontoMapa& v : anel)
                poligono.append(QPointF(v.x, v.y));
            if (poligono.containsPoint(p, Qt::OddEvenFill))
                dentro = !dentro;
        }
        if (dentro)
            return true;
    }
    return false;
}

struct CasoMascara {
    const char* nome;
    std::vector<Forma> formas;
};
void PrintTo(const CasoMascara& c, std::ostream* os) { *os << c.nome; }

// Layers whose edges run along pixel rows and columns or through pixel points, where a
// scanline fill and the exact test are most likely to part.
std::vector<CasoMascara> CasosMascara()
{
    Anel pente; // teeth whose tips and notches lie on rows, joined by edges along rows
    pente.push_back({40, 300});
    for (int k = 0; k < 10; ++k) {
        pente.push_back({40.0 + 20 * k, 200});
        pente.push_back({50.0 + 20 * k, 230});
    }
    pente.push_back({240, 200});
    pente.push_back({240, 300});
    pente.push_back({40, 300});
    Anel aberto = Quadrado(300, 40, 400, 140);
    aberto.pop_back();
    return {
        {"squares with a hole, an island and two parts",
         {{Quadrado(100, 100, 300, 300), Quadrado(150, 150, 250, 250), Quadrado(180, 180, 220, 220)},
          {Quadrado(320, 320, 360, 360), Quadrado(380, 380, 420, 420)}}},
        {"diagonals through pixel points", {{Anel{{50, 50}, {250, 50}, {50, 250}, {50, 50}}}}},
        {"steep and shallow slopes", {{Anel{{10, 400}, {11, 10}, {437, 11}, {300, 446}, {10, 400}}}}},
        {"comb with vertices on rows", {{pente}}},
        {"ring left open", {{aberto}}},
        {"overlapping shapes add up, not cancel", {{Quadrado(60, 60, 200, 200)}, {Quadrado(120, 120, 260, 260)}}},
        {"ring crossing itself", {{Anel{{100, 100}, {300, 300}, {300, 100}, {100, 300}, {100, 100}}}}},
        {"ring beyond the map", {{Quadrado(-300, 200, 900, 260), Quadrado(-1, -1, 448, 448)}}},
    };
}

class Mascara : public ::testing::TestWithParam<CasoMascara> {};
TEST_P(Mascara, EveryPixelMatchesTheExactTest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Escreve(dir.path(), GetParam().formas);
    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(dir.path()));
    mapa.CarregaContorno();

    int dentro = 0;
    for (int y = 0; y < MapaEstado::Altura; ++y)
        for (int x = 0; x < MapaEstado::Largura; ++x) {
            const bool esperado = DentroPorAneis(mapa.Contorno(), mapa.PontoMapaDoPixel(x, y));
            ASSERT_EQ(mapa.DentroDoEstado(x, y), esperado) << "pixel " << x << ", " << y;
            dentro += esperado;
        }
    EXPECT_GT(dentro, 1000);
    EXPECT_LT(dentro, MapaEstado::Largura * MapaEstado::Altura);
}
INSTANTIATE_TEST_SUITE_P(Mapa, Mascara, ::testing::ValuesIn(CasosMascara()));

// On the shipped outline (tens of thousands of vertices): the mask equals the map core's
// exact test at every pixel, and that exact test, cut into pieces, equals the plain test
// over whole rings wherever the answer changes from a pixel to the next and on a sparse
// grid elsewhere.
TEST(MascaraEntregue, EveryPixelMatchesTheExactTest)
{
    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(QStringLiteral(PLUVIAR_DADOS_DIR)));
    mapa.CarregaContorno();
    const InteriorEstado& interior = mapa.Interior();

    int dentro = 0;
    int conferidos = 0;
    for (int y = 0; y < MapaEstado::Altura; ++y)
        for (int x = 0; x < MapaEstado::Largura; ++x) {
            const PontoMapa ponto = mapa.PontoMapaDoPixel(x, y);
            const bool exato = interior.ContemPonto(ponto);
            ASSERT_EQ(mapa.DentroDoEstado(x, y), exato) << "pixel " << x << ", " << y;
            dentro += exato;

            const bool borda =
                (x > 0 && mapa.DentroDoEstado(x - 1, y) != exato) || (y > 0 && mapa.DentroDoEstado(x, y - 1) != exato);
            if (borda || (x % 16 == 0 && y % 16 == 0)) {
                ASSERT_EQ(DentroPorAneis(mapa.Contorno(), ponto), exato) << "pixel " << x << ", " << y;
                ++conferidos;
            }
        }
    // About 248,000 km2 at roughly 2.2 km a pixel side; an outline of some thousands of
    // pixels.
    EXPECT_GT(dentro, 45000);
    EXPECT_LT(dentro, 60000);
    EXPECT_GT(conferidos, 2000);
}

} // namespace
