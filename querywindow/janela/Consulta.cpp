#include "Consulta.h"

#include "Ajuda.h"
#include "Configuracao.h"
#include "FRelatorioErosividade.h"
#include "RelatorioErros.h"
#include "Sobre.h"
#include "TMap.h"
#include "UnMatriz.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString TituloPrograma = QStringLiteral("Pluviar SP");
// What the coordinate fields show when no place is under the pointer.
const QString TextoZero = QStringLiteral("00°00'00\"");
// Six optional positions that take a digit, "+" or "-"; "_" shows an empty position.
const QString MascaraCoordenada = QStringLiteral("##°##'##\";_");
const QChar BrancoMascara = QLatin1Char('_');

const QString CaptionInterpolacao = QStringLiteral("Interpolação");
const QString CaptionEstacao = QStringLiteral("Aurelio Brandt");
const QString NomePontoMapa = QStringLiteral("Não definida");
const QString TituloInformacao = QStringLiteral("Informação");
const QString TextoInterpolacao =
    QStringLiteral("Interpolação realizada utilizando Rede Neural Artificial. Maiores informações "
                   "consultar o sistema de Ajuda do programa.");
const QString InicioCredito =
    QStringLiteral("Informações da erosividade da chuva para o estado de São Paulo foram fornecidas pelo ");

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

QLabel* Rotulo(QWidget* pai, const QString& texto, QPoint posicao, const QString& nome)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setObjectName(nome);
    rotulo->move(posicao);
    rotulo->adjustSize();
    return rotulo;
}

QPushButton* Botao(QWidget* pai, const QString& texto, QRect geometria, const QString& nome)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    botao->setGeometry(geometria);
    // As on a dialog: Enter presses the focused button; elsewhere it goes to "&Fechar".
    botao->setAutoDefault(true);
    return botao;
}

// One line of the cross-hair: a black strip over the map.
QFrame* LinhaMarca(QWidget* pai, QRect geometria, const QString& nome)
{
    auto* linha = new QFrame(pai);
    linha->setObjectName(nome);
    linha->setGeometry(geometria);
    linha->setAutoFillBackground(true);
    QPalette paleta = linha->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    linha->setPalette(paleta);
    // The lines lie over the map; the pointer must still reach it through them.
    linha->setAttribute(Qt::WA_TransparentForMouseEvents);
    return linha;
}

// A coordinate tag of the marker: white, no bevel, bold 11-pixel text.
QLabel* EtiquetaMarca(QWidget* pai, QRect geometria, const QString& nome, const QFont& base)
{
    auto* etiqueta = new QLabel(pai);
    etiqueta->setObjectName(nome);
    etiqueta->setGeometry(geometria);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
    QFont fonte = Negrito(base);
    fonte.setPixelSize(11);
    // A coordinate text must fit whole in the tag's 55 pixels, whatever the desktop's
    // sans-serif is: narrow the face rather than cut the text.
    for (int largura = 100; largura > 60; largura -= 5) {
        fonte.setStretch(largura);
        if (QFontMetrics(fonte).horizontalAdvance(TextoZero) <= geometria.width() - 2)
            break;
    }
    etiqueta->setFont(fonte);
    etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    return etiqueta;
}

QLineEdit* CampoCoordenada(QWidget* pai, QRect geometria, const QString& nome, const QString& dica)
{
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setGeometry(geometria);
    campo->setInputMask(MascaraCoordenada);
    campo->setMaxLength(9);
    campo->setToolTip(dica);
    return campo;
}

// Position of the selected entry of a single-selection list, -1 for none.
int LinhaSelecionada(const QListWidget& lista)
{
    const QList<QListWidgetItem*> selecionados = lista.selectedItems();
    return selecionados.isEmpty() ? -1 : lista.row(selecionados.first());
}

bool CelulaNaGrade(const TMatriz& grade, TCelula celula)
{
    return celula.Linha >= 0 && celula.Linha < grade.Linhas() && celula.Coluna >= 0 && celula.Coluna < grade.Colunas();
}

} // namespace

