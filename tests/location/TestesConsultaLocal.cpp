// The one road from a place to its value, through each of its entry points, on a small
// data folder written by the test: two stations, one locality, a tiny network, a 600 x 970
// altitude grid and a square "state" (map pixels 100 to 400 both ways).

#include "common/Coordenada.h"
#include "location/ConsultaLocal.h"

#include "location/PastaDados.h"
#include "tests/database/EscritorPasta.h"
#include "tests/estimation/RedeErosividade.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <sys/stat.h>

namespace {

class Pasta {
public:
    Pasta()
    {
        const QString d = dir_.path();
        // Cell (i, j) holds i + j metres.
        ersp::GradePequena grade{600, 970, {}};
        for (int i = 0; i < grade.linhas; ++i)
            for (int j = 0; j < grade.colunas; ++j)
                grade.celulas.push_back(i + j);
        ersp::GravaPasta(d, {.estacoes = {{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""},
                                          {"Cananéia", 4100.0, 8, "25°01'00\"", "47°56'00\""}},
                             .localidades = {{"Itu", "23°15'51\"", "47°17'57\""}},
                             .grade = grade});
        dados.Carrega(d);
    }

    // The network's value at texts, as the query gives it.
    double Rede(const QString& lat, const QString& lon, int altitude)
    {
        RedeErosividade consulta;
        consulta.Calcula({}, lat, lon, altitude, dados.Rede().Parametros());
        return consulta.erosividade;
    }

