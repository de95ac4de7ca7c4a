// The user's own stations: the file that keeps them (a damaged one gives no station at
// all) and the kriging that conditions on them without changing the shipped surface when
// there are none.

#include "location/MinhasEstacoes.h"

#include "common/Excecoes.h"
#include "location/ConsultaLocal.h"
#include "location/PastaDados.h"
#include "tests/database/EscritorPasta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The header line the reader expects, with its newline, so that each case can be built as header
// plus lines.
const QByteArray Cabecalho = QByteArray(CabecalhoMinhasEstacoes) + '\n';

class MinhasEstacoesArquivo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A failed ASSERT here only returns from Grava, not from the calling test.
    void Grava(const QByteArray& bytes)
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QTemporaryDir dir;
    // The pluviar-sp subfolder is not created here: tests that write make it with mkpath, and the
    // others depend on the file being absent.
    QString arquivo = dir.filePath("pluviar-sp/minhas-estacoes.csv");
};

TEST_F(MinhasEstacoesArquivo, LeAsFormasDaCliEVoltaIgualAoGravar)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("pluviar-sp")));
    // Starts with a UTF-8 byte order mark, mixes CRLF and LF line ends, and includes a blank line.
    // The first station is in degrees-minutes-seconds with dots; the second uses signed decimal
    // degrees with decimal commas.
    Grava("\xEF\xBB\xBF" + Cabecalho +
          "Sítio Boa Vista;22°30'10\";47°10'00\";612;9000;300;medição 2015-2024\r\n"
          "\n"
          "Fazenda;-22.5;-47,25;580,0;7123,5;410.25;artigo\n");
    const std::vector<MinhaEstacao> lidas = LeMinhasEstacoes(arquivo);
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0].nome, QStringLiteral("Sítio Boa Vista"));
    EXPECT_EQ(lidas[0].latitudeSegundos, 22 * 3600 + 30 * 60 + 10);
    EXPECT_EQ(lidas[0].longitudeSegundos, 47 * 3600 + 10 * 60);
    EXPECT_EQ(lidas[0].altitude, 612);
    EXPECT_EQ(lidas[0].fonte, QStringLiteral("medição 2015-2024"));
    // -22.5 is stored as the positive 22°30'00" in seconds, and -47,25 as 47°15'.
    EXPECT_EQ(lidas[1].latitudeSegundos, 22 * 3600 + 30 * 60);
    EXPECT_EQ(lidas[1].longitudeSegundos, 47 * 3600 + 15 * 60);
    EXPECT_EQ(lidas[1].erosividade, 7123.5);
    EXPECT_EQ(lidas[1].meiaLargura90, 410.25);

    // The round trip is checked through LinhaDaMinhaEstacao, so every field must survive writing
    // and rereading in the same written form.
    GravaMinhasEstacoes(arquivo, lidas);
    const std::vector<MinhaEstacao> relidas = LeMinhasEstacoes(arquivo);
    ASSERT_EQ(relidas.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(LinhaDaMinhaEstacao(relidas[i]), LinhaDaMinhaEstacao(lidas[i]));
}

TEST_F(MinhasEstacoesArquivo, AusenteNaoTemEstacoesEAcrescentarCriaERemoverTira)
{
    // A missing file reads as no stations rather than as an error.
    EXPECT_TRUE(LeMinhasEstacoes(arquivo).empty());
    MinhaEstacao a = MinhaEstacaoDaLinha(u"A;22;47;600;9000;300;x");
    AcrescentaMinhaEstacao(arquivo, a);
    AcrescentaMinhaEstacao(arquivo, MinhaEstacaoDaLinha(u"B;23;48;500;8000;250;y"));
    EXPECT_THROW(AcrescentaMinhaEstacao(arquivo, a), EInOutError); // the same name twice
    a.nome = QStringLiteral("C;D");
    EXPECT_THROW(AcrescentaMinhaEstacao(arquivo, a), EConvertError); // would split the line
    // The two refused appends must leave the file with only the two stations written before them.
    ASSERT_EQ(LeMinhasEstacoes(arquivo).size(), 2u);
    EXPECT_TRUE(RemoveMinhaEstacao(arquivo, QStringLiteral("A")));
    // Removal reports whether a station of that name was present, so a second removal returns
    // false.
    EXPECT_FALSE(RemoveMinhaEstacao(arquivo, QStringLiteral("A")));
    const std::vector<MinhaEstacao> restantes = LeMinhasEstacoes(arquivo);
    ASSERT_EQ(restantes.size(), 1u);
    EXPECT_EQ(restantes[0].nome, QStringLiteral("B"));
}

