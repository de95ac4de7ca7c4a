// The text matrix reader and the loader of the twelve network files.

#include "Excecoes.h"
#include "ParametrosRede.h"
#include "UnMatriz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Checks the shape first and stops on a mismatch, because the element loop indexes Dados() by the
// expected count. Each element must compare equal and also carry the same sign bit. EXPECT_EQ
// alone treats -0.0 and 0.0 as equal, so the signbit check is what lets the SignedZeros case tell
// them apart.
void EsperaIgual(const TMatriz& m, std::int32_t linhas, std::int32_t colunas, const std::vector<double>& elementos)
{
    ASSERT_EQ(m.Linhas(), linhas);
    ASSERT_EQ(m.Colunas(), colunas);
    // Both counts are widened to size_t before they are multiplied, so a large shape cannot
    // overflow int32. A case whose expected list does not match rows times columns fails here
    // instead of reading past the matrix.
    ASSERT_EQ(elementos.size(), static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas));
    for (std::size_t k = 0; k < elementos.size(); ++k) {
        EXPECT_EQ(m.Dados()[k], elementos[k]) << "element " << k;
        EXPECT_EQ(std::signbit(m.Dados()[k]), std::signbit(elementos[k])) << "sign of element " << k;
    }
}

// The reference conversion: the whole token in extended precision (C locale), then to double.
double Referencia(const std::string& token)
{
    // The C locale is made once and kept for the whole run, so "." is the separator whatever
    // locale the process has set. LeTextoLocale depends on this while it switches the global
    // locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The whole token goes to long double first and is then rounded to double. That is the same
    // two-step rounding the DoubleRounding case expects of the reader.
    return static_cast<double>(strtold_l(token.c_str(), nullptr, c));
}

// ---------------------------------------------------------------------------------------
struct CasoTexto {
    // Becomes the gtest test name through the naming lambda of the instantiation, so it must stay
    // unique and use only letters, digits and underscores.
    const char* nome;
    // A std::string, not a C string, so embedded NUL bytes survive. ControlBytes builds its text
    // with the s suffix for this reason.
    std::string texto;
    std::int32_t linhas, colunas;
    // Elements in row-major order: all of row 0 first, then row 1, and so on.
    std::vector<double> esperados;
};

// Makes a failing case print its name instead of its raw bytes, which may hold control characters.
void PrintTo(const CasoTexto& c, std::ostream* os) { *os << c.nome; }

class LeTexto : public testing::TestWithParam<CasoTexto> {};

TEST_P(LeTexto, ReadsTheMatrix)
{
    const auto& c = GetParam();
    TMatriz m;
    LeMatrizDeTexto(m, c.texto);
    EsperaIgual(m, c.linhas, c.colunas, c.esperados);
}

// Thirty-two zeros, used to probe the 32-character cut on count tokens.
const std::string k32Zeros(32, '0');

