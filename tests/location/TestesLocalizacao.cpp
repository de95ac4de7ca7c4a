// Coordinate texts, pasted places, the map's grid calibration, grid look-ups and formats.

#include "estimation/GradeAltitudes.h"
#include "location/Localizacao.h"
#include "tests/database/TabelaCoordenadas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nenhum erro";
}

// ---- coordinate texts ------------------------------------------------------------------

struct CasoTexto {
    const char* nome;
    QString texto;
    Eixo eixo;
    QString canonico; // the text of the seconds read; empty when the text is refused
    std::string erro; // part of the refusal's message
};
class Textos : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(Textos, LidosComoSegundosInteiros)
{
    const auto& c = GetParam();
    if (c.canonico.isEmpty()) {
        const std::string mensagem = Mensagem([&] { SegundosDoTexto(c.texto, c.eixo); });
        EXPECT_NE(mensagem.find(c.erro), std::string::npos) << mensagem;
        return;
    }
    const std::int32_t segundos = SegundosDoTexto(c.texto, c.eixo);
    EXPECT_EQ(TextoDeSegundos(segundos), c.canonico);
    // The canonical text reads back as the same place.
    EXPECT_EQ(SegundosDoTexto(TextoDeSegundos(segundos), c.eixo), segundos);
}

// The UTF-8 entry of pluviar-cli reads every text as the general one: the same second or
// the same message, on both axes. The table's forms, then the edges of the forms the
// UTF-8 entry reads on its own.
std::string Lido(const auto& texto, Eixo eixo)
{
    try {
        return std::to_string(SegundosDoTexto(texto, eixo));
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(TextosUtf8, MesmoSegundoOuMesmaMensagem)
{
    std::vector<QString> textos = {"22.",
                                   ".5",
                                   "-",
                                   "+22.5",
                                   "- 22.5",
                                   "-22,5",
                                   "0000.5",
                                   "000.5",
                                   "90",
                                   "90.0000001",
                                   "180",
                                   "180.5",
                                   "22.12345678901234567",
                                   "22.123456789012345678",
                                   "1e1",
                                   "22.5.1",
                                   " 22.5\t",
                                   "\r22.9056\n",
                                   "٢٢.٥",
                                   "22°54'20\"",
                                   "22°54'20",
                                   "2°5'7\"",
                                   "022°54'20\"",
                                   "22°054'20\"",
                                   "22°54'020\"",
                                   "22°60'00\"",
                                   "22°54'60\"",
                                   "22°54'20\"S",
                                   "22°54'20\"\"",
                                   "22°54'",
                                   "22°54'20.5\"",
                                   "22° 54' 20\"",
                                   "-22°54'20\"",
                                   "99°59'59\"",
                                   "22º54'20\"",
                                   "22°54’20″",
                                   ""};
    for (const auto& c : tabela_coordenadas::Latitudes)
        textos.push_back(c.texto);
    for (const QString& texto : textos)
        for (const Eixo eixo : {Eixo::Latitude, Eixo::Longitude}) {
            const QByteArray utf8 = texto.toUtf8();
            EXPECT_EQ(Lido(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), eixo),
                      Lido(QStringView(texto), eixo))
                << texto.toStdString();
        }
}

TEST(AltitudeUtf8, MesmoValorOuMesmaMensagem)
{
    const auto lida = [](const auto& texto) -> std::string {
        try {
            const std::optional<double> metros = AltitudeDoTexto(texto);
            return metros ? (std::signbit(*metros) ? "-" : "+") + std::to_string(*metros) : "vazia";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    for (const char* texto : {"", "  ", "500", " 500 ", "-0", "+5", "-12", "999999999", "1234567890", "1.200", "1,5",
                              "12a", "+", "- 5", "0001"}) {
        const QString q = QString::fromUtf8(texto);
        EXPECT_EQ(lida(std::string_view(texto)), lida(QStringView(q))) << texto;
    }
}

// The text of any whole seconds up to 180 degrees: two-digit degrees below 100, then
// three; minutes and seconds always two digits.
TEST(TextoDeSegundos, TodosOsSegundosAte180Graus)
{
    for (std::int32_t segundos = 0; segundos <= 180 * 3600; segundos += 7) {
        const QString esperado =
            QString::asprintf("%02d°%02d'%02d\"", segundos / 3600, segundos % 3600 / 60, segundos % 60);
        ASSERT_EQ(TextoDeSegundos(segundos), esperado) << segundos;
    }
    EXPECT_EQ(TextoDeSegundos(180 * 3600), "180°00'00\"");
    EXPECT_EQ(TextoDeSegundos(9 * 3600 + 59), "09°00'59\"");
}

constexpr Eixo Lat = Eixo::Latitude;
constexpr Eixo Lon = Eixo::Longitude;

INSTANTIATE_TEST_SUITE_P(
    Formas, Textos,
    ::testing::Values(CasoTexto{"completo", "22°30'10\"", Lat, "22°30'10\"", ""},
                      CasoTexto{"brancosDoCampo", "22° 5' 0\"", Lat, "22°05'00\"", ""},
                      CasoTexto{"posicoesVazias", "22°  '  \"", Lat, "22°00'00\"", ""},
                      CasoTexto{"umDigitoSemAspas", "5°3'7", Lon, "05°03'07\"", ""},
                      CasoTexto{"ordinal", "47º38'00\"", Lon, "47°38'00\"", ""},
                      CasoTexto{"decimalAoSegundoMaisProximo", "22.9", Lat, "22°54'00\"", ""},
                      CasoTexto{"decimalQueTruncadoPerdiaUmSegundo", "47.633333", Lon, "47°38'00\"", ""},
                      CasoTexto{"decimalComVirgulaESinal", "-22,5", Lat, "22°30'00\"", ""},
                      CasoTexto{"longitudeDecimal", "53.1", Lon, "53°06'00\"", ""},
                      CasoTexto{"minutos60", "22°60'00\"", Lat, "", "Latitude: os minutos (60)"},
                      CasoTexto{"segundos75", "22°30'75\"", Lon, "", "Longitude: os segundos (75)"},
                      CasoTexto{"semSeparadores", "215", Lat, "", "Latitude: \"215\" não é uma coordenada"},
                      CasoTexto{"decimalAlemDe90", "90.5", Lat, "", "não é uma coordenada"},
                      CasoTexto{"minutosNegativos", "22°-3'00\"", Lat, "", "não é uma coordenada"},
                      CasoTexto{"textoDepois", "22°30'00\"x", Lat, "", "não é uma coordenada"},
                      CasoTexto{"grausVazios", "  °30'00\"", Lat, "", "não é uma coordenada"},
                      CasoTexto{"tresDigitosNosGraus", "123°00'00\"", Lon, "", "não é uma coordenada"},
                      CasoTexto{"vazio", "", Lat, "", "não é uma coordenada"},
                      CasoTexto{"longoDemais", QString(100000, u'4'), Lat, "", "não é uma coordenada"}),
    [](const auto& info) { return std::string(info.param.nome); });

class TextoGraus : public ::testing::TestWithParam<std::pair<double, QString>> {};

TEST_P(TextoGraus, TruncaEmSegundosExatos) { EXPECT_EQ(TextoDeGraus(GetParam().first), GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Graus, TextoGraus,
                         ::testing::Values(std::pair{22.999999, QString("22°59'59\"")},
                                           std::pair{23.25, QString("23°15'00\"")},
                                           std::pair{GrausDoTexto(u"22°30'10\""), QString("22°30'10\"")},
                                           std::pair{GrausDoTexto(u"47°38'00\""), QString("47°38'00\"")},
                                           std::pair{GrausDoTexto(u"44°05'01\""), QString("44°05'01\"")}));

TEST(TextoGrausLimite, ValoresSemTextoSaoRecusados)
{
    EXPECT_THROW(TextoDeGraus(1e300), ERangeError);
    EXPECT_THROW(TextoDeGraus(std::nan("")), ERangeError);
    EXPECT_THROW(TextoDeGraus(-5.5), ERangeError);
}

TEST(Segundos, GrausSaoOsDoTextoEmPrecisaoEstendida)
{
    // The same double whichever way a text is read, so the map and the grid agree.
    EXPECT_EQ(GrausDeSegundos(81010), static_cast<double>(22.0L + (30.0L + 10.0L / 60.0L) / 60.0L));
    EXPECT_EQ(SegundosDeGraus(22.9), 82440);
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
    EXPECT_EQ(Mensagem([] { InteiroDoTexto(GetParam()); }),
              "\"" + GetParam().toStdString() + "\" não é um número inteiro.");
}
INSTANTIATE_TEST_SUITE_P(Textos, InteiroErro,
                         ::testing::Values(QString("-"), QString(""), QString("1.5"), QString("2147483648"),
                                           QString("-2147483649"), QString("99999999999999999999")));

// ---- the shared table: the typed field and a pasted place read alike -------------------

class TabelaComum : public ::testing::TestWithParam<tabela_coordenadas::Coordenada> {};

TEST_P(TabelaComum, CampoEColagemLeemIgual)
{
    const auto& c = GetParam();
    const QString colado = c.texto + QStringLiteral("; ") + tabela_coordenadas::Longitude;
    if (c.canonico.isEmpty()) {
        EXPECT_THROW(SegundosDoTexto(c.texto, Eixo::Latitude), EConvertError);
        EXPECT_THROW(LeCoordenadasColadas(colado), EConvertError);
        return;
    }
    EXPECT_EQ(TextoDeSegundos(SegundosDoTexto(c.texto, Eixo::Latitude)), c.canonico);
    const CoordenadasColadas lido = LeCoordenadasColadas(colado);
    EXPECT_EQ(TextoDeSegundos(lido.latitudeSegundos), c.canonico);
    EXPECT_EQ(TextoDeSegundos(lido.longitudeSegundos), tabela_coordenadas::LongitudeCanonica);
}

INSTANTIATE_TEST_SUITE_P(Formas, TabelaComum, ::testing::ValuesIn(tabela_coordenadas::Latitudes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Hemisferio, NorteELesteTemMensagemPropria)
{
    EXPECT_NE(Mensagem([] { SegundosDoTexto(u"22.5 N", Eixo::Latitude); }).find("ao norte do equador"),
              std::string::npos);
    EXPECT_NE(Mensagem([] { SegundosDoTexto(u"47°00'00\"E", Eixo::Longitude); }).find("a leste de Greenwich"),
              std::string::npos);
    EXPECT_EQ(SegundosDoTexto(u"47 0 0 O", Eixo::Longitude), 47 * 3600);
}

TEST(NumeroPtBr, AgrupaMilharesEUsaVirgula)
{
    EXPECT_EQ(NumeroPtBr(6711.4), "6.711");
    EXPECT_EQ(NumeroPtBr(1305.94, 1), "1.305,9");
    EXPECT_EQ(NumeroPtBr(612.5), "613");
    EXPECT_EQ(NumeroPtBr(1234567.0), "1.234.567");
    EXPECT_EQ(NumeroPtBr(-0.2), "0");
    EXPECT_EQ(NumeroPtBr(4.25, 1), "4,3");
}

// ---- pasted coordinates ----------------------------------------------------------------

struct CasoColado {
    const char* nome;
    QString texto;
    QString latitude, longitude; // empty when refused
};
class Colados : public ::testing::TestWithParam<CasoColado> {};

TEST_P(Colados, FormasDeGpsEMapas)
{
    const auto& c = GetParam();
    if (c.latitude.isEmpty()) {
        EXPECT_THROW(LeCoordenadasColadas(c.texto), EConvertError) << c.texto.toStdString();
        return;
    }
    const CoordenadasColadas lido = LeCoordenadasColadas(c.texto);
    EXPECT_EQ(TextoDeSegundos(lido.latitudeSegundos), c.latitude);
    EXPECT_EQ(TextoDeSegundos(lido.longitudeSegundos), c.longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Colados,
    ::testing::Values(CasoColado{"decimaisComSinal", "-22.9056, -47.0608", "22°54'20\"", "47°03'39\""},
                      CasoColado{"grausMinutosSegundos", "22°54'20\"S 47°03'39\"W", "22°54'20\"", "47°03'39\""},
                      CasoColado{"decimaisComLetras", "22.9056 S, 47.0608 W", "22°54'20\"", "47°03'39\""},
                      CasoColado{"longitudePrimeiro", "47.0608 O; 22.9056 S", "22°54'20\"", "47°03'39\""},
                      CasoColado{"minutosDecimais", "22°54.333'S 47°03.65'W", "22°54'20\"", "47°03'39\""},
                      CasoColado{"virgulaDecimal", "-22,9056 -47,0608", "22°54'20\"", "47°03'39\""},
                      CasoColado{"norte", "22.9 N, 47.06 W", "", ""}, CasoColado{"umaSo", "-22.9056", "", ""},
                      CasoColado{"texto", "Campinas", "", ""},
                      CasoColado{"minutos60", "22°60'00\"S 47°00'00\"W", "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- the map's grid calibration -------------------------------------------------------

const Limites& L = LimitesSaoPaulo;
const GradeDoMapa& C = GradeDoMapaSaoPaulo;

struct CasoCalibracao {
    const char* nome;
    std::function<double()> valor;
    double esperado;
};
class Calibracao : public ::testing::TestWithParam<CasoCalibracao> {};

TEST_P(Calibracao, Valores) { EXPECT_EQ(GetParam().valor(), GetParam().esperado); }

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
    const GradeAltitudes g = Grade(5, 9);
    const Celula c = CelulaDaLocalidade(g, GetParam().lat, GetParam().lon, L);
    EXPECT_EQ(c.linha, GetParam().celula.linha);
    EXPECT_EQ(c.coluna, GetParam().celula.coluna);
    EXPECT_EQ(AltitudeDaCelula(g, c), Arredonda(g.Valor(c.linha, c.coluna)));
}

const double LatMeio = L.latMin + 2.5 / 4 * (L.latMax - L.latMin); // row 2.5

INSTANTIATE_TEST_SUITE_P(Cantos, Localidade,
                         ::testing::Values(CasoCelula{"noroeste", L.latMin, L.lonMax, {0, 0}},
                                           CasoCelula{"sudeste", L.latMax, L.lonMin, {4, 8}},
                                           CasoCelula{"linhaMeiaParaPar", LatMeio, L.lonMax, {2, 0}}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Grade, MetadeNaAltitudeVaiParaPar)
{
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
    v(0, 0) = 1e12;
    EXPECT_THROW(AltitudeDaCelula(GradeAltitudes::DeValores(v), {0, 0}), ERangeError);
}

TEST(Grade, MapaNoCantoDaGradeCompleta)
{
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
