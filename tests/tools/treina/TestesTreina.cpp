#include "common/Excecoes.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/ParametrosRede.h"
#include "tests/estimation/RedeErosividade.h"
#include "location/ManifestoPasta.h"
#include "tools/treina/ArquivosRede.h"
#include "tools/treina/Candidatos.h"
#include "tools/treina/Estacoes.h"
#include "tools/treina/Modelo.h"
#include "tools/treina/Rede.h"
#include "tools/treina/Validacao.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kTabela = QStringLiteral(PLUVIAR_DADOS_FONTE "/estacoes-inmet-1961-1990.csv");
const QString kDados = QStringLiteral(PLUVIAR_DADOS_FONTE "/Dados");
const char* const kArquivosRede[] = {"W1.txt", "W2.txt",   "W3.txt",   "b1.txt",   "b2.txt",   "b3.txt",
                                     "tn.txt", "minp.txt", "maxp.txt", "mint.txt", "maxt.txt", kArquivoModelo};

void Grava(const QString& arquivo, const QByteArray& conteudo)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const Estacao& Busca(const std::vector<Estacao>& estacoes, const QString& nome)
{
    for (const Estacao& e : estacoes)
        if (e.nome == nome)
            return e;
    throw std::runtime_error("station not in the table");
}

// ---------------------------------------------------------------- coordinate texts

struct CasoTexto {
    double graus;
    const char* texto;
};

class TextoCoordenadaTeste : public testing::TestWithParam<CasoTexto> {};

