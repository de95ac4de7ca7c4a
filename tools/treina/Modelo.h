#pragma once
// The model that goes with the network (ArquivoModelo.h): the kriging of the network's
// residuals, its parameters fitted by maximum likelihood, and the uncertainty factor
// calibrated by leaving stations out; and the leave-one-station-out estimates of the
// whole (network + correction) that the calibration and the validation share.

#include "estimation/ArquivoModelo.h"
#include "tools/treina/Rede.h"

#include <QString>

#include <vector>

struct Estacao;

// The whole estimate at each evaluated station, from a network and a correction built
// on all the other stations (the correction's parameters fitted again on each fold).
struct LooModelo {
    std::vector<double> rede;   // the fold's network alone
    std::vector<double> modelo; // network + correction
    std::vector<double> desvio; // the correction's kriging standard error, uncalibrated
};

LooModelo DeixaUmaDeFora(const std::vector<Estacao>& estacoes, const std::vector<Entrada>& entradas,
                         const std::vector<double>& alvos, const std::vector<int>& avaliadas, const Hiperparametros& h,
                         const OpcoesTreino& opcoes);

// The factor on the standard error that puts 90 % of the standardised leave-one-out
// errors |e| / desvio inside +-1.645 (their 90th percentile, interpolated, over 1.645).
double FatorIncerteza(const std::vector<double>& erros, const std::vector<double>& desvios);

// The share of stations inside their 90 % interval when each one's factor is calibrated
// without it: an honest coverage for the factor FatorIncerteza gives on all of them.
double CoberturaCruzada(const std::vector<double>& erros, const std::vector<double>& desvios);

// Everything the model file holds for `rede` trained on all the stations; the sill is
// rounded to a whole number and the factor to four decimals.
DadosModelo MontaModelo(const std::vector<Estacao>& estacoes, const std::vector<Entrada>& entradas,
                        const std::vector<double>& alvos, const Rede& rede, double fatorIncerteza,
                        const QString& dataTreino);