    QTemporaryDir dir_;
    PastaDados dados;
};

Pasta& Dados()
{
    static Pasta pasta;
    return pasta;
}

using Consulta = std::function<std::optional<ResultadoLocal>(const ConsultaLocal&)>;

struct Caso {
    const char* nome;
    Consulta consulta;
    // Expected: a place (name, latitude, longitude, altitude, source), nothing, or an error.
    QString nomeLocal;
    QString latitude, longitude;
    int altitude = 0;
    FonteValor fonte = FonteValor::Estimativa;
    std::string erro; // part of the message; a non-empty one means a refusal
    bool nenhum = false;
};

Caso Lugar(const char* nome, Consulta consulta, QString nomeLocal, QString lat, QString lon, int altitude,
           FonteValor fonte = FonteValor::Estimativa)
{
    return Caso{nome, std::move(consulta), nomeLocal, lat, lon, altitude, fonte, std::string(), false};
}

Caso Recusa(const char* nome, Consulta consulta, std::string erro)
{
    return Caso{nome, std::move(consulta), {}, {}, {}, 0, FonteValor::Estimativa, std::move(erro), false};
}

Caso Nenhum(const char* nome, Consulta consulta)
{
    return Caso{nome, std::move(consulta), {}, {}, {}, 0, FonteValor::Estimativa, std::string(), true};
}

Consulta Textos(QString lat, QString lon, std::optional<double> alt)
{
    return [=](const ConsultaLocal& c) { return std::optional(c.DosTextos(lat, lon, alt)); };
}

class EntradaDeLugar : public ::testing::TestWithParam<Caso> {};

TEST_P(EntradaDeLugar, UmResultadoOuUmaRecusa)
{
    const Caso& c = GetParam();
    Pasta& p = Dados();
    const ConsultaLocal consulta(p.dados);
    std::optional<ResultadoLocal> r;
    try {
        r = c.consulta(consulta);
    } catch (const std::exception& e) {
        ASSERT_FALSE(c.erro.empty()) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        return;
    }
    ASSERT_TRUE(c.erro.empty()) << "aceito";
    if (c.nenhum) {
        EXPECT_FALSE(r.has_value());
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->nome, c.nomeLocal);
    EXPECT_EQ(r->txtLatitude, c.latitude);
    EXPECT_EQ(r->txtLongitude, c.longitude);
    EXPECT_EQ(r->altitude, c.altitude);
    EXPECT_EQ(r->fonte, c.fonte);
    const QStringList doisValores = TextosDoisValores(*r);
    if (c.fonte == FonteValor::Estimativa) {
        EXPECT_EQ(r->valor, p.Rede(r->txtLatitude, r->txtLongitude, r->altitude));
        EXPECT_FALSE(r->superficieNaEstacao.has_value()); // the value already is the surface's
        EXPECT_TRUE(doisValores.isEmpty());
    } else {
        EXPECT_FALSE(r->meiaLargura90.has_value());
        // Beside the stored value, the surface's at the same place and altitude, each
        // labelled, the stored one saying that the program uses it.
        ASSERT_TRUE(r->superficieNaEstacao.has_value());
        EXPECT_EQ(r->superficieNaEstacao->valor, p.Rede(r->txtLatitude, r->txtLongitude, r->altitude));
        ASSERT_EQ(doisValores.size(), 2);
        EXPECT_TRUE(doisValores[0].startsWith("Valor armazenado da estação: " + FormataRelatorio(r->valor)))
            << doisValores[0].toStdString();
        EXPECT_TRUE(doisValores[0].contains("É o valor que o programa usa")) << doisValores[0].toStdString();
        EXPECT_TRUE(doisValores[1].startsWith("Superfície do modelo neste ponto: " +
                                              FormataRelatorio(r->superficieNaEstacao->valor)))
            << doisValores[1].toStdString();
    }
    // The marker stands on the place, by the one transform.
    const PontoPixel pixel = consulta.Transformacao().PixelDe({r->latitude(), r->longitude()});
    EXPECT_EQ(r->pixelMarca, QPoint(Arredonda(pixel.x), Arredonda(pixel.y)));
}

const QString SemNome = QStringLiteral("Não definida");
// Map pixel (200, 150) of the square state, and the texts of its degrees.
const PontoPixel PixelDentro{200, 150};

INSTANTIATE_TEST_SUITE_P(
    Lugares, EntradaDeLugar,
    ::testing::Values(
        Lugar(
            "estacao", [](const ConsultaLocal& c) { return std::optional(c.DaEstacao(0)); }, "Campinas", "22°53'00\"",
            "47°04'00\"", 669, FonteValor::Estacao),
        // Grid row Round(599 * 0.6298) = 377, column Round(969 * 0.6450) = 625.
        Lugar(
            "localidade", [](const ConsultaLocal& c) { return std::optional(c.DaLocalidade(0)); }, "Itu", "23°15'51\"",
            "47°17'57\"", 1002),
        Lugar("textosDeEstacao", Textos("22°53'00\"", "47°04'00\"", 669), "Campinas", "22°53'00\"", "47°04'00\"", 669,
              FonteValor::Estacao),
        // Another altitude than the station's own: the estimate there, under the station's name.
        Lugar("decimaisDeEstacaoEmOutraAltitude", Textos("-22.883333", "-47.066667", 500), "Campinas", "22°53'00\"",
              "47°04'00\"", 500),
        Lugar("textosDeLocalidade", Textos("23°15'51\"", "47°17'57\"", std::nullopt), "Itu", "23°15'51\"", "47°17'57\"",
              1002),
        Lugar("textosQuaisquer", Textos("22° 5' 0\"", "48°00'00\"", 612.6), SemNome, "22°05'00\"", "48°00'00\"", 613),
        Recusa("foraDoContorno", Textos("20°00'00\"", "47°00'00\"", 0), "Coordenada não definida"),
        Recusa("foraDosLimites", Textos("26", "47", 0), "Latitude 26°00'00\" não definida"),
        Recusa("longitudeForaDosLimites", Textos("22.5", "44°05'00\"", 0), "Longitude 44°05'00\" não definida"),
        Recusa("textoRuim", Textos("22°3a'00\"", "47", 0), "Latitude: \"22°3a'00\"\""),
        Recusa("altitudeAlta", Textos("22.5", "47", 3001), "fora da faixa"),
        Recusa("altitudeBaixa", Textos("22.5", "47", -101), "fora da faixa"),
        Lugar(
            "pixelDentro", [](const ConsultaLocal& c) { return c.DoPixel(PixelDentro); }, SemNome,
            // The altitude of these texts typed (the map's own look-up once gave 147 + 437).
            TextoDeGraus(TransformacaoSaoPaulo.latitude(150)), TextoDeGraus(TransformacaoSaoPaulo.longitude(200)), 579),
        Nenhum("pixelFora",
               [](const ConsultaLocal& c) {
                   return c.DoPixel({50, 50});
               }),
        Recusa(
            "estacaoInexistente", [](const ConsultaLocal& c) { return std::optional(c.DaEstacao(7)); },
            "não tem o registro 8")),
    [](const auto& info) { return std::string(info.param.nome); });

// The seat's official altitude replaces the grid's guess wherever the place is a locality
// and no altitude was typed; every result says where its altitude came from.
TEST(AltitudeDaSede, LocalidadeUsaASedeEDizDeOnde)
{
    Pasta& p = Dados();
    const QString arquivo = p.dir_.filePath("altitudes-sedes.csv");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One row per locality of the folder (Itu alone), as the load requires.
        f.write("codigo_ibge;nome;altitude_m\n3523909;Itu;587\n");
    }
    PastaDados comSedes;
    comSedes.Carrega(p.dir_.path());
    QFile::remove(arquivo);
    ASSERT_NE(comSedes.Sedes(), nullptr);

