// The text matrix reader, the loader of the network's parameter files and of the
// altitude grid.

#include "common/Excecoes.h"
#include "estimation/Matriz.h"
#include "estimation/ParametrosRede.h"
#include "location/LeituraGradeAltitudes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Shape is checked with ASSERT first so a wrong shape stops the test before Dados() is indexed.
// The element check uses ==, which treats -0 and +0 as equal, so the signbit check is what
// separates them in the SignedZeros and UnderflowIsSilent cases. The size check on elementos
// catches a test case whose list does not match its own declared shape.
void EsperaIgual(const Matriz& m, std::int32_t linhas, std::int32_t colunas, const std::vector<double>& elementos)
{
    ASSERT_EQ(m.Linhas(), linhas);
    ASSERT_EQ(m.Colunas(), colunas);
    ASSERT_EQ(elementos.size(), static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas));
    for (std::size_t k = 0; k < elementos.size(); ++k) {
        EXPECT_EQ(m.Dados()[k], elementos[k]) << "element " << k;
        EXPECT_EQ(std::signbit(m.Dados()[k]), std::signbit(elementos[k])) << "sign of element " << k;
    }
}

// The reference conversion: the whole token in extended precision (C locale), then to double.
double Referencia(const std::string& token)
{
    // Built once and reused, so every token is parsed with '.' as the decimal point even while the
    // locale test has switched the process locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // Two roundings happen here: the text is rounded to long double, then that value is rounded to
    // double. The reader must match this exactly, including the DoubleRounding case where the two
    // steps give 1 and not 1 + 2^-52. No end pointer is kept, so the token is taken as a complete
    // number.
    return static_cast<double>(strtold_l(token.c_str(), nullptr, c));
}

// ---------------------------------------------------------------------------------------
struct CasoTexto {
    const char* nome;
    std::string texto;
    // The shape the reader is expected to report. It can differ from the header, because zero rows
    // also reports zero columns.
    std::int32_t linhas, colunas;
    // Row-major, with exactly linhas × colunas values.
    std::vector<double> esperados;
};

// Lets gtest name a failing case by nome instead of dumping the struct's bytes.
void PrintTo(const CasoTexto& c, std::ostream* os) { *os << c.nome; }

class LeTexto : public testing::TestWithParam<CasoTexto> {};

TEST_P(LeTexto, ReadsTheMatrix)
{
    const auto& c = GetParam();
    Matriz m;
    // The third argument is the name used in messages; the text is read from memory and no file is
    // opened.
    LeMatrizDeTexto(m, c.texto, "m.txt");
    EsperaIgual(m, c.linhas, c.colunas, c.esperados);
}

// Used to build tokens that land exactly on the 32-character limit for a count. In
// CountCutAfter32, 31 zeros then "23" make 2 rows (the first 32 characters) and 3 columns (the
// 33rd).
const std::string k32Zeros(32, '0');

