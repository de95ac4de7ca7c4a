#pragma once
// The correction added to the network: a zero-mean Gaussian process over the network's
// residuals at the stations (simple kriging of the residuals), with a Matérn 3/2
// covariance over horizontal distance and altitude difference, each on its own range.
// Without a nugget it passes through every station's residual; its variance, zero at a
// station, grows back to the sill away from the stations and where the altitude is unlike
// theirs.

#include "estimation/TrianguloPacotes.h"

#include <Eigen/Core>

#include <vector>

// A station as the correction sees it: whole seconds of arc south and west, metres.
struct PontoCorrecao {
    double latitudeGraus = 0.0;  // positive south
    double longitudeGraus = 0.0; // positive west
    double altitude = 0.0;
};

struct ParametrosCorrecao {
    double variancia = 0.0;        // the sill, (MJ mm/(h ha ano))^2
    double alcanceKm = 0.0;        // horizontal range
    double alcanceAltitudeM = 0.0; // altitude range
};

class CorrecaoResiduos {
public:
    // Prepares the kriging system. ERangeError when the stations are fewer than two, the
    // parameters are not positive or the covariance matrix cannot be factorised (two
    // stations at one place with different residuals).
    void Prepara(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& residuos,
                 const ParametrosCorrecao& parametros);

    // The correction at a place and, when `variancia` is given, its kriging variance.
    double Estima(const PontoCorrecao& lugar, double* variancia = nullptr) const;

    const ParametrosCorrecao& Parametros() const { return parametros_; }

    // Correlation of two places (1 at distance zero).
    double Correlacao(const PontoCorrecao& a, const PontoCorrecao& b) const;

    // Closed-form leave-one-out: the correction at each station from all the others, and
    // its variance (Dubrule's formulas: e_i = a_i / Kinv_ii, var_i = 1 / Kinv_ii).
    void DeixaUmDeFora(std::vector<double>& estimativas, std::vector<double>& variancias) const;

    // The Gaussian log-likelihood of the residuals (constant terms dropped) with the sill
    // that maximises it for these ranges, which goes into `patamar`.
    double VerossimilhancaPerfilada(double& patamar) const;

private:
    ParametrosCorrecao parametros_;
    double logDeterminante_ = 0.0;
    double escalaLonKm_ = 0.0;
    Eigen::Matrix<double, Eigen::Dynamic, 4> pontosEscalados_; // x, y (km / range), z (m / range), unused
    Eigen::VectorXd pesos_;                                    // R^-1 r, R the stations' correlations
    // L^-1 (R = L L'), packed: the only matrix an estimate reads. R^-1 itself only the
    // leave-one-out of training needs, and it computes it there.
    TrianguloPacotes inversaL_;

    Eigen::VectorXd residuos_;
};

// The ranges, from a fixed grid, whose closed-form leave-one-out squared error over the
// stations is least; for them, the sill of largest likelihood. Leaving stations out
// rather than maximising the likelihood: on these few, noisy residuals the likelihood
// picks ranges too short to carry anything from one station to the next. The same data
// give the same parameters. ERangeError as Prepara.
ParametrosCorrecao AjustaCorrecao(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& residuos);
