#include "app/TextosQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int TraduzTextosDoQt(QCoreApplication& aplicacao)
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int instalados = 0;
    for (const char* catalogo : {"qtbase_pt_BR", "qt_help_pt_BR"}) {
        auto* tradutor = new QTranslator(&aplicacao);
        if (tradutor->load(QString::fromLatin1(catalogo), pasta) && QCoreApplication::installTranslator(tradutor)) {
            ++instalados;
        } else {
            delete tradutor;
        }
    }
    return instalados;
}