TFConsulta::TFConsulta(const QString& pastaExecutavel, QWidget* parent)
    : QMainWindow(parent), pastaExecutavel_(QDir(pastaExecutavel).absolutePath())
{
    setObjectName(QStringLiteral("FConsulta"));
    setWindowTitle(TituloPrograma);
    // Fixed single border, system menu and minimise box; no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    MostraSobre = [this] {
        TFSobreErosividade sobre(this);
        sobre.exec();
    };
    MostraRelatorio = [this](const DadosRelatorio& dados) {
        TFRelatorioErosividade relatorio(this, dados, Map1->Mapa(), pastaExecutavel_);
        relatorio.setWindowState(relatorio.windowState() | Qt::WindowMaximized);
        relatorio.exec();
    };
    MostraInformacao = [this](const QString& titulo, const QString& texto) {
        QMessageBox caixa(QMessageBox::NoIcon, titulo, texto, QMessageBox::Ok, this);
        caixa.exec();
    };

    CriaControles();
    CriaMenu();
    // The client area stays 746 x 553 below the menu bar, whatever the menu bar's height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), tela->availableGeometry()));

    FormCreate();
}

TFConsulta::~TFConsulta() { FormDestroy(); }

QString TFConsulta::PastaDados() const { return pastaExecutavel_ + QStringLiteral("/Dados"); }

