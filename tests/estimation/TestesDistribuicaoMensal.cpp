// The monthly distribution: reading the station file and the shares anywhere.

#include "common/Excecoes.h"
#include "estimation/DistribuicaoMensal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>

#include <sys/stat.h>

namespace {

// A header of 18 semicolon-separated fields: six describing the station and twelve monthly values.
const char* const Cabecalho = "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;"
                              "dez\n";

// Two stations a degree apart on the same parallel, with opposite seasons.
const char* const DuasEstacoes = "83001;Verão;SP;-22;-47;600;12;11;10;9;8;7;6;5;4;3;2;1\n"
                                 "83002;Inverno Úmido;SP;-22;-48;500;1;2;3;4;5;6;7;8;9;10;11;12\n";

// Builds a station without going through a file. The name repeats the code, and the altitude is
// left at its default.
EstacaoMensal Estacao(const char* codigo, double latitude, double longitude, const ValoresMensais& ei30)
{
    EstacaoMensal e;
    e.codigo = QString::fromLatin1(codigo);
    e.nome = e.codigo;
    e.uf = QStringLiteral("SP");
    e.latitude = latitude;
    e.longitude = longitude;
    e.ei30 = ei30;
    return e;
}

class ArquivoMensal : public ::testing::Test {
protected:
    // Every call writes to the same mensal.txt, truncating it. A second call replaces whatever an
    // earlier load read.
    QString Grava(const QByteArray& texto)
    {
        const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("mensal.txt"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        return arquivo;
    }
    QTemporaryDir dir_;
};

TEST_F(ArquivoMensal, LeComentariosCabecalhoEEstacoes)
{
    DistribuicaoMensal d;
    // The comment line and the blank line before the header are skipped.
    d.Carrega(Grava(QByteArray("# comentário\n\n") + Cabecalho + DuasEstacoes));
    ASSERT_EQ(d.Estacoes().size(), 2u);
    const EstacaoMensal& e = d.Estacoes()[1];
    EXPECT_EQ(e.nome, QStringLiteral("Inverno Úmido"));
    EXPECT_EQ(e.latitude, -22.0);
    EXPECT_EQ(e.altitude, 500.0);
    EXPECT_EQ(e.ei30[11], 12.0);
    // 1 + 2 + … + 12 = 78, the yearly sum of the months.
    EXPECT_EQ(e.Erosividade(), 78.0);
    // Lookup accepts the code or the whole name. A part of a name finds nothing.
    EXPECT_EQ(d.Estacao(QStringLiteral("83001")), &d.Estacoes()[0]);
    EXPECT_EQ(d.Estacao(QStringLiteral("Inverno Úmido")), &d.Estacoes()[1]);
    EXPECT_EQ(d.Estacao(QStringLiteral("Inverno")), nullptr);
}

struct CasoDefeito {
    const char* caso;
    QByteArray texto;
    const char* trecho; // part of the message besides the file name
};

class ArquivoMensalComDefeito : public ArquivoMensal, public ::testing::WithParamInterface<CasoDefeito> {};

// Every defect is an EInOutError that names the file, and the stations already loaded stay.
TEST_P(ArquivoMensalComDefeito, ErroComONomeDoArquivo)
{
    DistribuicaoMensal d;
    // A good file is loaded first. The defective text then overwrites the same file before the
    // second load.
    d.Carrega(Grava(QByteArray(Cabecalho) + DuasEstacoes));
    const QString arquivo = Grava(GetParam().texto);
    try {
        d.Carrega(arquivo);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        EXPECT_TRUE(mensagem.contains(arquivo)) << e.what();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(GetParam().trecho))) << e.what();
    }
    // The failed load left the two stations from the first load in place.
    EXPECT_EQ(d.Estacoes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoMensalComDefeito,
    ::testing::Values(
        CasoDefeito{"vazio", "", "falta o cabeçalho"}, CasoDefeito{"soComentarios", "# nada\n", "falta o cabeçalho"},
        CasoDefeito{"soCabecalho", Cabecalho, "nenhuma estação"},
        CasoDefeito{"outroCabecalho", "codigo;nome\n1;A\n", "linha 1: esperava-se o cabeçalho"},
        CasoDefeito{"linhaCurta", QByteArray(Cabecalho) + "83001;A;SP;-22;-47;600;1;2;3;4;5;6;7;8;9;10;11\n",
                    "linha 2: 17 campos, 18 esperados"},
        CasoDefeito{"numeroInvalido", QByteArray(Cabecalho) + "83001;A;SP;-22;-47;600;1;2;3;4;5;6;7;8;9;10;11;1,5\n",
                    "linha 2: \"1,5\" não é um número válido"},
        CasoDefeito{"latitudeVazia", QByteArray(Cabecalho) + "83001;A;SP;;-47;600;1;2;3;4;5;6;7;8;9;10;11;12\n",
                    "\"\" não é um número válido"},
        CasoDefeito{"mesNegativo", QByteArray(Cabecalho) + "83001;A;SP;-22;-47;600;1;2;3;-4;5;6;7;8;9;10;11;12\n",
                    "negativa (-4)"},
        CasoDefeito{"anoSemErosividade", QByteArray(Cabecalho) + "83001;A;SP;-22;-47;600;0;0;0;0;0;0;0;0;0;0;0;0\n",
                    "não tem erosividade"},
        CasoDefeito{"mesEnorme", QByteArray(Cabecalho) + "83001;A;SP;-22;-47;600;1e308;2;3;4;5;6;7;8;9;10;11;12\n",
                    "linha 2: os doze meses somam mais que 100000"},
        CasoDefeito{"estacaoRepetida",
                    QByteArray(Cabecalho) + DuasEstacoes + "83001;B;SP;-23;-47;600;1;2;3;4;5;6;7;8;9;10;11;12\n",
                    "linha 4: a estação 83001 já aparece na linha 2"},
        CasoDefeito{"semCodigo", QByteArray(Cabecalho) + ";A;SP;-22;-47;600;1;2;3;4;5;6;7;8;9;10;11;12\n",
                    "falta o código"}),
    [](const auto& info) { return std::string(info.param.caso); });

// A FIFO or a folder under the name is refused at once: reading a FIFO would wait for ever.
TEST(DistribuicaoMensal, SoArquivoComum)
{
    QTemporaryDir dir;
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("fifo.txt"));
    // Creates a POSIX FIFO readable and writable only by the owner.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString pasta = QDir(dir.path()).filePath(QStringLiteral("pasta.txt"));
    ASSERT_TRUE(QDir().mkdir(pasta));
    // Each path is paired with a word that the refusal message must contain.
    for (const auto& [arquivo, motivo] : {std::pair{fifo, "FIFO"}, std::pair{pasta, "pasta"}}) {
        DistribuicaoMensal d;
        try {
            d.Carrega(arquivo);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(arquivo)) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(motivo))) << e.what();
        }
    }
}

