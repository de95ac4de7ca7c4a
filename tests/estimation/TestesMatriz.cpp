// Matriz and the network's element-wise functions: shapes, the extended-precision
// arithmetic with its double rounding, and the floating-point errors.

#include "common/Excecoes.h"
#include "estimation/FuncoesMatriz.h"
#include "estimation/Matriz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Linhas = std::vector<std::vector<double>>;

// The column count is taken from the first row, so every row should have that length. An empty
// list gives a 0×0 matrix.
Matriz MatrizDe(const Linhas& linhas)
{
    Matriz m;
    m.Dimensiona(static_cast<std::int32_t>(linhas.size()),
                 linhas.empty() ? 0 : static_cast<std::int32_t>(linhas[0].size()));
    for (std::size_t i = 0; i < linhas.size(); ++i)
        for (std::size_t j = 0; j < linhas[i].size(); ++j)
            m(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)) = linhas[i][j];
    return m;
}

// Exact comparison, shape included: the arithmetic rules fix every bit.
void EsperaIgual(const Matriz& m, std::int32_t linhas, std::int32_t colunas, const std::vector<double>& elementos)
{
    // Shape is asserted first so no index goes past the matrix. Elements use ==, so +0 and −0
    // compare equal here.
    ASSERT_EQ(m.Linhas(), linhas);
    ASSERT_EQ(m.Colunas(), colunas);
    ASSERT_EQ(elementos.size(), static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas));
    for (std::int32_t i = 0; i < linhas; ++i)
        for (std::int32_t j = 0; j < colunas; ++j)
            EXPECT_EQ(m(i, j), elementos[static_cast<std::size_t>(i * colunas + j)]) << "(" << i << ", " << j << ")";
}

const double kInf = std::numeric_limits<double>::infinity();
const double kMaxDouble = std::numeric_limits<double>::max();

// ---------------------------------------------------------------------------------------
struct CasoDimensiona {
    // Names the case in test output.
    const char* nome;
    // The starting contents, built by MatrizDe.
    Linhas inicial;
    // The shape requested.
    std::int32_t linhas, colunas;
    // The shape that results. It differs from the request when zero rows drops the columns.
    std::int32_t linhasEsperadas, colunasEsperadas;
    std::vector<double> esperados;
};

void PrintTo(const CasoDimensiona& c, std::ostream* os) { *os << c.nome; }

class Dimensiona : public testing::TestWithParam<CasoDimensiona> {};

