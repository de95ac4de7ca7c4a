// A place's coordinates: the type's conversions at the edges, the degrees of whole seconds
// against the sum the texts were once read with, and the coordinate texts typed, pasted and
// written.

#include "common/Coordenada.h"
#include "location/Localizacao.h"
#include "tests/common/MensagemDeErro.h"
#include "tests/database/TabelaCoordenadas.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- the type --------------------------------------------------------------------------

// How the texts' degrees were summed before every conversion went through GrausDeSegundos:
// DD + (MM + SS / 60) / 60 in extended precision.
double GrausPelaSomaEstendida(std::int32_t segundos)
{
    // Integer division and remainder truncate toward zero, so a negative value splits into parts
    // of the same sign: 82460 gives 22, 54 and 20, and -82460 gives -22, -54 and -20. The parts
    // are summed in long double and rounded to double only once, at the end.
    const long double graus = segundos / 3600;
    const long double minutos = segundos % 3600 / 60;
    const long double resto = segundos % 60;
    return static_cast<double>(graus + (minutos + resto / 60.0L) / 60.0L);
}

// The model divides by 3600 and the texts summed in extended precision: both must give the
// same double for every place on the globe, or a typed place and the same place picked on
// the map or the grid would be estimated apart.
TEST(CoordenadaGraus, MesmosBitsQueASomaEstendidaEmTodoOGlobo)
{
    // Every whole second from -180° to 180°, 1,296,001 values, is compared by bit pattern, so a
    // last-bit difference or a zero of the other sign fails. ASSERT stops at the first mismatch
    // and prints its second.
    for (std::int32_t segundos = -180 * 3600; segundos <= 180 * 3600; ++segundos) {
        const double graus = GrausDeSegundos(segundos);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(graus), std::bit_cast<std::uint64_t>(GrausPelaSomaEstendida(segundos)))
            << segundos;
        // This ties GrausDeSegundos to a single rounded division as well, so the three ways of
        // getting degrees agree bit for bit.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(graus), std::bit_cast<std::uint64_t>(segundos / 3600.0)) << segundos;
    }
}

// One edge value: its whole seconds and the text they are expected to print as; nome names the
// instantiated test.
struct CasoCoordenada {
    const char* nome;
    std::int32_t segundos;
    QString texto;
};
class Coordenadas : public ::testing::TestWithParam<CasoCoordenada> {};

// Seconds, text and degrees each give the others back, on either axis and in the type.
TEST_P(Coordenadas, IdaEVoltaEntreTextoSegundosEGraus)
{
    const auto& c = GetParam();
    const double graus = GrausDeSegundos(c.segundos);
    EXPECT_EQ(TextoDeSegundos(c.segundos), c.texto);
    // Each text, including 99°59'59", is expected to read the same on both axes.
    EXPECT_EQ(SegundosDoTexto(c.texto, Eixo::Latitude), c.segundos);
    EXPECT_EQ(SegundosDoTexto(c.texto, Eixo::Longitude), c.segundos);
    // The UTF-8 overload gets the same characters as bytes; the view borrows from utf8, which
    // lives through the call.
    const QByteArray utf8 = c.texto.toUtf8();
    EXPECT_EQ(
        SegundosDoTexto(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), Eixo::Latitude),
        c.segundos);
    EXPECT_EQ(GrausDoTexto(c.texto), graus);
    EXPECT_EQ(TextoDeGraus(graus), c.texto);
    // For degrees that came from whole seconds, truncating, rounding to nearest and rounding
    // symmetrically must all land on the same second.
    EXPECT_EQ(SegundosTruncadosDeGraus(graus), c.segundos);
    EXPECT_EQ(SegundosDeGraus(graus), c.segundos);
    EXPECT_EQ(SegundosArredondados(graus), c.segundos);
    // Rounding is expected to be odd: negating the degrees negates the seconds.
    EXPECT_EQ(SegundosArredondados(-graus), -c.segundos);
    EXPECT_EQ(GrausDeSegundos(-c.segundos), -graus);

    // The longitude is half the latitude, so the two fields differ and a swap would show: for
    // campinas, 82460 and 41230.
    const Coordenada lugar{c.segundos, c.segundos / 2};
    EXPECT_EQ(lugar.LatitudeGraus(), graus);
    EXPECT_EQ(lugar.LongitudeGraus(), GrausDeSegundos(c.segundos / 2));
    // DeGraus of the type's own degrees rebuilds the same place.
    EXPECT_EQ(Coordenada::DeGraus(lugar.LatitudeGraus(), lugar.LongitudeGraus()), lugar);
}

