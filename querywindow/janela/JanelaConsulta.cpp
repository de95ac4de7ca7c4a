#include "querywindow/janela/JanelaConsulta.h"

#include "common/Coordenada.h"
#include "common/erros/RelatorioErros.h"
#include "location/MinhasEstacoes.h"
#include "map/DesenhoErosividade.h"
#include "map/WidgetMapa.h"
#include "querywindow/ajuda/Ajuda.h"
#include "querywindow/ajuda/Configuracao.h"
#include "querywindow/chuva/JanelaChuva.h"
#include "querywindow/janela/CaixaValor.h"
#include "querywindow/janela/Controles.h"
#include "querywindow/janela/MarcaMapa.h"
#include "querywindow/janela/MenusConsulta.h"
#include "querywindow/janela/PainelEntrada.h"
#include "querywindow/janela/PainelListas.h"
#include "querywindow/janela/VistaErosividade.h"
#include "querywindow/perda/JanelaPerda.h"
#include "querywindow/perda/PlanoPerda.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

// A scroll area whose natural size is its contents': QScrollArea's own hint stops at 36 x 24
// lines of text, smaller than the window wants on any screen that holds it.
class RolagemNatural : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int borda = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(borda, borda) : QScrollArea::sizeHint();
    }
};

// The columns of the window. Wrapped labels give the layout a height for each width, and a
// scroll area then lays the contents out at their preferred height, scrolling even where
// the screen holds them: without it, the contents take the viewport and scroll only below
// their minimum.
class ColunasDaJanela : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    bool hasHeightForWidth() const override { return false; }
};

// Why no place but the stations can be estimated, in the user's words; empty when they can,
// or when there are no stations either.
QString AvisoSemEstimativa(const PastaDados& dados)
{
    const bool rede = !dados.Falha(ParteDados::Rede).isEmpty();
    const QString falha = dados.Falha(rede ? ParteDados::Rede : ParteDados::Modelo);
    if (falha.isEmpty() || dados.NumeroDeEstacoes() == 0)
        return {};
    return (rede ? QStringLiteral("Os arquivos da rede neural não puderam ser usados: %1")
                 : QStringLiteral("O modelo de erosividade não pôde ser usado: %1"))
               .arg(falha) +
           QStringLiteral("\n\nOs valores das estações continuam disponíveis, mas nenhum outro lugar pode ser "
                          "estimado.");
}

} // namespace

JanelaConsulta::JanelaConsulta(const QString& pastaExecutavel, JanelasDaConsulta janelas, QWidget* parent)
    : QMainWindow(parent), pastaExecutavel_(QDir(pastaExecutavel).absolutePath()), janelas_(std::move(janelas))
{
    setObjectName(QStringLiteral("FConsulta"));
    // First, so that the folder loads while the window is built; nothing below reads it.
    consulta_ = dados_.Consulta();
    carga_ = std::async(std::launch::async, [this, pasta = CaminhoDados()] { dados_.Carrega(pasta); });
    plano_ = new PlanoPerda(this);
    plano_->Restaura();
    setWindowTitle(QStringLiteral("Pluviar SP"));
    setWindowIcon(QApplication::windowIcon());
    CriaControles();
    CompletaJanelas(janelas_, this, mapa_->Mapa(), pastaExecutavel_, *plano_, atual_);
    CriaMenu();
    qApp->installEventFilter(new EnterClicaBotao(this));
    PreferenciasJanela::RestauraGeometria(*this);

    ajuda_ = std::make_unique<Ajuda>(pastaExecutavel_, this);
}

// The view, declared after the data folder, waits for its worker before the folder goes.
JanelaConsulta::~JanelaConsulta() = default;

QString JanelaConsulta::CaminhoDados() const { return pastaExecutavel_ + QStringLiteral("/Dados"); }

