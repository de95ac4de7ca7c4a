#include "estimation/TrianguloPacotes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t Painel = 8; // columns per panel, as Eigen's triangular product
constexpr std::size_t Grupo = 4;  // rows computed side by side

// The kernel, compiled once for any x86-64 and once for AVX2, the loader choosing at run
// time; elsewhere only the plain version. The lanes are independent rows, so both give the
// same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define PLUVIAR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PLUVIAR_CLONES
#endif

// Four doubles side by side, one per row of a group: every operation is lane by lane, so
// the plain build (two SSE2 halves) and the AVX2 one (one register) give the same bits.
using Linhas = double __attribute__((vector_size(4 * sizeof(double))));

PLUVIAR_CLONES
void Produto(const double* valores, const std::size_t* inicioGrupo, const double* v, std::size_t paineis,
             double* resultado)
{
    const std::size_t grupos = paineis * (Painel / Grupo);
    std::fill(resultado, resultado + grupos * Grupo, 0.0);
    for (std::size_t q = 0; q < paineis; ++q) {
        Linhas x[Painel];
        for (std::size_t j = 0; j < Painel; ++j) {
            const double xj = v[q * Painel + j];
            x[j] = Linhas{xj, xj, xj, xj};
        }
        // (Values move through memcpy: the arrays promise no 32-byte alignment.)
        // Rows below panel q: its eight terms summed from zero, then added.
        for (std::size_t g = (q + 1) * (Painel / Grupo); g < grupos; ++g) {
            const double* l = valores + inicioGrupo[g] + q * Painel * Grupo;
            Linhas termo, c, r;
            std::memcpy(&termo, l, sizeof termo);
            c = termo * x[0];
            for (std::size_t j = 1; j < Painel; ++j) {
                std::memcpy(&termo, l + j * Grupo, sizeof termo);
                c = c + termo * x[j];
            }
            std::memcpy(&r, resultado + g * Grupo, sizeof r);
            r = r + c;
            std::memcpy(resultado + g * Grupo, &r, sizeof r);
        }
        // Rows of panel q: its terms one by one (zeros above the diagonal add nothing).
        for (std::size_t g = q * (Painel / Grupo); g < (q + 1) * (Painel / Grupo); ++g) {
            const double* l = valores + inicioGrupo[g] + q * Painel * Grupo;
            Linhas termo, r;
            std::memcpy(&r, resultado + g * Grupo, sizeof r);
            for (std::size_t j = 0; j < Painel; ++j) {
                std::memcpy(&termo, l + j * Grupo, sizeof termo);
                r = r + x[j] * termo;
            }
            std::memcpy(resultado + g * Grupo, &r, sizeof r);
        }
    }
}

// Sum of squares in the order of Eigen's vectorised sum with two-double packets: pairs
// of lanes over runs of four, then the lanes added, then the odd one out.
double SomaDosQuadrados(const double* v, std::size_t n)
{
    if (n < 2)
        return n == 1 ? v[0] * v[0] : 0.0;
    const std::size_t fim2 = n / 4 * 4;
    const std::size_t fim = n / 2 * 2;
    double a0 = v[0] * v[0], a1 = v[1] * v[1];
    if (fim > 2) {
        double b0 = v[2] * v[2], b1 = v[3] * v[3];
        for (std::size_t i = 4; i < fim2; i += 4) {
            a0 += v[i] * v[i];
            a1 += v[i + 1] * v[i + 1];
            b0 += v[i + 2] * v[i + 2];
            b1 += v[i + 3] * v[i + 3];
        }
        a0 += b0;
        a1 += b1;
        if (fim > fim2) {
            a0 += v[fim2] * v[fim2];
            a1 += v[fim2 + 1] * v[fim2 + 1];
        }
    }
    double soma = a0 + a1;
    for (std::size_t i = fim; i < n; ++i)
        soma += v[i] * v[i];
    return soma;
}

} // namespace

void TrianguloPacotes::Monta(const double* colunaMaior, std::size_t n)
{
    n_ = n;
    paineis_ = (n + Painel - 1) / Painel;
    const std::size_t grupos = paineis_ * (Painel / Grupo);
    inicioGrupo_.assign(grupos, 0);
    std::size_t total = 0;
    for (std::size_t g = 0; g < grupos; ++g) {
        inicioGrupo_[g] = total;
        total += (g / (Painel / Grupo) + 1) * Painel * Grupo;
    }
    valores_.assign(total, 0.0);
    for (std::size_t g = 0; g < grupos; ++g) {
        const std::size_t colunas = (g / (Painel / Grupo) + 1) * Painel;
        double* destino = valores_.data() + inicioGrupo_[g];
        for (std::size_t j = 0; j < colunas; ++j)
            for (std::size_t k = 0; k < Grupo; ++k) {
                const std::size_t linha = g * Grupo + k;
                if (linha < n && j <= linha)
                    destino[j * Grupo + k] = colunaMaior[j * n + linha];
            }
    }
}

double TrianguloPacotes::NormaQuadradaDoProduto(const double* v) const
{
    // One buffer per thread: an estimate allocates nothing once warm.
    thread_local std::vector<double> produto;
    produto.resize(Comprimento());
    Produto(valores_.data(), inicioGrupo_.data(), v, paineis_, produto.data());
    return SomaDosQuadrados(produto.data(), n_);
}