void TFConsulta::CriaControles()
{
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("Cliente"));
    cliente->setFixedSize(746, 553);
    setCentralWidget(cliente);

    const QFont fonte = font();
    const QFont negrito = Negrito(fonte);

    // The map in its frame, the marker's tags over the map.
    Panel3 = new QFrame(cliente);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(4, 6, 450, 450);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setLineWidth(1);
    Map1 = new TMap(Panel3);
    Map1->setObjectName(QStringLiteral("Map1"));
    Map1->setGeometry(1, 1, 448, 448);
    connect(Map1, &TMap::MouseMove, this, &TFConsulta::Map1MouseMove);
    connect(Map1, &TMap::MouseUp, this, [this](Qt::MouseButton, int x, int y) { Map1MouseUp(x, y); });
    PanelLat = EtiquetaMarca(Panel3, QRect(4, 1, 55, 15), QStringLiteral("PanelLat"), fonte);
    PanelLon = EtiquetaMarca(Panel3, QRect(4, 30, 55, 15), QStringLiteral("PanelLon"), fonte);

    // The lists, the value and its source.
    Panel4 = new QFrame(cliente);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(464, 6, 278, 450);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel4->setLineWidth(1);
    LEstacoes = Rotulo(Panel4, QStringLiteral("Es&tações:"), QPoint(4, 11), QStringLiteral("LEstacoes"));
    LEstacoes->setFont(negrito);
    LEstacoes->adjustSize();
    LBEstacao = new QListWidget(Panel4);
    LBEstacao->setObjectName(QStringLiteral("LBEstacao"));
    LBEstacao->setGeometry(4, 27, 269, 126);
    LBEstacao->setToolTip(QStringLiteral("Estações"));
    LEstacoes->setBuddy(LBEstacao);
    LLocalidades = Rotulo(Panel4, QStringLiteral("&Localidades:"), QPoint(4, 159), QStringLiteral("LLocalidades"));
    LLocalidades->setFont(negrito);
    LLocalidades->adjustSize();
    LBLocalidade = new QListWidget(Panel4);
    LBLocalidade->setObjectName(QStringLiteral("LBLocalidade"));
    LBLocalidade->setGeometry(4, 176, 269, 168);
    LBLocalidade->setToolTip(QStringLiteral("Localidades"));
    LLocalidades->setBuddy(LBLocalidade);
    for (QListWidget* lista : {LBEstacao, LBLocalidade}) {
        lista->setSelectionMode(QAbstractItemView::SingleSelection);
        lista->setUniformItemSizes(true);
    }
    // Only the user's choice runs the handlers: the program changes the selections with
    // the lists' signals blocked. A change that leaves nothing selected chooses nothing.
    connect(LBEstacao, &QListWidget::itemSelectionChanged, this, [this] {
        if (LinhaSelecionada(*LBEstacao) >= 0)
            LBEstacaoClick();
    });
    connect(LBLocalidade, &QListWidget::itemSelectionChanged, this, [this] {
        if (LinhaSelecionada(*LBLocalidade) >= 0)
            LBLocalidadeClick();
    });
    Label1 =
        Rotulo(Panel4, QStringLiteral("Valor da erosividade da chuva:"), QPoint(27, 355), QStringLiteral("Label1"));
    Label1->setFont(negrito);
    Label1->adjustSize();
    PrecErosiv = new QLineEdit(Panel4);
    PrecErosiv->setObjectName(QStringLiteral("PrecErosiv"));
    PrecErosiv->setGeometry(27, 372, 93, 21);
    PrecErosiv->setReadOnly(true);
    Autor = Botao(Panel4, QString(), QRect(60, 414, 157, 25), QStringLiteral("Autor"));
    connect(Autor, &QPushButton::clicked, this, &TFConsulta::AutorClick);

    // The typed place.
    GroupBox2 = new QGroupBox(QStringLiteral(" Valores de entrada:"), cliente);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(4, 464, 450, 83);
    GroupBox2->setFont(negrito);
    Label18 = Rotulo(GroupBox2, QStringLiteral("Latit&ude:"), QPoint(24, 25), QStringLiteral("Label18"));
    PrecLaAux =
        CampoCoordenada(GroupBox2, QRect(24, 44, 71, 21), QStringLiteral("PrecLaAux"), QStringLiteral("Latitude"));
    Label18->setBuddy(PrecLaAux);
    PrecLaAux->installEventFilter(this);
    Label17 = Rotulo(GroupBox2, QStringLiteral("L&ongitude:"), QPoint(120, 25), QStringLiteral("Label17"));
    PrecLoAux =
        CampoCoordenada(GroupBox2, QRect(120, 44, 71, 21), QStringLiteral("PrecLoAux"), QStringLiteral("Longitude"));
    Label17->setBuddy(PrecLoAux);
    PrecLoAux->installEventFilter(this);
    Label2 = Rotulo(GroupBox2, QStringLiteral("&Altitude:"), QPoint(216, 25), QStringLiteral("Label2"));
    spbAlt = new QSpinBox(GroupBox2);
    spbAlt->setObjectName(QStringLiteral("spbAlt"));
    spbAlt->setGeometry(216, 44, 71, 22);
    spbAlt->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    spbAlt->setSingleStep(1);
    spbAlt->setValue(0);
    Label2->setBuddy(spbAlt);
    // On every change of the text, as the user types, not only when a value is complete.
    connect(spbAlt, &QSpinBox::textChanged, this, &TFConsulta::spbAltChange);
    Calculalalo = Botao(GroupBox2, QStringLiteral("&Calcular"), QRect(323, 37, 96, 28), QStringLiteral("Calculalalo"));
    // Its hint is not shown as a tooltip; screen readers still get it.
    Calculalalo->setAccessibleDescription(QStringLiteral("Calcular interpolação"));
    connect(Calculalalo, &QPushButton::clicked, this, &TFConsulta::CalculalaloClick);
    // The group box's caption is bold, its contents are not.
    for (QWidget* filho :
         {static_cast<QWidget*>(Label18), static_cast<QWidget*>(PrecLaAux), static_cast<QWidget*>(Label17),
          static_cast<QWidget*>(PrecLoAux), static_cast<QWidget*>(Label2), static_cast<QWidget*>(spbAlt),
          static_cast<QWidget*>(Calculalalo)})
        filho->setFont(fonte);
    for (QLabel* rotulo : {Label18, Label17, Label2})
        rotulo->adjustSize();

    BtnRelat = Botao(cliente, QStringLiteral("&Relatório"), QRect(493, 491, 96, 28), QStringLiteral("BtnRelat"));
    // Alt+R belongs to the menu command "&Relatório", which does the same; the button keeps
    // showing the letter, but a second owner of the key would leave it ambiguous.
    BtnRelat->setShortcut(QKeySequence());
    connect(BtnRelat, &QPushButton::clicked, this, &TFConsulta::BtnRelatClick);
    BtnOk = Botao(cliente, QStringLiteral("&Fechar"), QRect(635, 491, 96, 28), QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &TFConsulta::BtnOkClick);

    // The cross-hair's lines lie over the map frame.
    Ey = LinhaMarca(cliente, QRect(4, 4, 450, 1), QStringLiteral("Ey"));
    Ex = LinhaMarca(cliente, QRect(4, 6, 1, 450), QStringLiteral("Ex"));
    Ey->raise();
    Ex->raise();

    setTabOrder(PrecLaAux, PrecLoAux);
    setTabOrder(PrecLoAux, spbAlt);
    setTabOrder(spbAlt, Calculalalo);
    setTabOrder(Calculalalo, BtnRelat);
    setTabOrder(BtnRelat, LBEstacao);
    setTabOrder(LBEstacao, LBLocalidade);
    setTabOrder(LBLocalidade, PrecErosiv);
    setTabOrder(PrecErosiv, Autor);
    setTabOrder(Autor, BtnOk);
    setTabOrder(BtnOk, Map1);

    auto* ajudaF1 = new QShortcut(QKeySequence::HelpContents, this);
    ajudaF1->setContext(Qt::WindowShortcut);
    connect(ajudaF1, &QShortcut::activated, this, &TFConsulta::AjudaContexto);

    HabilitaEntradas(false);
}

