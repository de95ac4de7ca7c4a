// The report window: what it loads on activation, the private folder it writes in and
// leaves nothing of, printing and saving as PDF read back as text, and the error road.
// Offscreen; nothing modal is ever shown.

#include "common/Excecoes.h"
#include "common/erros/RelatorioErros.h"
#include "report/JanelaRelatorio.h"
#include "tests/querywindow/ApoioJanelas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

#include <array>
#include <optional>

namespace {

using apoio_janelas::Erros;

// Writes a 448 by 448 BMP filled with one light colour at the path it is given, so the tests can
// later find "448x448" both among the document's resources and among the PDF's images.
ExportaMapa ExportaBranco()
{
    return [](const QString& arquivo) {
        QImage figura(448, 448, QImage::Format_RGB32);
        figura.fill(QColor(200, 220, 255));
        figura.save(arquivo, "BMP");
    };
}

// Place data used by most tests. Erosividade 7123.5 rounds to a whole 7124, which is what the
// "7124 MJ mm h" checks look for. The name is what both the plain-text checks and the proposed PDF
// name expect.
DadosRelatorio Campinas()
{
    DadosRelatorio d;
    d.nomeLocal = QStringLiteral("São José dos Campos");
    d.txtLatitude = QStringLiteral("23°10'45\"");
    d.txtLongitude = QStringLiteral("45°53'13\"");
    d.txtAltitude = QStringLiteral("600");
    d.erosividade = 7123.5;
    d.exEsquerda = 350;
    d.eyTopo = 270;
    return d;
}

// An estimate with everything the report can show beside the place.
DadosRelatorio EstimativaCompleta()
{
    // Starts from Campinas() so the coordinates and map position stay the same; only the name and
    // the estimate's fields change.
    DadosRelatorio d = Campinas();
    d.nomeLocal = QStringLiteral("Sítio <Boa Vista> & Cia");
    d.erosividade = 6665.78;
    d.fonte = QStringLiteral("estimativa do modelo, ajustado aos fatores R das estações");
    d.meiaLargura90 = 850.4;
    d.avisos = {QStringLiteral("Distância à estação mais próxima ≥ 100 km.")};
    // Campinas's monthly EI30 from the station file.
    d.mensal = std::array<double, 12>{1476.24, 1313.92, 547.66, 132.27, 97.50,  116.67,
                                      116.28,  49.39,   166.75, 721.06, 677.89, 1250.15};
    // October 2025 to January 2026 of those values, with the interval scaled by its share.
    ErosividadePeriodo periodo;
    periodo.inicio = QDate(2025, 10, 1);
    periodo.fim = QDate(2026, 1, 31);
    // October 721.06 + November 677.89 + December 1250.15 + January 1476.24 of the monthly values
    // below add up to 4125.34.
    periodo.valor = 4125.34;
    // 4125.34 / 6665.78 ≈ 0.6189, which the PDF is expected to show as "61,9 % do ano".
    periodo.fracaoAno = 4125.34 / 6665.78;
    // 850.4 × 0.6189 ≈ 526.3, which is why the period line is expected to read "4125 ± 526".
    periodo.meiaLargura90 = 850.4 * periodo.fracaoAno;
    d.periodo = periodo;
    return d;
}

// "WIDTHxHEIGHT" of every picture the loaded document holds as its own resource.
QStringList ImagensDoDocumento(QTextDocument& documento)
{
    // Walks every fragment of every block; only fragments with an image format name a picture.
    QStringList tamanhos;
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat formato = it.fragment().charFormat();
            if (!formato.isImageFormat())
                continue;
            // The image format's name is the key the picture was stored under. A name with no
            // stored resource gives a null image, which is listed as "0x0" and fails the
            // comparison.
            const QImage figura =
                documento.resource(QTextDocument::ImageResource, QUrl(formato.toImageFormat().name())).value<QImage>();
            tamanhos << QStringLiteral("%1x%2").arg(figura.width()).arg(figura.height());
        }
    }
    return tamanhos;
}

// Runs the program named by PDFTOTEXT, writing UTF-8 text to standard output ("-").
QString TextoDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral(PDFTOTEXT), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // After 30 seconds without finishing, the result is an empty text, so every later contains()
    // check fails instead of the test hanging.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "WIDTHxHEIGHT" of every picture in the PDF.
