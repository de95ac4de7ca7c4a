// The about box (what closes it and what does not) and the help window (contents, index,
// context page, missing files). Offscreen; modal windows are opened without blocking.

#include "querywindow/ajuda/Ajuda.h"
#include "querywindow/ajuda/JanelaAjuda.h"
#include "querywindow/ajuda/JanelaSobre.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// A program folder holding a copy of the compiled help, or only the parts asked for.
bool CopiaAjuda(const QTemporaryDir& dir, bool colecao, bool arquivoAjuda)
{
    // The source folder comes from the PASTA_AJUDA macro, set outside this file; each file keeps
    // its own name, so the temporary folder looks like a program folder holding the help.
    const QDir origem(QStringLiteral(PASTA_AJUDA));
    // ok starts true and each copy is chained with &&, so after a failed copy the next one is not
    // attempted and false comes back; with both flags false nothing is copied and the result is
    // true, which the "nada" row of ajudaAusente relies on.
    bool ok = true;
    if (colecao)
        ok = ok && QFile::copy(origem.filePath("Ajuda.qhc"), dir.filePath("Ajuda.qhc"));
    if (arquivoAjuda)
        ok = ok && QFile::copy(origem.filePath("Ajuda.qch"), dir.filePath("Ajuda.qch"));
    return ok;
}

