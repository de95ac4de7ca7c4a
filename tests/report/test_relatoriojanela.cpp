// The report window: what it loads on activation, the file it leaves behind, printing to a
// PDF read back as text, and the error road. Offscreen; nothing modal is ever shown.

#include "FRelatorioErosividade.h"
#include "RelatorioErros.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Returns the map exporter the window is given. It paints a flat 448 by 448 light-blue picture and
// saves it as BMP at whatever path the window asks for. The tests later recognise the map by that
// size, both in the viewer's resources and in the printed PDF.
ExportaMapa ExportaBranco()
{
    return [](const QString& arquivo) {
        QImage figura(448, 448, QImage::Format_RGB32);
        figura.fill(QColor(200, 220, 255));
        figura.save(arquivo, "BMP");
    };
}

// Place data shared by every test. The report is checked for "7124 MJ mm h", so the 7123.5 set
// here appears rounded to a whole number. The latitude, longitude and altitude texts are searched
// for verbatim in the printed PDF, the altitude with " m" after it.
DadosRelatorio Campinas()
{
    DadosRelatorio d;
    d.NomeLocal = QStringLiteral("São José dos Campos");
    d.TxtLatitude = QStringLiteral("23°10'45\"");
    d.TxtLongitude = QStringLiteral("45°53'13\"");
    d.TxtAltitude = QStringLiteral("600");
    d.Erosividade = 7123.5;
    d.ExEsquerda = 350;
    d.EyTopo = 270;
    return d;
}

// Runs the pdftotext tool whose path the build supplies, asking for UTF-8 and for the text on
// standard output ("-"). A run that does not finish in 30 s yields an empty string, so every
// contains() check on it fails instead of the test hanging.
QString TextoDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "WIDTHxHEIGHT" of every picture in the PDF.
QStringList ImagensDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral(PDFIMAGES), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(30000))
        return {};
    // pdfimages -list opens with a column header line and a dashed rule, hence mid(2).
    // simplified() collapses the column padding, so fields 3 and 4 are the width and the height.
    // The empty last line has too few fields and is skipped.
    QStringList tamanhos;
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& linha : linhas.mid(2)) {
        const QStringList campos = linha.simplified().split(QLatin1Char(' '));
        if (campos.size() > 4)
            tamanhos << campos[3] + QLatin1Char('x') + campos[4];
    }
    return tamanhos;
}

// Captures what the general error report would show.
class Erros {
public:
    // Installs a destination that appends each message to textos and keeps the destination it
    // replaced. The destructor puts that one back, so messages are captured only while the object
    // lives and no error box is shown.
    Erros()
    {
        anterior_ = RelatorioErros::InstalaDestino([this](QWidget*, const QString& t) { textos << t; });
    }
    ~Erros() { RelatorioErros::InstalaDestino(anterior_); }
    QStringList textos;

private:
    RelatorioErros::Destino anterior_;
};

// Shows the window and waits for it to become active, which is what starts loading the report in
// these tests; a timeout returns false, so the caller's QVERIFY fails.
bool Ativa(QWidget& janela)
{
    janela.show();
    return QTest::qWaitForWindowActive(&janela);
}

} // namespace

class TesteRelatorioJanela : public QObject {
    Q_OBJECT
private slots:
    void ativacaoCarregaEApagaORelatorio();
    void imprimeTudoEmPdf();
    void impressaoPeloBotao_data();
    void impressaoPeloBotao();
    void falhaNaoCarregaNada();
    void destruicaoApagaBitBmp();
};

void TesteRelatorioJanela::ativacaoCarregaEApagaORelatorio()
{
    QTemporaryDir dir;
    Erros erros;
    TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    // The window is already maximized on construction, before it is ever shown.
    QVERIFY(janela.windowState() & Qt::WindowMaximized);
    QVERIFY(Ativa(janela));
    // Loading completes after activation, not during it. QTRY_VERIFY keeps the event loop running
    // until the window reports success or the wait times out.
    QTRY_VERIFY(janela.RelatorioCarregado());
    QVERIFY(erros.textos.isEmpty());

    // After loading, the intermediate HTML is gone but the exported map stays in the folder.
    QVERIFY(!QFile::exists(dir.filePath("Relat.html")));
    QVERIFY(QFile::exists(dir.filePath("imagemSP.bmp")));
    const QString texto = janela.Viewer()->toPlainText();
    QVERIFY2(texto.contains(QStringLiteral("São José dos Campos")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("RELATÓRIO")));
    QVERIFY(texto.contains(QStringLiteral("7124 MJ mm h")));
    QCOMPARE(janela.Viewer()->documentTitle(), QStringLiteral("Erosividade da Chuva para o Estado de São Paulo"));

    // The picture lives in the document, not in the file: removing it changes nothing.
    const QString src = QDir::toNativeSeparators(dir.path()) + QDir::separator() + QStringLiteral("imagemSP.bmp");
    QVERIFY(QFile::remove(dir.filePath("imagemSP.bmp")));
    // The image resource is looked up by the file's native path, separator included, so the lookup
    // must spell it the same way; the picture is still there after its file was deleted.
    const QVariant figura = janela.Viewer()->document()->resource(QTextDocument::ImageResource, QUrl(src));
    QCOMPARE(figura.value<QImage>().size(), QSize(448, 448));

    // A second activation does not write the report again.
    janela.hide();
    QVERIFY(Ativa(janela));
    // Had the report been written again, the exporter would have recreated imagemSP.bmp, which was
    // removed above; its absence shows the second activation reused what was already loaded.
    QVERIFY(!QFile::exists(dir.filePath("imagemSP.bmp")));
}

