#pragma once
// The distance from a place to the sea, read from the relief grid (a node at or below 0 m
// is sea). The model's interval uses it to tell the coast and the Serra do Mar's
// escarpment, where rain is orographic and varies over a few km, from the plateau, where
// the stations say much more about a place between them.
//
// The distance is computed once, on every second node of the grid, by an exact Euclidean
// distance transform (Felzenszwalb and Huttenlocher, 2012, "Distance transforms of sampled
// functions", Theory of Computing 8) in km on the grid's two spacings; a place takes the
// bilinear interpolation of those nodes, so the distance is continuous in the place.

#include "estimation/AltitudeRegional.h"

#include <cstdint>
#include <vector>

// How much a place at `distanciaKm` from the sea belongs to the coast and escarpment, from 1
// within `costaKm` - kTransicaoCostaKm to 0 beyond `costaKm` + kTransicaoCostaKm, linear
// between, so that the interval's width never steps between neighbouring places; NaN (a
// place beyond the grid) is the interior.
inline constexpr double kTransicaoCostaKm = 10.0;
double PesoCosta(double distanciaKm, double costaKm);

class DistanciaAoMar {
public:
    DistanciaAoMar() = default;
    // ERangeError when the grid has fewer than two rows or columns or its bounds are empty.
    explicit DistanciaAoMar(const RelevoModelo& relevo);

    // km at a place in degrees south and west; NaN outside the grid's bounds; a very large
    // number (no sea in the grid) is possible.
    double Em(double latitudeGraus, double longitudeGraus) const;

    // The distances at the nodes as made, and the same distance from them. DoCampo throws
    // ERangeError when the field's nodes are not those a grid of its size keeps.
    const CampoRelevo& Campo() const { return campo_; }
    static DistanciaAoMar DoCampo(const CampoRelevo& campo);

private:
    CampoRelevo campo_; // km at the nodes kept
};