    // Without the table: the grid, as always, and said to be approximate.
    const ResultadoLocal semTabela = ConsultaLocal(p.dados).DaLocalidade(0);
    EXPECT_EQ(semTabela.altitude, 1002);
    EXPECT_EQ(semTabela.origemAltitude, OrigemAltitude::Grade);
    EXPECT_TRUE(TextoOrigemAltitude(semTabela.origemAltitude).contains("aproximada"));

    const ConsultaLocal consulta(comSedes);
    const ResultadoLocal itu = consulta.DaLocalidade(0);
    EXPECT_EQ(itu.altitude, 587);
    EXPECT_EQ(itu.origemAltitude, OrigemAltitude::Sede);
    EXPECT_EQ(itu.valor, p.Rede(itu.txtLatitude, itu.txtLongitude, 587));

    struct Caso {
        const char* nome;
        QString lat, lon;
        std::optional<double> altitude;
        QString nomeLocal;
        int esperada;
        OrigemAltitude origem;
    };
    for (const Caso& c : {
             Caso{"localidadeSemAltitude", "23°15'51\"", "47°17'57\"", std::nullopt, "Itu", 587, OrigemAltitude::Sede},
             // A typed altitude wins and the locality keeps its name.
             Caso{"localidadeDigitada", "23°15'51\"", "47°17'57\"", 600.0, "Itu", 600, OrigemAltitude::Digitada},
             Caso{"estacaoSemAltitude", "22°53'00\"", "47°04'00\"", std::nullopt, "Campinas", 669,
                  OrigemAltitude::Estacao},
             Caso{"outroLugar", "23°15'52\"", "47°17'57\"", std::nullopt, NomeSemLocal, 1002, OrigemAltitude::Grade},
         }) {
        SCOPED_TRACE(c.nome);
        const ResultadoLocal r = consulta.DosTextos(c.lat, c.lon, c.altitude);
        EXPECT_EQ(r.nome, c.nomeLocal);
        EXPECT_EQ(r.altitude, c.esperada);
        EXPECT_EQ(r.origemAltitude, c.origem);
    }
    EXPECT_EQ(consulta.DaEstacao(0).origemAltitude, OrigemAltitude::Estacao);
}

