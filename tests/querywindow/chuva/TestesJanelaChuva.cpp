// The rain-record window: the work runs off the window's thread and ends in the table, the
// charts, the summary and the comparison with the map; it can be cancelled; the storms are
// saved as the CLI writes them; an unreadable record is reported once.

#include "location/PastaDados.h"
#include "querywindow/chuva/DialogoMinhaEstacao.h"
#include "querywindow/chuva/JanelaChuva.h"
#include "tests/querywindow/ApoioJanelas.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using apoio_janelas::Filho;

namespace {

// `anos` whole years of 5-minute rows from 2001, with a storm of 1, 3, 8, 5, 2, 1 mm at
// 14:00 on the 10th of each month, and in each January one more of twice the depths.
QString Registro(const QTemporaryDir& dir, int anos)
{
    // The year count is part of the name, so records of different lengths written to the shared
    // folder dir_ never overwrite each other within a run.
    const QString nome = dir.filePath(QStringLiteral("registro-%1.csv").arg(anos));
    QFile f(nome);
    // qFatal stops the run, since a helper that returns a QString cannot use QVERIFY.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("sem arquivo");
    f.write("data_hora;chuva_mm\n");
    const double tempestade[] = {1, 3, 8, 5, 2, 1};
    // Times are kept in UTC so addSecs steps 300 s with no daylight-saving jumps. Rows run from
    // 00:05 on the first day of 2001 to 00:00 on the first day of 2001 + anos inclusive: two
    // non-leap years give 730 × 288 = 210 240 rows.
    const QDateTime inicio(QDate(2001, 1, 1), QTime(0, 5), Qt::UTC);
    const QDateTime fim(QDate(2001 + anos, 1, 1), QTime(0, 0), Qt::UTC);
    for (QDateTime t = inicio; t <= fim; t = t.addSecs(300)) {
        const QDate d = t.date();
        // k counts the rows of the 14:00 hour: 14:05 gives 1 and 14:30 gives 6, so a storm fills
        // the six rows from 14:05 to 14:30; 14:00, 14:35 onwards and every other hour fall outside
        // 1..6.
        const int k = t.time().hour() == 14 ? t.time().minute() / 5 : 0;
        double mm = 0;
        if (k >= 1 && k <= 6 && d.day() == 10)
            mm = tempestade[k - 1];
        // On the 20th of January the depths are doubled to 2, 6, 16, 10, 4, 2 mm, 40 mm in all
        // against 20 mm for each storm on the 10th; this is the 40,0 read back from the table.
        if (k >= 1 && k <= 6 && d.day() == 20 && d.month() == 1)
            mm = 2 * tempestade[k - 1];
        // Each row is the time as yyyy-MM-dd HH:mm, a semicolon and the depth as
        // QByteArray::number writes it, with a dot and no trailing zeros (8, not 8.0).
        f.write(t.toString(QStringLiteral("yyyy-MM-dd HH:mm;")).toLatin1() + QByteArray::number(mm) + '\n');
    }
    return nome;
}

} // namespace

class TestJanelaChuva : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void calculaMostraEComparaComOMapa();
    void cancela();
    void registroIlegivelDitoUmaVez();
    void usarComoEstacaoSoComLugarEIntervalo_data();
    void usarComoEstacaoSoComLugarEIntervalo();
    void dialogoDaEstacaoPedeNomeEAltitude();

private:
    // Loaded once in initTestCase and shared by every test; consulta_ is declared after it, so it
    // is destroyed first and never outlives the data it was built from.
    PastaDados dados_;
    std::unique_ptr<ConsultaLocal> consulta_;
    // One folder for the whole class: Registro names its files by year count, and the other tests
    // use names of their own.
    QTemporaryDir dir_;
};

void TestJanelaChuva::initTestCase()
{
    dados_.Carrega(QStringLiteral(PLUVIAR_DADOS));
    // Every test needs estimates at the typed place, so a data folder that cannot estimate stops
    // the class here.
    QVERIFY(dados_.PodeEstimar());
    consulta_ = std::make_unique<ConsultaLocal>(dados_);
}

