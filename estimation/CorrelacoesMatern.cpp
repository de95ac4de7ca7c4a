/*
 * Computes the Matérn 3/2 correlation (1 + s)·e^(-s) between one place and every station, where s
 * is the scaled distance. The stations come as the first three columns of a matrix.
 * CorrelacoesMatern picks a four-lane AVX2 path when the processor has it and otherwise uses
 * Eigen's array expression. The AVX2 path repeats Eigen's exponential step by step and splits the
 * stations into fours, a pair and a last single as Eigen's path does. This keeps the two paths on
 * the same arithmetic for each station.
 */
#include "estimation/CorrelacoesMatern.h"

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Only x86-64 GCC or Clang builds get the AVX2 code, since it needs target attributes and
// __builtin_cpu_supports. Whether it runs is still decided per processor at run time.
#define PLUVIAR_AVX2 1
#endif

namespace {

#ifdef PLUVIAR_AVX2

// Eigen 3.4's pexp for doubles, four lanes: its constants, its order of operations and its
// argument order for min and max (which decides only what a NaN gives).
__attribute__((target("avx2"))) __m256d Exponencial(__m256d entrada)
{
    const __m256d um = _mm256_set1_pd(1.0), dois = _mm256_set1_pd(2.0), meio = _mm256_set1_pd(0.5);
    // Inputs are clamped first, so the exponent built below stays in range.
    __m256d x = _mm256_max_pd(_mm256_set1_pd(-709.784), _mm256_min_pd(_mm256_set1_pd(709.784), entrada));
    __m256d fx = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(1.4426950408889634073599), x), meio);
    // fx is the whole power of two. x is then reduced by fx times a constant applied in two parts,
    // and the rational px/(qx - px) gives the remaining factor.
    fx = _mm256_floor_pd(fx);
    const __m256d tmp = _mm256_mul_pd(fx, _mm256_set1_pd(0.693145751953125));
    const __m256d z = _mm256_mul_pd(fx, _mm256_set1_pd(1.42860682030941723212e-6));
    x = _mm256_sub_pd(x, tmp);
    x = _mm256_sub_pd(x, z);
    const __m256d x2 = _mm256_mul_pd(x, x);
    __m256d px = _mm256_set1_pd(1.26177193074810590878e-4);
    px = _mm256_add_pd(_mm256_mul_pd(px, x2), _mm256_set1_pd(3.02994407707441961300e-2));
    px = _mm256_add_pd(_mm256_mul_pd(px, x2), _mm256_set1_pd(9.99999999999999999910e-1));
    px = _mm256_mul_pd(px, x);
    __m256d qx = _mm256_set1_pd(3.00198505138664455042e-6);
    qx = _mm256_add_pd(_mm256_mul_pd(qx, x2), _mm256_set1_pd(2.52448340349684104192e-3));
    qx = _mm256_add_pd(_mm256_mul_pd(qx, x2), _mm256_set1_pd(2.27265548208155028766e-1));
    qx = _mm256_add_pd(_mm256_mul_pd(qx, x2), _mm256_set1_pd(2.00000000000000000009e0));
    x = _mm256_div_pd(px, _mm256_sub_pd(qx, px));
    x = _mm256_add_pd(_mm256_mul_pd(dois, x), um);

    // x * 2^fx in four factors, as Eigen's SSE2 pldexp (exponent clamped to ±2099).
    const __m256d limite = _mm256_set1_pd(2099.0);
    const __m256d e = _mm256_min_pd(limite, _mm256_max_pd(_mm256_sub_pd(_mm256_setzero_pd(), limite), fx));
    // e is already integral from the floor, so the conversion to 32-bit integers is exact.
    const __m128i ei = _mm256_cvtpd_epi32(e);
    const __m256i vies = _mm256_set1_epi64x(1023);
    __m128i b = _mm_srai_epi32(ei, 2);
    // An arithmetic shift right by 2 gives b = floor(e/4). Then b + 1023 is placed in the exponent
    // bits to form 2^b, and x is multiplied by it three times.
    __m256d c = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(b), vies), 52));
    __m256d saida = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(x, c), c), c);
    // The fourth factor is 2^(e - 3b), so the product is x·2^e without overflowing a single
    // factor. For e = 10: b = 2 and the last power is 4. For e = -1: b = -1 and the last power is
    // 2.
    b = _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(ei, b), b), b);
    c = _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(_mm256_cvtepi32_epi64(b), vies), 52));
    saida = _mm256_mul_pd(saida, c);
    return _mm256_max_pd(entrada, saida);
}

