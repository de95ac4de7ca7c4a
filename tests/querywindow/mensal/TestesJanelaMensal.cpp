// The monthly window and its table texts: the texts read back field by field, the window
// driven offscreen through its named widgets, the file dialog and the error box replaced
// so that nothing blocks.

#include "querywindow/mensal/JanelaMensal.h"

#include "common/Excecoes.h"
#include "common/erros/RelatorioErros.h"
#include "tests/querywindow/ApoioJanelas.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

using namespace apoio_janelas;

// Campinas, from Dados/mensal.txt: a summer-peaked year.
double Numero(const QString& campo)
{
    bool ok = false;
    const double valor = QString(campo).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? valor : std::numeric_limits<double>::quiet_NaN();
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails the
// comparison that follows instead of stopping the test.
QByteArray Le(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

// Each slot is a Qt Test case. A slot with a matching _data slot runs once for each row that slot
// adds.
class TestJanelaMensal : public QObject {
    Q_OBJECT
private slots:
    void textosTemCabecalhoEDozeMeses_data();
    void textosTemCabecalhoEDozeMeses();
    void valoresSemDistribuicaoSaoRecusados_data();
    void valoresSemDistribuicaoSaoRecusados();
    void janelaMostraLugarRETabela();
    void ctrlCEBotaoCopiamATabela();
    void salvaCsvPeloGancho();
    void cancelarNaoGravaNada();
    void falhaAoGravarAvisaUmaVez();
};

// Each row gives the separator and line end that are expected, and which of the two text builders
// the case calls.
void TestJanelaMensal::textosTemCabecalhoEDozeMeses_data()
{
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("fimDeLinha");
    QTest::addColumn<bool>("csv");
    QTest::newRow("tabulado") << QStringLiteral("\t") << QStringLiteral("\n") << false;
    QTest::newRow("csv") << QStringLiteral(";") << QStringLiteral("\r\n") << true;
}

void TestJanelaMensal::textosTemCabecalhoEDozeMeses()
{
    QFETCH(QString, separador);
    QFETCH(QString, fimDeLinha);
    QFETCH(bool, csv);
    // Both texts come from one table built from the same twelve values, so the two rows differ
    // only in their format.
    const TabelaMensal tabela = MontaTabelaMensal(Campinas);
    const QString texto = csv ? TextoCsv(tabela) : TextoTabulado(tabela);

    QVERIFY(texto.endsWith(fimDeLinha));
    // Splitting on the line end leaves an empty string after the final terminator, and removeLast
    // drops it. The 13 lines that remain are the header and the twelve months.
    QStringList linhas = texto.split(fimDeLinha);
    linhas.removeLast();
    QCOMPARE(linhas.size(), 13);
    QCOMPARE(linhas[0], QStringLiteral("Mês%1EI30 (MJ mm h⁻¹ ha⁻¹)%1Fração do ano (%)%1Acumulado (%)").arg(separador));

    double somaFracoes = 0.0, acumuladoAnterior = 0.0;
    for (int mes = 0; mes < MesesDoAno; ++mes) {
        const QStringList campos = linhas[mes + 1].split(separador);
        QCOMPARE(campos.size(), 4);
        QVERIFY2(!campos[1].contains(QLatin1Char('.')), qPrintable(campos[1])); // no thousands separator
        // The value column must equal EI30 rounded to one decimal: round(x × 10) / 10, so 1476.24
        // is expected as 1476.2.
        QCOMPARE(Numero(campos[1]), std::round(Campinas[mes] * 10.0) / 10.0);
        const double fracao = Numero(campos[2]);
        const double acumulado = Numero(campos[3]);
        QVERIFY(fracao >= 0.0);
        // The accumulated column may stay level but must never fall from one month to the next.
        QVERIFY2(acumulado >= acumuladoAnterior, qPrintable(linhas[mes + 1]));
        somaFracoes += fracao;
        acumuladoAnterior = acumulado;
    }
    QCOMPARE(linhas[1].split(separador)[0], QStringLiteral("Janeiro"));
    QCOMPARE(linhas[3].split(separador)[0], QStringLiteral("Março"));
    QCOMPARE(linhas[1].split(separador)[2], QStringLiteral("22,1")); // 1476.24 of 6665.78
    // Each share is rounded on its own, so their sum may miss 100 by half a unit each.
    QVERIFY2(std::abs(somaFracoes - 100.0) <= 12 * 0.05, qPrintable(QString::number(somaFracoes)));
    // Whatever the shares sum to, the last month's accumulated share is expected to read exactly
    // 100,0.
    QCOMPARE(linhas[12].split(separador)[3], QStringLiteral("100,0"));
}

void TestJanelaMensal::valoresSemDistribuicaoSaoRecusados_data()
{
    QTest::addColumn<int>("mes");
    QTest::addColumn<double>("valor");
    // Each row spoils one month with a value that has no distribution: April with a negative,
    // January with NaN and December with infinity.
    QTest::newRow("negativo") << 3 << -1.0;
    QTest::newRow("nan") << 0 << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinito") << 11 << std::numeric_limits<double>::infinity();
}

void TestJanelaMensal::valoresSemDistribuicaoSaoRecusados()
{
    QFETCH(int, mes);
    QFETCH(double, valor);
    ValoresMensais ei30 = Campinas;
    ei30[mes] = valor;
    // The table builder and the window's constructor must both throw ERangeError. A
    // default-constructed ValoresMensais must throw as well.
    QVERIFY_THROWS_EXCEPTION(ERangeError, MontaTabelaMensal(ei30));
    QVERIFY_THROWS_EXCEPTION(ERangeError, JanelaMensal(QStringLiteral("X"), 1.0, ei30, OrigemMensal::Estimada));
    QVERIFY_THROWS_EXCEPTION(ERangeError, MontaTabelaMensal(ValoresMensais{}));
}

void TestJanelaMensal::janelaMostraLugarRETabela()
{
    JanelaMensal estacao(QStringLiteral("Campinas"), 6666.4, Campinas, OrigemMensal::Estacao);
    // R = 6666.4 appears in the title rounded to units with a point as the thousands separator:
    // "6.666".
    QCOMPARE(estacao.windowTitle(), QStringLiteral("Distribuição mensal - Campinas (R = 6.666 MJ mm h⁻¹ ha⁻¹ ano⁻¹)"));
    auto* grade = estacao.findChild<QTableWidget*>(QStringLiteral("tabela"));
    QVERIFY(grade);
    QCOMPARE(grade->rowCount(), 12);
    QCOMPARE(grade->item(0, 0)->text(), QStringLiteral("Janeiro"));
    // Unlike the exported texts, the grid shows the value with a thousands point: 1476.24 becomes
    // "1.476,2".
    QCOMPARE(grade->item(0, 1)->text(), QStringLiteral("1.476,2"));
    QCOMPARE(grade->item(11, 3)->text(), QStringLiteral("100,0"));
    QVERIFY(estacao.findChild<QWidget*>(QStringLiteral("grafico")));

    // The same values given as an estimate say so.
    JanelaMensal estimada(QStringLiteral("Sorocaba"), 6000.0, Campinas, OrigemMensal::Estimada);
    // Both windows have a label named "origem". Only its text tells an estimate from a station's
    // values.
    const QString origemEstacao = estacao.findChild<QLabel*>(QStringLiteral("origem"))->text();
    const QString origemEstimada = estimada.findChild<QLabel*>(QStringLiteral("origem"))->text();
    QVERIFY(origemEstimada.contains(QStringLiteral("estimativa")));
    QVERIFY(!origemEstacao.contains(QStringLiteral("estimativa")));
    // Shares come from the values, not from the R shown, so both tables agree.
    QCOMPARE(TextoTabulado(estimada.Tabela()), TextoTabulado(estacao.Tabela()));
}

void TestJanelaMensal::ctrlCEBotaoCopiamATabela()
{
    JanelaMensal janela(QStringLiteral("Campinas"), 6666.4, Campinas, OrigemMensal::Estacao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // The expected clipboard text is built from a fresh table, not from the window, so it checks
    // what the window copies.
    const QString esperado = TextoTabulado(MontaTabelaMensal(Campinas));
    auto* grade = janela.findChild<QTableWidget*>(QStringLiteral("tabela"));

    // With one cell selected, Ctrl+C still copies the whole table, not that cell.
    QGuiApplication::clipboard()->clear();
    // The grid gets focus and a single current cell before the key, so the shortcut reaches the
    // grid while one cell is selected.
    grade->setFocus();
    grade->setCurrentCell(4, 1);
    QTest::keyClick(grade, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), esperado);

    // The clipboard is cleared again so that the text left by Ctrl+C cannot satisfy the button's
    // check.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("copiar")), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), esperado);
}

void TestJanelaMensal::salvaCsvPeloGancho()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("mensal.csv"));
    QVERIFY(QFile(caminho).open(QIODevice::WriteOnly)); // an older file is replaced whole
    // Erros is read through its textos list. The list must stay empty while the save succeeds.
    Erros erros;
    JanelaMensal janela(QStringLiteral("São José dos Campos"), 6100.0, Campinas, OrigemMensal::Estimada);
    QStringList sugestoes;
    // The hook takes the place of the file dialog. It records the name it is offered and answers
    // with the temporary path.
    janela.DefinePerguntaArquivo([&](QWidget* pai, const QString& sugestao) {
        // QCOMPARE returns from the function it is in when it fails. It is wrapped in a lambda
        // that returns nothing because the hook itself must return a QString.
        [&] { QCOMPARE(pai, &janela); }();
        sugestoes << sugestao;
        return caminho;
    });
    QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("salvarCsv")), Qt::LeftButton);

    QCOMPARE(erros.textos, QStringList());
    QCOMPARE(sugestoes.size(), 1);
    QVERIFY2(sugestoes[0].endsWith(QStringLiteral("Distribuição mensal - São José dos Campos.csv")),
             qPrintable(sugestoes[0]));
    const QByteArray bytes = Le(caminho);
    // The saved file starts with the UTF-8 byte order mark. After those three bytes it must match
    // TextoCsv exactly, so the empty file made earlier leaves no trace.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), TextoCsv(MontaTabelaMensal(Campinas)));
}