void TestJanelaChuva::calculaMostraEComparaComOMapa()
{
    JanelaChuva janela(consulta_.get());
    janela.show();
    // The spies are attached before the click so a Concluido emitted quickly is still counted.
    QSignalSpy fim(&janela, &JanelaChuva::Concluido);
    QSignalSpy lugar(&janela, &JanelaChuva::LugarComparado);
    Filho<QLineEdit>(janela, "ArquivoRegistro")->setText(Registro(dir_, 2));
    // Coordinates are typed with a decimal comma; -22,9 and -47,06 come back below as 22°54'00"
    // and 47°03'36" (0,9 × 60 = 54 minutes; 0,06 × 60 = 3,6 minutes, that is 3'36").
    Filho<QLineEdit>(janela, "Latitude")->setText(QStringLiteral("-22,9"));
    Filho<QLineEdit>(janela, "Longitude")->setText(QStringLiteral("-47,06"));
    QTest::mouseClick(Filho<QPushButton>(janela, "Calcular"), Qt::LeftButton);
    // The work runs off the window's thread, so QTRY_COMPARE processes events until Concluido has
    // arrived exactly once.
    QTRY_COMPARE(fim.count(), 1);

    // 12 storms a year and one more in January, two years; sorted by EI30, the January
    // storms of twice the depths come first.
    auto* tabela = Filho<QTableWidget>(janela, "Tempestades");
    // Two years of 12 monthly storms plus the January one: 2 × 13 = 26 rows.
    QCOMPARE(tabela->rowCount(), 26);
    // After sorting column 6 downwards the top row is a storm on the 20th of January; mid(4, 6) of
    // a date such as 2001-01-20 keeps "-01-20", so either year passes.
    tabela->sortItems(6, Qt::DescendingOrder);
    QCOMPARE(tabela->item(0, 0)->text().mid(4, 6), QStringLiteral("-01-20"));
    QCOMPARE(tabela->item(0, 2)->text(), QStringLiteral("40,0"));
    // The last row after the sort, the weakest storm, is still marked erosive, in line with "26
    // erosivas" in the summary.
    QCOMPARE(tabela->item(25, 7)->text(), QStringLiteral("sim"));

    // The months' bars and, over the years' bars, R and both ends of its interval.
    QChart* mensal = Filho<QChartView>(janela, "GraficoMensal")->chart();
    auto* barrasMes = qobject_cast<QBarSeries*>(mensal->series().at(0));
    QVERIFY(barrasMes);
    QCOMPARE(barrasMes->barSets().at(0)->count(), 12);
    // January holds two storms and February one, so January's bar must be the taller.
    QVERIFY(barrasMes->barSets().at(0)->at(0) > barrasMes->barSets().at(0)->at(1));
    QChart* anual = Filho<QChartView>(janela, "GraficoAnual")->chart();
    int linhas = 0;
    // Only line series are counted, R and the two ends of its interval, whatever bar series share
    // the chart.
    for (QAbstractSeries* s : anual->series())
        linhas += qobject_cast<QLineSeries*>(s) != nullptr;
    QCOMPARE(linhas, 3);
    QVERIFY(anual->title().contains(QStringLiteral("R = ")));

    const QString resumo = Filho<QTextBrowser>(janela, "Resumo")->toPlainText();
    QVERIFY2(resumo.contains(QStringLiteral("26 tempestades, 26 erosivas")), qPrintable(resumo));
    QVERIFY2(resumo.contains(QStringLiteral("2 ano(s) completo(s)")), qPrintable(resumo));
    const QString comparacao = Filho<QLabel>(janela, "Comparacao")->text();
    QVERIFY2(comparacao.contains(QStringLiteral("Mapa em 22°54'00\", 47°03'36\"")), qPrintable(comparacao));
    // The record's R must come out below the map's value at that place and outside the map's
    // interval there.
    QVERIFY2(comparacao.contains(QStringLiteral("abaixo do mapa, fora do intervalo")), qPrintable(comparacao));
    // LugarComparado is emitted once for the comparison and carries the map's result for the
    // place.
    QCOMPARE(lugar.count(), 1);
    QCOMPARE(lugar.at(0).at(0).value<ResultadoLocal>().txtLatitude, QStringLiteral("22°54'00\""));

    const QString csv = dir_.filePath(QStringLiteral("eventos.csv"));
    // perguntaArquivoSalvar is replaced so no file dialog opens; the save goes straight to csv.
    janela.perguntaArquivoSalvar = [&] { return csv; };
    QTest::mouseClick(Filho<QPushButton>(janela, "SalvarEventos"), Qt::LeftButton);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhasCsv = f.readAll().split('\n');
    QCOMPARE(linhasCsv.at(0), QByteArray(CabecalhoEventosCsv));
    // The file keeps time order although the table was just sorted by EI30: its first storm is the
    // one on the 10th, not the doubled one. Numbers use dots, 20.00 is 1 + 3 + 8 + 5 + 2 + 1 mm,
    // and the storm is listed from 14:00 although its first rain row is stamped 14:05.
    QCOMPARE(linhasCsv.at(1), QByteArray("2001-01-10 14:00;2001-01-10 14:30;30;20.00;64.00;40.00;5.2758;211.03;1"));

    // Screenshots are taken only when PLUVIAR_CAPTURA_CHUVA is set; its value is the prefix of the
    // three image files.
    if (const QString captura = qEnvironmentVariable("PLUVIAR_CAPTURA_CHUVA"); !captura.isEmpty()) {
        janela.resize(1100, 800);
        janela.grab().save(captura + QStringLiteral("-resumo.png"));
        auto* abas = janela.findChild<QTabWidget*>(QStringLiteral("Abas"));
        abas->setCurrentIndex(1);
        janela.grab().save(captura + QStringLiteral("-tabela.png"));
        abas->setCurrentIndex(2);
        janela.grab().save(captura + QStringLiteral("-graficos.png"));
    }
}