// These cases fix the reader's rules. Any byte from NUL to space separates tokens. Ctrl-Z ends the
// input even when glued to a number, and unread elements stay 0.0. Counts accept $, x, X, 0x and
// 0X hex prefixes and a sign. Zero rows gives 0 x 0 whatever the column count. A count token is
// cut after 32 characters and a number after 64, and the rest starts the next token. Text after
// the last element is never examined. Underflow quietly gives zero or a denormal.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeTexto,
    testing::Values(CasoTexto{"RowsOnLines", "2 3\r\n1 2 3\r\n4 5 6\r\n", 2, 3, {1, 2, 3, 4, 5, 6}},
                    CasoTexto{"OneLine", "2 3 1 2 3 4 5 6", 2, 3, {1, 2, 3, 4, 5, 6}},
                    CasoTexto{"Tabs", "2\t3\t1\t2\t3\t4\t5\t6", 2, 3, {1, 2, 3, 4, 5, 6}},
                    CasoTexto{"ControlBytes",
                              "2\0\x01"s
                              "1\x1f-5\x0b\x0c 6\x1b"s,
                              2,
                              1,
                              {-5, 6}},
                    CasoTexto{"PointFractions", "1 5 0.5 .5 5e-1 +5E-01 5.", 1, 5, {0.5, 0.5, 0.5, 0.5, 5}},
                    CasoTexto{"SignedZeros", "1 3 -0 +0 -0.0e7", 1, 3, {-0.0, 0.0, -0.0}},
                    CasoTexto{"Negatives", "1 3 -1.25 -3e2 -.75", 1, 3, {-1.25, -300, -0.75}},
                    CasoTexto{"EarlyEndReadsZero", "3 1\n1\n2\n", 3, 1, {1, 2, 0}},
                    CasoTexto{"EndBeforeColumnCount", "2", 2, 0, {}}, CasoTexto{"EmptyFile", "", 0, 0, {}},
                    CasoTexto{"OnlySeparators", " \r\n\t ", 0, 0, {}},
                    CasoTexto{"CtrlZEndsTheFile", "2 2 1 2\x1a 3 4", 2, 2, {1, 2, 0, 0}},
                    CasoTexto{"CtrlZGlued",
                              "1 2 7\x1a"
                              "8",
                              1,
                              2,
                              {7, 0}},
                    CasoTexto{"HexCounts", "$2 x1 10 20", 2, 1, {10, 20}},
                    CasoTexto{"HexCountsZeroX", "0x1 0X2 1 2", 1, 2, {1, 2}},
                    CasoTexto{"HexCountsUpper", "X1 $a 0 1 2 3 4 5 6 7 8 9", 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    CasoTexto{"SignedCounts", "+1 +2 3 4", 1, 2, {3, 4}},
                    CasoTexto{"ZeroRowsIgnoresColumns", "0 5 1 2 3", 0, 0, {}},
                    CasoTexto{"NegativeZeroRows", "-0 7", 0, 0, {}}, CasoTexto{"ZeroColumns", "2 0 junk", 2, 0, {}},
                    // 33 characters: the first 32 are the row count, the 33rd is the column count.
                    CasoTexto{"CountCutAfter32", k32Zeros.substr(1) + "23 1 2 3 4 5 6", 2, 3, {1, 2, 3, 4, 5, 6}},
                    // 65 characters: 1e63 and then 7.
                    CasoTexto{"NumberCutAfter64", "1 2 1" + std::string(63, '0') + "7", 1, 2, {1e63, 7}},
                    CasoTexto{"Exactly64", "1 1 " + std::string(63, '0') + "9", 1, 1, {9}},
                    CasoTexto{"TrailingIgnored", "1 1 5 0,5 ??? \xEF\xBB\xBF", 1, 1, {5}},
                    CasoTexto{"UnderflowIsSilent",
                              "1 3 1e-400 4.9406564584124654e-324 -1e-5000",
                              1,
                              3,
                              {0.0, std::numeric_limits<double>::denorm_min(), -0.0}},
                    CasoTexto{
                        "LargestDouble", "1 1 1.7976931348623157e308", 1, 1, {std::numeric_limits<double>::max()}},
                    // Closer to the midpoint between 1 and the next double than 2^-64: extended precision
                    // rounds onto the midpoint, and the tie then goes to the even double, 1. A direct,
                    // correctly rounded conversion to double would give 1 + 2^-52.
                    CasoTexto{"DoubleRounding", "1 1 1.000000000000000111022302462515654043", 1, 1, {1.0}},
                    CasoTexto{"LongDigitsExactPath",
                              "1 2 1234567890123456789 0.1234567890123456789",
                              1,
                              2,
                              {1234567890123456789.0, 0.1234567890123456789}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------------------
enum class Erro { Convert, Range, Overflow };

struct CasoErro {
    const char* nome;
    std::string texto;
    Erro erro;
    std::string mensagem;
    // Zero for both means the failure came before the matrix was sized.
    std::int32_t linhas, colunas; // the state left behind: sized or not
    // Only the elements stored before the failing position.
    std::vector<double> lidos;
};

// Prints the case name, as for CasoText, when a case fails.
void PrintTo(const CasoErro& c, std::ostream* os) { *os << c.nome; }

class LeTextoErro : public testing::TestWithParam<CasoErro> {};

// FAIL() returns from the test at once, so when nothing is thrown the state checks below never
// run. An exception of any other type escapes the handlers and gtest reports it as an error.
TEST_P(LeTextoErro, FailsAndKeepsWhatWasRead)
{
    const auto& c = GetParam();
    TMatriz m;
    try {
        LeMatrizDeTexto(m, c.texto);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(c.erro, Erro::Convert);
        // The whole message must match: a quote, the offending token, then the fixed tail.
        EXPECT_EQ(e.what(), c.mensagem);
    } catch (const ERangeError& e) {
        EXPECT_EQ(c.erro, Erro::Range);
        EXPECT_EQ(e.what(), c.mensagem);
    } catch (const EOverflow& e) {
        EXPECT_EQ(c.erro, Erro::Overflow);
        EXPECT_EQ(e.what(), c.mensagem);
    }
    ASSERT_EQ(m.Linhas(), c.linhas);
    ASSERT_EQ(m.Colunas(), c.colunas);
    // The failing position itself holds nothing meaningful; all after it is 0.0.
    for (std::size_t k = 0; k < c.lidos.size(); ++k)
        EXPECT_EQ(m.Dados()[k], c.lidos[k]) << "element " << k;
    // Only positions after the failing one are checked for zero. For example, SignAlone "3 1 1 -
    // 3" stores 1 at position 0, fails at position 1 on "-", and position 2 must hold 0.0. The
    // token "3" after the failure is never read.
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    for (std::size_t k = c.lidos.size() + 1; k < total; ++k)
        EXPECT_EQ(m.Dados()[k], 0.0) << "element " << k;
}

// Message tails; the full text is "'" + token + tail.
const std::string kReal = "' is not a valid floating point value";
const std::string kInteiro = "' is not a valid integer value";

// A bad count leaves the matrix at 0 x 0, while a bad element leaves it sized with the elements
// read so far. Out-of-range counts have two outcomes. A negative count that fits int32, including
// -2147483648, raises ERangeError. A count beyond int32 raises EConvertError. In CountCutAfter32
// the 32 zeros form the row count, so "1x" becomes the column token and is quoted.
// NumberCutAfter64 reads 64 ones as 1.111e63 and then fails on "x". 1e400 fits extended precision
// but not double, so it overflows.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeTextoErro,
    testing::Values(CasoErro{"DecimalComma", "1 2 0,5 1", Erro::Convert, "'0,5" + kReal, 1, 2, {}},
                    // The mark's bytes are not separators; they are quoted as the Windows-1252 text they are.
                    CasoErro{"ByteOrderMark",
                             "\xEF\xBB\xBF"
                             "1 1 5",
                             Erro::Convert,
                             "'\u00EF\u00BB\u00BF"
                             "1" +
                                 kInteiro,
                             0,
                             0,
                             {}},
                    CasoErro{"NegativeRows", "-1 2 1 2", Erro::Range, "Range check error", 0, 0, {}},
                    CasoErro{"NegativeColumns", "2 -3", Erro::Range, "Range check error", 0, 0, {}},
                    CasoErro{"CountPastInt32", "2147483648 1", Erro::Convert, "'2147483648" + kInteiro, 0, 0, {}},
                    CasoErro{"HexCountPastInt32", "$80000000 1", Erro::Convert, "'$80000000" + kInteiro, 0, 0, {}},
                    CasoErro{"CountMostNegative", "-2147483648 1", Erro::Range, "Range check error", 0, 0, {}},
                    CasoErro{"FractionalCount", "1.5 1", Erro::Convert, "'1.5" + kInteiro, 0, 0, {}},
                    CasoErro{"SignAloneCount", "+ 1", Erro::Convert, "'+" + kInteiro, 0, 0, {}},
                    CasoErro{"HexPrefixAlone", "2 0x", Erro::Convert, "'0x" + kInteiro, 0, 0, {}},
                    CasoErro{"BadHexDigit", "$1g 1", Erro::Convert, "'$1g" + kInteiro, 0, 0, {}},
                    CasoErro{"CountCutAfter32", k32Zeros + "1x 1", Erro::Convert, "'1x" + kInteiro, 0, 0, {}},
                    CasoErro{"SignAlone", "3 1 1 - 3", Erro::Convert, "'-" + kReal, 3, 1, {1}},
                    CasoErro{"PointAlone", "3 1 1 2 .", Erro::Convert, "'." + kReal, 3, 1, {1, 2}},
                    CasoErro{"ExponentWithoutDigits", "2 2 4 5e", Erro::Convert, "'5e" + kReal, 2, 2, {4}},
                    CasoErro{"ExponentSignAlone", "1 1 5e+", Erro::Convert, "'5e+" + kReal, 1, 1, {}},
                    CasoErro{"ExponentAlone", "1 1 e5", Erro::Convert, "'e5" + kReal, 1, 1, {}},
                    CasoErro{"TwoPoints", "1 1 1.2.3", Erro::Convert, "'1.2.3" + kReal, 1, 1, {}},
                    CasoErro{"HexNumber", "1 1 0x10", Erro::Convert, "'0x10" + kReal, 1, 1, {}},
                    CasoErro{"Infinity", "1 1 inf", Erro::Convert, "'inf" + kReal, 1, 1, {}},
                    CasoErro{"NotANumber", "1 1 NaN", Erro::Convert, "'NaN" + kReal, 1, 1, {}},
                    CasoErro{"Latin1Token", "1 1 5\xBA", Erro::Convert, "'5\u00BA" + kReal, 1, 1, {}},
                    CasoErro{"NumberCutAfter64",
                             "1 2 " + std::string(64, '1') + "x",
                             Erro::Convert,
                             "'x" + kReal,
                             1,
                             2,
                             {1.1111111111111111e63}},
                    CasoErro{"TooLargeForDouble", "2 1 1 1e400", Erro::Overflow, "Floating point overflow", 2, 1, {1}},
                    CasoErro{
                        "TooLargeForExtended", "1 1 -1e5000", Erro::Overflow, "Floating point overflow", 1, 1, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The failed read has already resized the matrix to 3 x 3 and zeroed it, so no element of the
// earlier 2 x 2 read remains.
TEST(LeTextoMatrizUsada, ASecondReadStartsFromZeros)
{
    TMatriz m;
    LeMatrizDeTexto(m, "2 2 1 2 3 4");
    EXPECT_THROW(LeMatrizDeTexto(m, "3 3 9 x"), EConvertError);
    EsperaIgual(m, 3, 3, {9, 0, 0, 0, 0, 0, 0, 0, 0}); // position 1 failed and holds 0.0 here
}

// Both a range error and a conversion error on a count happen before sizing, so the 1 x 2 result
// of the first read survives both.
TEST(LeTextoMatrizUsada, AFailureBeforeSizingLeavesItAsItWas)
{
    TMatriz m;
    LeMatrizDeTexto(m, "1 2 1 2");
    EXPECT_THROW(LeMatrizDeTexto(m, "-1 2"), ERangeError);
    EXPECT_THROW(LeMatrizDeTexto(m, "1 1x"), EConvertError);
    EsperaIgual(m, 1, 2, {1, 2});
}

// The third argument limits rows times columns. 0x7FFFFFFF squared exceeds 1000, so bad_alloc is
// raised before the old 1 x 1 contents are touched. 10 x 100 is exactly 1000 and is accepted, so
// the limit is inclusive. That text has no elements, and early end gives zeros.
TEST(LeTextoLimite, AShapeBeyondTheLimitFailsBeforeAllocating)
{
    TMatriz m;
    LeMatrizDeTexto(m, "1 1 5");
    EXPECT_THROW(LeMatrizDeTexto(m, "$7FFFFFFF $7FFFFFFF", 1000), std::bad_alloc);
    EsperaIgual(m, 1, 1, {5});
    LeMatrizDeTexto(m, "10 100", 1000);
    EXPECT_EQ(m.Linhas() * m.Colunas(), 1000);
}

// The quick exact path and the general conversion must agree with converting each
// token in extended precision and rounding the result to double.
TEST(LeTextoConversao, AgreesWithExtendedConversionOnRandomTokens)
{
    // A fixed seed makes the same 20000 tokens on every run.
    std::mt19937_64 gerador(20260101);
    std::vector<std::string> tokens;
    // Draws uniformly from 0 to n - 1, so n must be at least 1.
    auto sorteia = [&](std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(gerador); };
    for (int k = 0; k < 20000; ++k) {
        // Shifting a random 64-bit value right by 0 to 63 bits spreads the digit count from 1 to
        // 20.
        std::string digitos = std::to_string(gerador() >> sorteia(64));
        if (sorteia(4) == 0)
            digitos += std::to_string(gerador()); // past 19 digits: the general path
        std::string t = sorteia(3) == 0 ? "-" : "";
        // Takes a value from 0 to size + 1. The top value means no point; any other places it
        // anywhere, giving forms such as ".5" or "5." too.
        const std::size_t ponto = sorteia(digitos.size() + 2);
        if (ponto <= digitos.size())
            digitos.insert(ponto, ".");
        t += digitos;
        if (sorteia(2) == 0)
            t += "e" + std::to_string(static_cast<int>(sorteia(90)) - 45);
        // A token has at most 46 characters here (a sign, 40 digits, a point and "e-45"). The
        // 64-character cut therefore never applies and no token is split.
        tokens.push_back(t.substr(0, 64));
    }
    // All tokens go into one 1 x N matrix, so a single read converts them all.
    std::string texto = "1 " + std::to_string(tokens.size());
    for (const auto& t : tokens)
        texto += " " + t;

    TMatriz m;
    LeMatrizDeTexto(m, texto);
    ASSERT_EQ(m.Colunas(), static_cast<std::int32_t>(tokens.size()));
    for (std::size_t k = 0; k < tokens.size(); ++k)
        ASSERT_EQ(m.Dados()[k], Referencia(tokens[k])) << tokens[k];
}

TEST(LeTextoLocale, ThePointIsTheSeparatorWhateverTheLocale)
{
    // The name is copied at once, because the next setlocale call may overwrite the string it
    // returned.
    const char* antes = std::setlocale(LC_ALL, nullptr);
    const std::string anterior = antes ? antes : "C";
    bool trocou = false;
    // Takes the first locale with a decimal comma that setlocale accepts.
    for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, nome)) {
            trocou = true;
            break;
        }
    if (!trocou)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    TMatriz m;
    std::string erro;
    // Any exception is caught into erro so that the locale is always restored before the
    // expectations run. The third token has 22 digits and takes the general conversion path.
    try {
        LeMatrizDeTexto(m, "1 3 0.5 1.25e1 1234567890123456789012.5");
    } catch (const std::exception& e) {
        erro = e.what();
    }
    TMatriz virgula;
    // The comma stays an error even while the global locale uses it.
    EXPECT_THROW(LeMatrizDeTexto(virgula, "1 1 0,5"), EConvertError);
    std::setlocale(LC_ALL, anterior.c_str());
    EXPECT_EQ(erro, "");
    EsperaIgual(m, 1, 3, {0.5, 12.5, Referencia("1234567890123456789012.5")});
}

// ---------------------------------------------------------------------------------------
// Files: opening, and the loader's fixed order with its partial results.

bool Escreve(const QString& caminho, const std::string& conteudo)
{
    // Returns false when the file cannot be opened or the write is short. Without the Text flag
    // the bytes, "\r\n" included, are written unchanged.
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) &&
           f.write(conteudo.data(), static_cast<qint64>(conteudo.size())) == static_cast<qint64>(conteudo.size());
}

TEST(LeArquivo, ReadsAFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(Escreve(pasta.filePath("m.txt"), "2 2\r\n1.5 -2\r\n3e1 4\r\n"));
    TMatriz m;
    // LeMatriz returns the very matrix it was given.
    EXPECT_EQ(&LeMatriz(m, pasta.filePath("m.txt")), &m);
    EsperaIgual(m, 2, 2, {1.5, -2, 30, 4});
}

TEST(LeArquivo, AFileThatCannotBeOpenedNamesTheFileAndTheReason)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A folder named like a file exists at the path but cannot be opened for reading.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("pasta.txt"));
    for (const QString& nome : {QStringLiteral("falta.txt"), QStringLiteral("pasta.txt")}) {
        const QString caminho = pasta.filePath(nome);
        TMatriz m;
        try {
            LeMatriz(m, caminho);
            ADD_FAILURE() << "no error for " << nome.toStdString();
        } catch (const EInOutError& e) {
            const std::string mensagem = e.what();
            // The message must name the path in native separators. Being more than 20 bytes longer
            // than the path is taken as proof that a reason follows.
            EXPECT_NE(mensagem.find(QDir::toNativeSeparators(caminho).toStdString()), std::string::npos) << mensagem;
            EXPECT_GT(mensagem.size(), caminho.toUtf8().size() + 20) << "no reason in: " << mensagem;
        }
        // An open failure leaves the matrix empty.
        EXPECT_TRUE(m.Vazia());
    }
}