// The s suffix on ControlBytes keeps its embedded \0, so bytes below space act as separators.
// Counts accept $, x, X, 0x and 0X as hex prefixes and a leading +. A number is cut at 64
// characters: "1" plus 63 zeros is exactly 64, which gives 1e63, and the following "7" is a new
// token. Case names become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeTexto,
    testing::Values(
        CasoTexto{"RowsOnLines", "2 3\r\n1 2 3\r\n4 5 6\r\n", 2, 3, {1, 2, 3, 4, 5, 6}},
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
        CasoTexto{"CtrlZEndsTheText", "2 2 1 2 3 4\x1a 5 junk", 2, 2, {1, 2, 3, 4}},
        CasoTexto{"CtrlZGlued",
                  "1 2 7 8\x1a"
                  "9",
                  1,
                  2,
                  {7, 8}},
        CasoTexto{"HexCounts", "$2 x1 10 20", 2, 1, {10, 20}}, CasoTexto{"HexCountsZeroX", "0x1 0X2 1 2", 1, 2, {1, 2}},
        CasoTexto{"HexCountsUpper", "X1 $a 0 1 2 3 4 5 6 7 8 9", 1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        CasoTexto{"SignedCounts", "+1 +2 3 4", 1, 2, {3, 4}}, CasoTexto{"ZeroRowsIgnoresColumns", "0 5", 0, 0, {}},
        CasoTexto{"NegativeZeroRows", "-0 7", 0, 0, {}}, CasoTexto{"ZeroColumns", "2 0", 2, 0, {}},
        CasoTexto{"TrailingSeparators", "1 1 5 \r\n\t\r\n", 1, 1, {5}},
        // 33 characters: the first 32 are the row count, the 33rd is the column count.
        CasoTexto{"CountCutAfter32", k32Zeros.substr(1) + "23 1 2 3 4 5 6", 2, 3, {1, 2, 3, 4, 5, 6}},
        // 65 characters: 1e63 and then 7.
        CasoTexto{"NumberCutAfter64", "1 2 1" + std::string(63, '0') + "7", 1, 2, {1e63, 7}},
        CasoTexto{"Exactly64", "1 1 " + std::string(63, '0') + "9", 1, 1, {9}},
        CasoTexto{"UnderflowIsSilent",
                  "1 3 1e-400 4.9406564584124654e-324 -1e-5000",
                  1,
                  3,
                  {0.0, std::numeric_limits<double>::denorm_min(), -0.0}},
        CasoTexto{"LargestDouble", "1 1 1.7976931348623157e308", 1, 1, {std::numeric_limits<double>::max()}},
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
// Damaged texts: one message naming the file, the reason and the line, and the matrix
// that was passed in is left exactly as it was.

struct CasoErro {
    const char* nome;
    std::string texto;
    // The expected what() is "m.txt: " followed by this text.
    std::string mensagem; // after "m.txt: "
};

// Names the case in failure output instead of dumping its bytes.
void PrintTo(const CasoErro& c, std::ostream* os) { *os << c.nome; }

class LeTextoErro : public testing::TestWithParam<CasoErro> {};

TEST_P(LeTextoErro, NamesTheFileAndLeavesTheMatrixAsItWas)
{
    const auto& c = GetParam();
    Matriz m;
    // Preloads a known 1×2 matrix, so the final check can show that a failed read leaves the
    // caller's matrix untouched.
    LeMatrizDeTexto(m, "1 2 1 2", "m.txt");
    try {
        LeMatrizDeTexto(m, c.texto, "m.txt");
        // Reached only if the read returned without throwing.
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.what(), "m.txt: " + c.mensagem);
    }
    EsperaIgual(m, 1, 2, {1, 2});
}

// Ends with "(linha ", so each case appends its line number and ")".
const std::string kNaoNumero = "' não é um número válido (linha ";
// Ends with "(linha 1)" because every count error case here has its counts on the first line.
const std::string kNaoContagem = "' não é uma contagem válida de linhas ou colunas (linha 1)";

INSTANTIATE_TEST_SUITE_P(
    Casos, LeTextoErro,
    testing::Values(
        // The end of the text comes too soon.
        CasoErro{"EmptyFile", "", "o arquivo termina antes de declarar as dimensões da matriz (linha 1)"},
        CasoErro{"OnlySeparators", " \r\n\t ", "o arquivo termina antes de declarar as dimensões da matriz (linha 2)"},
        CasoErro{"EndBeforeColumnCount", "2", "o arquivo termina antes de declarar as dimensões da matriz (linha 1)"},
        CasoErro{"CutAfterTheHeader", "2 3\r\n          ",
                 "o arquivo termina antes dos 6 números que declara (linha 2)"},
        CasoErro{"CutInTheLastRow", "3 1\n1\n2\n", "o arquivo termina antes dos 3 números que declara (linha 4)"},
        CasoErro{"CtrlZBeforeTheEnd", "2 2 1 2\x1a 3 4", "o arquivo termina antes dos 4 números que declara (linha 1)"},
        // More than it declares: a shape that does not match the numbers.
        CasoErro{"OneNumberTooMany", "2 1\n1\n2\n3\n", "há texto além dos 2 números que o arquivo declara (linha 4)"},
        CasoErro{"ZeroRowsWithNumbers", "0 5 1 2 3", "há texto além dos 0 números que o arquivo declara (linha 1)"},
        CasoErro{"TrailingJunk", "1 1 5 0,5 ???", "há texto além dos 1 números que o arquivo declara (linha 1)"},
        // A shape the file cannot hold is refused before anything is allocated (the
        // largest would otherwise fail for want of memory).
        CasoErro{"HugeShapeInTwelveBytes", "10000 10000\n",
                 "o arquivo termina antes dos 100000000 números que declara (linha 2)"},
        CasoErro{"LargestShape", "$7FFFFFFF $7FFFFFFF",
                 "o arquivo termina antes dos 4611686014132420609 números que declara (linha 1)"},
        CasoErro{"OneNumberShort", "\n\n2 2 1 2 3", "o arquivo termina antes dos 4 números que declara (linha 3)"},
        // Counts.
        CasoErro{"NegativeRows", "-1 2 1 2", "a contagem -1 é negativa (linha 1)"},
        CasoErro{"NegativeColumns", "2 -3", "a contagem -3 é negativa (linha 1)"},
        CasoErro{"CountMostNegative", "-2147483648 1", "a contagem -2147483648 é negativa (linha 1)"},
        CasoErro{"CountPastInt32", "2147483648 1", "'2147483648" + kNaoContagem},
        CasoErro{"HexCountPastInt32", "$80000000 1", "'$80000000" + kNaoContagem},
        CasoErro{"FractionalCount", "1.5 1", "'1.5" + kNaoContagem},
        CasoErro{"SignAloneCount", "+ 1", "'+" + kNaoContagem},
        CasoErro{"HexPrefixAlone", "2 0x", "'0x" + kNaoContagem},
        CasoErro{"BadHexDigit", "$1g 1", "'$1g" + kNaoContagem},
        CasoErro{"CountCutAfter32", k32Zeros + "1x 1", "'1x" + kNaoContagem},
        // The mark's bytes are not separators; they are quoted as the Windows-1252 text they are.
        CasoErro{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "1 1 5",
                 "'\u00EF\u00BB\u00BF"
                 "1" +
                     kNaoContagem},
        // Numbers.
        CasoErro{"DecimalComma", "1 2\n0,5 1", "'0,5" + kNaoNumero + "2)"},
        CasoErro{"LetterOForZero", "1 1 8O00", "'8O00" + kNaoNumero + "1)"},
        CasoErro{"SignAlone", "3 1\n1\n-\n3", "'-" + kNaoNumero + "3)"},
        CasoErro{"PointAlone", "3 1 1 2 .", "'." + kNaoNumero + "1)"},
        CasoErro{"ExponentWithoutDigits", "2 2 4 5e 1 1", "'5e" + kNaoNumero + "1)"},
        CasoErro{"ExponentSignAlone", "1 1 5e+", "'5e+" + kNaoNumero + "1)"},
        CasoErro{"ExponentAlone", "1 1 e5", "'e5" + kNaoNumero + "1)"},
        CasoErro{"TwoPoints", "1 1 1.2.3", "'1.2.3" + kNaoNumero + "1)"},
        CasoErro{"HexNumber", "1 1 0x10", "'0x10" + kNaoNumero + "1)"},
        CasoErro{"Infinity", "1 1 inf", "'inf" + kNaoNumero + "1)"},
        CasoErro{"NotANumber", "2 2\r\n1 2\r\n3 NaN\r\n", "'NaN" + kNaoNumero + "3)"},
        CasoErro{"Latin1Token", "1 1 5\xBA", "'5\u00BA" + kNaoNumero + "1)"},
        CasoErro{"NumberCutAfter64", "1 2 " + std::string(64, '1') + "x", "'x" + kNaoNumero + "1)"},
        CasoErro{"TooLargeForDouble", "2 1\n1\n1e400\n",
                 "o número '1e400' é grande demais (excede o maior valor representável) (linha 3)"},
        CasoErro{"TooLargeForExtended", "1 1 -1e5000",
                 "o número '-1e5000' é grande demais (excede o maior valor representável) (linha 1)"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The quick exact path and the general conversion must agree with converting each
// token in extended precision and rounding the result to double.
// GCC 12 at -O3 inlines the std::string concatenations below and then reports a
// -Wrestrict overlap that cannot happen (GCC bug 105329); silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Builds 20000 random decimal tokens and reads them as one 1×N matrix in a single call. Each
// element must equal Referencia bit for bit, on both the short exact path and the long-digit path.
TEST(LeTextoConversao, AgreesWithExtendedConversionOnRandomTokens)
{
    // A fixed seed makes every run use the same tokens, so a failure can be reproduced.
    std::mt19937_64 gerador(20260101);
    std::vector<std::string> tokens;
    // Uniform over 0..n−1; n must be at least 1.
    auto sorteia = [&](std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(gerador); };
    for (int k = 0; k < 20000; ++k) {
        // Shifting by 0 to 63 bits varies the digit count from 1 up to 20.
        std::string digitos = std::to_string(gerador() >> sorteia(64));
        // In one case out of four, another 1 to 20 digits are appended.
        if (sorteia(4) == 0)
            digitos += std::to_string(gerador()); // past 19 digits: the general path
        std::string t = sorteia(3) == 0 ? "-" : "";
        // ponto ranges over 0..size+1. The value size+1 means no point, and size gives a trailing
        // point such as "5.".
        const std::size_t ponto = sorteia(digitos.size() + 2);
        if (ponto <= digitos.size())
            digitos.insert(ponto, ".");
        t += digitos;
        if (sorteia(2) == 0)
            t += "e" + std::to_string(static_cast<int>(sorteia(90)) - 45);
        // Keeps each token within 64 characters. A longer token would be split into two numbers,
        // and the column count would no longer match.
        tokens.push_back(t.substr(0, 64));
    }
    // The header declares 1 row and one column per token.
    std::string texto = "1 " + std::to_string(tokens.size());
    for (const auto& t : tokens)
        texto += " " + t;

    Matriz m;
    LeMatrizDeTexto(m, texto, "m.txt");
    // Stops early if a token was split or dropped, since the indices below would then be
    // misaligned.
    ASSERT_EQ(m.Colunas(), static_cast<std::int32_t>(tokens.size()));
    for (std::size_t k = 0; k < tokens.size(); ++k)
        ASSERT_EQ(m.Dados()[k], Referencia(tokens[k])) << tokens[k];
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(LeTextoLocale, ThePointIsTheSeparatorWhateverTheLocale)
{
    // Passing nullptr only queries the current locale.
    const char* antes = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the string setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string anterior = antes ? antes : "C";
    bool trocou = false;
    // Tries each name in turn and keeps the first one the system accepts.
    for (const char* nome : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, nome)) {
            trocou = true;
            break;
        }
    if (!trocou)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    Matriz m;
    std::string erro;
    // Any exception is caught and stored rather than allowed to escape, so the original locale is
    // always restored below before anything is asserted.
    try {
        LeMatrizDeTexto(m, "1 3 0.5 1.25e1 1234567890123456789012.5", "m.txt");
    } catch (const std::exception& e) {
        erro = e.what();
    }
    Matriz virgula;
    // Under a locale whose decimal point is a comma, "0,5" must still be refused.
    EXPECT_THROW(LeMatrizDeTexto(virgula, "1 1 0,5", "m.txt"), EInOutError);
    // Restored before any check, because an ASSERT inside EsperaIgual would return early and leave
    // the process in the switched locale.
    std::setlocale(LC_ALL, anterior.c_str());
    EXPECT_EQ(erro, "");
    // The third token has 22 integer digits, past the 19 of the exact path. It is compared with
    // the C-locale reference.
    EsperaIgual(m, 1, 3, {0.5, 12.5, Referencia("1234567890123456789012.5")});
}

// ---------------------------------------------------------------------------------------
// Files: opening, the network's parameter files and the altitude grid.

bool Escreve(const QString& caminho, const std::string& conteudo)
{
    // Returns false if the file cannot be opened or if fewer bytes are written than given.
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) &&
           f.write(conteudo.data(), static_cast<qint64>(conteudo.size())) == static_cast<qint64>(conteudo.size());
}

// Returns the message of an EInOutError, or "nenhum erro" if f returns normally. Any other
// exception propagates to the test.
std::string Mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EInOutError& e) {
        return e.what();
    }
    return "nenhum erro";
}

TEST(LeArquivo, ReadsAFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(Escreve(pasta.filePath("m.txt"), "2 2\r\n1.5 -2\r\n3e1 4\r\n"));
    Matriz m;
    // LeMatriz returns the very matrix it filled, not a copy.
    EXPECT_EQ(&LeMatriz(m, pasta.filePath("m.txt")), &m);
    EsperaIgual(m, 2, 2, {1.5, -2, 30, 4});
    // The same file is rewritten with one number missing.
    ASSERT_TRUE(Escreve(pasta.filePath("m.txt"), "2 2\r\n1.5 -2\r\n3e1\r\n"));
    EXPECT_EQ(Mensagem([&] { LeMatriz(m, pasta.filePath("m.txt")); }),
              "m.txt: o arquivo termina antes dos 4 números que declara (linha 4)");
    // The previous contents survive the failed read.
    EsperaIgual(m, 2, 2, {1.5, -2, 30, 4});
}

TEST(LeArquivo, AFileThatCannotBeOpenedNamesTheFileAndTheReason)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // A folder with a file's name, to get the "folder in place of the file" message.
    ASSERT_TRUE(QDir(pasta.path()).mkdir("pasta.txt"));
    // The messages quote the full path with native separators, so the expected text is built the
    // same way.
    const auto caminho = [&](const char* nome) { return QDir::toNativeSeparators(pasta.filePath(nome)).toStdString(); };
    Matriz m;
    EXPECT_EQ(Mensagem([&] { LeMatriz(m, pasta.filePath("falta.txt")); }),
              "falta.txt: o arquivo não existe (" + caminho("falta.txt") + ")");
    EXPECT_EQ(Mensagem([&] { LeMatriz(m, pasta.filePath("pasta.txt")); }),
              "pasta.txt: há uma pasta no lugar do arquivo (" + caminho("pasta.txt") + ")");
    // Neither failed open loaded anything into the matrix.
    EXPECT_TRUE(m.Vazia());
}

