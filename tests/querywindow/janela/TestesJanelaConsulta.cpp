// The query window driven as a user drives it, over a data folder written by the test:
// four stations and five localities stored out of alphabetical order, a tiny network, a
// 12 x 40 altitude grid whose cell (i, j) holds 100 i + j, and a rectangular "state"
// that leaves out everything east of 46° W. Widgets are found by their names and driven
// with the mouse and the keyboard; the window's own state is read only through what it
// shows.

#include "common/Coordenada.h"
#include "querywindow/chuva/JanelaChuva.h"
#include "querywindow/janela/JanelaConsulta.h"
#include "querywindow/janela/PreferenciasJanela.h"
#include "querywindow/perda/JanelaPerda.h"
#include "querywindow/perda/PlanoPerda.h"

#include "common/erros/RelatorioErros.h"
#include "location/Localizacao.h"
#include "map/TransformacaoMapa.h"
#include "map/WidgetMapa.h"
#include "querywindow/ajuda/Ajuda.h"
#include "querywindow/ajuda/JanelaAjuda.h"
#include "querywindow/ajuda/JanelaSobre.h"
#include "tests/database/EscritorPasta.h"
#include "tests/database/TabelaCoordenadas.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// File order on purpose: the lists show them in Portuguese alphabetical order.
const std::vector<ersp::Estacao> Estacoes = {
    {"Campinas", 6666.4, 669, "22°53'00\"", "47°05'00\""},
    {"Bauru", 5800.5, 526, "22°19'00\"", "49°04'00\""},
    {"Águas de São Pedro", 7123.4, 580, "22°36'00\"", "47°53'00\""},
    {"Assis", 6000.0, -12, "22°40'00\"", "50°25'00\""},
};
// Also out of order; Ubatuba and São José dos Campos lie east of 46° W, outside the test state's
// rectangle, while the locality list still holds all five.
const std::vector<ersp::Localidade> Localidades = {
    {"Sorocaba", "23°30'06\"", "47°27'29\""},
    {"Presidente Prudente", "22°07'32\"", "51°23'20\""},
    {"São José do Rio Preto", "20°49'11\"", "49°22'46\""},
    {"Ubatuba", "23°26'00\"", "45°04'00\""},
    {"São José dos Campos", "23°10'44\"", "45°53'13\""},
};

// Map pixels of the rectangle state: (10, 80) lies inside, on grid cell (3, 37) of the
// map look-up; (10, 300) lies inside but beyond the 12 rows; (406, 230) is east of 46° W.
const QPoint PixelDentro(10, 80);
const QPoint PixelForaDaGrade(10, 300);
const QPoint PixelFora(406, 230);

// A 3-1-1-1 network whose value grows with the altitude: 1000 + 4000 (1 + tanh(alt/1000 - 1)).
ersp::RedePequena RedeDaAltitude()
{
    // Only the third input, the altitude, has a weight; through minp and maxp it is scaled from
    // 0..2000 m to -1..1, and the output is scaled from -1..1 back to 1000..9000.
    ersp::RedePequena rede;
    rede.W1 = {0, 0, 1};
    rede.W2 = rede.W3 = {1};
    rede.b1 = rede.b2 = rede.b3 = rede.tn = {0};
    rede.minp = {-30, -60, 0};
    rede.maxp = {-10, -40, 2000};
    rede.mint = {1000};
    rede.maxt = {9000};
    return rede;
}

// 12 rows of 40 cells; cell (i, j) holds 100 i + j metres.
ersp::GradePequena GradeDoTeste()
{
    // Cells are stored row by row, so (i, j) sits at index 40 i + j; values used below: (0, 1) =
    // 1, (5, 22) = 522, (7, 24) = 724.
    ersp::GradePequena grade{12, 40, {}};
    for (int i = 0; i < grade.linhas; ++i)
        for (int j = 0; j < grade.colunas; ++j)
            grade.celulas.push_back(100 * i + j);
    return grade;
}

QString ValorDaRede(int altitude)
{
    // Recomputes the network by hand: the altitude scaled to -1..1, two tanh steps, then mapped to
    // 1000..9000 and formatted as the window formats it. At 1000 m both tanh give 0 and the result
    // is 0,5 × 8000 + 1000 = 5000.
    const double a1 = std::tanh(2.0 * altitude / 2000.0 - 1.0);
    const double a2 = std::tanh(a1);
    return NumeroPtBr((a2 + 1) * 0.5 * 8000.0 + 1000.0);
}

// Each value but Completo leaves out one part of the folder, to test how the window opens without
// it.
enum class Conteudo { Completo, SemDados, SemBD, SemEstacoes, SemLocalidades, SemRede };

// The executable's folder of one test, with its data folder.
class PastaTeste {
public:
    // SemDados leaves the program folder with no Dados at all; the others write a full folder,
    // SemEstacoes and SemLocalidades with an empty list, and SemRede and SemBD then delete one
    // file.
    explicit PastaTeste(Conteudo conteudo = Conteudo::Completo)
    {
        if (conteudo == Conteudo::SemDados)
            return;
        QDir(dir_.path()).mkdir("Dados");
        const QString dados = Dados();
        const TransformacaoMapa& t = TransformacaoSaoPaulo;
        // The contour is one rectangle from 53,2° to 46,0° W and from 19,5° to 25,5° S, put into
        // map pixels by the same transformation the window uses.
        ersp::GravaPasta(
            dados, {.estacoes = conteudo == Conteudo::SemEstacoes ? std::vector<ersp::Estacao>{} : Estacoes,
                    .localidades = conteudo == Conteudo::SemLocalidades ? std::vector<ersp::Localidade>{} : Localidades,
                    .rede = RedeDaAltitude(),
                    .grade = GradeDoTeste(),
                    .contorno = {{camada_teste::Quadrado(t.x(53.2), t.y(19.5), t.x(46.0), t.y(25.5))}}});
        if (conteudo == Conteudo::SemRede)
            QFile::remove(dados + "/W2.txt");
        if (conteudo == Conteudo::SemBD)
            QFile::remove(dados + "/ERSP.bin");
    }
    QString Caminho() const { return dir_.path(); }
    QString Dados() const { return dir_.path() + "/Dados"; }

private:
    // Removed with the object; tests declare the folder before the window, so the window is
    // destroyed first while its files still exist.
    QTemporaryDir dir_;
};

// What the window would have shown in its modal windows, in order.
QStringList* Mostrados = nullptr;

// Every modal window is replaced by a recorder appending one text to Mostrados, so tests compare
// what would have been shown and no dialog blocks.
std::unique_ptr<JanelaConsulta> AbreJanela(const PastaTeste& pasta)
{
    JanelasDaConsulta modais;
    modais.sobre = [] { *Mostrados << "sobre"; };
    // A report is recorded as name|latitude|longitude|altitude, then |periodo: with its value when
    // a period is set, and |chuva: with the record's lines joined by '/'.
    modais.relatorio = [](const DadosRelatorio& d) {
        *Mostrados << "relatorio:" + d.nomeLocal + "|" + d.txtLatitude + "|" + d.txtLongitude + "|" + d.txtAltitude +
                          (d.periodo ? "|periodo:" + QString::number(d.periodo->valor) : QString()) +
                          (d.registroChuva.isEmpty() ? QString() : "|chuva:" + d.registroChuva.join(u'/'));
    };
    // The monthly window is recorded with R rounded, January's value, the rounded sum of the
    // twelve months and whether the values are the station's own.
    modais.mensal = [](const QString& lugar, double erosividade, const ValoresMensais& ei30, bool daEstacao) {
        double soma = 0;
        for (double v : ei30)
            soma += v;
        *Mostrados << QStringLiteral("mensal:%1|%2|%3|%4|%5")
                          .arg(lugar)
                          .arg(qRound(erosividade))
                          .arg(ei30[0])
                          .arg(qRound(soma))
                          .arg(daEstacao ? "estacao" : "estimada");
    };
    modais.informacao = [](const QString& titulo, const QString& texto) {
        *Mostrados << "info:" + titulo + "|" + texto;
    };
    auto janela = std::make_unique<JanelaConsulta>(pasta.Caminho(), modais);
    janela->show();
    // The activation is queued by the first showing: let it run.
    QCoreApplication::processEvents();
    return janela;
}