// The loader's fixed order. Index k here matches index k in Matrizes.
const char* const kArquivos[] = {"W1.txt", "W2.txt",   "W3.txt",   "b1.txt",   "b2.txt",   "b3.txt",
                                 "tn.txt", "minp.txt", "maxp.txt", "mint.txt", "maxt.txt", "sp_alt.txt"};

std::vector<const TMatriz*> Matrizes(const ParametrosRede& p)
{
    // sp_alt.txt is loaded into GradeAltitude.
    return {&p.W1, &p.W2, &p.W3, &p.b1, &p.b2, &p.b3, &p.tn, &p.minp, &p.maxp, &p.mint, &p.maxt, &p.GradeAltitude};
}

// File k (from 0) holds a 2 x 2 matrix whose elements are 10k + 1 .. 10k + 4.
std::string ConteudoBom(int k)
{
    // For example, k = 3 gives "2 2\r\n31 32\r\n33 34\r\n".
    std::string s = "2 2\r\n";
    for (int e = 1; e <= 4; ++e)
        s += std::to_string(10 * k + e) + (e % 2 == 0 ? "\r\n" : " ");
    return s;
}

struct CasoCarga {
    const char* nome;
    int arquivo;                  // the file that is changed; -1: none
    const char* conteudo;         // nullptr: the file is missing
    bool falha;                   // loading stops at that file
    std::int32_t linhas, colunas; // what it leaves in that file's matrix
    std::vector<double> lidos;    // its elements before the failing position
};