// A folder that cannot be searched hides its files; they are there but unreachable.
TEST(LeArquivo, AFolderWithoutSearchPermissionIsNotAMissingFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString fechada = pasta.filePath("fechada");
    ASSERT_TRUE(QDir(pasta.path()).mkdir("fechada"));
    ASSERT_TRUE(Escreve(fechada + "/m.txt", "1 1 5"));
    // Removes the owner's search permission from the folder, leaving read and write.
    ASSERT_TRUE(QFile::setPermissions(fechada, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Records whether the missing permission actually hides the file. For some users, such as an
    // administrator, it does not, and the check would prove nothing.
    const bool protegida = !QFileInfo::exists(fechada + "/m.txt");
    Matriz m;
    const std::string mensagem = Mensagem([&] { LeMatriz(m, fechada + "/m.txt"); });
    // The permission is put back before any skip or check, so the temporary folder can be deleted.
    QFile::setPermissions(fechada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!protegida)
        GTEST_SKIP() << "permissions do not bind this user";
    EXPECT_EQ(mensagem, "m.txt: sem permissão para chegar ao arquivo (" +
                            QDir::toNativeSeparators(fechada).toStdString() + "/m.txt)");
}

// A 3-2-2-1 network in the file order W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt.
struct ArquivoRede {
    const char* nome;
    std::string conteudo;
    // Selects which ParametrosRede matrix this file fills; it is used through p.*matriz.
    Matriz ParametrosRede::*matriz;
};

// The shapes chain together. W1 is 2×3 (three inputs). W2 is 2×2 (columns = rows of W1). W3 is
// 1×2. b1 and b2 are 2×1, b3 is 1×1, minp and maxp are 3×1, and mint and maxt are 1×1. The damaged
// cases break one of these links.
std::vector<ArquivoRede> RedeBoa()
{
    return {
        {"W1.txt", "  2  3\r\n  1.5e-01  -2.5e-01  3.125e-02\r\n  -1e0  0.5  0.125\r\n", &ParametrosRede::W1},
        {"W2.txt", "2 2\n0.7 -0.3\n0.2 0.9\n", &ParametrosRede::W2},
        {"W3.txt", "1 2\n1.25 -0.75\n", &ParametrosRede::W3},
        {"b1.txt", "2 1\n0.1\n-0.1\n", &ParametrosRede::b1},
        {"b2.txt", "2 1\n0.05\n0.15\n", &ParametrosRede::b2},
        {"b3.txt", "1 1\n-0.02\n", &ParametrosRede::b3},
        {"tn.txt", "1 5\n-1 -0.5 0 0.5 1\n", &ParametrosRede::tn},
        {"minp.txt", "3 1\n-25.3\n-53.1\n0\n", &ParametrosRede::minp},
        {"maxp.txt", "3 1\n-19.7\n-44.2\n1800\n", &ParametrosRede::maxp},
        {"mint.txt", "1 1\n4000\n", &ParametrosRede::mint},
        {"maxt.txt", "1 1 12000.000000000002", &ParametrosRede::maxt},
    };
}

TEST(CarregaRede, AWellFormedFolderLoadsEveryNumberAsTheReaderReadsIt)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const auto& arquivo : RedeBoa())
        ASSERT_TRUE(Escreve(pasta.filePath(arquivo.nome), arquivo.conteudo));
    ParametrosRede p;
    // A stale failure text, to show that a successful load clears it.
    p.falha = "antiga";
    // A trailing slash is given here; the damaged-network test passes the folder without one.
    CarregaRede(p, pasta.path() + "/");
    EXPECT_EQ(p.falha, QString());
    for (const auto& arquivo : RedeBoa()) {
        SCOPED_TRACE(arquivo.nome);
        Matriz esperada;
        // The expected matrix comes from the same reader, so every loaded number must match it bit
        // for bit.
        LeMatrizDeTexto(esperada, arquivo.conteudo, arquivo.nome);
        EXPECT_EQ(p.*arquivo.matriz, esperada);
    }
    EXPECT_EQ(p.W1(0, 2), Referencia("3.125e-02"));
    // A value whose double depends on rounding, checked against the extended-precision reference.
    EXPECT_EQ(p.maxt(0, 0), Referencia("12000.000000000002"));
}