TEST(AltitudeDaSede, TabelaDanificadaERecusada)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CarregaAltitudesSedes(dir.path()).has_value());
    const QString arquivo = dir.filePath("altitudes-sedes.csv");
    struct Caso {
        const char* texto;
        const char* erro;
    };
    for (const Caso& c : {Caso{"nome;altitude\nItu;583\n", "cabeçalho"},
                          Caso{"codigo_ibge;nome;altitude_m\n3523909;Itu;5x3\n", "linha 2"},
                          Caso{"codigo_ibge;nome;altitude_m\n3523909;Itu;587\n3523909;Itu;584\n", "de novo"},
                          Caso{"codigo_ibge;nome;altitude_m\n3523909;Itu;9000\n", "linha 2"},
                          Caso{"codigo_ibge;nome;altitude_m\n3523909;Itu\n", "linha 2"},
                          Caso{"codigo_ibge;nome;altitude_m\n352390;Itu;583\n", "linha 2"}}) {
        SCOPED_TRACE(c.texto);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.texto);
        f.close();
        try {
            CarregaAltitudesSedes(dir.path());
            ADD_FAILURE() << "aceita";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("altitudes-sedes.csv"), std::string::npos) << e.what();
        }
    }
    // Not a table either: a FIFO (which would hold the load for ever) and a link to nothing
    // (which is not a folder without the table).
    ASSERT_TRUE(QFile::remove(arquivo));
    ASSERT_EQ(::mkfifo(QFile::encodeName(arquivo).constData(), 0600), 0);
    EXPECT_THROW(CarregaAltitudesSedes(dir.path()), EInOutError);
    ASSERT_TRUE(QFile::remove(arquivo));
    ASSERT_TRUE(QFile::link(dir.filePath("nada.csv"), arquivo));
    EXPECT_THROW(CarregaAltitudesSedes(dir.path()), EInOutError);
}

TEST(SobPonteiro, TextosEAltitudeSemMudarNada)
{
    Pasta& p = Dados();
    const ConsultaLocal consulta(p.dados);
    EXPECT_FALSE(consulta.SobPonteiro({50, 50}).has_value());
    const auto ponto = consulta.SobPonteiro(PixelDentro);
    ASSERT_TRUE(ponto.has_value());
    EXPECT_EQ(ponto->txtLatitude, TextoDeGraus(TransformacaoSaoPaulo.latitude(150)));
    // The altitude a click there takes, which is that of the texts typed.
    const ResultadoLocal digitado = consulta.DosTextos(ponto->txtLatitude, ponto->txtLongitude, std::nullopt);
    EXPECT_EQ(ponto->altitude, std::optional<std::int32_t>(digitado.altitude));
    EXPECT_EQ(digitado.altitude, 579);
    // Inside the outline but south of the state's bounds: nothing to show (the window
    // test covers a place inside the bounds and beyond the grid).
    EXPECT_FALSE(consulta.SobPonteiro({390, 390}).has_value());
}

// Which side of the state a refused place lies on, from the middle of its bounds, in a
// folder without the neighbours' layer.
TEST(LadoDeFora, DizODaDirecao)
{
    const ConsultaLocal consulta(Dados().dados);
    const std::pair<const char*, const char*> casos[][2] = {
        {{"20°00'00\"", "47°00'00\""}, {"a nordeste", "fora do seu contorno"}},
        {{"26", "48.6"}, {"ao sul", "fora dos seus limites"}},
        {{"22.5", "44°05'00\""}, {"a leste", "fora dos seus limites"}},
        {{"22.5", "54"}, {"a oeste", "fora dos seus limites"}},
    };
    for (const auto& [textos, esperado] : casos) {
        const QString lado = consulta.LadoDeFora(QString::fromUtf8(textos.first), QString::fromUtf8(textos.second));
        EXPECT_EQ(lado, QStringLiteral("O ponto fica %1 do estado de São Paulo, %2.")
                            .arg(QString::fromUtf8(esperado.first), QString::fromUtf8(esperado.second)))
            << textos.first << " " << textos.second;
    }
    EXPECT_EQ(consulta.LadoDeFora(u"22°3a'00\"", u"47"), QString());
}

