// The packed lower triangle: the same bits as the Eigen product the model used before,
// at orders around the panel and group widths and at the model's size, reading only the
// lower triangle.

#include "estimation/TrianguloPacotes.h"

#include <Eigen/Core>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class Triangulo : public ::testing::TestWithParam<int> {};

TEST_P(Triangulo, MesmosBitsQueOProdutoDoEigen)
{
    const int n = GetParam();
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i)
            a(i, j) = std::sin(1.0 + i * 7 + j * 3) / (i + 1);
    Eigen::VectorXd x(n);
    for (int j = 0; j < n; ++j)
        x(j) = std::exp(-0.1 * j) * (1.0 + 0.3 * std::cos(j));

    // The upper part holds NaN: reading it would show.
    Eigen::MatrixXd comNaN = a;
    for (int j = 1; j < n; ++j)
        for (int i = 0; i < j; ++i)
            comNaN(i, j) = std::nan("");
    TrianguloPacotes t;
    t.Monta(comNaN.data(), static_cast<std::size_t>(n));
    ASSERT_EQ(t.Ordem(), static_cast<std::size_t>(n));
    ASSERT_GE(t.Comprimento(), t.Ordem());
    std::vector<double> v(t.Comprimento(), 0.0);
    for (int j = 0; j < n; ++j)
        v[static_cast<std::size_t>(j)] = x(j);
    const double obtido = t.NormaQuadradaDoProduto(v.data());

    Eigen::VectorXd produto;
    produto.noalias() = a.triangularView<Eigen::Lower>() * x;
    const double eigen = produto.squaredNorm();
#if !defined(__AVX__)
    // Built as the library is (two-double packets): the very same bits.
    EXPECT_EQ(obtido, eigen);
#else
    EXPECT_NEAR(obtido, eigen, 1e-13 * eigen);
#endif
}

INSTANTIATE_TEST_SUITE_P(Ordens, Triangulo, ::testing::Values(1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 87));

TEST(TrianguloVazio, NormaZero)
{
    TrianguloPacotes t;
    t.Monta(nullptr, 0);
    EXPECT_EQ(t.Comprimento(), 0u);
    EXPECT_EQ(t.NormaQuadradaDoProduto(nullptr), 0.0);
}

} // namespace