QStringList ImagensDoPdf(const QString& pdf)
{
    // Asks the program named by PDFIMAGES for its listing of the PDF's images.
    QProcess p;
    p.start(QStringLiteral(PDFIMAGES), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(30000))
        return {};
    QStringList tamanhos;
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Skips the two header rows. In each remaining row, fields 3 and 4 (counting from zero) are
    // joined as WIDTHxHEIGHT. Rows with five fields or fewer, such as the empty last line, are
    // dropped.
    for (const QString& linha : linhas.mid(2)) {
        const QStringList campos = linha.simplified().split(QLatin1Char(' '));
        if (campos.size() > 4)
            tamanhos << campos[3] + QLatin1Char('x') + campos[4];
    }
    return tamanhos;
}

// An export that notes the folder it was asked to write into and whether only the user can
// enter it, then writes as ExportaBranco does.
struct ExportaAnotada {
    // The folder the window asked the export to write into; it is read after the window has
    // deleted that folder.
    QString pasta;
    // Recorded while the folder still exists, because the test can only check it afterwards.
    bool privada = false;
    ExportaMapa Funcao()
    {
        // The function captures this, so the ExportaAnotada must outlive every window that calls
        // it.
        return [this](const QString& arquivo) {
            pasta = QFileInfo(arquivo).absolutePath();
            const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
            // True only when no group or other permission bit is set on the folder.
            privada = (QFileInfo(pasta).permissions() & outros) == 0;
            ExportaBranco()(arquivo);
        };
    }
};