void TFConsulta::CriaMenu()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu1"));
    barra->setNativeMenuBar(false);

    Relatrio1 = barra->addAction(QStringLiteral("&Relatório"));
    Relatrio1->setObjectName(QStringLiteral("Relatrio1"));
    // Queued, so that the menu bar lets go of the command before the modal report opens;
    // otherwise it stays highlighted behind the report window.
    connect(Relatrio1, &QAction::triggered, this, &TFConsulta::BtnRelatClick, Qt::QueuedConnection);

    A = barra->addMenu(QStringLiteral("&Ajuda"));
    A->setObjectName(QStringLiteral("A"));
    Contedo1 = A->addAction(QStringLiteral("&Conteúdo"), this, &TFConsulta::Contedo1Click);
    Contedo1->setObjectName(QStringLiteral("Contedo1"));
    ObterAjudaSobre = A->addAction(QStringLiteral("&Obter Ajuda Sobre"), this, &TFConsulta::ObterAjudaSobreClick);
    ObterAjudaSobre->setObjectName(QStringLiteral("ObterAjudaSobre"));
    A->addSeparator();
    NLTV = A->addAction(QStringLiteral("&NLTV na web"), this, &TFConsulta::NLTVClick);
    NLTV->setObjectName(QStringLiteral("NLTV"));
    QOR = A->addAction(QStringLiteral("&QOR na web"), this, &TFConsulta::QORClick);
    QOR->setObjectName(QStringLiteral("QOR"));
    A->addSeparator();
    Sobre1 = A->addAction(QStringLiteral("&Sobre"), this, &TFConsulta::Sobre1Click);
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
}

void TFConsulta::HabilitaEntradas(bool habilita)
{
    Calculalalo->setEnabled(habilita);
    BtnRelat->setEnabled(habilita);
    if (Relatrio1)
        Relatrio1->setEnabled(habilita);
    LBEstacao->setEnabled(habilita);
    LBLocalidade->setEnabled(habilita);
    PrecErosiv->setEnabled(habilita);
    Autor->setEnabled(habilita);
    PrecLaAux->setEnabled(habilita);
    PrecLoAux->setEnabled(habilita);
    spbAlt->setEnabled(habilita);
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void TFConsulta::FormCreate()
{
    PrimeiraAtivacao = true;
    setWindowIcon(QApplication::windowIcon());
    ajuda_ = std::make_unique<Ajuda>(pastaExecutavel_, this);
    consultaErosiv_ = std::make_unique<TConsulta>();
    bdErosividade_ = std::make_unique<TBDErosividade>();
    // Every file is addressed by its full path; the executable's folder is made the
    // current directory only for whatever else may still rely on it, so a failure is
    // reported and the window goes on.
    RelatorioErros::Protege(this, [&] {
        if (!QDir::setCurrent(pastaExecutavel_))
            throw EInOutError(QStringLiteral("Não foi possível usar a pasta %1 como pasta atual.")
                                  .arg(QDir::toNativeSeparators(pastaExecutavel_))
                                  .toStdString());
    });
    CarregaRede(rede_, PastaDados());
}

void TFConsulta::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // The activation runs once, after the window is on screen, so that the about box it
    // shows lies above the window.
    if (!ativacaoPedida_) {
        ativacaoPedida_ = true;
        QMetaObject::invokeMethod(this, &TFConsulta::FormActivate, Qt::QueuedConnection);
    }
}

