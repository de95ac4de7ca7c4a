/*
 * Builds the query window's menu bar and turns each command into a signal of MenusConsulta, which
 * the window connects to its own handlers. The object is parented to the bar, and the bar is cast
 * back to a widget to parent error reports from the web-page items. relatorio_ is created inside
 * CriaArquivo and then put on the bar itself, so the constructor's order matters. The web-page
 * items take their address from Configuracao; an empty address leaves the item disabled with a
 * tooltip naming the configuration key. HabilitaComandosDoLocal turns the five place commands on
 * or off together.
 */
#include "querywindow/janela/MenusConsulta.h"

#include "common/erros/RelatorioErros.h"
#include "querywindow/ajuda/Configuracao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

MenusConsulta::MenusConsulta(QMenuBar* barra, bool vistaDeErosividade, bool minhasEstacoes) : QObject(barra)
{
    barra->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the bar drawn inside the window instead of moving it to a platform's global menu bar.
    barra->setNativeMenuBar(false);
    CriaArquivo(barra);
    // The report also stands on the menu bar by itself, as it always did.
    barra->addAction(relatorio_);
    CriaExibir(barra, vistaDeErosividade, minhasEstacoes);
    CriaAjuda(barra);
}

void MenusConsulta::CriaArquivo(QMenuBar* barra)
{
    QMenu* arquivo = barra->addMenu(QStringLiteral("Ar&quivo"));
    arquivo->setObjectName(QStringLiteral("MenuArquivo"));
    relatorio_ = new QAction(QStringLiteral("&Relatório"), barra);
    relatorio_->setObjectName(QStringLiteral("Relatrio1"));
    // This is the platform's standard print key sequence.
    relatorio_->setShortcut(QKeySequence::Print);
    // Queued, so that the menu bar lets go of the command before the report opens;
    // otherwise it stays highlighted behind the report window.
    connect(relatorio_, &QAction::triggered, this, &MenusConsulta::RelatorioPedido, Qt::QueuedConnection);
    arquivo->addAction(relatorio_);
    copiar_ = arquivo->addAction(QStringLiteral("&Copiar valor"), this, &MenusConsulta::CopiaPedida);
    copiar_->setObjectName(QStringLiteral("Copiar"));
    copiar_->setShortcut(QKeySequence::Copy);
    copiar_->setShortcutContext(Qt::WindowShortcut);
    colar_ = arquivo->addAction(QStringLiteral("C&olar coordenadas"), this, &MenusConsulta::ColagemPedida);
    colar_->setObjectName(QStringLiteral("ColarCoordenadas"));
    // Ctrl+Shift+V leaves plain Ctrl+V to the text fields' own paste.
    colar_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // A record of the user's own: needs no chosen place.
    QAction* chuva =
        arquivo->addAction(QStringLiteral("Registro de c&huva…"), this, &MenusConsulta::RegistroChuvaPedido);
    chuva->setObjectName(QStringLiteral("RegistroChuva"));
    arquivo->addSeparator();
    QAction* sair = arquivo->addAction(QStringLiteral("Sai&r"), this, &MenusConsulta::SaidaPedida);
    sair->setObjectName(QStringLiteral("Sair"));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MenusConsulta::CriaExibir(QMenuBar* barra, bool vistaDeErosividade, bool minhasEstacoes)
{
    QMenu* exibir = barra->addMenu(QStringLiteral("E&xibir"));
    exibir->setObjectName(QStringLiteral("MenuExibir"));
    mensal_ = exibir->addAction(QStringLiteral("Distribuição &mensal…"), this, &MenusConsulta::MensalPedido);
    mensal_->setObjectName(QStringLiteral("DistribuicaoMensal"));
    mensal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    perda_ = exibir->addAction(QStringLiteral("Perda de solo (&EUPS)…"), this, &MenusConsulta::PerdaPedida);
    perda_->setObjectName(QStringLiteral("PerdaSolo"));
    QAction* vista = exibir->addAction(QStringLiteral("Mapa de &erosividade"));
    vista->setObjectName(QStringLiteral("MapaErosividade"));
    vista->setCheckable(true);
    // Ctrl+E alone moves to the end of a line in the text fields.
    vista->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The initial check is set before the connect below, so the starting state does not emit
    // VistaDeErosividadeMudou.
    vista->setChecked(vistaDeErosividade);
    connect(vista, &QAction::toggled, this, &MenusConsulta::VistaDeErosividadeMudou);
    exibir->addSeparator();
    // Without this, a menu does not show its actions' tooltips, which the next item and the web
    // items rely on.
    exibir->setToolTipsVisible(true);
    QAction* minhas = exibir->addAction(QStringLiteral("Usar minhas e&stações"));
    minhas->setObjectName(QStringLiteral("UsarMinhasEstacoes"));
    minhas->setCheckable(true);
    // As with the view item, the state is set before the connect, so MinhasEstacoesMudou fires
    // only on the user's toggles.
    minhas->setChecked(minhasEstacoes);
    minhas->setToolTip(QStringLiteral("Inclui na estimativa as suas estações (arquivo minhas-estacoes.csv), "
                                      "acrescentadas pelo Registro de chuva ou pelo pluviar-cli. Desmarcado, os "
                                      "valores são os do modelo entregue."));
    connect(minhas, &QAction::toggled, this, &MenusConsulta::MinhasEstacoesMudou);
}

void MenusConsulta::CriaAjuda(QMenuBar* barra)
{
    QMenu* ajuda = barra->addMenu(QStringLiteral("&Ajuda"));
    ajuda->setToolTipsVisible(true);
    ajuda->setObjectName(QStringLiteral("A"));
    ajuda->addAction(QStringLiteral("&Conteúdo"), this, &MenusConsulta::ConteudoPedido)
        ->setObjectName(QStringLiteral("Contedo1"));
    ajuda->addAction(QStringLiteral("&Obter Ajuda Sobre"), this, &MenusConsulta::IndicePedido)
        ->setObjectName(QStringLiteral("ObterAjudaSobre"));
    ajuda->addSeparator();
    CriaPaginaWeb(ajuda, QStringLiteral("&NLTV na web"), QStringLiteral("NLTV"), Configuracao::PaginaWeb::NLTV);
    CriaPaginaWeb(ajuda, QStringLiteral("&QOR na web"), QStringLiteral("QOR"), Configuracao::PaginaWeb::QOR);
    ajuda->addSeparator();
    ajuda->addAction(QStringLiteral("&Sobre"), this, &MenusConsulta::SobrePedido)
        ->setObjectName(QStringLiteral("Sobre1"));
}

void MenusConsulta::CriaPaginaWeb(QMenu* menu, const QString& texto, const QString& nome,
                                  Configuracao::PaginaWeb pagina)
{
    QAction* acao = menu->addAction(texto);
    acao->setObjectName(nome);
    const QString endereco = Configuracao::Endereco(pagina);
    // With no configured address, the item stays in the menu but disabled, and its tooltip tells
    // which key to fill in.
    if (endereco.isEmpty()) {
        acao->setEnabled(false);
        acao->setToolTip(QStringLiteral("Endereço não configurado (chave \"%1\" do arquivo de configurações)")
                             .arg(Configuracao::ChaveEndereco(pagina)));
        return;
    }
    acao->setToolTip(endereco);
    // The parent is the QMenuBar given to the constructor. It serves as the parent widget for
    // RelatorioErros when opening the address goes wrong.
    auto* pai = static_cast<QWidget*>(parent());
    connect(acao, &QAction::triggered, this,
            [pai, endereco] { RelatorioErros::Protege(pai, [&] { Configuracao::AbreEndereco(endereco); }); });
}

void MenusConsulta::HabilitaComandosDoLocal(bool habilita)
{
    // These are the five commands that depend on a place; all five are created in the constructor,
    // so none is null here.
    for (QAction* acao : {relatorio_, copiar_, colar_, mensal_, perda_})
        acao->setEnabled(habilita);
}
