/*
 * Builds the help window: a splitter with a tab widget holding the contents tree and keyword index
 * of a read-only help engine, beside a text browser that reads help pages straight from that
 * engine. The constructor first runs AbreColecao, which sets disponivel_. Every later step
 * branches on that flag, building either the real tabs or disabled placeholders with a notice
 * page. Pages open through AbrePagina, which sets the browser's source and then selects the
 * matching entry in the contents tree. The public Mostra commands pick a tab, open a page when
 * they can, and then show, raise and activate the window.
 */
#include "querywindow/ajuda/JanelaAjuda.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpFilterEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Tab captions; AbaAtual returns these texts, so they are what callers compare against.
const QString AbaConteudo = QStringLiteral("Conteúdo");
const QString AbaIndice = QStringLiteral("Índice");

// Shows pages straight from the compressed help file; outside links go to the browser.
class NavegadorAjuda : public QTextBrowser {
public:
    // motor may be null when the collection is unusable; loadResource then falls back to ordinary
    // loading.
    NavegadorAjuda(QHelpEngine* motor, QWidget* parent) : QTextBrowser(parent), motor_(motor)
    {
        // With automatic following off, every clicked link reaches the handler below, which
        // chooses between the help file and the desktop.
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            if (url.scheme() == QLatin1String("qthelp"))
                setSource(url);
            else if (url.scheme().isEmpty() || url.isRelative())
                setSource(source().resolved(url));
            else
                QDesktopServices::openUrl(url);
        });
    }

    // Called for the page and for each image or style sheet it references. Relative names are
    // resolved against the current page first, so a page's images are read from the help file too.
    QVariant loadResource(int tipo, const QUrl& url) override
    {
        const QUrl completa = url.isRelative() ? source().resolved(url) : url;
        // Without an engine, or for another scheme, the base class loads the original url.
        if (motor_ && completa.scheme() == QLatin1String("qthelp"))
            return motor_->fileData(completa);
        return QTextBrowser::loadResource(tipo, url);
    }

private:
    QHelpEngine* motor_;
};

} // namespace

JanelaAjuda::JanelaAjuda(const QString& arquivoColecao, QWidget* parent)
    : QWidget(parent, Qt::Window), arquivo_(arquivoColecao)
{
    setWindowTitle(QStringLiteral("Ajuda - Pluviar SP"));
    // Never taller or wider than the screen leaves: on a 1024 x 600 netbook its bottom
    // must stay in reach.
    QSize tamanho(900, 620);
    // screen() can be null before the window is placed; the default size is then kept. An
    // available 1024 x 560 area bounds 900 x 620 to 900 x 504.
    if (const QScreen* tela = screen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() * 0.9);
    resize(tamanho);
    // Escape closes it, as it closes the program's other windows.
    auto* fecha = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while this window is active, so Escape elsewhere is left alone.
    fecha->setContext(Qt::WindowShortcut);
    connect(fecha, &QShortcut::activated, this, &QWidget::close);

    // Must run before the browser and tabs are built, since both read disponivel_ and motor_.
    AbreColecao();

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    abas_ = new QTabWidget(divisor);
    // An unusable engine is not handed to the browser, so pages never come from a broken
    // collection.
    pagina_ = new NavegadorAjuda(disponivel_ ? motor_ : nullptr, divisor);

    if (disponivel_) {
        CriaAbaConteudo();
        CriaAbaIndice();
    } else {
        // Placeholder tabs keep indices 0 and 1, which MostraConteudo and MostraIndice select.
        abas_->addTab(new QWidget, AbaConteudo);
        abas_->addTab(new QWidget, AbaIndice);
        abas_->setEnabled(false);
        MostraAviso(QStringLiteral("<h2>Ajuda indisponível</h2>"
                                   "<p>O arquivo de ajuda <b>%1</b> não foi encontrado ou não pôde ser lido.</p>"
                                   "<p>Ele deve estar na pasta do programa, junto com <b>Ajuda.qch</b>. "
                                   "Reinstale o Pluviar SP para recuperá-lo.</p>")
                        .arg(arquivo_.toHtmlEscaped()));
    }

    divisor->addWidget(abas_);
    divisor->addWidget(LadoDaPagina());
    // Only the page side grows when the window is resized; the lists keep their width.
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({260, 640});
    auto* leiaute = new QHBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(divisor);
}

