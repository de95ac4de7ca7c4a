// The one loaded data folder: what it keeps when a part fails, the one sentence that says
// why nothing can be estimated, and the estimate at a place in degrees that the raster and
// the map's erosivity view share with the place query.

#include "location/PastaDados.h"

#include "estimation/RedeNeural.h"
#include "tests/database/EscritorPasta.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The message of what `uso` throws as an Excecao; empty when it throws nothing.
template <class Excecao = Exception, class Uso>
QString Lancado(const Uso& uso)
{
    try {
        uso();
    } catch (const Excecao& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class PastaDadosTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ersp::GradePequena grade{60, 97, {}};
        for (int i = 0; i < grade.linhas; ++i)
            for (int j = 0; j < grade.colunas; ++j)
                grade.celulas.push_back(10 * i + j);
        ersp::GravaPasta(dir.path(), {.estacoes = {{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""}},
                                      .localidades = {{"Itu", "23°15'51\"", "47°17'57\""}},
                                      .grade = grade});
    }
    void Remove(const char* arquivo) { ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(arquivo))); }

    QTemporaryDir dir;
};

TEST_F(PastaDadosTeste, PastaInexistenteNaoCarrega)
{
    PastaDados dados;
    try {
        dados.Carrega(dir.filePath("nada"));
        FAIL() << "carregou uma pasta que não existe";
    } catch (const EPastaInacessivel& e) {
        EXPECT_NE(std::string(e.what()).find("não existe."), std::string::npos) << e.what();
    }
}

TEST_F(PastaDadosTeste, RedeQueFalhouDizPorQueEmUmaFrase)
{
    Remove("W2.txt");
    PastaDados dados;
    dados.Carrega(dir.path());
    EXPECT_FALSE(dados.PodeEstimar());
    const QString causa = dados.Falha(ParteDados::Rede);
    EXPECT_TRUE(causa.contains("W2.txt")) << causa.toStdString();
    EXPECT_EQ(dados.Falha(ParteDados::Modelo), QString());
    // Every use of the network says the same sentence, with the cause.
    const QString motivo = SemEstimativa(causa);
    EXPECT_TRUE(motivo.startsWith("Não é possível estimar a erosividade: ")) << motivo.toStdString();
    EXPECT_TRUE(motivo.endsWith(u'.')) << motivo.toStdString();
    EXPECT_EQ(motivo, motivo.trimmed());
    EXPECT_EQ(Lancado<ERedeInvalida>([&] { dados.Exige(ParteDados::Rede); }), motivo);
    EXPECT_EQ(Lancado<ERedeInvalida>([&] { dados.EstimaEmGraus(22.5, 47.5); }), motivo);
    // A station keeps its value; a place that needs the network says why it has none.
    const std::unique_ptr<ConsultaLocal> consulta = dados.Consulta();
    EXPECT_EQ(consulta->DaEstacao(0).valor, 6789.25);
    EXPECT_EQ(Lancado<ERedeInvalida>([&] { consulta->DaLocalidade(0); }), motivo);
}

TEST_F(PastaDadosTeste, GradeEMensalQueFalharamFicamGuardados)
{
    Remove("sp_alt.txt");
    PastaDados dados;
    dados.Carrega(dir.path());
    EXPECT_TRUE(dados.PodeEstimar());
    EXPECT_FALSE(dados.TemGrade());
    // Each part says why and, used, throws what it failed with.
    for (const auto& [parte, arquivo] :
         {std::pair{ParteDados::Grade, "sp_alt.txt"}, {ParteDados::Mensal, "mensal.txt"}}) {
        const QString falha = dados.Falha(parte);
        EXPECT_TRUE(falha.contains(arquivo)) << falha.toStdString();
        EXPECT_EQ(Lancado([&] { dados.Exige(parte); }), falha);
    }
    EXPECT_NO_THROW(dados.Exige(ParteDados::Rede));
    EXPECT_NO_THROW(dados.Exige(ParteDados::Modelo));
    EXPECT_EQ(dados.Falha(ParteDados::Sedes), QString());
    EXPECT_FALSE(dados.EstimaEmGraus(22.5, 47.5).has_value());
    // A typed altitude needs no grid.
    const std::unique_ptr<ConsultaLocal> consulta = dados.Consulta();
    EXPECT_GT(consulta->DosTextos(u"22°30'00\"", u"47°30'00\"", 500.0).valor, 0.0);
    EXPECT_FALSE(consulta->TemMensal());
}

