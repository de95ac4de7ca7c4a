#pragma once
// A dense, rectangular matrix of doubles, element (row, column) counted from 0.
//
// Arithmetic contract (shared with FuncoesMatriz): every element formula is evaluated in
// 80-bit extended precision and stored rounded to double; floating-point division by
// zero, invalid operations and overflow raise EZeroDivide / EInvalidOp / EOverflow,
// underflow and inexact results pass silently.

#include <cstdint>
#include <optional>
#include <vector>

class Matriz {
public:
    Matriz() = default;

    // Sets the shape to rows x cols, keeping the elements that lie inside both the old
    // and the new shape; every other element is 0.0. rows == 0 empties the matrix
    // (cols is then ignored). A negative count raises ERangeError and changes nothing;
    // a shape that cannot be allocated raises std::bad_alloc and changes nothing.
    void Dimensiona(std::int32_t linhas, std::int32_t colunas);

    std::int32_t Linhas() const { return linhas_; }
    // Length of the rows; 0 for an empty matrix.
    std::int32_t Colunas() const { return colunas_; }
    bool Vazia() const { return linhas_ == 0; }

    // Element-wise sum; no matrix when the shapes differ. Empty + empty is empty.
    std::optional<Matriz> Soma(const Matriz& b) const;
    // Product this . b, the running sum rounded to double after every term; no matrix
    // when Colunas() != b.Linhas().
    std::optional<Matriz> Multiplica(const Matriz& b) const;

    // Unchecked access; callers keep 0 <= i < Linhas(), 0 <= j < Colunas().
    double& operator()(std::int32_t i, std::int32_t j) { return elementos_[Indice(i, j)]; }
    double operator()(std::int32_t i, std::int32_t j) const { return elementos_[Indice(i, j)]; }

    // Checked read: EListError outside the matrix.
    double Elemento(std::int32_t i, std::int32_t j) const;

    const double* Dados() const { return elementos_.data(); }
    double* Dados() { return elementos_.data(); }

    friend bool operator==(const Matriz&, const Matriz&) = default;

private:
    std::size_t Indice(std::int32_t i, std::int32_t j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas_) + static_cast<std::size_t>(j);
    }

    std::int32_t linhas_ = 0;
    std::int32_t colunas_ = 0;
    std::vector<double> elementos_; // row by row
};
