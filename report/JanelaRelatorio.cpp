#include "report/JanelaRelatorio.h"

#include "common/Excecoes.h"
#include "common/erros/RelatorioErros.h"
#include "location/ConsultaLocal.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int LarguraRestaurada = 640;
constexpr int AlturaRestaurada = 480;

QIcon IconeImpressora()
{
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5); // paper going in
    p.setBrush(QColor(0x8a, 0x90, 0x96));
    p.drawRect(1, 6, 13, 6); // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 5); // printed sheet
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawLine(5, 12, 9, 12);
    p.setPen(QColor(0x3c, 0xb0, 0x4a));
    p.drawPoint(12, 8); // power light
    return QIcon(px);
}

QIcon IconePdf()
{
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(Qt::white);
    QPainterPath folha; // a sheet with its top-right corner folded
    folha.moveTo(3, 1);
    folha.lineTo(10, 1);
    folha.lineTo(13, 4);
    folha.lineTo(13, 15);
    folha.lineTo(3, 15);
    folha.closeSubpath();
    p.drawPath(folha);
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x20, 0x20));
    p.drawRect(1, 8, 11, 5); // the red band of a PDF file
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawLine(5, 5, 9, 5);
    return QIcon(px);
}

QIcon IconePorta()
{
    QPixmap px(16, 16);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(QColor(0x2a, 0x2a, 0x2a));
    p.drawRect(3, 1, 9, 14); // dark doorway
    QPainterPath folha;      // the door, swung open towards us
    folha.moveTo(3, 1);
    folha.lineTo(8, 3);
    folha.lineTo(8, 15);
    folha.lineTo(3, 15);
    folha.closeSubpath();
    p.setBrush(QColor(0xb0, 0x72, 0x3a));
    p.drawPath(folha);
    p.setPen(QColor(0xf0, 0xd0, 0x40));
    p.drawPoint(7, 9); // knob
    return QIcon(px);
}

QToolButton* BotaoBarra(QWidget* pai, const QString& texto, const QString& dica, const QIcon& icone, int largura = 48)
{
    auto* b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(largura, 36);
    // The window's small face, shrunk further if needed so that the caption fits under the
    // icon within the button's width instead of being elided.
    QFont fonte = b->font();
    fonte.setPointSizeF(8.0);
    const QString legenda = QString(texto).remove(QLatin1Char('&'));
    while (fonte.pointSizeF() > 6.0 && QFontMetrics(fonte).horizontalAdvance(legenda) > largura - 8)
        fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
    b->setFont(fonte);
    return b;
}

QString LeRelatorio(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        throw EInOutError(
            QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(caminho)).toStdString());
    }
    QStringDecoder decodificador("windows-1252");
    return decodificador.decode(arquivo.readAll());
}

// Puts every picture the page names into the document itself, so that the page no longer
// depends on the files once loaded. A picture that cannot be read is left out, as any
// browser would.
void EmbutePinturas(QTextDocument& documento)
{
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat formato = it.fragment().charFormat();
            if (!formato.isImageFormat())
                continue;
            const QString nome = formato.toImageFormat().name();
            QImage figura;
            if (figura.load(nome))
                documento.addResource(QTextDocument::ImageResource, QUrl(nome), figura);
        }
    }
}

// Lays the document out on the device's sheet. QTextDocument::print lays a screen
// document out with 2 cm margins around the printable area; with the device's own margins
// at zero that area is the whole sheet, so the page has exactly 2 cm on every side.
void ImprimeDocumento(const QTextDocument& documento, QPagedPaintDevice& dispositivo)
{
    dispositivo.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    documento.print(&dispositivo);
}

[[noreturn]] void FalhaGravacao(const QString& caminho)
{
    throw EInOutError(
        QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(caminho)).toStdString());
}

} // namespace

JanelaRelatorio::JanelaRelatorio(QWidget* parent, DadosRelatorio dados, const MapaEstado& mapa, QString pastaPrograma)
    : JanelaRelatorio(parent, std::move(dados), ExportacaoDo(mapa), std::move(pastaPrograma))
{
}

