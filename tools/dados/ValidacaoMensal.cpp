/*
 * Predicts each station's monthly shares with that station left out, then scores the predictions.
 * LooFracoes takes the stations whose uf matches, in file order, and builds one FaixaMensal per
 * station by the chosen method. The state mean uses only the other stations of that state; the
 * nearest-station and DistribuicaoMensal methods draw on every other station of the file.
 * MedeFracoes expects the observed shares in that same order and reduces the pairs to error, bias
 * and band-coverage figures.
 */
#include "tools/dados/ValidacaoMensal.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Squared chord between two places: orders distances as the great circle does.
double Corda2(const EstacaoMensal& a, const EstacaoMensal& b)
{
    // Each place becomes a unit vector. The squared chord is 2 − 2·cos of the angle between them,
    // so it grows with great-circle distance and comparisons need no arccos: the same place gives
    // 0, antipodes give 4.
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const auto ponto = [&](const EstacaoMensal& e) {
        return std::array<double, 3>{std::cos(e.latitude * rad) * std::cos(e.longitude * rad),
                                     std::cos(e.latitude * rad) * std::sin(e.longitude * rad),
                                     std::sin(e.latitude * rad)};
    };
    const auto p = ponto(a), q = ponto(b);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// Negates the signed degrees before rounding to whole seconds, the form handed to
// DistribuicaoMensal::Faixa below.
std::int32_t Segundos(double graus) { return SegundosArredondados(-graus); }

} // namespace

std::vector<FaixaMensal> LooFracoes(const std::vector<EstacaoMensal>& estacoes, const QString& uf, MetodoFracoes metodo)
{
    std::vector<std::size_t> avaliadas;
    for (std::size_t i = 0; i < estacoes.size(); ++i)
        if (estacoes[i].uf == uf)
            avaliadas.push_back(i);
    // The state mean divides by the count of the other stations, which would be zero with a single
    // station.
    if (avaliadas.size() < 2)
        throw ERangeError("leave-one-out needs at least two stations of the state");

    std::vector<FaixaMensal> previstas;
    for (std::size_t k : avaliadas) {
        const EstacaoMensal& alvo = estacoes[k];
        FaixaMensal p;
        switch (metodo) {
        case MetodoFracoes::MediaDoEstado: {
            // Weighting every other station by 1/(n−1) makes the sums means directly: fracoes ends
            // as the mean share and quadrados as the mean squared share.
            const auto outras = static_cast<double>(avaliadas.size() - 1);
            ValoresMensais quadrados{};
            for (std::size_t j : avaliadas) {
                if (j == k)
                    continue;
                const ValoresMensais f = estacoes[j].Fracoes();
                for (int m = 0; m < MesesDoAno; ++m) {
                    p.fracoes[m] += f[m] / outras;
                    quadrados[m] += f[m] * f[m] / outras;
                }
            }
            for (int m = 0; m < MesesDoAno; ++m) {
                // Population variance, floored at zero against rounding; ±1.645 deviations is a
                // two-sided 90 % normal band, clipped to 0..1. Example: mean 0.10 and mean square
                // 0.0104 give deviation 0.02, half-width 0.0329, band 0.0671..0.1329.
                const double meiaLargura = 1.645 * std::sqrt(std::max(0.0, quadrados[m] - p.fracoes[m] * p.fracoes[m]));
                p.inferior[m] = std::max(0.0, p.fracoes[m] - meiaLargura);
                p.superior[m] = std::min(1.0, p.fracoes[m] + meiaLargura);
            }
            break;
        }
        case MetodoFracoes::EstacaoMaisProxima: {
            double melhor = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j < estacoes.size(); ++j) {
                // Strict < keeps the first of equally near stations; the bounds are set equal to
                // the shares.
                if (j != k && Corda2(alvo, estacoes[j]) < melhor) {
                    melhor = Corda2(alvo, estacoes[j]);
                    p.fracoes = p.inferior = p.superior = estacoes[j].Fracoes();
                }
            }
            break;
        }
        case MetodoFracoes::DistanciaInversa: {
            // The distribution is rebuilt from the other stations for every target, so each
            // prediction refits on n−1 stations.
            std::vector<EstacaoMensal> outras;
            for (std::size_t j = 0; j < estacoes.size(); ++j)
                if (j != k)
                    outras.push_back(estacoes[j]);
            DistribuicaoMensal d;
            d.Define(std::move(outras));
            p = d.Faixa({Segundos(alvo.latitude), Segundos(alvo.longitude)});
            break;
        }
        }
        previstas.push_back(p);
    }
    return previstas;
}

ErroFracoes MedeFracoes(const std::vector<ValoresMensais>& observadas, const std::vector<FaixaMensal>& previstas)
{
    if (observadas.size() != previstas.size() || observadas.empty())
        throw ERangeError("observed and predicted shares differ in number");
    const auto n = static_cast<double>(observadas.size());
    ErroFracoes e;
    double quadrados = 0.0, dentro = 0.0;
    for (std::size_t i = 0; i < observadas.size(); ++i) {
        for (int m = 0; m < MesesDoAno; ++m) {
            // In percentage points: a predicted share of 0.12 against an observed 0.10 counts as
            // 2.
            const double erro = 100.0 * (previstas[i].fracoes[m] - observadas[i][m]);
            e.porMes[m] += std::abs(erro) / n;
            e.vies[m] += erro / n;
            e.medio += std::abs(erro) / (n * MesesDoAno);
            e.maximo = std::max(e.maximo, std::abs(erro));
            quadrados += erro * erro;
            // Inclusive bounds; where the bounds equal the prediction, only an exact match counts
            // as inside.
            if (observadas[i][m] >= previstas[i].inferior[m] && observadas[i][m] <= previstas[i].superior[m])
                dentro += 1.0;
        }
    }
    e.rmse = std::sqrt(quadrados / (n * MesesDoAno));
    e.cobertura = 100.0 * dentro / (n * MesesDoAno);
    // Strict > leaves the earliest month on ties.
    for (int m = 1; m < MesesDoAno; ++m)
        if (e.porMes[m] > e.porMes[e.piorMes])
            e.piorMes = m;
    return e;
}