// Points QDir::tempPath() elsewhere for the lifetime of the object.
class PastaTemporaria {
public:
    // Stores the earlier TMPDIR so the destructor can put it back. QDir::tempPath() reads TMPDIR
    // on Unix when it is called, so this object must exist before the window creates its folder.
    explicit PastaTemporaria(const QString& pasta) : pasta_(pasta), anterior_(qgetenv("TMPDIR"))
    {
        // encodeName gives the path in the local 8-bit encoding the environment expects, so
        // accented or quoted folder names survive.
        qputenv("TMPDIR", QFile::encodeName(pasta));
    }
    ~PastaTemporaria()
    {
        // An earlier TMPDIR that was set but empty is unset here rather than restored as empty.
        if (anterior_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", anterior_);
    }
    const QString& Pasta() const { return pasta_; }

private:
    QString pasta_;
    QByteArray anterior_;
};

// The window loads its report when it is activated, so tests call this before waiting on
// RelatorioCarregado(). It returns false if the window is not activated within QTest's default
// timeout.
bool Ativa(QWidget& janela)
{
    janela.show();
    return QTest::qWaitForWindowActive(&janela);
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TesteRelatorioJanela : public QObject {
    Q_OBJECT
private slots:
    void ativacaoCarregaSemDeixarArquivos_data();
    void ativacaoCarregaSemDeixarArquivos();
    void imprimeTudoEmPdf();
    void estimativaCompletaNoPdf_data();
    void estimativaCompletaNoPdf();
    void impressaoPeloBotao_data();
    void impressaoPeloBotao();
    void salvaPdfPeloBotao_data();
    void salvaPdfPeloBotao();
    void nomePdfProposto_data();
    void nomePdfProposto();
    void falhaAoSalvarPdf_data();
    void falhaAoSalvarPdf();
    void falhaNaoCarregaNada_data();
    void falhaNaoCarregaNada();
    void destruicaoApagaBitBmp();
};

void TesteRelatorioJanela::ativacaoCarregaSemDeixarArquivos_data()
{
    QTest::addColumn<QString>("subpastaTemporaria");
    // An empty subfolder makes TMPDIR the temporary folder itself.
    QTest::newRow("comum") << QString();
    // The picture's path goes into the page's markup; these must not break it.
    QTest::newRow("pasta com & e aspas") << QStringLiteral("a & \"b\" <c>");
}

void TesteRelatorioJanela::ativacaoCarregaSemDeixarArquivos()
{
    QFETCH(QString, subpastaTemporaria);
    QTemporaryDir dir, temporarios;
    // mkpath(".") creates nothing new, so the "comum" row uses the temporary folder as it is.
    QVERIFY(QDir(temporarios.path()).mkpath(subpastaTemporaria.isEmpty() ? QStringLiteral(".") : subpastaTemporaria));
    PastaTemporaria tmp(QDir(temporarios.path()).filePath(subpastaTemporaria));
    Erros erros;
    ExportaAnotada exporta;
    // Built before it is shown; nothing has been written yet, so the save button must still be
    // disabled.
    JanelaRelatorio janela(nullptr, Campinas(), exporta.Funcao(), dir.path());
    QVERIFY(janela.windowState() & Qt::WindowMaximized);
    QVERIFY(!janela.findChild<QToolButton*>(QStringLiteral("BSalvarPdf"))->isEnabled());
    QVERIFY(Ativa(janela));
    // Loading happens after activation rather than inside show(), so the state is polled until it
    // turns true or QTRY's timeout expires.
    QTRY_VERIFY(janela.RelatorioCarregado());
    QVERIFY2(erros.textos.isEmpty(), qPrintable(erros.textos.join(u'\n')));
    QVERIFY(janela.findChild<QToolButton*>(QStringLiteral("BSalvarPdf"))->isEnabled());

    // Written in a folder of its own under the temporary folder, closed to other users,
    // and gone with everything in it once loaded; the program's folder is left untouched.
    QCOMPARE(QFileInfo(exporta.pasta).absolutePath(), QFileInfo(tmp.Pasta()).absoluteFilePath());
    // Permissions were read by the export while the folder still existed. Here the test only
    // checks what was recorded then.
    QVERIFY(exporta.privada);
    // The folder the export wrote into has already been removed, pictures and page included.
    QVERIFY(!QFileInfo::exists(exporta.pasta));
    // Hidden and System are added so that a dot-file or special file left in the program's folder
    // would also fail the check.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

    const QString texto = janela.Visor()->toPlainText();
    QVERIFY2(texto.contains(QStringLiteral("São José dos Campos")), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("RELATÓRIO")));
    QVERIFY(texto.contains(QStringLiteral("7124 MJ mm h")));
    QCOMPARE(janela.Visor()->documentTitle(), QStringLiteral("Erosividade da Chuva para o Estado de São Paulo"));
    // The picture lives in the document, under the name the page gave it.
    const QString src = QDir::toNativeSeparators(exporta.pasta) + QDir::separator() + QStringLiteral("imagemSP.bmp");
    // The key is the same native path text that the page's image source names, with separators and
    // a trailing folder separator.
    const QVariant figura = janela.Visor()->document()->resource(QTextDocument::ImageResource, QUrl(src));
    QCOMPARE(figura.value<QImage>().size(), QSize(448, 448));

    // A second activation does not write the report again.
    const QString primeira = exporta.pasta;
    // Hiding and showing activates the window again. Had the report been written again, the export
    // would have recorded a new private folder.
    janela.hide();
    QVERIFY(Ativa(janela));
    QCOMPARE(exporta.pasta, primeira);
}

void TesteRelatorioJanela::imprimeTudoEmPdf()
{
    QTemporaryDir dir;
    Erros erros;
    JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());

    // A high-resolution PDF printer stands in for a real printer, so the output can be read back
    // as text.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("relatorio.pdf");
    impressora.setOutputFileName(pdf);
    janela.ImprimeEm(impressora);
    // ImprimeEm is expected to give the printer the document's title as its document name.
    QCOMPARE(impressora.docName(), QStringLiteral("Erosividade da Chuva para o Estado de São Paulo"));

    const QString texto = TextoDoPdf(pdf);
    for (const char* esperado : {"RELATÓRIO", "LOCALIZAÇÃO:", "São José dos Campos", "23°10'45\"", "45°53'13\"",
                                 "600 m", "7124 MJ mm h", "MAPA DE LOCALIZAÇÃO:"}) {
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    }
    QVERIFY(ImagensDoPdf(pdf).contains(QStringLiteral("448x448")));
}

void TesteRelatorioJanela::estimativaCompletaNoPdf_data()
{
    // Both paths must give the same text and pictures.
    QTest::addColumn<bool>("salva"); // "Salvar PDF…", else printed to a PDF printer
    QTest::newRow("salvo") << true;
    QTest::newRow("impresso") << false;
}

