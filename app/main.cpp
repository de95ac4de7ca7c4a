// Pluviar SP: the rainfall erosivity of any point of the state of São Paulo.

#include "app/SaidaPorSinal.h"
#include "app/TextosQt.h"
#include "common/PastasPrograma.h"
#include "location/PastaDados.h"
#include "querywindow/ajuda/IconeGota.h"
#include "querywindow/janela/JanelaConsulta.h"
#include "querywindow/janela/PreferenciasJanela.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>
#include <cstring>

namespace {

// Printed before the window's platform starts, so that --help and --version work without
// a display (the manual page is made from this text at build time).
const char* const TextoAjuda =
    R"(Uso: pluviar [OPÇÕES]

Abre a janela do Pluviar SP, que dá a erosividade da chuva (fator R, em
MJ mm h-1 ha-1 ano-1) para qualquer ponto do estado de São Paulo: uma estação
meteorológica, uma cidade, coordenadas digitadas ou um ponto no mapa. O valor sai
com a sua fonte e, quando estimado, com o intervalo de 90 %; a distribuição mensal e
um relatório para imprimir ou salvar em PDF saem do mesmo lugar.

Os dados ficam na pasta Dados ao lado do executável ou, no programa instalado, em
../share/pluviar-sp/ a partir dele. As preferências (o último lugar escolhido, a
posição da janela) ficam em ~/.config/)" PLUVIAR_ID R"(/pluviar.conf.

Opções:
  --help        Mostra esta ajuda.
  --version     Mostra a versão.

Aceita também as opções comuns dos programas Qt, como -platform e -style. Os sinais
TERM e INT fecham a janela como o menu Arquivo > Sair, guardando as preferências.
Para scripts e trabalhos em lote, veja pluviar-cli --help.
)";

// True when the command line asks only for the help or the version text, which is then
// printed; Qt's own options are left to QApplication.
bool RespondeSemJanela(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(TextoAjuda, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("pluviar " PLUVIAR_VERSAO "\n", stdout);
            return true;
        }
    }
    return false;
}

QIcon IconePrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        icone.addPixmap(QPixmap::fromImage(DesenhaGota(lado)));
    return icone;
}

} // namespace

int main(int argc, char* argv[])
{
    if (RespondeSemJanela(argc, argv))
        return 0;
    CapturaSinaisDeSaida();
    PastaDados::ReusaMemoriaLiberada();
    // The settings file is ~/.config/<organisation>/<application>.conf: the organisation is
    // the application's identifier, as in the desktop entry, the icons and the metainfo.
    // On X11 the application name is the window's class, which the desktop entry's
    // StartupWMClass names so that a dock groups the window with its launcher.
    QApplication::setOrganizationName(QStringLiteral(PLUVIAR_ID));
    QApplication::setApplicationName(QStringLiteral("pluviar"));
    QApplication::setApplicationVersion(QStringLiteral(PLUVIAR_VERSAO));
    QApplication aplicacao(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pluviar SP"));
    QApplication::setDesktopFileName(QStringLiteral(PLUVIAR_ID));
    QApplication::setWindowIcon(IconePrograma());
    TraduzTextosDoQt(aplicacao);
    PreferenciasJanela::TrazDaPastaAnterior();

    // The data folder and the help collection: beside the executable in a build tree, in
    // the share folder once installed.
    JanelaConsulta janela(PastaRecursos());
    FechaComSinaisDeSaida(janela);
    janela.show();
    return QApplication::exec();
}