TEST_P(TextoCoordenadaTeste, ArredondaAoSegundoMaisProximo)
{
    EXPECT_EQ(TextoCoordenada(GetParam().graus), QString::fromUtf8(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(Casos, TextoCoordenadaTeste,
                         testing::Values(CasoTexto{23.083333333333332, "23°05'00\""}, // just below 5 minutes in binary
                                         CasoTexto{47.083333333333336, "47°05'00\""}, CasoTexto{22.9, "22°54'00\""},
                                         CasoTexto{21.116666666666667, "21°07'00\""},
                                         CasoTexto{45.9999, "46°00'00\""},  // 59.64 s carries into the degree
                                         CasoTexto{20.0001, "20°00'00\""},  // 0.36 s
                                         CasoTexto{22.50025, "22°30'01\""}, // 0.9 s
                                         CasoTexto{0.0, "00°00'00\""}, CasoTexto{5.5, "05°30'00\""}));

TEST(TextoCoordenada, RecusaOQueNaoCabeEmDoisDigitos)
{
    for (double g : {-0.5, 99.9999, 100.0, std::nan("")})
        EXPECT_THROW(TextoCoordenada(g), ERangeError) << g;
}

// ---------------------------------------------------------------- network inputs

struct CasoEntrada {
    double latitude, longitude, altitude; // as in the table: negative south and west
    double esperado[3];
};

class EntradaRedeTeste : public testing::TestWithParam<CasoEntrada> {};

// The query's convention: -DD + MM/60 + SS/3600, the minus on the degrees only.
TEST_P(EntradaRedeTeste, SegueAConvencaoDaConsulta)
{
    Estacao e;
    e.latitude = GetParam().latitude;
    e.longitude = GetParam().longitude;
    e.altitude = GetParam().altitude;
    const auto x = EntradaRede(e);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i], GetParam().esperado[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EntradaRedeTeste,
    testing::Values(CasoEntrada{-22.9, -47.083333333333336, 663.25, {-21.1, -46.0 - 55.0 / 60.0, 663.0}}, // Campinas
                    CasoEntrada{-22.5, -45.0, 2.5, {-21.5, -45.0, 2.0}}, // halves to even
                    CasoEntrada{-22.0, -44.25, 3.5, {-22.0, -43.75, 4.0}},
                    CasoEntrada{-24.716666666666665, -47.55, 2.66, {-23.0 - 17.0 / 60.0, -46.45, 3.0}}));

// The model's convention: -(DD + MM/60 + SS/3600), continuous across whole degrees.
TEST(EntradaRede, AssinadaNaoDobraNosGrausInteiros)
{
    Estacao antes, depois;
    antes.latitude = -(23.0 - 1.0 / 3600.0);
    depois.latitude = -23.0;
    antes.longitude = depois.longitude = -47.0 - 1.0 / 3600.0;
    const auto a = EntradaRede(antes, ConvencaoEntrada::Assinada);
    const auto d = EntradaRede(depois, ConvencaoEntrada::Assinada);
    EXPECT_DOUBLE_EQ(a[0], -(22.0 + 59.0 / 60.0 + 59.0 / 3600.0));
    EXPECT_DOUBLE_EQ(d[0], -23.0);
    EXPECT_DOUBLE_EQ(a[1], -(47.0 + 1.0 / 3600.0));
    EXPECT_NEAR(a[0] - d[0], 1.0 / 3600.0, 1e-12);
    // The folded convention of the folders without a model file jumps there.
    EXPECT_NEAR(EntradaRede(antes)[0] - EntradaRede(depois)[0], 2.0 - 1.0 / 3600.0, 1e-12);
}

// ---------------------------------------------------------------- R factor

TEST(ErosividadeAnual, CampinasDaCercaDe6666)
{
    const auto estacoes = LeTabelaEstacoes(kTabela);
    EXPECT_NEAR(ErosividadeAnual(Busca(estacoes, QStringLiteral("Campinas")).chuva), 6666.0, 1.0);
}

TEST(ErosividadeAnual, ChuvaIgualEmTodosOsMeses)
{
    std::array<double, 12> chuva;
    chuva.fill(100.0);
    // r^2 / P = 10000 / 1200 every month
    EXPECT_NEAR(ErosividadeAnual(chuva), 12 * 67.355 * std::pow(25.0 / 3.0, 0.85), 1e-9);
}

TEST(ErosividadeAnual, RecusaAnoSemChuvaOuMesNegativo)
{
    std::array<double, 12> chuva{};
    EXPECT_THROW(ErosividadeAnual(chuva), ERangeError);
    chuva.fill(10.0);
    chuva[3] = -1.0;
    EXPECT_THROW(ErosividadeAnual(chuva), ERangeError);
}

// ---------------------------------------------------------------- station table

TEST(LeTabelaEstacoes, LeATabelaDistribuida)
{
    const auto estacoes = LeTabelaEstacoes(kTabela);
    ASSERT_EQ(estacoes.size(), 87u);
    const Estacao& cj = Busca(estacoes, QStringLiteral("Campos do Jordão"));
    EXPECT_EQ(cj.codigo, QStringLiteral("83714"));
    EXPECT_EQ(cj.uf, QStringLiteral("SP"));
    EXPECT_DOUBLE_EQ(cj.latitude, -22.75);
    EXPECT_DOUBLE_EQ(cj.altitude, 1642.0);
    EXPECT_DOUBLE_EQ(cj.chuva[0], 306.1);
    EXPECT_DOUBLE_EQ(cj.chuva[11], 300.1);
    EXPECT_EQ(std::count_if(estacoes.begin(), estacoes.end(), [](const Estacao& e) { return e.uf == "SP"; }), 24);
}

struct CasoTabelaRuim {
    const char* nome;
    const char* conteudo;
};

class TabelaRuimTeste : public testing::TestWithParam<CasoTabelaRuim> {};

TEST_P(TabelaRuimTeste, ERecusada)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("t.csv"));
    Grava(arquivo, GetParam().conteudo);
    EXPECT_THROW(LeTabelaEstacoes(arquivo), EConvertError);
}

#define CABECALHO "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n"
INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaRuimTeste,
    testing::Values(
        CasoTabelaRuim{"SemColunaDez",
                       "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov\n"},
        CasoTabelaRuim{"VirgulaDecimal", CABECALHO "1;A;SP;-22,5;-47;600;1;1;1;1;1;1;1;1;1;1;1;1\n"},
        CasoTabelaRuim{"CampoVazio", CABECALHO "1;A;SP;-22.5;;600;1;1;1;1;1;1;1;1;1;1;1;1\n"},
        CasoTabelaRuim{"FaltaCampo", CABECALHO "1;A;SP;-22.5;-47;600;1;1;1;1;1;1;1;1;1;1;1\n"},
        CasoTabelaRuim{"Infinito", CABECALHO "1;A;SP;-22.5;-47;inf;1;1;1;1;1;1;1;1;1;1;1;1\n"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LeTabelaEstacoes, ArquivoAusente)
{
    QTemporaryDir dir;
    EXPECT_THROW(LeTabelaEstacoes(dir.filePath(QStringLiteral("nada.csv"))), EInOutError);
}

// ---------------------------------------------------------------- training

// A smooth surface that a small network must fit closely: a wrong gradient or a broken
// step shows up as a poor fit.
TEST(Treina, AjustaUmaSuperficieSuave)
{
    std::vector<Entrada> x;
    std::vector<double> t;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            const double lat = -25.0 + i * 0.9, lon = -53.0 + j * 1.4, alt = 100.0 + 150.0 * ((i * 3 + j * 5) % 11);
            x.push_back({lat, lon, alt});
            t.push_back(6000.0 + 400.0 * std::sin(lat) + 300.0 * (lon + 48.0) / 5.0 + 0.5 * alt);
        }
    const Rede r = Treina(x, t, {4, 3, 1e-6});
    double maior = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
        maior = std::max(maior, std::abs(r.Preve(x[n]) - t[n]));
    EXPECT_LT(maior, 30.0); // targets span about 1,800
    EXPECT_EQ(r.pesos.size(), static_cast<std::size_t>(NumeroPesos(4, 3)));
}

TEST(Treina, EDeterministicoEDependeDaSemente)
{
    const std::vector<Entrada> x{{-22, -47, 600}, {-21, -48, 500}, {-23, -46, 800}, {-24, -49, 700}};
    const std::vector<double> t{6000, 7000, 6500, 5500};
    OpcoesTreino o;
    const Rede a = Treina(x, t, {2, 2, 0.01}, o);
    EXPECT_EQ(Treina(x, t, {2, 2, 0.01}, o).pesos, a.pesos);
    o.semente += 1;
    EXPECT_NE(Treina(x, t, {2, 2, 0.01}, o).pesos, a.pesos);
}

TEST(Treina, RecusaDadosSemAmplitude)
{
    const std::vector<Entrada> x{{-22, -47, 600}, {-22, -48, 500}};
    EXPECT_THROW(Treina(x, {6000, 7000}, {2, 2, 0.01}), ERangeError);
    const std::vector<Entrada> y{{-22, -47, 600}, {-21, -48, 500}};
    EXPECT_THROW(Treina(y, {6000, 6000}, {2, 2, 0.01}), ERangeError);
    EXPECT_THROW(Treina(y, {6000, 7000}, {0, 2, 0.01}), ERangeError);
}

// ---------------------------------------------------------------- baselines and figures

TEST(Validacao, MedidasDeUmCasoFeitoAMao)
{
    const Medidas m = Mede({1.0, 2.0, 3.0}, {1.0, 2.0, 4.0});
    EXPECT_DOUBLE_EQ(m.rmse, std::sqrt(1.0 / 3.0));
    EXPECT_DOUBLE_EQ(m.mape, 100.0 / 9.0);
    EXPECT_DOUBLE_EQ(m.r2, 0.5);
}

TEST(Validacao, BasesDeixamAEstacaoDeFora)
{
    std::vector<Estacao> e(4);
    e[0].latitude = -22.0;
    e[0].longitude = -47.0;
    e[1].latitude = -23.0;
    e[1].longitude = -47.0; // 1 degree from station 0
    e[2].latitude = -22.0;
    e[2].longitude = -49.0; // 2 degrees from station 0
    e[3].latitude = -23.0;
    e[3].longitude = -47.0; // same place as station 1
    const std::vector<double> r{100.0, 200.0, 400.0, 300.0};
    EXPECT_EQ(LooMedia(r, {0, 2}), (std::vector<double>{300.0, 200.0}));
    const auto idw = LooIdw(e, r, {0, 1});
    EXPECT_DOUBLE_EQ(idw[0], (200.0 + 300.0 + 400.0 / 4.0) / (1.0 + 1.0 + 0.25));
    EXPECT_DOUBLE_EQ(idw[1], 300.0); // a station at the very same place decides alone
}

struct CasoEscolha {
    const char* nome;
    std::vector<ResultadoLoo> resultados;
    std::size_t esperado;
};

class EscolheTeste : public testing::TestWithParam<CasoEscolha> {};

TEST_P(EscolheTeste, PenalidadePelaMedianaDepoisOTamanho)
{
    EXPECT_EQ(Escolhe(GetParam().resultados), GetParam().esperado);
}

ResultadoLoo R(int h1, double penalidade, double rmse) { return {{h1, 2, penalidade}, {rmse, 0.0, 0.0}}; }

INSTANTIATE_TEST_SUITE_P(Casos, EscolheTeste,
                         testing::Values(
                             // One lucky size under a weak penalty does not win over a penalty good at every size.
                             CasoEscolha{"AcasoNaoVence",
                                         {R(2, 0.01, 1300), R(2, 0.1, 850), R(3, 0.01, 700), R(3, 0.1, 800),
                                          R(4, 0.01, 1900), R(4, 0.1, 900)},
                                         3},
                             CasoEscolha{
                                 "MedianaPar", {R(2, 1.0, 1000), R(3, 1.0, 1000), R(2, 0.1, 500), R(3, 0.1, 1400)}, 2},
                             CasoEscolha{"EmpateFicaComOPrimeiro", {R(2, 0.1, 800), R(3, 0.1, 800)}, 0},
                             CasoEscolha{"UmSo", {R(5, 0.3, 1234)}, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- uncertainty calibration

TEST(Calibracao, FatorPoeNoventaPorCentoDentro)
{
    // Standardised errors 1..10: the 90th percentile (interpolated) is 9.1.
    std::vector<double> erros, desvios;
    for (int i = 1; i <= 10; ++i) {
        erros.push_back(i % 2 ? i * 100.0 : -i * 100.0); // the sign does not count
        desvios.push_back(100.0);
    }
    const double fator = FatorIncerteza(erros, desvios);
    EXPECT_NEAR(fator * 1.6448536269514722, 9.1, 1e-12);
    // Calibrated without each one in turn: 1..8 stay inside (the others' percentile is
    // 9.2), 9 falls outside 8.4 and 10 outside 8.2.
    EXPECT_DOUBLE_EQ(CoberturaCruzada(erros, desvios), 80.0);
    EXPECT_THROW(FatorIncerteza({}, {}), ERangeError);
}

// The factors by setting: each group's own percentile, the coast's never below the
// interior's, and a group without stations takes the factor of all of them.
TEST(Calibracao, FatoresPorRegiao)
{
    constexpr double kZ = 1.6448536269514722;
    // Standardised errors |e| / desvio at both altitudes alike; desvio 100 everywhere.
    const auto previsoes = [](const std::vector<double>& padronizados) {
        PrevisoesLoo p;
        for (double z : padronizados) {
            p.verdadeira.push_back(z * 100.0);
            p.padrao.push_back(-z * 100.0);
            p.desvioVerdadeira.push_back(100.0);
            p.desvioPadrao.push_back(100.0);
        }
        return p;
    };
    struct Caso {
        const char* nome;
        std::vector<double> padronizados;
        std::vector<bool> costa;
        double interior, costaEsperada; // times 1.645
    };
    for (const Caso& c : {
             // Interior 1..4 (90th percentile over 1,1,2,2,3,3,4,4: 4); coast 6 and 10 (over 6,6,10,10: 10).
             Caso{"costa pior", {1, 2, 3, 4, 6, 10}, {false, false, false, false, true, true}, 4.0, 10.0},
             // A coast better predicted than the interior keeps the interior's factor.
             Caso{"costa melhor", {1, 2, 3, 4, 0.5, 0.5}, {false, false, false, false, true, true}, 4.0, 4.0},
             // No coastal station: both take the factor of all.
             Caso{"sem costa", {1, 2, 3, 4}, {false, false, false, false}, 4.0, 4.0},
         }) {
        SCOPED_TRACE(c.nome);
        std::vector<double> observado(c.padronizados.size(), 0.0);
        const FatoresRegiao f = FatoresPorRegiao(previsoes(c.padronizados), observado, c.costa);
        EXPECT_NEAR(f.interior * kZ, c.interior, 1e-12);
        EXPECT_NEAR(f.costa * kZ, c.costaEsperada, 1e-12);
    }
}

// ---------------------------------------------------------------- files and round trip

// The files, read back by the program's loader and run through its query, give the
// trainer's own predictions at every station of the table.
TEST(ArquivosRede, IdaEVoltaPeloCarregadorEPelaConsulta)
{
    const auto estacoes = LeTabelaEstacoes(kTabela);
    std::vector<Entrada> x;
    std::vector<double> t;
    for (const Estacao& e : estacoes) {
        x.push_back(EntradaRede(e));
        t.push_back(ErosividadeAnual(e.chuva));
    }
    const Rede r = Treina(x, t, kRedePadrao);
    QTemporaryDir dir;
    EscreveRede(r, t, dir.path());

    ParametrosRede p;
    CarregaRede(p, dir.path());
    ASSERT_EQ(p.W1.Linhas(), r.h1);
    ASSERT_EQ(p.W2.Linhas(), r.h2);
    ASSERT_EQ(p.tn.Colunas(), static_cast<int>(t.size()));
    ASSERT_EQ(p.maxt.Linhas(), 1); // only the altitude grid, not written here, is missing

    const BDErosividade::ListaEstacoes nenhuma;
    RedeErosividade consulta;
    for (std::size_t n = 0; n < estacoes.size(); ++n) {
        const Estacao& e = estacoes[n];
        consulta.Calcula(nenhuma, TextoCoordenada(-e.latitude), TextoCoordenada(-e.longitude),
                         static_cast<std::int32_t>(x[n][2]), p.W1, p.W2, p.W3, p.b1, p.b2, p.b3, p.minp, p.maxp, p.mint,
                         p.maxt);
        EXPECT_NEAR(consulta.erosividade, r.Preve(x[n]), 1e-9 * t[n]) << qPrintable(e.nome);
    }
}

TEST(ArquivosRede, NumerosVoltamIdenticos)
{
    Rede r;
    r.h1 = 1;
    r.h2 = 1;
    r.pesos = {0.1, -1e-300, 2.5e-7, 1.0 / 3.0, -0.0, 123456789.125, 2.0 / 3.0, 1e22, -7.0};
    r.minp = {-25.9, -53.75, 3.0};
    r.maxp = {0.1 + 0.2, 1.0, 1642.0};
    r.mint = 4000.0;
    r.maxt = 10534.90841668212;
    QTemporaryDir dir;
    EscreveRede(r, {4000.0, 10534.90841668212}, dir.path());
    ParametrosRede p;
    CarregaRede(p, dir.path());
    EXPECT_EQ(p.W1(0, 1), -1e-300);
    EXPECT_EQ(p.W1(0, 2), 2.5e-7);
    EXPECT_EQ(p.b1(0, 0), 1.0 / 3.0);
    EXPECT_EQ(p.W2(0, 0), -0.0);
    EXPECT_EQ(p.b2(0, 0), 123456789.125);
    EXPECT_EQ(p.W3(0, 0), 2.0 / 3.0);
    EXPECT_EQ(p.b3(0, 0), 1e22);
    EXPECT_EQ(p.maxp(0, 0), 0.1 + 0.2);
    EXPECT_EQ(p.maxt(0, 0), 10534.90841668212);
    EXPECT_EQ(p.tn(0, 0), -1.0);
    EXPECT_EQ(p.tn(0, 1), 1.0);
    EXPECT_EQ(Le(dir.filePath(QStringLiteral("minp.txt"))), QByteArray("3 1\n-25.9\n-53.75\n3\n"));
}

TEST(ArquivosRede, RecusaNumeroNaoFinito)
{
    Rede r;
    r.h1 = r.h2 = 1;
    r.pesos.assign(NumeroPesos(1, 1), 0.0);
    r.pesos[0] = std::nan("");
    r.maxt = 1.0;
    QTemporaryDir dir;
    EXPECT_THROW(EscreveRede(r, {0.0, 1.0}, dir.path()), ERangeError);
}

// A station whose rain its neighbours cannot explain is flagged; its smooth neighbours
// are not.
TEST(ConfereEstacoes, MarcaUmaEstacaoForjada)
{
    std::vector<Estacao> estacoes;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            Estacao e;
            e.codigo = QString::number(100 + 6 * i + j);
            e.nome = e.codigo;
            e.uf = QStringLiteral("SP");
            e.latitude = -21.0 - 0.5 * i;
            e.longitude = -46.0 - 0.5 * j;
            e.altitude = 500.0 + 20.0 * i;
            // A gentle gradient with a little ripple, as real neighbours have.
            const double fator = 1.0 + 0.04 * i - 0.03 * j + 0.02 * ((i * 7 + j * 3) % 5 - 2);
            e.chuva = {250, 220, 180, 80, 60, 40, 30, 30, 70, 130, 160, 220};
            for (double& mes : e.chuva)
                mes *= fator;
            estacoes.push_back(e);
        }
    const std::size_t forjada = 6 * 2 + 3;
    for (double& mes : estacoes[forjada].chuva)
        mes *= 0.45;
    const std::vector<ConferenciaEstacao> c = ConfereEstacoes(estacoes);
    ASSERT_EQ(c.size(), estacoes.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].discrepante, i == forjada) << c[i].zChuva << " " << c[i].zR;
    }
    EXPECT_LT(c[forjada].zChuva, -kLimiteDiscrepancia);
    EXPECT_NEAR(c[forjada].r, ErosividadeAnual(estacoes[forjada].chuva), 1e-9);
}

// The homogeneity check on a field of 49 stations with a gentle gradient: a station with
// every month cut is taken as incomplete; a dry pocket of three neighbours, a station dry
// in one season only, and a wet station are not.
struct CasoHomogeneidade {
    const char* nome;
    std::vector<std::size_t> alteradas;    // stations whose rain is scaled
    std::array<double, 12> fatores;        // each month's factor on them
    std::optional<std::size_t> incompleta; // the station the check must leave out
};
class Homogeneidade : public ::testing::TestWithParam<CasoHomogeneidade> {};

TEST_P(Homogeneidade, SoOFaltanteEmTodosOsMesesSai)
{
    std::vector<Estacao> estacoes;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) {
            Estacao e;
            e.codigo = QString::number(100 + 7 * i + j);
            e.nome = e.codigo;
            e.uf = QStringLiteral("SP");
            e.latitude = -21.0 - 0.5 * i;
            e.longitude = -46.0 - 0.5 * j;
            e.altitude = 500.0 + 20.0 * i;
            const double fator = 1.0 + 0.04 * i - 0.03 * j + 0.02 * ((i * 7 + j * 3) % 5 - 2);
            e.chuva = {250, 220, 180, 80, 60, 40, 30, 30, 70, 130, 160, 220};
            for (std::size_t m = 0; m < 12; ++m)
                e.chuva[m] *= fator * (1.0 + 0.03 * (((i + 2 * j + static_cast<int>(m)) % 3) - 1));
            estacoes.push_back(e);
        }
    for (std::size_t k : GetParam().alteradas)
        for (std::size_t m = 0; m < 12; ++m)
            estacoes[k].chuva[m] *= GetParam().fatores[m];
    const std::vector<HomogeneidadeEstacao> h = ConfereHomogeneidade(estacoes);
    ASSERT_EQ(h.size(), estacoes.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h[i].incompleta, GetParam().incompleta == i) << h[i].razaoAnual << " " << h[i].zModificado;
    }
}

