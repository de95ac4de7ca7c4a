#include "Consulta.h"

#include "Ajuda.h"
#include "Configuracao.h"
#include "FRelatorioErosividade.h"
#include "JanelaMensal.h"
#include "JanelaPerda.h"
#include "PlanoPerda.h"
#include "RelatorioErros.h"
#include "Sobre.h"
#include "TMap.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString TituloPrograma = QStringLiteral("Pluviar SP");
// What the coordinate fields show when no place is under the pointer.
const QString TextoZero = QStringLiteral("00°00'00\"");
// Six optional positions that take a digit, "+" or "-"; "_" shows an empty position.
const QString MascaraCoordenada = QStringLiteral("##°##'##\";_");
const QChar BrancoMascara = QLatin1Char('_');

const QString CaptionInterpolacao = QStringLiteral("Interpolação");
const QString TituloInformacao = QStringLiteral("Informação");
const QString TextoInterpolacao =
    QStringLiteral("Interpolação realizada utilizando Rede Neural Artificial. Maiores informações "
                   "consultar o sistema de Ajuda do programa.");
const QString DicaIntervalo = QStringLiteral(
    "Meia largura do intervalo de 90 %: o valor verdadeiro deve ficar entre o valor mostrado menos e mais "
    "este número em cerca de 9 de cada 10 lugares (calibrado deixando cada estação de fora).");

// The busy cursor for the whole application while the data loads, taken back however
// the loading ends.
class CursorOcupado {
public:
    CursorOcupado() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QGuiApplication::restoreOverrideCursor(); }
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

QFont Negrito(QFont fonte)
{
    fonte.setBold(true);
    return fonte;
}

QLabel* Rotulo(const QString& texto, const QString& nome, bool negrito = false)
{
    auto* rotulo = new QLabel(texto);
    rotulo->setObjectName(nome);
    if (negrito)
        rotulo->setFont(Negrito(rotulo->font()));
    return rotulo;
}

QPushButton* Botao(const QString& texto, const QString& nome)
{
    auto* botao = new QPushButton(texto);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

// One line of the cross-hair: a black strip over the map that the pointer passes through.
QFrame* LinhaMarca(QWidget* mapa, const QString& nome)
{
    auto* linha = new QFrame(mapa);
    linha->setObjectName(nome);
    linha->setAutoFillBackground(true);
    QPalette paleta = linha->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    linha->setPalette(paleta);
    linha->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->hide();
    return linha;
}

// A coordinate tag of the marker: white, bold 11-pixel text, wide enough for its text.
QLabel* EtiquetaMarca(QWidget* mapa, const QString& nome)
{
    auto* etiqueta = new QLabel(mapa);
    etiqueta->setObjectName(nome);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
    QFont fonte = Negrito(etiqueta->font());
    fonte.setPixelSize(11);
    etiqueta->setFont(fonte);
    const QFontMetrics medidas(fonte);
    etiqueta->resize(medidas.horizontalAdvance(TextoZero) + 6, medidas.height() + 2);
    etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    etiqueta->hide();
    return etiqueta;
}

QLineEdit* CampoCoordenada(const QString& nome, const QString& dica)
{
    auto* campo = new QLineEdit;
    campo->setObjectName(nome);
    campo->setInputMask(MascaraCoordenada);
    campo->setMaxLength(9);
    campo->setToolTip(dica);
    // Room for the nine characters whatever the font.
    const QFontMetrics medidas(campo->font());
    campo->setMinimumWidth(medidas.horizontalAdvance(QStringLiteral("00°00'00\"")) + 4 * medidas.averageCharWidth());
    return campo;
}

// Position of the selected entry of a single-selection list, -1 for none.
int LinhaSelecionada(const QListWidget& lista)
{
    const QList<QListWidgetItem*> selecionados = lista.selectedItems();
    return selecionados.isEmpty() ? -1 : lista.row(selecionados.first());
}

void LimpaSelecao(QListWidget* lista)
{
    const QSignalBlocker bloqueio(lista);
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
}

// The record index an entry of a list stands for.
std::uint16_t RegistroDaLinha(const QListWidget& lista, int linha)
{
    const QListWidgetItem* item = lista.item(linha);
    if (!item)
        throw EListError(QStringLiteral("Nenhum item na posição %1 da lista.").arg(linha).toStdString());
    return static_cast<std::uint16_t>(item->data(Qt::UserRole).toUInt());
}

// Fills a list with the names in Portuguese alphabetical order; each entry keeps the
// index of its record, so that the order of the file does not matter.
void PreencheLista(QListWidget* lista, const std::vector<QString>& nomes)
{
    std::vector<int> ordem(nomes.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = static_cast<int>(i);
    QCollator colacao(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return colacao.compare(nomes[a], nomes[b]) < 0; });

    const QSignalBlocker bloqueio(lista);
    lista->clear();
    for (int indice : ordem) {
        auto* item = new QListWidgetItem(nomes[indice]);
        item->setData(Qt::UserRole, indice);
        lista->addItem(item);
    }
    lista->setCurrentRow(0);
}

// A name as a search compares it: without accents, in lower case.
QString ChaveDeBusca(const QString& texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString chave;
    chave.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            chave.append(c.toCaseFolded());
    return chave;
}

} // namespace

