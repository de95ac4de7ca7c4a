// Build step: writes the raindrop icon as PNG files in the freedesktop icon-theme layout,
// OUT/hicolor/NxN/apps/NAME.png, for each size given.

#include "querywindow/ajuda/IconeGota.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fputs("uso: pluviar-gera-icones PASTA NOME TAMANHO...\n", stderr);
        return 2;
    }
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    const QString nome = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int lado = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || lado <= 0) {
            std::fprintf(stderr, "tamanho inválido: %s\n", argv[i]);
            return 2;
        }
        const QString pasta = saida.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(lado));
        const QString arquivo = pasta + QLatin1Char('/') + nome + QStringLiteral(".png");
        if (!QDir().mkpath(pasta) || !DesenhaGota(lado).save(arquivo, "PNG")) {
            std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
            return 1;
        }
    }
    return 0;
}
