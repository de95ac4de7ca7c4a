// Typed whole numbers and altitudes, the map's grid calibration, grid look-ups and formats.

#include "common/Coordenada.h"
#include "estimation/GradeAltitudes.h"
#include "estimation/Matriz.h"
#include "location/Localizacao.h"
#include "tests/common/MensagemDeErro.h"
#include "tests/database/TabelaCoordenadas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(AltitudeUtf8, MesmoValorOuMesmaMensagem)
{
    // Reports the sign from signbit, then the value; an empty optional gives "vazia" and a refusal
    // gives its message, so a blank and an error stay distinguishable.
    const auto lida = [](const auto& texto) -> std::string {
        try {
            const std::optional<double> metros = AltitudeDoTexto(texto);
            return metros ? (std::signbit(*metros) ? "-" : "+") + std::to_string(*metros) : "vazia";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    // Each text is read once as bytes and once as a QStringView of its UTF-8 decoding, and both
    // readings must agree on value or message. The list covers blanks, a lone sign, digit runs
    // past 32 bits, a decimal point, a decimal comma and leading zeros.
    for (const char* texto : {"", "  ", "500", " 500 ", "-0", "+5", "-12", "999999999", "1234567890", "1.200", "1,5",
                              "12a", "+", "- 5", "0001"}) {
        const QString q = QString::fromUtf8(texto);
        EXPECT_EQ(lida(std::string_view(texto)), lida(QStringView(q))) << texto;
    }
}

// ---- integer conversion ------------------------------------------------------------

class Inteiro : public ::testing::TestWithParam<std::pair<QString, std::int32_t>> {};
TEST_P(Inteiro, Converte) { EXPECT_EQ(InteiroDoTexto(GetParam().first), GetParam().second); }
INSTANTIATE_TEST_SUITE_P(Textos, Inteiro,
                         ::testing::Values(std::pair{QString("0"), 0}, std::pair{QString("-12"), -12},
                                           std::pair{QString("  +850 "), 850},
                                           std::pair{QString("2147483647"), 2147483647},
                                           std::pair{QString("-2147483648"), -2147483647 - 1}));

class InteiroErro : public ::testing::TestWithParam<QString> {};
TEST_P(InteiroErro, Recusa)
{
    // The refusal message must quote the input exactly, including the empty text.
    EXPECT_EQ(MensagemDeErro([] { InteiroDoTexto(GetParam()); }),
              "\"" + GetParam().toStdString() + "\" não é um número inteiro.");
}
// Values one past either end of the 32-bit range are refused, as are an empty text, a lone sign
// and a fraction.
INSTANTIATE_TEST_SUITE_P(Textos, InteiroErro,
                         ::testing::Values(QString("-"), QString(""), QString("1.5"), QString("2147483648"),
                                           QString("-2147483649"), QString("99999999999999999999")));

// The dot groups thousands and the comma marks decimals; with no digit count the value is rounded
// to a whole number. Here 612.5 gives 613, 4.25 gives 4,3, and -0.2 shows as 0 with no minus sign.
TEST(NumeroPtBr, AgrupaMilharesEUsaVirgula)
{
    EXPECT_EQ(NumeroPtBr(6711.4), "6.711");
    EXPECT_EQ(NumeroPtBr(1305.94, 1), "1.305,9");
    EXPECT_EQ(NumeroPtBr(612.5), "613");
    EXPECT_EQ(NumeroPtBr(1234567.0), "1.234.567");
    EXPECT_EQ(NumeroPtBr(-0.2), "0");
    EXPECT_EQ(NumeroPtBr(4.25, 1), "4,3");
}

// ---- the map's grid calibration -------------------------------------------------------

const Limites& L = LimitesSaoPaulo;
const GradeDoMapa& C = GradeDoMapaSaoPaulo;

// valor is a std::function so that each case's call runs only when its test runs, not while the
// suite is being built.
struct CasoCalibracao {
    const char* nome;
    std::function<double()> valor;
    double esperado;
};
class Calibracao : public ::testing::TestWithParam<CasoCalibracao> {};

// An exact comparison is valid here because every expected value is a whole number.
TEST_P(Calibracao, Valores) { EXPECT_EQ(GetParam().valor(), GetParam().esperado); }

// Rows grow from latMin (row 1) to latMax (row 591), and columns grow from lonMax (column 12) to
// lonMin (column 968). Arredonda sends ties to the even neighbour, maps NaN to the lowest int32
// and saturates 1e30 to the highest.
INSTANTIATE_TEST_SUITE_P(
    SaoPaulo, Calibracao,
    ::testing::Values(CasoCalibracao{"linhaLatMin", [] { return double(C.LinhaDaLatitude(L.latMin, L)); }, 1},
                      CasoCalibracao{"linhaLatMax", [] { return double(C.LinhaDaLatitude(L.latMax, L)); }, 591},
                      CasoCalibracao{"linha22", [] { return double(C.LinhaDaLatitude(22.0, L)); }, 243},
                      CasoCalibracao{"colunaLonMax", [] { return double(C.ColunaDaLongitude(L.lonMax, L)); }, 12},
                      CasoCalibracao{"colunaLonMin", [] { return double(C.ColunaDaLongitude(L.lonMin, L)); }, 968},
                      CasoCalibracao{"coluna47", [] { return double(C.ColunaDaLongitude(47.0, L)); }, 660},
                      CasoCalibracao{"metadeParaPar", [] { return double(Arredonda(2.5L)); }, 2},
                      CasoCalibracao{"metadeParaPar3", [] { return double(Arredonda(3.5L)); }, 4},
                      CasoCalibracao{"saturaNaN", [] { return double(Arredonda(std::nanl(""))); }, -2147483648.0},
                      CasoCalibracao{"satura", [] { return double(Arredonda(1e30L)); }, 2147483647.0}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- altitude-grid look-ups ----------------------------------------------------------

Matriz Valores(int linhas, int colunas)
{
    // Cell (i, j) holds 1000·i + j, plus 0.5 in odd columns, so every value names its own cell;
    // for example, (2, 3) holds 2003.5, which rounds to 2004.
    Matriz g;
    g.Dimensiona(linhas, colunas);
    for (int i = 0; i < linhas; ++i)
        for (int j = 0; j < colunas; ++j)
            g(i, j) = 1000 * i + j + 0.5 * (j % 2); // odd columns hold halves: ties go to even
    return g;
}

GradeAltitudes Grade(int linhas, int colunas) { return GradeAltitudes::DeValores(Valores(linhas, colunas)); }

struct CasoCelula {
    const char* nome;
    double lat, lon;
    Celula celula;
};
class Localidade : public ::testing::TestWithParam<CasoCelula> {};

TEST_P(Localidade, CelulaPelasDimensoesDaGrade)
{
    // A 5×9 grid, so CelulaDaLocalidade must scale the limits to these dimensions, not to the
    // map's 591×968 calibration.
    const GradeAltitudes g = Grade(5, 9);
    const Celula c = CelulaDaLocalidade(g, GetParam().lat, GetParam().lon, L);
    EXPECT_EQ(c.linha, GetParam().celula.linha);
    EXPECT_EQ(c.coluna, GetParam().celula.coluna);
    EXPECT_EQ(AltitudeDaCelula(g, c), Arredonda(g.Valor(c.linha, c.coluna)));
}

// Row 2.5 of rows 0–4 lies midway between rows 2 and 3, and the expected row 2 checks that the tie
// goes to even.
const double LatMeio = L.latMin + 2.5 / 4 * (L.latMax - L.latMin); // row 2.5

INSTANTIATE_TEST_SUITE_P(Cantos, Localidade,
                         ::testing::Values(CasoCelula{"noroeste", L.latMin, L.lonMax, {0, 0}},
                                           CasoCelula{"sudeste", L.latMax, L.lonMin, {4, 8}},
                                           CasoCelula{"linhaMeiaParaPar", LatMeio, L.lonMax, {2, 0}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Grade, MetadeNaAltitudeVaiParaPar)
{
    // 2.5 must give 2 and -3.5 must give -4, so ties go to the even neighbour on both sides of
    // zero.
    Matriz v = Valores(1, 2);
    v(0, 0) = 2.5;
    v(0, 1) = -3.5;
    const GradeAltitudes g = GradeAltitudes::DeValores(v);
    EXPECT_EQ(AltitudeDaCelula(g, {0, 0}), 2);
    EXPECT_EQ(AltitudeDaCelula(g, {0, 1}), -4);
}

struct CasoForaDaGrade {
    const char* nome;
    int linhas, colunas;
    Celula celula;
};
class ForaDaGrade : public ::testing::TestWithParam<CasoForaDaGrade> {};

TEST_P(ForaDaGrade, RecusadaSemLer)
{
    // Each cell must be refused with ERangeError. In the last case the map's far corner, (591,
    // 968), falls just outside a 591×968 grid, whose last cell is (590, 967).
    const GradeAltitudes g = Grade(GetParam().linhas, GetParam().colunas);
    EXPECT_THROW(AltitudeDaCelula(g, GetParam().celula), ERangeError);
}

INSTANTIATE_TEST_SUITE_P(
    Celulas, ForaDaGrade,
    ::testing::Values(CasoForaDaGrade{"gradeVazia", 0, 0, {0, 0}}, CasoForaDaGrade{"linhaNegativa", 3, 3, {-1, 0}},
                      CasoForaDaGrade{"colunaNegativa", 3, 3, {0, -1}}, CasoForaDaGrade{"linhaDemais", 3, 3, {3, 0}},
                      CasoForaDaGrade{"colunaDemais", 3, 3, {0, 3}},
                      CasoForaDaGrade{"mapaNaGradePequena", 591, 968, CelulaDoMapa(L.latMax, L.lonMin, L)}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Grade, ValorQueNaoEAltitude)
{
    Matriz v = Valores(1, 1);
    // 1e12 lies outside int range, so it must be refused rather than saturated as Arredonda does.
    v(0, 0) = 1e12;
    EXPECT_THROW(AltitudeDaCelula(GradeAltitudes::DeValores(v), {0, 0}), ERangeError);
}

TEST(Grade, MapaNoCantoDaGradeCompleta)
{
    // 592×969 is the smallest grid that holds cell (591, 968); its value is 1000·591 + 968 =
    // 591968, and column 968 is even, so no half is added.
    const GradeAltitudes g = Grade(592, 969);
    const Celula c = CelulaDoMapa(L.latMax, L.lonMin, L);
    EXPECT_EQ(c.linha, 591);
    EXPECT_EQ(c.coluna, 968);
    EXPECT_EQ(AltitudeDaCelula(g, c), 591968);
}

// ---- number formats ------------------------------------------------------------------

struct CasoFormato {
    double valor;
    QString valorCaixa; // "####"
    QString relatorio;  // "#0"
};
class Formatos : public ::testing::TestWithParam<CasoFormato> {};

// Halves round away from zero (0.5→1, -2.5→-3). The "####" form leaves a zero blank while "#0"
// writes 0. 0.49999999999999994, the largest double below one half, must not reach 1, which adding
// 0.5 and flooring would produce.
TEST_P(Formatos, ArredondaLongeDoZero)
{
    EXPECT_EQ(FormataValor(GetParam().valor), GetParam().valorCaixa);
    EXPECT_EQ(FormataRelatorio(GetParam().valor), GetParam().relatorio);
}

INSTANTIATE_TEST_SUITE_P(Valores, Formatos,
                         ::testing::Values(CasoFormato{0.4, "", "0"}, CasoFormato{-0.4, "", "0"},
                                           CasoFormato{0.5, "1", "1"}, CasoFormato{6788.5, "6789", "6789"},
                                           CasoFormato{12345.2, "12345", "12345"}, CasoFormato{-2.5, "-3", "-3"},
                                           CasoFormato{1234567.0, "1234567", "1234567"},
                                           CasoFormato{0.49999999999999994, "", "0"}));

} // namespace
