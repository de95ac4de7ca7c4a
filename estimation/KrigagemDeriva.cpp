/*
 * Fits and evaluates kriging with a trend of zero, one or two terms. Prepara checks the input,
 * scales each station by the ranges, builds the correlation matrix with the sill taken as 1 and
 * the nugget as a share of it, and then factors it by Cholesky. It keeps L^-1, both dense and
 * packed, and then fits the trend by generalised least squares together with the weights of the
 * residuals. Estima and DeixaUmDeFora read only these stored results, and both scale by the sill
 * at the end. AjustaKrigagem runs Prepara over fixed grids and sets the sill from SomaQuadratica.
 */
#include "estimation/KrigagemDeriva.h"

#include "common/Excecoes.h"
#include "estimation/CorrelacoesMatern.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The arc of one degree on a sphere of radius 6371 km: 6371 · π / 180 ≈ 111.195 km.
constexpr double kKmPorGrau = 111.195;
constexpr double kLatitudeReferencia = 22.5; // as the residual correction: one scale for longitude
// A small jitter added to every diagonal entry, so that nearly coincident stations do not leave
// the Cholesky factor at the edge of failing.
constexpr double kEstabilizador = 1e-10;
// Altitude enters the trend in km, so that both columns are of one size.
constexpr double kMetrosPorUnidade = 1000.0;

// ERangeError for what the system cannot take: fewer stations than the trend's `termos`
// need, a value missing, a parameter out of range, an own nugget that is no variance.
void ConfereEntrada(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores,
                    const ParametrosKrigagem& parametros, const std::vector<double>* pepitasProprias,
                    Eigen::Index termos)
{
    const auto n = static_cast<Eigen::Index>(pontos.size());
    // There must be at least 2 stations and more stations than terms: an altitude trend (2 terms)
    // needs at least 3.
    if (n < std::max<Eigen::Index>(2, termos + 1) || valores.size() != pontos.size())
        throw ERangeError("a krigagem precisa de mais estações que termos da tendência, cada uma com seu valor");
    // Written as a negated conjunction so that a NaN parameter, which fails every comparison, is
    // also rejected; the isfinite tests then reject the infinities.
    if (!(parametros.variancia > 0.0 && parametros.alcanceKm > 0.0 && parametros.pepita >= 0.0 &&
          parametros.alcanceAltitudeM >= 0.0) ||
        !std::isfinite(parametros.variancia) || !std::isfinite(parametros.alcanceKm) ||
        !std::isfinite(parametros.pepita) || !std::isfinite(parametros.alcanceAltitudeM))
        throw ERangeError("os parâmetros da krigagem devem ser números positivos (pepita e alcance em altitude, "
                          "não negativos)");
    // NaN is allowed here, because it means that station keeps the parameters' nugget; only
    // negative or infinite entries are refused.
    if (pepitasProprias &&
        (pepitasProprias->size() != pontos.size() || std::any_of(pepitasProprias->begin(), pepitasProprias->end(),
                                                                 [](double v) { return v < 0.0 || std::isinf(v); })))
        throw ERangeError("a pepita própria de cada estação deve ser uma variância finita, não negativa");
}

// The stations' correlations (`pontos` scaled by the ranges) with the nugget as a share of
// the sill on the diagonal: the sill cancels from the estimate and scales the variance.
Eigen::MatrixXd Covariancias(const Eigen::MatrixXd& pontos, const ParametrosKrigagem& parametros,
                             const std::vector<double>* pepitasProprias)
{
    const Eigen::Index n = pontos.rows();
    // For example, a nugget of 0.3 times the sill adds 0.3 to each diagonal entry.
    const double razaoPepita = parametros.pepita / parametros.variancia;
    Eigen::MatrixXd c(n, n);
    for (Eigen::Index i = 0; i < n; ++i)
        for (Eigen::Index j = 0; j <= i; ++j) {
            // Only the lower triangle is computed and each entry is mirrored, so the matrix is
            // exactly symmetric, as LLT expects.
            c(i, j) = c(j, i) = Matern32((pontos.row(i) - pontos.row(j)).norm());
        }
    c.diagonal().array() += razaoPepita + kEstabilizador;
    if (pepitasProprias)
        for (Eigen::Index i = 0; i < n; ++i)
            if (const double propria = (*pepitasProprias)[static_cast<std::size_t>(i)]; !std::isnan(propria))
                c(i, i) = 1.0 + propria / parametros.variancia + kEstabilizador;
    return c;
}

} // namespace

