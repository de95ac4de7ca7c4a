/*
 * Computes error figures for a set of predictions, and the leave-one-out estimates they are
 * compared on: the mean of the other stations, inverse-distance weighting, and the network
 * retrained without each held-out station. Each Loo function returns one estimate per index of
 * avaliadas, in that order, so its output lines up with the observed values passed to Mede.
 * Escolhe picks a grid point from those figures; BootstrapRmse gives a resampled 90 % interval of
 * an RMSE.
 */
#include "tools/treina/Validacao.h"

#include <random>

#include "tools/treina/Estacoes.h"

#include <algorithm>
#include <cmath>

// observado and previsto must have the same length. The means are accumulated as sums of x / n.
// MAPE divides by each observed value, so an observed 0 makes it infinite.
Medidas Mede(const std::vector<double>& observado, const std::vector<double>& previsto)
{
    Medidas m;
    const double n = static_cast<double>(observado.size());
    double media = 0.0;
    for (double o : observado)
        media += o / n;
    double ssRes = 0.0, ssTot = 0.0, ape = 0.0;
    for (std::size_t i = 0; i < observado.size(); ++i) {
        const double e = previsto[i] - observado[i];
        ssRes += e * e;
        ssTot += (observado[i] - media) * (observado[i] - media);
        ape += std::abs(e / observado[i]);
        m.mae += std::abs(e) / n;
        m.vies += e / n;
    }
    m.rmse = std::sqrt(ssRes / n);
    m.mape = 100.0 * ape / n;
    m.r2 = 1.0 - ssRes / ssTot;
    return m;
}

// Divides by size - 1: alvo {10, 20, 30} with k = 0 gives 25.
std::vector<double> LooMedia(const std::vector<double>& alvo, const std::vector<int>& avaliadas)
{
    std::vector<double> r;
    for (int k : avaliadas) {
        double soma = 0.0;
        for (std::size_t i = 0; i < alvo.size(); ++i)
            if (static_cast<int>(i) != k)
                soma += alvo[i];
        r.push_back(soma / static_cast<double>(alvo.size() - 1));
    }
    return r;
}

// The weight is 1 / d² on squared degrees. Stations 1 and 2 degrees away get weights 1 and 0.25,
// so values 100 and 200 give 120. Any station at distance 0 overrides the weighting.
std::vector<double> LooIdw(const std::vector<Estacao>& estacoes, const std::vector<double>& alvo,
                           const std::vector<int>& avaliadas)
{
    std::vector<double> r;
    for (int k : avaliadas) {
        double somaP = 0.0, somaPV = 0.0, somaIgual = 0.0;
        int iguais = 0;
        for (std::size_t i = 0; i < estacoes.size(); ++i) {
            if (static_cast<int>(i) == k)
                continue;
            const double dLat = estacoes[i].latitude - estacoes[k].latitude;
            const double dLon = estacoes[i].longitude - estacoes[k].longitude;
            const double d2 = dLat * dLat + dLon * dLon;
            if (d2 == 0.0) {
                somaIgual += alvo[i];
                ++iguais;
                continue;
            }
            somaP += 1.0 / d2;
            somaPV += alvo[i] / d2;
        }
        r.push_back(iguais > 0 ? somaIgual / iguais : somaPV / somaP);
    }
    return r;
}

// Retrains the whole network, scaling ranges included, once per evaluated station. Treina throws
// when the remaining stations leave an input or the target with a single value.
std::vector<double> LooRede(const std::vector<Entrada>& entradas, const std::vector<double>& alvo,
                            const std::vector<int>& avaliadas, const Hiperparametros& h, const OpcoesTreino& opcoes)
{
    std::vector<double> r;
    for (int k : avaliadas) {
        std::vector<Entrada> x;
        std::vector<double> t;
        for (std::size_t i = 0; i < entradas.size(); ++i)
            if (static_cast<int>(i) != k) {
                x.push_back(entradas[i]);
                t.push_back(alvo[i]);
            }
        r.push_back(Treina(x, t, h, opcoes).Preve(entradas[k]));
    }
    return r;
}

std::size_t Escolhe(const std::vector<ResultadoLoo>& resultados)
{
    // Compares penalties with ==, which is exact because they are copied from the same grid
    // values.
    auto mediana = [&](double penalidade) {
        std::vector<double> rmse;
        for (const ResultadoLoo& r : resultados)
            if (r.h.penalidade == penalidade)
                rmse.push_back(r.m.rmse);
        std::sort(rmse.begin(), rmse.end());
        const std::size_t n = rmse.size();
        return n % 2 ? rmse[n / 2] : 0.5 * (rmse[n / 2 - 1] + rmse[n / 2]);
    };
    double penalidade = resultados.front().h.penalidade;
    double melhorMediana = mediana(penalidade);
    for (const ResultadoLoo& r : resultados)
        if (const double m = mediana(r.h.penalidade); m < melhorMediana) {
            melhorMediana = m;
            penalidade = r.h.penalidade;
        }
    std::size_t escolhido = resultados.size();
    for (std::size_t i = 0; i < resultados.size(); ++i)
        if (resultados[i].h.penalidade == penalidade &&
            (escolhido == resultados.size() || resultados[i].m.rmse < resultados[escolhido].m.rmse))
            escolhido = i;
    return escolhido;
}

IntervaloRmse BootstrapRmse(const std::vector<double>& erros, int reamostragens, unsigned long long semente)
{
    IntervaloRmse r;
    const std::size_t n = erros.size();
    // No errors or no resamples leave both bounds at 0.
    if (n == 0 || reamostragens < 1)
        return r;
    std::mt19937_64 gerador(semente);
    std::vector<double> rmses;
    rmses.reserve(static_cast<std::size_t>(reamostragens));
    for (int b = 0; b < reamostragens; ++b) {
        double soma = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The index from the generator's bits alone: the same draws with every library.
            const double e = erros[static_cast<std::size_t>(gerador() % n)];
            soma += e * e;
        }
        rmses.push_back(std::sqrt(soma / static_cast<double>(n)));
    }
    std::sort(rmses.begin(), rmses.end());
    const auto quantil = [&](double q) {
        // Linear interpolation between order statistics: with 2000 RMSEs, q = 0.05 gives pos
        // 99.95, so 0.05·rmses[99] + 0.95·rmses[100].
        const double pos = q * static_cast<double>(rmses.size() - 1);
        const auto i = static_cast<std::size_t>(pos);
        const double f = pos - static_cast<double>(i);
        return i + 1 < rmses.size() ? rmses[i] * (1 - f) + rmses[i + 1] * f : rmses[i];
    };
    r.inferior = quantil(0.05);
    r.superior = quantil(0.95);
    return r;
}
