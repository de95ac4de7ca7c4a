// Pluviar SP: the rainfall erosivity of any point of the state of São Paulo.

#include "Consulta.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication aplicacao(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pluviar SP"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pluviar SP"));

    // The data folder, the help collection and the report lie beside the executable.
    TFConsulta janela(QCoreApplication::applicationDirPath());
    janela.show();
    return QApplication::exec();
}
