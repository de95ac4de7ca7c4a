#include "estimation/DistanciaAoMar.h"

#include "common/Excecoes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kKmPorGrau = 111.195;
// One scale for longitude over the state, as the kriging's and the regional altitude's.
constexpr double kLatitudeReferencia = 22.5;
// The nodes kept, in nodes of the relief grid (about 1.2 km): finer than the distances the
// interval tells apart (tens of km), coarse enough to cost little at every load.
constexpr std::int32_t kPasso = 2;
// Stands for "no sea along this line"; squared distances stay far below it.
constexpr double kSemMar = 1e30;

// The squared distance transform along one line of n samples `passoKm` apart:
// d(p) = min over q of ((p - q) passoKm)^2 + f(q), by the lower envelope of parabolas.
void Transforma(const double* f, double* d, std::int32_t n, double passoKm, std::vector<std::int32_t>& v,
                std::vector<double>& z)
{
    v.assign(static_cast<std::size_t>(n), 0);
    z.assign(static_cast<std::size_t>(n) + 1, 0.0);
    const auto x = [passoKm](std::int32_t q) { return q * passoKm; };
    const double infinito = std::numeric_limits<double>::infinity();
    std::int32_t k = 0;
    z[0] = -infinito;
    z[1] = infinito;
    for (std::int32_t q = 1; q < n; ++q) {
        const auto corte = [&](std::int32_t r) {
            return ((f[q] + x(q) * x(q)) - (f[r] + x(r) * x(r))) / (2.0 * (x(q) - x(r)));
        };
        double s = corte(v[static_cast<std::size_t>(k)]);
        // z[0] is minus infinity: k never goes below 0.
        while (s <= z[static_cast<std::size_t>(k)]) {
            --k;
            s = corte(v[static_cast<std::size_t>(k)]);
        }
        ++k;
        v[static_cast<std::size_t>(k)] = q;
        z[static_cast<std::size_t>(k)] = s;
        z[static_cast<std::size_t>(k) + 1] = infinito;
    }
    k = 0;
    for (std::int32_t q = 0; q < n; ++q) {
        while (z[static_cast<std::size_t>(k) + 1] < x(q))
            ++k;
        const std::int32_t r = v[static_cast<std::size_t>(k)];
        d[q] = (x(q) - x(r)) * (x(q) - x(r)) + f[r];
    }
}

} // namespace

DistanciaAoMar DistanciaAoMar::DoCampo(const CampoRelevo& campo)
{
    if (campo.linhas < 2 || campo.colunas < 2 || campo.linhasNos != NosMantidos(campo.linhas, kPasso) ||
        campo.colunasNos != NosMantidos(campo.colunas, kPasso) || !campo.valores)
        throw ERangeError("a distância ao mar guardada não corresponde à grade de relevo");
    DistanciaAoMar d;
    d.campo_ = campo;
    return d;
}