JanelaConsulta::JanelaConsulta(const QString& pastaExecutavel, JanelasModais modais, QWidget* parent)
    : QMainWindow(parent), pastaExecutavel_(QDir(pastaExecutavel).absolutePath()), modais_(std::move(modais))
{
    setObjectName(QStringLiteral("FConsulta"));
    plano_ = new PlanoPerda(this);
    setWindowTitle(TituloPrograma);
    setWindowIcon(QApplication::windowIcon());
    // Fixed single border, system menu and minimise box; no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (!modais_.sobre)
        modais_.sobre = [this] {
            JanelaSobre sobre(this);
            sobre.exec();
        };
    if (!modais_.relatorio)
        modais_.relatorio = [this](const DadosRelatorio& dados) {
            JanelaRelatorio relatorio(this, dados, mapa_->Mapa(), pastaExecutavel_);
            relatorio.setWindowState(relatorio.windowState() | Qt::WindowMaximized);
            relatorio.exec();
        };
    if (!modais_.mensal)
        modais_.mensal = [this](const QString& lugar, double erosividade, const ValoresMensais& ei30, bool daEstacao) {
            JanelaMensal janela(lugar, erosividade, ei30, daEstacao ? OrigemMensal::Estacao : OrigemMensal::Estimada,
                                this);
            janela.LigaPlano(*plano_, atual_ ? atual_->meiaLargura90 : std::nullopt);
            janela.exec();
        };
    if (!modais_.informacao)
        modais_.informacao = [this](const QString& titulo, const QString& texto) {
            QMessageBox caixa(QMessageBox::NoIcon, titulo, texto, QMessageBox::Ok, this);
            caixa.exec();
        };

    CriaControles();
    CriaMenu();
    // The window fits its contents at any font size and is not resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    const QSettings preferencias;
    if (!restoreGeometry(preferencias.value(QStringLiteral("janela/geometria")).toByteArray()))
        if (QScreen* tela = QGuiApplication::primaryScreen())
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), tela->availableGeometry()));

    ajuda_ = std::make_unique<Ajuda>(pastaExecutavel_, this);
    consulta_ = dados_.Consulta();
}

JanelaConsulta::~JanelaConsulta()
{
    // The worker reads the model and the grid: it finishes before they go.
    if (calculoSuperficie_)
        calculoSuperficie_->waitForFinished();
}

QString JanelaConsulta::CaminhoDados() const { return pastaExecutavel_ + QStringLiteral("/Dados"); }