// The lambda names each case by nome, so a failure reads as
// Bordas/Coordenadas.IdaEVoltaEntreTextoSegundosEGraus/campinas.
INSTANTIATE_TEST_SUITE_P(
    Bordas, Coordenadas,
    ::testing::Values(CasoCoordenada{"zero", 0, "00°00'00\""}, CasoCoordenada{"segundos59", 59, "00°00'59\""},
                      CasoCoordenada{"segundos60", 60, "00°01'00\""},
                      CasoCoordenada{"umGrauMenosUmSegundo", 3599, "00°59'59\""},
                      CasoCoordenada{"quaseNoventa", 89 * 3600 + 59 * 60 + 59, "89°59'59\""},
                      CasoCoordenada{"noventa", 90 * 3600, "90°00'00\""},
                      CasoCoordenada{"campinas", 22 * 3600 + 54 * 60 + 20, "22°54'20\""},
                      CasoCoordenada{"maiorDeDoisDigitos", 99 * 3600 + 59 * 60 + 59, "99°59'59\""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The state's bounds, in degrees with six decimals, fall between whole seconds: the nearest
// second and the second below each give their own text.
TEST(CoordenadaGraus, LimitesDoEstado)
{
    // The expected texts show SegundosDeGraus rounding to the nearest second and TextoDeGraus
    // truncating: latMin gives 51 and 50 seconds. For lonMin and lonMax the fraction is under half
    // a second, so both functions give the same text.
    const Limites& l = LimitesSaoPaulo;
    const struct {
        double graus;
        const char* proximo;
        const char* abaixo;
    } casos[] = {{l.latMin, "19°38'51\"", "19°38'50\""},
                 {l.latMax, "25°23'26\"", "25°23'25\""},
                 {l.lonMin, "44°05'00\"", "44°05'00\""},
                 {l.lonMax, "53°08'34\"", "53°08'34\""}};
    for (const auto& c : casos) {
        EXPECT_EQ(TextoDeSegundos(SegundosDeGraus(c.graus)), QString::fromUtf8(c.proximo)) << c.graus;
        EXPECT_EQ(TextoDeGraus(c.graus), QString::fromUtf8(c.abaixo)) << c.graus;
    }
    // The corner built from degrees is expected to round each axis as SegundosDeGraus does, so
    // latMax lands on 25°23'26", not on the truncated text.
    const Coordenada canto = Coordenada::DeGraus(l.latMax, l.lonMax);
    EXPECT_EQ(canto, (Coordenada{SegundosDeGraus(l.latMax), SegundosDeGraus(l.lonMax)}));
}

TEST(CoordenadaGraus, NegativosSoSemTexto)
{
    // South and west are positive; a negative value (north, east) has degrees but no text.
    EXPECT_EQ(Coordenada::DeGraus(-22.9, -47.5), (Coordenada{-82440, -171000}));
    // The north value -22.9° is 82440 seconds negated, and dividing back gives exactly -22.9.
    EXPECT_EQ(GrausDeSegundos(-82440), -22.9);
    // SegundosDeGraus and TextoDeGraus refuse negatives with ERangeError, even half a degree or a
    // single second, though DeGraus accepts them.
    EXPECT_THROW(SegundosDeGraus(-0.5), ERangeError);
    EXPECT_THROW(TextoDeGraus(-1.0 / 3600.0), ERangeError);
    // Halves of a second go away from zero on both sides (1/32 degree is 112.5 seconds,
    // exactly).
    EXPECT_EQ(SegundosArredondados(0.03125), 113);
    EXPECT_EQ(SegundosArredondados(-0.03125), -113);
}

TEST(CoordenadaOrdem, LatitudeDepoisLongitude)
{
    // Constexpr, so each comparison below is checked at compile time.
    constexpr Coordenada a{81000, 169200};
    static_assert(a == Coordenada{81000, 169200});
    static_assert(a < Coordenada{81000, 169201});
    // Latitude decides first: one more latitude second outranks any longitude.
    static_assert(a < Coordenada{81001, 0});
    // Swapping the fields makes a different place.
    static_assert(a != Coordenada{169200, 81000});
    // 7200 seconds is exactly 2.0 degrees, computed in a constant expression.
    static_assert(Coordenada{3600, 7200}.LongitudeGraus() == 2.0);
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
    // A refused case only needs erro to appear somewhere in the message, so the table can give
    // just the part that matters, such as the axis name and the value.
    if (c.canonico.isEmpty()) {
        const std::string mensagem = MensagemDeErro([&] { SegundosDoTexto(c.texto, c.eixo); });
        EXPECT_NE(mensagem.find(c.erro), std::string::npos) << mensagem;
        return;
    }
    const std::int32_t segundos = SegundosDoTexto(c.texto, c.eixo);
    // An accepted text is checked through its canonical form, so spaces, one-digit fields,
    // ordinals and decimals all normalise to the two-digit text.
    EXPECT_EQ(TextoDeSegundos(segundos), c.canonico);
    // The canonical text reads back as the same place.
    EXPECT_EQ(SegundosDoTexto(TextoDeSegundos(segundos), c.eixo), segundos);
}

// The UTF-8 entry of pluviar-cli reads every text as the general one: the same second or
// the same message, on both axes. The table's forms, then the edges of the forms the
// UTF-8 entry reads on its own.
std::string Lido(const auto& texto, Eixo eixo)
{
    // Either outcome becomes a string, the seconds or the exception's message, so one EXPECT_EQ
    // compares two readers whether they accept or refuse. The auto parameter lets it call both the
    // string_view and the QStringView overloads.
    try {
        return std::to_string(SegundosDoTexto(texto, eixo));
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(TextosUtf8, MesmoSegundoOuMesmaMensagem)
{
    // Edge forms: signs, a comma, leading zeros, more decimals than a double holds, an exponent,
    // surrounding whitespace, non-ASCII digits, missing or extra marks, padded fields, other
    // degree and quote signs, and the empty text.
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
    // The shared table's latitude texts are run through both readers too.
    for (const auto& c : tabela_coordenadas::Latitudes)
        textos.push_back(c.texto);
    for (const QString& texto : textos)
        for (const Eixo eixo : {Eixo::Latitude, Eixo::Longitude}) {
            const QByteArray utf8 = texto.toUtf8();
            // The UTF-8 reader is compared with the QStringView one on each axis, and the failing
            // text is printed.
            EXPECT_EQ(Lido(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), eixo),
                      Lido(QStringView(texto), eixo))
                << texto.toStdString();
        }
}
// The text of any whole seconds up to 180 degrees: two-digit degrees below 100, then
// three; minutes and seconds always two digits.
TEST(TextoDeSegundos, TodosOsSegundosAte180Graus)
{
    // A step of 7 covers 92,572 values from 0 to 647,997 and never lands on 180° itself, which is
    // checked below.
    for (std::int32_t segundos = 0; segundos <= 180 * 3600; segundos += 7) {
        // %02d pads to two digits but does not cut, so 180 degrees prints with three.
        const QString esperado =
            QString::asprintf("%02d°%02d'%02d\"", segundos / 3600, segundos % 3600 / 60, segundos % 60);
        ASSERT_EQ(TextoDeSegundos(segundos), esperado) << segundos;
    }
    EXPECT_EQ(TextoDeSegundos(180 * 3600), "180°00'00\"");
    // Degrees below ten get their leading zero, and empty minutes print as 00.
    EXPECT_EQ(TextoDeSegundos(9 * 3600 + 59), "09°00'59\"");
}

// Short names keep each case of the table on one line.
constexpr Eixo Lat = Eixo::Latitude;
constexpr Eixo Lon = Eixo::Longitude;

// Worked decimals: 22.9 × 3600 = 82440, which is 22°54'00". 47.633333 × 3600 = 171479.9988, which
// rounds to 171480, 47°38'00", where truncation gave 47°37'59". The sign and comma of -22,5 still
// give 22°30'00".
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

// TextoDeGraus truncates: 22.999999 × 3600 = 82799.9964 gives 82799 seconds, 22°59'59". Degrees
// read from a text must print back that text, with no second lost to truncation.
TEST_P(TextoGraus, TruncaEmSegundosExatos) { EXPECT_EQ(TextoDeGraus(GetParam().first), GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Graus, TextoGraus,
                         ::testing::Values(std::pair{22.999999, QString("22°59'59\"")},
                                           std::pair{23.25, QString("23°15'00\"")},
                                           std::pair{GrausDoTexto(u"22°30'10\""), QString("22°30'10\"")},
                                           std::pair{GrausDoTexto(u"47°38'00\""), QString("47°38'00\"")},
                                           std::pair{GrausDoTexto(u"44°05'01\""), QString("44°05'01\"")}));

TEST(TextoGrausLimite, ValoresSemTextoSaoRecusados)
{
    // Values with no text are refused with ERangeError: too large, NaN and negative.
    EXPECT_THROW(TextoDeGraus(1e300), ERangeError);
    EXPECT_THROW(TextoDeGraus(std::nan("")), ERangeError);
    EXPECT_THROW(TextoDeGraus(-5.5), ERangeError);
}

TEST(Segundos, GrausSaoOsDoTextoEmPrecisaoEstendida)
{
    // The same double whichever way a text is read, so the map and the grid agree.
    EXPECT_EQ(GrausDeSegundos(81010), static_cast<double>(22.0L + (30.0L + 10.0L / 60.0L) / 60.0L));
    // 22.9 × 3600 is 82440 once rounded, which is 22°54'00".
    EXPECT_EQ(SegundosDeGraus(22.9), 82440);
}

// ---- the shared table: the typed field and a pasted place read alike -------------------

class TabelaComum : public ::testing::TestWithParam<tabela_coordenadas::Coordenada> {};

TEST_P(TabelaComum, CampoEColagemLeemIgual)
{
    const auto& c = GetParam();
    // The latitude is joined with the table's fixed longitude by "; ", so the pasted reader has to
    // accept or refuse each latitude form just as the field does.
    const QString colado = c.texto + QStringLiteral("; ") + tabela_coordenadas::Longitude;
    // A refused form must throw EConvertError from both the field and the paste.
    if (c.canonico.isEmpty()) {
        EXPECT_THROW(SegundosDoTexto(c.texto, Eixo::Latitude), EConvertError);
        EXPECT_THROW(LeCoordenadasColadas(colado), EConvertError);
        return;
    }
    EXPECT_EQ(TextoDeSegundos(SegundosDoTexto(c.texto, Eixo::Latitude)), c.canonico);
    const Coordenada lido = LeCoordenadasColadas(colado);
    EXPECT_EQ(TextoDeSegundos(lido.latitudeSegundos), c.canonico);
    // The longitude half is expected to read as the same canonical text in every case, whatever
    // the latitude form.
    EXPECT_EQ(TextoDeSegundos(lido.longitudeSegundos), tabela_coordenadas::LongitudeCanonica);
}

INSTANTIATE_TEST_SUITE_P(Formas, TabelaComum, ::testing::ValuesIn(tabela_coordenadas::Latitudes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Hemisferio, NorteELesteTemMensagemPropria)
{
    // A north or east letter gets its own message rather than the general refusal. O, for west, is
    // accepted with its parts split by spaces: 47 0 0 gives 169200 seconds.
    EXPECT_NE(MensagemDeErro([] { SegundosDoTexto(u"22.5 N", Eixo::Latitude); }).find("ao norte do equador"),
              std::string::npos);
    EXPECT_NE(MensagemDeErro([] { SegundosDoTexto(u"47°00'00\"E", Eixo::Longitude); }).find("a leste de Greenwich"),
              std::string::npos);
    EXPECT_EQ(SegundosDoTexto(u"47 0 0 O", Eixo::Longitude), 47 * 3600);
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
    // A refused text must throw EConvertError as a whole; an accepted one must print both expected
    // halves.
    if (c.latitude.isEmpty()) {
        EXPECT_THROW(LeCoordenadasColadas(c.texto), EConvertError) << c.texto.toStdString();
        return;
    }
    const Coordenada lido = LeCoordenadasColadas(c.texto);
    EXPECT_EQ(TextoDeSegundos(lido.latitudeSegundos), c.latitude);
    EXPECT_EQ(TextoDeSegundos(lido.longitudeSegundos), c.longitude);
}

// 22.9056 × 3600 = 82460.16 rounds to 82460, which is 22°54'20". 47.0608 × 3600 = 169418.88 rounds
// to 169419, which is 47°03'39". Decimal minutes 54.333' give 3259.98 seconds, again 54'20". With
// letters, a longitude given first still lands in its field. A north letter, a lone value, plain
// text or 60 minutes are refused.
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

} // namespace