void JanelaConsulta::CriaControles()
{
    auto* cliente = new QWidget;
    cliente->setObjectName(QStringLiteral("Cliente"));
    // On a screen smaller than the window's natural size (a netbook, large fonts, a scale
    // factor of 2) the window shrinks to the screen and its contents scroll.
    auto* rolagem = new RolagemNatural(this);
    rolagem->setObjectName(QStringLiteral("RolagemCliente"));
    // First in the focus chain, it would take the keyboard at start from the latitude.
    rolagem->setFocusPolicy(Qt::NoFocus);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(cliente);
    setCentralWidget(rolagem);
    auto* colunas = new ColunasDaJanela(cliente);
    colunas->setContentsMargins(4, 6, 4, 6);
    colunas->setSpacing(10);
    // The map takes most of what the window gains.
    colunas->addWidget(CriaColunaMapa(), 3);
    colunas->addWidget(CriaColunaListas(), 2);

    sobPonteiro_ = new QLabel;
    sobPonteiro_->setObjectName(QStringLiteral("SobPonteiro"));
    statusBar()->setObjectName(QStringLiteral("BarraEstado"));
    statusBar()->addWidget(sobPonteiro_, 1);
    // What the data folder says of itself (no manifest, no seats' altitudes): shown for as
    // long as the folder is loaded, without a dialog at every start.
    avisoPasta_ = new QLabel;
    avisoPasta_->setObjectName(QStringLiteral("AvisoPasta"));
    avisoPasta_->setWordWrap(true);
    avisoPasta_->hide();
    statusBar()->addPermanentWidget(avisoPasta_, 3);

    setTabOrder(entrada_, botaoRelatorio_);
    setTabOrder(botaoRelatorio_, listas_);
    setTabOrder(listas_, caixa_);
    setTabOrder(caixa_, botaoFechar_);
    setTabOrder(botaoFechar_, mapa_);

    auto* ajudaF1 = new QShortcut(QKeySequence::HelpContents, this);
    ajudaF1->setContext(Qt::WindowShortcut);
    connect(ajudaF1, &QShortcut::activated, this,
            [this] { RelatorioErros::Protege(this, [&] { ajuda_->MostraContexto(Ajuda::ContextoConsulta); }); });
    HabilitaEntradas(false);
}

QWidget* JanelaConsulta::CriaColunaMapa()
{
    auto* quadroMapa = QuadroElevado(QStringLiteral("Panel3"));
    mapa_ = new WidgetMapa;
    mapa_->setObjectName(QStringLiteral("Map1"));
    mapa_->installEventFilter(this);
    connect(mapa_, &WidgetMapa::PonteiroMoveu, this, &JanelaConsulta::MovePonteiro);
    connect(mapa_, &WidgetMapa::BotaoSoltou, this, [this](Qt::MouseButton, int x, int y) { SoltaBotao(x, y); });
    marca_ = new MarcaMapa(mapa_);
    vista_ = std::make_unique<VistaErosividade>(mapa_, marca_);
    auto* layoutMapa = new QVBoxLayout(quadroMapa);
    layoutMapa->setContentsMargins(1, 1, 1, 1);
    layoutMapa->addWidget(mapa_);

    entrada_ = new PainelEntrada;
    connect(entrada_, &PainelEntrada::CalculoPedido, this,
            [this] { RelatorioErros::Protege(this, [&] { Calcula(); }); });
    connect(entrada_, &PainelEntrada::Editou, this, [this] { caixa_->MarcaDesatualizado(); });
    connect(entrada_, &PainelEntrada::SaiuAposEdicao, this, &JanelaConsulta::CalculaAoSair);

    auto* coluna = new QWidget;
    auto* layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(quadroMapa, 1);
    layout->addWidget(entrada_);
    return coluna;
}