void TesteRelatorioJanela::estimativaCompletaNoPdf()
{
    QFETCH(bool, salva);
    QTemporaryDir dir;
    Erros erros;
    JanelaRelatorio janela(nullptr, EstimativaCompleta(), ExportaBranco(), dir.path());
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());
    // Erros gathers the error texts the window reports; none may appear on a normal load.
    QVERIFY2(erros.textos.isEmpty(), qPrintable(erros.textos.join(u'\n')));
    // A name with markup characters shows whole, not cut at its "<".
    QVERIFY(janela.Visor()->toPlainText().contains(QStringLiteral("Sítio <Boa Vista> & Cia")));
    // Both pictures are in the document: their files are gone with the private folder.
    QCOMPARE(ImagensDoDocumento(*janela.Visor()->document()),
             (QStringList{QStringLiteral("448x448"), QStringLiteral("600x300")}));

    const QString pdf = dir.filePath("completo.pdf");
    if (salva) {
        // Writes straight to the path, without the file dialog hook.
        janela.SalvaPdfEm(pdf);
    } else {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        janela.ImprimeEm(impressora);
    }
    // The page's fixed blanks come out as no-break spaces.
    const QString texto = TextoDoPdf(pdf).replace(QChar(0xA0), QLatin1Char(' '));
    // "100,0" is the running total at the end of the monthly section, and "± 526" and "61,9 %"
    // come from the period built in EstimativaCompleta.
    for (const char* esperado : {"Sítio <Boa Vista> & Cia", "6666 MJ mm h", "Intervalo de 90 %: ± 850 MJ mm h",
                                 "Período de 01/10/2025 a 31/01/2026: 4125 ± 526 MJ mm h", "61,9 % do ano",
                                 "calibrado deixando cada estação de fora", "Fonte: estimativa do modelo",
                                 "Aviso: Distância à estação mais próxima ≥ 100 km.", "MAPA DE LOCALIZAÇÃO:",
                                 "DISTRIBUIÇÃO MENSAL:", "% do ano", "Janeiro", "Dezembro", "100,0"}) {
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    }
    // Both the 448x448 map and the 600x300 monthly chart must have reached the PDF, even though
    // their files were deleted with the private folder.
    const QStringList imagens = ImagensDoPdf(pdf);
    QVERIFY2(imagens.contains(QStringLiteral("448x448")), qPrintable(imagens.join(u' ')));
    QVERIFY2(imagens.contains(QStringLiteral("600x300")), qPrintable(imagens.join(u' ')));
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
    JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    const QString pdf = dir.filePath("botao.pdf");
    int perguntas = 0;
    // Stands in for the print dialog. It points the printer at a PDF file and answers with
    // confirma, so the dialog never opens.
    janela.DefinePerguntaImpressora([&](QPrinter& impressora, QWidget*) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pdf);
        return confirma;
    });
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());
    janela.Imprime();
    // Asked exactly once, whether the answer is yes or no.
    QCOMPARE(perguntas, 1);
    // A cancelled dialog must print nothing, so no file appears.
    QCOMPARE(QFile::exists(pdf), confirma);
    if (confirma)
        QVERIFY(TextoDoPdf(pdf).contains(QStringLiteral("São José dos Campos")));
    QVERIFY(erros.textos.isEmpty());
}

void TesteRelatorioJanela::salvaPdfPeloBotao_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("cancelado") << false;
    QTest::newRow("confirmado") << true;
}

