#pragma once
// Kriging of the station values over horizontal distance (and, optionally, altitude
// difference), with a trend of zero, one or two terms and a nugget. One engine for the
// model's methods:
//   - ordinary kriging: trend a constant;
//   - kriging with external drift on altitude: trend a + b * altitude, so that altitude
//     acts through one slope fitted on all the stations instead of through residuals
//     carried only to places at a station's own altitude;
//   - kriging of the network's residuals: no trend (the network is the trend).
// The covariance is sill * Matérn 3/2 plus, at a station, the nugget: the station values'
// own error and the variation below the stations' spacing. The estimate is of the smooth
// surface, so with a nugget it does not pass exactly through each station; its variance
// is that of a new station's value at the place (nugget included), so that an interval
// built on it is meant to hold such a value.

#include "estimation/CorrecaoResiduos.h"
#include "estimation/TrianguloPacotes.h"

#include <Eigen/Core>

#include <vector>

enum class TendenciaKrigagem { Nenhuma, Constante, Altitude };

struct ParametrosKrigagem {
    TendenciaKrigagem tendencia = TendenciaKrigagem::Constante;
    double variancia = 0.0;        // the sill, (MJ mm/(h ha ano))^2
    double pepita = 0.0;           // the nugget, same unit; 0 for none
    double alcanceKm = 0.0;        // horizontal range
    double alcanceAltitudeM = 0.0; // altitude range; 0: horizontal distance only
};

class KrigagemDeriva {
public:
    // ERangeError when the stations are too few for the trend, a parameter is out of
    // range (sill and horizontal range positive, nugget and altitude range not negative)
    // or the system cannot be solved (stations repeated, or all at one altitude with an
    // altitude trend).
    // `pepitasProprias`, when given, holds one entry per station: a finite value is that
    // station's own nugget (a variance, not negative) in place of the parameters' one; NaN
    // keeps the parameters' nugget. Without it every station takes the parameters' nugget,
    // by the same arithmetic as always.
    void Prepara(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores,
                 const ParametrosKrigagem& parametros, const std::vector<double>* pepitasProprias = nullptr);

    // The estimate at a place and, when asked, the variance of a new station's value there.
    double Estima(const PontoCorrecao& lugar, double* variancia = nullptr) const;

    // The trend's coefficients (constant, then slope per metre), generalised least squares.
    const Eigen::VectorXd& Coeficientes() const { return beta_; }
    const ParametrosKrigagem& Parametros() const { return parametros_; }

    // Closed-form leave-one-out (Dubrule's formulas on the bordered system): each station's
    // value from all the others, and that estimate's variance.
    void DeixaUmDeFora(std::vector<double>& estimativas, std::vector<double>& variancias) const;

    // (y - X beta)' (R + nugget/sill I)^-1 (y - X beta), R the correlations: the sill's
    // restricted-likelihood estimate is this over (stations - terms).
    double SomaQuadratica() const;

private:
    Eigen::Index Termos() const;
    // The stations' places scaled by the ranges, their values and their trend columns.
    void PosicionaEstacoes(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores);
    // The trend's coefficients by generalised least squares, and the weights of the
    // residuals about it, from the covariance's factor.
    void AjustaTendencia(const Eigen::LLT<Eigen::MatrixXd>& fator);
    void Correlacoes(const PontoCorrecao& lugar, Eigen::ArrayXd& r) const;

    ParametrosKrigagem parametros_;
    double escalaLonKm_ = 0.0;
    Eigen::MatrixXd pontos_; // x, y in km / range, z in m / range (0 without altitude)
    Eigen::VectorXd valores_;
    Eigen::MatrixXd tendencias_;       // n x p
    Eigen::VectorXd beta_;             // p
    Eigen::VectorXd pesos_;            // C^-1 (y - X beta)
    Eigen::MatrixXd inversaL_;         // L^-1, C = L L' (sill units), for the leave-one-out
    TrianguloPacotes inversaLPacotes_; // the same, packed for the interval of every estimate
    Eigen::MatrixXd cinvX_;            // C^-1 X
    Eigen::MatrixXd inversaXCX_;       // (X' C^-1 X)^-1
    Eigen::MatrixXd inversaBorda_;     // inverse of [[C, X], [X', 0]]
};

// The parameters, from fixed grids (horizontal range; altitude range or none; nugget as a
// share of the sill), whose closed-form leave-one-out squared error over the stations is
// least; for them the sill by the restricted likelihood's closed form. The same data give
// the same parameters. ERangeError as Prepara.
ParametrosKrigagem AjustaKrigagem(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores,
                                  TendenciaKrigagem tendencia, bool usaAltitude, bool comPepita);