void TestJanelaChuva::cancela()
{
    // Twelve years from 2001 hold three leap years, 4 383 days or about 1,26 million rows, so the
    // work is still running when Cancelar is clicked.
    const QString grande = Registro(dir_, 12); // about 25 MB, many pieces
    JanelaChuva janela(consulta_.get());
    QSignalSpy fim(&janela, &JanelaChuva::Concluido);
    Filho<QLineEdit>(janela, "ArquivoRegistro")->setText(grande);
    QTest::mouseClick(Filho<QPushButton>(janela, "Calcular"), Qt::LeftButton);
    // Calcular is disabled while the work runs, which also shows the cancel below reaches a
    // running calculation.
    QVERIFY(!Filho<QPushButton>(janela, "Calcular")->isEnabled());
    QTest::mouseClick(Filho<QPushButton>(janela, "Cancelar"), Qt::LeftButton);
    // A cancelled run still ends with one Concluido, and leaves an empty table and nothing to
    // save.
    QTRY_COMPARE(fim.count(), 1);
    QCOMPARE(Filho<QTextBrowser>(janela, "Resumo")->toPlainText(), QStringLiteral("Cálculo cancelado."));
    QCOMPARE(Filho<QTableWidget>(janela, "Tempestades")->rowCount(), 0);
    QVERIFY(Filho<QPushButton>(janela, "Calcular")->isEnabled());
    QVERIFY(!Filho<QPushButton>(janela, "SalvarEventos")->isEnabled());
}

void TestJanelaChuva::registroIlegivelDitoUmaVez()
{
    // Created before the window so the message shown while reading is collected in textos.
    apoio_janelas::Erros erros;
    JanelaChuva janela(consulta_.get());
    QSignalSpy fim(&janela, &JanelaChuva::Concluido);
    const QString nome = dir_.filePath(QStringLiteral("nao-existe.csv"));
    Filho<QLineEdit>(janela, "ArquivoRegistro")->setText(nome);
    QTest::mouseClick(Filho<QPushButton>(janela, "Calcular"), Qt::LeftButton);
    QTRY_COMPARE(fim.count(), 1);
    // The unreadable record must give one message, naming the file.
    QCOMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos.at(0).contains(nome), qPrintable(erros.textos.at(0)));
}

void TestJanelaChuva::usarComoEstacaoSoComLugarEIntervalo_data()
{
    QTest::addColumn<int>("anos");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("dica");
    QTest::newRow("lugar e dois anos") << 2 << QStringLiteral("-22,9") << QStringLiteral("Acrescenta");
    // Without a latitude the longitude is left empty as well, so the record has no place at all.
    QTest::newRow("sem lugar") << 2 << QString() << QStringLiteral("lugar do registro é desconhecido");
    // One complete year gives R but no interval, so the button stays off.
    QTest::newRow("um ano, sem intervalo") << 1 << QStringLiteral("-22,9") << QStringLiteral("só ano completo");
    // Zero years selects the hand-written record below instead of Registro.
    QTest::newRow("nenhum ano completo") << 0 << QStringLiteral("-22,9") << QStringLiteral("nenhum ano completo");
}

