// Coordinate texts, bounds, location state, map calibration, grid look-ups and formats.

#include "Localizacao.h"
#include "UnMatriz.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs f and returns the what() text of any std::exception it throws, or "nenhum erro" when it
// returns normally, so that the parameterized cases can compare whole messages; exceptions not
// derived from std::exception still propagate.
std::string Mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nenhum erro";
}

// A default TLocalizacao refuses every coordinate (see LimitesZeradosRecusamTudo), so the tests
// that need accepted texts start from the São Paulo bounds.
TLocalizacao ComLimites()
{
    TLocalizacao l;
    l.DefineLimites(LimitesSaoPaulo);
    return l;
}

// ---- degrees of a coordinate text --------------------------------------------------

struct CasoGraus {
    QString texto;
    double graus;
};
class Graus : public ::testing::TestWithParam<CasoGraus> {};

TEST_P(Graus, DoTexto)
{
    // The comparison is exact, so each expected value must match the parsed double bit for bit,
    // for example 22°30'10" as 22.502777777777776.
    EXPECT_EQ(GrausDoTexto(GetParam().texto), GetParam().graus) << GetParam().texto.toStdString();
}

// Minutes past 59 carry into degrees (22 + 75/60 = 23.25), each part takes its own sign
// ("+5°-3'+0\"" gives 5 - 3/60 = 4.95), and spaces around a part's digits are accepted.
INSTANTIATE_TEST_SUITE_P(Textos, Graus,
                         ::testing::Values(CasoGraus{"22°30'00\"", 22.5}, CasoGraus{"22°30'10\"", 22.502777777777776},
                                           CasoGraus{"22°75'00\"", 23.25},
                                           CasoGraus{" 5° 5'5 \"", 5 + 5 / 60.0 + 5 / 3600.0},
                                           CasoGraus{"19°38'51\"", 19.6475}, CasoGraus{"+5°-3'+0\"", 4.95},
                                           CasoGraus{"00°00'00", 0.0} /* eight characters are enough */));

struct CasoErro {
    // The exact what() text, which quotes the part that failed to convert.
    QString texto;
    std::string mensagem;
};
class GrausErro : public ::testing::TestWithParam<CasoErro> {};

TEST_P(GrausErro, Conversao)
{
    EXPECT_EQ(Mensagem([] { GrausDoTexto(GetParam().texto); }), GetParam().mensagem);
}

// Each refusal names the offending part in quotes; the seven-character "22°30'0" fails on its
// seconds, while the eight-character "00°00'00" above is accepted.
INSTANTIATE_TEST_SUITE_P(Textos, GrausErro,
                         ::testing::Values(CasoErro{"  °  '  \"", "'  ' is not a valid floating point value"},
                                           CasoErro{"22°3a'00\"", "'3a' is not a valid floating point value"},
                                           CasoErro{"22°30'--\"", "'--' is not a valid floating point value"},
                                           CasoErro{"22°30'0", "'0' is not a valid floating point value"},
                                           CasoErro{"22°3", "'3' is not a valid floating point value"},
                                           CasoErro{"", "'' is not a valid floating point value"}));

// ---- the text of degrees -----------------------------------------------------------

class TextoGraus : public ::testing::TestWithParam<std::pair<double, QString>> {};

