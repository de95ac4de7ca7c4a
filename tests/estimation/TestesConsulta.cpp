// The network from whole seconds (RedeNeural): its input convention, pipeline and
// failures; and the query of coordinate texts the tests hold the program's numbers to:
// its station match, its conversion, and the failures that leave its previous result.

#include "estimation/ParametrosRede.h"
#include "location/LeituraGradeAltitudes.h"
#include "tests/database/EscritorERSP.h"
#include "tests/estimation/RedeErosividade.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace {

// Builds a matrix of the given size and fills it row by row from `valores`: cells past the end of
// the list get 0.0, and values beyond linhas × colunas are ignored. For example, M(2, 1, {}) is a
// 2 × 1 matrix of zeros.
Matriz M(int linhas, int colunas, std::initializer_list<double> valores)
{
    Matriz m;
    m.Dimensiona(linhas, colunas);
    auto v = valores.begin();
    for (int i = 0; i < linhas; ++i)
        for (int j = 0; j < colunas; ++j)
            m(i, j) = v == valores.end() ? 0.0 : *v++;
    return m;
}

// A 3-1-1-1 network small enough to follow by hand.
ParametrosRede Rede()
{
    ParametrosRede r;
    r.W1 = M(1, 3, {0.5, 0.25, 0.125});
    r.b1 = M(1, 1, {0.1});
    r.W2 = M(1, 1, {2.0});
    r.b2 = M(1, 1, {-0.2});
    r.W3 = M(1, 1, {3.0});
    r.b3 = M(1, 1, {0.05});
    // The input ranges are latitude −26 to −19, longitude −54 to −44 and altitude 0 to 2000.
    // Esperado maps each input onto [−1, 1] with these bounds.
    r.minp = M(3, 1, {-26.0, -54.0, 0.0});
    r.maxp = M(3, 1, {-19.0, -44.0, 2000.0});
    // The output range is 2000 to 14000. Esperado maps the network's value in [−1, 1] back onto
    // it.
    r.mint = M(1, 1, {2000.0});
    r.maxt = M(1, 1, {14000.0});
    return r;
}

// The same network, computed here in plain double arithmetic.
double Esperado(double lat, double lon, double alt)
{
    // Each input is mapped as 2·(x − min)/(max − min) − 1. For example, latitude −21.5 gives
    // 2·4.5/7 − 1 ≈ 0.2857, and altitude 500 gives −0.5.
    const double p[3] = {2 * (lat + 26.0) / 7.0 - 1, 2 * (lon + 54.0) / 10.0 - 1, 2 * alt / 2000.0 - 1};
    const double a1 = std::tanh(0.5 * p[0] + 0.25 * p[1] + 0.125 * p[2] + 0.1);
    const double a2 = std::tanh(2.0 * a1 - 0.2);
    const double y = 3.0 * a2 + 0.05;
    // This undoes the output scaling, (y + 1)/2 · (maxt − mint) + mint. So y = −1 gives 2000 and y
    // = 1 gives 14000.
    return (y + 1) * 0.5 * 12000.0 + 2000.0;
}

// Campinas2 has the same coordinate texts as Campinas but a different value and altitude. Estranha
// differs from them only by a "?" where the latitude's closing quote would be.
const ersp::Estacao Campinas{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""};
const ersp::Estacao Campinas2{"Campinas (IAC)", 7000.0, 600, "22°53'00\"", "47°04'00\""};
const ersp::Estacao Estranha{"Estranha", 1.0, 0, "22°53'00?", "47°04'00\""};

class Consulta : public ::testing::Test {
protected:
    void Estacoes(const std::vector<ersp::Estacao>& estacoes)
    {
        // The stations are written to ERSP.bin in the test's temporary folder and loaded back. The
        // query then sees them exactly as read from a file.
        const QString caminho = dir.filePath("ERSP.bin");
        ersp::Grava(caminho, ersp::Monta(estacoes, {}));
        bd.Carrega(caminho);
    }
    // The query uses whatever `bd` holds. If a test never calls Estacoes, it runs against the
    // station list of a freshly built BDErosividade.
    void Calcula(const QString& lat, const QString& lon, int alt) { c.Calcula(bd.Estacoes(), lat, lon, alt, rede); }