Eigen::Index KrigagemDeriva::Termos() const
{
    // Nenhuma gives 0 terms and Constante gives 1. Altitude, or any value not listed, falls
    // through to 2.
    switch (parametros_.tendencia) {
    case TendenciaKrigagem::Nenhuma:
        return 0;
    case TendenciaKrigagem::Constante:
        return 1;
    case TendenciaKrigagem::Altitude:
        break;
    }
    return 2;
}

void KrigagemDeriva::Prepara(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores,
                             const ParametrosKrigagem& parametros, const std::vector<double>* pepitasProprias)
{
    // Stored first, because Termos and PosicionaEstacoes read parametros_.
    parametros_ = parametros;
    const auto n = static_cast<Eigen::Index>(pontos.size());
    ConfereEntrada(pontos, valores, parametros, pepitasProprias, Termos());
    PosicionaEstacoes(pontos, valores);
    Eigen::MatrixXd c = Covariancias(pontos_, parametros, pepitasProprias);
    const Eigen::LLT<Eigen::MatrixXd> fator(c);
    // Fails when C is not positive definite, for example when two stations share one place and
    // there is no nugget to separate their equal rows.
    if (fator.info() != Eigen::Success)
        throw ERangeError("a matriz de covariância das estações não pôde ser fatorada (estações repetidas?)");
    // Solves L X = I, which gives the dense L^-1 that DeixaUmDeFora needs. Its packed copy serves
    // the variance in Estima.
    inversaL_ = fator.matrixL().solve(Eigen::MatrixXd::Identity(n, n));
    inversaLPacotes_.Monta(inversaL_.data(), static_cast<std::size_t>(n));
    AjustaTendencia(fator);
}

void KrigagemDeriva::PosicionaEstacoes(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores)
{
    const auto n = static_cast<Eigen::Index>(pontos.size());
    const Eigen::Index p = Termos();
    // One longitude scale for all places: 111.195 · cos 22.5° ≈ 102.73 km per degree.
    escalaLonKm_ = kKmPorGrau * std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0);
    pontos_.resize(n, 3);
    valores_.resize(n);
    tendencias_.resize(n, p);
    for (Eigen::Index i = 0; i < n; ++i) {
        const PontoCorrecao& q = pontos[static_cast<std::size_t>(i)];
        // Dividing by the ranges turns the Matérn argument into a plain Euclidean norm in range
        // units. For example, two stations 30 km apart with a 60 km range are 0.5 apart.
        pontos_(i, 0) = q.longitudeGraus * escalaLonKm_ / parametros_.alcanceKm;
        pontos_(i, 1) = q.latitudeGraus * kKmPorGrau / parametros_.alcanceKm;
        // With no altitude range this column is 0 for every station, so altitude drops out of the
        // distances.
        pontos_(i, 2) = parametros_.alcanceAltitudeM > 0.0 ? q.altitude / parametros_.alcanceAltitudeM : 0.0;
        valores_(i) = valores[static_cast<std::size_t>(i)];
        if (p > 0)
            tendencias_(i, 0) = 1.0;
        if (p > 1)
            tendencias_(i, 1) = q.altitude / kMetrosPorUnidade;
    }
}

