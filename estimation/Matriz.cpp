#include "estimation/Matriz.h"

#include "common/Excecoes.h"
#include "estimation/AritmeticaEstendida.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

namespace aritmetica {

void LancaErro(int flags)
{
    ApagaFlags();
    if (flags & FE_INVALID)
        throw EInvalidOp("Invalid floating point operation");
    if (flags & FE_DIVBYZERO)
        throw EZeroDivide("Floating point division by zero");
    throw EOverflow("Floating point overflow");
}

} // namespace aritmetica

void Matriz::Dimensiona(std::int32_t linhas, std::int32_t colunas)
{
    if (linhas < 0 || colunas < 0)
        throw ERangeError("Range check error");
    if (linhas == 0) {
        *this = Matriz();
        return;
    }
    const std::size_t total = static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas);
    try {
        if (colunas == colunas_) {
            // Same row length: the kept rows are a prefix of the storage.
            elementos_.resize(total, 0.0);
        } else {
            std::vector<double> novos(total, 0.0);
            const std::int32_t l = std::min(linhas, linhas_);
            const std::int32_t c = std::min(colunas, colunas_);
            for (std::int32_t i = 0; i < l; ++i) {
                const double* origem = elementos_.data() + Indice(i, 0);
                std::copy(origem, origem + c,
                          novos.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas));
            }
            elementos_.swap(novos);
        }
    } catch (const std::length_error&) {
        // A shape beyond what a vector can address is just memory that cannot be had.
        throw std::bad_alloc();
    }
    linhas_ = linhas;
    colunas_ = colunas;
}

double Matriz::Elemento(std::int32_t i, std::int32_t j) const
{
    if (i < 0 || i >= linhas_)
        throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    if (j < 0 || j >= colunas_)
        throw EListError("List index out of bounds (" + std::to_string(j) + ")");
    return (*this)(i, j);
}

std::optional<Matriz> Matriz::Soma(const Matriz& b) const
{
    if (linhas_ != b.linhas_ || colunas_ != b.colunas_)
        return std::nullopt;
    Matriz r;
    r.Dimensiona(linhas_, colunas_);
    const double* x = Dados();
    const double* y = b.Dados();
    double* z = r.Dados();
    aritmetica::ParaCadaElemento(elementos_.size(), [=](std::size_t k) {
        z[k] = static_cast<double>(static_cast<long double>(x[k]) + static_cast<long double>(y[k]));
    });
    return r;
}

namespace {

// The product z = x . y of an m x n and an n x p matrix, row after row. Every sum is a
// double: each term is added in extended precision and the sum rounded back at once,
// never carried wider.
struct Produto {
    const double* x;
    const double* y;
    double* z;
    std::size_t n;
    std::size_t p;

    // Element k of z alone: for a last odd row, and for the replay after a failure.
    void Elemento(std::size_t k) const
    {
        const double* linha = x + (k / p) * n;
        const double* coluna = y + k % p;
        double soma = 0.0;
        for (std::size_t t = 0; t < n; ++t)
            soma = static_cast<double>(static_cast<long double>(linha[t]) * static_cast<long double>(coluna[t * p]) +
                                       static_cast<long double>(soma));
        z[k] = soma;
    }

    // Rows i to i + 3 of z. Each sum is one long chain of dependent roundings; running four
    // of them side by side (four rows of x against one column of y) lets the processor
    // overlap them.
    void QuatroLinhas(std::size_t i) const
    {
        const double* a0 = x + i * n;
        const double* a1 = a0 + n;
        const double* a2 = a1 + n;
        const double* a3 = a2 + n;
        for (std::size_t j = 0; j < p; ++j) {
            double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (std::size_t t = 0; t < n; ++t) {
                const long double bt = y[t * p + j];
                s0 = static_cast<double>(static_cast<long double>(a0[t]) * bt + static_cast<long double>(s0));
                s1 = static_cast<double>(static_cast<long double>(a1[t]) * bt + static_cast<long double>(s1));
                s2 = static_cast<double>(static_cast<long double>(a2[t]) * bt + static_cast<long double>(s2));
                s3 = static_cast<double>(static_cast<long double>(a3[t]) * bt + static_cast<long double>(s3));
            }
            z[i * p + j] = s0;
            z[(i + 1) * p + j] = s1;
            z[(i + 2) * p + j] = s2;
            z[(i + 3) * p + j] = s3;
        }
    }

    // Rows i and i + 1 of z, two chains side by side.
    void DuasLinhas(std::size_t i) const
    {
        const double* a0 = x + i * n;
        const double* a1 = a0 + n;
        for (std::size_t j = 0; j < p; ++j) {
            double s0 = 0.0, s1 = 0.0;
            for (std::size_t t = 0; t < n; ++t) {
                const long double bt = y[t * p + j];
                s0 = static_cast<double>(static_cast<long double>(a0[t]) * bt + static_cast<long double>(s0));
                s1 = static_cast<double>(static_cast<long double>(a1[t]) * bt + static_cast<long double>(s1));
            }
            z[i * p + j] = s0;
            z[(i + 1) * p + j] = s1;
        }
    }

    // The whole of z: rows by fours, then by twos, then the last one element by element.
    void Tudo(std::size_t linhas) const
    {
        std::size_t i = 0;
        for (; i + 4 <= linhas; i += 4)
            QuatroLinhas(i);
        for (; i + 2 <= linhas; i += 2)
            DuasLinhas(i);
        for (std::size_t k = i * p; k < linhas * p; ++k)
            Elemento(k);
    }
};

} // namespace

std::optional<Matriz> Matriz::Multiplica(const Matriz& b) const
{
    if (colunas_ != b.linhas_)
        return std::nullopt;
    Matriz r;
    r.Dimensiona(linhas_, b.colunas_);
    if (r.elementos_.empty())
        return r;
    const Produto produto{Dados(), b.Dados(), r.Dados(), static_cast<std::size_t>(colunas_),
                          static_cast<std::size_t>(b.colunas_)};
    const std::size_t linhas = static_cast<std::size_t>(linhas_);
    aritmetica::ExecutaVerificado(
        r.elementos_.size(), [&] { produto.Tudo(linhas); }, [&](std::size_t k) { produto.Elemento(k); });
    return r;
}
