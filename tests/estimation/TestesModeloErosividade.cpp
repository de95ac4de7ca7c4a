// The erosivity surface: a folder without a model file gives the query's numbers; a
// folder of the network-and-kriging model (the one shipped until the regional altitude)
// gives its numbers, is continuous, passes through its stations, widens its interval away
// from them and warns where the stations say little; the shipped model of the regional
// altitude hardly answers to the point's altitude; a faulty model file is refused with a
// message naming it.

#include "common/Excecoes.h"
#include "estimation/ModeloErosividade.h"
#include "estimation/ParametrosRede.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"
#include "tests/estimation/RedeErosividade.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDados = QStringLiteral(PLUVIAR_DADOS);
// The model file shipped before the regional altitude (metodo = rede-krigagem) and the
// network files it was trained with: what an older folder holds. They replace the shipped
// ones in the copy, since a retrained network no longer matches that model.
const QString kRedeKrigagem = QStringLiteral(PASTA_REDE_KRIGAGEM);

QString Texto(std::int32_t segundos)
{
    return QStringLiteral("%1°%2'%3\"")
        .arg(segundos / 3600, 2, 10, QChar(u'0'))
        .arg(segundos / 60 % 60, 2, 10, QChar(u'0'))
        .arg(segundos % 60, 2, 10, QChar(u'0'));
}

constexpr std::int32_t Seg(int graus, int minutos, int segundos = 0) { return graus * 3600 + minutos * 60 + segundos; }

// A copy of the shipped folder as an older one holds it, with the network-and-kriging model
// and its network, which the test may change or remove.
class PastaCopiada {
public:
    PastaCopiada()
    {
        const QDir antiga(kRedeKrigagem);
        for (const QString& nome : QDir(kDados).entryList(QDir::Files)) {
            const QString origem = antiga.exists(nome) ? antiga.filePath(nome) : QDir(kDados).filePath(nome);
            EXPECT_TRUE(QFile::copy(origem, pasta_.filePath(nome))) << qPrintable(nome);
        }
    }
    QString Caminho() const { return pasta_.path(); }
    QString Arquivo(const char* nome) const { return pasta_.filePath(QLatin1String(nome)); }

