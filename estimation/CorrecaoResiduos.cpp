#include "estimation/CorrecaoResiduos.h"

#include "common/Excecoes.h"
#include "estimation/CorrelacoesMatern.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kKmPorGrau = 111.195; // mean Earth radius 6,371 km
// The state spans 19.6-25.4 degrees south; one fixed scale for longitude keeps the
// covariance stationary, at under 5 % of error in east-west distances across it.
constexpr double kLatitudeReferencia = 22.5;
// Added to the diagonal so that the factorisation survives correlations within rounding
// of 1; far below any residual's scale, so the surface still passes through the stations.
constexpr double kEstabilizador = 1e-10;

// The stations' correlations (plus the stabiliser on the diagonal), factorised.
Eigen::LLT<Eigen::MatrixXd> FatoraCorrelacoes(const Eigen::Matrix<double, Eigen::Dynamic, 4>& pontosEscalados)
{
    const Eigen::Index n = pontosEscalados.rows();
    Eigen::MatrixXd correlacoes(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j <= i; ++j)
            correlacoes(i, j) = correlacoes(j, i) = Matern32((pontosEscalados.row(i) - pontosEscalados.row(j)).norm());
    correlacoes.diagonal().array() += kEstabilizador;
    return Eigen::LLT<Eigen::MatrixXd>(correlacoes);
}

} // namespace

void CorrecaoResiduos::Prepara(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& residuos,
                               const ParametrosCorrecao& parametros)
{
    const auto n = static_cast<Eigen::Index>(pontos.size());
    if (n < 2 || residuos.size() != pontos.size())
        throw ERangeError("a correção precisa de ao menos duas estações, cada uma com seu resíduo");
    if (!(parametros.variancia > 0.0 && parametros.alcanceKm > 0.0 && parametros.alcanceAltitudeM > 0.0) ||
        !std::isfinite(parametros.variancia) || !std::isfinite(parametros.alcanceKm) ||
        !std::isfinite(parametros.alcanceAltitudeM))
        throw ERangeError("os parâmetros da correção devem ser números positivos");

    parametros_ = parametros;
    escalaLonKm_ = kKmPorGrau * std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0);
    pontosEscalados_.resize(n, 4);
    residuos_.resize(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const PontoCorrecao& p = pontos[static_cast<std::size_t>(i)];
        pontosEscalados_(i, 0) = p.longitudeGraus * escalaLonKm_ / parametros.alcanceKm;
        pontosEscalados_(i, 1) = p.latitudeGraus * kKmPorGrau / parametros.alcanceKm;
        pontosEscalados_(i, 2) = p.altitude / parametros.alcanceAltitudeM;
        pontosEscalados_(i, 3) = 0.0;
        residuos_(i) = residuos[static_cast<std::size_t>(i)];
    }

    const Eigen::LLT<Eigen::MatrixXd> fator = FatoraCorrelacoes(pontosEscalados_);
    if (fator.info() != Eigen::Success)
        throw ERangeError("a matriz de covariância das estações não pôde ser fatorada (estações repetidas?)");
    // L^-1 itself: a triangular product per estimate runs in parallel lanes, where a
    // triangular solve is one long chain of dependencies.
    const Eigen::MatrixXd inversaL = fator.matrixL().solve(Eigen::MatrixXd::Identity(n, n));
    inversaL_.Monta(inversaL.data(), static_cast<std::size_t>(n));
    pesos_ = fator.solve(residuos_);
    logDeterminante_ = 2.0 * fator.matrixL().toDenseMatrix().diagonal().array().log().sum();
}

double CorrecaoResiduos::VerossimilhancaPerfilada(double& patamar) const
{
    const auto n = static_cast<double>(pesos_.size());
    patamar = residuos_.dot(pesos_) / n; // r' R^-1 r / n, R the correlations

    return -0.5 * n * std::log(patamar) - 0.5 * logDeterminante_;
}

