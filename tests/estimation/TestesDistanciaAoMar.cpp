// The distance to the sea that sets the interval's factor: exact on the grid's own nodes,
// continuous between them, and the coast's weight falling from 1 to 0 without a step.

#include "estimation/DistanciaAoMar.h"

#include "common/Excecoes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kKmPorGrau = 111.195;
const double kCosReferencia = std::cos(22.5 * 3.14159265358979323846 / 180.0);

// A 41 x 61 grid of 0.01° over 22-22.4° S, 45-45.6° W, land at 500 m but for one sea column
// at the grid's eastern edge (the last column, 45° W) from row 20 down.
struct GradeTeste {
    Matriz m;
    GradeAltitudes altitudes;
    RelevoModelo grade;
    GradeTeste()
    {
        m.Dimensiona(41, 61);
        for (std::int32_t i = 0; i < m.Linhas(); ++i)
            for (std::int32_t j = 0; j < m.Colunas(); ++j)
                m(i, j) = (j == m.Colunas() - 1 && i >= 20) ? -10.0 : 500.0;
        Refaz();
        grade.limites = {45.0, 45.6, 22.0, 22.4};
    }
    // The grid from `m`, after a change.
    void Refaz()
    {
        altitudes = GradeAltitudes::DeValores(m);
        grade.grade = &altitudes;
    }
};

TEST(DistanciaAoMar, DistanciaNosNosEEntreEles)
{
    const GradeTeste g;
    const DistanciaAoMar mar(g.grade);
    const double kmLon = 0.01 * kKmPorGrau * kCosReferencia, kmLat = 0.01 * kKmPorGrau;
    struct Caso {
        const char* nome;
        double lat, lon, km;
    };
    for (const Caso& c : {
             Caso{"no mar", 22.3, 45.0, 0.0},
             Caso{"20 nós a oeste do mar", 22.3, 45.2, 20 * kmLon},
             Caso{"ao norte da ponta do mar, na mesma coluna", 22.0, 45.0, 20 * kmLat},
             Caso{"na diagonal da ponta", 22.1, 45.2, std::hypot(10 * kmLat, 20 * kmLon)},
         }) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(mar.Em(c.lat, c.lon), c.km, 1e-9);
    }
    // Between nodes kept the distance is interpolated: never below the nearer node's nor
    // above the farther's.
    const double meio = mar.Em(22.3, 45.205);
    EXPECT_GT(meio, mar.Em(22.3, 45.2));
    EXPECT_LT(meio, mar.Em(22.3, 45.22));
    EXPECT_TRUE(std::isnan(mar.Em(21.9, 45.3))) << "fora da grade";
    EXPECT_TRUE(std::isnan(mar.Em(22.2, 45.7))) << "fora da grade";
}

TEST(DistanciaAoMar, GradeSemMarDaDistanciaEnorme)
{
    GradeTeste g;
    for (std::int32_t i = 0; i < g.m.Linhas(); ++i)
        g.m(i, g.m.Colunas() - 1) = 1.0;
    g.Refaz();
    EXPECT_GT(DistanciaAoMar(g.grade).Em(22.2, 45.3), 1e6);
    Matriz pequena;
    pequena.Dimensiona(1, 5);
    const GradeAltitudes gradePequena = GradeAltitudes::DeValores(pequena);
    EXPECT_THROW(DistanciaAoMar(RelevoModelo{&gradePequena, g.grade.limites}), ERangeError);
}

TEST(DistanciaAoMar, PesoDaCostaSemDegrau)
{
    struct Caso {
        double km, peso;
    };
    for (const Caso& c : {Caso{0.0, 1.0}, Caso{30.0, 1.0}, Caso{35.0, 0.75}, Caso{40.0, 0.5}, Caso{50.0, 0.0},
                          Caso{500.0, 0.0}, Caso{std::nan(""), 0.0}})
        EXPECT_DOUBLE_EQ(PesoCosta(c.km, 40.0), c.peso) << c.km;
}

} // namespace