    QTemporaryDir dir;
    BDErosividade bd;
    // Each test gets its own copy of the hand-sized network. Tests may damage it before calling
    // Calcula.
    ParametrosRede rede = Rede();
    RedeErosividade c;
};

TEST_F(Consulta, ValorInicial)
{
    // Before any query, the result is zero and no source is recorded.
    EXPECT_EQ(c.erosividade, 0.0);
    EXPECT_EQ(c.Fonte(), RedeErosividade::OrigemValor::Nenhuma);
}

// ---- input convention --------------------------------------------------------------

class Entrada : public ::testing::TestWithParam<std::pair<QString, double>> {};
// Exact equality: the conversion must give these doubles bit for bit. For example, "22°30'00\"" is
// −22 + 30/60 = −21.5, not −(22 + 0.5).
TEST_P(Entrada, MenosSoNosGraus) { EXPECT_EQ(ValorDeEntrada(GetParam().first), GetParam().second); }
// The last case shows that a blank after a single-digit degree is accepted: "5 °30'00\"" gives −5
// + 0.5 = −4.5.
INSTANTIATE_TEST_SUITE_P(Textos, Entrada,
                         ::testing::Values(std::pair{QString("22°30'00\""), -21.5},
                                           std::pair{QString("22°00'00\""), -22.0},
                                           std::pair{QString("20°00'00\""), -20.0},
                                           std::pair{QString("47°45'36\""), -47.0 + 45 / 60.0 + 36 / 3600.0},
                                           std::pair{QString("5 °30'00\""), -4.5}));

// Each case pairs a text with the exact message its conversion must throw.
class EntradaErro : public ::testing::TestWithParam<std::pair<QString, std::string>> {};
TEST_P(EntradaErro, Conversao)
{
    try {
        ValorDeEntrada(GetParam().first);
        FAIL() << "aceito";
    } catch (const EConvertError& e) {
        // The messages quote the field being parsed. In these cases it is the degrees with a minus
        // put in front ("- 5", "--5"), or the seconds alone ("  ", "0"). A sign typed in the text
        // therefore doubles the minus and is refused.
        EXPECT_EQ(std::string(e.what()), GetParam().second);
    }
}
INSTANTIATE_TEST_SUITE_P(
    Textos, EntradaErro,
    ::testing::Values(std::pair{QString("  °30'00\""), std::string("'-  ' is not a valid floating point value")},
                      std::pair{QString(" 5°30'00\""), std::string("'- 5' is not a valid floating point value")},
                      std::pair{QString("-5°30'00\""), std::string("'--5' is not a valid floating point value")},
                      std::pair{QString("22°30'  \""), std::string("'  ' is not a valid floating point value")},
                      std::pair{QString("22°30'0"), std::string("'0' is not a valid floating point value")}));

// ---- station match -----------------------------------------------------------------

struct CasoBusca {
    // Used as the test's name suffix.
    const char* nome;
    std::vector<ersp::Estacao> estacoes;
    QString latitude, longitude;
    int altitude;
    // When this is true, the value must come from a station and equal valorDaEstacao. When it is
    // false, it must come from the network, and valorDaEstacao is not read.
    bool daEstacao;
    double valorDaEstacao;
};
class Busca : public Consulta, public ::testing::WithParamInterface<CasoBusca> {};

TEST_P(Busca, EstacaoOuRede)
{
    const auto& k = GetParam();
    Estacoes(k.estacoes);
    Calcula(k.latitude, k.longitude, k.altitude);
    if (k.daEstacao) {
        EXPECT_EQ(c.Fonte(), RedeErosividade::OrigemValor::Estacao);
        EXPECT_EQ(c.erosividade, k.valorDaEstacao);
    } else {
        EXPECT_EQ(c.Fonte(), RedeErosividade::OrigemValor::Rede);
        // The network's value is checked against the hand computation, fed with the same text
        // conversion, within 1e-9.
        EXPECT_NEAR(c.erosividade, Esperado(ValorDeEntrada(k.latitude), ValorDeEntrada(k.longitude), k.altitude), 1e-9);
    }
}

