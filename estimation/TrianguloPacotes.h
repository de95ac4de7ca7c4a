#pragma once
// A lower-triangular matrix stored packed, for the product that every estimate with an
// interval makes: |L v|^2, L lower triangular. Only the triangle is kept, in panels of four
// rows: panel p holds rows 4p..4p+3, column by column from 0 to 4p+3, four values per
// column (zero above the diagonal and past the last row). A panel's columns come in whole
// fours, so the product runs on four-wide lanes with no remainder.
//
// The sums are always taken in the same order, whatever the processor: each row in four
// partial sums over the columns j = m (mod 4), added as (s0 + s1) + (s2 + s3), then the
// squares row by row. The vector code paths only widen the lanes, they never reorder a
// sum, and no multiply-add is fused, so every machine gives the same bits.

#include <cstddef>
#include <vector>

class TrianguloPacotes {
public:
    // Copies the lower triangle of an n x n column-major matrix (the upper part is never
    // read).
    void Monta(const double* colunaMaior, std::size_t n);

    std::size_t Ordem() const { return n_; }
    // Length of the vectors the product reads: the order rounded up to a multiple of 4.
    std::size_t Comprimento() const { return paineis_ * 4; }

    // |L v|^2 for v of Comprimento() values, zero past Ordem().
    double NormaQuadradaDoProduto(const double* v) const;

private:
    std::size_t n_ = 0;
    std::size_t paineis_ = 0;
    std::vector<double> valores_;
};
