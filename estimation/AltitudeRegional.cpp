#include "AltitudeRegional.h"

#include "Excecoes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKmPorGrau = 111.195;
// One scale for longitude over the state, as the kriging's.
constexpr double kLatitudeReferencia = 22.5;

// The biweight weights of a window along one axis, nodes `passoKm` apart.
std::vector<double> Pesos(double passoKm, double raioKm)
{
    const int meio = static_cast<int>(std::floor(raioKm / passoKm));
    std::vector<double> w(static_cast<std::size_t>(2 * meio + 1));
    for (int k = -meio; k <= meio; ++k) {
        const double u = k * passoKm / raioKm;
        w[static_cast<std::size_t>(k + meio)] = u * u < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
    }
    return w;
}

// One pass of the normalised smoothing along rows (passo = 1) or columns (passo = colunas).
void Suaviza(std::vector<double>& valores, std::vector<double>& somaPesos, std::int32_t linhas, std::int32_t colunas,
             const std::vector<double>& w, bool aoLongoDaLinha)
{
    const int meio = static_cast<int>(w.size() / 2);
    std::vector<double> v(valores.size(), 0.0), s(valores.size(), 0.0);
    for (std::int32_t i = 0; i < linhas; ++i)
        for (std::int32_t j = 0; j < colunas; ++j) {
            double sv = 0.0, sp = 0.0;
            for (int k = -meio; k <= meio; ++k) {
                const std::int32_t ii = aoLongoDaLinha ? i : i + k;
                const std::int32_t jj = aoLongoDaLinha ? j + k : j;
                if (ii < 0 || ii >= linhas || jj < 0 || jj >= colunas)
                    continue;
                const std::size_t q =
                    static_cast<std::size_t>(ii) * static_cast<std::size_t>(colunas) + static_cast<std::size_t>(jj);
                const double peso = w[static_cast<std::size_t>(k + meio)];
                sv += peso * valores[q];
                sp += peso * somaPesos[q];
            }
            const std::size_t p =
                static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas) + static_cast<std::size_t>(j);
            v[p] = sv;
            s[p] = sp;
        }
    valores.swap(v);
    somaPesos.swap(s);
}

} // namespace

AltitudeRegional::AltitudeRegional(const GradeRelevo& grade, double raioKm) : raioKm_(raioKm), limites_(grade.limites)
{
    if (!grade.altitudes || grade.altitudes->Linhas() < 2 || grade.altitudes->Colunas() < 2)
        throw ERangeError("a altitude regional precisa da grade de relevo (sp_alt.txt) com ao menos duas linhas e "
                          "duas colunas");
    if (!(limites_.latMax > limites_.latMin && limites_.lonMax > limites_.lonMin))
        throw ERangeError("os limites da grade de relevo estão vazios");
    if (!(raioKm > 0.0 && raioKm < 1000.0))
        throw ERangeError("o raio da altitude regional deve ficar entre 0 e 1.000 km");
    const TMatriz& g = *grade.altitudes;
    linhas_ = g.Linhas();
    colunas_ = g.Colunas();
    const double passoLinhaKm = (limites_.latMax - limites_.latMin) / (linhas_ - 1) * kKmPorGrau;
    const double passoColunaKm = (limites_.lonMax - limites_.lonMin) / (colunas_ - 1) * kKmPorGrau *
                                 std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0);
    const std::size_t n = static_cast<std::size_t>(linhas_) * static_cast<std::size_t>(colunas_);
    suave_.resize(n);
    std::vector<double> pesos(n, 1.0);
    for (std::int32_t i = 0; i < linhas_; ++i)
        for (std::int32_t j = 0; j < colunas_; ++j)
            // The sea counts as its surface: a coast's region is lower, not below sea level.
            suave_[static_cast<std::size_t>(i) * static_cast<std::size_t>(colunas_) + static_cast<std::size_t>(j)] =
                std::max(0.0, g(i, j));
    Suaviza(suave_, pesos, linhas_, colunas_, Pesos(passoColunaKm, raioKm), true);
    Suaviza(suave_, pesos, linhas_, colunas_, Pesos(passoLinhaKm, raioKm), false);
    for (std::size_t q = 0; q < n; ++q)
        suave_[q] /= pesos[q];
}

double AltitudeRegional::Em(double latitudeGraus, double longitudeGraus) const
{
    if (suave_.empty())
        return std::nan("");
    const double linha = (linhas_ - 1) * (latitudeGraus - limites_.latMin) / (limites_.latMax - limites_.latMin);
    const double coluna = (colunas_ - 1) * (limites_.lonMax - longitudeGraus) / (limites_.lonMax - limites_.lonMin);
    if (!(linha >= 0.0 && linha <= linhas_ - 1 && coluna >= 0.0 && coluna <= colunas_ - 1))
        return std::nan("");
    const std::int32_t i = std::min(static_cast<std::int32_t>(linha), linhas_ - 2);
    const std::int32_t j = std::min(static_cast<std::int32_t>(coluna), colunas_ - 2);
    const double a = linha - i, b = coluna - j;
    const auto v = [&](std::int32_t ii, std::int32_t jj) {
        return suave_[static_cast<std::size_t>(ii) * static_cast<std::size_t>(colunas_) + static_cast<std::size_t>(jj)];
    };
    return (1 - a) * ((1 - b) * v(i, j) + b * v(i, j + 1)) + a * ((1 - b) * v(i + 1, j) + b * v(i + 1, j + 1));
}