// Where a refused place lies, on the delivered data folder: in another state, outside
// Brazil, in the sea, or beyond the land the folder knows. An older folder without the
// neighbours' layer (nor a manifest) gives the direction alone, as it always did.
TEST(LadoDeFora, NomeiaOEstadoOMarOuOPais)
{
    const QString entregue = QStringLiteral(PLUVIAR_DADOS);
    QTemporaryDir antiga;
    ASSERT_TRUE(antiga.isValid());
    for (const QString& nome : QDir(entregue).entryList(QDir::Files)) {
        if (!nome.startsWith(u"sp_vizinhos.") && nome != u"manifesto.txt") {
            ASSERT_TRUE(QFile::copy(QDir(entregue).filePath(nome), antiga.filePath(nome))) << nome.toStdString();
        }
    }
    PastaDados atual, anterior;
    atual.Carrega(entregue);
    anterior.Carrega(antiga.path());
    EXPECT_FALSE(atual.Vizinhos().Vazia());
    EXPECT_TRUE(anterior.Vizinhos().Vazia());

    struct Caso {
        const char* lugar;
        const PastaDados* pasta;
        const char* latitude;
        const char* longitude;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"Minas Gerais", &atual, "21", "45",
         "Coordenada não definida. O ponto fica em Minas Gerais, fora do estado de "
         "São Paulo."},
        {"Rio de Janeiro", &atual, "22.9", "43.2",
         "Longitude 43°12'00\" não definida. O ponto fica no Rio de Janeiro, fora do estado de São Paulo."},
        {"Paraná", &atual, "25", "51", "Coordenada não definida. O ponto fica no Paraná, fora do estado de São Paulo."},
        {"Mato Grosso do Sul", &atual, "21", "54",
         "Longitude 54°00'00\" não definida. O ponto fica em Mato Grosso do Sul, fora do estado de São Paulo."},
        {"mar ao largo de Ubatuba", &atual, "23 40", "45",
         "Coordenada não definida. O ponto fica no mar, fora do estado de São Paulo."},
        {"estação de Iguape, fora da costa na escala do mapa", &atual, "24°43'00\"", "47°33'00\"",
         "Coordenada não definida. O ponto fica na borda do estado de São Paulo, fora do seu contorno na escala do "
         "mapa."},
        {"Paraguai", &atual, "25.5", "55", "Latitude 25°30'00\" não definida. O ponto fica fora do Brasil (Paraguai)."},
        {"além das terras da pasta", &atual, "10", "50",
         "Latitude 10°00'00\" não definida. O ponto fica ao norte do estado de São Paulo, fora dos seus limites."},
        {"longitude ilegível", &atual, "26", "4x", "Latitude 26°00'00\" não definida."},
        {"pasta anterior", &anterior, "21", "45",
         "Coordenada não definida. O ponto fica a nordeste do estado de São Paulo, fora do seu contorno."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lugar);
        const std::unique_ptr<ConsultaLocal> consulta = c.pasta->Consulta();
        try {
            consulta->DosTextos(QString::fromUtf8(c.latitude), QString::fromUtf8(c.longitude), std::nullopt);
            ADD_FAILURE() << "aceito";
        } catch (const ECoordNaoExiste& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.mensagem));
        }
        // pluviar-cli reads its lines as bytes: the same message.
        try {
            consulta->DosTextos(std::string_view(c.latitude), std::string_view(c.longitude), std::nullopt);
            ADD_FAILURE() << "aceito";
        } catch (const ECoordNaoExiste& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.mensagem));
        }
    }
}

// A neighbours' layer that is there but damaged fails the folder, as the outline does.
TEST(LadoDeFora, CamadaDeVizinhosDanificadaRecusaAPasta)
{
    const QString entregue = QStringLiteral(PLUVIAR_DADOS);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    for (const QString& nome : QDir(entregue).entryList(QDir::Files)) {
        if (nome != u"manifesto.txt" && nome != u"sp_vizinhos.dbf") {
            ASSERT_TRUE(QFile::copy(QDir(entregue).filePath(nome), pasta.filePath(nome)));
        }
    }
    PastaDados dados;
    try {
        dados.Carrega(pasta.path());
        FAIL() << "carregou";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("sp_vizinhos.dbf"), std::string::npos) << e.what();
    }
}

} // namespace