// The help engine on the collection file, and whether every file it registers is there.
void JanelaAjuda::AbreColecao()
{
    // QHelpEngine creates a missing collection file; check first so that a missing help
    // file is reported instead of replaced by an empty one.
    if (QFileInfo(arquivo_).isFile()) {
        // Parented to the window, so it is deleted along with it.
        motor_ = new QHelpEngine(arquivo_, this);
        // Read-only keeps the engine from writing to the installed collection file.
        motor_->setReadOnly(true);
        disponivel_ = motor_->setupData() && !motor_->registeredDocumentations().isEmpty();
        if (disponivel_) {
            // Every registered help file must still be there.
            for (const QString& ns : motor_->registeredDocumentations()) {
                // The collection only names the help files; each one is checked on disk, and any
                // missing file makes the window unavailable.
                if (!QFileInfo(motor_->documentationFileName(ns)).isFile())
                    disponivel_ = false;
            }
        }
    }
}

// The table of contents: a click opens a page.
void JanelaAjuda::CriaAbaConteudo()
{
    // The engine builds this widget; adding it as a tab puts it inside this window.
    QHelpContentWidget* conteudo = motor_->contentWidget();
    conteudo->setHeaderHidden(true);
    abas_->addTab(conteudo, AbaConteudo);
    // linkActivated covers activation by the tree itself; the click handler below adds opening on
    // a single click.
    connect(conteudo, &QHelpContentWidget::linkActivated, this, &JanelaAjuda::AbrePagina);
    // One click opens a page, as in any help viewer; a double click still does.
    connect(conteudo, &QTreeView::clicked, this, [this](const QModelIndex& indice) {
        // Entries whose url is invalid are skipped, so clicking one does nothing.
        if (QHelpContentItem* item = motor_->contentModel()->contentItemAt(indice); item && item->url().isValid())
            AbrePagina(item->url());
    });
    // Once the contents arrive, the current page is marked, which covers a page opened before the
    // tree existed.
    connect(motor_->contentModel(), &QHelpContentModel::contentsCreated, this, &JanelaAjuda::MarcaNoConteudo);
}

// The index, filtered by what is typed above it.
void JanelaAjuda::CriaAbaIndice()
{
    auto* painelIndice = new QWidget;
    auto* colunaIndice = new QVBoxLayout(painelIndice);
    colunaIndice->setContentsMargins(4, 4, 4, 4);
    auto* rotulo = new QLabel(QStringLiteral("&Procurar:"), painelIndice);
    busca_ = new QLineEdit(painelIndice);
    busca_->setClearButtonEnabled(true);
    // With the buddy set, the label's mnemonic focuses the search field.
    rotulo->setBuddy(busca_);
    QHelpIndexWidget* indice = motor_->indexWidget();
    colunaIndice->addWidget(rotulo);
    colunaIndice->addWidget(busca_);
    colunaIndice->addWidget(indice);
    abas_->addTab(painelIndice, AbaIndice);
    // Every keystroke refilters the index.
    connect(busca_, &QLineEdit::textChanged, indice, [indice](const QString& texto) { indice->filterIndices(texto); });
    // Enter opens the selected keyword through the documentActivated signals handled below.
    connect(busca_, &QLineEdit::returnPressed, indice, &QHelpIndexWidget::activateCurrentItem);
    connect(indice, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& doc, const QString&) { AbrePagina(doc.url); });
    // A keyword with several pages opens the first one without asking.
    connect(indice, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& docs, const QString&) {
        if (!docs.isEmpty())
            AbrePagina(docs.first().url);
    });
    // Build the lists now rather than on first show, so the window is complete at once.
    const QString filtro = motor_->filterEngine()->activeFilter();
    motor_->contentModel()->createContents(filtro);
    motor_->indexModel()->createIndex(filtro);
}

