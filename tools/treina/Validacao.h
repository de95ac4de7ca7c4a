#pragma once
// Leave-one-station-out estimates: each evaluated station is predicted from all the other
// stations of the table, by the network and by two baselines, so that the three are
// compared on the same footing.

#include "tools/treina/Rede.h"

#include <vector>

struct Estacao;

struct Medidas {
    double rmse = 0.0; // root mean square error, target units
    double mape = 0.0; // mean absolute percentage error, %
    double r2 = 0.0;   // 1 - SSres / SStot, SStot about the mean of the observed values
    double vies = 0.0; // mean of predicted - observed, target units
    double mae = 0.0;  // mean absolute error, target units
};

// The 90 % percentile bootstrap interval of the RMSE of these errors: the stations drawn
// with replacement `reamostragens` times (a fixed seed, so the figures repeat). With a
// couple of dozen stations and one that dominates the squared error, it shows how much of
// a difference between two methods is noise.
struct IntervaloRmse {
    double inferior = 0.0, superior = 0.0;
};
IntervaloRmse BootstrapRmse(const std::vector<double>& erros, int reamostragens = 2000,
                            unsigned long long semente = 20261217);

Medidas Mede(const std::vector<double>& observado, const std::vector<double>& previsto);

// For each index k in `avaliadas`, the estimate at station k from every other station.
// Mean of the others.
std::vector<double> LooMedia(const std::vector<double>& alvo, const std::vector<int>& avaliadas);
// Inverse-distance weighting, power 2, distance in decimal degrees; a station at the very
// same position takes the mean of the stations there.
std::vector<double> LooIdw(const std::vector<Estacao>& estacoes, const std::vector<double>& alvo,
                           const std::vector<int>& avaliadas);
// The network trained on the other stations (scaling ranges included).
std::vector<double> LooRede(const std::vector<Entrada>& entradas, const std::vector<double>& alvo,
                            const std::vector<int>& avaliadas, const Hiperparametros& h, const OpcoesTreino& opcoes);

// One point of the search grid and its leave-one-out figures.
struct ResultadoLoo {
    Hiperparametros h;
    Medidas m;
};

// The setting to keep. With so few stations one lucky split can make a poorly
// regularised network look best, so the penalty is chosen first, by the median RMSE over
// all the sizes tried with it, and then the size with the lowest RMSE under that penalty.
// Ties go to the earlier entry. `resultados` must not be empty.
std::size_t Escolhe(const std::vector<ResultadoLoo>& resultados);