void TFConsulta::FormActivate()
{
    RelatorioErros::Protege(this, [&] {
        if (!Map1->OpenDataFolder(PastaDados())) {
            if (PrimeiraAtivacao) {
                MostraSobreModal();
                PrimeiraAtivacao = false;
            }
            Map1->setEnabled(false);
            HabilitaEntradas(false);
            RelatorioErros::Mostra(this, QStringLiteral("Erro ao abrir a pasta Dados."));
            return;
        }
        Map1->setEnabled(true);
        HabilitaEntradas(true);
        Map1->AddStateLayer();
        Local.DefineLimites(LimitesSaoPaulo);
        calibracao_ = CalibracaoSaoPaulo;
        // Reported once, here; the stations and typed places work without the grid.
        RelatorioErros::Protege(this, [&] { gradeAltitudes_ = CarregaGradeAltitudes(PastaDados()); });
        DefinePonteiro(TPonteiro::Padrao);
        {
            CursorOcupado ocupado;
            LimpaTela();
            bdErosividade_->Carrega(PastaDados() + QStringLiteral("/ERSP.bin"));
            PreencheListas();
        }
        EscolheEstacao();
        if (PrimeiraAtivacao) {
            MostraSobreModal();
            PrimeiraAtivacao = false;
        }
    });
}

void TFConsulta::LimpaTela()
{
    Ex->hide();
    Ey->hide();
    PanelLat->clear();
    PanelLon->clear();
    PanelLat->hide();
    PanelLon->hide();
    PrecErosiv->clear();
    PrecLaAux->setText(TextoZero);
    PrecLoAux->setText(TextoZero);
}

void TFConsulta::FormDestroy()
{
    bdErosividade_.reset();
    consultaErosiv_.reset();
}

void TFConsulta::BtnOkClick() { close(); }

void TFConsulta::keyPressEvent(QKeyEvent* evento)
{
    // "&Fechar" is the window's default button: Enter that no control took presses it.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && BtnOk->isEnabled()) {
        evento->accept();
        BtnOk->click();
        return;
    }
    QMainWindow::keyPressEvent(evento);
}

// ---------------------------------------------------------------------------------------
// Location fields

