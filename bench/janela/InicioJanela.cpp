// The query window started as the program starts it (app/main.cpp), ending the process
// once the window has loaded its data folder and filled its lists: the measure of its
// start-up, against janela_nua.

#include "Consulta.h"
#include "PastaDados.h"
#include "PastasPrograma.h"
#include "TextosQt.h"

#include <QApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    PastaDados::ReusaMemoriaLiberada();
    QApplication::setOrganizationName(QStringLiteral("pluviar-sp"));
    QApplication::setApplicationName(QStringLiteral("pluviar"));
    QApplication aplicacao(argc, argv);
    TraduzTextosDoQt(aplicacao);
    JanelaConsulta janela(PastaRecursos());
    janela.show();
    // Queued after the window's own loading, which its first show queues: the lists are
    // filled when this runs. The process ends there, without waiting for the map's surface.
    QMetaObject::invokeMethod(
        &aplicacao,
        [] {
            std::fflush(nullptr);
            std::_Exit(0);
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}