// The text truncates rather than rounds: 22.999999 gives 22°59'59", and 22.502777777777776, just
// below 30'10", gives 22°30'09".
TEST_P(TextoGraus, Trunca) { EXPECT_EQ(TextoDeGraus(GetParam().first), GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Graus, TextoGraus,
                         ::testing::Values(std::pair{22.999999, QString("22°59'59\"")},
                                           std::pair{23.25, QString("23°15'00\"")},
                                           std::pair{22.502777777777776, QString("22°30'09\"")},
                                           std::pair{GrausDoTexto(u"44°05'01\""), QString("44°05'00\"")},
                                           std::pair{22.5, QString("22°30'00\"")}, std::pair{5.5, QString("5°30'00\"")},
                                           std::pair{123.0, QString("12°00'00\"")},
                                           std::pair{-5.5, QString("-5°-3'00\"")}));

TEST(TextoGrausLimite, ValoresSemTextoSaoRecusados)
{
    // Values with no degree text, whether huge or NaN, throw ERangeError instead of producing a
    // string.
    EXPECT_THROW(TextoDeGraus(1e300), ERangeError);
    EXPECT_THROW(TextoDeGraus(std::nan("")), ERangeError);
}

// ---- integer conversion ------------------------------------------------------------

class Inteiro : public ::testing::TestWithParam<std::pair<QString, std::int32_t>> {};
// The text takes leading spaces and an explicit sign, and the whole int32 range; the lowest value
// is written as -2147483647 - 1 so that the pair holds an int.
TEST_P(Inteiro, Converte) { EXPECT_EQ(InteiroDoTexto(GetParam().first), GetParam().second); }
INSTANTIATE_TEST_SUITE_P(Textos, Inteiro,
                         ::testing::Values(std::pair{QString("0"), 0}, std::pair{QString("-12"), -12},
                                           std::pair{QString("  +850"), 850},
                                           std::pair{QString("2147483647"), 2147483647},
                                           std::pair{QString("-2147483648"), -2147483647 - 1}));

class InteiroErro : public ::testing::TestWithParam<QString> {};
TEST_P(InteiroErro, Recusa)
{
    // Trailing spaces, a lone sign, an empty text, decimals and values one past either int32 end
    // are all refused with this one message shape.
    EXPECT_EQ(Mensagem([] { InteiroDoTexto(GetParam()); }),
              "'" + GetParam().toStdString() + "' is not a valid integer value");
}
INSTANTIATE_TEST_SUITE_P(Textos, InteiroErro,
                         ::testing::Values(QString("-"), QString(""), QString("12 "), QString("1.5"),
                                           QString("2147483648"), QString("-2147483649"),
                                           QString("99999999999999999999")));

// ---- bounds and the location state -------------------------------------------------

struct CasoLimite {
    // Selects DefineLatitude when true and DefineLongitude when false; aceito tells whether the
    // text lies inside the bounds.
    bool latitude;
    QString texto;
    bool aceito;
};
class Limites : public ::testing::TestWithParam<CasoLimite> {};

TEST_P(Limites, InclusivosComMensagem)
{
    TLocalizacao l = ComLimites();
    const auto& c = GetParam();
    const auto define = [&] { c.latitude ? l.DefineLatitude(c.texto) : l.DefineLongitude(c.texto); };
    // An accepted text is kept verbatim, and the stored degrees equal GrausDoTexto of that same
    // text.
    if (c.aceito) {
        define();
        EXPECT_EQ(c.latitude ? l.TxtLatitude() : l.TxtLongitude(), c.texto);
        EXPECT_EQ(c.latitude ? l.Latitude() : l.Longitude(), GrausDoTexto(c.texto));
    } else {
        // The refusal message is padded with two spaces on each side.
        const std::string esperado =
            (c.latitude ? "  Latitude " : "  Longitude ") + c.texto.toStdString() + " não definida.  ";
        try {
            define();
            FAIL() << "aceito";
        } catch (const ECoordNaoExiste& e) {
            EXPECT_EQ(std::string(e.what()), esperado);
        }
        // The object was fresh, so a refusal must leave every field at its empty or zero value.
        EXPECT_EQ(l.TxtLatitude(), QString());
        EXPECT_EQ(l.Latitude(), 0.0);
        EXPECT_EQ(l.Longitude(), 0.0);
    }
}

// Each bound is tested at its edge and one second beyond, so the accepted ranges are 19°38'51" to
// 25°23'25" and 44°05'01" to 53°08'34", both ends inclusive.
INSTANTIATE_TEST_SUITE_P(SaoPaulo, Limites,
                         ::testing::Values(CasoLimite{true, "19°38'50\"", false}, CasoLimite{true, "19°38'51\"", true},
                                           CasoLimite{true, "25°23'25\"", true}, CasoLimite{true, "25°23'26\"", false},
                                           CasoLimite{false, "44°05'00\"", false},
                                           CasoLimite{false, "44°05'01\"", true}, CasoLimite{false, "53°08'34\"", true},
                                           CasoLimite{false, "53°08'35\"", false},
                                           CasoLimite{true, "22° 5'3 \"", true}));

// With zero bounds, the text setter throws, but the degree setter changes nothing and stays
// silent.
TEST(Localizacao, LimitesZeradosRecusamTudo)
{
    TLocalizacao l;
    EXPECT_THROW(l.DefineLatitude("22°30'00\""), ECoordNaoExiste);
    l.LatitudeDeGraus(22.5);
    EXPECT_EQ(l.TxtLatitude(), QString());
}

// A failed conversion throws EConvertError and leaves the earlier latitude and altitude, both
// values and texts, as they were.
TEST(Localizacao, FalhaPreservaOPar)
{
    TLocalizacao l = ComLimites();
    l.DefineLatitude("22°30'00\"");
    l.DefineAltitude(700);
    EXPECT_THROW(l.DefineLatitude("  °30'00\""), EConvertError);
    EXPECT_THROW(l.DefineAltitudeTexto("-"), EConvertError);
    EXPECT_EQ(l.TxtLatitude(), "22°30'00\"");
    EXPECT_EQ(l.Latitude(), 22.5);
    EXPECT_EQ(l.Altitude(), 700);
    EXPECT_EQ(l.TxtAltitude(), "700");
}

// Out-of-bounds degrees are ignored silently: 26.0 is past the maximum latitude and 44.0 is below
// 44°05'01", so the first latitude stays and the longitude stays empty.
TEST(Localizacao, GrausForaDosLimitesNaoMudamNada)
{
    TLocalizacao l = ComLimites();
    l.LatitudeDeGraus(22.999999);
    l.LatitudeDeGraus(26.0);
    l.LongitudeDeGraus(44.0);
    EXPECT_EQ(l.TxtLatitude(), "22°59'59\"");
    EXPECT_EQ(l.Latitude(), 22.999999);
    EXPECT_EQ(l.TxtLongitude(), QString());
}

TEST(Localizacao, TextoPassaDeIdaEVolta)
{
    // 22°30'10" is just below its exact value, so the text of its degrees loses a second.
    TLocalizacao l = ComLimites();
    l.DefineLatitude("22°30'10\"");
    l.LatitudeDeGraus(GrausDoTexto(l.TxtLatitude()));
    EXPECT_EQ(l.TxtLatitude(), "22°30'09\"");
}

// Altitude has no bounds: it works on an unbounded object, and its text is kept as typed ("
// 0850") beside the parsed 850.
TEST(Localizacao, Altitudes)
{
    TLocalizacao l;
    l.DefineAltitude(-12);
    EXPECT_EQ(l.TxtAltitude(), "-12");
    l.DefineAltitudeTexto("  0850");
    EXPECT_EQ(l.Altitude(), 850);
    EXPECT_EQ(l.TxtAltitude(), "  0850");
}

// ---- map calibration and the marker -------------------------------------------------

struct CasoCalibracao {
    const char* nome;
    // The lambda defers the computation until the test runs, and nome becomes the test's name.
    std::function<double()> valor;
    double esperado;
};
class Calibracao : public ::testing::TestWithParam<CasoCalibracao> {};

TEST_P(Calibracao, Valores) { EXPECT_EQ(GetParam().valor(), GetParam().esperado); }

const TCalibracao& C = CalibracaoSaoPaulo;
const TLimites& L = LimitesSaoPaulo;

// Longitudes grow westward, so x falls as longitude rises (LonMin gives 452, LonMax gives -2).
// Rows run 1 to 591 and columns 12 to 968. Arredonda sends ties to even and saturates to the int32
// ends, with NaN going to the lowest.
INSTANTIATE_TEST_SUITE_P(
    SaoPaulo, Calibracao,
    ::testing::Values(CasoCalibracao{"xRef2", [] { return C.XDaLongitude(44.26043459); }, 443},
                      CasoCalibracao{"xRef1", [] { return C.XDaLongitude(53.06965657); }, 2},
                      CasoCalibracao{"x47", [] { return C.XDaLongitude(47.0); }, 306},
                      CasoCalibracao{"xLonMin", [] { return C.XDaLongitude(L.LonMin); }, 452},
                      CasoCalibracao{"xLonMax", [] { return C.XDaLongitude(L.LonMax); }, -2},
                      CasoCalibracao{"yRef2", [] { return C.YDaLatitude(22.66548095); }, 230},
                      CasoCalibracao{"yRef1", [] { return C.YDaLatitude(22.58557871); }, 226},
                      CasoCalibracao{"y22", [] { return C.YDaLatitude(22.0); }, 197},
                      CasoCalibracao{"linhaLatMin", [] { return double(C.LinhaDaLatitude(L.LatMin, L)); }, 1},
                      CasoCalibracao{"linhaLatMax", [] { return double(C.LinhaDaLatitude(L.LatMax, L)); }, 591},
                      CasoCalibracao{"linha22", [] { return double(C.LinhaDaLatitude(22.0, L)); }, 243},
                      CasoCalibracao{"colunaLonMax", [] { return double(C.ColunaDaLongitude(L.LonMax, L)); }, 12},
                      CasoCalibracao{"colunaLonMin", [] { return double(C.ColunaDaLongitude(L.LonMin, L)); }, 968},
                      CasoCalibracao{"coluna47", [] { return double(C.ColunaDaLongitude(47.0, L)); }, 660},
                      CasoCalibracao{"metadeParaPar", [] { return double(Arredonda(2.5L)); }, 2},
                      CasoCalibracao{"metadeParaPar3", [] { return double(Arredonda(3.5L)); }, 4},
                      CasoCalibracao{"saturaNaN", [] { return double(Arredonda(std::nanl(""))); }, -2147483648.0},
                      CasoCalibracao{"satura", [] { return double(Arredonda(1e30L)); }, 2147483647.0}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoMarca {
    int x, y;
    int panelLonEsquerda, panelLatEsquerda;
};
class Marca : public ::testing::TestWithParam<CasoMarca> {};

// The longitude panel's top is fixed at 5. The latitude panel's top follows the marker at y + 3.
TEST_P(Marca, Paineis)
{
    const auto& c = GetParam();
    const TPosicaoMarca p = PosicaoDaMarca(c.x, c.y);
    EXPECT_EQ(p.ExEsquerda, c.x + 5);
    EXPECT_EQ(p.EyTopo, c.y + 8);
    EXPECT_EQ(p.PanelLonEsquerda, c.panelLonEsquerda);
    EXPECT_EQ(p.PanelLonTopo, 5);
    EXPECT_EQ(p.PanelLatEsquerda, c.panelLatEsquerda);
    EXPECT_EQ(p.PanelLatTopo, c.y + 3);
}

// x = 195 puts the longitude panel at x + 5 = 200, while 196 moves it to 141. For the latitude
// panel, y = 10, -3 and 0 give 5, and y = 440 gives 390.
INSTANTIATE_TEST_SUITE_P(Bordas, Marca,
                         ::testing::Values(CasoMarca{195, 10, 200, 5}, CasoMarca{196, -3, 141, 5},
                                           CasoMarca{95, 440, 100, 390}, CasoMarca{96, 0, 101, 5}));

// ---- altitude-grid look-ups ----------------------------------------------------------

TMatriz Grade(int linhas, int colunas)
{
    // Each cell holds 1000 * row + column, so a looked-up altitude shows which cell was read. Odd
    // columns add a half: cell (3, 5) holds 3005.5 and rounds to 3006.
    TMatriz g;
    g.Dimensiona(linhas, colunas);
    for (int i = 0; i < linhas; ++i)
        for (int j = 0; j < colunas; ++j)
            g(i, j) = 1000 * i + j + 0.5 * (j % 2); // odd columns hold halves: ties go to even
    return g;
}

struct CasoCelula {
    const char* nome;
    double lat, lon;
    TCelula celula;
};
class Localidade : public ::testing::TestWithParam<CasoCelula> {};

TEST_P(Localidade, CelulaPelasDimensoesDaGrade)
{
    const TMatriz g = Grade(5, 9);
    // The cell is scaled from this grid's own dimensions, here 5 by 9, not from the map's.
    const TCelula c = CelulaDaLocalidade(g, GetParam().lat, GetParam().lon, L);
    EXPECT_EQ(c.Linha, GetParam().celula.Linha);
    EXPECT_EQ(c.Coluna, GetParam().celula.Coluna);
    // The altitude must be the cell's value under the same half-to-even rounding as Arredonda.
    EXPECT_EQ(AltitudeDaCelula(g, c), Arredonda(g(c.Linha, c.Coluna)));
}

// Over 5 rows the bounds span rows 0 to 4, so 2.5/4 of that span lands halfway between rows 2 and
// 3, and the tie must go to row 2.
const double LatMeio = L.LatMin + 2.5 / 4 * (L.LatMax - L.LatMin); // row 2.5

INSTANTIATE_TEST_SUITE_P(Cantos, Localidade,
                         ::testing::Values(CasoCelula{"noroeste", L.LatMin, L.LonMax, {0, 0}},
                                           CasoCelula{"sudeste", L.LatMax, L.LonMin, {4, 8}},
                                           CasoCelula{"linhaMeiaParaPar", LatMeio, L.LonMax, {2, 0}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Grade, MetadeNaAltitudeVaiParaPar)
{
    TMatriz g = Grade(1, 2);
    g(0, 0) = 2.5;
    g(0, 1) = -3.5;
    // Both ties go to the even neighbour: 2.5 gives 2 and -3.5 gives -4.
    EXPECT_EQ(AltitudeDaCelula(g, {0, 0}), 2);
    EXPECT_EQ(AltitudeDaCelula(g, {0, 1}), -4);
}

struct CasoForaDaGrade {
    const char* nome;
    int linhas, colunas;
    TCelula celula;
};
class ForaDaGrade : public ::testing::TestWithParam<CasoForaDaGrade> {};

TEST_P(ForaDaGrade, RecusadaSemLer)
{
    const TMatriz g = Grade(GetParam().linhas, GetParam().colunas);
    // Each case must throw before reading the matrix. In mapaNaGradePequena, the map's corner cell
    // (591, 968) lies just outside a 591 by 968 grid.
    EXPECT_THROW(AltitudeDaCelula(g, GetParam().celula), ERangeError);
}

INSTANTIATE_TEST_SUITE_P(
    Celulas, ForaDaGrade,
    ::testing::Values(CasoForaDaGrade{"gradeVazia", 0, 0, {0, 0}}, CasoForaDaGrade{"linhaNegativa", 3, 3, {-1, 0}},
                      CasoForaDaGrade{"colunaNegativa", 3, 3, {0, -1}}, CasoForaDaGrade{"linhaDemais", 3, 3, {3, 0}},
                      CasoForaDaGrade{"colunaDemais", 3, 3, {0, 3}},
                      CasoForaDaGrade{"mapaNaGradePequena", 591, 968, CelulaDoMapa(L.LatMax, L.LonMin, L, C)}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Grade, ValorQueNaoEAltitude)
{
    TMatriz g = Grade(1, 1);
    // 1e12 fits no int32, and the look-up throws rather than saturating as Arredonda does.
    g(0, 0) = 1e12;
    EXPECT_THROW(AltitudeDaCelula(g, {0, 0}), ERangeError);
}

TEST(Grade, MapaNoCantoDaGradeCompleta)
{
    // A 592 by 969 grid holds the map's corner cell, whose value is 1000 * 591 + 968 = 591968.
    const TMatriz g = Grade(592, 969);
    const TCelula c = CelulaDoMapa(L.LatMax, L.LonMin, L, C);
    EXPECT_EQ(c.Linha, 591);
    EXPECT_EQ(c.Coluna, 968);
    EXPECT_EQ(AltitudeDaCelula(g, c), 591968);
}

// ---- number formats ------------------------------------------------------------------

struct CasoFormato {
    double valor;
    QString valorCaixa; // "####"
    QString relatorio;  // "#0"
};
class Formatos : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(Formatos, ArredondaLongeDoZero)
{
    // Both formats round halves away from zero (-2.5 gives -3), unlike Arredonda. Only the box
    // format shows a value that rounds to zero as an empty text.
    EXPECT_EQ(FormataValor(GetParam().valor), GetParam().valorCaixa);
    EXPECT_EQ(FormataRelatorio(GetParam().valor), GetParam().relatorio);
}

// 0.49999999999999994 is the largest double below one half and must read as zero; adding 0.5 and
// truncating would give 1, since that sum rounds to 1.0 in double.
INSTANTIATE_TEST_SUITE_P(Valores, Formatos,
                         ::testing::Values(CasoFormato{0.4, "", "0"}, CasoFormato{-0.4, "", "0"},
                                           CasoFormato{0.5, "1", "1"}, CasoFormato{6788.5, "6789", "6789"},
                                           CasoFormato{12345.2, "12345", "12345"}, CasoFormato{-2.5, "-3", "-3"},
                                           CasoFormato{1234567.0, "1234567", "1234567"},
                                           CasoFormato{0.49999999999999994, "", "0"}));

} // namespace
