// The monthly window's period and crop stages and the soil-loss window, driven offscreen
// through their named widgets, with the file dialogs and the error box replaced so that
// nothing blocks.

#include "common/erros/RelatorioErros.h"
#include "querywindow/mensal/JanelaMensal.h"
#include "querywindow/perda/JanelaPerda.h"
#include "querywindow/perda/PainelEstagios.h"
#include "querywindow/perda/PlanoPerda.h"
#include "tests/querywindow/ApoioJanelas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace apoio_janelas;

// Setting the item's text emits the table's itemChanged, as a committed edit does. The item must
// already exist at that cell, or the call dereferences null.
void Edita(QTableWidget* tabela, int linha, int coluna, const QString& texto)
{
    tabela->item(linha, coluna)->setText(texto); // as the item editor commits it
}

} // namespace

// Each slot drives the windows through the widgets' object names, found with Filho.
class TestJanelaPerda : public QObject {
    Q_OBJECT
private slots:
    void periodoNaJanelaMensal();
    void estagiosDaoCEIdaEVoltaCsv();
    void perdaDoAnoEDoPeriodo();
    void perdaRecusaForaDaFaixa_data();
    void perdaRecusaForaDaFaixa();
    void perdaSegueCadaEntradaComRDoAno();
    void planoVoltaNaProximaSessao();
};

void TestJanelaPerda::periodoNaJanelaMensal()
{
    PlanoPerda plano;
    JanelaMensal janela(QStringLiteral("Campinas"), 6665.78, Campinas, OrigemMensal::Estimada);
    // The second argument of LigaPlano is the year's uncertainty of R. With it, January shows
    // 666.578 × 1476.24 / 6665.78 ≈ 147.6, printed as "± 148".
    janela.LigaPlano(plano, 666.578);
    auto* usar = Filho<QCheckBox>(janela, "usarPeriodo");
    auto* inicio = Filho<QDateEdit>(janela, "dataInicial");
    auto* fim = Filho<QDateEdit>(janela, "dataFinal");
    auto* resultado = Filho<QLabel>(janela, "resultadoPeriodo");
    // Until the checkbox is ticked, the date fields are disabled and the plan holds no period.
    QVERIFY(!inicio->isEnabled());
    QVERIFY(!plano.PeriodoEscolhido());

    QSignalSpy mudou(&plano, &PlanoPerda::periodoMudou);
    usar->setChecked(true);
    inicio->setDate(QDate(2025, 1, 1));
    fim->setDate(QDate(2025, 1, 31));
    // January's EI30, a tenth of the year's interval times its share.
    QVERIFY2(resultado->text().startsWith(QStringLiteral("01/01/2025 a 31/01/2025: 1.476 ± 148 MJ mm h⁻¹ ha⁻¹ "
                                                         "(22,1 % do ano)")),
             qPrintable(resultado->text()));
    QCOMPARE(plano.PeriodoEscolhido(), std::optional(Periodo{QDate(2025, 1, 1), QDate(2025, 1, 31)}));
    // Each date change may emit the signal, so only "at least once" is checked.
    QVERIFY(mudou.count() >= 1);

    // An end before the start is said beside the dates and leaves no period.
    fim->setDate(QDate(2024, 12, 31));
    QVERIFY2(resultado->text().contains(QStringLiteral("anterior")), qPrintable(resultado->text()));
    // A start after the end clears the plan's period instead of keeping the last valid one.
    QVERIFY(!plano.PeriodoEscolhido());

    // Another monthly window shows the plan's period.
    fim->setDate(QDate(2025, 2, 28));
    JanelaMensal outra(QStringLiteral("Campinas"), 6665.78, Campinas, OrigemMensal::Estacao);
    // This window is linked after the period moved to 1 January – 28 February. It takes its
    // checkbox, its dates and its result from the plan as LigaPlano finds it, with no uncertainty
    // given.
    outra.LigaPlano(plano, std::nullopt);
    QVERIFY(Filho<QCheckBox>(outra, "usarPeriodo")->isChecked());
    QCOMPARE(Filho<QDateEdit>(outra, "dataFinal")->date(), QDate(2025, 2, 28));
    QVERIFY2(Filho<QLabel>(outra, "resultadoPeriodo")->text().contains(QStringLiteral("2.790 MJ")),
             qPrintable(Filho<QLabel>(outra, "resultadoPeriodo")->text()));

    // Unticking the box in the first window clears the period from the shared plan.
    usar->setChecked(false);
    QVERIFY(!plano.PeriodoEscolhido());
}

