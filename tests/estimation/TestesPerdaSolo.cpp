// The erosivity of a period, the C factor of a crop and the soil loss, against sums worked
// by hand.

#include "common/Excecoes.h"
#include "estimation/PerdaSolo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace {

// Each day of month m carries m units in a common year (January 31 × 1, February 28 × 2,
// ...), so a period's sum is counted by hand from its days. The year: 2382.
constexpr ValoresMensais PorDia = {31 * 1, 28 * 2, 31 * 3, 30 * 4,  31 * 5,  30 * 6,
                                   31 * 7, 31 * 8, 30 * 9, 31 * 10, 30 * 11, 31 * 12};
constexpr double Ano = 2382.0;

// Parses a yyyy-MM-dd text into a QDate; text that fails to parse gives an invalid QDate, which is
// how the refusal test builds its invalid dates.
QDate D(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), QStringLiteral("yyyy-MM-dd")); }

// One row of the period table: a test name, the first and last days of the period (both counted),
// the sum expected from PorDia and the number of days expected.
struct CasoPeriodo {
    const char* caso;
    const char* inicio;
    const char* fim;
    double valor;
    qint64 dias;
};

class Periodo : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(Periodo, SomaDosDias)
{
    const CasoPeriodo& c = GetParam();
    // The last argument is the annual half-width. It is expected to shrink in proportion to the
    // period's share of the year: for January it is 100 × 31 / 2382 ≈ 1.30.
    const ErosividadePeriodo p = CalculaErosividadePeriodo(PorDia, D(c.inicio), D(c.fim), 100.0);
    EXPECT_NEAR(p.valor, c.valor, 1e-9);
    EXPECT_EQ(p.dias, c.dias);
    // The fraction of the year is the period's sum over the annual total, not its days over 365.
    // January gives 31/2382, not 31/365.
    EXPECT_NEAR(p.fracaoAno, c.valor / Ano, 1e-12);
    ASSERT_TRUE(p.meiaLargura90.has_value());
    EXPECT_NEAR(*p.meiaLargura90, 100.0 * c.valor / Ano, 1e-9);
}

// AtravessaOAno: December 15 to 31 is 17 days at 12 each, or 204, and January 1 to 15 is 15 days
// at 1, giving 219 over 32 days. MaisDeUmAno runs from 2025-03-01 to 2027-02-28, two full common
// years of 730 days, so the sum is 2 × 2382.
INSTANTIATE_TEST_SUITE_P(
    Casos, Periodo,
    ::testing::Values(CasoPeriodo{"AnoInteiroIgualR", "2025-01-01", "2025-12-31", Ano, 365},
                      // a leap February spreads its 56 over 29 days: the year still adds up to R
                      CasoPeriodo{"AnoBissextoIgualR", "2024-01-01", "2024-12-31", Ano, 366},
                      CasoPeriodo{"JaneiroIgualEI30", "2025-01-01", "2025-01-31", 31.0, 31},
                      CasoPeriodo{"AtravessaOAno", "2025-12-15", "2026-01-15", 17 * 12.0 + 15 * 1.0, 32},
                      CasoPeriodo{"VinteENoveDeFevereiro", "2024-02-29", "2024-02-29", 56.0 / 29.0, 1},
                      CasoPeriodo{"FevereiroComum", "2025-02-01", "2025-02-28", 56.0, 28},
                      CasoPeriodo{"UmDia", "2025-07-04", "2025-07-04", 7.0, 1},
                      CasoPeriodo{"MaisDeUmAno", "2025-03-01", "2027-02-28", 2 * Ano, 730}),
    [](const auto& info) { return std::string(info.param.caso); });

// The period is refused for an end before the start, an invalid start date and a span of about a
// century. It is also refused for a negative monthly value.
TEST(PeriodoRecusado, FimAntesDoInicioDataInvalidaLongoDemais)
{
    EXPECT_THROW(CalculaErosividadePeriodo(PorDia, D("2025-03-02"), D("2025-03-01")), ERangeError);
    EXPECT_THROW(CalculaErosividadePeriodo(PorDia, QDate(), D("2025-03-01")), ERangeError);
    EXPECT_THROW(CalculaErosividadePeriodo(PorDia, D("1900-01-01"), D("2001-01-01")), ERangeError);
    ValoresMensais negativo = PorDia;
    // Index 3 is April, outside the January period asked for below. The refusal therefore comes
    // from checking every month, not only the months the period touches.
    negativo[3] = -1.0;
    EXPECT_THROW(CalculaErosividadePeriodo(negativo, D("2025-01-01"), D("2025-01-02")), ERangeError);
    // Without an annual interval there is none for the period either.
    EXPECT_FALSE(CalculaErosividadePeriodo(PorDia, D("2025-01-01"), D("2025-01-02")).meiaLargura90);
}

