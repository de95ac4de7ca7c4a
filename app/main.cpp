// Pluviar SP: the rainfall erosivity of any point of the state of São Paulo.

#include "Consulta.h"
#include "IconeGota.h"
#include "PastasPrograma.h"
#include "TextosQt.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace {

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
    QApplication aplicacao(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pluviar SP"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pluviar SP"));
    QApplication::setDesktopFileName(QStringLiteral(PLUVIAR_ID));
    QApplication::setWindowIcon(IconePrograma());
    TraduzTextosDoQt(aplicacao);

    // The data folder and the help collection: beside the executable in a build tree, in
    // the share folder once installed.
    JanelaConsulta janela(PastaRecursos());
    janela.show();
    return QApplication::exec();
}