template <typename T = QWidget>
T* Controle(const JanelaConsulta& janela, const char* nome)
{
    // qFatal stops the run when a name is not found, since a helper returning a pointer cannot use
    // QVERIFY.
    T* controle = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!controle)
        qFatal("sem o controle %s", nome);
    return controle;
}

// Line edits give their text; any other name is read as a button, as for Autor, whose caption
// names the source.
QString Texto(const JanelaConsulta& janela, const char* nome)
{
    if (auto* campo = janela.findChild<QLineEdit*>(QString::fromLatin1(nome)))
        return campo->text();
    return Controle<QAbstractButton>(janela, nome)->text();
}

// The search hides items instead of removing them, so soVisiveis gives what the user sees and the
// default gives the whole list.
QStringList Itens(const QListWidget* lista, bool soVisiveis = false)
{
    QStringList nomes;
    for (int i = 0; i < lista->count(); ++i)
        if (!soVisiveis || !lista->item(i)->isHidden())
            nomes << lista->item(i)->text();
    return nomes;
}

void ClicaItem(QListWidget* lista, const QString& nome)
{
    // The name must match exactly one item.
    const QList<QListWidgetItem*> itens = lista->findItems(nome, Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    // Scrolling first keeps the item's rectangle inside the viewport, where the click is
    // delivered.
    lista->scrollToItem(itens.first());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(itens.first()).center());
}

void Digita(QWidget* campo, const QString& teclas)
{
    // Clearing a line edit, or selecting all of a spin box, makes the keys replace the old text
    // instead of adding to it.
    campo->setFocus();
    if (auto* linha = qobject_cast<QLineEdit*>(campo)) {
        linha->clear();
        linha->setCursorPosition(0);
    } else if (auto* numero = qobject_cast<QAbstractSpinBox*>(campo)) {
        numero->selectAll();
    }
    QTest::keyClicks(campo, teclas);
}

// The widget position of a map pixel's centre, at the map's current scale.
QPointF NaTela(QWidget* mapa, QPoint p)
{
    // Each map pixel is a square of side escala on the widget; its centre is (p + 0,5) × escala,
    // so pixel (10, 80) at scale 2 lands at (21, 161).
    const double escala = static_cast<WidgetMapa*>(mapa)->Escala();
    return {(p.x() + 0.5) * escala, (p.y() + 0.5) * escala};
}

void MovePonteiro(QWidget* mapa, QPoint p)
{
    const QPointF tela = NaTela(mapa, p);
    // Sent straight to the map with no button held, as a hover; the window takes the pointer shape
    // and the status bar from it.
    QMouseEvent evento(QEvent::MouseMove, tela, mapa->mapToGlobal(tela), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mapa, &evento);
}

void SaiDoMapa(QWidget* mapa)
{
    // A Leave event is what the map receives when the pointer goes off it.
    QEvent saida(QEvent::Leave);
    QCoreApplication::sendEvent(mapa, &saida);
}

void SoltaBotao(QWidget* mapa, QPoint p, Qt::MouseButton botao = Qt::LeftButton)
{
    const QPointF tela = NaTela(mapa, p);
    // Only the release is sent, no press: the tests expect picking on the map to happen on
    // release, and after a release no button is held.
    QMouseEvent evento(QEvent::MouseButtonRelease, tela, mapa->mapToGlobal(tela), botao, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mapa, &evento);
}

// The place the marker's lines cross, in map pixels.
QPoint Marca(const JanelaConsulta& janela) { return Controle(janela, "MarcaMapa")->property("pixel").toPoint(); }

bool MarcaVisivel(const JanelaConsulta& janela)
{
    // The marker counts as shown only when both of its lines and its latitude tag are visible.
    return Controle(janela, "Ex")->isVisible() && Controle(janela, "Ey")->isVisible() &&
           Controle(janela, "PanelLat")->isVisible();
}

} // namespace

