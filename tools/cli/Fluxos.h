// Standard output and standard input of pluviar-cli, each write and read checked.

#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// Output goes out in large pieces into a file, line by line into a pipe or a terminal, so
// that a reader sees each answer as soon as it exists. Every write is checked: a full disk
// or a closed output must not end in a successful exit.
class Saida {
public:
    Saida();
    void Escreve(std::string_view s)
    {
        buffer_.append(s);
        if (buffer_.size() >= (1u << 16))
            Descarrega();
    }
    void Escreve(const QString& s);
    // The end of one answer.
    void FimDeLinha()
    {
        buffer_.push_back('\n');
        if (interativa_ || buffer_.size() >= (1u << 16))
            Descarrega();
    }
    void Descarrega();
    // Everything written, flushed and closed; throws when any of it failed.
    void Fecha();

private:
    [[noreturn]] static void Falhou();

    std::string buffer_;
    bool interativa_ = false;
};

// Lines of standard input with bounded memory: a line longer than MaxLinha is skipped to
// its end and reported, never held.
class Entrada {
public:
    static constexpr std::size_t MaxLinha = 1 << 16;

    // False at the end of the input. `longa` tells that the line was cut.
    bool Proxima(std::string& linha, bool& longa);

private:
    bool Enche();

    char buffer_[1 << 16];
    std::size_t pos_ = 0;
    std::size_t fim_ = 0;
};

} // namespace cli