QWidget* JanelaConsulta::CriaColunaListas()
{
    auto* painel = QuadroElevado(QStringLiteral("Panel4"));
    listas_ = new PainelListas;
    connect(listas_, &PainelListas::Escolhido, this, [this](TipoLugar tipo, std::uint16_t registro) {
        RelatorioErros::Protege(this, [&] { Escolhe(tipo, registro); });
    });
    caixa_ = new CaixaValor;
    caixa_->Campo()->installEventFilter(this);
    connect(caixa_, &CaixaValor::FontePedida, this, &JanelaConsulta::MostraFonte);
    auto* layoutPainel = new QVBoxLayout(painel);
    layoutPainel->addWidget(listas_, 1);
    layoutPainel->addSpacing(6);
    layoutPainel->addWidget(caixa_);

    botaoRelatorio_ = BotaoSemPadrao(QStringLiteral("&Relatório"), QStringLiteral("BtnRelat"));
    // Alt+R belongs to the menu command "&Relatório", which does the same; the button keeps
    // showing the letter, but a second owner of the key would leave it ambiguous.
    botaoRelatorio_->setShortcut(QKeySequence());
    connect(botaoRelatorio_, &QPushButton::clicked, this, &JanelaConsulta::AbreRelatorio);
    botaoFechar_ = BotaoSemPadrao(QStringLiteral("&Fechar"), QStringLiteral("BtnOk"));
    EnterClicaBotao::SemEnter(botaoFechar_);
    connect(botaoFechar_, &QPushButton::clicked, this, &JanelaConsulta::close);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(botaoRelatorio_);
    linhaBotoes->addStretch();
    linhaBotoes->addWidget(botaoFechar_);
    linhaBotoes->addStretch();

    auto* coluna = new QWidget;
    auto* layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(painel, 1);
    layout->addLayout(linhaBotoes);
    return coluna;
}

void JanelaConsulta::CriaMenu()
{
    usaMinhasEstacoes_ = PreferenciasJanela::UsaMinhasEstacoes();
    menus_ = new MenusConsulta(menuBar(), PreferenciasJanela::VistaDeErosividade(), usaMinhasEstacoes_);
    // The chosen view shows as soon as its surface is computed.
    mapa_->MostraErosividade(PreferenciasJanela::VistaDeErosividade());
    const auto protegido = [this](auto comando) {
        return [this, comando] { RelatorioErros::Protege(this, [&] { (this->*comando)(); }); };
    };
    connect(menus_, &MenusConsulta::RelatorioPedido, this, &JanelaConsulta::AbreRelatorio);
    connect(menus_, &MenusConsulta::CopiaPedida, this, &JanelaConsulta::Copia);
    connect(menus_, &MenusConsulta::ColagemPedida, this, protegido(&JanelaConsulta::ColaCoordenadas));
    connect(menus_, &MenusConsulta::SaidaPedida, this, &JanelaConsulta::close);
    connect(menus_, &MenusConsulta::MensalPedido, this, protegido(&JanelaConsulta::MostraMensal));
    connect(menus_, &MenusConsulta::PerdaPedida, this, protegido(&JanelaConsulta::MostraPerda));
    connect(menus_, &MenusConsulta::RegistroChuvaPedido, this, protegido(&JanelaConsulta::AbreRegistroChuva));
    connect(menus_, &MenusConsulta::VistaDeErosividadeMudou, this, &JanelaConsulta::MostraVistaErosividade);
    connect(menus_, &MenusConsulta::MinhasEstacoesMudou, this, &JanelaConsulta::MudaMinhasEstacoes);
    connect(menus_, &MenusConsulta::ConteudoPedido, this,
            [this] { RelatorioErros::Protege(this, [&] { ajuda_->MostraConteudo(); }); });
    connect(menus_, &MenusConsulta::IndicePedido, this,
            [this] { RelatorioErros::Protege(this, [&] { ajuda_->MostraIndice(); }); });
    connect(menus_, &MenusConsulta::SobrePedido, this, [this] { RelatorioErros::Protege(this, janelas_.sobre); });
}

void JanelaConsulta::HabilitaEntradas(bool habilita)
{
    for (QWidget* controle : std::initializer_list<QWidget*>{botaoRelatorio_, listas_, caixa_, entrada_})
        controle->setEnabled(habilita);
    if (menus_)
        menus_->HabilitaComandosDoLocal(habilita);
}