void TestJanelaPerda::estagiosDaoCEIdaEVoltaCsv()
{
    Erros erros;
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("estagios.csv"));
    PlanoPerda plano;
    JanelaMensal janela(QStringLiteral("Campinas"), 6665.78, Campinas, OrigemMensal::Estacao);
    janela.LigaPlano(plano, std::nullopt);
    auto* painel = Filho<PainelEstagios>(janela, "painelEstagios");
    // The hook ignores its second argument and gives the same path whether the stages are saved or
    // opened.
    painel->DefinePerguntaArquivo([&](QWidget*, bool) { return caminho; });
    auto* tabela = Filho<QTableWidget>(janela, "estagios");
    auto* c = Filho<QLabel>(janela, "fatorC");

    // Bare from 1 October, paved from 1 February: C is the share of October to January.
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // The first click adds a row, makes its name cell current and opens an editor there inside the
    // viewport.
    QTest::mouseClick(Filho<QPushButton>(janela, "incluirEstagio"), Qt::LeftButton);
    // What is typed next is the new stage's name: its editor is open.
    auto* editor = tabela->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(tabela->currentRow(), 0);
    QCOMPARE(tabela->currentColumn(), 0);
    QTest::mouseClick(Filho<QPushButton>(janela, "incluirEstagio"), Qt::LeftButton);
    QCOMPARE(tabela->rowCount(), 2);
    QCOMPARE(tabela->currentRow(), 1);
    // With two blank rows, C reports the "mesmo dia" case and the plan receives no stages yet.
    QVERIFY2(c->text().contains(QStringLiteral("mesmo dia")), qPrintable(c->text()));
    QVERIFY(plano.Estagios().empty());
    Edita(tabela, 0, 0, QStringLiteral("Solo exposto"));
    Edita(tabela, 0, 1, QStringLiteral("01/10"));
    Edita(tabela, 1, 0, QStringLiteral("Pavimentado"));
    Edita(tabela, 1, 1, QStringLiteral("01/02"));
    Edita(tabela, 1, 2, QStringLiteral("0"));
    // October to January: 721.06 + 677.89 + 1250.15 + 1476.24 = 4125.34, and 4125.34 / 6665.78 ≈
    // 0.619. The paved stage, with ratio 0, adds nothing, so C comes out as that share.
    const double outubroAJaneiro = (721.06 + 677.89 + 1250.15 + 1476.24) / 6665.78;
    QCOMPARE(c->text(), QStringLiteral("C = %1 (soma das razões ponderadas pela fração do EI30 de cada estágio)")
                            .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(outubroAJaneiro, 'f', 3)));
    // Column 3 holds the stage's share of the year's EI30 in percent: 0.6189 is shown as "61,9".
    QCOMPARE(tabela->item(0, 3)->text(), QStringLiteral("61,9"));
    QCOMPARE(plano.Estagios().size(), 2u);

    // A ratio that is not a number is said under the table.
    Edita(tabela, 1, 2, QStringLiteral("zero"));
    // The message for a ratio that is not a number names the stage by its 1-based position, so row
    // 1 is "Estágio 2".
    QVERIFY2(c->text().contains(QStringLiteral("Estágio 2")), qPrintable(c->text()));
    Edita(tabela, 1, 2, QStringLiteral("0,25"));

    QTest::mouseClick(Filho<QPushButton>(janela, "salvarEstagios"), Qt::LeftButton);
    QCOMPARE(erros.textos, QStringList());

    // Read back into a fresh window with its own plan.
    PlanoPerda outroPlano;
    JanelaMensal outra(QStringLiteral("Campinas"), 6665.78, Campinas, OrigemMensal::Estacao);
    outra.LigaPlano(outroPlano, std::nullopt);
    Filho<PainelEstagios>(outra, "painelEstagios")->DefinePerguntaArquivo([&](QWidget*, bool) { return caminho; });
    // The second window reads the file through its own panel and hook into its own plan. Its C
    // must match the first window's C text.
    QTest::mouseClick(Filho<QPushButton>(outra, "abrirEstagios"), Qt::LeftButton);
    QCOMPARE(erros.textos, QStringList());
    auto* lida = Filho<QTableWidget>(outra, "estagios");
    QCOMPARE(lida->rowCount(), 2);
    QCOMPARE(lida->item(1, 0)->text(), QStringLiteral("Pavimentado"));
    QCOMPARE(lida->item(1, 2)->text(), QStringLiteral("0,25"));
    QCOMPARE(Filho<QLabel>(outra, "fatorC")->text(), c->text());

    // A damaged file is reported once and the table stays as it was.
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write("estagio;inicio;razao\r\nx;1/1;meio\r\n");
    arquivo.close();
    QTest::mouseClick(Filho<QPushButton>(outra, "abrirEstagios"), Qt::LeftButton);
    QCOMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos[0].contains(QStringLiteral("linha 2")), qPrintable(erros.textos[0]));
    // The failed read leaves the two rows read before in place.
    QCOMPARE(lida->rowCount(), 2);
}