TEST(PeriodoDoTexto, LeDuasDatasERecusaOResto)
{
    // Two ISO dates joined by a colon; the end may fall in the next year.
    const auto [inicio, fim] = PeriodoDoTexto(QStringLiteral("2024-12-15:2025-01-15"));
    EXPECT_EQ(inicio, QDate(2024, 12, 15));
    EXPECT_EQ(fim, QDate(2025, 1, 15));
    // The refused texts are: a February 29 in a common year, a single date, unpadded fields, month
    // 13, a slashed format, trailing text and the empty string. Every one must fail with
    // EConvertError.
    for (const char* ruim : {"2025-02-29:2025-03-01", "2025-01-01", "2025-1-1:2025-2-1", "2025-01-01:2025-13-01",
                             "01/01/2025:02/01/2025", "2025-01-01:2025-01-02x", ""}) {
        EXPECT_THROW(PeriodoDoTexto(QString::fromLatin1(ruim)), EConvertError) << ruim;
    }
}

// Builds a stage from its name, start day, start month and ratio, in the order the aggregate
// expects.
EstagioCultura Estagio(const char* nome, int dia, int mes, double razao)
{
    return {QString::fromUtf8(nome), dia, mes, razao};
}

TEST(FatorC, UmEstagioDeRazaoUmDaUm)
{
    // A single stage covers the whole year, so its share is 1 and C equals its ratio. Starting on
    // August 15, it ends the day before its next start; the expected end falls in 2002.
    const FatorC c = CalculaFatorC(PorDia, {Estagio("pousio", 15, 8, 1.0)});
    EXPECT_NEAR(c.valor, 1.0, 1e-12);
    ASSERT_EQ(c.parcelas.size(), 1u);
    EXPECT_NEAR(c.parcelas[0].fracao, 1.0, 1e-12);
    EXPECT_EQ(c.parcelas[0].fim, QDate(2002, 8, 14));
}

// Quarters by hand: 180, 455, 735 and 1012 of 2382. With ratios equal to the shares, C is
// the sum of the squared shares; the stages may be given in any order.
TEST(FatorC, RazoesIguaisAsFracoesDaoASomaDosQuadrados)
{
    const double q[4] = {180 / Ano, 455 / Ano, 735 / Ano, 1012 / Ano};
    // The stages are given out of order. The shares asserted below come back sorted by start date,
    // with plantio (January 1) first.
    const FatorC c = CalculaFatorC(PorDia, {Estagio("colheita", 1, 10, q[3]), Estagio("plantio", 1, 1, q[0]),
                                            Estagio("crescimento", 1, 7, q[2]), Estagio("cobertura", 1, 4, q[1])});
    EXPECT_NEAR(c.valor, q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1e-12);
    ASSERT_EQ(c.parcelas.size(), 4u);
    EXPECT_EQ(c.parcelas[0].estagio.nome, QStringLiteral("plantio"));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(c.parcelas[i].fracao, q[i], 1e-12) << i;
}

// The last stage runs on into the first one of the next year.
TEST(FatorC, UltimoEstagioAtravessaOAno)
{
    // Inverno runs from April to September, 455 + 735. Verão runs from October through March, 1012
    // + 180, and comes second once sorted. C = 0.1 × 1190/2382 + 0.5 × 1192/2382 ≈ 0.3002.
    const FatorC c = CalculaFatorC(PorDia, {Estagio("verão", 1, 10, 0.5), Estagio("inverno", 1, 4, 0.1)});
    ASSERT_EQ(c.parcelas.size(), 2u);
    EXPECT_NEAR(c.parcelas[1].fracao, (1012 + 180) / Ano, 1e-12);
    EXPECT_NEAR(c.valor, 0.1 * (455 + 735) / Ano + 0.5 * (1012 + 180) / Ano, 1e-12);
}