bool JanelaConsulta::eventFilter(QObject* objeto, QEvent* evento)
{
    // Ctrl+C in the value box copies the whole place, as everywhere else in the window.
    if (caixa_ && objeto == caixa_->Campo() && evento->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Copy))
        return true;
    if (objeto == mapa_ && evento->type() == QEvent::Leave)
        sobPonteiro_->clear();
    return QMainWindow::eventFilter(objeto, evento);
}

void JanelaConsulta::Mostra(const ResultadoLocal& resultado, Escolha escolha, int registro)
{
    atual_ = resultado;
    escolha_ = escolha;
    origem_ = escolha == Escolha::Estacao     ? LocalGuardado::Origem::Estacao
              : escolha == Escolha::Municipio ? LocalGuardado::Origem::Localidade
                                              : LocalGuardado::Origem::Coordenadas;
    registroAtual_ = registro;
    // Only typed coordinates keep a typed altitude; a chosen place brings its own.
    entrada_->Mostra(resultado.txtLatitude, resultado.txtLongitude, resultado.altitude, resultado.origemAltitude);
    QString sugerida;
    if (resultado.origemAltitude == OrigemAltitude::Digitada) {
        try {
            const ResultadoLocal proprio = consulta_->DosTextos(resultado.txtLatitude, resultado.txtLongitude, {});
            sugerida = QStringLiteral("%1 m, %2")
                           .arg(NumeroPtBr(proprio.altitude), TextoOrigemAltitude(proprio.origemAltitude));
        } catch (const std::exception&) {
            // Without an altitude of its own the place offers none.
        }
    }
    entrada_->MostraOrigemAltitude(TextoOrigemAltitude(resultado.origemAltitude), sugerida);
    caixa_->Mostra(resultado, NomeDoLugar(resultado, escolha));
    marca_->Posiciona(resultado.pixelMarca, resultado.txtLatitude, resultado.txtLongitude);
}

QString JanelaConsulta::NomeDoLugar(const ResultadoLocal& resultado, Escolha escolha) const
{
    switch (escolha) {
    case Escolha::Estacao:
        return QStringLiteral("%1 — estação do INMET").arg(resultado.nome);
    case Escolha::Municipio:
        return QStringLiteral("%1 — município (estimativa na sede)").arg(resultado.nome);
    case Escolha::Digitado:
    case Escolha::Mapa:
        break;
    }
    const QString tipo = escolha == Escolha::Mapa ? QStringLiteral("Ponto do mapa") : QStringLiteral("Ponto digitado");
    if (resultado.nome != NomeSemLocal)
        return QStringLiteral("%1 — %2").arg(resultado.nome, tipo.toLower());
    const QString perto = consulta_->Proximidade(resultado);
    return perto.isEmpty() ? tipo : tipo + QStringLiteral(", ") + perto;
}

void JanelaConsulta::MostraForaDasListas(const ResultadoLocal& resultado, Escolha escolha)
{
    // A typed, pasted or picked place is in neither list, even when it is a station's.
    listas_->LimpaSelecoes();
    Mostra(resultado, escolha);
}

void JanelaConsulta::CalculaSeEditado()
{
    if (entrada_->Editado())
        Calcula();
}

void JanelaConsulta::CalculaAoSair()
{
    // Leaving the fields is no request for a message: what keeps them from a value is
    // said in the value box, and the message comes with Enter or Calcular.
    try {
        Calcula();
    } catch (const std::exception& e) {
        caixa_->MarcaDesatualizado(QString::fromUtf8(e.what()));
    }
}

DadosRelatorio JanelaConsulta::DadosDoRelatorio() const
{
    DadosRelatorio dados = atual_ ? DadosDoLugar(*atual_, *consulta_, *plano_, mapa_->Mapa().VistaDeErosividade(),
                                                 escolha_ == Escolha::Municipio)
                                  : DadosRelatorio{};
    if (chuva_)
        dados.registroChuva = chuva_->LinhasRelatorio();
    return dados;
}

// ---------------------------------------------------------------------------------------
// Ways of choosing a place