struct CasoRede {
    const char* nome;
    const char* arquivo;
    // When null, the file is not written at all.
    const char* conteudo; // nullptr: the file is missing
    // For a missing file only the start is compared, because the message ends with the temporary
    // path.
    std::string mensagem; // p.falha; for a missing file, its start
};

void PrintTo(const CasoRede& c, std::ostream* os) { *os << c.nome; }

class RedeDanificada : public testing::TestWithParam<CasoRede> {};

TEST_P(RedeDanificada, NothingLoadsAndTheFirstFailureIsKept)
{
    const auto& c = GetParam();
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Every good file is written except the target, which gets the case's content or is left
    // absent.
    for (const auto& arquivo : RedeBoa()) {
        if (std::string(arquivo.nome) != c.arquivo) {
            ASSERT_TRUE(Escreve(pasta.filePath(arquivo.nome), arquivo.conteudo));
        } else if (c.conteudo) {
            ASSERT_TRUE(Escreve(pasta.filePath(arquivo.nome), c.conteudo));
        }
    }
    // A later damaged file must not hide the first.
    if (std::string(c.arquivo) != "maxt.txt") {
        // Unless maxt is the target, a broken maxt is added after it in the load order, so the
        // reported failure must be the target's, the first to fail.
        ASSERT_TRUE(Escreve(pasta.filePath("maxt.txt"), "1 1 x"));
    }

    ParametrosRede p;
    // W1 starts non-empty, so the test also checks that a failed load clears matrices that held
    // data before.
    p.W1.Dimensiona(2, 3); // whatever was there before is dropped
    CarregaRede(p, pasta.path());
    // With content present the message is fully known; for a missing file only its prefix is.
    if (c.conteudo)
        EXPECT_EQ(p.falha.toStdString(), c.mensagem);
    else
        EXPECT_TRUE(p.falha.startsWith(QString::fromStdString(c.mensagem))) << p.falha.toStdString();
    // After any failure, no matrix keeps partial results.
    for (const auto& arquivo : RedeBoa())
        EXPECT_TRUE((p.*arquivo.matriz).Vazia()) << arquivo.nome;
}