    QByteArray Le(const char* nome) const
    {
        QFile f(Arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Grava(const char* nome, const QByteArray& conteudo) const
    {
        QFile f(Arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(conteudo), conteudo.size());
    }

private:
    QTemporaryDir pasta_;
};

struct Carregado {
    ParametrosRede rede;
    ModeloErosividade modelo;
};

void Carrega(Carregado& c, const QString& pasta)
{
    CarregaRede(c.rede, pasta);
    ASSERT_TRUE(c.rede.falha.isEmpty()) << qPrintable(c.rede.falha);
    c.modelo.Carrega(pasta, c.rede);
}

class ModeloRedeKrigagem : public testing::Test {
protected:
    // GoogleTest reports a suite whose set-up threw as skipped, not failed: the reason is
    // kept and every test fails with it.
    static void SetUpTestSuite()
    {
        pasta_ = new PastaCopiada;
        dados_ = new Carregado;
        falhaCarga_.clear();
        try {
            Carrega(*dados_, pasta_->Caminho());
        } catch (const std::exception& e) {
            falhaCarga_ = e.what();
        }
    }
    void SetUp() override { ASSERT_TRUE(falhaCarga_.empty()) << falhaCarga_; }
    static void TearDownTestSuite()
    {
        delete dados_;
        delete pasta_;
    }
    static const ModeloErosividade& Modelo() { return dados_->modelo; }

    static double Passo(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2, std::int32_t alt)
    {
        const double a = Modelo().Estima({lat1, lon1}, alt).valor;
        const double b = Modelo().Estima({lat2, lon2}, alt).valor;
        return std::abs(a - b) / std::min(a, b);
    }

private:
    static inline PastaCopiada* pasta_ = nullptr;
    static inline Carregado* dados_ = nullptr;
    static inline std::string falhaCarga_;
};

// ---------------------------------------------------------------- without a model file

TEST(ModeloSemArquivo, DaExatamenteONumeroDaConsulta)
{
    PastaCopiada pasta;
    ASSERT_TRUE(QFile::remove(pasta.Arquivo(kArquivoModelo)));
    Carregado c;
    Carrega(c, pasta.Caminho());
    ASSERT_FALSE(c.modelo.TemModelo());

    RedeErosividade consulta;
    int comparados = 0;
    // Whole degrees, whole minutes and odd seconds alike, over the state and past it.
    for (std::int32_t lat = Seg(19, 0); lat <= Seg(26, 0); lat += Seg(0, 17, 13))
        for (std::int32_t lon = Seg(44, 0); lon <= Seg(54, 0); lon += Seg(0, 23, 41))
            for (std::int32_t alt : {-10, 0, 347, 1642, 2500}) {
                const Estimativa e = c.modelo.Estima({lat, lon}, alt);
                consulta.Calcula({}, Texto(lat), Texto(lon), alt, c.rede);
                ASSERT_EQ(e.valor, consulta.erosividade) << qPrintable(Texto(lat) + ' ' + Texto(lon)) << ' ' << alt;
                ASSERT_FALSE(e.meiaLargura90.has_value());
                ASSERT_TRUE(e.avisos.isEmpty());
                ++comparados;
            }
    EXPECT_GT(comparados, 3000);
    EXPECT_EQ(c.modelo.Estima({Seg(23, 0), Seg(47, 0)}, 600).valor,
              (consulta.Calcula({}, QStringLiteral("23°00'00\""), QStringLiteral("47°00'00\""), 600, c.rede),
               consulta.erosividade));
}

TEST(ModeloSemArquivo, RedeInutilizavelDizPorque)
{
    ParametrosRede vazia;
    vazia.falha = QStringLiteral("Falha ao ler o arquivo W2.txt: teste");
    QTemporaryDir pasta;
    ModeloErosividade modelo;
    modelo.Carrega(pasta.path(), vazia);
    try {
        modelo.Estima({Seg(23, 0), Seg(47, 0)}, 600);
        FAIL() << "sem exceção";
    } catch (const ERedeInvalida& e) {
        EXPECT_NE(std::string(e.what()).find("W2.txt"), std::string::npos) << e.what();
    }
}

// ------------------------------------------------- the network-and-kriging model

// An older folder keeps its numbers: these are what pluviar-cli gave with it at the seats'
// official altitudes.
TEST_F(ModeloRedeKrigagem, DaOsNumerosDeAntes)
{
    ASSERT_EQ(Modelo().Dados()->metodo, MetodoModelo::RedeKrigagem);
    EXPECT_NEAR(Modelo().Estima({Seg(22, 54, 19), Seg(47, 3, 57)}, 689).valor, 6886, 0.5);  // Campinas
    EXPECT_NEAR(Modelo().Estima({Seg(23, 31, 57), Seg(46, 47, 30)}, 743).valor, 7569, 0.5); // Osasco
    EXPECT_NEAR(Modelo().Estima({Seg(23, 36, 45), Seg(45, 24, 45)}, 3).valor, 10086, 0.5);  // Caraguatatuba
}

TEST_F(ModeloRedeKrigagem, PassaPorCadaEstacao)
{
    ASSERT_TRUE(Modelo().TemModelo());
    ASSERT_GE(Modelo().Dados()->estacoes.size(), 24u);
    for (const EstacaoModelo& e : Modelo().Dados()->estacoes) {
        const Estimativa est = Modelo().Estima(e.Lugar(), e.altitude);
        EXPECT_NEAR(est.valor, e.erosividade, 1e-6 * e.erosividade) << qPrintable(e.nome);
        EXPECT_LT(*est.meiaLargura90, 1.0) << qPrintable(e.nome);
    }
}

// Whole degrees used to cut the estimate into tiles; one second away from a station the
// value used to jump by up to 14 %.
TEST_F(ModeloRedeKrigagem, UmSegundoNuncaMudaOValorEmMeioPorCento)
{
    double maior = 0.0;
    for (int grau = 20; grau <= 25; ++grau)
        for (std::int32_t lon = Seg(44, 10); lon <= Seg(53, 0); lon += Seg(0, 7, 7))
            for (std::int32_t alt : {5, 400, 900})
                maior = std::max(maior, Passo(Seg(grau, 0) - 1, lon, Seg(grau, 0), lon, alt));
    for (int grau = 45; grau <= 53; ++grau)
        for (std::int32_t lat = Seg(19, 50); lat <= Seg(25, 20); lat += Seg(0, 7, 7))
            for (std::int32_t alt : {5, 400, 900})
                maior = std::max(maior, Passo(lat, Seg(grau, 0) - 1, lat, Seg(grau, 0), alt));
    EXPECT_LT(maior, 0.005) << "através de um grau inteiro";

    maior = 0.0;
    for (const EstacaoModelo& e : Modelo().Dados()->estacoes)
        for (auto [dLat, dLon] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            maior = std::max(maior, Passo(e.latitudeSegundos, e.longitudeSegundos, e.latitudeSegundos + dLat,
                                          e.longitudeSegundos + dLon, e.altitude));
    EXPECT_LT(maior, 0.005) << "a um segundo de uma estação";
}

TEST_F(ModeloRedeKrigagem, IntervaloCresceLongeDasEstacoes)
{
    const EstacaoModelo& campinas = [] {
        for (const EstacaoModelo& e : Modelo().Dados()->estacoes)
            if (e.nome == QStringLiteral("Campinas"))
                return e;
        throw std::runtime_error("Campinas não está no modelo");
    }();
    const Estimativa vizinha = Modelo().Estima({campinas.latitudeSegundos + 30, campinas.longitudeSegundos}, 663);
    const Estimativa longe = Modelo().Estima({Seg(26, 0), Seg(44, 30)}, 5); // open sea, far from any station
    ASSERT_TRUE(vizinha.meiaLargura90 && longe.meiaLargura90);
    EXPECT_GT(*vizinha.meiaLargura90, 0.0);
    EXPECT_LT(*vizinha.meiaLargura90 * 3.0, *longe.meiaLargura90);
    ASSERT_EQ(longe.avisos.size(), 1);
    EXPECT_TRUE(longe.avisos[0].endsWith(QStringLiteral(" km da estação mais próxima"))) << qPrintable(longe.avisos[0]);
    EXPECT_GT(longe.avisos[0].section(u' ', 1, 1).toDouble(), 150.0) << qPrintable(longe.avisos[0]);

    // An altitude unlike the stations' around it widens the interval too.
    const Estimativa serra = Modelo().Estima({campinas.latitudeSegundos + 30, campinas.longitudeSegundos}, 1500);
    EXPECT_LT(*vizinha.meiaLargura90 * 2.0, *serra.meiaLargura90);
}

struct CasoAviso {
    const char* nome;
    std::int32_t lat, lon, alt;
    std::vector<const char*> avisos;
};

class AvisosTeste : public ModeloRedeKrigagem, public testing::WithParamInterface<CasoAviso> {};

TEST_P(AvisosTeste, TextosCurtosEmPortugues)
{
    const Estimativa e = Modelo().Estima({GetParam().lat, GetParam().lon}, GetParam().alt);
    std::vector<std::string> obtidos;
    for (const QString& a : e.avisos)
        obtidos.push_back(a.toStdString());
    EXPECT_EQ(obtidos, std::vector<std::string>(GetParam().avisos.begin(), GetParam().avisos.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AvisosTeste,
    testing::Values(
        CasoAviso{"Campinas", Seg(22, 54), Seg(47, 3), 663, {}},
        CasoAviso{
            "AcimaDasEstacoes", Seg(22, 54), Seg(47, 3), 2100, {"altitude fora da faixa das estações (3–1642 m)"}},
        CasoAviso{"AbaixoDoMar", Seg(22, 54), Seg(47, 3), -5, {"altitude fora da faixa das estações (3–1642 m)"}},
        CasoAviso{"AltoMar",
                  Seg(26, 30),
                  Seg(44, 0),
                  0,
                  {"altitude fora da faixa das estações (3–1642 m)", "a 355 km da estação mais próxima"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------- the shipped model

class ModeloRegional : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        grade_ = new GradeAltitudes(CarregaGradeAltitudes(kDados));
        dados_ = new Carregado;
        CarregaRede(dados_->rede, kDados);
        dados_->modelo.Carrega(kDados, dados_->rede, &Relevo());
    }
    static void TearDownTestSuite()
    {
        delete dados_;
        delete grade_;
    }
    static const RelevoModelo& Relevo()
    {
        static const RelevoModelo relevo{
            grade_, {LimitesSaoPaulo.lonMin, LimitesSaoPaulo.lonMax, LimitesSaoPaulo.latMin, LimitesSaoPaulo.latMax}};
        return relevo;
    }
    static const ModeloErosividade& Modelo() { return dados_->modelo; }

private:
    static inline GradeAltitudes* grade_ = nullptr;
    static inline Carregado* dados_ = nullptr;
};

// The old model swung with the altitude it was given: +7.5 % at Campinas and -16.5 % at
// Osasco for 100 m more. The seats (positions and official altitudes of the shipped
// folder) must now answer to 100 m either way by at most 3 %.
TEST_F(ModeloRegional, CemMetrosMudamOValorEmNoMaximoTresPorCento)
{
    ASSERT_TRUE(MetodoRegional(Modelo().Dados()->metodo));
    struct Sede {
        const char* nome;
        std::int32_t lat, lon, alt;
    };
    for (const Sede& s :
         {Sede{"Campinas", Seg(22, 54, 19), Seg(47, 3, 57), 689}, Sede{"Osasco", Seg(23, 31, 57), Seg(46, 47, 30), 743},
          Sede{"Caraguatatuba", Seg(23, 36, 45), Seg(45, 24, 45), 3},
          Sede{"Campos do Jordão", Seg(22, 43, 47), Seg(45, 35, 0), 1639},
          Sede{"Cubatão", Seg(23, 53, 28), Seg(46, 25, 26), 7}, Sede{"Ubatuba", Seg(23, 26, 0), Seg(45, 5, 0), 5},
          Sede{"Franca", Seg(20, 32, 7), Seg(47, 24, 14), 996},
          Sede{"Presidente Prudente", Seg(22, 7, 15), Seg(51, 23, 33), 479}}) {
        SCOPED_TRACE(s.nome);
        const double base = Modelo().Estima({s.lat, s.lon}, s.alt).valor;
        for (std::int32_t d : {-100, 100})
            EXPECT_LT(std::abs(Modelo().Estima({s.lat, s.lon}, s.alt + d).valor - base) / base, 0.03) << d;
    }
}

// The data folder hands the model a grid of whole metres as its 16-bit values, a grid as
// read otherwise: both must give the very same regional altitude, so every estimate to the
// bit, over the state and at its edges.
TEST_F(ModeloRegional, GradeEmMetrosDaOsMesmosBits)
{
    const GradeAltitudes& grade = *Relevo().grade;
    ASSERT_TRUE(grade.EmMetrosInteiros()) << "a grade entregue tem metros inteiros";
    Matriz valores;
    valores.Dimensiona(grade.Linhas(), grade.Colunas());
    for (std::int32_t i = 0; i < grade.Linhas(); ++i)
        for (std::int32_t j = 0; j < grade.Colunas(); ++j)
            valores(i, j) = grade.Metros(i, j);
    const GradeAltitudes exata = GradeAltitudes::DeValores(std::move(valores));
    const RelevoModelo relevoExato{&exata, Relevo().limites};
    Carregado c;
    CarregaRede(c.rede, kDados);
    c.modelo.Carrega(kDados, c.rede, &relevoExato);
    for (std::int32_t lat = Seg(19, 47, 0); lat <= Seg(25, 15, 0); lat += 977)
        for (std::int32_t lon = Seg(44, 10, 0); lon <= Seg(53, 5, 0); lon += 1231) {
            const Estimativa a = Modelo().Estima({lat, lon}, 600);
            const Estimativa b = c.modelo.Estima({lat, lon}, 600);
            ASSERT_EQ(a.valor, b.valor) << lat << ", " << lon;
            ASSERT_EQ(*a.meiaLargura90, *b.meiaLargura90) << lat << ", " << lon;
        }
}

// The interval widens where the model fails. On the coast and the Serra do Mar's escarpment
// the left-out errors are several times the plateau's, so, relative to R, the interval there
// must be wider than anywhere on the plateau; and the factor moves from one setting to the
// other over 20 km, so that neighbouring places never differ by a step.
TEST_F(ModeloRegional, IntervaloMaisLargoNaCostaQueNoPlanalto)
{
    const DadosModelo& d = *Modelo().Dados();
    ASSERT_GT(d.costaKm, 0.0);
    ASSERT_GT(d.fatorIncertezaCosta, d.fatorIncerteza);
    struct Lugar {
        const char* nome;
        std::int32_t lat, lon, alt;
    };
    const auto relativa = [](const Lugar& l) {
        const Estimativa e = Modelo().Estima({l.lat, l.lon}, l.alt);
        return *e.meiaLargura90 / e.valor;
    };
    double menorCosta = 1e9, maiorPlanalto = 0.0;
    for (const Lugar& l :
         {Lugar{"Ubatuba", Seg(23, 27), Seg(45, 4), 8}, Lugar{"Santos", Seg(23, 56), Seg(46, 20), 14},
          Lugar{"Iguape", Seg(24, 43), Seg(47, 33), 3}, Lugar{"Caraguatatuba", Seg(23, 36, 45), Seg(45, 24, 45), 3},
          Lugar{"Cubatão", Seg(23, 53, 28), Seg(46, 25, 26), 7},
          Lugar{"Registro", Seg(24, 29, 52), Seg(47, 50, 42), 19}})
        menorCosta = std::min(menorCosta, relativa(l));
    for (const Lugar& l :
         {Lugar{"Campinas", Seg(22, 54), Seg(47, 5), 663},
          Lugar{"Ribeirão Preto", Seg(21, 10, 39), Seg(47, 48, 37), 570},
          Lugar{"São Carlos", Seg(21, 58), Seg(47, 52), 856}, Lugar{"Franca", Seg(20, 32, 7), Seg(47, 24, 14), 996},
          Lugar{"Presidente Prudente", Seg(22, 7, 15), Seg(51, 23, 33), 479},
          Lugar{"Campos do Jordão", Seg(22, 43, 47), Seg(45, 35, 0), 1639}})
        maiorPlanalto = std::max(maiorPlanalto, relativa(l));
    EXPECT_GT(menorCosta, maiorPlanalto);

    // From the beach at Santos up the escarpment and across the plateau, 3" at a time.
    double anterior = 0.0;
    for (std::int32_t passo = 0; passo <= 1200; ++passo) {
        const Estimativa e = Modelo().Estima({Seg(23, 58) - 3 * passo, Seg(46, 20) + 3 * passo / 2}, 700);
        if (passo > 0) {
            ASSERT_LT(std::abs(*e.meiaLargura90 - anterior) / anterior, 0.02) << passo;
        }
        anterior = *e.meiaLargura90;
    }
}

// A model may carry each station's regional altitude as it was trained (from a relief grid
// wider than the state's): the stations then enter the kriging at those, not at the state
// grid's. Given for every station or for none; a station's own line twice, a code of no
// station or a line short of the stations is refused.
TEST_F(ModeloRegional, AltitudesRegionaisGuardadasSaoAsDoTreino)
{
    const DadosModelo& d = *Modelo().Dados();
    QTemporaryDir pasta;
    for (const QString& nome : QDir(kDados).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta.filePath(nome)));
    QFile f(pasta.filePath(QLatin1String(kArquivoModelo)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    const auto carrega = [&](const QByteArray& extra) {
        QFile g(pasta.filePath(QLatin1String(kArquivoModelo)));
        EXPECT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(original + extra);
        g.close();
        auto c = std::make_unique<Carregado>();
        CarregaRede(c->rede, pasta.path());
        c->modelo.Carrega(pasta.path(), c->rede, &Relevo());
        return c;
    };
    // Every station at its own altitude as its region: Campos do Jordão (1,642 m, its region
    // at 50 km far lower) now pulls the surface of the Mantiqueira up.
    QByteArray todas;
    for (const EstacaoModelo& e : d.estacoes)
        todas += "altitude_regional = " + e.codigo.toUtf8() + ';' + QByteArray::number(e.altitude) + '\n';
    const auto c = carrega(todas);
    const double antes = Modelo().Estima({Seg(22, 45), Seg(45, 36)}, 1642).valor;
    EXPECT_GT(std::abs(c->modelo.Estima({Seg(22, 45), Seg(45, 36)}, 1642).valor - antes), 50.0);

    const QByteArray primeira = todas.left(todas.indexOf('\n') + 1);
    QByteArray semEstacao = todas;
    semEstacao.replace("= 83729;", "= 99999;");
    for (const QByteArray& ruim : {primeira, todas + primeira, semEstacao})
        EXPECT_THROW(carrega(ruim), EInOutError);
}

// Without the relief grid a model of the regional altitude cannot be made: it is refused,
// naming the file and the grid, never run on some other altitude.
TEST_F(ModeloRegional, SemAGradeERecusado)
{
    Carregado c;
    CarregaRede(c.rede, kDados);
    try {
        c.modelo.Carrega(kDados, c.rede);
        FAIL() << "sem exceção";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("modelo.ini"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("sp_alt.txt"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(c.modelo.TemModelo());

    // Nor without its radius.
    QTemporaryDir pasta;
    for (const QString& nome : QDir(kDados).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta.filePath(nome)));
    QFile f(pasta.filePath(QLatin1String(kArquivoModelo)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray texto = f.readAll();
    f.close();
    const qsizetype inicio = texto.indexOf("\nraio_regional_km") + 1;
    ASSERT_GT(inicio, 0);
    texto.remove(inicio, texto.indexOf('\n', inicio) - inicio + 1);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(texto), texto.size());
    f.close();
    EXPECT_THROW(c.modelo.Carrega(pasta.path(), c.rede, &Relevo()), EInOutError);
}

// ---------------------------------------------------------------- a faulty model file

// More station lines than a model may hold: refused while they are read, before the count.
const char* MuitasEstacoes()
{
    static const std::string texto = [] {
        std::string t = "estacoes = 1001\n";
        for (int i = 0; i < 1001; ++i)
            t += "estacao = " + std::to_string(i) + ";1;" + std::to_string(i) + ";0;1;1;x\n";
        return t;
    }();
    return texto.c_str();
}

struct CasoArquivoRuim {
    const char* nome;
    const char* de;    // a line of the shipped file (its start), or "" to change a network file
    const char* para;  // what replaces it
    const char* chave; // must be named in the message
};

class ArquivoRuimTeste : public testing::TestWithParam<CasoArquivoRuim> {};

TEST_P(ArquivoRuimTeste, ERecusadoNomeandoArquivoEChave)
{
    PastaCopiada pasta;
    if (*GetParam().de) {
        QByteArray texto = pasta.Le(kArquivoModelo);
        const qsizetype inicio = texto.indexOf(QByteArray("\n") + GetParam().de) + 1;
        ASSERT_GT(inicio, 0) << GetParam().de;
        const qsizetype fim = texto.indexOf('\n', inicio);
        texto.replace(inicio, fim - inicio + 1, GetParam().para);
        pasta.Grava(kArquivoModelo, texto);
    } else {
        pasta.Grava("b3.txt", "1 1\n0.25\n");
    }

    Carregado c;
    CarregaRede(c.rede, pasta.Caminho());
    try {
        c.modelo.Carrega(pasta.Caminho(), c.rede);
        FAIL() << "sem exceção";
    } catch (const EInOutError& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        EXPECT_TRUE(mensagem.contains(QDir::toNativeSeparators(pasta.Arquivo(kArquivoModelo)))) << e.what();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(GetParam().chave))) << e.what();
    }
    EXPECT_FALSE(c.modelo.TemModelo());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoRuimTeste,
    testing::Values(
        CasoArquivoRuim{"FaltaChave", "alcance_km =", "", "\"alcance_km\""},
        CasoArquivoRuim{"NumeroRuim", "variancia =", "variancia = 1,5e6\n", "\"variancia\""},
        CasoArquivoRuim{"NumeroNegativo", "fator_incerteza =", "fator_incerteza = -1\n", "\"fator_incerteza\""},
        CasoArquivoRuim{"ConvencaoDesconhecida", "convencao =", "convencao = invertida\n", "\"convencao\""},
        CasoArquivoRuim{"ChaveDesconhecida", "formato =", "formato = 1\nalcance = 3\n", "\"alcance\""},
        CasoArquivoRuim{"ContagemErrada", "estacoes =", "estacoes = 3\n", "\"estacoes\""},
        CasoArquivoRuim{"EstacaoTruncada", "estacao = ", "estacao = 83672;76320;181560\n", "\"estacao\""},
        CasoArquivoRuim{"MetodoDesconhecido", "metodo =", "metodo = spline\n", "\"metodo\""},
        CasoArquivoRuim{"MetodoRepetido", "metodo =",
                        "metodo = krigagem-ordinaria\nmetodo = "
                        "krigagem-ordinaria\n",
                        "\"metodo\" repetida"},
        CasoArquivoRuim{"PepitaNegativa", "metodo =", "metodo = krigagem-ordinaria\npepita = -4\n", "\"pepita\""},
        CasoArquivoRuim{"OutraRede", "", "", "não corresponde aos arquivos da rede"},
        // Each value that once gave NAN, a 155-digit interval, INF or a surface
        // collapsed to the network.
        CasoArquivoRuim{"AlcanceMinusculo", "alcance_km =", "alcance_km = 1e-300\n", "\"alcance_km\""},
        CasoArquivoRuim{"AlcanceEnorme", "alcance_km =", "alcance_km = 1e8\n", "\"alcance_km\""},
        CasoArquivoRuim{"AlcanceAltitudeZero", "alcance_altitude_m =", "alcance_altitude_m = 0.5\n",
                        "\"alcance_altitude_m\""},
        CasoArquivoRuim{"VarianciaEnorme", "variancia =", "variancia = 1e308\n", "\"variancia\""},
        CasoArquivoRuim{"FatorEnorme", "fator_incerteza =", "fator_incerteza = 1e308\n", "\"fator_incerteza\""},
        CasoArquivoRuim{"MensalRepetido", "mensal =", "mensal = mensal.txt\nmensal = outro.txt\n",
                        "chave \"mensal\" repetida"},
        CasoArquivoRuim{"RNegativo", "estacao = 83729;",
                        "estacao = 83729;82440;169500;663;-6665.79;7010.988608564239;Campinas\n",
                        "erosividade -6665.79 fora da faixa"},
        CasoArquivoRuim{"CodigoRepetido", "estacao = 83773;",
                        "estacao = 83729;83100;176040;854;6362.79;7021.54364968335;Avaré\n",
                        "a estação 83729 aparece duas vezes"},
        CasoArquivoRuim{"PosicaoRepetida", "estacao = 83773;",
                        "estacao = 83773;82440;169500;663;6000;7010.988608564239;Avaré\n",
                        "duas estações na mesma posição"},
        CasoArquivoRuim{"EstacoesDemais", "estacoes =", MuitasEstacoes(), "mais de 1000 linhas"},
        CasoArquivoRuim{"RaioSemOMetodo", "fator_incerteza =", "fator_incerteza = 1.1941\nraio_regional_km = 50\n",
                        "\"raio_regional_km\""},
        // The coast's factor reads the distance to the sea from the regional methods' grid.
        CasoArquivoRuim{"CostaSemOMetodo", "fator_incerteza =",
                        "fator_incerteza = 1.1941\ncosta_km = 40\nfator_incerteza_costa = 2\n", "\"costa_km\""},
        CasoArquivoRuim{"CostaSemFator", "fator_incerteza =", "fator_incerteza = 1.1941\ncosta_km = 40\n",
                        "\"fator_incerteza_costa\""},
        CasoArquivoRuim{"AltitudeRegionalSemOMetodo", "fator_incerteza =",
                        "fator_incerteza = 1.1941\naltitude_regional = 83729;600\n", "\"altitude_regional\""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace

namespace {

// ---------------------------------------------------------------- what lies at modelo.ini

// Anything under the name but a readable regular file is a model that failed, never a
// folder without one (which would read the network the old way).
TEST(ModeloNaPasta, SoAAusenciaDeVerdadeEUmaPastaSemModelo)
{
    struct Caso {
        const char* nome;
        std::function<bool(const QString&)> cria;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"link quebrado", [](const QString& a) { return QFile::link(a + QStringLiteral(".nada"), a); },
         "link que não leva a um arquivo"},
        {"laço de links",
         [](const QString& a) {
             return QFile::link(a + QStringLiteral(".b"), a) && QFile::link(a, a + QStringLiteral(".b"));
         },
         "laço de links"},
        {"FIFO", [](const QString& a) { return ::mkfifo(QFile::encodeName(a).constData(), 0600) == 0; }, "FIFO"},
        {"pasta", [](const QString& a) { return QDir().mkdir(a); }, "pasta"},
        {"ilegível",
         [](const QString& a) {
             QFile f(a);
             return f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::WriteOwner);
         },
         "sem permissão"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaCopiada pasta;
        const QString arquivo = pasta.Arquivo(kArquivoModelo);
        ASSERT_TRUE(QFile::remove(arquivo));
        ASSERT_TRUE(caso.cria(arquivo));
        if (std::string(caso.nome) == "ilegível" && ::access(QFile::encodeName(arquivo).constData(), R_OK) == 0)
            continue; // root reads it all the same
        Carregado c;
        CarregaRede(c.rede, pasta.Caminho());
        try {
            c.modelo.Carrega(pasta.Caminho(), c.rede);
            ADD_FAILURE() << "sem exceção";
        } catch (const EInOutError& e) {
            const QString mensagem = QString::fromUtf8(e.what());
            EXPECT_TRUE(mensagem.contains(QDir::toNativeSeparators(arquivo))) << e.what();
            EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.motivo))) << e.what();
        }
        EXPECT_FALSE(c.modelo.TemModelo());
    }
}

} // namespace
