// The stations' correlations: the same bits as the Eigen expressions the model used
// before, whatever the processor, for station counts around the lanes' widths and the
// model's, at distances from nought to beyond the exponential's clamp.

#include "estimation/CorrelacoesMatern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

struct Caso {
    int estacoes;
    double escala; // of the distances, in range units
};

class Correlacoes : public ::testing::TestWithParam<Caso> {};

TEST_P(Correlacoes, MesmosBitsQueAsExpressoesDoEigen)
{
    const Caso caso = GetParam();
    std::mt19937_64 gerador(static_cast<std::uint64_t>(caso.estacoes) * 1000 + 7);
    std::uniform_real_distribution<double> uniforme(-1.0, 1.0);
    Eigen::MatrixXd pontos(caso.estacoes, 4);
    for (int i = 0; i < caso.estacoes; ++i)
        for (int j = 0; j < 4; ++j)
            pontos(i, j) = caso.escala * uniforme(gerador);
    for (int lugar = 0; lugar < 200; ++lugar) {
        double x = caso.escala * uniforme(gerador), y = caso.escala * uniforme(gerador);
        double z = caso.escala * uniforme(gerador);
        if (lugar == 0 && caso.estacoes > 0) // at a station: s = 0
            x = pontos(0, 0), y = pontos(0, 1), z = pontos(0, 2);
        Eigen::ArrayXd obtido, esperado;
        CorrelacoesMatern(pontos, x, y, z, obtido);
        CorrelacoesMaternEigen(pontos, x, y, z, esperado);
        ASSERT_EQ(obtido.size(), caso.estacoes);
        for (int i = 0; i < caso.estacoes; ++i) {
            if (std::isnan(esperado[i])) {
                ASSERT_TRUE(std::isnan(obtido[i])) << "estação " << i;
                continue;
            }
            ASSERT_EQ(std::memcmp(&obtido[i], &esperado[i], sizeof(double)), 0)
                << "estação " << i << ": " << obtido[i] << " contra " << esperado[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Estacoes, Correlacoes,
                         ::testing::Values(Caso{0, 1.0}, Caso{1, 1.0}, Caso{2, 1.0}, Caso{3, 0.5}, Caso{5, 1.0},
                                           Caso{6, 2.0}, Caso{7, 1.0}, Caso{86, 1.5}, Caso{87, 1.0}, Caso{87, 1e-6},
                                           Caso{87, 300.0}, Caso{87, 1e200}),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                             return "caso" + std::to_string(info.index);
                         });

// A NaN in a station's position gives NaN there and nowhere else, as before.
TEST(Correlacoes, NaNSoOndeEsta)
{
    Eigen::MatrixXd pontos = Eigen::MatrixXd::Constant(9, 3, 0.25);
    pontos(4, 2) = std::numeric_limits<double>::quiet_NaN();
    Eigen::ArrayXd r;
    CorrelacoesMatern(pontos, 0.0, 0.0, 0.0, r);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::isnan(r[i]), i == 4) << i;
}

} // namespace
