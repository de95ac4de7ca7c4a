#include "app/SaidaPorSinal.h"

#include <QWidget>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing: it writes one byte into this pipe, and the event
// loop, watching the other end, does the closing (the usual self-pipe).
int tubo[2] = {-1, -1};

void AoSinal(int)
{
    const char byte = 1;
    // A full pipe already holds a pending request, so a failed write loses nothing.
    [[maybe_unused]] const auto escritos = ::write(tubo[1], &byte, 1);
}

} // namespace

void CapturaSinaisDeSaida()
{
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action
    struct sigaction acao = {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

void FechaComSinaisDeSaida(QWidget& janela)
{
    if (tubo[0] < 0)
        return;
    auto* aviso = new QSocketNotifier(tubo[0], QSocketNotifier::Read, &janela);
    QObject::connect(aviso, &QSocketNotifier::activated, &janela, [&janela] {
        char bytes[16];
        while (::read(tubo[0], bytes, sizeof bytes) > 0) {
        }
        janela.close();
    });
}

#else

void CapturaSinaisDeSaida() {}
void FechaComSinaisDeSaida(QWidget&) {}

#endif