double CorrecaoResiduos::Correlacao(const PontoCorrecao& a, const PontoCorrecao& b) const
{
    const double dx = (a.longitudeGraus - b.longitudeGraus) * escalaLonKm_ / parametros_.alcanceKm;
    const double dy = (a.latitudeGraus - b.latitudeGraus) * kKmPorGrau / parametros_.alcanceKm;
    const double dz = (a.altitude - b.altitude) / parametros_.alcanceAltitudeM;
    return Matern32(std::sqrt(dx * dx + dy * dy + dz * dz));
}

double CorrecaoResiduos::Estima(const PontoCorrecao& lugar, double* variancia) const
{
    const double x = lugar.longitudeGraus * escalaLonKm_ / parametros_.alcanceKm;
    const double y = lugar.latitudeGraus * kKmPorGrau / parametros_.alcanceKm;
    const double z = lugar.altitude / parametros_.alcanceAltitudeM;
    // One buffer per thread: an estimate allocates nothing.
    thread_local Eigen::ArrayXd correlacoes;
    CorrelacoesMatern(pontosEscalados_, x, y, z, correlacoes);
    if (variancia) {
        // rho' R^-1 rho as |L^-1 rho|^2: half the work of a product with R^-1.
        thread_local std::vector<double> vetor;
        vetor.assign(inversaL_.Comprimento(), 0.0);
        std::copy(correlacoes.begin(), correlacoes.end(), vetor.begin());
        *variancia = parametros_.variancia * std::max(0.0, 1.0 - inversaL_.NormaQuadradaDoProduto(vetor.data()));
    }
    return correlacoes.matrix().dot(pesos_);
}

void CorrecaoResiduos::DeixaUmDeFora(std::vector<double>& estimativas, std::vector<double>& variancias) const
{
    const Eigen::Index n = pesos_.size();
    // R^-1 as the model once computed it at load: the factor again, then its solve.
    const Eigen::MatrixXd inversa = FatoraCorrelacoes(pontosEscalados_).solve(Eigen::MatrixXd::Identity(n, n));
    estimativas.resize(static_cast<std::size_t>(n));
    variancias.resize(static_cast<std::size_t>(n));
    for (Eigen::Index i = 0; i < n; ++i) {
        const double diagonal = inversa(i, i);
        estimativas[static_cast<std::size_t>(i)] = residuos_(i) - pesos_(i) / diagonal;
        variancias[static_cast<std::size_t>(i)] = parametros_.variancia / diagonal;
    }
}

ParametrosCorrecao AjustaCorrecao(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& residuos)
{
    static constexpr double kAlcancesKm[] = {20, 30, 45, 60, 80, 110, 150, 200, 300, 450};
    static constexpr double kAlcancesAltitudeM[] = {100, 150, 250, 400, 600, 1000, 1600, 2500, 4000};
    ParametrosCorrecao melhor;
    double menorErro = std::numeric_limits<double>::infinity();
    for (double alcance : kAlcancesKm)
        for (double alcanceAltitude : kAlcancesAltitudeM) {
            CorrecaoResiduos c;
            c.Prepara(pontos, residuos, {1.0, alcance, alcanceAltitude});
            std::vector<double> estimativas, variancias;
            c.DeixaUmDeFora(estimativas, variancias);
            double erro = 0.0;
            for (std::size_t i = 0; i < residuos.size(); ++i)
                erro += (estimativas[i] - residuos[i]) * (estimativas[i] - residuos[i]);
            double patamar = 0.0;
            c.VerossimilhancaPerfilada(patamar);
            if (erro < menorErro && patamar > 0.0) {
                menorErro = erro;
                melhor = {patamar, alcance, alcanceAltitude};
            }
        }
    if (!(melhor.variancia > 0.0))
        throw ERangeError("os resíduos da rede são todos nulos: não há correção a ajustar");
    return melhor;
}
