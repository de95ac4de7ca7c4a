#include "common/PastasPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString PastaRecursos(const QString& pastaExecutavel)
{
    const QDir executavel(pastaExecutavel);
    if (QFileInfo(executavel.filePath(QStringLiteral("Dados"))).isDir())
        return executavel.absolutePath();
    // PLUVIAR_PASTA_INSTALADA is the share folder relative to the bin folder, as the
    // install rules place them.
    const QString instalada = QDir::cleanPath(executavel.absoluteFilePath(QStringLiteral(PLUVIAR_PASTA_INSTALADA)));
    if (QFileInfo(instalada).isDir())
        return instalada;
    return executavel.absolutePath();
}

QString PastaRecursos() { return PastaRecursos(QCoreApplication::applicationDirPath()); }