// A station is matched on the exact latitude and longitude texts; altitude plays no part (1500
// still matches a station at 669). One blank or one trailing character more is enough to miss.
// With two matches, the first in the list wins.
INSTANTIATE_TEST_SUITE_P(
    Casos, Busca,
    ::testing::Values(
        CasoBusca{"textosIguaisOutraAltitude", {Campinas}, "22°53'00\"", "47°04'00\"", 1500, true, 6789.25},
        CasoBusca{"primeiraDeDuasIguais", {Campinas, Campinas2}, "22°53'00\"", "47°04'00\"", 600, true, 6789.25},
        CasoBusca{"umBrancoADiferenca", {Campinas}, "22°53' 0\"", "47°04'00\"", 669, false, 0},
        CasoBusca{"longitudeDiferente", {Campinas}, "22°53'00\"", "47°04'01\"", 669, false, 0},
        CasoBusca{"textoMaisLongo", {Campinas}, "22°53'00\" ", "47°04'00\"", 669, false, 0},
        CasoBusca{"textosCurtos", {Campinas, {"Curta", 3.0, 0, "22°5", "47"}}, "22°5", "47", 0, true, 3.0},
        CasoBusca{"listaVazia", {}, "22°53'00\"", "47°04'00\"", 669, false, 0},
        // U+2033 has no Windows-1252 byte; it must not stand in for the record's "?".
        CasoBusca{"caractereSemByte", {Estranha}, "22°53'00″", "47°04'00\"", 0, false, 0},
        CasoBusca{"caractereDaFaixa80",
                  {{"Euro", 5.0, 0, "22°53'00€", "47°04'00\""}},
                  "22°53'00€",
                  "47°04'00\"",
                  0,
                  true,
                  5.0}),
    [](const auto& info) { return std::string(info.param.nome); });

// A place with no loaded station, so the value comes from the network.
TEST_F(Consulta, RedeUsaAConvencaoDeEntrada)
{
    // -21.5 and not -22.5: the minus belongs to the degrees only.
    Calcula("22°30'00\"", "47°00'00\"", 500);
    EXPECT_NEAR(c.erosividade, Esperado(-21.5, -47.0, 500), 1e-9);
    // The two conventions differ by more than 1 here. This rules out the tolerance above accepting
    // the wrong one.
    EXPECT_GT(std::fabs(c.erosividade - Esperado(-22.5, -47.0, 500)), 1.0);
    const double primeira = c.erosividade;
    Calcula("22°30'00\"", "47°00'00\"", 500);
    // Repeating the same query gives the identical double.
    EXPECT_EQ(c.erosividade, primeira);
    // The program's own path, from the seconds, gives the texts' number to the bit.
    EXPECT_EQ(RedeNeural(rede).Estima(22 * 3600 + 30 * 60, 47 * 3600, 500), primeira);
}

// ---- failures keep the previous result ---------------------------------------------

struct CasoFalha {
    // Used as the test's name suffix.
    const char* nome;
    // Damages the test's network before the second query. An empty function leaves it intact.
    std::function<void(ParametrosRede&)> estraga;
    QString latitude;
    // A part the exception's message must contain. An empty part matches any message, so that case
    // checks only that something is thrown.
    const char* trecho;
};
class Falha : public Consulta, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(Falha, MantemOValorAnterior)
{
    // The first query hits Campinas, so there is a station-sourced result in place before the
    // failing query.
    Estacoes({Campinas});
    Calcula("22°53'00\"", "47°04'00\"", 0);
    ASSERT_EQ(c.erosividade, 6789.25);
    GetParam().estraga(rede);
    try {
        // Every case's latitude is a place that is not a station, so this query must reach the
        // text conversion or the network.
        Calcula(GetParam().latitude, "47°00'00\"", 500);
        FAIL() << "sem erro";
    } catch (const Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(GetParam().trecho))) << e.what();
    }
    // Both the value and its source must still be those of the earlier station query.
    EXPECT_EQ(c.erosividade, 6789.25);
    EXPECT_EQ(c.Fonte(), RedeErosividade::OrigemValor::Estacao);
}

