#pragma once
// A lower-triangular matrix stored packed, for the product that every estimate with an
// interval makes: |L v|^2, L lower triangular.
//
// The sums are taken in one fixed order, whatever the processor, and it is the order in
// which Eigen 3.4 computes L.triangularView<Lower>() * v and then squaredNorm() with SSE2,
// as the model first did: columns in panels of eight; a row takes each earlier panel as a
// partial sum of its eight terms, started from zero, then its own panel's terms one by
// one; the squares are summed in two pairs of lanes. So the interval comes out to the same
// bits as before, on every machine.
//
// Only the triangle is kept, by groups of four rows: group g holds rows 4g..4g+3 and,
// for each column up to the end of its panel, their four values (zero above the diagonal
// and past the last row). The four rows of a group are independent lanes, which the AVX2
// code path (chosen at run time) computes side by side without changing any sum.

#include <cstddef>
#include <vector>

class TrianguloPacotes {
public:
    // Copies the lower triangle of an n x n column-major matrix (the upper part is never
    // read).
    void Monta(const double* colunaMaior, std::size_t n);

    std::size_t Ordem() const { return n_; }
    // Length of the vectors the product reads: the order rounded up to a whole panel.
    std::size_t Comprimento() const { return 8 * paineis_; }

    // |L v|^2 for v of Comprimento() values, zero past Ordem().
    double NormaQuadradaDoProduto(const double* v) const;

private:
    std::size_t n_ = 0;
    std::size_t paineis_ = 0;
    std::vector<std::size_t> inicioGrupo_; // where each group's values start
    std::vector<double> valores_;
};