TEST(FatorC, RecusaEstagiosInvalidos)
{
    // The stages are refused for: an empty list, February 29, April 31, month 13, a ratio above 1,
    // below 0 or NaN, and two stages starting on the same day.
    EXPECT_THROW(CalculaFatorC(PorDia, {}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 29, 2, 0.5)}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 31, 4, 0.5)}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 1, 13, 0.5)}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 1, 1, 1.5)}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 1, 1, -0.1)}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 1, 1, std::nan(""))}), ERangeError);
    EXPECT_THROW(CalculaFatorC(PorDia, {Estagio("a", 1, 5, 0.5), Estagio("b", 1, 5, 0.2)}), ERangeError);
}

TEST(EstagiosCsv, IdaEVolta)
{
    // The stages cover a name with a comma, an accented name and an empty name. Their ratios
    // include 1/3, which needs every digit to round-trip, and 0.
    const std::vector<EstagioCultura> estagios = {Estagio("Preparo, plantio", 15, 10, 0.55),
                                                  Estagio("Estabelecimento", 15, 11, 0.4), Estagio("", 1, 2, 1.0 / 3.0),
                                                  Estagio("Resíduo", 20, 3, 0.0)};
    QTemporaryDir pasta;
    // The accented file name checks that a non-ASCII path is written and read back.
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("estágios.csv"));
    GravaEstagiosCsv(caminho, estagios);
    const std::vector<EstagioCultura> lidos = LeEstagiosCsv(caminho);
    ASSERT_EQ(lidos.size(), estagios.size());
    for (std::size_t i = 0; i < lidos.size(); ++i) {
        EXPECT_EQ(lidos[i].nome, estagios[i].nome);
        EXPECT_EQ(lidos[i].dia, estagios[i].dia);
        EXPECT_EQ(lidos[i].mes, estagios[i].mes);
        EXPECT_EQ(lidos[i].razao, estagios[i].razao); // exact: 17 digits
    }
    // The semicolon is the field separator, so a name holding one cannot be written and is refused
    // before any file is touched.
    EXPECT_THROW(TextoEstagiosCsv({Estagio("a;b", 1, 1, 0.5)}), ERangeError);
}

TEST(EstagiosCsv, AceitaPontoEFinsDeLinhaUnix)
{
    // A point for the decimal, LF line endings and a blank line are accepted. The CRLF and
    // comma-decimal cases below show those forms are read too.
    const auto lidos = EstagiosDoCsv("estagio;inicio;razao\n\nmilho;1/9;0.3\n", QStringLiteral("e.csv"));
    ASSERT_EQ(lidos.size(), 1u);
    EXPECT_EQ(lidos[0].mes, 9);
    EXPECT_EQ(lidos[0].razao, 0.3);
}

TEST(EstagiosCsv, DefeitosNomeiamArquivoELinha)
{
    struct Caso {
        QByteArray texto;
        const char* trecho;
    };
    for (const Caso& c : {Caso{"", "vazio"}, Caso{"nome;data;valor\r\n", "linha 1"},
                          Caso{"estagio;inicio;razao\r\na;1/1\r\n", "linha 2"},
                          Caso{"estagio;inicio;razao\r\na;1/1;0,5\r\nb;1-2;0,5\r\n", "linha 3"},
                          Caso{"estagio;inicio;razao\r\na;1/1;meio\r\n", "linha 2"}}) {
        try {
            EstagiosDoCsv(c.texto, QStringLiteral("estagios.csv"));
            ADD_FAILURE() << c.texto.constData();
        } catch (const EInOutError& e) {
            const QString mensagem = QString::fromUtf8(e.what());
            EXPECT_TRUE(mensagem.contains(QStringLiteral("estagios.csv"))) << e.what();
            EXPECT_TRUE(mensagem.contains(QString::fromLatin1(c.trecho))) << e.what();
        }
    }
    // A missing file is also reported as EInOutError, not as an unhandled Qt failure.
    EXPECT_THROW(LeEstagiosCsv(QStringLiteral("/nao/existe/estagios.csv")), EInOutError);
    // A FIFO chosen by mistake is refused at once, not waited on.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("estagios.csv"));
    // mkfifo creates a named pipe readable only by the owner. Opening it for reading would block
    // if the reader did not check the file type first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(LeEstagiosCsv(fifo), EInOutError);
}

