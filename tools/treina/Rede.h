#pragma once
// The 3-H1-H2-1 network of the program and its training: a1 = tanh(W1 p + b1),
// a2 = tanh(W2 a1 + b2), y = W3 a2 + b3, inputs scaled to [-1, 1] by minp/maxp and the
// output unscaled by mint/maxt, the ranges taken from the training data.
//
// Training minimises the sum of squared errors on the scaled target plus
// penalidade * (sum of the squared weights, biases excluded) by Levenberg-Marquardt in
// double precision, from a few random starts drawn from a fixed seed. Everything runs on
// the calling thread in a fixed order, so the same data and settings give the same bits.

#include <array>
#include <cstdint>
#include <vector>

using Entrada = std::array<double, 3>; // latitude value, longitude value, altitude (m)

struct Hiperparametros {
    int h1 = 0;
    int h2 = 0;
    double penalidade = 0.0;
};

// Chosen by leave-one-station-out on data/estacoes-inmet-1961-1990.csv (pluviar-treina
// validar); training that table with these settings rebuilds the shipped files.
inline constexpr Hiperparametros kRedePadrao{6, 3, 0.3};

struct Rede {
    int h1 = 0;
    int h2 = 0;
    // W1 (h1 x 3, row by row), b1 (h1), W2 (h2 x h1, row by row), b2 (h2), W3 (h2), b3.
    std::vector<double> pesos;
    Entrada minp{}, maxp{};
    double mint = 0.0, maxt = 0.0;

    // The network's output for an unscaled input, in the target's units.
    double Preve(const Entrada& x) const;

    // The blocks of `pesos`, each row by row.
    const double* W1() const { return pesos.data(); }
    const double* b1() const { return W1() + 3 * h1; }
    const double* W2() const { return b1() + h1; }
    const double* b2() const { return W2() + h2 * h1; }
    const double* W3() const { return b2() + h2; }
    const double* b3() const { return W3() + h2; }
};

struct OpcoesTreino {
    std::uint64_t semente = 20261216;
    int reinicios = 4;
    int maxIteracoes = 400;
};

// Number of weights and biases of a 3-h1-h2-1 network.
int NumeroPesos(int h1, int h2);

// Trains on the pairs (x[i], t[i]); the scaling ranges come from these pairs.
// ERangeError when there are fewer than two pairs, the sizes are not positive, or an input
// or the target takes a single value (no range to scale by).
Rede Treina(const std::vector<Entrada>& x, const std::vector<double>& t, const Hiperparametros& h,
            const OpcoesTreino& opcoes = {});
