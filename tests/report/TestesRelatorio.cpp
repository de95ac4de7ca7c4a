// The report writer: the file byte for byte against hand-written pages, the map picture
// with its dot, and the failures.

#include "common/Excecoes.h"
#include "map/MapaEstado.h"
#include "report/ArquivoRelatorio.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray PastaNativa(const QTemporaryDir& dir)
{
    // The folder as the page names it: absolute, native, with its trailing separator.
    // Temporary folders are plain ASCII paths here, so Latin-1 is the page's encoding too.
    return (QDir::toNativeSeparators(dir.path()) + QDir::separator()).toLatin1();
}

QList<QByteArray> Linhas(const QByteArray& arquivo)
{
    QList<QByteArray> linhas = arquivo.split('\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// An export that writes a plain white picture of the given size.
ExportaMapa ExportaBranco(int largura, int altura)
{
    return [=](const QString& arquivo) {
        QImage figura(largura, altura, QImage::Format_RGB32);
        figura.fill(Qt::white);
        if (!figura.save(arquivo, "BMP"))
            throw EInOutError("export failed");
    };
}

struct CasoArquivo {
    const char* fixture;
    DadosRelatorio dados;
};

void PrintTo(const CasoArquivo& c, std::ostream* os) { *os << c.fixture; }

class ArquivoDoRelatorio : public testing::TestWithParam<CasoArquivo> {};

TEST_P(ArquivoDoRelatorio, IgualAoEscritoAMao)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An earlier, longer report must be replaced, not appended to.
    Grava(dir.filePath("Relat.html"), QByteArray(20000, 'x'));

    MapaEstado mapa; // no layer: the map background alone
    GeraRelatorio(GetParam().dados, mapa, dir.path());

    QByteArray esperado = Le(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(GetParam().fixture));
    ASSERT_FALSE(esperado.isEmpty());
    esperado.replace("@PASTA@", PastaNativa(dir));
    EXPECT_EQ(Le(dir.filePath("Relat.html")), esperado);
}

// Campinas's monthly EI30 from the station file: they add up to 6665.78.
constexpr std::array<double, 12> MensalCampinas = {1476.24, 1313.92, 547.66, 132.27, 97.50,  116.67,
                                                   116.28,  49.39,   166.75, 721.06, 677.89, 1250.15};

INSTANTIATE_TEST_SUITE_P(
    Casos, ArquivoDoRelatorio,
    testing::Values(CasoArquivo{"estacao.html",
                                {.nomeLocal = QStringLiteral("Campinas"),
                                 .txtLatitude = QStringLiteral("22°54'00\""),
                                 .txtLongitude = QStringLiteral("47°05'00\""),
                                 .txtAltitude = QStringLiteral("669"),
                                 .erosividade = 6842.3,
                                 .exEsquerda = 232,
                                 .eyTopo = 244}},
                    CasoArquivo{"localidade_acentuada.html",
                                {.nomeLocal = QStringLiteral("São Luiz do Paraitinga"),
                                 .txtLatitude = QStringLiteral("23°13'19\""),
                                 .txtLongitude = QStringLiteral("45°18'36\""),
                                 .txtAltitude = QStringLiteral("741"),
                                 .erosividade = 7300.6,
                                 .exEsquerda = 395,
                                 .eyTopo = 262}},
                    // No place chosen yet: empty texts, value 0.
                    CasoArquivo{"sem_local.html", {}},
                    // Half rounds away from zero; markup in the name is escaped, to show as typed.
                    CasoArquivo{"valor_6125.html",
                                {.nomeLocal = QStringLiteral("Sítio <Boa Vista> & Cia"),
                                 .txtLatitude = QStringLiteral("21°10'00\""),
                                 .txtLongitude = QStringLiteral("50°25'00\""),
                                 .txtAltitude = QStringLiteral("398"),
                                 .erosividade = 612.5,
                                 .exEsquerda = 150,
                                 .eyTopo = 130}},
                    // Everything an estimate brings: the interval, the source (a Windows-1252
                    // dash kept as it is), two warnings (one with a sign the code page lacks,
                    // written as a reference) and the monthly section, whose shares are
                    // rounded each on its own and whose running total ends at 100.
                    CasoArquivo{"completo.html",
                                {.nomeLocal = QStringLiteral("Sítio <Boa Vista> & Cia"),
                                 .txtLatitude = QStringLiteral("22°54'00\""),
                                 .txtLongitude = QStringLiteral("47°05'00\""),
                                 .txtAltitude = QStringLiteral("663"),
                                 .erosividade = 6665.78,
                                 .exEsquerda = 232,
                                 .eyTopo = 244,
                                 .fonte = QStringLiteral("estimativa do modelo, ajustado aos fatores R das estações "
                                                         "(normais do INMET 1961–1990)"),
                                 .meiaLargura90 = 850.4,
                                 .avisos = {QStringLiteral("Distância à estação mais próxima ≥ 100 km; a estimativa "
                                                           "é menos confiável."),
                                            QStringLiteral("Ponto perto da divisa do estado: poucas estações de um "
                                                           "dos lados.")},
                                 .mensal = MensalCampinas}}));

// Campinas's station report (estacao.html) with one more thing given.
DadosRelatorio Campinas()
{
    return {.nomeLocal = QStringLiteral("Campinas"),
            .txtLatitude = QStringLiteral("22°54'00\""),
            .txtLongitude = QStringLiteral("47°05'00\""),
            .txtAltitude = QStringLiteral("669"),
            .erosividade = 6842.3,
            .exEsquerda = 232,
            .eyTopo = 244};
}

struct CasoLinha {
    const char* nome;
    DadosRelatorio dados;
    QList<QByteArray> linhas; // the rows expected under the value, and nothing else changed
};

void PrintTo(const CasoLinha& c, std::ostream* os) { *os << c.nome; }

class LinhaSobOValor : public testing::TestWithParam<CasoLinha> {};

// Without an interval, warnings or monthly values, a source or a period adds its own row
// under the value and changes nothing else.
TEST_P(LinhaSobOValor, AcrescentaSoASuaLinha)
{
    QTemporaryDir dir;
    GeraRelatorio(GetParam().dados, ExportaBranco(448, 448), dir.path());

    QList<QByteArray> esperado = Linhas(Le(QStringLiteral(FIXTURES_DIR "/estacao.html")));
    ASSERT_EQ(esperado.size(), 50);
    esperado[43].replace("@PASTA@", PastaNativa(dir));
    const QList<QByteArray>& linhas = GetParam().linhas;
    for (int i = 0; i < linhas.size(); ++i)
        esperado.insert(36 + i, linhas[i]);
    EXPECT_EQ(Linhas(Le(dir.filePath("Relat.html"))), esperado);
}

// At a station: which value the program uses, and the surface's beside it.
DadosRelatorio ComSuperficie()
{
    DadosRelatorio d = Campinas();
    d.notaValor = QStringLiteral("o da estação.");
    d.valorSuperficie = 6910.4;
    d.meiaSuperficie = 842.6;
    return d;
}

DadosRelatorio ComFonte()
{
    DadosRelatorio d = Campinas();
    d.fonte = QStringLiteral("fator R da estação, das normais do INMET 1961–1990");
    return d;
}

// A period chosen in the monthly window: its dates, its erosivity with the interval scaled
// from R's, and its share of the year.
DadosRelatorio ComPeriodo()
{
    ErosividadePeriodo periodo;
    periodo.inicio = QDate(2025, 12, 15);
    periodo.fim = QDate(2026, 1, 15);
    periodo.valor = 1380.6;
    periodo.fracaoAno = 0.2071;
    periodo.meiaLargura90 = 176.2;
    DadosRelatorio d = Campinas();
    d.periodo = periodo;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaSobOValor,
    testing::Values(
        CasoLinha{
            "Fonte",
            ComFonte(),
            {"<TR>\r",
             "<TD><TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</TD><TD>"
             "<B>Fonte: </B>fator R da "
             "esta\xe7\xe3o, das normais do INMET 1961\x96"
             "1990</TD></TR></TABLE></TD>\r",
             "</TR>\r"}},
        CasoLinha{
            "Periodo",
            ComPeriodo(),
            {"<TR>\r",
             "<TD><TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</TD><TD>"
             "<B>Per\xedodo de 15/12/2025 a "
             "15/01/2026: </B>1381&nbsp;\xb1&nbsp;176 MJ mm h<sup>-1</sup> ha<sup>-1</sup><BR>(20,7&nbsp;% do "
             "ano; intervalo de 90&nbsp;% s\xf3 do fator R)</TD></TR></TABLE></TD>\r",
             "</TR>\r"}},
        CasoLinha{
            "Superficie",
            ComSuperficie(),
            {"<TR>\r",
             "<TD><TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</TD><TD>"
             "<B>Qual valor: </B>o da "
             "esta\xe7\xe3o.</TD></TR></TABLE></TD>\r",
             "</TR>\r", "<TR>\r",
             "<TD><TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</TD><TD>"
             "<B>Superf\xed"
             "cie neste ponto: "
             "</B>6910&nbsp;\xb1&nbsp;843 MJ mm h<sup>-1</sup> ha<sup>-1</sup> ano<sup>-1</sup><BR>(a "
             "estimativa que o mapa e a grade mostram aqui)</TD></TR></TABLE></TD>\r",
             "</TR>\r"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// What the place is goes under its name; the soil loss, with every factor, the stages
// and A's interval, gets a section of its own after the value. Every line of the plain
// report stays, in order.
TEST(RelatorioComPerda, TipoEFatoresSemMudarAsOutrasLinhas)
{
    QTemporaryDir dir;
    DadosRelatorio d = Campinas();
    d.tipoLocal = QStringLiteral("estação meteorológica do INMET, código 83729");
    d.perda = PerdaRelatorio{
        .r = 6842.3,
        .meiaLarguraR = std::nullopt,
        .textoR = QStringLiteral("do ano"),
        .fatores = {.k = 0.03, .l = 100, .s = 10, .c = 0.6189, .p = 0.5},
        .estagios = {{QStringLiteral("Solo exposto"), 1, 10, 1.0}, {QStringLiteral("Pavimentado"), 1, 2, 0.0}},
        .perda = {.ls = 2.7102, .a = 172.1, .meiaLargura90 = 17.2},
        .unidade = QStringLiteral("t ha⁻¹ ano⁻¹")};
    GeraRelatorio(d, ExportaBranco(448, 448), dir.path());
    const QList<QByteArray> linhas = Linhas(Le(dir.filePath("Relat.html")));
    QList<QByteArray> original = Linhas(Le(QStringLiteral(FIXTURES_DIR "/estacao.html")));
    original[43].replace("@PASTA@", PastaNativa(dir));
    qsizetype proxima = 0;
    for (const QByteArray& linha : original) {
        proxima = linhas.indexOf(linha, proxima);
        ASSERT_GE(proxima, 0) << linha.constData();
        ++proxima;
    }
    const QByteArray texto = Le(dir.filePath("Relat.html"));
    for (const char* trecho :
         {"<B>Tipo: </B>esta\xe7\xe3o meteorol\xf3gica do INMET, c\xf3"
          "digo 83729",
          "PERDA DE SOLO (EUPS):", "<B>R do ano: </B>6842", "<B>K: </B>0,0300",
          "<B>L: </B>100,0 m; <B>S: </B>10,0&nbsp;%", "<B>LS: </B>2,71",
          "<B>C dos est\xe1gios da cultura: </B>0,619<BR>01/10: Solo exposto (raz\xe3o de perda 1,00)<BR>01/02: "
          "Pavimentado (raz\xe3o de perda 0,00)",
          "<B>P: </B>0,50",
          "<B>A = R \xb7 K \xb7 LS \xb7 C \xb7 P: </B>172,1&nbsp;\xb1&nbsp;17,2 t ha&#8315;\xb9 "
          "ano&#8315;\xb9"})
        EXPECT_TRUE(texto.contains(trecho)) << trecho;
    EXPECT_LT(texto.indexOf("PERDA DE SOLO"), texto.indexOf("MAPA DE LOCALIZA"));
}

// A link planted where the report writes is replaced, never written through: its target,
// present or not, is left as it was, and the report is complete.
class LinkPlantado : public testing::TestWithParam<bool> {};

TEST_P(LinkPlantado, NaoESeguido)
{
    const bool alvoExiste = GetParam();
    QTemporaryDir dir, outro;
    ASSERT_TRUE(dir.isValid() && outro.isValid());
    const QStringList nomes = {QStringLiteral("Relat.html"), QStringLiteral("imagemSP.bmp"),
                               QStringLiteral("graficoMensal.png")};
    for (const QString& nome : nomes) {
        if (alvoExiste)
            Grava(outro.filePath(nome), "alvo");
        ASSERT_TRUE(QFile::link(outro.filePath(nome), dir.filePath(nome)));
    }

    MapaEstado mapa;
    GeraRelatorio({.mensal = MensalCampinas}, mapa, dir.path());

    for (const QString& nome : nomes) {
        EXPECT_FALSE(QFileInfo(dir.filePath(nome)).isSymLink()) << nome.toStdString();
        if (alvoExiste)
            EXPECT_EQ(Le(outro.filePath(nome)), QByteArray("alvo")) << nome.toStdString();
        else
            EXPECT_FALSE(QFile::exists(outro.filePath(nome))) << nome.toStdString();
    }
    EXPECT_EQ(Linhas(Le(dir.filePath("Relat.html"))).last(), QByteArray("</HTML>\r"));
    EXPECT_EQ(QImage(dir.filePath("imagemSP.bmp")).size(), QSize(448, 448));
    EXPECT_EQ(QImage(dir.filePath("graficoMensal.png"), "PNG").size(), QSize(600, 300));
}

INSTANTIATE_TEST_SUITE_P(Casos, LinkPlantado, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "AlvoExiste" : "AlvoAusente"; });

struct CasoValor {
    double valor;
    const char* texto;
};

class ValorNoRelatorio : public testing::TestWithParam<CasoValor> {};

TEST_P(ValorNoRelatorio, FormatoInteiro)
{
    QTemporaryDir dir;
    DadosRelatorio dados;
    dados.erosividade = GetParam().valor;
    GeraRelatorio(dados, ExportaBranco(448, 448), dir.path());
    const QList<QByteArray> linhas = Linhas(Le(dir.filePath("Relat.html")));
    ASSERT_EQ(linhas.size(), 47);
    EXPECT_EQ(linhas[31], QByteArray("<TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;") + GetParam().texto +
                              " MJ mm h<sup>-1</sup> ha<sup>-1</sup>ano<sup>-1</sup></TD>\r");
}

INSTANTIATE_TEST_SUITE_P(Casos, ValorNoRelatorio,
                         testing::Values(CasoValor{612.5, "613"}, CasoValor{611.5, "612"}, CasoValor{0.4, "0"},
                                         CasoValor{0.0, "0"}, CasoValor{-0.4, "0"}, CasoValor{-612.5, "-613"},
                                         CasoValor{12345.49, "12345"}));

struct CasoTamanho {
    int largura, altura;
    const char* linha41;
};

class TamanhoDaFigura : public testing::TestWithParam<CasoTamanho> {};

TEST_P(TamanhoDaFigura, CortadoEmQuatroCaracteres)
{
    QTemporaryDir dir;
    GeraRelatorio({}, ExportaBranco(GetParam().largura, GetParam().altura), dir.path());
    const QList<QByteArray> linhas = Linhas(Le(dir.filePath("Relat.html")));
    ASSERT_EQ(linhas.size(), 47);
    EXPECT_EQ(linhas[40],
              "<CENTER><IMG SRC=\"" + PastaNativa(dir) + "imagemSP.bmp\" " + GetParam().linha41 + "></CENTER>\r");
}

INSTANTIATE_TEST_SUITE_P(Casos, TamanhoDaFigura,
                         testing::Values(CasoTamanho{448, 448, "HEIGHT=448 WIDTH=448"},
                                         CasoTamanho{300, 20, "HEIGHT=20 WIDTH=300"},
                                         CasoTamanho{12345, 2, "HEIGHT=2 WIDTH=1234"}));

// The place on either map: a red cross in a white halo centred on the place the marker
// stands for (the marker's lines are at x + 5 and y + 8), as visible on the plain map as
// on the coloured one, drawn on the map's own picture and nothing else touched.
struct CasoPonto {
    int x, y; // the marked map pixel
};

class PontoNoMapa : public testing::TestWithParam<CasoPonto> {};

TEST_P(PontoNoMapa, CruzCentradaNoLugar)
{
    QTemporaryDir dir;
    MapaEstado mapa;
    DadosRelatorio dados;
    dados.exEsquerda = GetParam().x + 5;
    dados.eyTopo = GetParam().y + 8;
    GeraRelatorio(dados, mapa, dir.path());

    QImage figura(dir.filePath("imagemSP.bmp"));
    ASSERT_EQ(figura.size(), QSize(448, 448));
    const QImage original = mapa.Imagem();
    const QRect caixa(GetParam().x - 10, GetParam().y - 10, 21, 21);
    int mudados = 0;
    for (int y = 0; y < figura.height(); ++y) {
        for (int x = 0; x < figura.width(); ++x) {
            const QPoint p(x, y);
            if (!caixa.contains(p))
                ASSERT_EQ(figura.pixel(p), original.pixel(p)) << x << "," << y;
            else
                mudados += figura.pixel(p) != original.pixel(p);
        }
    }
    // Red at the centre, and more than a handful of pixels: no dot lost on a printed page.
    const QColor centro = figura.pixelColor(GetParam().x, GetParam().y);
    EXPECT_GT(centro.red(), 150);
    EXPECT_LT(centro.green(), 80);
    if (figura.rect().contains(caixa)) {
        EXPECT_GT(mudados, 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, PontoNoMapa,
                         testing::Values(CasoPonto{224, 224}, CasoPonto{10, 400}, CasoPonto{3, 3},
                                         // Partly outside: clipped, no error.
                                         CasoPonto{446, 1}, CasoPonto{0, 0}));

TEST(PontoNoMapa, SemLugarNaoMarcaAFigura)
{
    // Before any place the marker lines stand at the map's top-left corner.
    QTemporaryDir dir;
    MapaEstado mapa;
    GeraRelatorio({}, mapa, dir.path());
    EXPECT_EQ(QImage(dir.filePath("imagemSP.bmp")).convertToFormat(QImage::Format_RGB32),
              mapa.Imagem().convertToFormat(QImage::Format_RGB32));
}

// Failures: always an exception naming the file, never a crash.
struct CasoFalha {
    const char* nome;
    // Builds the folder to write into and the export to use inside the temporary folder.
    std::function<QString(const QTemporaryDir&)> pasta;
    std::function<ExportaMapa()> exporta;
    const char* arquivoNomeado;
    int linhasEscritas; // of Relat.html, -1: not created
};

void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

class FalhaDoRelatorio : public testing::TestWithParam<CasoFalha> {};

TEST_P(FalhaDoRelatorio, ExcecaoComOArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Grava(dir.filePath("arquivo-comum"), "x");
    const QString pasta = GetParam().pasta(dir);
    try {
        GeraRelatorio({}, GetParam().exporta(), pasta);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().arquivoNomeado), std::string::npos) << e.what();
    }
    const QByteArray escrito = Le(QDir(pasta).filePath("Relat.html"));
    if (GetParam().linhasEscritas < 0)
        EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("Relat.html")));
    else
        EXPECT_EQ(Linhas(escrito).size(), GetParam().linhasEscritas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaDoRelatorio,
    testing::Values(
        // A folder that cannot hold files (root ignores permissions, a regular file does not).
        CasoFalha{"PastaSobArquivo", [](const QTemporaryDir& d) { return d.filePath("arquivo-comum/sub"); },
                  [] { return ExportaBranco(448, 448); }, "Relat.html", -1},
        CasoFalha{"PastaInexistente", [](const QTemporaryDir& d) { return d.filePath("nao/existe"); },
                  [] { return ExportaBranco(448, 448); }, "Relat.html", -1},
        // The map component's own error goes out as it is; the page stops before line 41.
        CasoFalha{"ExportacaoFalha", [](const QTemporaryDir& d) { return d.path(); },
                  [] { return ExportaMapa([](const QString&) { throw EInOutError("export failed"); }); },
                  "export failed", 40},
        CasoFalha{"FiguraIlegivel", [](const QTemporaryDir& d) { return d.path(); },
                  [] {
                      return ExportaMapa([](const QString& arquivo) {
                          QFile f(arquivo);
                          if (f.open(QIODevice::WriteOnly))
                              f.write("not a bitmap");
                      });
                  },
                  "imagemSP.bmp", 40},
        CasoFalha{"FiguraAusente", [](const QTemporaryDir& d) { return d.path(); },
                  [] { return ExportaMapa([](const QString&) {}); }, "imagemSP.bmp", 40}));

// Values the page cannot show stop the report before any file is made.
struct CasoDadoInvalido {
    const char* nome;
    DadosRelatorio dados;
    const char* mensagem;
};

void PrintTo(const CasoDadoInvalido& c, std::ostream* os) { *os << c.nome; }

DadosRelatorio ComMes(int mes, double valor)
{
    std::array<double, 12> mensal = MensalCampinas;
    mensal[mes] = valor;
    return {.mensal = mensal};
}

class DadoInvalido : public testing::TestWithParam<CasoDadoInvalido> {};

TEST_P(DadoInvalido, ERangeErrorSemArquivos)
{
    QTemporaryDir dir;
    try {
        GeraRelatorio(GetParam().dados, ExportaBranco(448, 448), dir.path());
        FAIL() << "no error";
    } catch (const ERangeError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().mensagem), std::string::npos) << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DadoInvalido,
    testing::Values(CasoDadoInvalido{"MeiaLarguraNegativa", {.meiaLargura90 = -1.0}, "intervalo de 90 %"},
                    CasoDadoInvalido{"MeiaLarguraNaN", {.meiaLargura90 = std::nan("")}, "intervalo de 90 %"},
                    CasoDadoInvalido{"MesNegativo", ComMes(2, -0.1), "não negativos"},
                    CasoDadoInvalido{"MesInfinito", ComMes(11, HUGE_VAL), "não negativos"},
                    CasoDadoInvalido{"AnoSemChuva", {.mensal = std::array<double, 12>{}}, "somam zero"}),
    [](const testing::TestParamInfo<CasoDadoInvalido>& i) { return i.param.nome; });

TEST(FalhaDoRelatorio, GraficoQueNaoGravaNomeiaAFigura)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("graficoMensal.png"));
    try {
        GeraRelatorio({.mensal = MensalCampinas}, ExportaBranco(448, 448), dir.path());
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("graficoMensal.png"), std::string::npos) << e.what();
    }
}