// 0: "&Conteúdo", 1: "&Obter Ajuda Sobre", otherwise a context number (F1).
void Executa(Ajuda& ajuda, int comando)
{
    // Any value other than 0 and 1 goes to MostraContexto, so both 7 and 99 from the data rows
    // arrive there as context numbers.
    if (comando == 0)
        ajuda.MostraConteudo();
    else if (comando == 1)
        ajuda.MostraIndice();
    else
        ajuda.MostraContexto(comando);
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH, once per row.
class TesteAjuda : public QObject {
    Q_OBJECT
private slots:
    void sobreTemAFiguraEOTamanho();
    void sobreFechaOuNao_data();
    void sobreFechaOuNao();
    void sobreFechaComClique();

    void ajudaAbreOnde_data();
    void ajudaAbreOnde();
    void ajudaAusente_data();
    void ajudaAusente();
};

// The dialog's size and the figure's size are asserted separately, each against its own numbers;
// the figure must also have no alpha channel.
void TesteAjuda::sobreTemAFiguraEOTamanho()
{
    JanelaSobre sobre;
    QCOMPARE(sobre.size(), QSize(558, 341));
    QVERIFY(sobre.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(sobre.isModal());
    const QImage figura = JanelaSobre::Figura();
    QCOMPARE(figura.size(), QSize(559, 340));
    QVERIFY(!figura.hasAlphaChannel());
}

void TesteAjuda::sobreFechaOuNao_data()
{
    // The key is kept as an int column and cast back to Qt::Key when it is sent.
    QTest::addColumn<int>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("modificadores");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("espaço") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("letra") << int(Qt::Key_A) << Qt::KeyboardModifiers() << true;
    QTest::newRow("dígito") << int(Qt::Key_7) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true;
    // Arrows, a lone Shift press (sent with its own modifier, as a real press arrives) and F1 must
    // leave the box open; every other row closes it.
    QTest::newRow("seta esquerda") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << false;
    QTest::newRow("seta abaixo") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("F1") << int(Qt::Key_F1) << Qt::KeyboardModifiers() << false;
}

void TesteAjuda::sobreFechaOuNao()
{
    QFETCH(int, tecla);
    QFETCH(Qt::KeyboardModifiers, modificadores);
    QFETCH(bool, fecha);
    JanelaSobre sobre;
    sobre.open(); // modal, without blocking the test
    // Waiting until the dialog is exposed makes sure the key reaches a shown window, so isVisible
    // afterwards tells whether the key closed it.
    QVERIFY(QTest::qWaitForWindowExposed(&sobre));
    QTest::keyClick(&sobre, static_cast<Qt::Key>(tecla), modificadores);
    QCOMPARE(sobre.isVisible(), !fecha);
}

void TesteAjuda::sobreFechaComClique()
{
    JanelaSobre sobre;
    sobre.open();
    QVERIFY(QTest::qWaitForWindowExposed(&sobre));
    // The point lies inside the 558 x 341 box, so this is a plain left click on its face.
    QTest::mouseClick(&sobre, Qt::LeftButton, {}, QPoint(400, 120));
    QVERIFY(!sobre.isVisible());
}

void TesteAjuda::ajudaAbreOnde_data()
{
    QTest::addColumn<int>("comando"); // 0 contents, 1 index, otherwise a context number
    QTest::addColumn<QString>("aba");
    QTest::addColumn<QString>("pagina");
    // The index row leaves the page empty, so only its tab is checked; an unknown context (99)
    // falls back to the contents tab and its first page.
    QTest::newRow("conteúdo") << 0 << QStringLiteral("Conteúdo") << QStringLiteral("index.html");
    QTest::newRow("índice") << 1 << QStringLiteral("Índice") << QString();
    QTest::newRow("contexto 7") << 7 << QStringLiteral("Conteúdo") << QStringLiteral("consulta.html");
    QTest::newRow("contexto desconhecido") << 99 << QStringLiteral("Conteúdo") << QStringLiteral("index.html");
}

void TesteAjuda::ajudaAbreOnde()
{
    QFETCH(int, comando);
    QFETCH(QString, aba);
    QFETCH(QString, pagina);
    // Each row gets its own temporary folder with a full copy, so nothing one row does is seen by
    // another.
    QTemporaryDir dir;
    QVERIFY(CopiaAjuda(dir, true, true));
    QWidget principal;
    // The help is tied to the program folder and to a parent window; Janela() is read only after a
    // command has run.
    Ajuda ajuda(dir.path(), &principal);
    Executa(ajuda, comando);

    JanelaAjuda* janela = ajuda.Janela();
    QVERIFY(janela);
    QVERIFY(janela->Disponivel());
    QVERIFY(janela->isVisible());
    QCOMPARE(janela->AbaAtual(), aba);
    if (!pagina.isEmpty()) {
        QCOMPARE(janela->PaginaAtual().fileName(), pagina);
        // QTRY_VERIFY keeps processing events until the page shows text or the timeout passes,
        // since the page need not be filled when the command returns.
        QTRY_VERIFY(!janela->Pagina()->toPlainText().trimmed().isEmpty());
    }
    if (comando == 1) {
        // The focus widget is compared only once the help window is active, because keyboard focus
        // belongs to the active window.
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QCOMPARE(QApplication::focusWidget(), janela->BuscaIndice());
        // Escape closes it, as it closes the program's other windows.
        QTest::keyClick(janela->BuscaIndice(), Qt::Key_Escape);
        QVERIFY(!janela->isVisible());
    }
    // Context 7 is the page named consulta.html in the data rows, and its text must carry that
    // heading.
    if (comando == 7)
        QVERIFY(janela->Pagina()->toPlainText().contains(QStringLiteral("A janela de consulta")));
}

void TesteAjuda::ajudaAusente_data()
{
    QTest::addColumn<bool>("colecao");
    QTest::addColumn<bool>("arquivoAjuda");
    // Each row leaves out at least one of the two files; the complete pair is covered by
    // ajudaAbreOnde.
    QTest::newRow("nada") << false << false;
    QTest::newRow("só a coleção") << true << false;
    QTest::newRow("só o arquivo de ajuda") << false << true;
}

void TesteAjuda::ajudaAusente()
{
    QFETCH(bool, colecao);
    QFETCH(bool, arquivoAjuda);
    QTemporaryDir dir;
    QVERIFY(CopiaAjuda(dir, colecao, arquivoAjuda));
    QWidget principal;
    Ajuda ajuda(dir.path(), &principal);
    // Every command, the index included, must still open the window, marked as not available and
    // carrying the message.
    for (int comando : {0, 1, 7}) {
        Executa(ajuda, comando);
        JanelaAjuda* janela = ajuda.Janela();
        QVERIFY(janela && janela->isVisible());
        QVERIFY(!janela->Disponivel());
        QVERIFY(janela->Pagina()->toPlainText().contains(QStringLiteral("Ajuda indisponível")));
        // The message names the collection's path under the program folder, even in the row where
        // the collection is there and only the help file is absent.
        QVERIFY(janela->Pagina()->toPlainText().contains(QDir(dir.path()).filePath("Ajuda.qhc")));
    }
    // A missing collection is reported, never created empty in its place.
    QCOMPARE(QFile::exists(dir.filePath("Ajuda.qhc")), colecao);
}

// QTEST_MAIN supplies main: it creates the application object, runs every test slot and sets the
// exit code from the failures.
QTEST_MAIN(TesteAjuda)
#include "TestesAjuda.moc"