// Each case but the first damages the network in one way. The first keeps the network and fails on
// a latitude whose minutes are not a number.
const std::vector<CasoFalha> kCasosFalha{
    CasoFalha{"textoNaoNumerico", [](ParametrosRede&) {}, "22°3x'00\"", "'3x' is not a valid floating point value"},
    CasoFalha{"redeNaoCarregada",
              [](ParametrosRede& r) {
                  // An empty parameter set whose failure text is set directly. The message must
                  // then name the file it mentions.
                  r = ParametrosRede();
                  r.falha = "O arquivo /dados/W1.txt não existe";
              },
              "22°30'00\"", "/dados/W1.txt"},
    CasoFalha{"W1SemTresColunas",
              [](ParametrosRede& r) {
                  // W1 must have three columns, one per input.
                  r.W1 = M(1, 2, {1, 1});
              },
              "22°30'00\"", "W1"},
    CasoFalha{"b1Incompativel", [](ParametrosRede& r) { r.b1 = M(2, 1, {}); }, "22°30'00\"", "b1"},
    CasoFalha{"W2Incompativel", [](ParametrosRede& r) { r.W2 = M(1, 2, {}); }, "22°30'00\"", "W2"},
    CasoFalha{"W3Incompativel", [](ParametrosRede& r) { r.W3 = M(1, 3, {}); }, "22°30'00\"", "W3"},
    CasoFalha{"b3Incompativel", [](ParametrosRede& r) { r.b3 = M(1, 2, {}); }, "22°30'00\"", "b3"},
    CasoFalha{"minpCurta", [](ParametrosRede& r) { r.minp = M(2, 1, {}); }, "22°30'00\"", "minp"},
    CasoFalha{"maxtVazia", [](ParametrosRede& r) { r.maxt = Matriz(); }, "22°30'00\"", "maxt"},
    CasoFalha{"mintCurtaParaDuasSaidas",
              [](ParametrosRede& r) {
                  // Two outputs are set up consistently in W3, b3 and maxt, but mint keeps its
                  // single row. So only mint is too short.
                  r.W3 = M(2, 1, {1, 1});
                  r.b3 = M(2, 1, {});
                  r.maxt = M(2, 1, {1, 1});
              },
              "22°30'00\"", "mint"},
    CasoFalha{"faixaDeEntradaNula", [](ParametrosRede& r) { r.maxp = r.minp; }, "22°30'00\"", ""}};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Casos, Falha, ::testing::ValuesIn(kCasosFalha),
                         [](const auto& info) { return std::string(info.param.nome); });

// The program's network refuses the same parameters with the same words, whatever the
// place.
TEST(RedeNeuralFalha, DizPorqueNaoEstima)
{
    // The same cases are fed to RedeNeural directly, with the seconds of 22°30'00" and 47°00'00".
    for (const CasoFalha& caso : kCasosFalha) {
        if (caso.latitude != QStringLiteral("22°30'00\""))
            continue; // a text that is not a number has no seconds
        SCOPED_TRACE(caso.nome);
        ParametrosRede rede = Rede();
        caso.estraga(rede);
        // Constructing the network from bad parameters does not throw here. The refusal must come
        // from Estima.
        const RedeNeural neural(rede);
        try {
            // Any case in which Estima returns is recorded as a failure, and the loop goes on to
            // the next case.
            neural.Estima(22 * 3600 + 30 * 60, 47 * 3600, 500);
            ADD_FAILURE() << "sem erro";
        } catch (const Exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(caso.trecho))) << e.what();
        }
    }
}

TEST_F(Consulta, MensagemDaRedeEmPortuguesComBrancos)
{
    // An empty W2 must produce the fixed Portuguese message below.
    rede.W2 = Matriz();
    try {
        // This overload takes the ten matrices one by one instead of a ParametrosRede. It throws
        // ERedeInvalida with the full message.
        c.Calcula(bd.Estacoes(), "22°30'00\"", "47°00'00\"", 0, rede.W1, rede.W2, rede.W3, rede.b1, rede.b2, rede.b3,
                  rede.minp, rede.maxp, rede.mint, rede.maxt);
        FAIL() << "sem erro";
    } catch (const ERedeInvalida& e) {
        EXPECT_EQ(std::string(e.what()), "Não é possível estimar a erosividade: a matriz W2 está vazia.");
    }
    // Problema gives the same sentence without a call to Estima.
    EXPECT_EQ(RedeNeural(rede).Problema(), "Não é possível estimar a erosividade: a matriz W2 está vazia.");
}