DistanciaAoMar::DistanciaAoMar(const RelevoModelo& relevo)
{
    LimitesRelevo& limites_ = campo_.limites;
    limites_ = relevo.limites;
    std::int32_t &linhas_ = campo_.linhas, &colunas_ = campo_.colunas;
    std::int32_t &linhasNos_ = campo_.linhasNos, &colunasNos_ = campo_.colunasNos;
    if (relevo.Linhas() < 2 || relevo.Colunas() < 2)
        throw ERangeError("a distância ao mar precisa da grade de relevo (sp_alt.txt) com ao menos duas linhas e "
                          "duas colunas");
    if (!(limites_.latMax > limites_.latMin && limites_.lonMax > limites_.lonMin))
        throw ERangeError("os limites da grade de relevo estão vazios");
    const GradeAltitudes& grade = *relevo.grade;
    linhas_ = grade.Linhas();
    colunas_ = grade.Colunas();
    // Every kPasso-th node, the last one at or beyond the grid's last (read as the last).
    linhasNos_ = (linhas_ - 1 + kPasso - 1) / kPasso + 1;
    colunasNos_ = (colunas_ - 1 + kPasso - 1) / kPasso + 1;
    const double passoLinhaKm = (limites_.latMax - limites_.latMin) / (linhas_ - 1) * kKmPorGrau * kPasso;
    const double passoColunaKm = (limites_.lonMax - limites_.lonMin) / (colunas_ - 1) * kKmPorGrau *
                                 std::cos(kLatitudeReferencia * 3.14159265358979323846 / 180.0) * kPasso;
    const auto altitude = [&grade](std::int32_t i, std::int32_t j) { return grade.Valor(i, j); };
    const auto nl = static_cast<std::size_t>(linhasNos_), nc = static_cast<std::size_t>(colunasNos_);
    std::vector<double> f(nl * nc);
    for (std::int32_t i = 0; i < linhasNos_; ++i)
        for (std::int32_t j = 0; j < colunasNos_; ++j)
            f[static_cast<std::size_t>(i) * nc + static_cast<std::size_t>(j)] =
                altitude(std::min(i * kPasso, linhas_ - 1), std::min(j * kPasso, colunas_ - 1)) <= 0.0 ? 0.0 : kSemMar;
    // Down each column, then along each row: the squared distance to the nearest sea node.
    std::vector<std::int32_t> v;
    std::vector<double> z, entrada(nl), saida(nl);
    for (std::size_t j = 0; j < nc; ++j) {
        for (std::size_t i = 0; i < nl; ++i)
            entrada[i] = f[i * nc + j];
        Transforma(entrada.data(), saida.data(), linhasNos_, passoLinhaKm, v, z);
        for (std::size_t i = 0; i < nl; ++i)
            f[i * nc + j] = saida[i];
    }
    std::vector<double> km(nl * nc);
    for (std::size_t i = 0; i < nl; ++i)
        Transforma(f.data() + i * nc, km.data() + i * nc, colunasNos_, passoColunaKm, v, z);
    for (double& d : km)
        d = std::sqrt(d);
    campo_.valores = ValoresCompartilhados(std::move(km));
}

double DistanciaAoMar::Em(double latitudeGraus, double longitudeGraus) const
{
    if (!campo_.valores)
        return std::nan("");
    const LimitesRelevo& limites_ = campo_.limites;
    const std::int32_t linhas_ = campo_.linhas, colunas_ = campo_.colunas;
    const std::int32_t linhasNos_ = campo_.linhasNos, colunasNos_ = campo_.colunasNos;
    const double* km_ = campo_.valores.get();
    const double linha = (linhas_ - 1) * (latitudeGraus - limites_.latMin) / (limites_.latMax - limites_.latMin);
    const double coluna = (colunas_ - 1) * (limites_.lonMax - longitudeGraus) / (limites_.lonMax - limites_.lonMin);
    if (!(linha >= 0.0 && linha <= linhas_ - 1 && coluna >= 0.0 && coluna <= colunas_ - 1))
        return std::nan("");
    const double li = linha / kPasso, co = coluna / kPasso;
    const std::int32_t i = std::min(static_cast<std::int32_t>(li), linhasNos_ - 2);
    const std::int32_t j = std::min(static_cast<std::int32_t>(co), colunasNos_ - 2);
    const double a = li - i, b = co - j;
    const auto v = [&](std::int32_t ii, std::int32_t jj) {
        return km_[static_cast<std::size_t>(ii) * static_cast<std::size_t>(colunasNos_) + static_cast<std::size_t>(jj)];
    };
    return (1 - a) * ((1 - b) * v(i, j) + b * v(i, j + 1)) + a * ((1 - b) * v(i + 1, j) + b * v(i + 1, j + 1));
}

double PesoCosta(double distanciaKm, double costaKm)
{
    if (!(distanciaKm >= 0.0))
        return 0.0;
    return std::clamp((costaKm + kTransicaoCostaKm - distanciaKm) / (2.0 * kTransicaoCostaKm), 0.0, 1.0);
}