// LS at L = 100 m and S = 10 %: 0.00984 × 10^(2 × 0.63) × 10^1.18 = 0.00984 × 10^2.44.
TEST(PerdaSolo, LSEPerdaAMao)
{
    // 10^2.44 ≈ 275.42, and times 0.00984 gives about 2.7102.
    const double ls = 0.00984 * std::pow(10.0, 2.44); // 2.7101610...
    EXPECT_NEAR(FatorLS(100.0, 10.0), 2.7101610, 1e-6);
    EXPECT_NEAR(FatorLS(100.0, 10.0), ls, 1e-12);
    // The fields are K, L, S, C and P in that order, as the messages in the range cases below
    // confirm.
    const FatoresEups f{0.03, 100.0, 10.0, 0.2, 0.5};
    // R = 6000 with a half-width of 600 gives A = 6000 × 0.03 × 2.7102 × 0.2 × 0.5 ≈ 48.78. Its
    // half-width scales the same way, to A × 600/6000 = A/10.
    const PerdaSolo perda = CalculaPerdaSolo(6000.0, 600.0, f);
    EXPECT_NEAR(perda.ls, ls, 1e-12);
    EXPECT_NEAR(perda.a, 6000.0 * 0.03 * ls * 0.2 * 0.5, 1e-9); // 48.78 t/ha
    EXPECT_NEAR(perda.a, 48.78290, 1e-4);
    ASSERT_TRUE(perda.meiaLargura90.has_value());
    EXPECT_NEAR(*perda.meiaLargura90, perda.a / 10.0, 1e-9);
    EXPECT_FALSE(CalculaPerdaSolo(6000.0, std::nullopt, f).meiaLargura90);
}

// One out-of-range factor set, with the letter and space its error message must begin with.
struct CasoFora {
    const char* caso;
    FatoresEups fatores;
    const char* fator; // the factor the message must name
};

class FatorForaDaFaixa : public ::testing::TestWithParam<CasoFora> {};

TEST_P(FatorForaDaFaixa, RecusadoComMensagem)
{
    try {
        CalculaPerdaSolo(6000.0, std::nullopt, GetParam().fatores);
        FAIL() << "aceito";
    } catch (const ERangeError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromLatin1(GetParam().fator))) << e.what();
    }
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Each case breaks a single factor and keeps the rest valid: K above 0.1 or negative, L zero or
// above 1000, S above 100 or negative, C above 1, P negative, and K NaN.
INSTANTIATE_TEST_SUITE_P(Casos, FatorForaDaFaixa,
                         ::testing::Values(CasoFora{"KAlto", {0.11, 100, 10, 0.2, 1}, "K "},
                                           CasoFora{"KNegativo", {-0.01, 100, 10, 0.2, 1}, "K "},
                                           CasoFora{"LZero", {0.03, 0, 10, 0.2, 1}, "L "},
                                           CasoFora{"LLongo", {0.03, 1000.5, 10, 0.2, 1}, "L "},
                                           CasoFora{"SAlto", {0.03, 100, 101, 0.2, 1}, "S "},
                                           CasoFora{"SNegativo", {0.03, 100, -1, 0.2, 1}, "S "},
                                           CasoFora{"CAlto", {0.03, 100, 10, 1.1, 1}, "C "},
                                           CasoFora{"PNegativo", {0.03, 100, 10, 0.2, -0.1}, "P "},
                                           CasoFora{"KNaN", {NaN, 100, 10, 0.2, 1}, "K "}),
                         [](const auto& info) { return std::string(info.param.caso); });

TEST(PerdaSolo, LimitesAceitos)
{
    // The bounds are inclusive: K up to 0.1, L up to 1000, S up to 100, and C and P up to 1. Zero
    // is accepted for K, S, C and P, and 0.5 is accepted for L, which refuses 0.
    EXPECT_NO_THROW(ValidaFatores({0.1, 1000, 100, 1, 1}));
    EXPECT_NO_THROW(ValidaFatores({0.0, 0.5, 0, 0, 0}));
    // A negative erosivity R is refused just as a factor would be.
    EXPECT_THROW(CalculaPerdaSolo(-1.0, std::nullopt, {0.03, 100, 10, 0.2, 1}), ERangeError);
}

} // namespace