TEST(FalhaDoRelatorio, MapaQueNaoGravaNomeiaAFigura)
{
    // The map core's export into a folder where "imagemSP.bmp" is a folder itself.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("imagemSP.bmp"));
    MapaEstado mapa;
    try {
        GeraRelatorio({}, mapa, dir.path());
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("imagemSP.bmp"), std::string::npos) << e.what();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The map core draws with fonts, which need a GUI application; no window is opened.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The rain record's section: after everything else but the footer, each line escaped.
TEST(RegistroChuvaNoRelatorio, SecaoComAsLinhasDaJanela)
{
    QTemporaryDir dir;
    DadosRelatorio d = Campinas();
    d.registroChuva = {QStringLiteral("Arquivo: /dados/a<b>.csv"),
                       QStringLiteral("R = 6.379 ± 212 MJ mm h-1 ha-1 ano-1.")};
    GeraRelatorio(d, ExportaBranco(448, 448), dir.path());
    const QByteArray html = Le(dir.filePath("Relat.html"));
    const qsizetype secao = html.indexOf("<FONT SIZE=3><B>REGISTRO DE CHUVA:</B></FONT>");
    ASSERT_GE(secao, 0);
    EXPECT_GT(secao, html.indexOf("MAPA DE LOCALIZA"));
    EXPECT_GT(html.indexOf("Arquivo: /dados/a&lt;b&gt;.csv", secao), secao);
    EXPECT_GT(html.indexOf("R = 6.379 \xb1 212 MJ", secao), secao);
    EXPECT_EQ(html.indexOf("a<b>"), -1);
}