// The button keeps a station only from a record with a place and an R with its interval;
// otherwise its tooltip says what is missing.
void TestJanelaChuva::usarComoEstacaoSoComLugarEIntervalo()
{
    QFETCH(int, anos);
    QFETCH(QString, latitude);
    QFETCH(QString, dica);
    JanelaChuva janela(consulta_.get());
    auto* usar = Filho<QPushButton>(janela, "UsarComoEstacao");
    // Before any calculation the button is off and its tooltip asks for one.
    QVERIFY(!usar->isEnabled());
    QVERIFY(usar->toolTip().contains(QStringLiteral("Calcule")));
    QSignalSpy fim(&janela, &JanelaChuva::Concluido);
    QString registro;
    if (anos > 0) {
        registro = Registro(dir_, anos);
    } else {
        // Two storms in one month: no year is complete.
        registro = dir_.filePath(QStringLiteral("curto.csv"));
        QFile f(registro);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The record covers only January, from 00:05 on the 1st to 23:55 on the 31st, with one 20
        // mm row on the 10th: no year is covered.
        f.write("data_hora;chuva_mm\n2020-01-01 00:05;0\n2020-01-10 14:05;20\n2020-01-31 23:55;0\n");
    }
    Filho<QLineEdit>(janela, "ArquivoRegistro")->setText(registro);
    Filho<QLineEdit>(janela, "Latitude")->setText(latitude);
    Filho<QLineEdit>(janela, "Longitude")->setText(latitude.isEmpty() ? QString() : QStringLiteral("-47,06"));
    QTest::mouseClick(Filho<QPushButton>(janela, "Calcular"), Qt::LeftButton);
    QTRY_COMPARE(fim.count(), 1);
    QVERIFY2(usar->toolTip().contains(dica), qPrintable(usar->toolTip()));
    // Only the row with a place and two years turns the button on; each other row is told apart by
    // its tooltip.
    QCOMPARE(usar->isEnabled(), dica == QStringLiteral("Acrescenta"));
}

// The dialog's OK waits for a name and an altitude; the station it gives is the proposal
// with them, and an altitude that is not whole metres is refused in Portuguese.
void TestJanelaChuva::dialogoDaEstacaoPedeNomeEAltitude()
{
    MinhaEstacao proposta;
    proposta.nome = QStringLiteral("registro");
    // 22 × 3600 + 54 × 60 = 82 440 s, that is 22°54'00"; the longitude is 47 × 3600 + 3 × 60 + 36
    // = 169 416 s, 47°03'36".
    proposta.latitudeSegundos = 22 * 3600 + 54 * 60;
    proposta.longitudeSegundos = 47 * 3600 + 3 * 60 + 36;
    proposta.erosividade = 7000;
    proposta.meiaLargura90 = 450;
    proposta.fonte = QStringLiteral("registro de chuva r.csv, 2 ano(s) completo(s)");
    DialogoMinhaEstacao dialogo(proposta, std::nullopt);
    QCOMPARE(dialogo.objectName(), QStringLiteral("DialogoMinhaEstacao"));
    auto* ok = dialogo.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The proposal has a name but no altitude, so OK starts disabled.
    QVERIFY(!ok->isEnabled());
    auto* altitude = Filho<QLineEdit>(dialogo, "AltitudeEstacao");
    // Any text in the altitude enables OK; whole metres are checked only when Estacao() is called,
    // which throws EConvertError for 12,5.
    QTest::keyClicks(altitude, QStringLiteral("12,5"));
    QVERIFY(ok->isEnabled());
    QVERIFY_THROWS_EXCEPTION(EConvertError, dialogo.Estacao());
    altitude->clear();
    QTest::keyClicks(altitude, QStringLiteral("650"));
    auto* nome = Filho<QLineEdit>(dialogo, "NomeEstacao");
    // Clearing the name disables OK again even with a valid altitude.
    nome->clear();
    QVERIFY(!ok->isEnabled());
    // Spaces around the name are trimmed in the station given back.
    nome->setText(QStringLiteral("  Sítio  "));
    const MinhaEstacao e = dialogo.Estacao();
    QCOMPARE(e.nome, QStringLiteral("Sítio"));
    QCOMPARE(e.altitude, 650);
    // Position, R and source pass through from the proposal unchanged; only the name and altitude
    // come from the dialog.
    QCOMPARE(e.latitudeSegundos, proposta.latitudeSegundos);
    QCOMPARE(e.erosividade, 7000.0);
    QCOMPARE(e.fonte, proposta.fonte);
}

QTEST_MAIN(TestJanelaChuva)
#include "TestesJanelaChuva.moc"