void JanelaConsulta::Escolhe(TipoLugar tipo, std::uint16_t registro)
{
    const bool estacao = tipo == TipoLugar::Estacao;
    const ResultadoLocal resultado = estacao ? consulta_->DaEstacao(registro) : consulta_->DaLocalidade(registro);
    listas_->LimpaOutra(tipo);
    Mostra(resultado, estacao ? Escolha::Estacao : Escolha::Municipio, registro);
}

void JanelaConsulta::Calcula()
{
    // A place outside the state is refused with where it lies, said by the place layer.
    MostraForaDasListas(consulta_->DosTextos(entrada_->Latitude(), entrada_->Longitude(), entrada_->Altitude()),
                        Escolha::Digitado);
}

void JanelaConsulta::ColaCoordenadas()
{
    const Coordenada coladas = LeCoordenadasColadas(QGuiApplication::clipboard()->text());
    MostraForaDasListas(consulta_->DosTextos(TextoDeSegundos(coladas.latitudeSegundos),
                                             TextoDeSegundos(coladas.longitudeSegundos), std::nullopt),
                        Escolha::Digitado);
}

void JanelaConsulta::MostraFonte()
{
    if (atual_)
        janelas_.informacao(QStringLiteral("Informação"), CaixaValor::TextoFonte(*atual_));
}

void JanelaConsulta::MostraMensal()
{
    if (atual_)
        janelas_.mensal(atual_->nome, atual_->valor, MensalAtual(), atual_->fonte == FonteValor::Estacao);
}

ValoresMensais JanelaConsulta::MensalAtual() const
{
    if (!consulta_->TemMensal())
        throw ERangeError(
            ("A distribuição mensal não está disponível: " + dados_.Falha(ParteDados::Mensal)).toStdString());
    return consulta_->Mensal(*atual_);
}