// Four stations from index i of the columns, written to r[i..i+3].
__attribute__((target("avx2"))) void Quatro(const double* px, const double* py, const double* pz, double x, double y,
                                            double z, double* r)
{
    const __m256d dx = _mm256_sub_pd(_mm256_loadu_pd(px), _mm256_set1_pd(x));
    const __m256d dy = _mm256_sub_pd(_mm256_loadu_pd(py), _mm256_set1_pd(y));
    const __m256d dz = _mm256_sub_pd(_mm256_loadu_pd(pz), _mm256_set1_pd(z));
    const __m256d soma =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz));
    const __m256d s = _mm256_mul_pd(_mm256_sqrt_pd(soma), _mm256_set1_pd(kRaiz3));
    // Flipping the sign bit negates all four lanes.
    const __m256d menosS = _mm256_xor_pd(s, _mm256_set1_pd(-0.0));
    _mm256_storeu_pd(r, _mm256_mul_pd(_mm256_add_pd(_mm256_set1_pd(1.0), s), Exponencial(menosS)));
}

__attribute__((target("avx2"))) void ComAvx2(const Eigen::MatrixXd& pontos, double x, double y, double z,
                                             Eigen::ArrayXd& r)
{
    const Eigen::Index n = pontos.rows();
    r.resize(n);
    // Eigen matrices are column-major, so each column is contiguous and can be read four at a
    // time. The unaligned loads accept any starting index.
    const double* px = pontos.col(0).data();
    const double* py = pontos.col(1).data();
    const double* pz = pontos.col(2).data();
    // Eigen takes pairs up to the last even index and the odd last station alone.
    const Eigen::Index pares = n - n % 2;
    Eigen::Index i = 0;
    for (; i + 4 <= pares; i += 4)
        Quatro(px + i, py + i, pz + i, x, y, z, r.data() + i);
    // The zero lanes compute a correlation to the origin that is discarded.
    if (i < pares) { // one pair left: four lanes, two of them zeros and dropped
        double ax[4] = {px[i], px[i + 1], 0.0, 0.0}, ay[4] = {py[i], py[i + 1], 0.0, 0.0};
        double az[4] = {pz[i], pz[i + 1], 0.0, 0.0}, ar[4];
        Quatro(ax, ay, az, x, y, z, ar);
        r[i] = ar[0];
        r[i + 1] = ar[1];
        i += 2;
    }
    for (; i < n; ++i) {
        const double dx = px[i] - x, dy = py[i] - y, dz = pz[i] - z;
        r[i] = Matern32(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
}

bool TemAvx2()
{
    // Queried once. The function-local static is initialised once even under concurrent first
    // calls.
    static const bool tem = __builtin_cpu_supports("avx2");
    return tem;
}

#endif

} // namespace

void CorrelacoesMaternEigen(const Eigen::MatrixXd& pontos, double x, double y, double z, Eigen::ArrayXd& r)
{
    // r holds the scaled distance first and is overwritten with the correlation. The assignment
    // resizes r to the number of stations.
    r = ((pontos.col(0).array() - x).square() + (pontos.col(1).array() - y).square() +
         (pontos.col(2).array() - z).square())
            .sqrt() *
        kRaiz3;
    r = (1.0 + r) * (-r).exp();
}

void CorrelacoesMatern(const Eigen::MatrixXd& pontos, double x, double y, double z, Eigen::ArrayXd& r)
{
#ifdef PLUVIAR_AVX2
    // Each call picks its path afresh; the processor check itself is cached in TemAvx2.
    if (TemAvx2()) {
        ComAvx2(pontos, x, y, z, r);
        return;
    }
#endif
    CorrelacoesMaternEigen(pontos, x, y, z, r);
}