void KrigagemDeriva::AjustaTendencia(const Eigen::LLT<Eigen::MatrixXd>& fator)
{
    const Eigen::Index n = valores_.size();
    const Eigen::Index p = Termos();
    beta_.resize(p);
    // Without a trend there is nothing to solve for: Eigen's triangular solve on a matrix
    // of no columns still takes a reference to its first coefficient.
    cinvX_.resize(n, p);
    if (p > 0) {
        cinvX_ = fator.solve(tendencias_);
        // X' C^-1 X is p × p, with p being 1 or 2.
        const Eigen::MatrixXd xcx = tendencias_.transpose() * cinvX_;
        const Eigen::FullPivLU<Eigen::MatrixXd> lu(xcx);
        // Rejects a singular or nearly singular system. With an altitude trend and every station
        // at 500 m, the altitude column is 0.5 times the constant column and the determinant
        // vanishes.
        if (!lu.isInvertible() || !(std::abs(xcx.determinant()) > 1e-12 * xcx.cwiseAbs().maxCoeff()))
            throw ERangeError("a tendência da krigagem não pôde ser ajustada (estações todas na mesma altitude?)");
        inversaXCX_ = lu.inverse();
        // beta = (X' C^-1 X)^-1 X' C^-1 y.
        beta_ = inversaXCX_ * (cinvX_.transpose() * valores_);
    } else {
        inversaXCX_.resize(0, 0);
    }
    // The weights C^-1 (y − X beta); with no trend they are C^-1 y.
    pesos_ =
        p > 0 ? Eigen::VectorXd(fator.solve(valores_ - tendencias_ * beta_)) : Eigen::VectorXd(fator.solve(valores_));
}

void KrigagemDeriva::Correlacoes(const PontoCorrecao& lugar, Eigen::ArrayXd& r) const
{
    // The place is scaled exactly as the stations were in PosicionaEstacoes, so the distances are
    // comparable.
    const double x = lugar.longitudeGraus * escalaLonKm_ / parametros_.alcanceKm;
    const double y = lugar.latitudeGraus * kKmPorGrau / parametros_.alcanceKm;
    const double z = parametros_.alcanceAltitudeM > 0.0 ? lugar.altitude / parametros_.alcanceAltitudeM : 0.0;
    CorrelacoesMatern(pontos_, x, y, z, r);
}

double KrigagemDeriva::Estima(const PontoCorrecao& lugar, double* variancia) const
{
    // One buffer per thread, reused across calls, so that concurrent Estima calls on a shared
    // object neither allocate each time nor share it.
    thread_local Eigen::ArrayXd rho;
    Correlacoes(lugar, rho);
    const Eigen::Index p = Termos();
    // Always of length 2; only the first p entries are read.
    Eigen::Vector2d x0(1.0, lugar.altitude / kMetrosPorUnidade);
    // The estimate is rho' C^-1 (y − X beta) + x0' beta.
    double valor = rho.matrix().dot(pesos_);
    for (Eigen::Index k = 0; k < p; ++k)
        valor += x0(k) * beta_(k);
    if (variancia) {
        // rho' C^-1 rho as |L^-1 rho|^2, the packed product reading rho padded with zeros.
        thread_local std::vector<double> v;
        v.assign(inversaLPacotes_.Comprimento(), 0.0);
        std::copy(rho.begin(), rho.end(), v.begin());
        // In sill units: 1 plus the parameters' nugget ratio minus rho' C^-1 rho. An own nugget
        // does not enter here.
        double s = 1.0 + parametros_.pepita / parametros_.variancia - inversaLPacotes_.NormaQuadradaDoProduto(v.data());
        if (p > 0) {
            // u = x0 − X' C^-1 rho; the term u' (X' C^-1 X)^-1 u adds the uncertainty of the
            // fitted trend.
            const Eigen::VectorXd u = x0.head(p) - cinvX_.transpose() * rho.matrix();
            s += u.dot(inversaXCX_ * u);
        }
        *variancia = parametros_.variancia * std::max(0.0, s);
    }
    return valor;
}

double KrigagemDeriva::SomaQuadratica() const { return (valores_ - tendencias_ * beta_).dot(pesos_); }

