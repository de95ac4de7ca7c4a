#include "FRelatorioErosividade.h"

#include "Excecoes.h"
#include "RelatorioErros.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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

QToolButton* BotaoBarra(QWidget* pai, const QString& texto, const QString& dica, const QIcon& icone)
{
    auto* b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(48, 36);
    // The window's small face, shrunk further if needed so that the caption fits under the
    // icon within the 48 pixels instead of being elided.
    QFont fonte = b->font();
    fonte.setPointSizeF(8.0);
    const QString legenda = QString(texto).remove(QLatin1Char('&'));
    while (fonte.pointSizeF() > 6.0 && QFontMetrics(fonte).horizontalAdvance(legenda) > 48 - 8)
        fonte.setPointSizeF(fonte.pointSizeF() - 0.5);
    b->setFont(fonte);
    return b;
}

QString LeRelatorio(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        throw EInOutError(QStringLiteral("   Não foi possível ler o arquivo %1.   ")
                              .arg(QDir::toNativeSeparators(caminho))
                              .toStdString());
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

} // namespace

TFRelatorioErosividade::TFRelatorioErosividade(QWidget* parent, DadosRelatorio dados, const MapaEstado& mapa,
                                               QString pastaExecutavel)
    : TFRelatorioErosividade(parent, std::move(dados), ExportacaoDo(mapa), std::move(pastaExecutavel))
{
}

TFRelatorioErosividade::TFRelatorioErosividade(QWidget* parent, DadosRelatorio dados, ExportaMapa exporta,
                                               QString pastaExecutavel)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dados_(std::move(dados)), exporta_(std::move(exporta)), pasta_(std::move(pastaExecutavel))
{
    setWindowTitle(QStringLiteral("Relatório - Erosividade da chuva para o estado de São Paulo"));
    setSizeGripEnabled(false);

    auto* barra = new QToolBar(this);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setIconSize(QSize(16, 16));
    toolButton1_ = BotaoBarra(barra, QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"), IconeImpressora());
    bFechar_ = BotaoBarra(barra, QStringLiteral("Fechar"), QStringLiteral("Fechar"), IconePorta());
    barra->addWidget(toolButton1_);
    barra->addWidget(bFechar_);
    connect(toolButton1_, &QToolButton::clicked, this, &TFRelatorioErosividade::ToolButton1Click);
    connect(bFechar_, &QToolButton::clicked, this, &TFRelatorioErosividade::BFecharClick);

    viewer_ = new QTextBrowser(this);
    viewer_->setObjectName(QStringLiteral("Viewer"));
    viewer_->setOpenLinks(false);
    viewer_->setTextInteractionFlags(Qt::TextBrowserInteraction); // selectable
    QPalette paleta = viewer_->palette();
    paleta.setColor(QPalette::Base, Qt::white);
    paleta.setColor(QPalette::Text, Qt::black);
    viewer_->setPalette(paleta);

    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->setSpacing(0);
    leiaute->addWidget(barra);
    leiaute->addWidget(viewer_, 1);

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
}

TFRelatorioErosividade::~TFRelatorioErosividade()
{
    QFile::remove(QDir(pasta_).absoluteFilePath(QStringLiteral("Bit.bmp")));
}

void TFRelatorioErosividade::DefinePerguntaImpressora(PerguntaImpressora pergunta) { pergunta_ = std::move(pergunta); }

bool TFRelatorioErosividade::event(QEvent* evento)
{
    const bool resultado = QDialog::event(evento);
    if (evento->type() == QEvent::WindowActivate) {
        Ativacao();
    } else if (evento->type() == QEvent::Show && !ativado_) {
        // Some desktops never activate a new window (focus-stealing prevention, no window
        // manager); the report must not depend on it. Queued, so that the window is on
        // screen before any error box.
        QMetaObject::invokeMethod(this, &TFRelatorioErosividade::Ativacao, Qt::QueuedConnection);
    }
    return resultado;
}

void TFRelatorioErosividade::Ativacao()
{
    if (ativado_ || !isVisible())
        return;
    ativado_ = true;
    RelatorioErros::Protege(this, [this] { FormActivate(); });
}

void TFRelatorioErosividade::FormActivate()
{
    GeraRelatorio(dados_, exporta_, pasta_);
    const QString caminho = ArquivoRelatorio(pasta_).Caminho();

    auto* documento = new QTextDocument(viewer_);
    QFont fonte(QStringLiteral("Times New Roman"));
    fonte.setStyleHint(QFont::Serif);
    fonte.setPointSize(12);
    documento->setDefaultFont(fonte);
    documento->setHtml(LeRelatorio(caminho));
    EmbutePinturas(*documento);
    viewer_->setDocument(documento); // the viewer deletes its own empty document
    carregado_ = true;

    QFile::remove(caminho); // the document is in memory now
}

void TFRelatorioErosividade::ImprimeEm(QPrinter& impressora) const
{
    if (!carregado_)
        return;
    QTextDocument* documento = viewer_->document();
    impressora.setDocName(documento->metaInformation(QTextDocument::DocumentTitle));
    // QTextDocument::print lays a screen document out with 2 cm margins around the
    // printable area; with the printer's own margins at zero that area is the whole sheet,
    // so the printed page has exactly 2 cm on every side.
    impressora.setFullPage(true);
    impressora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    documento->print(&impressora);
    if (impressora.printerState() == QPrinter::Error) {
        const QString destino =
            impressora.printerName().isEmpty() ? impressora.outputFileName() : impressora.printerName();
        throw EInOutError(QStringLiteral("   Não foi possível imprimir em %1.   ").arg(destino).toStdString());
    }
}

void TFRelatorioErosividade::ToolButton1Click()
{
    RelatorioErros::Protege(this, [this] {
        QPrinter impressora(QPrinter::HighResolution);
        if (!pergunta_ || !pergunta_(impressora, this))
            return;
        ImprimeEm(impressora);
    });
}

void TFRelatorioErosividade::BFecharClick() { close(); }