// Joins the declared shape to the shape the network requires.
const std::string kPede = ", mas a rede pede ";

// In W1Empty, "0 3" is reported as 0 × 0, because zero rows drops the columns on reading. In
// b1Transposed, 1 × 2 is refused where 2 × 1 is needed, even though both hold the same two
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Casos, RedeDanificada,
    testing::Values(
        CasoRede{"MissingW1", "W1.txt", nullptr, "W1.txt: o arquivo não existe ("},
        CasoRede{"W1CutAfterItsHeader", "W1.txt", "2 3\n",
                 "W1.txt: o arquivo termina antes dos 6 números que declara (linha 2)"},
        CasoRede{"W1HugeShape", "W1.txt", "10000 10000\n",
                 "W1.txt: o arquivo termina antes dos 100000000 números que declara (linha 2)"},
        CasoRede{"W1TwoColumns", "W1.txt", "2 2 1 2 3 4",
                 "W1.txt: o arquivo declara uma matriz 2 × 2" + kPede +
                     "uma matriz de 3 colunas (uma coluna por entrada: latitude, longitude e altitude)"},
        CasoRede{"W1Empty", "W1.txt", "0 3",
                 "W1.txt: o arquivo declara uma matriz 0 × 0" + kPede +
                     "uma matriz de 3 colunas (uma coluna por entrada: latitude, longitude e altitude)"},
        CasoRede{"W2NotH1Columns", "W2.txt", "2 3 1 2 3 4 5 6",
                 "W2.txt: o arquivo declara uma matriz 2 × 3" + kPede +
                     "uma matriz de 2 colunas (uma coluna por linha de W1)"},
        CasoRede{"W3TwoOutputs", "W3.txt", "2 2 1 2 3 4",
                 "W3.txt: o arquivo declara uma matriz 2 × 2" + kPede +
                     "1 × 2 (uma saída e uma coluna por linha de W2)"},
        CasoRede{"b1Transposed", "b1.txt", "1 2 0.1 -0.1",
                 "b1.txt: o arquivo declara uma matriz 1 × 2" + kPede + "2 × 1 (uma linha por linha de W1)"},
        CasoRede{"b2TooLong", "b2.txt", "3 1 1 2 3",
                 "b2.txt: o arquivo declara uma matriz 3 × 1" + kPede + "2 × 1 (uma linha por linha de W2)"},
        CasoRede{"b3TwoNumbers", "b3.txt", "2 1 1 2",
                 "b3.txt: o arquivo declara uma matriz 2 × 1" + kPede + "1 × 1 (uma saída)"},
        CasoRede{"BadTokenInTn", "tn.txt", "1 3\n0.5 0,5 1\n", "tn.txt: '0,5' não é um número válido (linha 2)"},
        CasoRede{"MinpTwoInputs", "minp.txt", "2 1 -25 -53",
                 "minp.txt: o arquivo declara uma matriz 2 × 1" + kPede + "3 × 1 (uma linha por entrada)"},
        CasoRede{"MaxpCutShort", "maxp.txt", "3 1\n-19.7\n-44.2",
                 "maxp.txt: o arquivo termina antes dos 3 números que declara (linha 3)"},
        CasoRede{"MintOverflow", "mint.txt", "1 1\n1e999\n",
                 "mint.txt: o número '1e999' é grande demais (excede o maior valor representável) (linha 2)"},
        CasoRede{"MaxtLetterO", "maxt.txt", "1 1 8O00", "maxt.txt: '8O00' não é um número válido (linha 1)"}),
    [](const auto& info) { return std::string(info.param.nome); });