void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nome; }

class Carga : public testing::TestWithParam<CasoCarga> {};

TEST_P(Carga, LoadsInOrderAndStopsAtTheFirstFailure)
{
    const auto& c = GetParam();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Every file but the changed one gets its good contents. The changed one gets its own text, or
    // is left out when conteudo is nullptr.
    for (int k = 0; k < 12; ++k) {
        if (k != c.arquivo) {
            ASSERT_TRUE(Escreve(pasta.filePath(kArquivos[k]), ConteudoBom(k)));
        } else if (c.conteudo) {
            ASSERT_TRUE(Escreve(pasta.filePath(kArquivos[k]), c.conteudo));
        }
    }

    ParametrosRede p;
    // Prefilled state, so the test can show that loading replaces it, including the earlier
    // failure message.
    p.W1.Dimensiona(5, 5); // whatever was there before is dropped
    p.GradeAltitude.Dimensiona(1, 1);
    p.Falha = "antiga";
    // Even indices pass the folder without a trailing slash and odd ones with it. -1 % 2 is -1, so
    // AllFiles uses the slash form.
    CarregaRede(p, c.arquivo % 2 == 0 ? pasta.path() : pasta.path() + "/");

    const auto matrizes = Matrizes(p);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(kArquivos[k]);
        const TMatriz& m = *matrizes[static_cast<std::size_t>(k)];
        // The changed file is checked the same way as in FailsAndKeepsWhatWasRead.
        if (k == c.arquivo) {
            ASSERT_EQ(m.Linhas(), c.linhas);
            ASSERT_EQ(m.Colunas(), c.colunas);
            for (std::size_t e = 0; e < c.lidos.size(); ++e)
                EXPECT_EQ(m.Dados()[e], c.lidos[e]);
            const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
            // The failing position is skipped only when loading failed. EarlyEndInMint checks
            // every position, including the two zeros.
            for (std::size_t e = c.lidos.size() + (c.falha ? 1 : 0); e < total; ++e)
                EXPECT_EQ(m.Dados()[e], 0.0);
        } else if (c.falha && k > c.arquivo) {
            // Files after a failure are never read but are still left empty. For example,
            // MissingW1 leaves GradeAltitude at 0 x 0, although it was prefilled to 1 x 1.
            EXPECT_TRUE(m.Vazia());
        } else {
            EsperaIgual(m, 2, 2, {10.0 * k + 1, 10.0 * k + 2, 10.0 * k + 3, 10.0 * k + 4});
        }
    }
    if (c.falha) {
        // The message starts with this prefix and the file name, and a reason must follow it.
        const QString inicio = QStringLiteral("Falha ao ler o arquivo %1: ").arg(kArquivos[c.arquivo]);
        EXPECT_TRUE(p.Falha.startsWith(inicio)) << p.Falha.toStdString();
        EXPECT_GT(p.Falha.size(), inicio.size()) << "no reason given";
    } else {
        // On success the old message "antiga" is cleared.
        EXPECT_EQ(p.Falha, QString());
    }
}

