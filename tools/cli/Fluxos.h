// Standard output and standard input of pluviar-cli, each write and read checked.

#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace cli {

// Output goes out in large pieces. A reader that waits for each answer still sees it at
// once: whoever reads the input flushes the output before waiting for more (see Entrada).
// Every write is checked: a full disk or a closed output must not end in a successful exit.
class Saida {
public:
    void Escreve(std::string_view s)
    {
        buffer_.append(s);
        if (buffer_.size() >= (1u << 16))
            Descarrega();
    }
    void Escreve(const QString& s);
    void Escreve(char c) { buffer_.push_back(c); }
    // The end of one answer.
    void FimDeLinha()
    {
        buffer_.push_back('\n');
        if (buffer_.size() >= (1u << 16))
            Descarrega();
    }
    // Writes and flushes everything so far.
    void Descarrega();
    // Everything written, flushed and closed; throws when any of it failed.
    void Fecha();

private:
    [[noreturn]] static void Falhou();

    std::string buffer_;
};

// Lines of standard input with bounded memory: a line longer than MaxLinha is skipped to
// its end and reported, never held.
//
// Before a read that would wait (nothing has arrived yet), `antesDeEsperar` runs: the
// answers so far go out then, so that a person at a terminal or a program feeding one line
// at a time through a pipe gets each answer before it sends the next line, while a file or
// a fast pipe is answered in large writes.
class Entrada {
public:
    static constexpr std::size_t MaxLinha = 1 << 16;

    explicit Entrada(std::function<void()> antesDeEsperar = {}) : antesDeEsperar_(std::move(antesDeEsperar)) {}

    // False at the end of the input. `longa` tells that the line was cut.
    bool Proxima(std::string& linha, bool& longa);

private:
    bool Enche();

    std::function<void()> antesDeEsperar_;
    char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t fim_ = 0;
};

// Whether standard input is a terminal, where a person types the lines (and is told
// what to type) rather than a pipe or a file.
bool EntradaEhTerminal();

} // namespace cli