constexpr std::size_t kCentro = 7 * 3 + 3;
INSTANTIATE_TEST_SUITE_P(
    Casos, Homogeneidade,
    ::testing::Values(CasoHomogeneidade{"faltaEmTodosOsMeses",
                                        {kCentro},
                                        {0.6, 0.65, 0.55, 0.6, 0.6, 0.7, 0.6, 0.5, 0.6, 0.65, 0.6, 0.55},
                                        kCentro},
                      // The same cut shared by the two nearest stations: a dry region, not a fault.
                      CasoHomogeneidade{"regiaoSeca",
                                        {kCentro, kCentro + 1, kCentro - 1},
                                        {0.6, 0.65, 0.55, 0.6, 0.6, 0.7, 0.6, 0.5, 0.6, 0.65, 0.6, 0.55},
                                        std::nullopt},
                      // Far drier in winter, a little wetter in summer: a climate, not a gap.
                      CasoHomogeneidade{"secaSoNoInverno",
                                        {kCentro},
                                        {1.05, 1.05, 1.05, 0.4, 0.4, 0.4, 0.4, 0.4, 0.4, 1.05, 1.05, 1.05},
                                        std::nullopt},
                      // An incomplete record only loses rain: a wet station is never left out.
                      CasoHomogeneidade{"chuvosa",
                                        {kCentro},
                                        {1.7, 1.6, 1.6, 1.7, 1.6, 1.5, 1.7, 1.6, 1.6, 1.7, 1.6, 1.6},
                                        std::nullopt}),
    [](const auto& info) { return std::string(info.param.nome); });