void TestJanelaPerda::perdaDoAnoEDoPeriodo()
{
    Erros erros;
    PlanoPerda plano;
    // The window takes the place name, the year's R, the uncertainty of R, the monthly values and
    // the shared plan.
    JanelaPerda janela(QStringLiteral("Campinas"), 6665.78, 666.578, Campinas, plano);
    auto* periodo = Filho<QRadioButton>(janela, "rPeriodo");
    auto* cDosEstagios = Filho<QCheckBox>(janela, "cDosEstagios");
    // While the plan has no period and no stages, neither the period's R nor the stages' C can be
    // chosen.
    QVERIFY(!periodo->isEnabled());
    QVERIFY(!cDosEstagios->isEnabled());
    QVERIFY(Filho<QLabel>(janela, "referenciaLS")->text().contains(QStringLiteral("Bertoni e Lombardi Neto")));

    Filho<QLineEdit>(janela, "k")->setText(QStringLiteral("0,03"));
    Filho<QLineEdit>(janela, "l")->setText(QStringLiteral("100"));
    Filho<QLineEdit>(janela, "s")->setText(QStringLiteral("10"));
    // C is given with a decimal point, and the other fields with a comma; both are accepted.
    Filho<QLineEdit>(janela, "c")->setText(QStringLiteral("0.2"));
    Filho<QLineEdit>(janela, "p")->setText(QStringLiteral("0,5"));
    QTest::mouseClick(Filho<QPushButton>(janela, "calcular"), Qt::LeftButton);
    QCOMPARE(erros.textos, QStringList());
    // LS = 0.00984 × 10^2.44 = 2.7102; A = 6665.78 × 0.03 × 2.7102 × 0.2 × 0.5 = 54.20.
    auto* resultado = Filho<QLabel>(janela, "resultado");
    QVERIFY2(resultado->text().contains(QStringLiteral("LS = 2,71")), qPrintable(resultado->text()));
    QVERIFY2(resultado->text().contains(QStringLiteral("A = 54,2 ± 5,4 t ha⁻¹ ano⁻¹")), qPrintable(resultado->text()));
    QVERIFY(resultado->text().contains(QStringLiteral("só da incerteza de R")));

    // A period and stages chosen elsewhere reach the open window.
    plano.DefinePeriodo(Periodo{QDate(2025, 10, 1), QDate(2026, 1, 31)});
    // Each stage is given as name, day, month and ratio: bare soil from 1 October with ratio 1,
    // paved from 1 February with ratio 0.
    plano.DefineEstagios({{QStringLiteral("Solo exposto"), 1, 10, 1.0}, {QStringLiteral("Pavimentado"), 1, 2, 0.0}});
    // Changing the plan enables the options in a window that is already open, without reopening
    // it.
    QVERIFY(periodo->isEnabled());
    QVERIFY(cDosEstagios->isEnabled());
    periodo->setChecked(true);
    cDosEstagios->setChecked(true);
    // Once C is taken from the stages, the C field is disabled.
    QVERIFY(!Filho<QLineEdit>(janela, "c")->isEnabled());
    QTest::mouseClick(Filho<QPushButton>(janela, "calcular"), Qt::LeftButton);
    QCOMPARE(erros.textos, QStringList());
    // R of the period 4,125.34; C its share 0.6189: A = 4125.34 × 0.03 × 2.7102 × 0.6189 × 0.5.
    const double a = 4125.34 * 0.03 * (0.00984 * std::pow(10.0, 2.44)) * (4125.34 / 6665.78) * 0.5;
    QVERIFY2(resultado->text().contains(
                 QStringLiteral("A = %1 ± ").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(a, 'f', 1))),
             qPrintable(resultado->text()));
    QVERIFY(resultado->text().contains(QStringLiteral("t ha⁻¹ de 01/10/2025 a 31/01/2026")));

    // Clearing the period disables its option and moves the choice back to the year's R.
    plano.DefinePeriodo(std::nullopt);
    QVERIFY(!periodo->isEnabled());
    QVERIFY(Filho<QRadioButton>(janela, "rAnual")->isChecked());
}