class TestJanelaConsulta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // In test mode QStandardPaths points writable locations at test folders, keeping the
        // settings written here away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // The recorder lambdas capture nothing, so they reach the member list through this global
        // pointer.
        Mostrados = &mostrados_;
        // Errors reported anywhere in the program are recorded as erro: entries instead of opening
        // dialogs.
        RelatorioErros::InstalaDestino([](QWidget*, const QString& texto) { *Mostrados << "erro:" + texto; });
    }
    void init()
    {
        // init runs before every test: settings are cleared so the last place saved by one test is
        // not where the next one starts.
        QSettings().clear();
        mostrados_.clear();
    }

    // An earlier version's settings reach the new folder once; settings already there win.
    void preferenciasDaPastaAnterior()
    {
        // The older folder's settings live under their own organisation and application names;
        // QSettings() with no arguments is the current one.
        QSettings anteriores(QStringLiteral("pluviar-sp"), QStringLiteral("pluviar"));
        anteriores.setValue("local/latitude", "22°54'00\"");
        anteriores.sync();
        PreferenciasJanela::TrazDaPastaAnterior();
        QCOMPARE(QSettings().value("local/latitude").toString(), QStringLiteral("22°54'00\""));

        anteriores.setValue("local/latitude", "23°00'00\"");
        anteriores.sync();
        // The second call must not overwrite the value already brought over.
        PreferenciasJanela::TrazDaPastaAnterior();
        QCOMPARE(QSettings().value("local/latitude").toString(), QStringLiteral("22°54'00\""));
        anteriores.clear();
    }

    void inicioMostraAPrimeiraEstacao()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Only the about box is shown at start, and no busy cursor is left once loading ends.
        QCOMPARE(mostrados_, QStringList{"sobre"});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        auto* estacoes = Controle<QListWidget>(*janela, "LBEstacao");
        // Sorted in Portuguese order, where Á files with A, not in file order.
        QCOMPARE(Itens(estacoes), (QStringList{"Águas de São Pedro", "Assis", "Bauru", "Campinas"}));
        QCOMPARE(estacoes->currentRow(), 0);
        QVERIFY(Controle<QListWidget>(*janela, "LBLocalidade")->selectedItems().isEmpty());

        // Record 2 of the file, with its own value and its source.
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°36'00\""));
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("47°53'00\""));
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 580);
        // 7123,4 is shown rounded, with a dot for thousands.
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
        QCOMPARE(Texto(*janela, "Autor"), QString("INMET"));
        QVERIFY(!Controle(*janela, "RotuloIntervalo")->isVisible());
        QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), QString("22°36'00\""));
        QVERIFY(MarcaVisivel(*janela));
        const TransformacaoMapa& t = TransformacaoSaoPaulo;
        // The marker stands on 47°53' (47 + 53/60) and 22°36' (22,6) through the same
        // transformation as the map.
        QCOMPARE(Marca(*janela), QPoint(qRound(t.x(47 + 53 / 60.0)), qRound(t.y(22.6))));
        QVERIFY(Controle(*janela, "Calculalalo")->isEnabled() && Controle(*janela, "Map1")->isEnabled());

        // The about box is not shown again by a later showing.
        janela->hide();
        janela->show();
        QCoreApplication::processEvents();
        QCOMPARE(mostrados_, QStringList{"sobre"});
    }

    // The about box shown at start, over the window, never takes the keyboard: a key typed
    // into the window while it shows reaches the window's field (and closes the box).
    void sobreNaoTomaOTeclado()
    {
        PastaTeste pasta;
        JanelasDaConsulta modais;
        // The lambda captures pai by reference and pai is set before show, which is when the about
        // box is asked for.
        QWidget* pai = nullptr;
        // QPointer turns null once the box is deleted, which the end of the test waits for.
        QPointer<JanelaSobre> sobre;
        modais.sobre = [&] { sobre = JanelaSobre::MostraAoIniciar(pai); };
        auto janela = std::make_unique<JanelaConsulta>(pasta.Caminho(), modais);
        pai = janela.get();
        janela->show();
        // Both windows must be up before the test can check which one holds the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        QVERIFY(sobre && sobre->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(sobre));
        QVERIFY(janela->isActiveWindow());
        QVERIFY(!sobre->isActiveWindow());
        QCOMPARE(sobre->findChildren<QWidget*>(Qt::FindChildrenRecursively).contains(QApplication::focusWidget()),
                 false);

        // The window starts with the keyboard in its latitude field; a key typed as the
        // platform delivers it (to the window that has the keyboard) lands there.
        auto* latitude = Controle<QLineEdit>(*janela, "PrecLaAux");
        QCOMPARE(QApplication::focusWidget(), latitude);
        const QString antes = latitude->text();
        // Sent to the focus window as the platform sends keys, not to the field, so the test shows
        // the box does not catch them.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_2);
        QCOMPARE(latitude->text(), antes + u'2');
        // The key closes the box; its deletion happens later in the event loop, hence QTRY.
        QTRY_VERIFY(!sobre);
    }

    void estacaoEscolhidaPeloTeclado()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Down from "Águas de São Pedro" to "Assis": stored altitude -12.
        QTest::keyClick(Controle(*janela, "LBEstacao"), Qt::Key_Down);
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), -12);
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("6.000"));

        ClicaItem(Controle<QListWidget>(*janela, "LBEstacao"), "Bauru");
        // 5800,5 rounds to 5.801.
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("5.801"));
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("49°04'00\""));
        // Choosing a station by keyboard or mouse records no error.
        QVERIFY(mostrados_.filter("erro:").isEmpty());
    }

    void localidadeBuscaAAltitudeNaGrade()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        ClicaItem(Controle<QListWidget>(*janela, "LBLocalidade"), "Sorocaba");

        // Picking a locality clears the station selection.
        QVERIFY(Controle<QListWidget>(*janela, "LBEstacao")->selectedItems().isEmpty());
        // Row Round(11 * 0.6711) = 7, column Round(39 * 0.6275) = 24.
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 724);
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(724));
        QCOMPARE(Texto(*janela, "Autor"), QString("Interpolação"));
        QCOMPARE(Controle<QLabel>(*janela, "PanelLon")->text(), QString("47°27'29\""));

        // Autor is a button; clicking it explains where the value comes from.
        QTest::mouseClick(Controle(*janela, "Autor"), Qt::LeftButton);
        QCOMPARE(mostrados_.last(), QString("info:Informação|Interpolação realizada utilizando Rede Neural Artificial. "
                                            "Maiores informações consultar o sistema de Ajuda do programa."));
        // A station's source is what the value really is: an R factor from INMET normals.
        ClicaItem(Controle<QListWidget>(*janela, "LBEstacao"), "Campinas");
        QTest::mouseClick(Controle(*janela, "Autor"), Qt::LeftButton);
        QVERIFY(mostrados_.last().contains("normais climatológicas"));
        QVERIFY(mostrados_.last().contains("INMET"));
    }

    // The shipped model works on the regional altitude, made from the relief grid that the
    // window loads after the model: a locality still gets its estimate and interval, the
    // same as pluviar-cli gives (Campinas, at its seat's 689 m: 6,915).
    void pastaDistribuidaEstimaComAltitudeRegional()
    {
        // Starts from an empty program folder and fills Dados with the shipped data instead of the
        // data written by the test.
        PastaTeste pasta(Conteudo::SemDados);
        QVERIFY(QDir(pasta.Caminho()).mkdir("Dados"));
        const QDir entregue(QStringLiteral(PLUVIAR_DADOS_ENTREGUES));
        for (const QString& nome : entregue.entryList(QDir::Files))
            QVERIFY(QFile::copy(entregue.filePath(nome), pasta.Dados() + '/' + nome));
        auto janela = AbreJanela(pasta);
        ClicaItem(Controle<QListWidget>(*janela, "LBLocalidade"), "Campinas");
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 689);
        QCOMPARE(Texto(*janela, "Autor"), QString("Interpolação"));
        QCOMPARE(Texto(*janela, "PrecErosiv"), NumeroPtBr(6915));
        // No error may be recorded while the shipped data loads.
        for (const QString& m : mostrados_)
            QVERIFY2(!m.startsWith("erro:"), qPrintable(m));
        // The folder vouches for itself: nothing to say about it.
        QVERIFY(Controle<QLabel>(*janela, "AvisoPasta")->isHidden());
        // Its source says what made the value: not a neural network.
        QTest::mouseClick(Controle(*janela, "Autor"), Qt::LeftButton);
        QVERIFY2(mostrados_.last().startsWith("info:Informação|Interpolação realizada por krigagem dos fatores R "
                                              "das estações com deriva na altitude regional"),
                 qPrintable(mostrados_.last()));
        // The report data for a municipality says the value is estimated at its seat.
        const DadosRelatorio municipio = janela->DadosDoRelatorio();
        QCOMPARE(municipio.tipoLocal, QString("município"));
        QVERIFY(municipio.notaValor.contains("sede"));

        // The station of the same name: its own value, named with its code, and beside it
        // the surface's value there with its interval.
        ClicaItem(Controle<QListWidget>(*janela, "LBEstacao"), "Campinas");
        // The station of the same name switches to its own stored value.
        QCOMPARE(Texto(*janela, "PrecErosiv"), NumeroPtBr(6666));
        auto* superficie = Controle<QLabel>(*janela, "RotuloSuperficie");
        QVERIFY(superficie->isVisible());
        QVERIFY2(superficie->text().contains(" ± "), qPrintable(superficie->text()));
        const DadosRelatorio estacao = janela->DadosDoRelatorio();
        QCOMPARE(estacao.tipoLocal, QString("estação meteorológica do INMET, código 83729"));
        QVERIFY(estacao.valorSuperficie && estacao.meiaSuperficie);
        // The station's value must lie within three half-widths of the surface's value there.
        QVERIFY(std::abs(*estacao.valorSuperficie - 6666) < 3 * *estacao.meiaSuperficie);
        QVERIFY2(estacao.notaValor.contains("o valor que o programa usa"), qPrintable(estacao.notaValor));
        // The station's own value carries no interval; only the surface's does.
        QVERIFY(!estacao.meiaLargura90);
    }

    // A folder without a manifest (an older one) is read as before and says so in the
    // status bar, once, without a dialog.
    void pastaSemManifestoAvisaNaBarra()
    {
        // The test folder is written without a manifest, so it is the older kind.
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* aviso = Controle<QLabel>(*janela, "AvisoPasta");
        QVERIFY(!aviso->isHidden());
        // The status bar text must hold the notice exactly once.
        QCOMPARE(aviso->text().count("não pode ser verificada"), 1);
        // Nothing about the manifest may reach a dialog.
        for (const QString& m : mostrados_)
            QVERIFY2(!m.contains("manifesto"), qPrintable(m));
        // The report printed from it says so too.
        const QStringList avisos = janela->DadosDoRelatorio().avisos;
        QCOMPARE(avisos.filter("não pode ser verificada").size(), 1);
    }

    void buscaDeLocalidadeIgnoraAcentos()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* lista = Controle<QListWidget>(*janela, "LBLocalidade");
        // "sao jose" matches both São José names: accents and case are ignored.
        Digita(Controle(*janela, "BuscaLocalidade"), "sao jose");
        QCOMPARE(Itens(lista, true), (QStringList{"São José do Rio Preto", "São José dos Campos"}));
        Digita(Controle(*janela, "BuscaLocalidade"), "PRUDENTE");
        QCOMPARE(Itens(lista, true), QStringList{"Presidente Prudente"});
        Digita(Controle(*janela, "BuscaLocalidade"), "");
        // An empty search shows all five again.
        QCOMPARE(Itens(lista, true).size(), 5);
    }

    // The whole name, then names that start with the text, then a word's start, then the
    // rest: "r" picks "São José do Rio Preto" (its word "Rio"), not the alphabetical first
    // holding an "r". An empty search picks nothing.
    void buscaOrdenaEEnterVazioNaoEscolhe()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* busca = Controle(*janela, "BuscaLocalidade");
        Digita(busca, "r");
        QCOMPARE(Itens(Controle<QListWidget>(*janela, "LBLocalidade"), true),
                 (QStringList{"São José do Rio Preto", "Presidente Prudente", "Sorocaba"}));
        // Return picks the top visible entry, São José do Rio Preto, and fills in its coordinates.
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("20°49'11\""));
        QCOMPARE(Controle<QLabel>(*janela, "RotuloLugar")->text(),
                 QString("São José do Rio Preto — município (estimativa na sede)"));

        Digita(busca, "");
        // Return on an empty search changes nothing: the last locality stays selected and its
        // coordinates stay.
        QTest::keyClick(busca, Qt::Key_Return);
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("20°49'11\""));
        QCOMPARE(Controle<QListWidget>(*janela, "LBLocalidade")->selectedItems().size(), 1);
    }

    // An edited field greys the value and names it the previous place's; Relatório
    // calculates the fields first, and leaving the fields does too.
    void campoEditadoNuncaMostraValorAntigo()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* lugar = Controle<QLabel>(*janela, "RotuloLugar");
        QCOMPARE(lugar->text(), QString("Águas de São Pedro — estação do INMET"));
        // Typing the latitude alone does not calculate; the label marks the value as the previous
        // place's.
        Digita(Controle(*janela, "PrecLaAux"), "22 40 00");
        QVERIFY2(lugar->text().startsWith("Valor anterior, de Águas de São Pedro"), qPrintable(lugar->text()));
        QTest::mouseClick(Controle(*janela, "BtnRelat"), Qt::LeftButton);
        // Fields 1 and 2 of the recorded report are latitude and longitude: the typed latitude
        // with the station's untouched longitude.
        QCOMPARE(mostrados_.last().section('|', 1, 2), QString("22°40'00\"|47°53'00\""));
        QVERIFY2(lugar->text().startsWith("Ponto digitado, a "), qPrintable(lugar->text()));

        // Leaving for the lists calculates; a place with no value says why in the box.
        Digita(Controle(*janela, "PrecLoAux"), "48 00 00");
        // Moving focus to a list with the Tab reason counts as leaving the fields, which
        // calculates and normalises the text.
        Controle(*janela, "LBEstacao")->setFocus(Qt::TabFocusReason);
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("48°00'00\""));
        QVERIFY2(lugar->text().startsWith("Ponto digitado"), qPrintable(lugar->text()));
        Digita(Controle(*janela, "PrecLoAux"), "45 00 00");
        Controle(*janela, "LBEstacao")->setFocus(Qt::TabFocusReason);
        QVERIFY2(lugar->text().contains("Coordenada não definida."), qPrintable(lugar->text()));
        // A point outside the contour, reached by leaving the fields, keeps its text as typed and
        // is explained in the label, with no error dialog.
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("45 00 00"));
        QVERIFY(mostrados_.filter("erro:").isEmpty());
    }

    // A pair pasted into one field fills both, as "Colar coordenadas" would.
    void parColadoNumCampoVaiAosDois_data()
    {
        QTest::addColumn<QString>("colado");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        // -22,9056 gives 54,336' and then 20,16", shown as 20"; -47,0608 gives 3,648' and 38,88",
        // shown as 39".
        QTest::newRow("decimais") << "-22.9056, -47.0608"
                                  << "22°54'20\""
                                  << "47°03'39\"";
        QTest::newRow("GMS de mapa") << "22°54'20.2\"S 47°03'38.9\"W"
                                     << "22°54'20\""
                                     << "47°03'39\"";
    }
    void parColadoNumCampoVaiAosDois()
    {
        QFETCH(QString, colado);
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        QGuiApplication::clipboard()->setText(colado);
        auto* campo = Controle(*janela, "PrecLaAux");
        campo->setFocus();
        // The pair goes through the clipboard and the standard paste shortcut into the latitude
        // field alone.
        QTest::keySequence(campo, QKeySequence::Paste);
        QCOMPARE(Texto(*janela, "PrecLaAux"), latitude);
        QCOMPARE(Texto(*janela, "PrecLoAux"), longitude);
        // Return calculates the pasted pair with no error.
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(mostrados_.filter("erro:"), QStringList());
        QVERIFY(Controle<QLabel>(*janela, "RotuloLugar")->text().startsWith("Ponto digitado"));
    }

    // A typed altitude stays when the coordinates are corrected; the place's own is offered
    // in the tooltip, and an emptied field takes it back.
    void altitudeDigitadaFica()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* altitude = Controle<QSpinBox>(*janela, "spbAlt");
        Digita(Controle(*janela, "PrecLaAux"), "22 10 00");
        // Digita selects the spin box's text, so 680 replaces the current altitude.
        Digita(altitude, "680");
        QTest::keyClick(altitude, Qt::Key_Return);
        QCOMPARE(altitude->value(), 680);
        Digita(Controle(*janela, "PrecLaAux"), "22 20 00");
        QTest::keyClick(Controle(*janela, "PrecLaAux"), Qt::Key_Return);
        // Changing only the coordinates keeps the typed altitude, and the value follows it.
        QCOMPARE(altitude->value(), 680);
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(680));
        QVERIFY2(altitude->toolTip().contains("o lugar teria"), qPrintable(altitude->toolTip()));
        altitude->setFocus();
        altitude->selectAll();
        // Deleting every digit leaves cleanText empty; Return then brings back the grid's
        // altitude, so the value is no longer 680 and the tooltip names the grid.
        QTest::keyClick(altitude, Qt::Key_Backspace);
        QCOMPARE(altitude->cleanText(), QString());
        QTest::keyClick(altitude, Qt::Key_Return);
        QVERIFY(altitude->value() != 680);
        QVERIFY(altitude->toolTip().contains("grade"));
    }

    // Return clicks the focused button, but never Fechar: a stray Return must not close
    // the program.
    void enterClicaOBotaoFocadoMenosFechar()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* relatorio = Controle(*janela, "BtnRelat");
        relatorio->setFocus();
        // Return on a focused button clicks it; here the report of the start place is recorded.
        QTest::keyClick(relatorio, Qt::Key_Return);
        QVERIFY(mostrados_.last().startsWith("relatorio:Águas de São Pedro"));
        auto* fechar = Controle(*janela, "BtnOk");
        fechar->setFocus();
        // Both keypad Enter and Return on Fechar must leave the window open.
        QTest::keyClick(fechar, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(fechar, Qt::Key_Return);
        QVERIFY(janela->isVisible());
    }

    void falhaNaoMudaOLugar_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("mensagem");
        // Each row gives one wrong input and the exact message Calcular must show for it.
        QTest::newRow("latitude ao norte")
            << "19 38 50"
            << "47 00 00"
            << "Latitude 19°38'50\" não definida. O ponto fica a nordeste do estado de São Paulo, "
               "fora dos seus limites.";
        QTest::newRow("longitude a leste")
            << "22 00 00"
            << "44 05 00"
            << "Longitude 44°05'00\" não definida. O ponto fica a leste do estado de São Paulo, "
               "fora dos seus limites.";
        QTest::newRow("fora do contorno")
            << "22 00 00"
            << "45 00 00"
            << "Coordenada não definida. O ponto fica a leste do estado de São Paulo, fora do seu "
               "contorno.";
        QTest::newRow("minutos 60") << "22 60 00"
                                    << "47 00 00"
                                    << "Latitude: os minutos (60) devem ficar entre 0 e 59.";
        QTest::newRow("latitude vazia") << ""
                                        << "47 00 00"
                                        << "Latitude: \"\" não é uma coordenada. Escreva graus, minutos e segundos "
                                           "(22°54'00\" ou 22 54 00) ou graus decimais (-22.9 ou 22,9 S).";
        QTest::newRow("latitude ao norte do equador")
            << "22.9 N"
            << "47 00 00"
            << "Latitude: \"22.9 N\" fica ao norte do equador, fora do estado de São Paulo. Escreva latitudes ao "
               "sul (S ou negativas).";
    }
    void falhaNaoMudaOLugar()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, mensagem);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // The marker's place before the failed calculation, compared with it afterwards.
        const QPoint marca = Marca(*janela);
        // Clears the "sobre" recorded at start so only the error is compared.
        mostrados_.clear();
        Digita(Controle(*janela, "PrecLaAux"), latitude);
        Digita(Controle(*janela, "PrecLoAux"), longitude);
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);

        // Exactly one message: the expected error.
        QCOMPARE(mostrados_, QStringList{"erro:" + mensagem});
        // The value, its source, the marker and the report still belong to one place.
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
        QCOMPARE(Texto(*janela, "Autor"), QString("INMET"));
        QVERIFY(MarcaVisivel(*janela));
        QCOMPARE(Marca(*janela), marca);
        // The fields were edited: a report would belong to them, and they give none.
        QVERIFY(Controle<QLabel>(*janela, "RotuloLugar")->text().startsWith("Valor anterior, de Águas de São Pedro"));
        // Relatório calculates the edited fields first, fails the same way and gives no report, so
        // the message appears a second time.
        QTest::mouseClick(Controle(*janela, "BtnRelat"), Qt::LeftButton);
        QCOMPARE(mostrados_, (QStringList{"erro:" + mensagem, "erro:" + mensagem}));
    }

    void calcularLeOsBrancosENaoPerdeSegundos()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        // Single-digit minutes and seconds separated by blanks are read as 22°05'00".
        Digita(Controle(*janela, "PrecLaAux"), "22 5 0");
        Digita(Controle(*janela, "PrecLoAux"), "47 38 00");
        Digita(Controle(*janela, "spbAlt"), "600");
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
        // A point inside the state records no message.
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°05'00\""));
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("47°38'00\""));
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(600));
        QCOMPARE(Texto(*janela, "Autor"), QString("Interpolação"));
        // The marker's column follows the typed longitude, 47°38'.
        QCOMPARE(Marca(*janela).x(), qRound(TransformacaoSaoPaulo.x(47 + 38 / 60.0)));

        // A station's own texts and altitude give its stored value and its name.
        Digita(Controle(*janela, "PrecLaAux"), "22°53'00\"");
        // "47 05" without seconds reads as 47°05'00", Campinas's stored longitude.
        Digita(Controle(*janela, "PrecLoAux"), "47 05");
        Digita(Controle(*janela, "spbAlt"), "669");
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("6.666"));
        // Texts and altitude match the station exactly, so its stored value shows with no warning.
        QCOMPARE(Controle<QLabel>(*janela, "RotuloAvisos")->text(), QString());
        // Another altitude gives the estimate there, and says why it is not the station's value.
        Digita(Controle(*janela, "spbAlt"), "600");
        // Return in the spin box applies the new altitude.
        QTest::keyClick(Controle(*janela, "spbAlt"), Qt::Key_Return);
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(600));
        QVERIFY2(
            Controle<QLabel>(*janela, "RotuloAvisos")->text().contains("Campinas vale para a altitude dela, 669 m"),
            qPrintable(Controle<QLabel>(*janela, "RotuloAvisos")->text()));
        QTest::mouseClick(Controle(*janela, "BtnRelat"), Qt::LeftButton);
        // The report keeps the station's name with the typed altitude, 600.
        QCOMPARE(mostrados_.last(), QString("relatorio:Campinas|22°53'00\"|47°05'00\"|600"));
    }

    void coordenadasDaTabelaComuns_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("canonico");
        // Rows come from a table shared with the coordinate tests; an empty canonical text marks
        // an input that must be refused.
        for (const auto& c : tabela_coordenadas::Latitudes)
            QTest::newRow(c.nome) << c.texto << c.canonico;
    }
    void coordenadasDaTabelaComuns()
    {
        QFETCH(QString, texto);
        QFETCH(QString, canonico);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        Digita(Controle(*janela, "PrecLaAux"), texto);
        Digita(Controle(*janela, "PrecLoAux"), tabela_coordenadas::Longitude);
        // Return in the longitude field calculates both fields.
        QTest::keyClick(Controle(*janela, "PrecLoAux"), Qt::Key_Return);
        if (canonico.isEmpty()) {
            QCOMPARE(mostrados_.size(), 1);
            QVERIFY2(mostrados_.first().startsWith("erro:Latitude"), qPrintable(mostrados_.first()));
            // A refused latitude leaves the marker's tag on the start station.
            QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), QString("22°36'00\""));
            return;
        }
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        // The normalised text replaces what was typed.
        QCOMPARE(Texto(*janela, "PrecLaAux"), canonico);
        QCOMPARE(Texto(*janela, "PrecLoAux"), tabela_coordenadas::LongitudeCanonica);
        // The marker's tag shows the same normalised text.
        QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), canonico);
    }

    void relatorioDeLugarDigitadoNaoLevaONomeAnterior()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        ClicaItem(Controle<QListWidget>(*janela, "LBLocalidade"), "Sorocaba");
        Digita(Controle(*janela, "PrecLaAux"), "22 30 10");
        Digita(Controle(*janela, "PrecLoAux"), "48 00 00");
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
        QTest::mouseClick(Controle(*janela, "BtnRelat"), Qt::LeftButton);
        // After a typed point the report's name is Não definida, not Sorocaba, and the altitude is
        // the grid's 522, cell (5, 22).
        QCOMPARE(mostrados_.last(), QString("relatorio:Não definida|22°30'10\"|48°00'00\"|522"));
    }

    void enterNuncaFecha_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("latitudeDepois"); // what the marker's tag shows after Enter
        const QString digitada = "22°30'10\"";
        const QString sorocaba = "23°30'06\"";
        QTest::newRow("latitude") << "PrecLaAux" << digitada;
        QTest::newRow("longitude") << "PrecLoAux" << digitada;
        QTest::newRow("altitude") << "spbAlt" << digitada;
        // Return in the search or in the locality list picks Sorocaba, dropping the typed point.
        QTest::newRow("busca") << "BuscaLocalidade" << sorocaba;
        QTest::newRow("lista de localidades") << "LBLocalidade" << sorocaba;
        // Return in the station list picks its current row, the start station.
        QTest::newRow("lista de estacoes") << "LBEstacao"
                                           << "22°36'00\"";
        // Leaving the fields for a button calculates them; Return then clicks the button,
        // Fechar excepted.
        QTest::newRow("fechar") << "BtnOk" << digitada;
        QTest::newRow("relatorio") << "BtnRelat" << digitada;
        QTest::newRow("fonte") << "Autor" << digitada;
    }
    void enterNuncaFecha()
    {
        QFETCH(QString, foco);
        QFETCH(QString, latitudeDepois);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Every row starts with an edited pair and a search narrowed to Sorocaba.
        Digita(Controle(*janela, "PrecLaAux"), "22 30 10");
        Digita(Controle(*janela, "PrecLoAux"), "48 00 00");
        Digita(Controle(*janela, "BuscaLocalidade"), "soro");
        auto* localidades = Controle<QListWidget>(*janela, "LBLocalidade");
        // NoUpdate makes Sorocaba current without selecting it, so nothing is picked before
        // Return.
        localidades->setCurrentRow(Itens(localidades).indexOf("Sorocaba"), QItemSelectionModel::NoUpdate);
        QWidget* controle = Controle(*janela, qPrintable(foco));
        controle->setFocus();
        QTest::keyClick(controle, Qt::Key_Return);
        // Return, then keypad Enter; the window must still be open after both.
        QTest::keyClick(controle, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(janela->isVisible());
        QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), latitudeDepois);
    }

    void setaParaBaixoLevaAosResultados()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Focus checks need the window to be active.
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        Digita(Controle(*janela, "BuscaLocalidade"), "sao jose");
        // Down in the search moves focus to the list and picks its first visible entry.
        QTest::keyClick(Controle(*janela, "BuscaLocalidade"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), Controle(*janela, "LBLocalidade"));
        QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), QString("20°49'11\""));
        // The next Down goes to the next visible entry, São José dos Campos, skipping hidden ones.
        QTest::keyClick(Controle(*janela, "LBLocalidade"), Qt::Key_Down);
        QCOMPARE(Controle<QLabel>(*janela, "PanelLat")->text(), QString("23°10'44\""));
    }

    void ponteiroVaiParaABarraDeEstado()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        QWidget* mapa = Controle(*janela, "Map1");
        auto* barra = Controle<QLabel>(*janela, "SobPonteiro");
        MovePonteiro(mapa, PixelDentro);
        // Over the state the pointer is a hand, both in the window's own state and in the cursor
        // shape.
        QCOMPARE(janela->Ponteiro(), JanelaConsulta::FormaPonteiro::Mao);
        QCOMPARE(janela->cursor().shape(), Qt::PointingHandCursor);
        // The status bar starts with the pointer's latitude as TextoDeGraus writes it, followed by
        // S.
        QVERIFY2(barra->text().startsWith(TextoDeGraus(TransformacaoSaoPaulo.latitude(PixelDentro.y())) + " S"),
                 qPrintable(barra->text()));
        // The altitude a click there takes, that of typing the coordinates shown: cell
        // (0, 1) of the 12 x 40 grid by the typed place's rule.
        QVERIFY2(barra->text().contains("   1 m"), qPrintable(barra->text()));
        // The fields keep the chosen place.
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°36'00\""));
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 580);

        // Outside the state nothing is shown, not a made-up position.
        MovePonteiro(mapa, PixelFora);
        // Outside the state the pointer is the arrow and the status bar is empty.
        QCOMPARE(janela->Ponteiro(), JanelaConsulta::FormaPonteiro::Seta);
        QCOMPARE(barra->text(), QString());
        // The typed rule scales the grid over the state's bounds: no pixel of the state
        // lies beyond it.
        MovePonteiro(mapa, PixelForaDaGrade);
        // A pixel below the grid's 12 rows still shows an altitude.
        QVERIFY(barra->text().contains(" m"));
        // Hovering never records a message.
        QVERIFY(mostrados_.isEmpty());
        SaiDoMapa(mapa);
        // Leaving the map clears the status bar and leaves the fields alone.
        QCOMPARE(barra->text(), QString());
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°36'00\""));
    }

    void escolhaNoMapa_data()
    {
        QTest::addColumn<Qt::MouseButton>("botao");
        // Left and right buttons must pick the same way.
        QTest::newRow("esquerdo") << Qt::LeftButton;
        QTest::newRow("direito") << Qt::RightButton;
    }
    void escolhaNoMapa()
    {
        QFETCH(Qt::MouseButton, botao);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        QWidget* mapa = Controle(*janela, "Map1");
        // A release over the arrow picks nothing.
        MovePonteiro(mapa, PixelFora);
        // Released over the arrow, outside the state, nothing changes.
        SoltaBotao(mapa, PixelFora, botao);
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));

        MovePonteiro(mapa, PixelDentro);
        SoltaBotao(mapa, PixelDentro, botao);
        // A pick inside the state records nothing and clears the station selection.
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        QVERIFY(Controle<QListWidget>(*janela, "LBEstacao")->selectedItems().isEmpty());
        // Altitude 1 is cell (0, 1), the cell the typed-coordinate rule takes for this pixel.
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 1);
        QCOMPARE(Texto(*janela, "Autor"), QString("Interpolação"));
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(1));
        QVERIFY(Controle<QLabel>(*janela, "RotuloLugar")->text().startsWith("Ponto do mapa, a "));
        // After a pick the pointer over it is a cross.
        QCOMPARE(janela->Ponteiro(), JanelaConsulta::FormaPonteiro::Cruz);
        // The marker stands on the picked pixel.
        QCOMPARE(Marca(*janela), PixelDentro);
        QTest::mouseClick(Controle(*janela, "BtnRelat"), Qt::LeftButton);
        // A map pick has no place name.
        QVERIFY(mostrados_.last().startsWith("relatorio:Não definida|"));

        // Over the cross a second release picks nothing; leaving the map keeps the pick.
        SoltaBotao(mapa, PixelForaDaGrade);
        SaiDoMapa(mapa);
        QCOMPARE(Marca(*janela), PixelDentro);
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 1);
    }

    // A click and the same coordinates typed give the same altitude and value, wherever
    // the map's own look-up and the typed rule pick different cells.
    void cliqueEDigitacaoDaoAMesmaAltitude()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        // Includes a pixel beyond the grid's rows and one more inside the state.
        for (const QPoint pixel : {PixelDentro, PixelForaDaGrade, QPoint(200, 150)}) {
            MovePonteiro(Controle(*janela, "Map1"), pixel);
            SoltaBotao(Controle(*janela, "Map1"), pixel);
            const int altitude = Controle<QSpinBox>(*janela, "spbAlt")->value();
            const QString valor = Texto(*janela, "PrecErosiv");
            // Retyping the shown latitude and pressing Return takes the typed-coordinate path for
            // the same place.
            Digita(Controle(*janela, "PrecLaAux"), Texto(*janela, "PrecLaAux"));
            QTest::keyClick(Controle(*janela, "PrecLaAux"), Qt::Key_Return);
            QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), altitude);
            QCOMPARE(Texto(*janela, "PrecErosiv"), valor);
        }
        QCOMPARE(mostrados_, QStringList());
    }

    // Typed coordinates take their own place's altitude unless the user typed one: the
    // previous place's altitude left in the field is not a typed altitude.
    void coordenadasDigitadasNaoHerdamAAltitude()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        Digita(Controle(*janela, "PrecLaAux"), "22 30 00");
        Digita(Controle(*janela, "PrecLoAux"), "48 00 00");
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 522); // grid cell (5, 22)
        QCOMPARE(Texto(*janela, "PrecErosiv"), ValorDaRede(522));

        // A station's texts alone: its own altitude and stored value.
        Digita(Controle(*janela, "PrecLaAux"), "22°53'00\"");
        Digita(Controle(*janela, "PrecLoAux"), "47 05");
        QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 669);
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("6.666"));
    }

    void colarECopiar()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        mostrados_.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("-22.5, -48.0"));
        // Ctrl+Shift+V on the window pastes coordinates into both fields wherever the focus is.
        QTest::keyClick(janela.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°30'00\""));
        QCOMPARE(Texto(*janela, "PrecLoAux"), QString("48°00'00\""));
        // The altitude comes from the grid, as for a locality.
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 522); // grid cell (5, 22)

        Controle(*janela, "PrecErosiv")->setFocus();
        // Ctrl+C in the value field copies the number without the thousands dot, followed by the
        // unit.
        QTest::keyClick(Controle(*janela, "PrecErosiv"), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), ValorDaRede(522).remove('.') + " MJ mm h⁻¹ ha⁻¹ ano⁻¹");

        // Text that is not a coordinate gives one message listing the accepted forms and leaves
        // the fields as they were.
        QGuiApplication::clipboard()->setText(QStringLiteral("Campinas"));
        QTest::keyClick(janela.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(mostrados_.first().contains("Formas aceitas"));
        QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°30'00\""));
    }

    void proximaExecucaoVoltaAoUltimoLugar()
    {
        // One folder for all four windows; the last place travels through QSettings, which init
        // cleared only before the test.
        PastaTeste pasta;
        {
            auto janela = AbreJanela(pasta);
            ClicaItem(Controle<QListWidget>(*janela, "LBLocalidade"), "Sorocaba");
            // Closing stores the current place for the next opening.
            janela->close();
        }
        {
            auto janela = AbreJanela(pasta);
            QCOMPARE(Controle<QListWidget>(*janela, "LBLocalidade")->currentItem()->text(), QString("Sorocaba"));
            QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 724);
            Digita(Controle(*janela, "PrecLaAux"), "22 30 10");
            Digita(Controle(*janela, "PrecLoAux"), "48 00 00");
            QTest::mouseClick(Controle(*janela, "Calculalalo"), Qt::LeftButton);
            janela->close();
        }
        {
            auto janela = AbreJanela(pasta);
            QCOMPARE(Texto(*janela, "PrecLaAux"), QString("22°30'10\""));
            // The typed point's altitude, 522, from grid cell (5, 22).
            QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 522);
            QVERIFY(Controle<QListWidget>(*janela, "LBEstacao")->selectedItems().isEmpty());
            // The grid gave that altitude: it comes back as the grid's, not as typed.
            const QString dica = Controle(*janela, "spbAlt")->toolTip();
            QVERIFY2(dica.startsWith("Altitude em metros: " + TextoOrigemAltitude(OrigemAltitude::Grade)),
                     qPrintable(dica));
            // Now typed by hand, so it must come back as typed.
            Digita(Controle(*janela, "spbAlt"), "800");
            QTest::keyClick(Controle(*janela, "spbAlt"), Qt::Key_Return);
            QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 800);
            janela->close();
        }
        // A typed altitude comes back typed.
        auto janela = AbreJanela(pasta);
        QCOMPARE(Controle<QSpinBox>(*janela, "spbAlt")->value(), 800);
        const QString dica = Controle(*janela, "spbAlt")->toolTip();
        QVERIFY2(dica.startsWith("Altitude em metros: " + TextoOrigemAltitude(OrigemAltitude::Digitada)),
                 qPrintable(dica));
    }

    void distribuicaoMensal()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Without the monthly file the command says why; the annual value is untouched.
        Controle<QAction>(*janela, "DistribuicaoMensal")->trigger();
        QCOMPARE(mostrados_.size(), 2);
        QVERIFY2(mostrados_.last().contains("mensal.txt"), qPrintable(mostrados_.last()));
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));

        ersp::Grava(pasta.Dados() + "/mensal.txt",
                    "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n"
                    "1;Campinas;SP;-22.883333;-47.083333;669;1000;900;800;700;600;500;400;300;200;100;50;1116.4\n"
                    "2;Bauru;SP;-22.316667;-49.066667;526;2000;0;0;0;0;0;0;0;0;0;0;3800.5\n");
        // A new window is opened after the file is written, since the first one found no file.
        auto outra = AbreJanela(pasta);
        mostrados_.clear();
        ClicaItem(Controle<QListWidget>(*outra, "LBEstacao"), "Campinas");
        Controle<QAction>(*outra, "DistribuicaoMensal")->trigger();
        // Campinas's months add to 5550 + 1116,4 = 6666,4, rounded to 6666 like its R; January
        // holds 1000.
        QCOMPARE(mostrados_.last(), QString("mensal:Campinas|6666|1000|6666|estacao"));
        ClicaItem(Controle<QListWidget>(*outra, "LBLocalidade"), "Sorocaba");
        Controle<QAction>(*outra, "DistribuicaoMensal")->trigger();
        const QStringList partes = mostrados_.last().split('|');
        QCOMPARE(partes.value(0), QString("mensal:Sorocaba"));
        // For an estimated place the months, rounded, add up to the estimated R.
        QCOMPARE(partes.value(3), partes.value(1)); // the months add up to the annual value
        QCOMPARE(partes.value(4), QString("estimada"));
    }

    // The soil-loss window opens beside the query window, which goes on; a period chosen
    // for the session reaches the report.
    void perdaDeSoloEPeriodoNoRelatorio()
    {
        PastaTeste pasta;
        ersp::Grava(pasta.Dados() + "/mensal.txt",
                    "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n"
                    "1;Campinas;SP;-22.883333;-47.083333;669;1000;900;800;700;600;500;400;300;200;100;50;1116.4\n");
        auto janela = AbreJanela(pasta);
        ClicaItem(Controle<QListWidget>(*janela, "LBEstacao"), "Campinas");
        Controle<QAction>(*janela, "PerdaSolo")->trigger();
        // The soil-loss window is found as a child of the query window.
        auto* perda = janela->findChild<JanelaPerda*>();
        QVERIFY(perda);
        QVERIFY(perda->isVisible());
        QVERIFY(perda->windowTitle().endsWith(QStringLiteral("Campinas")));

        auto* plano = janela->findChild<PlanoPerda*>();
        QVERIFY(plano);
        // A period covering the whole of a January; the expected 1000 equals Campinas's January
        // figure in the file written above.
        plano->DefinePeriodo(Periodo{QDate(2025, 1, 1), QDate(2025, 1, 31)});
        mostrados_.clear();
        Controle<QAction>(*janela, "Relatrio1")->trigger();
        // QTRY: the report may be recorded after the trigger returns.
        QTRY_COMPARE(mostrados_.size(), 1);
        QVERIFY2(mostrados_.last().endsWith("|periodo:1000"), qPrintable(mostrados_.last()));
        perda->close();
    }

    // Arquivo > Registro de chuva: the record's R beside the map's value at its place,
    // which the query window then shows with its marker; the report carries the record.
    void registroDeChuvaNoMapaENoRelatorio()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        QTemporaryDir dir;
        const QString registro = dir.filePath(QStringLiteral("registro.csv"));
        {
            QFile f(registro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A short record with a single 20 mm row in February.
            f.write("data_hora;chuva_mm\n2020-01-01 00:05;0\n2020-02-01 10:05;20\n2020-12-31 23:55;0\n");
        }
        Controle<QAction>(*janela, "RegistroChuva")->trigger();
        auto* chuva = janela->findChild<JanelaChuva*>();
        QVERIFY(chuva);
        QVERIFY(chuva->isVisible());
        QSignalSpy fim(chuva, &JanelaChuva::Concluido);
        chuva->findChild<QLineEdit*>(QStringLiteral("ArquivoRegistro"))->setText(registro);
        // -22,6 and -47,883333 are 22°36' and 47°53', Águas de São Pedro's stored place.
        chuva->findChild<QLineEdit*>(QStringLiteral("Latitude"))->setText(QStringLiteral("-22,6"));
        chuva->findChild<QLineEdit*>(QStringLiteral("Longitude"))->setText(QStringLiteral("-47,883333"));
        QTest::mouseClick(chuva->findChild<QPushButton*>(QStringLiteral("Calcular")), Qt::LeftButton);
        QTRY_COMPARE(fim.count(), 1);
        // The station at that place: its texts, value and marker in the query window.
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
        const TransformacaoMapa& t = TransformacaoSaoPaulo;
        QCOMPARE(Marca(*janela), QPoint(qRound(t.x(47 + 53 / 60.0)), qRound(t.y(22.6))));
        const QString comparacao = chuva->findChild<QLabel*>(QStringLiteral("Comparacao"))->text();
        // The comparison writes the map's value without the thousands dot.
        QVERIFY2(comparacao.contains(QStringLiteral("</b> 7123 MJ")), qPrintable(comparacao));

        mostrados_.clear();
        Controle<QAction>(*janela, "Relatrio1")->trigger();
        QTRY_COMPARE(mostrados_.size(), 1);
        // The report carries the record's file name and, below, the map's place.
        QVERIFY2(mostrados_.last().contains("|chuva:Arquivo: " + registro), qPrintable(mostrados_.last()));
        QVERIFY2(mostrados_.last().contains("Mapa em 22°36'00\""), qPrintable(mostrados_.last()));
        chuva->close();
    }

    void vistaDeErosividade()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        auto* mapa = Controle<WidgetMapa>(*janela, "Map1");
        // Computed once, off the window's thread, whether the view is shown or not.
        QTRY_VERIFY(mapa->Mapa().Superficie().has_value());
        const QImage plana = mapa->Mapa().Imagem();
        auto* vista = Controle<QAction>(*janela, "MapaErosividade");
        // Off at start, since init cleared the setting.
        QVERIFY(!vista->isChecked());

        vista->trigger();
        QVERIFY(mapa->Mapa().VistaDeErosividade());
        QVERIFY(mapa->Mapa().Imagem() != plana);
        MovePonteiro(mapa, PixelDentro);
        auto* barra = Controle<QLabel>(*janela, "SobPonteiro");
        QVERIFY2(barra->text().contains("MJ mm"), qPrintable(barra->text()));
        // The choice is kept in the settings.
        QVERIFY(QSettings().value("vista/erosividade").toBool());

        // Switching back gives the plain map exactly.
        vista->trigger();
        // Turning it off gives back the very same image.
        QCOMPARE(mapa->Mapa().Imagem(), plana);
        MovePonteiro(mapa, PixelDentro);
        QVERIFY(!barra->text().contains("MJ mm"));
    }

    void semPastaDeDados()
    {
        PastaTeste pasta(Conteudo::SemDados);
        auto janela = AbreJanela(pasta);
        // The about box, then the error for the absent Dados folder.
        QCOMPARE(mostrados_, (QStringList{"sobre", "erro:Erro ao abrir a pasta Dados."}));
        QCOMPARE(Controle<QListWidget>(*janela, "LBEstacao")->count(), 0);
        QVERIFY(!Controle(*janela, "Map1")->isEnabled());
        // Every input and result control is disabled, the map too.
        for (const char* nome : {"Calculalalo", "BtnRelat", "LBEstacao", "LBLocalidade", "PrecErosiv", "Autor",
                                 "PrecLaAux", "PrecLoAux", "spbAlt"})
            QVERIFY2(!Controle(*janela, nome)->isEnabled(), nome);
        QVERIFY(!Controle<QAction>(*janela, "Relatrio1")->isEnabled());
        // Help stays available.
        QVERIFY(Controle<QAction>(*janela, "Contedo1")->isEnabled());
        // Fechar still closes.
        QTest::mouseClick(Controle(*janela, "BtnOk"), Qt::LeftButton);
        QVERIFY(!janela->isVisible());
    }

    void semBancoDeDados()
    {
        PastaTeste pasta(Conteudo::SemBD);
        auto janela = AbreJanela(pasta);
        // Only the error naming ERSP.bin is recorded; no "sobre" is recorded in this case.
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(mostrados_.first().startsWith("erro:"));
        QVERIFY(mostrados_.first().contains("ERSP.bin"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(Controle<QListWidget>(*janela, "LBEstacao")->count(), 0);
        // Calcular stays enabled: the network and the grid are there for typed points.
        QVERIFY(Controle(*janela, "Calculalalo")->isEnabled());
    }

    void bancoSemLocalidades()
    {
        PastaTeste pasta(Conteudo::SemLocalidades);
        auto janela = AbreJanela(pasta);
        // With no localities the list and its label are hidden and nothing is reported.
        QCOMPARE(mostrados_, QStringList{"sobre"});
        QVERIFY(!Controle(*janela, "LBLocalidade")->isVisible() && !Controle(*janela, "LLocalidades")->isVisible());
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
    }

    void bancoSemEstacoes()
    {
        PastaTeste pasta(Conteudo::SemEstacoes);
        auto janela = AbreJanela(pasta);
        // One message saying the database has no station, and again no "sobre".
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY2(mostrados_.first().contains("não tem nenhuma estação"), qPrintable(mostrados_.first()));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Localities still load.
        QCOMPARE(Controle<QListWidget>(*janela, "LBLocalidade")->count(), 5);
        // With no station to start on there is no marker.
        QVERIFY(!MarcaVisivel(*janela));
    }

    void redeQueFalhouAvisaUmaVez()
    {
        PastaTeste pasta(Conteudo::SemRede);
        auto janela = AbreJanela(pasta);
        // The about box and one message naming W2.txt.
        QCOMPARE(mostrados_.size(), 2);
        QVERIFY2(mostrados_[1].contains("W2.txt"), qPrintable(mostrados_[1]));
        QVERIFY(mostrados_[1].contains("valores das estações continuam"));
        // The station still shows its value; an estimate fails and shows no number.
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
        ClicaItem(Controle<QListWidget>(*janela, "LBLocalidade"), "Sorocaba");
        // Picking a locality needs the network, so a third message is recorded and the previous
        // value stays.
        QCOMPARE(mostrados_.size(), 3);
        QCOMPARE(Texto(*janela, "PrecErosiv"), QString("7.123"));
    }

    void altRAbreORelatorio()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        mostrados_.clear();
        // Alt+R opens the report; Ctrl+P does too.
        QTest::keyClick(janela.get(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(mostrados_.size(), 1);
        QVERIFY(mostrados_.first().startsWith("relatorio:Águas de São Pedro"));
        QTest::keyClick(janela.get(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(mostrados_.size(), 2);
    }

    void rotulosLevamAoCampo_data()
    {
        // Row names are label captions, where & marks the mnemonic letter.
        QTest::addColumn<Qt::Key>("tecla");
        QTest::addColumn<QString>("campo");
        QTest::newRow("Latit&ude") << Qt::Key_U << "PrecLaAux";
        QTest::newRow("L&ongitude") << Qt::Key_O << "PrecLoAux";
        QTest::newRow("&Altitude") << Qt::Key_A << "spbAlt";
    }
    void rotulosLevamAoCampo()
    {
        QFETCH(Qt::Key, tecla);
        QFETCH(QString, campo);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // Focus starts on Fechar so the move to the field can be seen.
        Controle(*janela, "BtnOk")->setFocus();
        QTest::keyClick(janela.get(), tecla, Qt::AltModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), campo);
    }

    void f1PedeAAjudaDaJanela()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        Controle(*janela, "spbAlt")->setFocus();
        // The help window does not exist before it is asked for.
        QVERIFY(!janela->AjudaDoPrograma()->Janela());
        // F1 in a control asks for the help.
        QTest::keyClick(Controle(*janela, "spbAlt"), Qt::Key_F1);
        QVERIFY(janela->AjudaDoPrograma()->Janela());
        QVERIFY(janela->AjudaDoPrograma()->Janela()->isVisible());
    }

    void nadaCortadoEmFontesMaiores_data()
    {
        QTest::addColumn<int>("pontos");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("11 pt") << 11;
        QTest::newRow("12 pt") << 12;
    }
    void nadaCortadoEmFontesMaiores()
    {
        QFETCH(int, pontos);
        // The font is set before the window is built so every widget takes it, then restored for
        // the next row.
        const QFont antes = QApplication::font();
        QFont fonte = antes;
        fonte.setPointSize(pontos);
        QApplication::setFont(fonte);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        QApplication::setFont(antes);
        // Given room, as on a screen large enough; a smaller screen shrinks the map first.
        janela->resize(janela->sizeHint());
        QCoreApplication::processEvents();
        // The map keeps its calibration whatever the font, at a size where a place can be picked.
        QVERIFY(Controle<WidgetMapa>(*janela, "Map1")->Escala() >= 0.5);
        for (QWidget* w : janela->findChildren<QWidget*>()) {
            // Hidden widgets, unnamed ones, Qt's internal ones and the marker's children are
            // skipped.
            if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
                w->parentWidget() == Controle(*janela, "MarcaMapa"))
                continue;
            // Each visible named label, button, line edit and spin box must be at least its
            // minimum size hint in both directions.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w))
                QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                         qPrintable(w->objectName()));
        }
    }

private:
    // Every recorded text, appended through Mostrados and cleared by init.
    QStringList mostrados_;
};

// QTEST_MAIN creates the application object and runs every test slot.
QTEST_MAIN(TestJanelaConsulta)

#include "TestesJanelaConsulta.moc"
