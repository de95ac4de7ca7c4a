#include "TrianguloPacotes.h"

#include <algorithm>

namespace {

// The kernel, compiled once for any x86-64 and once for AVX2, the loader choosing at run
// time; elsewhere only the plain version. Lanes are independent, so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define PLUVIAR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PLUVIAR_CLONES
#endif

PLUVIAR_CLONES
double Produto(const double* painel, const double* v, std::size_t paineis, std::size_t n)
{
    double total = 0.0;
    for (std::size_t p = 0; p < paineis; ++p) {
        const std::size_t colunas = 4 * (p + 1);
        // Four partial sums per row (columns j = m mod 4), so that no long chain of
        // dependent additions sets the pace.
        double s[4][4] = {};
        for (std::size_t j = 0; j < colunas; j += 4)
            for (std::size_t m = 0; m < 4; ++m)
                for (std::size_t k = 0; k < 4; ++k)
                    s[m][k] += painel[4 * (j + m) + k] * v[j + m];
        painel += 4 * colunas;
        const std::size_t linhas = std::min<std::size_t>(4, n - 4 * p);
        for (std::size_t k = 0; k < linhas; ++k) {
            const double linha = (s[0][k] + s[1][k]) + (s[2][k] + s[3][k]);
            total += linha * linha;
        }
    }
    return total;
}

} // namespace

void TrianguloPacotes::Monta(const double* colunaMaior, std::size_t n)
{
    n_ = n;
    paineis_ = (n + 3) / 4;
    valores_.assign(16 * paineis_ * (paineis_ + 1) / 2, 0.0);
    double* destino = valores_.data();
    for (std::size_t p = 0; p < paineis_; ++p) {
        const std::size_t colunas = 4 * (p + 1);
        for (std::size_t j = 0; j < colunas; ++j)
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t linha = 4 * p + k;
                if (linha < n && j <= linha)
                    destino[4 * j + k] = colunaMaior[j * n + linha];
            }
        destino += 4 * colunas;
    }
}

double TrianguloPacotes::NormaQuadradaDoProduto(const double* v) const
{
    return Produto(valores_.data(), v, paineis_, n_);
}
