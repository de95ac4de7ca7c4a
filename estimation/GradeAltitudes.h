#pragma once
// The altitude grid of a data folder (sp_alt.txt), the one form every layer holds it in:
// whole metres in 16 bits when every value of the file is one (the shipped grid, 573,648
// values from -1,527 to 1,822 m, takes 1.1 MB instead of 4.6 MB), and the exact values
// otherwise, so that no altitude ever differs from the file's value rounded. Row 0 is the
// northern edge, column 0 the western one. The grid is read by the data folder's loader
// (location/LeituraGradeAltitudes.h), never here.

#include "estimation/Matriz.h"

#include <cstdint>
#include <memory>

class GradeAltitudes {
public:
    GradeAltitudes() = default;

    // A grid of whole metres already held row by row (a mapped file's, which `metros`
    // keeps open).
    static GradeAltitudes DeMetros(std::int32_t linhas, std::int32_t colunas,
                                   std::shared_ptr<const std::int16_t[]> metros);
    // A grid of its exact values.
    static GradeAltitudes DeValores(Matriz valores);

    std::int32_t Linhas() const { return linhas_; }
    std::int32_t Colunas() const { return colunas_; }
    bool Vazia() const { return linhas_ == 0; }
    // Whether the values are held as whole metres (false for an empty grid).
    bool EmMetrosInteiros() const { return metros_ != nullptr; }

    // Unchecked, for a cell inside the grid: the value as whole metres when it is held so.
    std::int16_t Metros(std::int32_t linha, std::int32_t coluna) const
    {
        return metros_[static_cast<std::size_t>(linha) * static_cast<std::size_t>(colunas_) +
                       static_cast<std::size_t>(coluna)];
    }
    // Unchecked, for a cell inside the grid: the value, however it is held.
    double Valor(std::int32_t linha, std::int32_t coluna) const
    {
        return metros_ ? static_cast<double>(Metros(linha, coluna)) : exatos_(linha, coluna);
    }
    // The whole metres row by row, when the grid is held so (null otherwise).
    const std::int16_t* DadosMetros() const { return metros_.get(); }
    // The exact values, when the grid is not held as whole metres.
    const Matriz& Exatos() const { return exatos_; }

private:
    std::int32_t linhas_ = 0;
    std::int32_t colunas_ = 0;
    std::shared_ptr<const std::int16_t[]> metros_;
    Matriz exatos_;
};
