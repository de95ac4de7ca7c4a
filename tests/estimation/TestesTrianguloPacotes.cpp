// The packed lower triangle against a plain product, at orders around the panel width and
// at the model's size, and the guarantee that only the lower triangle is read.

#include "TrianguloPacotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class Triangulo : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Triangulo, IgualAoProdutoSimples)
{
    const std::size_t n = GetParam();
    // A column-major matrix with a full upper part of NaN: reading it would show.
    std::vector<double> a(n * n, std::nan(""));
    std::vector<double> v;
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = j; i < n; ++i)
            a[j * n + i] = std::sin(1.0 + static_cast<double>(i * 7 + j * 3)) / static_cast<double>(i + 1);
    TrianguloPacotes t;
    t.Monta(a.data(), n);
    ASSERT_EQ(t.Ordem(), n);
    ASSERT_EQ(t.Comprimento() % 4, 0u);
    ASSERT_GE(t.Comprimento(), n);
    ASSERT_LT(t.Comprimento(), n + 4);
    v.assign(t.Comprimento(), 0.0);
    for (std::size_t j = 0; j < n; ++j)
        v[j] = std::cos(0.3 * static_cast<double>(j));

    double esperado = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double linha = 0.0;
        for (std::size_t j = 0; j <= i; ++j)
            linha += a[j * n + i] * v[j];
        esperado += linha * linha;
    }
    const double obtido = t.NormaQuadradaDoProduto(v.data());
    EXPECT_NEAR(obtido, esperado, 1e-13 * std::max(1.0, esperado));
    // Always the same bits for the same input.
    EXPECT_EQ(obtido, t.NormaQuadradaDoProduto(v.data()));
}

INSTANTIATE_TEST_SUITE_P(Ordens, Triangulo, ::testing::Values(1, 2, 3, 4, 5, 7, 8, 9, 87));

TEST(TrianguloVazio, NormaZero)
{
    TrianguloPacotes t;
    t.Monta(nullptr, 0);
    EXPECT_EQ(t.Comprimento(), 0u);
    EXPECT_EQ(t.NormaQuadradaDoProduto(nullptr), 0.0);
}

} // namespace
