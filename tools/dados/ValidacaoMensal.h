#pragma once
// Leave-one-station-out check of the monthly shares: each station of one state is
// predicted from all the other stations of the file, by the program's interpolation and by
// two baselines, and compared with its own shares.

#include "estimation/DistribuicaoMensal.h"

#include <QString>

#include <vector>

enum class MetodoFracoes {
    MediaDoEstado,      // mean shares of the other stations of the state, band from their spread
    EstacaoMaisProxima, // the shares of the nearest other station, no band
    DistanciaInversa,   // DistribuicaoMensal::Faixa on the other stations
};

inline bool TemFaixa(MetodoFracoes metodo) { return metodo != MetodoFracoes::EstacaoMaisProxima; }

// The predicted shares (and band) of each station of `uf`, in the order of `estacoes`.
// Without a band the bounds equal the shares. ERangeError when the state has fewer than
// two stations.
std::vector<FaixaMensal> LooFracoes(const std::vector<EstacaoMensal>& estacoes, const QString& uf,
                                    MetodoFracoes metodo);

struct ErroFracoes {
    double medio = 0.0;      // mean absolute error, percentage points
    ValoresMensais porMes{}; // the same, month by month
    int piorMes = 0;         // the month of the largest mean error (0 = January)
    double maximo = 0.0;     // largest single error, percentage points
    double rmse = 0.0;       // root mean square error, percentage points
    ValoresMensais vies{};   // mean of predicted minus observed, month by month, points
    double cobertura = 0.0;  // share of the observed values inside their band, %
};

// Errors of `previstas` against the shares of `observadas` (same order and size).
ErroFracoes MedeFracoes(const std::vector<ValoresMensais>& observadas, const std::vector<FaixaMensal>& previstas);