TEST_F(Consulta, DuasSaidasUsaAPrimeira)
{
    // The second output row has its own weights and scaling. The first row is left as in the
    // single-output network.
    rede.W3 = M(2, 1, {3.0, -1.0});
    rede.b3 = M(2, 1, {0.05, 0.0});
    rede.mint = M(2, 1, {2000.0, 0.0});
    rede.maxt = M(2, 1, {14000.0, 1.0});
    Calcula("22°30'00\"", "47°00'00\"", 500);
    // Only the first output counts, so the value equals the one-output hand computation.
    EXPECT_NEAR(c.erosividade, Esperado(-21.5, -47.0, 500), 1e-9);
    EXPECT_EQ(RedeNeural(rede).Estima(22 * 3600 + 30 * 60, 47 * 3600, 500), c.erosividade);
}

// ---- damaged data folders: a message naming the file, never a number ---------------

// A data folder as the program reads it: the 3-1-1-1 network above as text files, a
// 2 x 2 altitude grid and ERSP.bin with one station.
std::map<QString, QByteArray> PastaBoa()
{
    // Each matrix file holds a "rows columns" header, then its numbers, with CRLF line ends. The
    // network files match Rede() number for number, and sp_alt.txt is the 2 × 2 grid.
    return {
        {"W1.txt", "1 3\r\n0.5 0.25 0.125\r\n"},
        {"W2.txt", "1 1\r\n2\r\n"},
        {"W3.txt", "1 1\r\n3\r\n"},
        {"b1.txt", "1 1\r\n0.1\r\n"},
        {"b2.txt", "1 1\r\n-0.2\r\n"},
        {"b3.txt", "1 1\r\n0.05\r\n"},
        {"tn.txt", "1 2\r\n-1 1\r\n"},
        {"minp.txt", "3 1\r\n-26\r\n-54\r\n0\r\n"},
        {"maxp.txt", "3 1\r\n-19\r\n-44\r\n2000\r\n"},
        {"mint.txt", "1 1\r\n2000\r\n"},
        {"maxt.txt", "1 1\r\n14000\r\n"},
        {"sp_alt.txt", "2 2\r\n500 600\r\n700 800\r\n"},
        {"ERSP.bin", ersp::Monta({Campinas}, {})},
    };
}

// Loads the folder's files as the program does and estimates a place that is not a
// station (22°30'00", 47°00'00"); the value, or the first message met.
std::string CarregaEEstima(const QString& pasta)
{
    // Any Exception thrown along the way ends the run, and its message is returned instead of a
    // value.
    try {
        BDErosividade bd;
        // ERSP.bin is loaded first, then the grid, then the network. A damaged file early in this
        // order is reported before any later one.
        bd.Carrega(pasta + "/ERSP.bin");
        const GradeAltitudes grade = CarregaGradeAltitudes(pasta);
        ParametrosRede rede;
        CarregaRede(rede, pasta);
        const double valor = RedeNeural(std::move(rede))
                                 .Estima(22 * 3600 + 30 * 60, 47 * 3600, static_cast<std::int32_t>(grade.Valor(1, 0)));
        // std::to_string keeps six decimals. The intact-folder test therefore compares values at
        // that precision.
        return std::to_string(valor);
    } catch (const Exception& e) {
        return e.what();
    }
}

struct CasoPasta {
    const char* nome;
    const char* arquivo;
    QByteArray conteudo;
    std::string mensagem; // PASTA stands for the folder's path
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const CasoPasta& c, std::ostream* os) { *os << c.nome; }

class PastaDanificada : public ::testing::TestWithParam<CasoPasta> {};

TEST(PastaIntacta, EstimaComOsArquivos)
{
    QTemporaryDir dir;
    for (const auto& [nome, conteudo] : PastaBoa())
        ersp::Grava(dir.filePath(nome), conteudo);
    // Latitude −21.5 comes from the seconds of 22°30', at the grid's altitude of 700.
    EXPECT_EQ(CarregaEEstima(dir.path()), std::to_string(Esperado(-21.5, -47.0, 700)));
}