void TesteRelatorioJanela::salvaPdfPeloBotao()
{
    QFETCH(bool, confirma);
    QTemporaryDir dir;
    Erros erros;
    JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    const QString pdf = dir.filePath("salvo.pdf");
    // An earlier file of that name is replaced whole.
    QFile anterior(pdf);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    // 200000 bytes is far more than this report's PDF. A confirmed save that only overwrote part
    // of the file would leave the size or the leading bytes wrong.
    anterior.write(QByteArray(200000, 'x'));
    anterior.close();
    QStringList propostos;
    // Stands in for the file dialog. It records the proposed name; an empty answer means
    // cancelled.
    janela.DefinePerguntaArquivoPdf([&](const QString& proposto, QWidget*) {
        propostos << proposto;
        return confirma ? pdf : QString();
    });
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());
    // Clicking the button must go through the same path as SalvaPdf(), hook included.
    janela.findChild<QToolButton*>(QStringLiteral("BSalvarPdf"))->click();

    QCOMPARE(propostos.size(), 1);
    QCOMPARE(QFileInfo(propostos.first()).fileName(), QStringLiteral("Erosividade - São José dos Campos.pdf"));
    QVERIFY(QFileInfo(propostos.first()).isAbsolute());
    QVERIFY2(erros.textos.isEmpty(), qPrintable(erros.textos.join(u'\n')));
    // Only the destination in the folder: no temporary file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("salvo.pdf")});
    if (!confirma) {
        // A cancelled save leaves the earlier file exactly as it was.
        QCOMPARE(QFileInfo(pdf).size(), 200000);
        return;
    }
    QFile lido(pdf);
    QVERIFY(lido.open(QIODevice::ReadOnly));
    // The "%PDF-" header shows that the earlier 'x' bytes were replaced from the start.
    QVERIFY(lido.read(5) == "%PDF-");
    lido.close();
    const QString texto = TextoDoPdf(pdf);
    for (const char* esperado : {"RELATÓRIO", "LOCALIZAÇÃO:", "São José dos Campos", "23°10'45\"", "45°53'13\"",
                                 "600 m", "7124 MJ mm h", "MAPA DE LOCALIZAÇÃO:"}) {
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    }
    QVERIFY(ImagensDoPdf(pdf).contains(QStringLiteral("448x448")));
}

void TesteRelatorioJanela::nomePdfProposto_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("nome");
    // A place with no name of its own is named by its coordinates; nothing at all, no name.
    QTest::newRow("sem lugar") << QStringLiteral("-") << QStringLiteral("Erosividade.pdf");
    QTest::newRow("lugar digitado") << QStringLiteral("Não definida")
                                    << QStringLiteral("Erosividade - 23°10'45'' S 45°53'13'' O.pdf");
    QTest::newRow("acentos") << QStringLiteral("São Luiz do Paraitinga")
                             << QStringLiteral("Erosividade - São Luiz do Paraitinga.pdf");
    QTest::newRow("proibidos") << QStringLiteral(" Sítio A/B: \"C\"  <D>|*?\\ ")
                               << QStringLiteral("Erosividade - Sítio A-B- -C- -D-----.pdf");
}

void TesteRelatorioJanela::nomePdfProposto()
{
    QFETCH(QString, local);
    QFETCH(QString, nome);
    DadosRelatorio dados = Campinas();
    dados.nomeLocal = local;
    // Empty data, with no coordinates either, gives the bare name.
    if (local == "-")
        dados = DadosRelatorio{};
    // The proposed name needs neither an activation nor a folder.
    JanelaRelatorio janela(nullptr, dados, ExportaBranco(), QString());
    QCOMPARE(janela.NomePdfProposto(), nome);
}

void TesteRelatorioJanela::falhaAoSalvarPdf_data()
{
    QTest::addColumn<QString>("destino"); // inside the test's temporary folder
    QTest::newRow("pasta inexistente") << QStringLiteral("nao/existe/r.pdf");
    QTest::newRow("destino e uma pasta") << QStringLiteral("pasta.pdf");
    QTest::newRow("pasta e um arquivo") << QStringLiteral("arquivo-comum/r.pdf");
}

void TesteRelatorioJanela::falhaAoSalvarPdf()
{
    QFETCH(QString, destino);
    QTemporaryDir dir;
    // A folder named like the PDF, so the save finds a folder where a file should go.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.pdf")));
    QFile comum(dir.filePath("arquivo-comum"));
    QVERIFY(comum.open(QIODevice::WriteOnly));
    comum.close();
    // The folder's contents before the failed save; afterwards nothing may be added, not even a
    // temporary file.
    const QStringList antes = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    Erros erros;
    JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), QString());
    // The hook always confirms, with a destination that cannot be written.
    janela.DefinePerguntaArquivoPdf([&](const QString&, QWidget*) { return dir.filePath(destino); });
    QVERIFY(Ativa(janela));
    QTRY_VERIFY(janela.RelatorioCarregado());
    janela.SalvaPdf();

    // One failure gives exactly one error text, naming the destination in native form.
    QCOMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos.first().contains(QDir::toNativeSeparators(dir.filePath(destino))),
             qPrintable(erros.textos.first()));
    QVERIFY2(erros.textos.first().contains(QStringLiteral("Não foi possível gravar")),
             qPrintable(erros.textos.first()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), antes);
    QVERIFY(QDir(dir.filePath("pasta.pdf")).isEmpty());
    // A failed save leaves the window open.
    QVERIFY(janela.isVisible());
}