void TestJanelaPerda::perdaRecusaForaDaFaixa_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // Each row makes one field invalid and gives the exact text expected for it, with the numbers
    // in Brazilian format.
    QTest::newRow("K alto") << "k"
                            << "0,2"
                            << "K (0,2) precisa estar entre 0 e 0,1 t h MJ⁻¹ mm⁻¹.";
    QTest::newRow("L longo") << "l"
                             << "1500"
                             << "L (1.500) precisa ser maior que 0 e no máximo 1.000 m.";
    QTest::newRow("S alto") << "s"
                            << "120"
                            << "S (120) precisa estar entre 0 e 100 %.";
    QTest::newRow("C alto") << "c"
                            << "1,5"
                            << "C (1,5) precisa estar entre 0 e 1.";
    QTest::newRow("P negativo") << "p"
                                << "-1"
                                << "P (-1) precisa estar entre 0 e 1.";
    QTest::newRow("K texto") << "k"
                             << "abc"
                             << "K: \"abc\" não é um número.";
}

void TestJanelaPerda::perdaRecusaForaDaFaixa()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    Erros erros;
    PlanoPerda plano;
    JanelaPerda janela(QStringLiteral("Campinas"), 6665.78, std::nullopt, Campinas, plano);
    for (const char* nome : {"k", "l", "s", "c", "p"})
        Filho<QLineEdit>(janela, nome)->setText(QStringLiteral("0,01"));
    Filho<QLineEdit>(janela, qPrintable(campo))->setText(texto);
    QTest::mouseClick(Filho<QPushButton>(janela, "calcular"), Qt::LeftButton);
    // Calcular reports one error, the message as RelatorioErros::TextoExibido presents it, and
    // leaves the result label empty.
    QCOMPARE(erros.textos, QStringList{RelatorioErros::TextoExibido(mensagem)});
    QCOMPARE(Filho<QLabel>(janela, "resultado")->text(), QString());
}

// The year's R unless chosen here, and A follows every input without Calcular; what keeps
// the inputs from an A is said in its place, never in a box per key.
void TestJanelaPerda::perdaSegueCadaEntradaComRDoAno()
{
    Erros erros;
    PlanoPerda plano;
    plano.DefinePeriodo(Periodo{QDate(2025, 10, 1), QDate(2026, 1, 31)});
    JanelaPerda janela(QStringLiteral("Campinas"), 6665.78, 666.578, Campinas, plano);
    // The plan has a period, but the window still starts on the year's R.
    QVERIFY(Filho<QRadioButton>(janela, "rAnual")->isChecked());
    auto* resultado = Filho<QLabel>(janela, "resultado");
    // With K still empty, the reason appears in the result label. The label holds the quotes
    // escaped as &quot;.
    QVERIFY2(resultado->text().contains(QStringLiteral("K: &quot;&quot; não é um número")),
             qPrintable(resultado->text()));
    QVERIFY(!plano.Perda());

    const QList<std::pair<const char*, QString>> entradas = {
        {"k", "0,03"}, {"l", "100"}, {"s", "10"}, {"c", "0.2"}, {"p", "0,5"}};
    for (const auto& [campo, texto] : entradas) {
        // selectAll and then keyClicks replace each field's text one key at a time. The A that
        // follows comes without Calcular.
        Filho<QLineEdit>(janela, campo)->selectAll();
        QTest::keyClicks(Filho<QLineEdit>(janela, campo), texto);
    }
    QVERIFY2(resultado->text().contains(QStringLiteral("A = 54,2 ± 5,4 t ha⁻¹ ano⁻¹")), qPrintable(resultado->text()));
    // The plan's loss records which R it used, here "do ano".
    QVERIFY(plano.Perda() && plano.Perda()->textoR == QStringLiteral("do ano"));

    // The period's R once chosen here; then back to the year's.
    Filho<QRadioButton>(janela, "rPeriodo")->setChecked(true);
    QVERIFY2(resultado->text().contains(QStringLiteral("t ha⁻¹ de 01/10/2025 a 31/01/2026")),
             qPrintable(resultado->text()));
    // Choosing the period here sets rDoPeriodo in the inputs the plan keeps.
    QVERIFY(plano.Entradas().rDoPeriodo);
    Filho<QLineEdit>(janela, "p")->setText(QStringLiteral("2"));
    QVERIFY2(resultado->text().contains(QStringLiteral("P (2) precisa estar entre 0 e 1.")),
             qPrintable(resultado->text()));
    // An out-of-range P removes the plan's loss and opens no error box. The plan still keeps the
    // raw texts, "2" included.
    QVERIFY(!plano.Perda());
    QCOMPARE(erros.textos, QStringList());
    QCOMPARE(plano.Entradas(), (EntradasPerda{QStringLiteral("0,03"), QStringLiteral("100"), QStringLiteral("10"),
                                              QStringLiteral("0.2"), QStringLiteral("2"), true, false}));
}