// The bootstrap interval of the RMSE: none of it for equal errors, and a wide one when one
// station holds most of the squared error; the same draws on every run.
TEST(BootstrapRmse, IntervaloDoRuido)
{
    const IntervaloRmse iguais = BootstrapRmse(std::vector<double>(24, -300.0));
    EXPECT_NEAR(iguais.inferior, 300.0, 1e-9);
    EXPECT_NEAR(iguais.superior, 300.0, 1e-9);

    std::vector<double> erros(24, 400.0);
    erros[5] = -3000.0;
    const IntervaloRmse dominada = BootstrapRmse(erros);
    double soma = 0.0;
    for (double e : erros)
        soma += e * e;
    const double rmse = std::sqrt(soma / 24.0);
    EXPECT_LT(dominada.inferior, 0.75 * rmse);
    EXPECT_GT(dominada.superior, 1.15 * rmse);
    EXPECT_GE(dominada.inferior, 400.0 - 1e-9); // no resample does better than the rest
    const IntervaloRmse repetida = BootstrapRmse(erros);
    EXPECT_EQ(repetida.inferior, dominada.inferior);
    EXPECT_EQ(repetida.superior, dominada.superior);
}

// A rebuild from the committed table gives the committed files, byte for byte. Too slow for
// the sanitizer build, which runs the small case below instead.
TEST(ArquivosRede, OTreinadorReproduzOsArquivosDistribuidos)
{
#ifdef PLUVIAR_SANITIZE
    GTEST_SKIP() << "o caso pequeno abaixo faz a mesma verificação";
#endif
    // The training date is the committed model's own; everything else is rebuilt.
    const DadosModelo distribuido = LeArquivoModelo(QDir(kDados).filePath(QLatin1String(kArquivoModelo)));
    QTemporaryDir dir;
    QProcess treina;
    treina.start(QStringLiteral(PLUVIAR_TREINA_EXE),
                 {QStringLiteral("treinar"), QStringLiteral("--estacoes"), kTabela, QStringLiteral("--saida"),
                  dir.path(), QStringLiteral("--data"), distribuido.dataTreino, QStringLiteral("--grade"),
                  QDir(kDados).filePath(QStringLiteral("sp_alt.txt"))});
    ASSERT_TRUE(treina.waitForFinished(-1));
    ASSERT_EQ(treina.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(treina.exitCode(), 0) << treina.readAllStandardError().toStdString();
    for (const char* nome : kArquivosRede) {
        const QByteArray distribuido = Le(QDir(kDados).filePath(QLatin1String(nome)));
        ASSERT_FALSE(distribuido.isEmpty()) << nome;
        EXPECT_EQ(Le(dir.filePath(QLatin1String(nome))), distribuido) << nome;
    }
}

// The same check on a small case: 45 stations of the table, one start, a small network,
// every station kept (the homogeneity check would leave out two of them here). Its files
// were written by this trainer; any change in what it writes shows here.
TEST(ArquivosRede, OTreinadorReproduzUmCasoPequeno)
{
    const QDir caso(QStringLiteral(PLUVIAR_CASO_PEQUENO));
    QTemporaryDir dir;
    QProcess treina;
    treina.start(QStringLiteral(PLUVIAR_TREINA_EXE),
                 {QStringLiteral("treinar"), QStringLiteral("--estacoes"),
                  caso.filePath(QStringLiteral("estacoes.csv")), QStringLiteral("--saida"), dir.path(),
                  QStringLiteral("--data"), QStringLiteral("2026-12-17"), QStringLiteral("--reinicios"),
                  QStringLiteral("1"), QStringLiteral("--h1"), QStringLiteral("3"), QStringLiteral("--h2"),
                  QStringLiteral("2"), QStringLiteral("--penalidade"), QStringLiteral("0.01"),
                  QStringLiteral("--mantem-incompletas")});
    ASSERT_TRUE(treina.waitForFinished(-1));
    ASSERT_EQ(treina.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(treina.exitCode(), 0) << treina.readAllStandardError().toStdString();
    for (const char* nome : kArquivosRede) {
        const QByteArray esperado = Le(caso.filePath(QLatin1String(nome)));
        ASSERT_FALSE(esperado.isEmpty()) << nome;
        EXPECT_EQ(Le(dir.filePath(QLatin1String(nome))), esperado) << nome;
    }
    // The folder's manifest is rewritten with the model: every file it now holds, matching.
    const Manifesto manifesto = LeManifesto(dir.filePath(QLatin1String(kArquivoManifesto)));
    EXPECT_EQ(manifesto.arquivos.size(), std::size(kArquivosRede));
    EXPECT_EQ(manifesto.metodo, QStringLiteral("rede-krigagem"));
    EXPECT_EQ(ConfereManifesto(manifesto, dir.path()), QString());
}

} // namespace