void JanelaConsulta::CriaControles()
{
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Cliente"));
    setCentralWidget(cliente);

    // The map in its frame; the marker's lines and tags lie over the map.
    auto* quadroMapa = new QFrame;
    quadroMapa->setObjectName(QStringLiteral("Panel3"));
    quadroMapa->setFrameStyle(QFrame::Panel | QFrame::Raised);
    quadroMapa->setLineWidth(1);
    mapa_ = new WidgetMapa;
    mapa_->setObjectName(QStringLiteral("Map1"));
    mapa_->setFixedSize(448, 448);
    mapa_->installEventFilter(this);
    connect(mapa_, &WidgetMapa::PonteiroMoveu, this, &JanelaConsulta::MovePonteiro);
    connect(mapa_, &WidgetMapa::BotaoSoltou, this, [this](Qt::MouseButton, int x, int y) { SoltaBotao(x, y); });
    auto* layoutMapa = new QVBoxLayout(quadroMapa);
    layoutMapa->setContentsMargins(1, 1, 1, 1);
    layoutMapa->addWidget(mapa_);
    avisoCalculando_ = new QLabel(QStringLiteral("Calculando o mapa de erosividade…"), mapa_);
    avisoCalculando_->setObjectName(QStringLiteral("Calculando"));
    avisoCalculando_->setAutoFillBackground(true);
    avisoCalculando_->setMargin(4);
    avisoCalculando_->adjustSize();
    avisoCalculando_->move(6, 448 - avisoCalculando_->height() - 6);
    avisoCalculando_->hide();
    linhaMarcaVertical_ = LinhaMarca(mapa_, QStringLiteral("Ex"));
    linhaMarcaHorizontal_ = LinhaMarca(mapa_, QStringLiteral("Ey"));
    etiquetaLatitude_ = EtiquetaMarca(mapa_, QStringLiteral("PanelLat"));
    etiquetaLongitude_ = EtiquetaMarca(mapa_, QStringLiteral("PanelLon"));

    // The lists, the value and its source.
    auto* painelLista = new QFrame;
    painelLista->setObjectName(QStringLiteral("Panel4"));
    painelLista->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painelLista->setLineWidth(1);
    rotuloEstacoes_ = Rotulo(QStringLiteral("Es&tações:"), QStringLiteral("LEstacoes"), true);
    listaEstacoes_ = new QListWidget;
    listaEstacoes_->setObjectName(QStringLiteral("LBEstacao"));
    listaEstacoes_->setToolTip(QStringLiteral("Estações"));
    rotuloEstacoes_->setBuddy(listaEstacoes_);
    rotuloLocalidades_ = Rotulo(QStringLiteral("&Localidades:"), QStringLiteral("LLocalidades"), true);
    buscaLocalidade_ = new QLineEdit;
    buscaLocalidade_->setObjectName(QStringLiteral("BuscaLocalidade"));
    buscaLocalidade_->setPlaceholderText(QStringLiteral("Buscar localidade…"));
    buscaLocalidade_->setClearButtonEnabled(true);
    buscaLocalidade_->setToolTip(QStringLiteral("Digite parte do nome; acentos e maiúsculas não importam"));
    connect(buscaLocalidade_, &QLineEdit::textChanged, this, &JanelaConsulta::FiltraLocalidades);
    listaLocalidades_ = new QListWidget;
    listaLocalidades_->setObjectName(QStringLiteral("LBLocalidade"));
    listaLocalidades_->setToolTip(QStringLiteral("Localidades"));
    rotuloLocalidades_->setBuddy(buscaLocalidade_);
    for (QListWidget* lista : {listaEstacoes_, listaLocalidades_}) {
        lista->setSelectionMode(QAbstractItemView::SingleSelection);
        lista->setUniformItemSizes(true);
        lista->setMinimumWidth(QFontMetrics(lista->font()).averageCharWidth() * 34);
    }
    listaEstacoes_->setMinimumHeight(QFontMetrics(listaEstacoes_->font()).height() * 7);
    listaLocalidades_->setMinimumHeight(QFontMetrics(listaLocalidades_->font()).height() * 8);
    // Only the user's choice runs the handlers: the program changes the selections with
    // the lists' signals blocked. A change that leaves nothing selected chooses nothing.
    connect(listaEstacoes_, &QListWidget::itemSelectionChanged, this, [this] {
        if (LinhaSelecionada(*listaEstacoes_) >= 0)
            RelatorioErros::Protege(this, [&] { EscolheEstacao(); });
    });
    connect(listaLocalidades_, &QListWidget::itemSelectionChanged, this, [this] {
        if (LinhaSelecionada(*listaLocalidades_) >= 0)
            RelatorioErros::Protege(this, [&] { EscolheLocalidade(); });
    });
    auto* rotuloValor = Rotulo(QStringLiteral("Valor da erosividade da chuva:"), QStringLiteral("Label1"), true);
    caixaValor_ = new QLineEdit;
    caixaValor_->setObjectName(QStringLiteral("PrecErosiv"));
    caixaValor_->setReadOnly(true);
    caixaValor_->setMinimumWidth(QFontMetrics(caixaValor_->font()).horizontalAdvance(QStringLiteral("000000")) + 12);
    caixaValor_->setMaximumWidth(caixaValor_->minimumWidth() + 30);
    caixaValor_->installEventFilter(this);
    rotuloIntervalo_ = Rotulo(QString(), QStringLiteral("RotuloIntervalo"));
    rotuloIntervalo_->setToolTip(DicaIntervalo);
    auto* unidade = Rotulo(QStringLiteral("MJ mm/(ha h ano)"), QStringLiteral("RotuloUnidade"));
    rotuloAvisos_ = Rotulo(QString(), QStringLiteral("RotuloAvisos"));
    rotuloAvisos_->setWordWrap(true);
    rotuloAvisos_->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    rotuloAvisos_->hide();
    botaoFonte_ = Botao(QString(), QStringLiteral("Autor"));
    botaoFonte_->setToolTip(QStringLiteral("De onde vem o valor"));
    // Wide enough for either caption, so that changing it never waits for a new layout.
    for (const QString& legenda : {CaptionInterpolacao, Configuracao::FonteEstacoes}) {
        botaoFonte_->setText(legenda);
        botaoFonte_->setMinimumWidth(std::max(botaoFonte_->minimumWidth(), botaoFonte_->sizeHint().width() + 24));
    }
    botaoFonte_->setText(QString());
    connect(botaoFonte_, &QPushButton::clicked, this, &JanelaConsulta::MostraFonte);

    auto* linhaValor = new QHBoxLayout;
    linhaValor->addWidget(caixaValor_);
    linhaValor->addWidget(rotuloIntervalo_);
    linhaValor->addWidget(unidade);
    linhaValor->addStretch();
    auto* layoutLista = new QVBoxLayout(painelLista);
    layoutLista->addWidget(rotuloEstacoes_);
    layoutLista->addWidget(listaEstacoes_, 3);
    layoutLista->addWidget(rotuloLocalidades_);
    layoutLista->addWidget(buscaLocalidade_);
    layoutLista->addWidget(listaLocalidades_, 4);
    layoutLista->addSpacing(6);
    layoutLista->addWidget(rotuloValor);
    layoutLista->addLayout(linhaValor);
    layoutLista->addWidget(rotuloAvisos_);
    layoutLista->addWidget(botaoFonte_, 0, Qt::AlignHCenter);

    // The typed place.
    auto* grupoEntrada = new QGroupBox(QStringLiteral(" Valores de entrada:"));
    grupoEntrada->setObjectName(QStringLiteral("GroupBox2"));
    grupoEntrada->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    auto* rotuloLatitude = Rotulo(QStringLiteral("Latit&ude:"), QStringLiteral("Label18"));
    campoLatitude_ = CampoCoordenada(QStringLiteral("PrecLaAux"), QStringLiteral("Latitude (graus ao sul)"));
    rotuloLatitude->setBuddy(campoLatitude_);
    auto* rotuloLongitude = Rotulo(QStringLiteral("L&ongitude:"), QStringLiteral("Label17"));
    campoLongitude_ = CampoCoordenada(QStringLiteral("PrecLoAux"), QStringLiteral("Longitude (graus a oeste)"));
    rotuloLongitude->setBuddy(campoLongitude_);
    for (QLineEdit* campo : {campoLatitude_, campoLongitude_}) {
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::textEdited, this, [this] { camposAntesDoPonteiro_.reset(); });
    }
    auto* rotuloAltitude = Rotulo(QStringLiteral("&Altitude:"), QStringLiteral("Label2"));
    campoAltitude_ = new QSpinBox;
    campoAltitude_->setObjectName(QStringLiteral("spbAlt"));
    campoAltitude_->setRange(AltitudeMinima, AltitudeMaxima);
    campoAltitude_->setSuffix(QStringLiteral(" m"));
    campoAltitude_->setToolTip(QStringLiteral("Altitude em metros"));
    rotuloAltitude->setBuddy(campoAltitude_);
    botaoCalcular_ = Botao(QStringLiteral("&Calcular"), QStringLiteral("Calculalalo"));
    // Its hint is not shown as a tooltip; screen readers still get it.
    botaoCalcular_->setAccessibleDescription(QStringLiteral("Calcular interpolação"));
    connect(botaoCalcular_, &QPushButton::clicked, this, [this] { RelatorioErros::Protege(this, [&] { Calcula(); }); });
    auto* layoutEntrada = new QGridLayout(grupoEntrada);
    layoutEntrada->addWidget(rotuloLatitude, 0, 0, 1, 2);
    layoutEntrada->addWidget(campoLatitude_, 1, 0);
    layoutEntrada->addWidget(Rotulo(QStringLiteral("S"), QStringLiteral("RotuloSul")), 1, 1);
    layoutEntrada->addWidget(rotuloLongitude, 0, 2, 1, 2);
    layoutEntrada->addWidget(campoLongitude_, 1, 2);
    layoutEntrada->addWidget(Rotulo(QStringLiteral("O"), QStringLiteral("RotuloOeste")), 1, 3);
    layoutEntrada->addWidget(rotuloAltitude, 0, 4);
    layoutEntrada->addWidget(campoAltitude_, 1, 4);
    layoutEntrada->addWidget(botaoCalcular_, 1, 5);
    layoutEntrada->setColumnMinimumWidth(1, 14);
    layoutEntrada->setColumnMinimumWidth(3, 14);
    layoutEntrada->setColumnStretch(6, 1);
    for (QLabel* rotulo : grupoEntrada->findChildren<QLabel*>())
        rotulo->setStyleSheet(QStringLiteral("font-weight: normal;"));
    for (QWidget* filho : grupoEntrada->findChildren<QWidget*>())
        filho->setStyleSheet(filho->styleSheet() + QStringLiteral(" font-weight: normal;"));

    botaoRelatorio_ = Botao(QStringLiteral("&Relatório"), QStringLiteral("BtnRelat"));
    // Alt+R belongs to the menu command "&Relatório", which does the same; the button keeps
    // showing the letter, but a second owner of the key would leave it ambiguous.
    botaoRelatorio_->setShortcut(QKeySequence());
    connect(botaoRelatorio_, &QPushButton::clicked, this, &JanelaConsulta::AbreRelatorio);
    botaoFechar_ = Botao(QStringLiteral("&Fechar"), QStringLiteral("BtnOk"));
    botaoFechar_->setDefault(true);
    connect(botaoFechar_, &QPushButton::clicked, this, &JanelaConsulta::close);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(botaoRelatorio_);
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(botaoFechar_);
    linhaBotoes->addStretch();

    quadroMapa->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* colunaMapa = new QVBoxLayout;
    colunaMapa->addWidget(quadroMapa);
    colunaMapa->addWidget(grupoEntrada);
    colunaMapa->addStretch();
    auto* colunaLista = new QVBoxLayout;
    colunaLista->addWidget(painelLista, 1);
    colunaLista->addLayout(linhaBotoes);
    auto* colunas = new QHBoxLayout(cliente);
    colunas->setContentsMargins(4, 6, 4, 6);
    colunas->setSpacing(10);
    colunas->addLayout(colunaMapa);
    colunas->addLayout(colunaLista);

    setTabOrder(campoLatitude_, campoLongitude_);
    setTabOrder(campoLongitude_, campoAltitude_);
    setTabOrder(campoAltitude_, botaoCalcular_);
    setTabOrder(botaoCalcular_, botaoRelatorio_);
    setTabOrder(botaoRelatorio_, listaEstacoes_);
    setTabOrder(listaEstacoes_, buscaLocalidade_);
    setTabOrder(buscaLocalidade_, listaLocalidades_);
    setTabOrder(listaLocalidades_, caixaValor_);
    setTabOrder(caixaValor_, botaoFonte_);
    setTabOrder(botaoFonte_, botaoFechar_);
    setTabOrder(botaoFechar_, mapa_);

    auto* ajudaF1 = new QShortcut(QKeySequence::HelpContents, this);
    ajudaF1->setContext(Qt::WindowShortcut);
    connect(ajudaF1, &QShortcut::activated, this,
            [this] { RelatorioErros::Protege(this, [&] { ajuda_->MostraContexto(Ajuda::ContextoConsulta); }); });

    HabilitaEntradas(false);
}