void TesteRelatorioJanela::falhaNaoCarregaNada_data()
{
    QTest::addColumn<bool>("semPastaTemporaria");
    QTest::addColumn<QString>("mensagem");
    // The temporary folder's parent cannot hold folders, even for root.
    QTest::newRow("sem pasta temporaria") << true << QStringLiteral("pasta temporária do relatório");
    // The export throws, so the private folder exists but receives nothing.
    QTest::newRow("exportacao falha") << false << QStringLiteral("export failed");
}

void TesteRelatorioJanela::falhaNaoCarregaNada()
{
    QFETCH(bool, semPastaTemporaria);
    QFETCH(QString, mensagem);
    QTemporaryDir dir;
    QFile comum(dir.filePath("arquivo-comum"));
    QVERIFY(comum.open(QIODevice::WriteOnly));
    comum.close();
    // TMPDIR is redirected only in the row that needs it; std::optional restores it when the test
    // ends.
    std::optional<PastaTemporaria> tmp;
    if (semPastaTemporaria)
        tmp.emplace(dir.filePath("arquivo-comum/sub"));
    QString pastaDaExportacao;
    // Records the folder it was asked to write into before throwing, so the test can check that
    // folder was removed.
    const ExportaMapa exporta = [&](const QString& arquivo) {
        pastaDaExportacao = QFileInfo(arquivo).absolutePath();
        throw EInOutError("export failed");
    };
    Erros erros;
    JanelaRelatorio janela(nullptr, Campinas(), exporta, dir.path());
    int perguntas = 0;
    janela.DefinePerguntaImpressora([&](QPrinter& impressora, QWidget*) {
        ++perguntas;
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(dir.filePath("vazio.pdf"));
        return true;
    });
    QVERIFY(Ativa(janela));
    // The error arrives after activation, so the test waits for it.
    QTRY_COMPARE(erros.textos.size(), 1);
    QVERIFY2(erros.textos.first().contains(mensagem), qPrintable(erros.textos.first()));
    QVERIFY(!janela.RelatorioCarregado());
    QVERIFY(janela.Visor()->toPlainText().isEmpty());
    // The private folder goes on the error road too.
    QCOMPARE(pastaDaExportacao.isEmpty(), semPastaTemporaria);
    // When the export was reached, its private folder must be gone too.
    if (!semPastaTemporaria)
        QVERIFY(!QFileInfo::exists(pastaDaExportacao));
    // The print dialog still opens; nothing is printed. There is nothing to save.
    janela.Imprime();
    // Imprime still asks through the hook even with no report loaded.
    QCOMPARE(perguntas, 1);
    QVERIFY(!QFile::exists(dir.filePath("vazio.pdf")));
    QVERIFY(!janela.findChild<QToolButton*>(QStringLiteral("BSalvarPdf"))->isEnabled());
    QVERIFY(janela.isVisible()); // the window stays open
    // Neither printing nor the failure may add a second error text.
    QCOMPARE(erros.textos.size(), 1);
}

void TesteRelatorioJanela::destruicaoApagaBitBmp()
{
    QTemporaryDir dir;
    // An empty Bit.bmp in the program's folder, which the window is expected to delete when it is
    // destroyed.
    QFile bit(dir.filePath("Bit.bmp"));
    QVERIFY(bit.open(QIODevice::WriteOnly));
    bit.close();
    {
        // Destroyed without ever being shown or loaded.
        JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    }
    QVERIFY(!QFile::exists(dir.filePath("Bit.bmp")));
    {
        // Absent: nothing to do, no error.
        JanelaRelatorio janela(nullptr, Campinas(), ExportaBranco(), dir.path());
    }
}

// Builds the application object and runs every private slot in the order declared.
QTEST_MAIN(TesteRelatorioJanela)
#include "TestesRelatorioJanela.moc"
