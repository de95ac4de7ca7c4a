#pragma once
// The regional altitude of a place: the relief grid, the sea read as 0 m, averaged over a
// radius around it. A station's or a place's point altitude is often not known (the 5'
// relief grid guesses it, hundreds of metres off on the scarps) and rain answers to the
// relief of the region more than to the spot's own height; the mean over tens of km
// hinges on neither and changes slowly from place to place.
//
// The grid is smoothed once with a separable biweight kernel, w(d) = (1 - (d/r)^2)^2 for
// |d| < r along each axis (so the window is a square of side 2r whose weight falls
// smoothly to zero at its edge), normalised by the weights inside the grid, and kept every
// fourth node; a place then takes the bilinear interpolation of the smoothed grid. The value is continuous in the
// place and the same for the stations in training and for any place at prediction.

#include "estimation/GradeAltitudes.h"

#include <cstdint>
#include <memory>
#include <vector>

// The bounds the relief grid spans, in positive degrees south and west: row 0 at latMin
// (the northern edge), column 0 at lonMax (the western edge), as the altitude grid.
struct LimitesRelevo {
    double lonMin = 0.0, lonMax = 0.0, latMin = 0.0, latMax = 0.0;
};

// A field made from the relief grid (the regional altitude, the distance to the sea) as it
// is kept: its nodes row by row, so that the data build can store it beside the grid and a
// program take it back without making it again. The values may live in a mapped file,
// which the pointer keeps open.
struct CampoRelevo {
    LimitesRelevo limites;
    std::int32_t linhas = 0, colunas = 0;       // of the relief grid
    std::int32_t linhasNos = 0, colunasNos = 0; // of the nodes kept
    std::shared_ptr<const double[]> valores;    // linhasNos x colunasNos, row by row

    std::size_t NumeroNos() const { return static_cast<std::size_t>(linhasNos) * static_cast<std::size_t>(colunasNos); }
};

// The relief as a model takes it: the altitude grid, which the data folder's loader reads
// (never here), and the bounds it spans.
struct RelevoModelo {
    const GradeAltitudes* grade = nullptr;
    LimitesRelevo limites;
    // The fields the data build made from this very grid (location/RelevoDerivado.h), when
    // given: a model of that radius takes them instead of making them again.
    const CampoRelevo* regionalFeita = nullptr;
    double raioRegionalFeitaKm = 0.0;
    const CampoRelevo* marFeita = nullptr;

    std::int32_t Linhas() const { return grade ? grade->Linhas() : 0; }
    std::int32_t Colunas() const { return grade ? grade->Colunas() : 0; }
};

// The values of a vector as a field's, without copying them.
std::shared_ptr<const double[]> ValoresCompartilhados(std::vector<double> valores);

// The nodes a field of a linhas x colunas grid keeps every `passo` nodes along each axis.
std::int32_t NosMantidos(std::int32_t n, std::int32_t passo);

class AltitudeRegional {
public:
    AltitudeRegional() = default;
    // ERangeError when the grid has fewer than two rows or columns, its bounds are empty
    // or the radius is not a positive number below 1,000 km.
    AltitudeRegional(const RelevoModelo& relevo, double raioKm);

    // Metres at a place in degrees south and west; NaN outside the grid's bounds.
    double Em(double latitudeGraus, double longitudeGraus) const;

    double RaioKm() const { return raioKm_; }

    // The smoothed grid as made, and the same regional altitude from it. DoCampo throws
    // ERangeError when the field's nodes are not those a grid of its size keeps.
    const CampoRelevo& Campo() const { return campo_; }
    static AltitudeRegional DoCampo(const CampoRelevo& campo, double raioKm);

private:
    double raioKm_ = 0.0;
    CampoRelevo campo_; // the smoothed grid
};
