#pragma once
// The Matérn 3/2 correlations of a place with every station, (1 + s) e^-s with s = √3 times
// the distance in range units: the bulk of every kriging estimate (a square root and an
// exponential per station).
//
// The model first computed them with two Eigen array expressions, and `--exato` prints
// every bit of what follows from them, so they must not change: on a processor with AVX2
// the stations are taken four at a time by the very operations Eigen's SSE2 code makes two
// at a time (its exponential, a rational Cephes approximation, step by step, and no
// multiply-add fused), and the odd last station, which Eigen computes alone, as Eigen
// does; elsewhere the Eigen expressions themselves run.

#include <Eigen/Core>

#include <cmath>

inline constexpr double kRaiz3 = 1.7320508075688772;

// The correlation of two points a distance apart, in range units: (1 + s) e^-s with
// s = √3 × distance. The stations' matrix is made of it, pair by pair.
inline double Matern32(double distancia)
{
    const double s = kRaiz3 * distancia;
    return (1.0 + s) * std::exp(-s);
}

// `pontos`: one row per station, columns 0 to 2 the position in range units (further
// columns are not read); (x, y, z) the place in the same units. `r` gets one value per row.
void CorrelacoesMatern(const Eigen::MatrixXd& pontos, double x, double y, double z, Eigen::ArrayXd& r);

// The Eigen expressions alone, whatever the processor: the reference of the tests.
void CorrelacoesMaternEigen(const Eigen::MatrixXd& pontos, double x, double y, double z, Eigen::ArrayXd& r);
