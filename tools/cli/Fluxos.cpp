/*
 * Implements the checked output buffer and the line reader for standard input. Saida collects text
 * in a string and hands it to stdout only in Descarrega. There, a short fwrite or a failed fflush
 * throws EInOutError with errno's text, and Fecha adds the final close to the same checks. Entrada
 * reads stdin with read() into a fixed buffer and splits it into lines at '\n'. Before a read that
 * would block, it runs the callback given at construction, which is where the pending output can
 * be flushed.
 */
#include "tools/cli/Fluxos.h"

#include "common/Excecoes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace cli {

void Saida::Escreve(const QString& s)
{
    // The QString overload converts to UTF-8 and goes through the string_view overload, so it
    // buffers and flushes the same way.
    const QByteArray bytes = s.toUtf8();
    Escreve(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void Saida::Descarrega()
{
    // The buffer is cleared even when it was empty, and fflush runs each time, so text written
    // with the char overload, which never flushes by itself, also leaves here.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
        Falhou();
    buffer_.clear();
    if (std::fflush(stdout) != 0)
        Falhou();
}

void Saida::Fecha()
{
    Descarrega();
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        Falhou();
    if (std::fclose(stdout) != 0)
        Falhou();
}

void Saida::Falhou()
{
    throw EInOutError(QStringLiteral("não foi possível escrever a saída: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno)))
                          .toStdString());
}

bool EntradaEhTerminal() { return ::isatty(STDIN_FILENO) == 1; }

// The last line of the input may lack a '\n' and is still returned; leuAlgo tells it apart from an
// input that ends right after a newline, which gives false. A line over MaxLinha comes back empty
// with longa set, and its bytes are consumed up to the newline but not stored.
bool Entrada::Proxima(std::string& linha, bool& longa)
{
    linha.clear();
    longa = false;
    bool leuAlgo = false;
    for (;;) {
        if (pos_ == fim_ && !Enche())
            return leuAlgo;
        leuAlgo = true;
        const char* inicio = buffer_ + pos_;
        const auto* quebra = static_cast<const char*>(std::memchr(inicio, '\n', fim_ - pos_));
        const std::size_t n = quebra ? static_cast<std::size_t>(quebra - inicio) : fim_ - pos_;
        if (!longa) {
            // Once the limit is crossed, later pieces of the same line are only skipped; this
            // keeps memory at MaxLinha even when one line spans many buffer fills.
            if (linha.size() + n > MaxLinha) {
                longa = true;
                linha.clear();
            } else {
                linha.append(inicio, n);
            }
        }
        pos_ += n;
        if (quebra) {
            ++pos_;
            return true;
        }
    }
}

bool Entrada::Enche()
{
    pos_ = 0;
    if (antesDeEsperar_) {
        // A zero-timeout poll only checks whether data is already waiting, so it never blocks.
        pollfd pronto{STDIN_FILENO, POLLIN, 0};
        int r = 0;
        do
            r = ::poll(&pronto, 1, 0);
        while (r < 0 && errno == EINTR);
        if (r == 0) // nothing to read yet: the read below would wait
            antesDeEsperar_();
    }
    // read() hands over what has arrived, so that a line is answered before the next one
    // is typed; fread() would wait for a whole buffer.
    ssize_t lidos = 0;
    do
        lidos = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
    while (lidos < 0 && errno == EINTR);
    // End of input (0) and an error both leave an empty buffer; only the error then throws.
    fim_ = lidos > 0 ? static_cast<std::size_t>(lidos) : 0;
    if (lidos < 0)
        throw EInOutError(QStringLiteral("não foi possível ler a entrada: %1")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)))
                              .toStdString());
    return fim_ > 0;
}

} // namespace cli
