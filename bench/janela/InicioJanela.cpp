// The query window started as the program starts it (app/main.cpp), ending the process
// once the window has loaded its data folder and filled its lists: the measure of its
// start-up, against janela_nua.

#include "app/TextosQt.h"
#include "bench/janela/AtePronta.h"
#include "common/PastasPrograma.h"
#include "location/PastaDados.h"
#include "querywindow/janela/JanelaConsulta.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PastaDados::ReusaMemoriaLiberada();
    QApplication::setOrganizationName(QStringLiteral(PLUVIAR_ID));
    QApplication::setApplicationName(QStringLiteral("pluviar"));
    QApplication aplicacao(argc, argv);
    TraduzTextosDoQt(aplicacao);
    JanelaConsulta janela(PastaRecursos());
    janela.show();
    // The lists are filled when it ends; the map's surface is not waited for.
    return RodaAtePronta(aplicacao);
}