void KrigagemDeriva::DeixaUmDeFora(std::vector<double>& estimativas, std::vector<double>& variancias) const
{
    const Eigen::Index n = valores_.size();
    // The diagonal of the bordered system's inverse, top-left block:
    // C^-1 - C^-1 X (X' C^-1 X)^-1 X' C^-1.
    Eigen::VectorXd diagonal = inversaL_.colwise().squaredNorm().transpose();
    if (Termos() > 0)
        diagonal -= ((cinvX_ * inversaXCX_).array() * cinvX_.array()).rowwise().sum().matrix();
    estimativas.resize(static_cast<std::size_t>(n));
    variancias.resize(static_cast<std::size_t>(n));
    for (Eigen::Index i = 0; i < n; ++i) {
        // Dubrule's form: the value left out is y_i − w_i / d_i, and its variance is sill / d_i.
        estimativas[static_cast<std::size_t>(i)] = valores_(i) - pesos_(i) / diagonal(i);
        variancias[static_cast<std::size_t>(i)] = parametros_.variancia / diagonal(i);
    }
}

ParametrosKrigagem AjustaKrigagem(const std::vector<PontoCorrecao>& pontos, const std::vector<double>& valores,
                                  TendenciaKrigagem tendencia, bool usaAltitude, bool comPepita)
{
    // Coarse grids: the choice is repeated inside every fold of a nested validation.
    static const std::vector<double> kAlcancesKm = {30, 45, 60, 80, 110, 150, 200, 300};
    static const std::vector<double> kAlcancesAltitudeM = {150, 250, 400, 600, 1000, 1600};
    static const std::vector<double> kRazoesPepita = {0.0, 0.1, 0.3};
    // When altitude or the nugget is switched off, its grid has the single value 0, so the search
    // covers at most 8 × 6 × 3 = 144 fits.
    const std::vector<double> alcancesAltitude = usaAltitude ? kAlcancesAltitudeM : std::vector<double>{0.0};
    const std::vector<double> razoes = comPepita ? kRazoesPepita : std::vector<double>{0.0};
    ParametrosKrigagem melhor;
    melhor.tendencia = tendencia;
    double menorErro = std::numeric_limits<double>::infinity();
    KrigagemDeriva k;
    std::vector<double> estimativas, variancias;
    for (double alcance : kAlcancesKm)
        for (double alcanceAltitude : alcancesAltitude)
            for (double razao : razoes) {
                // The sill is fixed at 1 during the search, because it cancels from the
                // leave-one-out estimates and so cannot change which shape wins.
                k.Prepara(pontos, valores, {tendencia, 1.0, razao, alcance, alcanceAltitude});
                k.DeixaUmDeFora(estimativas, variancias);
                double erro = 0.0;
                for (std::size_t i = 0; i < valores.size(); ++i)
                    erro += (estimativas[i] - valores[i]) * (estimativas[i] - valores[i]);
                // The strict comparison keeps the first of any tied shapes in grid order, which is
                // what makes the choice repeatable.
                if (erro < menorErro) {
                    menorErro = erro;
                    melhor = {tendencia, 1.0, razao, alcance, alcanceAltitude};
                }
            }
    // The sill of largest restricted likelihood for the chosen shape: r' R^-1 r / (n - p).
    k.Prepara(pontos, valores, melhor);
    // The same count that Termos gives, repeated here because Termos is private.
    const Eigen::Index p = tendencia == TendenciaKrigagem::Nenhuma     ? 0
                           : tendencia == TendenciaKrigagem::Constante ? 1
                                                                       : 2;
    // For example, a sum of 9000 over 20 stations with p = 2 gives a sill of 9000 / 18 = 500.
    const double patamar = k.SomaQuadratica() / static_cast<double>(static_cast<Eigen::Index>(valores.size()) - p);
    // The negated test also rejects a NaN sum.
    if (!(patamar > 0.0))
        throw ERangeError("os valores são todos iguais à tendência: não há krigagem a ajustar");
    melhor.variancia = patamar;
    // A ratio of 0.1 with a sill of 500 gives a nugget of 50.
    melhor.pepita = melhor.pepita * patamar; // the share of the sill becomes a variance
    return melhor;
}