TEST_F(PastaDadosTeste, GradeLidaQuandoUmLugarPrecisaEFalhaDitaUmaVez)
{
    PastaDados dados;
    dados.Carrega(dir.path());
    std::atomic<int> avisos = 0;
    QString aviso;
    dados.AoFalharGrade([&](const QString& falha) {
        ++avisos;
        aviso = falha;
    });
    // Damaged after loading: the grid is read when a place first needs it, not before.
    QFile grade(QDir(dir.path()).filePath("sp_alt.txt"));
    ASSERT_TRUE(grade.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(grade.write("2 2\n1 nan\n3 4\n"), 14);
    grade.close();
    const std::unique_ptr<ConsultaLocal> consulta = dados.Consulta();
    EXPECT_GT(consulta->DosTextos(u"22°30'00\"", u"47°30'00\"", 500.0).valor, 0.0);
    EXPECT_EQ(avisos, 0);
    std::thread outra([&] { EXPECT_FALSE(dados.EstimaEmGraus(22.5, 47.5).has_value()); });
    EXPECT_FALSE(dados.EstimaEmGraus(22.5, 47.5).has_value());
    outra.join();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(aviso, "sp_alt.txt: 'nan' não é um número válido (linha 2)");
    EXPECT_EQ(dados.Falha(ParteDados::Grade), aviso);
    EXPECT_EQ(Lancado([&] { dados.Exige(ParteDados::Grade); }), aviso);
    EXPECT_THROW(consulta->DosTextos(u"22°30'00\"", u"47°30'00\"", std::nullopt), ERangeError);
    EXPECT_EQ(avisos, 1);
}

TEST_F(PastaDadosTeste, SoAsPartesPedidas)
{
    Remove("W1.txt");
    Remove("sp_lim.shp");
    PastaDados dados;
    PartesPasta partes;
    partes.rede = partes.grade = partes.contorno = partes.mensal = false;
    dados.Carrega(dir.path(), partes);
    EXPECT_EQ(dados.NumeroDeEstacoes(), 1u);
    EXPECT_EQ(dados.NomesDasLocalidades(), std::vector<QString>{"Itu"});
    EXPECT_FALSE(dados.PodeEstimar());
    EXPECT_EQ(dados.Falha(ParteDados::Rede), "a rede neural não foi carregada.");
    EXPECT_EQ(Lancado<ERedeInvalida>([&] { dados.EstimaEmGraus(22.5, 47.5); }),
              "Não é possível estimar a erosividade: a rede neural não foi carregada.");
    // The parts not asked for did not fail.
    for (const ParteDados parte : {ParteDados::Modelo, ParteDados::Grade, ParteDados::Sedes, ParteDados::Mensal})
        EXPECT_EQ(dados.Falha(parte), QString());
    EXPECT_THROW(dados.Carrega(dir.path()), EInOutError); // the outline is asked for now
}

// The estimate at a place in degrees is the place query's for the same place typed
// without an altitude: the raster and pluviar-cli's estimar give the same number.
TEST_F(PastaDadosTeste, EstimativaEmGrausEADaConsulta)
{
    PastaDados dados;
    dados.Carrega(dir.path());
    const std::unique_ptr<ConsultaLocal> consulta = dados.Consulta();
    const std::pair<double, double> lugares[] = {{22.5, 47.5}, {20.25, 50.75}, {24.0 + 59 / 60.0, 45.5}};
    for (const auto& [latitude, longitude] : lugares) {
        const std::optional<LugarEstimado> lugar = dados.EstimaEmGraus(latitude, longitude);
        ASSERT_TRUE(lugar.has_value());
        const ResultadoLocal r =
            consulta->DosTextos(QString::number(latitude, 'f', 6), QString::number(longitude, 'f', 6), std::nullopt);
        EXPECT_EQ(lugar->altitude, r.altitude) << latitude << ", " << longitude;
        EXPECT_EQ(lugar->estimativa.valor, r.valor) << latitude << ", " << longitude;
    }
    EXPECT_FALSE(dados.EstimaEmGraus(10.0, 47.5).has_value()); // beyond the grid
}

} // namespace