// tn is the one file with no shape rule; 2×2 loads with no failure.
TEST(CarregaRede, TnMayHaveAnyShape)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const auto& arquivo : RedeBoa())
        ASSERT_TRUE(Escreve(pasta.filePath(arquivo.nome), arquivo.conteudo));
    // Overwrites the well-formed tn with a 2×2 matrix.
    ASSERT_TRUE(Escreve(pasta.filePath("tn.txt"), "2 2 1 2 3 4"));
    ParametrosRede p;
    CarregaRede(p, pasta.path());
    EXPECT_EQ(p.falha, QString());
    EXPECT_EQ(p.tn.Linhas(), 2);
}

TEST(GradeAltitudes, LoadsAWellFormedGridAndRefusesTheRest)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The file is written and then loaded. A failed write is reported but the check still runs.
    const auto mensagem = [&](const char* conteudo) {
        EXPECT_TRUE(Escreve(pasta.filePath("sp_alt.txt"), conteudo));
        return Mensagem([&] { CarregaGradeAltitudes(pasta.path()); });
    };
    // A well-formed 2×3 grid with negative and zero heights loads without error.
    EXPECT_EQ(mensagem("2 3\n800 -10 0\n1200 655 1\n"), "nenhum erro");
    const GradeAltitudes grade = CarregaGradeAltitudes(pasta.path());
    // Every value in this grid is a whole number of metres.
    EXPECT_TRUE(grade.EmMetrosInteiros());
    // The same text read directly, used as the reference for every cell.
    const GradeAltitudes exata = GradeAltitudesExatasDeTexto("2 3\n800 -10 0\n1200 655 1\n");
    EsperaIgual(exata.Exatos(), 2, 3, {800, -10, 0, 1200, 655, 1});
    for (std::int32_t i = 0; i < 2; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(grade.Valor(i, j), exata.Valor(i, j)) << i << ", " << j;

    EXPECT_EQ(mensagem("0 0\n"), "sp_alt.txt: a grade de altitudes está vazia (o arquivo declara 0 × 0)");
    // A grid with rows but no columns is also refused as empty.
    EXPECT_EQ(mensagem("3 0\n"), "sp_alt.txt: a grade de altitudes está vazia (o arquivo declara 3 × 0)");
    // A lowercase nan is refused like NaN.
    EXPECT_EQ(mensagem("2 2\n1 nan\n3 4\n"), "sp_alt.txt: 'nan' não é um número válido (linha 2)");
    EXPECT_EQ(mensagem("2 2\n1 2\n3 4\n5\n"),
              "sp_alt.txt: há texto além dos 4 números que o arquivo declara (linha 4)");
    // Removing the file gives the missing-file message, quoted with the full native path.
    ASSERT_TRUE(QFile::remove(pasta.filePath("sp_alt.txt")));
    EXPECT_EQ(Mensagem([&] { CarregaGradeAltitudes(pasta.path()); }),
              "sp_alt.txt: o arquivo não existe (" +
                  QDir::toNativeSeparators(pasta.filePath("sp_alt.txt")).toStdString() + ")");
}

} // namespace
