#pragma once
// Floating-point error checking shared by the matrix operations, the network functions
// and the matrix file reader. Internal to the numeric core.
//
// Elements are evaluated in long double (80-bit extended on x86-64) and stored rounded
// to double; division by zero, invalid operations and overflow, including an extended
// result too large for a double, must surface as errors. Testing the status flags per
// element would cost more than the arithmetic itself, so a loop is run freely and the
// flags are tested once at its end; only when one is set is the loop replayed element
// by element, to raise the error of the first element that fails, as an element-at-a-time
// evaluation would.

#include <cfenv>
#include <cstddef>

namespace aritmetica {

inline constexpr int kFlagsDeErro = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// Clears the error flags if any is set; testing first is much cheaper than clearing.
inline void LimpaFlags()
{
    if (std::fetestexcept(kFlagsDeErro) != 0)
        std::feclearexcept(kFlagsDeErro);
}

// Raises EInvalidOp, EZeroDivide or EOverflow for the flags given (in that order of
// precedence) after clearing them, so that the next operation starts clean.
[[noreturn]] void LancaErro(int flags);

// Raises the error for the flags currently set, if any.
inline void VerificaFlags()
{
    const int flags = std::fetestexcept(kFlagsDeErro);
    if (flags != 0)
        LancaErro(flags);
}

// Runs corpo(k) for k = 0 .. n - 1. corpo must compute element k from its inputs and
// store it, with no other effect, so that it can be run again.
template <class Corpo>
void ParaCadaElemento(std::size_t n, Corpo&& corpo)
{
    LimpaFlags();
    for (std::size_t k = 0; k < n; ++k)
        corpo(k);
    if (std::fetestexcept(kFlagsDeErro) == 0)
        return;
    for (std::size_t k = 0; k < n; ++k) {
        std::feclearexcept(kFlagsDeErro);
        corpo(k);
        VerificaFlags();
    }
    VerificaFlags(); // not reproducible element by element: still an error
}

} // namespace aritmetica