JanelaRelatorio::JanelaRelatorio(QWidget* parent, DadosRelatorio dados, ExportaMapa exporta, QString pastaPrograma)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dados_(std::move(dados)), exporta_(std::move(exporta)), pasta_(std::move(pastaPrograma))
{
    setWindowTitle(QStringLiteral("Relatório - Erosividade da chuva para o estado de São Paulo"));
    setSizeGripEnabled(false);

    auto* barra = new QToolBar(this);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setIconSize(QSize(16, 16));
    botaoImprimir_ = BotaoBarra(barra, QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), IconeImpressora());
    botaoSalvarPdf_ =
        BotaoBarra(barra, QStringLiteral("Salvar PDF…"), QStringLiteral("Salvar o relatório em PDF"), IconePdf(), 72);
    botaoSalvarPdf_->setObjectName(QStringLiteral("BSalvarPdf"));
    botaoSalvarPdf_->setEnabled(false); // until there is a report to save
    botaoFechar_ = BotaoBarra(barra, QStringLiteral("Fechar"), QStringLiteral("Fechar"), IconePorta());
    barra->addWidget(botaoImprimir_);
    barra->addWidget(botaoSalvarPdf_);
    barra->addWidget(botaoFechar_);
    connect(botaoImprimir_, &QToolButton::clicked, this, &JanelaRelatorio::Imprime);
    connect(botaoSalvarPdf_, &QToolButton::clicked, this, &JanelaRelatorio::SalvaPdf);
    connect(botaoFechar_, &QToolButton::clicked, this, &JanelaRelatorio::Fecha);

    visor_ = new QTextBrowser(this);
    visor_->setObjectName(QStringLiteral("Viewer"));
    visor_->setOpenLinks(false);
    visor_->setTextInteractionFlags(Qt::TextBrowserInteraction); // selectable
    QPalette paleta = visor_->palette();
    paleta.setColor(QPalette::Base, Qt::white);
    paleta.setColor(QPalette::Text, Qt::black);
    visor_->setPalette(paleta);

    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->setSpacing(0);
    leiaute->addWidget(barra);
    leiaute->addWidget(visor_, 1);

    // Restored size 640 x 480, centred; it opens maximised every time.
    resize(LarguraRestaurada, AlturaRestaurada);
    if (QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), QSize(LarguraRestaurada, AlturaRestaurada));
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    pergunta_ = [](QPrinter& impressora, QWidget* pai) {
        QPrintDialog dialogo(&impressora, pai);
        // Printer and copies only: no page range, no selection, no printing to a file.
        dialogo.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        return dialogo.exec() == QDialog::Accepted;
    };
    perguntaPdf_ = [](const QString& proposto, QWidget* pai) {
        return QFileDialog::getSaveFileName(pai, QStringLiteral("Salvar o relatório em PDF"), proposto,
                                            QStringLiteral("Documentos PDF (*.pdf)"));
    };
}

JanelaRelatorio::~JanelaRelatorio() { QFile::remove(QDir(pasta_).absoluteFilePath(QStringLiteral("Bit.bmp"))); }

void JanelaRelatorio::DefinePerguntaImpressora(PerguntaImpressora pergunta) { pergunta_ = std::move(pergunta); }

void JanelaRelatorio::DefinePerguntaArquivoPdf(PerguntaArquivoPdf pergunta) { perguntaPdf_ = std::move(pergunta); }

bool JanelaRelatorio::event(QEvent* evento)
{
    const bool resultado = QDialog::event(evento);
    if (evento->type() == QEvent::WindowActivate) {
        Ativacao();
    } else if (evento->type() == QEvent::Show && !ativado_) {
        // Some desktops never activate a new window (focus-stealing prevention, no window
        // manager); the report must not depend on it. Queued, so that the window is on
        // screen before any error box.
        QMetaObject::invokeMethod(this, &JanelaRelatorio::Ativacao, Qt::QueuedConnection);
    }
    return resultado;
}

void JanelaRelatorio::Ativacao()
{
    if (ativado_ || !isVisible())
        return;
    ativado_ = true;
    RelatorioErros::Protege(this, [this] { PreparaNaAtivacao(); });
}