TEST(DistribuicaoMensal, ArquivoInexistente)
{
    QTemporaryDir dir;
    const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("falta.txt"));
    DistribuicaoMensal d;
    try {
        d.Carrega(arquivo);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        // A missing file gets this exact sentence, with nothing after the path.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("O arquivo %1 não existe.").arg(arquivo));
    }
}

// ---------------------------------------------------------------------------------------
// The shares

void EsperaFracoes(const ValoresMensais& f)
{
    // Shares must be non-negative and sum to 1 within 1e-12.
    for (double v : f)
        EXPECT_GE(v, 0.0);
    EXPECT_NEAR(std::accumulate(f.begin(), f.end(), 0.0), 1.0, 1e-12);
}

TEST(DistribuicaoMensal, NaEstacaoAsSuasFracoes)
{
    DistribuicaoMensal d;
    d.Define({Estacao("A", -22.0, -47.0, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}),
              Estacao("B", -22.0, -48.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
    // Places are given in positive whole seconds of latitude and longitude. Exactly at station A,
    // the shares are A's own, (12 − m)/78.
    const ValoresMensais a = d.Fracoes({22 * 3600, 47 * 3600});
    for (int m = 0; m < 12; ++m)
        EXPECT_DOUBLE_EQ(a[m], (12 - m) / 78.0) << m;
    // Half-way between, both weigh the same.
    const ValoresMensais meio = d.Fracoes({22 * 3600, 47 * 3600 + 1800});
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(meio[m], 13.0 / 2 / 78.0, 1e-6) << m;
    // A second off the station, the station dominates but does not take all.
    const ValoresMensais perto = d.Fracoes({22 * 3600, 47 * 3600 + 1});
    EXPECT_GT(perto[0], 12.0 / 78.0 - 1e-6);
    EXPECT_LT(perto[0], 12.0 / 78.0);
}

// Two stations rounded to the same second share that place.
TEST(DistribuicaoMensal, EstacoesNoMesmoSegundo)
{
    DistribuicaoMensal d;
    // −22.0001° lies 0.36 seconds from −22°, so A and B round to the same second. They split that
    // place evenly: 0.5 in January from A, 0.5 in December from B. C, a degree away, gets exactly
    // nothing.
    d.Define({Estacao("A", -22.0, -47.0, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              Estacao("B", -22.0001, -47.0001, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}),
              Estacao("C", -23.0, -47.0, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})});
    const ValoresMensais f = d.Fracoes({22 * 3600, 47 * 3600});
    EXPECT_EQ(f[0], 0.5);
    EXPECT_EQ(f[11], 0.5);
    EXPECT_EQ(f[5], 0.0);
}

// Shares with months of no erosivity and stations far apart, anywhere over and around the
// state: never negative, summing to 1.
TEST(DistribuicaoMensal, FracoesSomamUmEmQualquerLugar)
{
    DistribuicaoMensal d;
    // Station C's year totals only 1e-9, and A has several months at zero.
    d.Define({Estacao("A", -20.0, -51.0, {50, 40, 30, 0, 0, 0, 0, 0, 0, 10, 20, 60}),
              Estacao("B", -23.45, -45.07, {300, 300, 300, 200, 100, 80, 90, 70, 150, 200, 220, 350}),
              Estacao("C", -25.0, -48.0, {1e-9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
    // Latitude is sampled from 19° to 26° in steps of 1234 seconds, and longitude from 44° to 54°
    // in steps of 2345 seconds. The grid reaches beyond the three stations.
    for (std::int32_t lat = 19 * 3600; lat <= 26 * 3600; lat += 1234)
        for (std::int32_t lon = 44 * 3600; lon <= 54 * 3600; lon += 2345) {
            SCOPED_TRACE(testing::Message() << lat << " " << lon);
            EsperaFracoes(d.Fracoes({lat, lon}));
        }
}

// The band surrounds the shares, stays within [0, 1], is empty at a lone station and widens
// where stations of different seasons weigh alike.
TEST(DistribuicaoMensal, Faixa)
{
    DistribuicaoMensal d;
    d.Define({Estacao("A", -22.0, -47.0, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}),
              Estacao("B", -22.0, -48.0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
    const FaixaMensal naEstacao = d.Faixa({22 * 3600, 47 * 3600});
    // At a lone station, both bounds equal the shares.
    EXPECT_EQ(naEstacao.inferior, naEstacao.fracoes);
    EXPECT_EQ(naEstacao.superior, naEstacao.fracoes);
    const FaixaMensal meio = d.Faixa({22 * 3600, 47 * 3600 + 1800});
    EXPECT_EQ(meio.fracoes, d.Fracoes({22 * 3600, 47 * 3600 + 1800}));
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        // Equal weights: the spread is half the difference of the two stations' shares.
        EXPECT_NEAR(meio.superior[m] - meio.fracoes[m], 1.645 * std::abs(11 - 2 * m) / 2.0 / 78.0, 1e-6);
        // The lower bound stays at or above zero and never exceeds the share.
        EXPECT_GE(meio.inferior[m], 0.0);
        EXPECT_LE(meio.inferior[m], meio.fracoes[m]);
    }
}

TEST(DistribuicaoMensal, Recusa)
{
    DistribuicaoMensal d;
    // Asking for shares before any stations are defined is refused.
    EXPECT_THROW(d.Fracoes({22 * 3600, 47 * 3600}), ERangeError);
    EXPECT_THROW(d.Define({}), ERangeError);
    // Twelve zero months give a station with no erosivity, which is refused like a negative month.
    EXPECT_THROW(d.Define({Estacao("A", -22.0, -47.0, {})}), ERangeError);
    EXPECT_THROW(d.Define({Estacao("A", -22.0, -47.0, {1, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})}), ERangeError);
}

TEST(DistribuicaoMensal, ErosividadeMensalEhRVezesAFracao)
{
    ValoresMensais f{};
    f[0] = 0.25;
    f[6] = 0.75;
    // Each month is R times its share: 8000 · 0.25 = 2000 and 8000 · 0.75 = 6000. Months with no
    // share get 0.
    const ValoresMensais ei30 = ErosividadeMensal(8000.0, f);
    EXPECT_EQ(ei30[0], 2000.0);
    EXPECT_EQ(ei30[6], 6000.0);
    EXPECT_EQ(ei30[1], 0.0);
}

} // namespace