void JanelaConsulta::CriaMenu()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu1"));
    barra->setNativeMenuBar(false);

    QMenu* arquivo = barra->addMenu(QStringLiteral("Ar&quivo"));
    arquivo->setObjectName(QStringLiteral("MenuArquivo"));
    acaoRelatorio_ = new QAction(QStringLiteral("&Relatório"), this);
    acaoRelatorio_->setObjectName(QStringLiteral("Relatrio1"));
    acaoRelatorio_->setShortcut(QKeySequence::Print);
    // Queued, so that the menu bar lets go of the command before the modal report opens;
    // otherwise it stays highlighted behind the report window.
    connect(acaoRelatorio_, &QAction::triggered, this, &JanelaConsulta::AbreRelatorio, Qt::QueuedConnection);
    arquivo->addAction(acaoRelatorio_);
    acaoCopiar_ = arquivo->addAction(QStringLiteral("&Copiar valor"), this, &JanelaConsulta::Copia);
    acaoCopiar_->setObjectName(QStringLiteral("Copiar"));
    acaoCopiar_->setShortcut(QKeySequence::Copy);
    acaoCopiar_->setShortcutContext(Qt::WindowShortcut);
    acaoColar_ = arquivo->addAction(QStringLiteral("C&olar coordenadas"), this,
                                    [this] { RelatorioErros::Protege(this, [&] { ColaCoordenadas(); }); });
    acaoColar_->setObjectName(QStringLiteral("ColarCoordenadas"));
    acaoColar_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r"), this, &JanelaConsulta::close);
    sair->setObjectName(QStringLiteral("Sair"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The report also stands on the menu bar by itself, as it always did.
    barra->addAction(acaoRelatorio_);

    QMenu* exibir = barra->addMenu(QStringLiteral("E&xibir"));
    exibir->setObjectName(QStringLiteral("MenuExibir"));
    acaoMensal_ = exibir->addAction(QStringLiteral("Distribuição &mensal…"), this,
                                    [this] { RelatorioErros::Protege(this, [&] { MostraMensal(); }); });
    acaoMensal_->setObjectName(QStringLiteral("DistribuicaoMensal"));
    acaoMensal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    acaoPerda_ = exibir->addAction(QStringLiteral("Perda de solo (&EUPS)…"), this,
                                   [this] { RelatorioErros::Protege(this, [&] { MostraPerda(); }); });
    acaoPerda_->setObjectName(QStringLiteral("PerdaSolo"));
    acaoVistaErosividade_ = exibir->addAction(QStringLiteral("Mapa de &erosividade"));
    acaoVistaErosividade_->setObjectName(QStringLiteral("MapaErosividade"));
    acaoVistaErosividade_->setCheckable(true);
    // Ctrl+E alone moves to the end of a line in the text fields.
    acaoVistaErosividade_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    acaoVistaErosividade_->setChecked(QSettings().value(QStringLiteral("vista/erosividade"), false).toBool());
    connect(acaoVistaErosividade_, &QAction::toggled, this, &JanelaConsulta::MostraVistaErosividade);

    QMenu* menuAjuda = barra->addMenu(QStringLiteral("&Ajuda"));
    menuAjuda->setObjectName(QStringLiteral("A"));
    const auto protegido = [this](void (Ajuda::*comando)()) {
        return [this, comando] { RelatorioErros::Protege(this, [&] { (ajuda_.get()->*comando)(); }); };
    };
    menuAjuda->addAction(QStringLiteral("&Conteúdo"), this, protegido(&Ajuda::MostraConteudo))
        ->setObjectName(QStringLiteral("Contedo1"));
    menuAjuda->addAction(QStringLiteral("&Obter Ajuda Sobre"), this, protegido(&Ajuda::MostraIndice))
        ->setObjectName(QStringLiteral("ObterAjudaSobre"));
    menuAjuda->addSeparator();
    menuAjuda
        ->addAction(QStringLiteral("&NLTV na web"), this,
                    [] { Configuracao::AbreEndereco(Configuracao::EnderecoNLTV); })
        ->setObjectName(QStringLiteral("NLTV"));
    menuAjuda
        ->addAction(QStringLiteral("&QOR na web"), this, [] { Configuracao::AbreEndereco(Configuracao::EnderecoQOR); })
        ->setObjectName(QStringLiteral("QOR"));
    menuAjuda->addSeparator();
    menuAjuda->addAction(QStringLiteral("&Sobre"), this, [this] { RelatorioErros::Protege(this, modais_.sobre); })
        ->setObjectName(QStringLiteral("Sobre1"));
}

void JanelaConsulta::HabilitaEntradas(bool habilita)
{
    for (QWidget* controle : std::initializer_list<QWidget*>{
             botaoCalcular_, botaoRelatorio_, listaEstacoes_, buscaLocalidade_, listaLocalidades_, caixaValor_,
             botaoFonte_, campoLatitude_, campoLongitude_, campoAltitude_})
        controle->setEnabled(habilita);
    for (QAction* acao : {acaoRelatorio_, acaoCopiar_, acaoColar_, acaoMensal_, acaoPerda_})
        if (acao)
            acao->setEnabled(habilita);
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void JanelaConsulta::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // The activation runs once, after the window is on screen, so that the about box it
    // shows lies above the window.
    if (!ativacaoPedida_) {
        ativacaoPedida_ = true;
        QMetaObject::invokeMethod(this, &JanelaConsulta::Ativa, Qt::QueuedConnection);
    }
}

void JanelaConsulta::Ativa()
{
    const auto sobreNaPrimeiraVez = [this] {
        if (primeiraAtivacao_) {
            primeiraAtivacao_ = false;
            modais_.sobre();
        }
    };
    RelatorioErros::Protege(this, [&] {
        // The database is read last: when it fails the outline, the grid and the network
        // are in place, and the map shows the state.
        std::exception_ptr falhaCarga;
        try {
            dados_.Carrega(CaminhoDados());
        } catch (const EPastaInacessivel&) {
            sobreNaPrimeiraVez();
            mapa_->setEnabled(false);
            HabilitaEntradas(false);
            RelatorioErros::Mostra(this, QStringLiteral("Erro ao abrir a pasta Dados."));
            return;
        } catch (...) {
            falhaCarga = std::current_exception();
        }
        mapa_->setEnabled(true);
        HabilitaEntradas(true);
        mapa_->DefineContorno(dados_.Contorno());
        // A grid that cannot be used is said once, here; places that need an altitude from
        // it then fail, while stations and typed places still work. The monthly values are
        // asked for only by their own command, which says why they are missing.
        if (!dados_.FalhaGrade().isEmpty())
            RelatorioErros::Mostra(this, dados_.FalhaGrade());
        if (falhaCarga)
            std::rethrow_exception(falhaCarga);
        DefinePonteiro(FormaPonteiro::Padrao);
        {
            CursorOcupado ocupado;
            EscondeMarca();
            caixaValor_->clear();
            campoLatitude_->setText(TextoZero);
            campoLongitude_->setText(TextoZero);
            PreencheListas();
        }
        if (!RestauraUltimoLocal())
            EscolheEstacao();
        sobreNaPrimeiraVez();
        CalculaSuperficie();
    });
    // Said once, here: every estimate would otherwise fail with the same words.
    const QString falha = dados_.CausaSemEstimativa();
    if (!falha.isEmpty() && dados_.NumeroDeEstacoes() > 0)
        RelatorioErros::Mostra(this, QStringLiteral("Os arquivos da rede neural não puderam ser usados: %1\n\n"
                                                    "Os valores das estações continuam disponíveis, mas nenhum "
                                                    "outro lugar pode ser estimado.")
                                         .arg(falha));
}

void JanelaConsulta::PreencheListas()
{
    std::vector<QString> nomes = dados_.NomesDasLocalidades();
    const bool temLocalidades = !nomes.empty();
    for (QWidget* controle : {static_cast<QWidget*>(listaLocalidades_), static_cast<QWidget*>(rotuloLocalidades_),
                              static_cast<QWidget*>(buscaLocalidade_)})
        controle->setVisible(temLocalidades);
    PreencheLista(listaLocalidades_, nomes);
    LimpaSelecao(listaLocalidades_);

    nomes = dados_.NomesDasEstacoes();
    {
        const QSignalBlocker bloqueio(listaEstacoes_);
        listaEstacoes_->clear();
    }
    if (nomes.empty())
        throw EListError(
            ("O arquivo " + QDir::toNativeSeparators(CaminhoDados() + "/ERSP.bin") + " não tem nenhuma estação.")
                .toStdString());
    PreencheLista(listaEstacoes_, nomes);
}

void JanelaConsulta::FiltraLocalidades(const QString& busca)
{
    const QString chave = ChaveDeBusca(busca.trimmed());
    QListWidgetItem* primeiro = nullptr;
    for (int i = 0; i < listaLocalidades_->count(); ++i) {
        QListWidgetItem* item = listaLocalidades_->item(i);
        const bool mostra = chave.isEmpty() || ChaveDeBusca(item->text()).contains(chave);
        item->setHidden(!mostra);
        if (mostra && !primeiro)
            primeiro = item;
    }
    if (primeiro)
        listaLocalidades_->scrollToItem(primeiro);
}

void JanelaConsulta::closeEvent(QCloseEvent* evento)
{
    GuardaPreferencias();
    QMainWindow::closeEvent(evento);
}

void JanelaConsulta::GuardaPreferencias() const
{
    QSettings preferencias;
    preferencias.setValue(QStringLiteral("janela/geometria"), saveGeometry());
    if (!atual_)
        return;
    preferencias.setValue(QStringLiteral("local/origem"), static_cast<int>(origem_));
    preferencias.setValue(QStringLiteral("local/registro"), registroAtual_);
    preferencias.setValue(QStringLiteral("local/latitude"), atual_->txtLatitude);
    preferencias.setValue(QStringLiteral("local/longitude"), atual_->txtLongitude);
    preferencias.setValue(QStringLiteral("local/altitude"), atual_->altitude);
}

bool JanelaConsulta::RestauraUltimoLocal()
{
    const QSettings preferencias;
    if (!preferencias.contains(QStringLiteral("local/origem")))
        return false;
    const auto origem = static_cast<Origem>(preferencias.value(QStringLiteral("local/origem")).toInt());
    const int registro = preferencias.value(QStringLiteral("local/registro")).toInt();
    // A place saved by an earlier run may not exist in today's data: then the first
    // station is shown, as on a first run.
    try {
        QListWidget* lista = origem == Origem::Estacao      ? listaEstacoes_
                             : origem == Origem::Localidade ? listaLocalidades_
                                                            : nullptr;
        if (lista) {
            for (int linha = 0; linha < lista->count(); ++linha) {
                if (lista->item(linha)->data(Qt::UserRole).toInt() != registro)
                    continue;
                LimpaSelecao(listaEstacoes_);
                LimpaSelecao(listaLocalidades_);
                const QSignalBlocker bloqueio(lista);
                lista->setCurrentRow(linha);
                lista->scrollToItem(lista->item(linha));
                const auto indice = static_cast<std::uint16_t>(registro);
                Mostra(origem == Origem::Estacao ? consulta_->DaEstacao(indice) : consulta_->DaLocalidade(indice));
                origem_ = origem;
                registroAtual_ = registro;
                return true;
            }
            return false;
        }
        const ResultadoLocal resultado =
            consulta_->DosTextos(preferencias.value(QStringLiteral("local/latitude")).toString(),
                                 preferencias.value(QStringLiteral("local/longitude")).toString(),
                                 preferencias.value(QStringLiteral("local/altitude")).toInt());
        MostraForaDasListas(resultado);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void JanelaConsulta::keyPressEvent(QKeyEvent* evento)
{
    // Enter in the place's fields calculates; elsewhere "&Fechar", the window's default
    // button, takes an Enter that no control took.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        const bool noLocal = foco && (foco == campoLatitude_ || foco == campoLongitude_ || foco == campoAltitude_ ||
                                      campoAltitude_->isAncestorOf(foco));
        QPushButton* botao = noLocal ? botaoCalcular_ : botaoFechar_;
        if (botao->isEnabled()) {
            evento->accept();
            botao->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(evento);
}

bool JanelaConsulta::eventFilter(QObject* objeto, QEvent* evento)
{
    // A blank is a valid entry in a coordinate position (" 5" reads as 5), but Qt's mask
    // takes only its own blank character for it: the space bar types that one.
    if ((objeto == campoLatitude_ || objeto == campoLongitude_) && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Space && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            static_cast<QLineEdit*>(objeto)->insert(QString(BrancoMascara));
            camposAntesDoPonteiro_.reset();
            return true;
        }
    }
    // Ctrl+C in the value box copies the whole place, as everywhere else in the window.
    if (objeto == caixaValor_ && evento->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Copy))
        return true;
    if (objeto == mapa_ && evento->type() == QEvent::Leave)
        RestauraCampos();
    return QMainWindow::eventFilter(objeto, evento);
}

QString JanelaConsulta::TextoDoCampo(const QLineEdit& campo) const
{
    // text() leaves out the positions nobody filled; what the field shows has all nine.
    QString texto = campo.displayText();
    texto.replace(BrancoMascara, QLatin1Char(' '));
    return texto;
}

int JanelaConsulta::ValorAltitude() const { return campoAltitude_->value(); }

// ---------------------------------------------------------------------------------------
// The current place

void JanelaConsulta::Mostra(const ResultadoLocal& resultado)
{
    atual_ = resultado;
    origem_ = Origem::Coordenadas;
    registroAtual_ = -1;
    camposAntesDoPonteiro_.reset();
    campoLatitude_->setText(resultado.txtLatitude);
    campoLongitude_->setText(resultado.txtLongitude);
    campoAltitude_->setValue(resultado.altitude);
    caixaValor_->setText(FormataValor(resultado.valor));
    if (resultado.meiaLargura90) {
        rotuloIntervalo_->setText(QStringLiteral("± ") + FormataRelatorio(*resultado.meiaLargura90));
        rotuloIntervalo_->show();
    } else {
        rotuloIntervalo_->clear();
        rotuloIntervalo_->hide();
    }
    rotuloAvisos_->setText(resultado.avisos.join(u'\n'));
    rotuloAvisos_->setVisible(!resultado.avisos.isEmpty());
    botaoFonte_->setText(resultado.fonte == FonteValor::Estacao ? Configuracao::FonteEstacoes : CaptionInterpolacao);
    etiquetaLatitude_->setText(resultado.txtLatitude);
    etiquetaLongitude_->setText(resultado.txtLongitude);
    PosicionaMarca(resultado.pixelMarca);
}

void JanelaConsulta::MostraForaDasListas(const ResultadoLocal& resultado)
{
    // A typed, pasted or picked place is in neither list, even when it is a station's.
    LimpaSelecao(listaEstacoes_);
    LimpaSelecao(listaLocalidades_);
    Mostra(resultado);
}

void JanelaConsulta::PosicionaMarca(QPoint pixel)
{
    const int largura = mapa_->width();
    const int altura = mapa_->height();
    linhaMarcaVertical_->setGeometry(pixel.x(), 0, 1, altura);
    linhaMarcaHorizontal_->setGeometry(0, pixel.y(), largura, 1);
    // The tags keep clear of the map's edges and of the marker's lines.
    const int larguraEtiqueta = etiquetaLongitude_->width();
    etiquetaLongitude_->move(
        pixel.x() + larguraEtiqueta + 4 > largura ? pixel.x() - larguraEtiqueta - 2 : pixel.x() + 3, 3);
    etiquetaLatitude_->move(pixel.x() > larguraEtiqueta + 8 ? 1 : largura - larguraEtiqueta - 1,
                            pixel.y() - etiquetaLatitude_->height() / 2);
    for (QWidget* peca : {static_cast<QWidget*>(linhaMarcaVertical_), static_cast<QWidget*>(linhaMarcaHorizontal_),
                          static_cast<QWidget*>(etiquetaLatitude_), static_cast<QWidget*>(etiquetaLongitude_)}) {
        peca->show();
        peca->raise();
    }
}

void JanelaConsulta::EscondeMarca()
{
    for (QWidget* peca : {static_cast<QWidget*>(linhaMarcaVertical_), static_cast<QWidget*>(linhaMarcaHorizontal_),
                          static_cast<QWidget*>(etiquetaLatitude_), static_cast<QWidget*>(etiquetaLongitude_)})
        peca->hide();
}

// Modeless: the user goes back to the monthly window to change the period or the stages,
// and the soil-loss window follows.
void JanelaConsulta::MostraPerda()
{
    if (!atual_)
        return;
    if (!consulta_->TemMensal())
        throw ERangeError(("A distribuição mensal não está disponível: " + dados_.FalhaMensal()).toStdString());
    auto* janela =
        new JanelaPerda(atual_->nome, atual_->valor, atual_->meiaLargura90, consulta_->Mensal(*atual_), *plano_, this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
}

DadosRelatorio JanelaConsulta::DadosDoRelatorio() const
{
    DadosRelatorio dados;
    if (!atual_)
        return dados;
    dados.nomeLocal = atual_->nome;
    dados.txtLatitude = atual_->txtLatitude;
    dados.txtLongitude = atual_->txtLongitude;
    dados.txtAltitude = QString::number(atual_->altitude);
    dados.erosividade = atual_->valor;
    dados.fonte = atual_->fonte == FonteValor::Estacao ? Configuracao::FonteRelatorioEstacao
                                                       : Configuracao::FonteRelatorioEstimativa;
    dados.meiaLargura90 = atual_->meiaLargura90;
    dados.avisos = atual_->avisos;
    // Without the stations' monthly values the report leaves its monthly section out.
    if (consulta_->TemMensal()) {
        dados.mensal = consulta_->Mensal(*atual_);
        if (const auto& periodo = plano_->PeriodoEscolhido())
            dados.periodo =
                CalculaErosividadePeriodo(*dados.mensal, periodo->first, periodo->second, atual_->meiaLargura90);
    }
    // The report places its dot by the marker's lines as the window once placed them.
    dados.exEsquerda = atual_->pixelMarca.x() + 5;
    dados.eyTopo = atual_->pixelMarca.y() + 8;
    return dados;
}

// ---------------------------------------------------------------------------------------
// Ways of choosing a place

void JanelaConsulta::EscolheEstacao()
{
    const int linha = LinhaSelecionada(*listaEstacoes_);
    const std::uint16_t registro = RegistroDaLinha(*listaEstacoes_, linha);
    const ResultadoLocal resultado = consulta_->DaEstacao(registro);
    LimpaSelecao(listaLocalidades_);
    Mostra(resultado);
    origem_ = Origem::Estacao;
    registroAtual_ = registro;
}

void JanelaConsulta::EscolheLocalidade()
{
    const int linha = LinhaSelecionada(*listaLocalidades_);
    const std::uint16_t registro = RegistroDaLinha(*listaLocalidades_, linha);
    const ResultadoLocal resultado = consulta_->DaLocalidade(registro);
    LimpaSelecao(listaEstacoes_);
    Mostra(resultado);
    origem_ = Origem::Localidade;
    registroAtual_ = registro;
}

void JanelaConsulta::Calcula()
{
    const ResultadoLocal resultado =
        consulta_->DosTextos(TextoDoCampo(*campoLatitude_), TextoDoCampo(*campoLongitude_), ValorAltitude());
    MostraForaDasListas(resultado);
}

void JanelaConsulta::ColaCoordenadas()
{
    const CoordenadasColadas coladas = LeCoordenadasColadas(QGuiApplication::clipboard()->text());
    const ResultadoLocal resultado = consulta_->DosTextos(TextoDeSegundos(coladas.latitudeSegundos),
                                                          TextoDeSegundos(coladas.longitudeSegundos), std::nullopt);
    MostraForaDasListas(resultado);
}

void JanelaConsulta::MostraFonte()
{
    if (!atual_)
        return;
    if (atual_->fonte == FonteValor::Estacao)
        modais_.informacao(TituloInformacao, Configuracao::TextoFonteEstacoes);
    else
        modais_.informacao(TituloInformacao, TextoInterpolacao);
}

void JanelaConsulta::CalculaSuperficie()
{
    // Only a folder that can estimate has a surface; the plain map stays otherwise.
    if (!dados_.PodeEstimar() || !dados_.TemGrade())
        return;
    std::vector<QPointF> estacoes;
    for (std::size_t i = 0; i < dados_.NumeroDeEstacoes(); ++i) {
        const ResultadoLocal estacao = consulta_->DaEstacao(static_cast<std::uint16_t>(i));
        estacoes.emplace_back(estacao.marca.x, estacao.marca.y);
    }
    // The worker gets copies of what it reads from the map; the data folder is not
    // changed while it runs, and the window waits for it before it goes.
    const InteriorEstado interior = mapa_->Mapa().Interior();
    const TransformacaoMapa transformacao = mapa_->Mapa().Transformacao();
    const auto estima = [this](double latSul, double lonOeste) {
        const std::optional<LugarEstimado> lugar = dados_.EstimaEmGraus(latSul, lonOeste, PastaDados::CelulaPor::Mapa);
        return lugar ? lugar->estimativa.valor : std::nan("");
    };
    calculoSuperficie_ = std::make_unique<QFutureWatcher<SuperficieMapa>>();
    connect(calculoSuperficie_.get(), &QFutureWatcher<SuperficieMapa>::finished, this, [this, estacoes] {
        avisoCalculando_->hide();
        RelatorioErros::Protege(this, [&] {
            mapa_->DefineSuperficie(calculoSuperficie_->result(), estacoes);
            mapa_->MostraErosividade(acaoVistaErosividade_->isChecked());
        });
    });
    avisoCalculando_->setVisible(acaoVistaErosividade_->isChecked());
    avisoCalculando_->raise();
    calculoSuperficie_->setFuture(QtConcurrent::run(
        [interior, transformacao, estima] { return ::CalculaSuperficie(interior, transformacao, estima); }));
}

void JanelaConsulta::MostraVistaErosividade(bool mostra)
{
    QSettings().setValue(QStringLiteral("vista/erosividade"), mostra);
    mapa_->MostraErosividade(mostra);
    avisoCalculando_->setVisible(mostra && calculoSuperficie_ && calculoSuperficie_->isRunning());
}

void JanelaConsulta::MostraMensal()
{
    if (!atual_)
        return;
    if (!consulta_->TemMensal())
        throw ERangeError(("A distribuição mensal não está disponível: " + dados_.FalhaMensal()).toStdString());
    modais_.mensal(atual_->nome, atual_->valor, consulta_->Mensal(*atual_), atual_->fonte == FonteValor::Estacao);
}

void JanelaConsulta::Copia()
{
    if (!atual_)
        return;
    const QString fonte = atual_->fonte == FonteValor::Estacao ? Configuracao::FonteEstacoes : CaptionInterpolacao;
    QGuiApplication::clipboard()->setText(QStringList{atual_->nome, atual_->txtLatitude, atual_->txtLongitude,
                                                      QString::number(atual_->altitude),
                                                      FormataRelatorio(atual_->valor), fonte}
                                              .join(QStringLiteral("; ")));
}

// ---------------------------------------------------------------------------------------
// Map tracking and picking

void JanelaConsulta::DefinePonteiro(FormaPonteiro forma)
{
    ponteiro_ = forma;
    switch (forma) {
    case FormaPonteiro::Padrao:
        unsetCursor();
        break;
    case FormaPonteiro::Mao:
        setCursor(Qt::PointingHandCursor);
        break;
    case FormaPonteiro::Seta:
        setCursor(Qt::ArrowCursor);
        break;
    case FormaPonteiro::Cruz:
        setCursor(Qt::CrossCursor);
        break;
    }
}

void JanelaConsulta::MovePonteiro(int x, int y)
{
    RelatorioErros::Protege(this, [&] {
        if (!camposAntesDoPonteiro_)
            camposAntesDoPonteiro_ = CamposDigitados{campoLatitude_->text(), campoLongitude_->text(), ValorAltitude()};
        const std::optional<PontoSobPonteiro> ponto = consulta_->SobPonteiro({double(x), double(y)});
        if (!ponto) {
            campoLatitude_->setText(TextoZero);
            campoLongitude_->setText(TextoZero);
            campoAltitude_->setValue(0);
            DefinePonteiro(FormaPonteiro::Seta);
            return;
        }
        DefinePonteiro(FormaPonteiro::Mao);
        // Over the coloured map the value under the pointer shows as its tooltip.
        const MapaEstado& mapa = mapa_->Mapa();
        const float valor = mapa.VistaDeErosividade() ? mapa.Superficie()->Valor(x, y) : std::nanf("");
        mapa_->setToolTip(std::isnan(valor)
                              ? QString()
                              : QStringLiteral("%1 MJ mm h⁻¹ ha⁻¹ ano⁻¹ (estimativa em %2, %3)")
                                    .arg(FormataRelatorio(valor), ponto->txtLatitude, ponto->txtLongitude));
        campoLatitude_->setText(ponto->txtLatitude);
        campoLongitude_->setText(ponto->txtLongitude);
        campoAltitude_->setValue(ponto->altitude.value_or(0));
    });
}

void JanelaConsulta::RestauraCampos()
{
    if (!camposAntesDoPonteiro_)
        return;
    const CamposDigitados campos = *camposAntesDoPonteiro_;
    camposAntesDoPonteiro_.reset();
    campoLatitude_->setText(campos.latitude);
    campoLongitude_->setText(campos.longitude);
    campoAltitude_->setValue(campos.altitude);
}

void JanelaConsulta::SoltaBotao(int x, int y)
{
    if (ponteiro_ != FormaPonteiro::Mao)
        return;
    RelatorioErros::Protege(this, [&] {
        // The pointer may have left the state after the last move was handled: such a
        // release picks nothing, as over the arrow.
        const std::optional<ResultadoLocal> resultado = consulta_->DoPixel({double(x), double(y)});
        if (!resultado)
            return;
        MostraForaDasListas(*resultado);
        DefinePonteiro(FormaPonteiro::Cruz);
    });
}

// ---------------------------------------------------------------------------------------
// Report

void JanelaConsulta::AbreRelatorio()
{
    RelatorioErros::Protege(this, [&] { modais_.relatorio(DadosDoRelatorio()); });
}