// A missing file or bad contents stop the loading. An empty file or an early end is not a failure,
// and loading goes on. In BadNumberInTheGrid the token "3O0" holds a letter O, so only 100 and 200
// are stored.
INSTANTIATE_TEST_SUITE_P(
    Casos, Carga,
    testing::Values(CasoCarga{"AllFiles", -1, nullptr, false, 0, 0, {}},
                    CasoCarga{"MissingW1LeavesAllEmpty", 0, nullptr, true, 0, 0, {}},
                    CasoCarga{"MissingMaxt", 10, nullptr, true, 0, 0, {}},
                    CasoCarga{"DecimalCommaInTnStopsTheRest", 6, "2 1 1.5 0,5", true, 2, 1, {1.5}},
                    CasoCarga{"NegativeCountInB2", 4, "-1 1 7", true, 0, 0, {}},
                    CasoCarga{"ByteOrderMarkInW2",
                              1,
                              "\xEF\xBB\xBF"
                              "2 2 1 2 3 4",
                              true,
                              0,
                              0,
                              {}},
                    CasoCarga{"BadNumberInTheGrid", 11, "2 3 100 200 3O0 400", true, 2, 3, {100, 200}},
                    CasoCarga{"EmptyMinpLoadsEmptyAndGoesOn", 7, "", false, 0, 0, {}},
                    CasoCarga{"EarlyEndInMintGoesOn", 8, "3 1\r\n-1\r\n", false, 3, 1, {-1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