struct CasoDanificado {
    const char* nome;
    QByteArray conteudo;
    // linha and trecho are substrings that must both appear in the refusal message.
    const char* linha; // the line the message names
    const char* trecho;
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const CasoDanificado& caso, std::ostream* saida) { *saida << caso.nome; }

class MinhasEstacoesDanificadas : public MinhasEstacoesArquivo, public ::testing::WithParamInterface<CasoDanificado> {};

TEST_P(MinhasEstacoesDanificadas, RecusadoComALinhaENenhumaEstacao)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath("pluviar-sp")));
    Grava(GetParam().conteudo);
    try {
        LeMinhasEstacoes(arquivo);
        FAIL() << "aceito";
    } catch (const EInOutError& e) {
        const std::string mensagem = e.what();
        EXPECT_NE(mensagem.find(GetParam().linha), std::string::npos) << mensagem;
        EXPECT_NE(mensagem.find(GetParam().trecho), std::string::npos) << mensagem;
    }
}

const QByteArray Boa = "A;22;47;600;9000;300;x\n";

INSTANTIATE_TEST_SUITE_P(
    Casos, MinhasEstacoesDanificadas,
    ::testing::Values(
        CasoDanificado{"SemCabecalho", Boa, "linha 1", "cabeçalho"},
        CasoDanificado{"CampoAMenos", Cabecalho + Boa + "B;22;47;600;9000;300\n", "linha 3", "7 campos"},
        CasoDanificado{"CampoAMais", Cabecalho + "B;22;47;600;9000;300;x;y\n", "linha 2", "7 campos"},
        CasoDanificado{"SemNome", Cabecalho + " ;22;47;600;9000;300;x\n", "linha 2", "nome"},
        CasoDanificado{"LatitudeTexto", Cabecalho + "B;norte;47;600;9000;300;x\n", "linha 2", "atitude"},
        CasoDanificado{"MinutosDemais", Cabecalho + "B;22°61'00\";47;600;9000;300;x\n", "linha 2", "atitude"},
        CasoDanificado{"SemAltitude", Cabecalho + "B;22;47;;9000;300;x\n", "linha 2", "altitude"},
        CasoDanificado{"AltitudeForaDaFaixa", Cabecalho + "B;22;47;3500;9000;300;x\n", "linha 2", "altitude"},
        CasoDanificado{"AltitudeFracionaria", Cabecalho + "B;22;47;600,5;9000;300;x\n", "linha 2", "altitude"},
        CasoDanificado{"RNegativo", Cabecalho + "B;22;47;600;-9000;300;x\n", "linha 2", "r deve"},
        CasoDanificado{"RNaoNumero", Cabecalho + "B;22;47;600;nan;300;x\n", "linha 2", "r deve"},
        CasoDanificado{"MeiaLarguraZero", Cabecalho + "B;22;47;600;9000;0;x\n", "linha 2", "meia_largura_90"},
        CasoDanificado{"SemFonte", Cabecalho + "B;22;47;600;9000;300;\n", "linha 2", "fonte"},
        CasoDanificado{"NomeRepetido", Cabecalho + Boa + Boa, "linha 3", "mais de uma vez"},
        CasoDanificado{"NaoUtf8", Cabecalho + "S\xEDtio;22;47;600;9000;300;x\n", "UTF-8", "UTF-8"},
        CasoDanificado{"Binario", QByteArray("\x00\x01\x02", 3), "linha 1", "cabeçalho"}),
    [](const ::testing::TestParamInfo<CasoDanificado>& info) { return info.param.nome; });

TEST_F(MinhasEstacoesArquivo, PastaNoLugarDoArquivoERecusada)
{
    // A directory at the file's path must be an error, unlike a missing path, which reads as
    // empty.
    ASSERT_TRUE(QDir().mkpath(arquivo));
    EXPECT_THROW(LeMinhasEstacoes(arquivo), EInOutError);
}