void TestJanelaMensal::cancelarNaoGravaNada()
{
    Erros erros;
    JanelaMensal janela(QStringLiteral("Campinas"), 6666.4, Campinas, OrigemMensal::Estacao);
    int perguntas = 0;
    janela.DefinePerguntaArquivo([&](QWidget*, const QString&) {
        ++perguntas;
        // An empty path is the hook's answer for a cancelled dialog. The window must ask once and
        // report no error.
        return QString();
    });
    // SalvaCsv is called directly, without the button, so the cancel path is checked on its own.
    janela.SalvaCsv();
    QCOMPARE(perguntas, 1);
    QCOMPARE(erros.textos, QStringList());
}

void TestJanelaMensal::falhaAoGravarAvisaUmaVez()
{
    QTemporaryDir pasta;
    // The folder in this path is never created inside the temporary directory, so opening the file
    // for writing fails.
    const QString caminho = pasta.filePath(QStringLiteral("nao-existe/mensal.csv"));
    Erros erros;
    JanelaMensal janela(QStringLiteral("Campinas"), 6666.4, Campinas, OrigemMensal::Estacao);
    janela.DefinePerguntaArquivo([&](QWidget*, const QString&) { return caminho; });
    QTest::mouseClick(janela.findChild<QPushButton*>(QStringLiteral("salvarCsv")), Qt::LeftButton);

    // The failure gives exactly one error text. It names the path with native separators, leaves
    // no file behind, and leaves the window enabled.
    QCOMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo")),
             qPrintable(erros.textos[0]));
    QVERIFY2(erros.textos[0].contains(QDir::toNativeSeparators(caminho)), qPrintable(erros.textos[0]));
    QVERIFY(!QFile::exists(caminho));
    QVERIFY(janela.isEnabled());
}

QTEST_MAIN(TestJanelaMensal)
#include "TestesJanelaMensal.moc"
