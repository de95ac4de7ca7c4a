#pragma once
// A small outline and an estimate that are easy to check cell by cell: a disc of 1.5° about
// 22.5° S, 48.5° W; an R that varies with both coordinates; no interval in the southern half
// of the disc and no monthly values in its western half, so that every kind of "no data"
// shows up in one grid.

#include "raster/GradeRaster.h"

#include <cmath>
#include <limits>

namespace funcoes_teste {

inline bool DentroDoDisco(double latSul, double lonOeste) { return std::hypot(latSul - 22.5, lonOeste - 48.5) <= 1.5; }

inline double Erosividade(double latSul, double lonOeste) { return 5000.0 + 301.7 * latSul - 17.3 * lonOeste; }

inline EstimativaCelula Estima(double latSul, double lonOeste)
{
    EstimativaCelula estimativa;
    estimativa.erosividade = Erosividade(latSul, lonOeste);
    estimativa.meiaLargura90 = latSul > 22.5 ? std::numeric_limits<double>::quiet_NaN() : 0.08 * estimativa.erosividade;
    if (lonOeste < 48.5) {
        std::array<double, MesesDaGrade> mensal{};
        for (int mes = 0; mes < MesesDaGrade; ++mes)
            mensal[mes] = estimativa.erosividade * (mes + 1) / 78.0;
        estimativa.mensal = mensal;
    }
    return estimativa;
}

} // namespace funcoes_teste
