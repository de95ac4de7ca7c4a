#include "UnMatlab.h"

#include "AritmeticaEstendida.h"
#include "Excecoes.h"
#include "UnMatriz.h"

#include <cmath>
#include <string>

namespace {

// Min and Max are read at the positions of the first argument, so they must cover it.
void VerificaLimites(const char* funcao, const TMatriz& x, const TMatriz& min, const TMatriz& max)
{
    const auto cobre = [&x](const TMatriz& m) { return m.Linhas() >= x.Linhas() && m.Colunas() >= x.Colunas(); };
    if (!cobre(min) || !cobre(max))
        throw ERangeError(std::string(funcao) + ": Min e Max devem ter ao menos " + std::to_string(x.Linhas())
                          + " linhas e " + std::to_string(x.Colunas()) + " colunas");
}

// Runs elemento(a, min, max) over the positions of a; min and max may be larger than a.
template <class Formula>
TMatriz AplicaComLimites(const TMatriz& a, const TMatriz& min, const TMatriz& max, Formula elemento)
{
    TMatriz r;
    r.Dimensiona(a.Linhas(), a.Colunas());
    const std::size_t colunas = static_cast<std::size_t>(a.Colunas());
    if (colunas == 0)
        return r;
    const std::size_t total = static_cast<std::size_t>(a.Linhas()) * colunas;
    aritmetica::ParaCadaElemento(total, [&](std::size_t k) {
        const auto i = static_cast<std::int32_t>(k / colunas);
        const auto j = static_cast<std::int32_t>(k % colunas);
        r(i, j) = static_cast<double>(elemento(static_cast<long double>(a(i, j)), static_cast<long double>(min(i, j)),
                                               static_cast<long double>(max(i, j))));
    });
    return r;
}

} // namespace

TMatriz& Linear(TMatriz& m)
{
    return m;
}

TMatriz TangenteSigmoide(const TMatriz& m)
{
    TMatriz r;
    r.Dimensiona(m.Linhas(), m.Colunas());
    const double* x = m.Dados();
    double* z = r.Dados();
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    aritmetica::ParaCadaElemento(total, [=](std::size_t k) {
        // e^(-2m) overflows the extended range below m of about -5678: an error, not -1.
        const long double e = std::exp(-2.0L * static_cast<long double>(x[k]));
        z[k] = static_cast<double>(2.0L / (e + 1.0L) - 1.0L);
    });
    return r;
}

TMatriz NormalizaEntrada(const TMatriz& x, const TMatriz& min, const TMatriz& max)
{
    VerificaLimites("NormalizaEntrada", x, min, max);
    return AplicaComLimites(x, min, max, [](long double v, long double lo, long double hi) {
        return (v - lo) * 2.0L / (hi - lo) - 1.0L;
    });
}

TMatriz DesnormalizaSaida(const TMatriz& y, const TMatriz& min, const TMatriz& max)
{
    VerificaLimites("DesnormalizaSaida", y, min, max);
    return AplicaComLimites(y, min, max, [](long double v, long double lo, long double hi) {
        return (v + 1.0L) * 0.5L * (hi - lo) + lo;
    });
}
