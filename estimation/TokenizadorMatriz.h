#pragma once
// The tokens of the text matrix files: the two counts, then the numbers.
//
// Format: tokens separated by runs of bytes 0..32; a byte 26 (Ctrl-Z) ends the text.
// A count is a 32-bit integer (optional sign, decimal digits or hexadecimal after $, x,
// X, 0x or 0X); a number has an optional sign, digits with at most one point and an
// optional exponent, the point whatever the locale. A count token is cut after 32 bytes
// and a number token after 64, the rest being read as the next token. Each number is
// converted in extended precision, then rounded to double.

#include "common/Excecoes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text that breaks the format. The message (Portuguese) says why; Posicao() is the
// byte offset in the text where the offending token starts, or where the text ended.
class EFormatoMatriz : public Exception {
public:
    EFormatoMatriz(const std::string& motivo, std::size_t posicao) : Exception(motivo), posicao_(posicao) {}
    std::size_t Posicao() const { return posicao_; }

private:
    std::size_t posicao_;
};

class TokenizadorMatriz {
public:
    explicit TokenizadorMatriz(std::string_view texto);

    // The next token as a count. EFormatoMatriz when the text has ended, when the token
    // is not a 32-bit integer, or when it is negative.
    std::int32_t Contagem();

    // The next `quantos` tokens as numbers, into destino. EFormatoMatriz when the text
    // ends before them, when a token is not a number, or when a number is beyond the
    // range of a double. Underflow to a subnormal or to zero passes.
    void Numeros(double* destino, std::size_t quantos);

    // Skips separators; true when no token is left.
    bool Terminou();

    // Bytes from the current position to the end of the text.
    std::size_t Restantes() const { return static_cast<std::size_t>(fim_ - p_); }
    // Offset of the current position from the start of the text.
    std::size_t Posicao() const { return static_cast<std::size_t>(p_ - inicio_); }
    // Offset of the end of the text (a Ctrl-Z or the last byte's successor).
    std::size_t PosicaoDoFim() const { return static_cast<std::size_t>(fim_ - inicio_); }

private:
    double Numero();
    void PulaSeparadores();
    std::string_view Token(std::size_t limite);
    std::size_t PosicaoDe(std::string_view token) const { return static_cast<std::size_t>(token.data() - inicio_); }
    [[noreturn]] void NaoENumero(std::string_view token) const;
    double Lento(std::string_view token) const;

    const char* inicio_;
    const char* p_;
    const char* fim_;
};

// Line (from 1) of byte `posicao` of `texto`: one more than the line feeds before it.
std::size_t LinhaDaPosicao(std::string_view texto, std::size_t posicao);