// Modeless: the user goes back to the monthly window to change the period or the stages,
// and the soil-loss window follows.
void JanelaConsulta::MostraPerda()
{
    if (!atual_)
        return;
    auto* janela = new JanelaPerda(atual_->nome, atual_->valor, atual_->meiaLargura90, MensalAtual(), *plano_, this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
    CabeNaTela(janela);
}

// Modeless; the record's place, once compared with the map, is shown here with its marker.
void JanelaConsulta::AbreRegistroChuva()
{
    auto* janela = new JanelaChuva(consulta_.get(), this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    connect(janela, &JanelaChuva::LugarComparado, this,
            [this](const ResultadoLocal& lugar) { MostraForaDasListas(lugar, Escolha::Digitado); });
    // A station made of the record joins the estimates at once, when they take the user's.
    connect(janela, &JanelaChuva::EstacaoAcrescentada, this, [this] {
        if (usaMinhasEstacoes_)
            RelatorioErros::Protege(this, [&] { AplicaMinhasEstacoes(); });
    });
    chuva_ = janela;
    janela->show();
}

void JanelaConsulta::Copia()
{
    // The value copied is the fields' place, never the one shown before an edit.
    if (!RelatorioErros::Protege(this, [&] { CalculaSeEditado(); }) || !atual_)
        return;
    // The value as a person pastes it into a text or a sheet: the interval and the unit
    // travel with it.
    QString texto = FormataRelatorio(atual_->valor);
    if (atual_->meiaLargura90)
        texto += QStringLiteral(" ± ") + FormataRelatorio(*atual_->meiaLargura90);
    QGuiApplication::clipboard()->setText(texto + QStringLiteral(" MJ mm h⁻¹ ha⁻¹ ano⁻¹"));
}

void JanelaConsulta::AbreRelatorio()
{
    RelatorioErros::Protege(this, [&] {
        CalculaSeEditado();
        janelas_.relatorio(DadosDoRelatorio());
    });
}

// ---------------------------------------------------------------------------------------
// Map tracking and picking

void JanelaConsulta::DefinePonteiro(FormaPonteiro forma)
{
    ponteiro_ = forma;
    static const Qt::CursorShape formas[] = {Qt::ArrowCursor, Qt::PointingHandCursor, Qt::ArrowCursor, Qt::CrossCursor};
    if (forma == FormaPonteiro::Padrao)
        unsetCursor();
    else
        setCursor(formas[static_cast<int>(forma)]);
}

void JanelaConsulta::MovePonteiro(int x, int y)
{
    RelatorioErros::Protege(this, [&] {
        const std::optional<PontoSobPonteiro> ponto = consulta_->SobPonteiro({double(x), double(y)});
        if (!ponto) {
            sobPonteiro_->clear();
            DefinePonteiro(FormaPonteiro::Seta);
            return;
        }
        DefinePonteiro(FormaPonteiro::Mao);
        // The point under the pointer goes to the status bar; the fields keep the chosen place.
        QString texto = QStringLiteral("%1 S   %2 O").arg(ponto->txtLatitude, ponto->txtLongitude);
        if (ponto->altitude)
            texto += QStringLiteral("   %1 m").arg(NumeroPtBr(*ponto->altitude));
        // Over the coloured map the value and the station under the pointer go there too.
        sobPonteiro_->setText(texto + vista_->TextoSob(x, y));
    });
}

void JanelaConsulta::SoltaBotao(int x, int y)
{
    if (ponteiro_ != FormaPonteiro::Mao)
        return;
    RelatorioErros::Protege(this, [&] {
        // The pointer may have left the state after the last move was handled: such a
        // release picks nothing, as over the arrow.
        // On the coloured map a click on a station's dot picks the station, as a GIS snaps
        // to a feature under the pointer; half a pixel more for the dot's outline.
        if (mapa_->Mapa().VistaDeErosividade())
            for (std::size_t i = 0; i < dados_.NumeroDeEstacoes(); ++i) {
                const ResultadoLocal estacao = consulta_->DaEstacao(static_cast<std::uint16_t>(i));
                if (std::hypot(estacao.marca.x - x, estacao.marca.y - y) <= RaioEstacaoNoMapa + 0.5) {
                    MostraRegistro(TipoLugar::Estacao, static_cast<int>(i));
                    DefinePonteiro(FormaPonteiro::Cruz);
                    return;
                }
            }
        const std::optional<ResultadoLocal> resultado = consulta_->DoPixel({double(x), double(y)});
        if (!resultado)
            return;
        pixelEscolhido_ = {double(x), double(y)};
        MostraForaDasListas(*resultado, Escolha::Mapa);
        DefinePonteiro(FormaPonteiro::Cruz);
    });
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

void JanelaConsulta::closeEvent(QCloseEvent* evento)
{
    GuardaPreferencias();
    QMainWindow::closeEvent(evento);
}

void JanelaConsulta::GuardaPreferencias() const
{
    PreferenciasJanela::GuardaGeometria(saveGeometry());
    plano_->Guarda();
    if (atual_)
        PreferenciasJanela::GuardaUltimoLocal({origem_, registroAtual_, atual_->txtLatitude, atual_->txtLongitude,
                                               atual_->altitude, atual_->origemAltitude == OrigemAltitude::Digitada});
}

bool JanelaConsulta::RestauraUltimoLocal()
{
    // A place saved by an earlier run may not exist in today's data: then the first
    // station is shown, as on a first run.
    const std::optional<LocalGuardado> local = PreferenciasJanela::UltimoLocal();
    if (!local)
        return false;
    try {
        if (local->origem != LocalGuardado::Origem::Coordenadas)
            return MostraRegistro(local->origem == LocalGuardado::Origem::Estacao ? TipoLugar::Estacao
                                                                                  : TipoLugar::Localidade,
                                  local->registro);
        const std::optional<double> altitude =
            local->altitudeDigitada ? std::optional<double>(local->altitude) : std::nullopt;
        MostraForaDasListas(consulta_->DosTextos(local->latitude, local->longitude, altitude), Escolha::Digitado);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool JanelaConsulta::MostraRegistro(TipoLugar tipo, int registro)
{
    if (!listas_->Seleciona(tipo, registro))
        return false;
    Escolhe(tipo, static_cast<std::uint16_t>(registro));
    return true;
}

// ---------------------------------------------------------------------------------------
// Loading the data folder

void JanelaConsulta::Ativa()
{
    // By now the window manager has framed the window: its title bar and borders are known,
    // and the whole frame is brought onto the screen.
    CabeNaTela(this);
    RelatorioErros::Protege(this, [&] {
        // The database is read last: when it fails the outline, the grid and the network
        // are in place, and the map shows the state.
        std::exception_ptr falhaCarga;
        if (!EsperaCarga(falhaCarga))
            return;
        MostraPasta();
        if (falhaCarga)
            std::rethrow_exception(falhaCarga);
        DefinePonteiro(FormaPonteiro::Padrao);
        marca_->Esconde();
        caixa_->Limpa();
        PreencheListas();
        // Before the first value, which then takes them; the surface is computed below.
        CarregaMinhasEstacoes();
        if (!RestauraUltimoLocal())
            MostraRegistro(TipoLugar::Estacao, listas_->PrimeiroRegistro(TipoLugar::Estacao));
        SobreNaPrimeiraVez();
        CalculaSuperficie();
    });
    // Said once, here: every estimate would otherwise fail with the same words.
    if (const QString aviso = AvisoSemEstimativa(dados_); !aviso.isEmpty())
        RelatorioErros::Mostra(this, aviso);
}

void JanelaConsulta::SobreNaPrimeiraVez()
{
    if (primeiraAtivacao_) {
        primeiraAtivacao_ = false;
        janelas_.sobre();
    }
}

bool JanelaConsulta::EsperaCarga(std::exception_ptr& falha)
{
    // The busy cursor while the data loads, taken back however the loading ends.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaura = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        carga_.get();
    } catch (const EPastaInacessivel&) {
        SobreNaPrimeiraVez();
        mapa_->setEnabled(false);
        HabilitaEntradas(false);
        RelatorioErros::Mostra(this, QStringLiteral("Erro ao abrir a pasta Dados."));
        return false;
    } catch (...) {
        falha = std::current_exception();
    }
    return true;
}

void JanelaConsulta::MostraPasta()
{
    mapa_->setEnabled(true);
    HabilitaEntradas(true);
    mapa_->DefineContorno(dados_.Contorno());
    QStringList avisos;
    for (const QString& aviso : dados_.Avisos())
        avisos << QStringLiteral("Atenção: ") + aviso;
    avisoPasta_->setText(avisos.join(u'\n'));
    avisoPasta_->setToolTip(avisoPasta_->text());
    avisoPasta_->setVisible(!avisos.isEmpty());
    // A grid or a seats' table that cannot be used is said once, here; places that need
    // an altitude from the grid then fail, while stations and typed places still work,
    // and without the seats a locality takes the grid's altitude, as it always did. The
    // monthly values are asked for only by their own command, which says why they are
    // missing.
    for (const ParteDados parte : {ParteDados::Grade, ParteDados::Sedes})
        if (const QString falha = dados_.Falha(parte); !falha.isEmpty())
            RelatorioErros::Mostra(this, falha);
}

void JanelaConsulta::PreencheListas()
{
    const std::vector<QString> estacoes = dados_.NomesDasEstacoes();
    listas_->Preenche(estacoes, dados_.NomesDasLocalidades());
    if (estacoes.empty())
        throw EListError(
            ("O arquivo " + QDir::toNativeSeparators(CaminhoDados() + "/ERSP.bin") + " não tem nenhuma estação.")
                .toStdString());
}

void JanelaConsulta::CalculaSuperficie()
{
    // Only a folder that can estimate has a surface; the plain map stays otherwise.
    if (!dados_.PodeEstimar() || !dados_.TemGrade())
        return;
    std::vector<VistaErosividade::Estacao> estacoes;
    for (std::size_t i = 0; i < dados_.NumeroDeEstacoes(); ++i) {
        const ResultadoLocal estacao = consulta_->DaEstacao(static_cast<std::uint16_t>(i));
        estacoes.push_back({QPointF(estacao.marca.x, estacao.marca.y), estacao.nome});
    }
    for (const MinhaEstacao& minha : minhasEstacoes_) {
        const PontoPixel pixel = consulta_->Transformacao().PixelDe(
            {GrausDeSegundos(minha.latitudeSegundos), GrausDeSegundos(minha.longitudeSegundos)});
        estacoes.push_back({QPointF(pixel.x, pixel.y), minha.nome + QStringLiteral(" (sua estação)")});
    }
    // The data folder is not changed while the worker runs, and the view waits for it
    // before the folder goes.
    vista_->Calcula(
        [this](double latSul, double lonOeste) {
            const std::optional<LugarEstimado> lugar =
                dados_.EstimaEmGraus(latSul, lonOeste, PastaDados::CelulaPor::Mapa);
            return lugar ? lugar->estimativa.valor : std::nan("");
        },
        std::move(estacoes));
}

void JanelaConsulta::MostraVistaErosividade(bool mostra)
{
    PreferenciasJanela::GuardaVistaDeErosividade(mostra);
    vista_->Mostra(mostra);
}

// ---------------------------------------------------------------------------------------
// The user's own stations

void JanelaConsulta::CarregaMinhasEstacoes()
{
    // The map's worker estimates over the model that is about to change.
    vista_->Para();
    minhasEstacoes_.clear();
    // A folder that estimates nothing has nothing for them to change.
    if (!usaMinhasEstacoes_ || !dados_.PodeEstimar()) {
        dados_.UsaMinhasEstacoes({});
        return;
    }
    const QString arquivo = ArquivoMinhasEstacoes();
    try {
        std::vector<MinhaEstacao> lidas = LeMinhasEstacoes(arquivo);
        dados_.UsaMinhasEstacoes(lidas);
        minhasEstacoes_ = std::move(lidas);
    } catch (const std::exception& e) {
        // Nothing of a file that cannot be read whole reaches a value.
        dados_.UsaMinhasEstacoes({});
        QString motivo = QString::fromUtf8(e.what());
        if (!motivo.contains(QDir::toNativeSeparators(arquivo)))
            motivo = QStringLiteral("As suas estações (%1) não podem ser usadas: %2")
                         .arg(QDir::toNativeSeparators(arquivo), motivo);
        RelatorioErros::Mostra(this, RelatorioErros::TextoExibido(motivo) +
                                         QStringLiteral("\n\nOs valores mostrados são os do modelo entregue, sem as "
                                                        "suas estações."));
    }
}

void JanelaConsulta::AplicaMinhasEstacoes()
{
    CarregaMinhasEstacoes();
    CalculaSuperficie();
    Recalcula();
}

void JanelaConsulta::MudaMinhasEstacoes(bool usa)
{
    usaMinhasEstacoes_ = usa;
    PreferenciasJanela::GuardaUsaMinhasEstacoes(usa);
    // Before a place is shown the folder may still be loading; the activation reads them.
    if (!atual_)
        return;
    RelatorioErros::Protege(this, [&] { AplicaMinhasEstacoes(); });
}

void JanelaConsulta::Recalcula()
{
    if (!atual_)
        return;
    switch (escolha_) {
    case Escolha::Estacao:
        Escolhe(TipoLugar::Estacao, static_cast<std::uint16_t>(registroAtual_));
        return;
    case Escolha::Municipio:
        Escolhe(TipoLugar::Localidade, static_cast<std::uint16_t>(registroAtual_));
        return;
    case Escolha::Mapa:
        if (const std::optional<ResultadoLocal> resultado = consulta_->DoPixel(pixelEscolhido_))
            Mostra(*resultado, Escolha::Mapa);
        return;
    case Escolha::Digitado:
        break;
    }
    const std::optional<double> altitude =
        atual_->origemAltitude == OrigemAltitude::Digitada ? std::optional<double>(atual_->altitude) : std::nullopt;
    Mostra(consulta_->DosTextos(atual_->txtLatitude, atual_->txtLongitude, altitude), Escolha::Digitado);
}