void TesteRelatorioJanela::imprimeTudoEmPdf()
{
    QTemporaryDir dir;
    Erros erros;
    TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());

    // Printing needs neither the page nor the picture on disk any more.
    QVERIFY(QFile::remove(dir.filePath("imagemSP.bmp")));
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("relatorio.pdf");
    impressora.setOutputFileName(pdf);
    // The printer is configured by the test, so the window's own print dialog is never reached;
    // printing also names the job after the document's title.
    janela.ImprimeEm(impressora);
    QCOMPARE(impressora.docName(), QStringLiteral("Erosividade da Chuva para o Estado de São Paulo"));

    const QString texto = TextoDoPdf(pdf);
    for (const char* esperado : {"RELATÓRIO", "LOCALIZAÇÃO:", "São José dos Campos", "23°10'45\"", "45°53'13\"",
                                 "600 m", "7124 MJ mm h", "MAPA DE LOCALIZAÇÃO:"}) {
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    }
    // The map reaches the PDF at its exported 448 by 448 pixels.
    QVERIFY(ImagensDoPdf(pdf).contains(QStringLiteral("448x448")));
}

void TesteRelatorioJanela::impressaoPeloBotao_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("cancelado") << false;
    QTest::newRow("confirmado") << true;
}

void TesteRelatorioJanela::impressaoPeloBotao()
{
    QFETCH(bool, confirma);
    QTemporaryDir dir;
    Erros erros;
    TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    const QString pdf = dir.filePath("botao.pdf");
    int perguntas = 0;
    // Stands in for the print dialog: it counts its calls, points the printer at a PDF and returns
    // confirma. A false return plays a cancelled dialog, so no file is written in that row.
    janela.DefinePerguntaImpressora([&](QPrinter& impressora, QWidget*) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        return confirma;
    });
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());
    janela.ToolButton1Click();
    QCOMPARE(perguntas, 1);
    QCOMPARE(QFile::exists(pdf), confirma);
    if (confirma)
        QVERIFY(TextoDoPdf(pdf).contains(QStringLiteral("São José dos Campos")));
    QVERIFY(erros.textos.isEmpty());
}

void TesteRelatorioJanela::falhaNaoCarregaNada()
{
    QTemporaryDir dir;
    QFile comum(dir.filePath("arquivo-comum"));
    QVERIFY(comum.open(QIODevice::WriteOnly));
    comum.close();
    Erros erros;
    const QString pasta = dir.filePath("arquivo-comum/sub"); // cannot hold files, even for root
    TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), pasta);
    int perguntas = 0;
    janela.DefinePerguntaImpressora([&](QPrinter& impressora, QWidget*) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(dir.filePath("vazio.pdf"));
        return true;
    });
    QVERIFY(Ativa(janela));
    // The single error arrives after activation, hence QTRY_COMPARE. Its text names the report
    // file that could not be written.
    QTRY_COMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos.first().contains(QStringLiteral("Relat.html")), qPrintable(erros.textos.first()));
    QVERIFY(!janela.RelatorioCarregado());
    QVERIFY(janela.Viewer()->toPlainText().isEmpty());
    // The print dialog still opens; nothing is printed.
    janela.ToolButton1Click();
    QCOMPARE(perguntas, 1);
    // The question was asked and confirmed, yet with no report loaded no PDF appears.
    QVERIFY(!QFile::exists(dir.filePath("vazio.pdf")));
    QVERIFY(janela.isVisible()); // the window stays open
}

void TesteRelatorioJanela::destruicaoApagaBitBmp()
{
    QTemporaryDir dir;
    QFile bit(dir.filePath("Bit.bmp"));
    QVERIFY(bit.open(QIODevice::WriteOnly));
    bit.close();
    {
        // Destroying the window deletes Bit.bmp from its folder, even though the window was never
        // shown and no report was loaded.
        TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    }
    QVERIFY(!QFile::exists(dir.filePath("Bit.bmp")));
    {
        // Absent: nothing to do, no error.
        TFRelatorioErosividade janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    }
}

// QTEST_MAIN builds the application object that widgets need. The moc include after it supplies
// the Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(TesteRelatorioJanela)
#include "test_relatoriojanela.moc"