JanelaAjuda::~JanelaAjuda() = default;

void JanelaAjuda::Apresenta()
{
    // raise and activateWindow bring an already open window to the front and give it the keyboard.
    show();
    raise();
    activateWindow();
}

QWidget* JanelaAjuda::LadoDaPagina()
{
    auto* lado = new QWidget;
    auto* barra = new QToolBar(lado);
    barra->setObjectName(QStringLiteral("NavegacaoAjuda"));
    QAction* voltar = barra->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Voltar"));
    voltar->setObjectName(QStringLiteral("Voltar"));
    voltar->setShortcut(QKeySequence::Back);
    QAction* avancar = barra->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Avançar"));
    avancar->setObjectName(QStringLiteral("Avancar"));
    avancar->setShortcut(QKeySequence::Forward);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both start disabled; the browser's history signals enable them once there is somewhere to
    // go.
    voltar->setEnabled(false);
    avancar->setEnabled(false);
    connect(voltar, &QAction::triggered, pagina_, &QTextBrowser::backward);
    connect(avancar, &QAction::triggered, pagina_, &QTextBrowser::forward);
    connect(pagina_, &QTextBrowser::backwardAvailable, voltar, &QAction::setEnabled);
    connect(pagina_, &QTextBrowser::forwardAvailable, avancar, &QAction::setEnabled);
    auto* coluna = new QVBoxLayout(lado);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(barra);
    coluna->addWidget(pagina_, 1);
    return lado;
}

void JanelaAjuda::AbrePagina(const QUrl& url)
{
    pagina_->setSource(url);
    // Marking after each open keeps the tree selection on the page shown, whether it came from the
    // contents, the index or a context.
    MarcaNoConteudo();
}

void JanelaAjuda::MarcaNoConteudo()
{
    // The table of contents is built in the background; until then there is nothing to mark.
    if (!disponivel_)
        return;
    QHelpContentWidget* conteudo = motor_->contentWidget();
    // A page that is not in the contents gives an invalid index, and the selection is left as it
    // was.
    const QModelIndex i = conteudo->indexOf(pagina_->source());
    if (i.isValid())
        conteudo->setCurrentIndex(i);
}

void JanelaAjuda::MostraAviso(const QString& html) { pagina_->setHtml(html); }

QUrl JanelaAjuda::PaginaAtual() const { return pagina_->source(); }

QString JanelaAjuda::AbaAtual() const { return abas_->tabText(abas_->currentIndex()); }

void JanelaAjuda::MostraConteudo()
{
    abas_->setCurrentIndex(0);
    if (disponivel_) {
        // With no page registered as "conteudo", whatever page is showing stays.
        const QList<QHelpLink> inicio = motor_->documentsForIdentifier(QStringLiteral("conteudo"));
        if (!inicio.isEmpty())
            AbrePagina(inicio.first().url);
        motor_->contentWidget()->setFocus();
    }
    // Shown even when unavailable, so the notice page is seen.
    Apresenta();
}

void JanelaAjuda::MostraIndice()
{
    abas_->setCurrentIndex(1);
    if (disponivel_) {
        // Clearing refilters the index back to every keyword through textChanged.
        busca_->clear();
        busca_->setFocus();
    }
    Apresenta();
}

bool JanelaAjuda::MostraContexto(int contexto)
{
    // The notice stays in the page area, and false tells the caller that no context page was
    // found.
    if (!disponivel_) {
        abas_->setCurrentIndex(0);
        Apresenta();
        return false;
    }
    // Context 7, for example, is looked up as identifier "contexto.7".
    const QList<QHelpLink> docs = motor_->documentsForIdentifier(QStringLiteral("contexto.%1").arg(contexto));
    if (docs.isEmpty()) {
        // Falls back to the start page; MostraConteudo shows the window itself.
        MostraConteudo();
        return false;
    }
    // The contents tab is selected before the page opens, so the tree's marking is on the visible
    // tab.
    abas_->setCurrentIndex(0);
    AbrePagina(docs.first().url);
    Apresenta();
    return true;
}
