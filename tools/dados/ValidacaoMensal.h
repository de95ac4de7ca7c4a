#pragma once
// Leave-one-station-out check of the monthly shares: each station of one state is
// predicted from all the other stations of the file, by the program's interpolation and by
// two baselines, and compared with its own shares.

#include "DistribuicaoMensal.h"

#include <QString>

#include <vector>

enum class MetodoFracoes {
    MediaDoEstado,      // mean shares of the other stations of the state
    EstacaoMaisProxima, // the shares of the nearest other station
    DistanciaInversa,   // DistribuicaoMensal::Fracoes on the other stations
};

// The predicted shares of each station of `uf`, in the order of `estacoes`. ERangeError
// when the state has fewer than two stations.
std::vector<ValoresMensais> LooFracoes(const std::vector<EstacaoMensal>& estacoes, const QString& uf,
                                       MetodoFracoes metodo);

struct ErroFracoes {
    double medio = 0.0;              // mean absolute error, percentage points
    std::array<double, 12> porMes{}; // the same, month by month
    int piorMes = 0;                 // the month of the largest mean error (0 = January)
    double maximo = 0.0;             // largest single error, percentage points
};

// Errors of `previstas` against the shares of `observadas` (same order and size).
ErroFracoes MedeFracoes(const std::vector<ValoresMensais>& observadas, const std::vector<ValoresMensais>& previstas);