// The period, the stages and the soil-loss inputs outlive the program; a stored plan that
// does not read as one is left out whole.
void TestJanelaPerda::planoVoltaNaProximaSessao()
{
    QStandardPaths::setTestModeEnabled(true);
    // The settings start empty, so Restaura can only find what guarda writes.
    QSettings().clear();
    const std::vector<EstagioCultura> estagios = {{QStringLiteral("Preparo"), 15, 10, 0.6},
                                                  {QStringLiteral("Colheita"), 28, 2, 0.25}};
    // guarda writes a complete plan through a fresh PlanoPerda. Each round of the loop below calls
    // it again, so only one key is spoiled at a time.
    const auto guarda = [&] {
        PlanoPerda plano;
        plano.DefinePeriodo(Periodo{QDate(2025, 10, 1), QDate(2026, 3, 31)});
        plano.DefineEstagios(estagios);
        plano.DefineEntradas({QStringLiteral("0,03"), QStringLiteral("80"), QStringLiteral("9"), QStringLiteral("1"),
                              QStringLiteral("0,5"), true, true});
        plano.Guarda();
    };
    guarda();
    PlanoPerda lido;
    lido.Restaura();
    // Restaura must return the period, each stage field by field, both flags and the texts exactly
    // as they were stored.
    QCOMPARE(lido.PeriodoEscolhido(), (std::optional<Periodo>(Periodo{QDate(2025, 10, 1), QDate(2026, 3, 31)})));
    QCOMPARE(lido.Estagios().size(), estagios.size());
    for (std::size_t i = 0; i < estagios.size(); ++i) {
        QCOMPARE(lido.Estagios()[i].nome, estagios[i].nome);
        QCOMPARE(lido.Estagios()[i].dia, estagios[i].dia);
        QCOMPARE(lido.Estagios()[i].mes, estagios[i].mes);
        QCOMPARE(lido.Estagios()[i].razao, estagios[i].razao);
    }
    QVERIFY(lido.Entradas().rDoPeriodo && lido.Entradas().cDosEstagios);
    QCOMPARE(lido.Entradas().l, QStringLiteral("80"));

    // A day the month has not, or a ratio above 1: none of the stages come back.
    for (const auto& [chave, valor] :
         {std::pair{"plano/estagios/2/dia", QVariant(31)}, std::pair{"plano/estagios/1/razao", QVariant(1.5)}}) {
        guarda();
        QSettings().setValue(QString::fromLatin1(chave), valor);
        PlanoPerda estragado;
        estragado.Restaura();
        // One bad key drops every stage, while the period from the same store still comes back.
        QVERIFY2(estragado.Estagios().empty(), chave);
        QVERIFY(estragado.PeriodoEscolhido());
    }
    // Clearing again leaves no plan behind for later runs that read the same settings.
    QSettings().clear();
}

QTEST_MAIN(TestJanelaPerda)
#include "TestesJanelaPerda.moc"