TEST_P(PastaDanificada, TerminaNaMensagemSemValor)
{
    const auto& k = GetParam();
    QTemporaryDir dir;
    for (const auto& [nome, conteudo] : PastaBoa())
        ersp::Grava(dir.filePath(nome), nome == k.arquivo ? k.conteudo : conteudo);
    std::string esperada = k.mensagem;
    if (const auto onde = esperada.find("PASTA"); onde != std::string::npos)
        esperada.replace(onde, 5, dir.path().toStdString());
    EXPECT_EQ(CarregaEEstima(dir.path()), esperada);
}

// ERSP.bin holding Campinas alone, but with the given erosivity.
QByteArray ErspComValor(double valor)
{
    ersp::Estacao e = Campinas;
    e.erosividade = valor;
    return ersp::Monta({e}, {});
}

// Network file messages start with this prefix. Grid messages carry no prefix and no final period,
// and ERSP.bin messages have their own wording.
const std::string kSemEstimativa = "Não é possível estimar a erosividade: ";

// The reported line is the one where the next expected number was due, or where extra text begins.
// The declared count is the product of the header's two sizes. For example, 10000 × 10000 gives
// 100000000, and 50000 × 50000 gives 2500000000, which is beyond the range of a 32-bit int and is
// still printed in full.
INSTANTIATE_TEST_SUITE_P(
    Casos, PastaDanificada,
    ::testing::Values(
        CasoPasta{"W1CortadoAposOCabecalho", "W1.txt", "1 3\r\n",
                  kSemEstimativa + "W1.txt: o arquivo termina antes dos 3 números que declara (linha 2)."},
        CasoPasta{"maxpCortado", "maxp.txt", "3 1\r\n-19\r\n-44",
                  kSemEstimativa + "maxp.txt: o arquivo termina antes dos 3 números que declara (linha 3)."},
        CasoPasta{"maxtComLetraO", "maxt.txt", "1 1 8O00",
                  kSemEstimativa + "maxt.txt: '8O00' não é um número válido (linha 1)."},
        CasoPasta{"W2ForaDeForma", "W2.txt", "1 2\r\n2 2\r\n",
                  kSemEstimativa + "W2.txt: o arquivo declara uma matriz 1 × 2, mas a rede pede uma matriz de 1 "
                                   "coluna (uma coluna por linha de W1)."},
        CasoPasta{"b3Infinito", "b3.txt", "1 1 1e400",
                  kSemEstimativa +
                      "b3.txt: o número '1e400' é grande demais (excede o maior valor representável) (linha 1)."},
        CasoPasta{"W1EnormeEmDozeBytes", "W1.txt", "10000 10000\n",
                  kSemEstimativa + "W1.txt: o arquivo termina antes dos 100000000 números que declara (linha 2)."},
        CasoPasta{"gradeComNaN", "sp_alt.txt", "2 2\r\n500 nan\r\n700 800\r\n",
                  "sp_alt.txt: 'nan' não é um número válido (linha 2)"},
        CasoPasta{"gradeCurta", "sp_alt.txt", "2 2\r\n500 600\r\n700",
                  "sp_alt.txt: o arquivo termina antes dos 4 números que declara (linha 3)"},
        CasoPasta{"gradeComLinhaAMais", "sp_alt.txt", "2 2\r\n500 600\r\n700 800\r\n900 1000\r\n",
                  "sp_alt.txt: há texto além dos 4 números que o arquivo declara (linha 4)"},
        CasoPasta{"gradeEnorme", "sp_alt.txt", "50000 50000\n",
                  "sp_alt.txt: o arquivo termina antes dos 2500000000 números que declara (linha 2)"},
        CasoPasta{"estacaoComNaN", "ERSP.bin", ErspComValor(std::numeric_limits<double>::quiet_NaN()),
                  "O arquivo PASTA/ERSP.bin está corrompido: a erosividade do registro 1 da tabela de estações "
                  "(Campinas) não é um número finito; ela deve ficar entre 0 e 100.000."},
        CasoPasta{"estacaoComMenos1e300", "ERSP.bin", ErspComValor(-1e300),
                  "O arquivo PASTA/ERSP.bin está corrompido: a erosividade do registro 1 da tabela de estações "
                  "(Campinas) vale -1E+300; ela deve ficar entre 0 e 100.000."}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