bool TFConsulta::eventFilter(QObject* objeto, QEvent* evento)
{
    // A blank is a valid entry in a coordinate position (" 5" reads as 5), but Qt's mask
    // takes only its own blank character for it: the space bar types that one.
    if ((objeto == PrecLaAux || objeto == PrecLoAux) && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Space && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            static_cast<QLineEdit*>(objeto)->insert(QString(BrancoMascara));
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

QString TFConsulta::TextoDoCampo(const QLineEdit& campo)
{
    // text() leaves out the positions nobody filled; what the field shows has all nine.
    QString texto = campo.displayText();
    texto.replace(BrancoMascara, QLatin1Char(' '));
    return texto;
}

std::int32_t TFConsulta::ValorAltitude() const
{
    bool ok = false;
    const int valor = spbAlt->locale().toInt(spbAlt->cleanText(), &ok);
    return ok ? valor : 0;
}

void TFConsulta::spbAltChange()
{
    if (ValorAltitude() < 0)
        spbAlt->setValue(0);
}

// ---------------------------------------------------------------------------------------
// Marker

void TFConsulta::PosicionaMarca(int x, int y)
{
    const TPosicaoMarca posicao = PosicaoDaMarca(x, y);
    Ex->move(posicao.ExEsquerda, Ex->y());
    Ey->move(Ey->x(), posicao.EyTopo);
    PanelLon->move(posicao.PanelLonEsquerda, posicao.PanelLonTopo);
    PanelLat->move(posicao.PanelLatEsquerda, posicao.PanelLatTopo);
    Ex->show();
    Ey->show();
    PanelLon->show();
    PanelLat->show();
}

void TFConsulta::MostraValor(double valor) { PrecErosiv->setText(FormataValor(valor)); }

DadosRelatorio TFConsulta::DadosDoRelatorio() const
{
    DadosRelatorio dados;
    dados.NomeLocal = Local.NomeLocal;
    dados.TxtLatitude = Local.TxtLatitude();
    dados.TxtLongitude = Local.TxtLongitude();
    dados.TxtAltitude = Local.TxtAltitude();
    dados.Erosividade = consultaErosiv_ ? consultaErosiv_->Erosividade : 0.0;
    dados.ExEsquerda = Ex->x();
    dados.EyTopo = Ey->y();
    return dados;
}

// ---------------------------------------------------------------------------------------
// Station and locality lists

void TFConsulta::LimpaSelecao(QListWidget* lista)
{
    const QSignalBlocker bloqueio(lista);
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
}

std::uint16_t TFConsulta::RegistroDaLinha(const QListWidget& lista, int linha)
{
    const QListWidgetItem* item = lista.item(linha);
    if (!item)
        throw EListError((linha < 0 ? QStringLiteral("   Nenhum item da lista está selecionado.   ")
                                    : QStringLiteral("   A lista não tem a linha %1.   ").arg(linha + 1))
                             .toStdString());
    return static_cast<std::uint16_t>(item->data(Qt::UserRole).toUInt());
}

namespace {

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

} // namespace

void TFConsulta::PreencheListas()
{
    const auto& localidades = bdErosividade_->Localidades();
    if (!localidades.empty()) {
        LBLocalidade->setVisible(true);
        LLocalidades->setVisible(true);
        std::vector<QString> nomes;
        nomes.reserve(localidades.size());
        for (const auto& registro : localidades)
            nomes.push_back(registro->Nome());
        PreencheLista(LBLocalidade, nomes);
    } else {
        LBLocalidade->setVisible(false);
        LLocalidades->setVisible(false);
    }

    const auto& estacoes = bdErosividade_->Estacoes();
    {
        const QSignalBlocker bloqueio(LBEstacao);
        LBEstacao->clear();
    }
    // The station list must not stay empty: asking for its first record gives the
    // database's own index error.
    if (estacoes.empty())
        bdErosividade_->Estacao(0);
    std::vector<QString> nomes;
    nomes.reserve(estacoes.size());
    for (const auto& registro : estacoes)
        nomes.push_back(registro->Nome());
    PreencheLista(LBEstacao, nomes);
}

void TFConsulta::LBEstacaoClick()
{
    RelatorioErros::Protege(this, [&] { EscolheEstacao(); });
}

void TFConsulta::EscolheEstacao()
{
    const int linha = LinhaSelecionada(*LBEstacao);
    IdxEstacao = static_cast<std::int16_t>(linha);
    LimpaSelecao(LBLocalidade);
    const TRegEstacao registro = bdErosividade_->Estacao(RegistroDaLinha(*LBEstacao, linha));
    Local.NomeLocal = registro.Nome();
    Local.DefineLatitude(registro.LatitudeGMS());
    Local.DefineLongitude(registro.LongitudeGMS());
    Local.DefineAltitude(registro.Altitude());
    consultaErosiv_->Calcula(bdErosividade_->Estacoes(), Local.TxtLatitude(), Local.TxtLongitude(), Local.Altitude(),
                             rede_);
    MarcaX = XDaLongitude(GrausDoTexto(Local.TxtLongitude()));
    MarcaY = YDaLatitude(GrausDoTexto(Local.TxtLatitude()));
    PrecLaAux->setText(Local.TxtLatitude());
    PrecLoAux->setText(Local.TxtLongitude());
    spbAlt->setValue(InteiroDoTexto(Local.TxtAltitude()));
    // The chosen record's own value, even when an earlier station shares its coordinates.
    MostraValor(registro.Erosividade());
    PanelLat->setText(Local.TxtLatitude());
    PanelLon->setText(Local.TxtLongitude());
    PosicionaMarca(Arredonda(MarcaX), Arredonda(MarcaY));
    Autor->setText(CaptionEstacao);
}

void TFConsulta::LBLocalidadeClick()
{
    RelatorioErros::Protege(this, [&] {
        const int linha = LinhaSelecionada(*LBLocalidade);
        IdxLocalidade = static_cast<std::int16_t>(linha);
        LimpaSelecao(LBEstacao);
        const TRegLocalidade registro = bdErosividade_->Localidade(RegistroDaLinha(*LBLocalidade, linha));
        Local.NomeLocal = registro.Nome();
        Local.DefineLatitude(registro.LatitudeGMS());
        Local.DefineLongitude(registro.LongitudeGMS());
        const double lat = GrausDoTexto(Local.TxtLatitude());
        const double lon = GrausDoTexto(Local.TxtLongitude());
        MarcaX = XDaLongitude(lon);
        MarcaY = YDaLatitude(lat);
        // Refuses an empty grid or a cell outside it, reading nothing there.
        Local.DefineAltitude(
            AltitudeDaCelula(gradeAltitudes_, CelulaDaLocalidade(gradeAltitudes_, lat, lon, Local.Limites())));
        consultaErosiv_->Calcula(bdErosividade_->Estacoes(), Local.TxtLatitude(), Local.TxtLongitude(),
                                 Local.Altitude(), rede_);
        PrecLaAux->setText(Local.TxtLatitude());
        PrecLoAux->setText(Local.TxtLongitude());
        spbAlt->setValue(InteiroDoTexto(Local.TxtAltitude()));
        MostraValor(consultaErosiv_->Erosividade);
        PanelLat->setText(Local.TxtLatitude());
        PanelLon->setText(Local.TxtLongitude());
        PosicionaMarca(Arredonda(MarcaX), Arredonda(MarcaY));
        Autor->setText(CaptionInterpolacao);
    });
}

void TFConsulta::AutorClick()
{
    if (Autor->text() == CaptionInterpolacao)
        MostraInformacao(TituloInformacao, TextoInterpolacao);
    else
        MostraInformacao(TituloInformacao, InicioCredito + Configuracao::CreditoDados);
}

// ---------------------------------------------------------------------------------------
// Typed coordinates

void TFConsulta::CalculalaloClick()
{
    RelatorioErros::Protege(this, [&] {
        LimpaSelecao(LBEstacao);
        LimpaSelecao(LBLocalidade);
        Local.DefineLatitude(TextoDoCampo(*PrecLaAux));
        Local.DefineLongitude(TextoDoCampo(*PrecLoAux));
        Local.DefineAltitudeTexto(QString::number(ValorAltitude()));
        PanelLat->setText(Local.TxtLatitude());
        PanelLon->setText(Local.TxtLongitude());
        consultaErosiv_->Calcula(bdErosividade_->Estacoes(), Local.TxtLatitude(), Local.TxtLongitude(),
                                 Local.Altitude(), rede_);
        Local.LongitudeDeGraus(GrausDoTexto(Local.TxtLongitude()));
        MarcaX = XDaLongitude(Local.Longitude());
        Local.LatitudeDeGraus(GrausDoTexto(Local.TxtLatitude()));
        MarcaY = YDaLatitude(Local.Latitude());
        PosicionaMarca(Arredonda(MarcaX), Arredonda(MarcaY));
        if (!Map1->IsInsideState(static_cast<float>(MarcaX), static_cast<float>(MarcaY))) {
            Ey->hide();
            Ex->hide();
            PanelLon->hide();
            PanelLat->hide();
            PrecErosiv->setText(QStringLiteral(" "));
            throw ECoordNaoExiste("  Coordenada não definida.  ");
        }
        MostraValor(consultaErosiv_->Erosividade);
        Autor->setText(CaptionInterpolacao);
    });
}

// ---------------------------------------------------------------------------------------
// Map tracking and picking

void TFConsulta::DefinePonteiro(TPonteiro forma)
{
    ponteiro_ = forma;
    switch (forma) {
    case TPonteiro::Padrao:
        unsetCursor();
        break;
    case TPonteiro::Mao:
        setCursor(Qt::PointingHandCursor);
        break;
    case TPonteiro::Seta:
        setCursor(Qt::ArrowCursor);
        break;
    case TPonteiro::Cruz:
        setCursor(Qt::CrossCursor);
        break;
    }
}

void TFConsulta::Map1MouseMove(int x, int y)
{
    RelatorioErros::Protege(this, [&] {
        const PontoMapa ponto = Map1->ScreenToMapPoint(static_cast<float>(x), static_cast<float>(y));
        if (!Map1->IsInsideState(static_cast<float>(x), static_cast<float>(y))) {
            PrecLaAux->setText(TextoZero);
            PrecLoAux->setText(TextoZero);
            DefinePonteiro(TPonteiro::Seta);
            spbAlt->setValue(0);
            return;
        }
        DefinePonteiro(TPonteiro::Mao);
        // A move never writes the location state: a coordinate beyond the bounds shows the
        // current place's instead.
        const TLimites& limites = Local.Limites();
        const double lat = limites.LatitudeDentro(ponto.Latitude()) ? ponto.Latitude() : Local.Latitude();
        const double lon = limites.LongitudeDentro(ponto.Longitude()) ? ponto.Longitude() : Local.Longitude();
        const TCelula celula = CelulaDoMapa(lat, lon, limites, calibracao_);
        PrecLaAux->setText(TextoDeGraus(lat));
        PrecLoAux->setText(TextoDeGraus(lon));
        // Beyond the loaded grid there is no altitude to show; a move is no place to complain.
        spbAlt->setValue(CelulaNaGrade(gradeAltitudes_, celula) ? AltitudeDaCelula(gradeAltitudes_, celula) : 0);
    });
}

void TFConsulta::Map1MouseUp(int x, int y)
{
    if (ponteiro_ != TPonteiro::Mao)
        return;
    RelatorioErros::Protege(this, [&] {
        const PontoMapa ponto = Map1->ScreenToMapPoint(static_cast<float>(x), static_cast<float>(y));
        // The pointer may have left the state after the last move was handled: such a
        // release picks nothing, as over the arrow.
        if (!Map1->IsInsideState(static_cast<float>(x), static_cast<float>(y)))
            return;
        Local.NomeLocal = NomePontoMapa;
        LimpaSelecao(LBEstacao);
        LimpaSelecao(LBLocalidade);
        Local.LatitudeDeGraus(ponto.Latitude());
        Local.LongitudeDeGraus(ponto.Longitude());
        const TCelula celula = CelulaDoMapa(Local.Latitude(), Local.Longitude(), Local.Limites(), calibracao_);
        PrecLaAux->setText(Local.TxtLatitude());
        PanelLat->setText(Local.TxtLatitude());
        PrecLoAux->setText(Local.TxtLongitude());
        PanelLon->setText(Local.TxtLongitude());
        Local.DefineAltitude(AltitudeDaCelula(gradeAltitudes_, celula));
        consultaErosiv_->Calcula(bdErosividade_->Estacoes(), Local.TxtLatitude(), Local.TxtLongitude(),
                                 Local.Altitude(), rede_);
        MarcaX = XDaLongitude(Local.Longitude());
        MarcaY = YDaLatitude(Local.Latitude());
        PosicionaMarca(Arredonda(MarcaX), Arredonda(MarcaY));
        MostraValor(consultaErosiv_->Erosividade);
        Autor->setText(CaptionInterpolacao);
        DefinePonteiro(TPonteiro::Cruz);
    });
}

// ---------------------------------------------------------------------------------------
// Report, help, web pages and about box

void TFConsulta::BtnRelatClick()
{
    RelatorioErros::Protege(this, [&] { MostraRelatorio(DadosDoRelatorio()); });
}

void TFConsulta::MostraSobreModal() { MostraSobre(); }

void TFConsulta::Sobre1Click()
{
    RelatorioErros::Protege(this, [&] { MostraSobreModal(); });
}

void TFConsulta::Contedo1Click()
{
    RelatorioErros::Protege(this, [&] { ajuda_->MostraConteudo(); });
}

void TFConsulta::ObterAjudaSobreClick()
{
    RelatorioErros::Protege(this, [&] { ajuda_->MostraIndice(); });
}

void TFConsulta::AjudaContexto()
{
    RelatorioErros::Protege(this, [&] { ajuda_->MostraContexto(Ajuda::ContextoConsulta); });
}

void TFConsulta::NLTVClick() { Configuracao::AbreEndereco(Configuracao::EnderecoNLTV); }

void TFConsulta::QORClick() { Configuracao::AbreEndereco(Configuracao::EnderecoQOR); }