// The shipped data: a user station of 9,000 ± 300 about 4 km from a place where the
// surface gives about 7,000.
class MinhasEstacoesNoModelo : public ::testing::Test {
protected:
    // The shipped data folder is loaded once for the whole suite and shared through a static
    // pointer, so any test that adds stations must clear them again, as is done with
    // UsaMinhasEstacoes({}).
    static void SetUpTestSuite()
    {
        dados = new PastaDados;
        dados->Carrega(QStringLiteral(PLUVIAR_DADOS));
    }
    static void TearDownTestSuite()
    {
        delete dados;
        dados = nullptr;
    }
    static PastaDados* dados;
};
PastaDados* MinhasEstacoesNoModelo::dados = nullptr;

// Compares the object bytes, so -0 and 0 count as different and identical NaNs count as equal,
// which == would not.
bool MesmosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MinhasEstacoesNoModelo, PuxaOValorParaAEstacaoEDevolveOAntigoAoTirar)
{
    const std::unique_ptr<ConsultaLocal> consulta = dados->Consulta();
    const auto estima = [&] { return consulta->DosTextos(u"22°30'00\"", u"47°30'00\"", 624.0); };
    const ResultadoLocal antes = estima();
    // Guards the premise that the place's value is near 7,000; the thresholds below are measured
    // against it.
    ASSERT_NEAR(antes.valor, 7000.0, 350.0) << "o lugar do teste deixou de estar perto de 7.000";
    ASSERT_FALSE(antes.comEstacoesUsuario);

    MinhaEstacao sitio = MinhaEstacaoDaLinha(u"Sítio Teste;22°32'00\";47°31'00\";620;9000;300;medição");
    dados->UsaMinhasEstacoes({sitio});
    ASSERT_EQ(dados->NumeroMinhasEstacoes(), 1u);
    const ResultadoLocal com = estima();
    // The one station must pull the value more than halfway from antes toward 9,000 without
    // reaching 9,000.
    EXPECT_GT(com.valor, antes.valor + 0.5 * (9000.0 - antes.valor)) << "mal se moveu para 9.000";
    EXPECT_LT(com.valor, 9000.0);
    EXPECT_TRUE(com.comEstacoesUsuario);
    EXPECT_TRUE(com.metodo.contains(QStringLiteral("1 estação do usuário"))) << com.metodo.toStdString();
    EXPECT_TRUE(com.avisos.join(u'|').contains(QStringLiteral("Sítio Teste"))) << com.avisos.join(u'|').toStdString();
    // A weaker value pulls less.
    sitio.meiaLargura90 = 3000.0;
    dados->UsaMinhasEstacoes({sitio});
    const ResultadoLocal incerta = estima();
    EXPECT_GT(incerta.valor, antes.valor);
    EXPECT_LT(incerta.valor, com.valor);

    // Clearing the stations must restore the value, its half-width, the method and the warnings
    // exactly as they were before any were added.
    dados->UsaMinhasEstacoes({});
    const ResultadoLocal depois = estima();
    EXPECT_TRUE(MesmosBits(depois.valor, antes.valor)) << depois.valor << " != " << antes.valor;
    ASSERT_TRUE(depois.meiaLargura90 && antes.meiaLargura90);
    EXPECT_TRUE(MesmosBits(*depois.meiaLargura90, *antes.meiaLargura90));
    EXPECT_EQ(depois.metodo, antes.metodo);
    EXPECT_EQ(depois.avisos, antes.avisos);
    EXPECT_FALSE(depois.comEstacoesUsuario);
}

TEST(MinhasEstacoesSemModelo, PastaAntigaRecusaEContinuaComoEstava)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Filled one member at a time, as GCC 12 warns about a designated initializer's
    // omitted vectors.
    ersp::ConteudoPasta conteudo;
    // Only the station list is set, so the folder is written without the model data this test
    // expects to be missing.
    conteudo.estacoes = {{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""}};
    ersp::GravaPasta(dir.path(), conteudo);
    PastaDados dados;
    dados.Carrega(dir.path());
    ASSERT_TRUE(dados.PodeEstimar());
    const double antes = dados.Modelo().Estima({81000, 169200}, 600).valor;
    try {
        dados.UsaMinhasEstacoes({MinhaEstacaoDaLinha(u"A;22;47;600;9000;300;x")});
        FAIL() << "aceitas";
    } catch (const ERangeError& e) {
        EXPECT_NE(std::string(e.what()).find("modelo.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dados.NumeroMinhasEstacoes(), 0u);
    EXPECT_TRUE(MesmosBits(dados.Modelo().Estima({81000, 169200}, 600).valor, antes));
}

} // namespace