void JanelaRelatorio::PreparaNaAtivacao()
{
    // The page and its picture live only in this folder, readable by the user alone and
    // removed with everything in it when this function ends, errors included: nothing is
    // left behind, and no other user can plant a link where the report writes.
    // QDir::tempPath() is empty when TMPDIR names no folder; the folder would then be made
    // in the current directory, which is not ours to write in.
    const QString temporarios = QDir::tempPath();
    std::optional<QTemporaryDir> pastaPrivada;
    if (!temporarios.isEmpty())
        pastaPrivada.emplace(QDir(temporarios).filePath(QStringLiteral("pluviar-relatorio-XXXXXX")));
    if (!pastaPrivada || !pastaPrivada->isValid()) {
        const QString pedida = qEnvironmentVariable("TMPDIR", temporarios);
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta temporária do relatório em %1.")
                              .arg(QDir::toNativeSeparators(pedida))
                              .toStdString());
    }
    GeraRelatorio(dados_, exporta_, pastaPrivada->path());
    const QString caminho = ArquivoRelatorio(pastaPrivada->path()).Caminho();

    auto* documento = new QTextDocument(visor_);
    QFont fonte(QStringLiteral("Times New Roman"));
    fonte.setStyleHint(QFont::Serif);
    fonte.setPointSize(12);
    documento->setDefaultFont(fonte);
    documento->setHtml(LeRelatorio(caminho));
    EmbutePinturas(*documento);
    visor_->setDocument(documento); // the viewer deletes its own empty document
    carregado_ = true;
    botaoSalvarPdf_->setEnabled(true);
}

void JanelaRelatorio::ImprimeEm(QPrinter& impressora) const
{
    if (!carregado_)
        return;
    QTextDocument* documento = visor_->document();
    impressora.setDocName(documento->metaInformation(QTextDocument::DocumentTitle));
    impressora.setFullPage(true);
    ImprimeDocumento(*documento, impressora);
    if (impressora.printerState() == QPrinter::Error) {
        const QString destino =
            impressora.printerName().isEmpty() ? impressora.outputFileName() : impressora.printerName();
        throw EInOutError(QStringLiteral("Não foi possível imprimir em %1.").arg(destino).toStdString());
    }
}

void JanelaRelatorio::Imprime()
{
    RelatorioErros::Protege(this, [this] {
        QPrinter impressora(QPrinter::HighResolution);
        if (!pergunta_ || !pergunta_(impressora, this))
            return;
        ImprimeEm(impressora);
    });
}

QString JanelaRelatorio::NomePdfProposto() const
{
    // A place without a name of its own is named by its coordinates; the seconds' quote
    // becomes two apostrophes, which every desktop takes in a file name.
    QString local = dados_.nomeLocal.simplified();
    if ((local.isEmpty() || local == NomeSemLocal) && !dados_.txtLatitude.isEmpty())
        local = QStringLiteral("%1 S %2 O")
                    .arg(dados_.txtLatitude, dados_.txtLongitude)
                    .replace(QLatin1Char('"'), QStringLiteral("''"));
    // Not allowed in file names on one desktop or another; a name is still recognisable
    // with a dash in their place.
    static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : local) {
        if (proibidos.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    return local.isEmpty() ? QStringLiteral("Erosividade.pdf") : QStringLiteral("Erosividade - %1.pdf").arg(local);
}

void JanelaRelatorio::SalvaPdfEm(const QString& arquivo) const
{
    if (!carregado_)
        return;
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly))
        FalhaGravacao(arquivo);
    {
        QPdfWriter escritor(&destino);
        const QTextDocument* documento = visor_->document();
        escritor.setTitle(documento->metaInformation(QTextDocument::DocumentTitle));
        escritor.setCreator(QStringLiteral("Pluviar SP"));
        escritor.setPageSize(QPageSize(QPageSize::A4));
        ImprimeDocumento(*documento, escritor);
    } // the writer ends the PDF when it goes
    if (!destino.commit())
        FalhaGravacao(arquivo);
}

void JanelaRelatorio::SalvaPdf()
{
    RelatorioErros::Protege(this, [this] {
        if (!carregado_ || !perguntaPdf_)
            return;
        QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (pasta.isEmpty() || !QDir(pasta).exists())
            pasta = QDir::homePath();
        const QString arquivo = perguntaPdf_(QDir(pasta).filePath(NomePdfProposto()), this);
        if (arquivo.isEmpty())
            return;
        SalvaPdfEm(arquivo);
    });
}

void JanelaRelatorio::Fecha() { close(); }