// In Enlarge, {{1,2},{3,4}} grown to 3×3 keeps 1, 2, 3, 4 in place and fills the new cells with 0.
// In FewerColumnsMoreRows, column 0 of each old row survives (1, 4) and the new row is 0.
TEST_P(Dimensiona, KeepsTheOverlapAndZeroesTheRest)
{
    const auto& c = GetParam();
    Matriz m = MatrizDe(c.inicial);
    m.Dimensiona(c.linhas, c.colunas);
    EsperaIgual(m, c.linhasEsperadas, c.colunasEsperadas, c.esperados);
    // Vazia depends only on the rows: a 3×0 matrix is not empty.
    EXPECT_EQ(m.Vazia(), c.linhasEsperadas == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Dimensiona,
    testing::Values(CasoDimensiona{"NewIsEmpty", {}, 0, 0, 0, 0, {}},
                    CasoDimensiona{"RowsOfLengthZero", {}, 3, 0, 3, 0, {}},
                    CasoDimensiona{"ZeroRowsIgnoresColumns", {{1, 2}}, 0, 5, 0, 0, {}},
                    CasoDimensiona{"Enlarge", {{1, 2}, {3, 4}}, 3, 3, 3, 3, {1, 2, 0, 3, 4, 0, 0, 0, 0}},
                    CasoDimensiona{"Shrink", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 2, 2, 2, 2, {1, 2, 4, 5}},
                    CasoDimensiona{"MoreRowsSameColumns", {{1, 2}, {3, 4}}, 3, 2, 3, 2, {1, 2, 3, 4, 0, 0}},
                    CasoDimensiona{"FewerColumnsMoreRows", {{1, 2, 3}, {4, 5, 6}}, 3, 1, 3, 1, {1, 4, 0}},
                    CasoDimensiona{"EmptyThenSized", {}, 2, 2, 2, 2, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoContagemNegativa {
    std::int32_t linhas, colunas;
};

class DimensionaNegativa : public testing::TestWithParam<CasoContagemNegativa> {};

// A negative count must throw ERangeError and leave the matrix as it was.
TEST_P(DimensionaNegativa, IsRefusedAndChangesNothing)
{
    Matriz m = MatrizDe({{1, 2}, {3, 4}});
    // A copy to compare against after the failed call.
    const Matriz antes = m;
    try {
        m.Dimensiona(GetParam().linhas, GetParam().colunas);
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
    EXPECT_EQ(m, antes);
}

// {0, −1} is refused too, so the sign check comes before the rule that zero rows ignores the
// columns.
INSTANTIATE_TEST_SUITE_P(Casos, DimensionaNegativa,
                         testing::Values(CasoContagemNegativa{-1, 2}, CasoContagemNegativa{2, -1},
                                         CasoContagemNegativa{0, -1},
                                         CasoContagemNegativa{std::numeric_limits<std::int32_t>::min(), 0}));

TEST(DimensionaMemoria, AShapeBeyondMemoryIsAnAllocationFailure)
{
    Matriz m = MatrizDe({{1}});
    // (2^31 − 1)² doubles cannot be allocated; the test expects std::bad_alloc and no change to
    // the matrix.
    EXPECT_THROW(m.Dimensiona(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()),
                 std::bad_alloc);
    EXPECT_EQ(m, MatrizDe({{1}}));
}

struct CasoElemento {
    std::int32_t i, j;
    // When non-null, the expected EListError text naming the offending index.
    const char* mensagem; // nullptr: inside
};

class Elemento : public testing::TestWithParam<CasoElemento> {};

TEST_P(Elemento, IsCheckedOnBothIndices)
{
    const Matriz m = MatrizDe({{1, 2, 3}, {4, 5, 6}});
    const auto& c = GetParam();
    if (!c.mensagem) {
        // Inside the bounds, the checked Elemento must equal the unchecked operator().
        EXPECT_EQ(m.Elemento(c.i, c.j), m(c.i, c.j));
        return;
    }
    try {
        m.Elemento(c.i, c.j);
        FAIL() << "no error";
    } catch (const EListError& e) {
        // The message names whichever index is out: the row in (2, 0) and the column in (0, 3).
        EXPECT_STREQ(e.what(), c.mensagem);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Elemento,
                         testing::Values(CasoElemento{1, 2, nullptr}, CasoElemento{0, 0, nullptr},
                                         CasoElemento{2, 0, "List index out of bounds (2)"},
                                         CasoElemento{-1, 0, "List index out of bounds (-1)"},
                                         CasoElemento{0, 3, "List index out of bounds (3)"},
                                         CasoElemento{1, -5, "List index out of bounds (-5)"}));

TEST(ElementoVazia, EveryIndexIsOutside)
{
    // A 0×0 matrix has no valid index.
    EXPECT_THROW(Matriz().Elemento(0, 0), EListError);
    Matriz semColunas;
    // A 3×0 matrix has rows but no valid column, so (0, 0) is still outside.
    semColunas.Dimensiona(3, 0);
    EXPECT_THROW(semColunas.Elemento(0, 0), EListError);
}

// ---------------------------------------------------------------------------------------
// Operations that succeed: the result, exactly; `nullptr` shapes mean "no matrix".
struct CasoOperacao {
    const char* nome;
    // Returns std::nullopt when the operands' shapes do not fit.
    std::function<std::optional<Matriz>()> operacao;
    // Whether a result is expected. Mismatched shapes give no matrix rather than an exception.
    bool existe;
    std::int32_t linhas, colunas;
    std::vector<double> esperados;
};

void PrintTo(const CasoOperacao& c, std::ostream* os) { *os << c.nome; }

class Operacao : public testing::TestWithParam<CasoOperacao> {};

TEST_P(Operacao, GivesTheExactResult)
{
    const auto& c = GetParam();
    const std::optional<Matriz> r = c.operacao();
    // Checked first, so no result is expected from a mismatch and a missing result is caught.
    ASSERT_EQ(r.has_value(), c.existe);
    if (r)
        EsperaIgual(*r, c.linhas, c.colunas, c.esperados);
}

// 2^-30, chosen so that squaring 1 + 2^-30 produces a 2^-60 term.
const double k2m30 = std::ldexp(1.0, -30);

INSTANTIATE_TEST_SUITE_P(
    Casos, Operacao,
    testing::Values(CasoOperacao{"SomaShapesDiffer",
                                 [] {
                                     return MatrizDe({{1}, {2}}).Soma(MatrizDe({{1}, {2}, {3}}));
                                 },
                                 false,
                                 0,
                                 0,
                                 {}},
                    CasoOperacao{"SomaColumnsDiffer",
                                 [] {
                                     return MatrizDe({{1, 2}}).Soma(MatrizDe({{1}}));
                                 },
                                 false,
                                 0,
                                 0,
                                 {}},
                    CasoOperacao{"Soma",
                                 [] {
                                     return MatrizDe({{1}, {2}, {3}}).Soma(MatrizDe({{10}, {20}, {-3}}));
                                 },
                                 true,
                                 3,
                                 1,
                                 {11, 22, 0}},
                    CasoOperacao{"SomaEmpty", [] { return Matriz().Soma(Matriz()); }, true, 0, 0, {}},
                    CasoOperacao{
                        "SomaUnderflowIsSilent",
                        [] { return MatrizDe({{std::numeric_limits<double>::denorm_min()}}).Soma(MatrizDe({{0}})); },
                        true,
                        1,
                        1,
                        {std::numeric_limits<double>::denorm_min()}},
                    CasoOperacao{"Multiplica5x3By3x1",
                                 [] {
                                     // Row by row: 1 + 20 + 300 = 321, −1 + 0 + 100 = 99, and 0.5
                                     // + 2.5 + 0 = 3.
                                     return MatrizDe({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, 0, 1}, {0.5, 0.25, 0}})
                                         .Multiplica(MatrizDe({{1}, {10}, {100}}));
                                 },
                                 true,
                                 5,
                                 1,
                                 {321, 654, 987, 99, 3}},
                    CasoOperacao{"Multiplica2x2By2x3",
                                 [] {
                                     return MatrizDe({{1, 2}, {3, 4}}).Multiplica(MatrizDe({{1, 0, 2}, {0, 1, 3}}));
                                 },
                                 true,
                                 2,
                                 3,
                                 {1, 2, 8, 3, 4, 18}},
                    CasoOperacao{"MultiplicaMismatch",
                                 [] {
                                     return MatrizDe({{1, 2, 3}, {4, 5, 6}}).Multiplica(MatrizDe({{1}, {2}}));
                                 },
                                 false,
                                 0,
                                 0,
                                 {}},
                    // 1e16 + 1 is stored as 1e16 before the next term: the running sum is a double.
                    CasoOperacao{"MultiplicaRoundsRunningSum",
                                 [] {
                                     return MatrizDe({{1e16, 1, -1e16}}).Multiplica(MatrizDe({{1}, {1}, {1}}));
                                 },
                                 true,
                                 1,
                                 1,
                                 {0.0}},
                    // Each term is formed in extended precision: (1 + 2^-30)^2 - 1 keeps its 2^-60.
                    CasoOperacao{"MultiplicaTermInExtended",
                                 [] {
                                     // The sum starts at −1, and the second term is (1 + 2^-30)² =
                                     // 1 + 2^-29 + 2^-60. As a double that term would drop the
                                     // 2^-60. The expected 2^-29 + 2^-60 fits in a double only
                                     // because the cancellation happens before rounding.
                                     return MatrizDe({{-1, 1 + k2m30}}).Multiplica(MatrizDe({{1}, {1 + k2m30}}));
                                 },
                                 true,
                                 1,
                                 1,
                                 {std::ldexp(1.0, -29) + std::ldexp(1.0, -60)}},
                    CasoOperacao{"MultiplicaEmpty", [] { return Matriz().Multiplica(Matriz()); }, true, 0, 0, {}},
                    CasoOperacao{"MultiplicaInnerZero",
                                 [] {
                                     Matriz a;
                                     a.Dimensiona(2, 0);
                                     // 2×0 times 0×0 is a valid product and gives a 2×0 result.
                                     return a.Multiplica(Matriz());
                                 },
                                 true,
                                 2,
                                 0,
                                 {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Operandos, AreNeverChanged)
{
    const Matriz a = MatrizDe({{1, 2}, {3, 4}});
    const Matriz b = MatrizDe({{5, 6}, {7, 8}});
    // Copies taken before the calls, compared after them.
    const Matriz a0 = a, b0 = b;
    (void)a.Soma(b);
    (void)a.Multiplica(b);
    (void)TangenteSigmoide(a);
    (void)NormalizaEntrada(a, MatrizDe({{0, 0}, {0, 0}}), b);
    // Each operation must leave its operands untouched.
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

// ---------------------------------------------------------------------------------------
struct CasoElementar {
    const char* nome;
    // Produces the result to check.
    std::function<Matriz()> funcao;
    std::int32_t linhas, colunas;
    std::vector<double> esperados;
};

void PrintTo(const CasoElementar& c, std::ostream* os) { *os << c.nome; }

class Elementar : public testing::TestWithParam<CasoElementar> {};

TEST_P(Elementar, GivesTheExactResult)
{
    const auto& c = GetParam();
    // The whole result is compared, shape included.
    EsperaIgual(c.funcao(), c.linhas, c.colunas, c.esperados);
}

// NormalizaEntrada maps 2(x − min)/(max − min) − 1. For NormalizaEnds, 46.25 gives 2 × 2.25/9 − 1
// = −0.5, and 1000 gives 2000/2000 − 1 = 0. DesnormalizaSaida maps (y + 1)/2 × (max − min) + min,
// so y = 0 gives 0.5 × 11800 + 200 = 6100. In SigmoidSaturates, −5678 still gives −1, while the
// error cases show that −5679 overflows.
INSTANTIATE_TEST_SUITE_P(
    Casos, Elementar,
    testing::Values(
        CasoElementar{"SigmoidIsTanh",
                      [] {
                          return TangenteSigmoide(MatrizDe({{0}, {1}, {-1}}));
                      },
                      3,
                      1,
                      {0.0, 0.7615941559557649, -0.7615941559557649}},
        // e^(-2m) underflows silently for large m; just above the overflow threshold it still fits.
        CasoElementar{"SigmoidSaturates",
                      [] {
                          return TangenteSigmoide(MatrizDe({{20000, 1e300, -5678, -20}}));
                      },
                      1,
                      4,
                      {1, 1, -1, -1}},
        CasoElementar{"SigmoidEmpty", [] { return TangenteSigmoide(Matriz()); }, 0, 0, {}},
        CasoElementar{"NormalizaEnds",
                      [] {
                          return NormalizaEntrada(MatrizDe({{-22.5, 46.25, 1000}}), MatrizDe({{-22.5, 44, 0}}),
                                                  MatrizDe({{-20, 53, 2000}}));
                      },
                      1,
                      3,
                      {-1, -0.5, 0}},
        CasoElementar{"NormalizaMaxGivesOne",
                      [] {
                          return NormalizaEntrada(MatrizDe({{3}, {7}}), MatrizDe({{1}, {-7}}), MatrizDe({{3}, {7}}));
                      },
                      2,
                      1,
                      {1, 1}},
        // Min and Max larger than X: the positions of X are read, nothing else.
        CasoElementar{"NormalizaLargerBounds",
                      [] {
                          return NormalizaEntrada(MatrizDe({{2}}), MatrizDe({{0, 99}, {99, 99}}),
                                                  MatrizDe({{4, -99}, {-99, -99}}));
                      },
                      1,
                      1,
                      {0}},
        CasoElementar{"NormalizaEmpty", [] { return NormalizaEntrada(Matriz(), Matriz(), Matriz()); }, 0, 0, {}},
        CasoElementar{"DesnormalizaEnds",
                      [] {
                          return DesnormalizaSaida(MatrizDe({{-1, 1, 0}}), MatrizDe({{200, 200, 200}}),
                                                   MatrizDe({{12000, 12000, 12000}}));
                      },
                      1,
                      3,
                      {200, 12000, 6100}},
        // Max == Min divides by nothing: Min itself.
        CasoElementar{"DesnormalizaFlatRange",
                      [] { return DesnormalizaSaida(MatrizDe({{0.3}}), MatrizDe({{5}}), MatrizDe({{5}})); },
                      1,
                      1,
                      {5}},
        CasoElementar{"DesnormalizaEmpty",
                      [] { return DesnormalizaSaida(Matriz(), MatrizDe({{1}}), MatrizDe({{2}})); },
                      0,
                      0,
                      {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The sigmoid's exponential is the library's in all but speed: over the range where the
// result is not yet +-1, it agrees with the formula evaluated with std::exp in extended
// precision to one unit in the last place of the double (or 2^-62 absolute, where the
// formula itself cancels near 0), and the two differ at all only where the extended value
// lies within an extended unit or so of a rounding boundary of the double: rarely.
TEST(TangenteSigmoidePrecisao, AgreesWithTheFormulaOnTheLibraryExponential)
{
    // A fixed seed, so any disagreement can be reproduced.
    std::mt19937_64 gerador(5678);
    std::uniform_real_distribution<double> faixa(-25.0, 25.0);
    std::uniform_real_distribution<double> expoente(-40.0, 0.0);
    Matriz m;
    m.Dimensiona(200000, 1);
    for (std::int32_t i = 0; i < m.Linhas(); ++i)
        m(i, 0) = i % 4 == 0 ? std::copysign(std::pow(10.0, expoente(gerador)), faixa(gerador)) : faixa(gerador);
    const Matriz r = TangenteSigmoide(m);
    int diferentes = 0;
    for (std::int32_t i = 0; i < m.Linhas(); ++i) {
        // The reference formula, tanh written as 2/(e^(−2m) + 1) − 1, with std::exp in long
        // double.
        const long double e = std::exp(-2.0L * static_cast<long double>(m(i, 0)));
        const double esperado = static_cast<double>(2.0L / (e + 1.0L) - 1.0L);
        const double tolerancia =
            std::max(std::nextafter(std::fabs(esperado), kInf) - std::fabs(esperado), std::ldexp(1.0, -62));
        ASSERT_LE(std::fabs(r(i, 0) - esperado), tolerancia) << "m = " << m(i, 0);
        diferentes += r(i, 0) != esperado;
    }
    // Fewer than one result in a thousand may differ at all, so under 200 of the 200000.
    EXPECT_LT(diferentes, m.Linhas() / 1000);
}

TEST(LinearTransfer, ReturnsItsArgumentItself)
{
    Matriz m = MatrizDe({{1, 2}});
    // Linear passes its argument straight through. The returned reference is the same object, so
    // writing through it changes m.
    Matriz& r = Linear(m);
    EXPECT_EQ(&r, &m);
    r(0, 0) = 9;
    EXPECT_EQ(m(0, 0), 9);
}

// ---------------------------------------------------------------------------------------
enum class Erro { ZeroDivide, InvalidOp, Overflow, Range };

struct CasoErro {
    const char* nome;
    std::function<void()> operacao;
    // The error class the operation is expected to raise.
    Erro erro;
};

void PrintTo(const CasoErro& c, std::ostream* os) { *os << c.nome; }

class ErroAritmetico : public testing::TestWithParam<CasoErro> {};

// Each exception type must match the case's expected kind. ERangeError's text is only required to
// be non-empty.
TEST_P(ErroAritmetico, RaisesTheRunTimeError)
{
    const auto& c = GetParam();
    try {
        c.operacao();
        FAIL() << "no error";
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(c.erro, Erro::ZeroDivide);
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(c.erro, Erro::InvalidOp);
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    } catch (const EOverflow& e) {
        EXPECT_EQ(c.erro, Erro::Overflow);
        EXPECT_STREQ(e.what(), "Floating point overflow");
    } catch (const ERangeError& e) {
        EXPECT_EQ(c.erro, Erro::Range);
        EXPECT_NE(std::string(e.what()), "");
    }
    // The error leaves no flag behind to fail the next, sound operation.
    EXPECT_NO_THROW((void)MatrizDe({{1}}).Soma(MatrizDe({{1}})));
}

// In FirstFailureWinsZeroDivide, element 1 is (2 × (2 − 1) − 0) over 0, a division by zero, and
// element 2 is 0/0. The division by zero comes first and decides the result. In
// FirstFailureWinsInvalid the order is reversed. DesnormalizaOverflows computes 2 × (2 × max), and
// MultiplicaOverflows computes 1e200 × 1e200 = 1e400, both beyond a double.
INSTANTIATE_TEST_SUITE_P(
    Casos, ErroAritmetico,
    testing::Values(
        CasoErro{"SigmoidOverflowsBelowMinus5678",
                 [] {
                     (void)TangenteSigmoide(MatrizDe({{0, -5679}}));
                 },
                 Erro::Overflow},
        CasoErro{"SigmoidHugeNegative", [] { (void)TangenteSigmoide(MatrizDe({{-1e300}})); }, Erro::Overflow},
        CasoErro{"NormalizaFlatRange",
                 [] { (void)NormalizaEntrada(MatrizDe({{2}}), MatrizDe({{1}}), MatrizDe({{1}})); }, Erro::ZeroDivide},
        CasoErro{"NormalizaFlatRangeAtMin",
                 [] { (void)NormalizaEntrada(MatrizDe({{1}}), MatrizDe({{1}}), MatrizDe({{1}})); }, Erro::InvalidOp},
        // The first failing element decides, as an element-at-a-time evaluation would.
        CasoErro{"FirstFailureWinsZeroDivide",
                 [] {
                     (void)NormalizaEntrada(MatrizDe({{0, 2, 1}}), MatrizDe({{-1, 1, 1}}), MatrizDe({{1, 1, 1}}));
                 },
                 Erro::ZeroDivide},
        CasoErro{"FirstFailureWinsInvalid",
                 [] {
                     (void)NormalizaEntrada(MatrizDe({{0, 1, 2}}), MatrizDe({{-1, 1, 1}}), MatrizDe({{1, 1, 1}}));
                 },
                 Erro::InvalidOp},
        // Fits in extended precision, not in a double once rounded.
        CasoErro{"SomaOverflowsOnRounding", [] { (void)MatrizDe({{kMaxDouble}}).Soma(MatrizDe({{kMaxDouble}})); },
                 Erro::Overflow},
        CasoErro{"SomaInfinities", [] { (void)MatrizDe({{kInf}}).Soma(MatrizDe({{-kInf}})); }, Erro::InvalidOp},
        CasoErro{"MultiplicaOverflows",
                 [] {
                     (void)MatrizDe({{1e200, 0}}).Multiplica(MatrizDe({{1e200}, {1}}));
                 },
                 Erro::Overflow},
        CasoErro{"DesnormalizaOverflows",
                 [] { (void)DesnormalizaSaida(MatrizDe({{3}}), MatrizDe({{-kMaxDouble}}), MatrizDe({{kMaxDouble}})); },
                 Erro::Overflow},
        CasoErro{"NormalizaMinTooSmall",
                 [] {
                     (void)NormalizaEntrada(MatrizDe({{1}, {2}}), MatrizDe({{0}}), MatrizDe({{3}, {3}}));
                 },
                 Erro::Range},
        CasoErro{"NormalizaMaxTooNarrow",
                 [] {
                     (void)NormalizaEntrada(MatrizDe({{1, 2}}), MatrizDe({{0, 0}}), MatrizDe({{3}}));
                 },
                 Erro::Range},
        CasoErro{"DesnormalizaMaxEmpty", [] { (void)DesnormalizaSaida(MatrizDe({{1}}), MatrizDe({{0}}), Matriz()); },
                 Erro::Range}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(FlagsAlheios, StaleFlagsFromElsewhereDoNotFailASoundOperation)
{
    // Sets all three flags before the call. The operation is expected to report only what its own
    // arithmetic raises.
    std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    std::optional<Matriz> r;
    // 1 × 3 + 2 × 4 = 11, with no throw despite the flags already set.
    EXPECT_NO_THROW(r = MatrizDe({{1, 2}}).Multiplica(MatrizDe({{3}, {4}})));
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)(0, 0), 11);
}

} // namespace
