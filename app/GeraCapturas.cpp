// Build step: the software centre's two pictures of the program, taken from the real query
// window on Qt's offscreen platform, so that they always show the window as it is built:
//   janela.png            the window as a first run opens it (the first station shown);
//   mapa-erosividade.png  the same with the erosivity map view turned on.
// The settings go to a temporary folder: the builder's own are never read or written. A
// modal window the query window opens (the about box of a first run) is closed at once,
// so that nothing waits for a click.

#include "querywindow/janela/JanelaConsulta.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <exception>

namespace {

// Lets the window finish what it started when shown (the map view's surface is computed
// on other threads); bounded, so that a build never hangs on it.
void EsperaJanelaPronta(const QWidget& janela)
{
    const QWidget* calculando = janela.findChild<QWidget*>(QStringLiteral("Calculando"));
    QDeadlineTimer prazo(120'000);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (calculando && calculando->isVisible() && !prazo.hasExpired());
    QCoreApplication::processEvents();
}

bool Captura(const QString& pastaRecursos, const QString& arquivo)
{
    QTimer fechaModais;
    QObject::connect(&fechaModais, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    fechaModais.start(10);
    JanelaConsulta janela(pastaRecursos);
    janela.show();
    EsperaJanelaPronta(janela);
    const QImage imagem = janela.grab().toImage();
    if (imagem.isNull() || !imagem.save(arquivo, "PNG")) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("uso: pluviar-gera-capturas PASTA_DO_PROGRAMA PASTA_DE_SAIDA\n", stderr);
        return 2;
    }
    QTemporaryDir preferencias;
    if (!preferencias.isValid() || !qputenv("XDG_CONFIG_HOME", QFile::encodeName(preferencias.path()))) {
        std::fputs("não foi possível criar uma pasta temporária para as preferências\n", stderr);
        return 1;
    }
    QApplication::setOrganizationName(QStringLiteral(PLUVIAR_ID));
    QApplication::setApplicationName(QStringLiteral("pluviar-gera-capturas"));
    QApplication aplicacao(argc, argv);
    const QString pastaRecursos = QString::fromLocal8Bit(argv[1]);
    const QDir saida(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(saida.path())) {
        std::fprintf(stderr, "não foi possível criar %s\n", qPrintable(saida.path()));
        return 1;
    }
    try {
        if (!Captura(pastaRecursos, saida.filePath(QStringLiteral("janela.png"))))
            return 1;
        QSettings().setValue(QStringLiteral("vista/erosividade"), true);
        if (!Captura(pastaRecursos, saida.filePath(QStringLiteral("mapa-erosividade.png"))))
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "não foi possível abrir a janela: %s\n", e.what());
        return 1;
    }
    return 0;
}
