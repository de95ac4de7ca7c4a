// Pluviar SP: the rainfall erosivity of any point of the state of São Paulo.

#include "Consulta.h"
#include "IconeGota.h"
#include "PastasPrograma.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace {

QIcon IconePrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        icone.addPixmap(QPixmap::fromImage(DesenhaGota(lado)));
    return icone;
}

// Qt's own texts (standard buttons, file and print dialogs, the help window's search) in
// Portuguese, whatever the user's locale: the whole program speaks Portuguese. Missing
// translation files leave those texts in English and are no reason to stop.
void TraduzTextosDoQt(QApplication& aplicacao)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogo : {"qtbase_pt_BR", "qt_help_pt_BR"}) {
        auto* tradutor = new QTranslator(&aplicacao);
        if (tradutor->load(QString::fromLatin1(catalogo), pasta))
            QApplication::installTranslator(tradutor);
        else
            delete tradutor;
    }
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
    TFConsulta janela(PastaRecursos());
    janela.show();
    return QApplication::exec();
}
