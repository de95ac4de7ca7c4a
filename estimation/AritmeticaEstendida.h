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
#include <limits>

namespace aritmetica {

inline constexpr int kFlagsDeErro = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// All the element arithmetic is x87 (long double, and its rounding stores to double),
// so only the x87 status word matters. Reading it directly spares the C library's
// fetestexcept a call and an MXCSR read per test, a sizeable share of a small network's
// forward pass.
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended long double expected");
inline int FlagsLevantados()
{
    unsigned short estado;
    __asm__ __volatile__("fnstsw %0" : "=am"(estado));
    return estado & kFlagsDeErro; // FE_* are the x87 status bits on x86
}
inline void ApagaFlags() { __asm__ __volatile__("fnclex"); }
#else
inline int FlagsLevantados() { return std::fetestexcept(kFlagsDeErro); }
inline void ApagaFlags() { std::feclearexcept(kFlagsDeErro); }
#endif

// Clears the error flags if any is set; testing first is cheaper than clearing.
inline void LimpaFlags()
{
    if (FlagsLevantados() != 0)
        ApagaFlags();
}

// Raises EInvalidOp, EZeroDivide or EOverflow for the flags given (in that order of
// precedence) after clearing them, so that the next operation starts clean.
[[noreturn]] void LancaErro(int flags);

// Raises the error for the flags currently set, if any.
inline void VerificaFlags()
{
    if (const int flags = FlagsLevantados(); flags != 0)
        LancaErro(flags);
}

// Runs `tudo` (which computes elements 0 .. n - 1 in any order) and checks the flags.
// On a failure, replays elemento(k) (which computes element k alone) in order, to raise
// the first element's error. Both must only compute from their inputs and store, so
// that they can be run again.
template <class Tudo, class Elemento>
void ExecutaVerificado(std::size_t n, Tudo&& tudo, Elemento&& elemento)
{
    LimpaFlags();
    tudo();
    if (FlagsLevantados() == 0)
        return;
    for (std::size_t k = 0; k < n; ++k) {
        ApagaFlags();
        elemento(k);
        VerificaFlags();
    }
    VerificaFlags(); // not reproducible element by element: still an error
}

// Runs corpo(k) for k = 0 .. n - 1, under the checks above.
template <class Corpo>
void ParaCadaElemento(std::size_t n, Corpo&& corpo)
{
    ExecutaVerificado(
        n,
        [&] {
            for (std::size_t k = 0; k < n; ++k)
                corpo(k);
        },
        corpo);
}

} // namespace aritmetica
