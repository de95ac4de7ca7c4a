#pragma once
// The methods the shipped model is chosen from, and their choice by nested
// leave-one-station-out: in the outer loop each evaluated station is left out; inside,
// every choice (method, network size and penalty, ranges, nugget, the interval's factor)
// is made from the other stations alone, by leaving each of their evaluated stations out
// in turn. Each method is judged at the stations' true altitudes and at the altitude the
// program uses there when none is typed (the relief grid's).

#include "estimation/ArquivoModelo.h"
#include "estimation/CorrecaoResiduos.h"
#include "estimation/KrigagemDeriva.h"
#include "tools/treina/Rede.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

struct Estacao;

struct Candidato {
    QString nome;
    MetodoModelo metodo = MetodoModelo::KrigagemOrdinaria;
    Hiperparametros rede{};   // for the methods with the network
    bool usaAltitude = false; // the covariance over altitude difference as well (3D)
    // krigagem-altitude-regional: the regional altitude's radius, and the weight of the
    // point's own altitude above it.
    double raioRegionalKm = 0.0;
    double pesoLocal = 0.0;
};

// The candidates, in a fixed order (ties go to the earlier): today's network with the
// kriging of its residuals over distance and altitude, without nugget; the same with a
// nugget; the network with the kriging of its residuals over horizontal
// distance, altitude acting through the network alone; ordinary kriging and kriging with
// external drift on altitude, each over horizontal distance and over distance and
// altitude. Every kriging but today's chooses its nugget.
std::vector<Candidato> CandidatosPadrao();

// The regional altitude at each station for one radius (NaN beyond the relief grid).
struct AltitudesRegionais {
    double raioKm = 0.0;
    std::vector<double> altitudes;
};

// The candidates of the regional altitude (AltitudeRegional.h): kriging over distance and
// regional altitude, with a nugget, about a constant and then about a + b * regional
// altitude, for each radius and weight of the point's altitude given.
std::vector<Candidato> CandidatosRegionais(const std::vector<double>& raiosKm, const std::vector<double>& pesos);

// The stations and what the methods learn from them.
struct BaseTreino {
    const std::vector<Estacao>& estacoes;
    const std::vector<Entrada>& entradas; // network inputs, altitude last
    const std::vector<double>& alvos;     // R of each station
    ConvencaoEntrada convencao = ConvencaoEntrada::Assinada;
    const std::vector<AltitudesRegionais>* regionais = nullptr; // one entry per radius
};

// The altitude a candidate's kriging sees at station k's place when the place's altitude
// is `altitude` (that altitude itself but for the regional candidates).
double AltitudeDoCandidato(const Candidato& c, const BaseTreino& base, int k, double altitude);

// One candidate fitted on some stations.
class AjusteCandidato {
public:
    AjusteCandidato(const Candidato& c, const BaseTreino& base, const std::vector<int>& treino,
                    const OpcoesTreino& opcoes);
    // The estimate at station k's position at `altitude`, and its standard error (that of a
    // new station's value there, before the interval's factor).
    double Estima(const BaseTreino& base, int k, double altitude, double* desvio) const;

    const Candidato& Metodo() const { return candidato_; }
    const std::optional<Rede>& RedeAjustada() const { return rede_; }
    ParametrosCorrecao Correcao() const;
    double Pepita() const;

private:
    Candidato candidato_;
    std::optional<Rede> rede_;
    CorrecaoResiduos correcao_;
    KrigagemDeriva krigagem_;
};

// A station's position as the model takes it, at an altitude.
PontoCorrecao PontoDaEstacao(const Estacao& e, double altitude);

// Leave-one-out over `avaliadas` with each fit on `treino` minus the station.
struct PrevisoesLoo {
    std::vector<double> verdadeira, padrao;             // at the true and the default altitude
    std::vector<double> desvioVerdadeira, desvioPadrao; // standard errors, before the factor
};
PrevisoesLoo DeixaUmaDeForaCandidato(const Candidato& c, const BaseTreino& base, const std::vector<int>& treino,
                                     const std::vector<int>& avaliadas, const std::vector<double>& altitudesPadrao,
                                     const OpcoesTreino& opcoes);

// The choice inside a fold: the mean of the squared errors at both altitudes.
double Criterio(const PrevisoesLoo& p, const std::vector<double>& observado);
// The interval's factor from both altitudes' standardised errors (their 90th percentile
// over 1.645).
double FatorDasPrevisoes(const PrevisoesLoo& p, const std::vector<double>& observado);

// The interval's factors by setting: the interior's from the stations not flagged `costa`,
// the coast and escarpment's from those flagged, each as FatorDasPrevisoes on its own
// stations, the coast's never below the interior's (with fewer stations and orographic
// rain, the coast is not taken as better known than the plateau). A group without stations
// takes the factor of all of them.
struct FatoresRegiao {
    double interior = 1.0, costa = 1.0;
};
FatoresRegiao FatoresPorRegiao(const PrevisoesLoo& p, const std::vector<double>& observado,
                               const std::vector<bool>& costa);

// The station check: each station's annual rain and R against ordinary kriging (with a
// nugget, parameters by leave-one-out) of the same quantity from all the other stations,
// as standardised differences z = (value - estimate) / standard error. A station with
// |z| above kLimiteDiscrepancia in either is flagged: a value its neighbours cannot
// explain, to be checked before it shapes the map.
inline constexpr double kLimiteDiscrepancia = 3.0;
struct ConferenciaEstacao {
    double chuva = 0.0, chuvaPrevista = 0.0, zChuva = 0.0; // mm per year
    double r = 0.0, rPrevisto = 0.0, zR = 0.0;
    bool discrepante = false;
};
std::vector<ConferenciaEstacao> ConfereEstacoes(const std::vector<Estacao>& estacoes);

// The homogeneity check of the monthly normals: each month's rain at a station over what
// its neighbours say there (leave-one-out ordinary kriging of that month, with a nugget,
// from all the other stations). A record with missing days or years counted as dry loses
// rain in every month, so it shows as a deficit in all twelve; a real climatic contrast
// (relief, coast) can raise or lower the rain and seldom lowers every season alike. The
// rule, one-sided because an incomplete record can only lose rain: a station is taken as
// incomplete when every month's ratio is below 1 and its annual ratio is an outlier low
// among all the stations' by the modified z-score of Iglewicz and Hoaglin (1993, "How to
// Detect and Handle Outliers", ASQC), M = 0.6745 (x - median) / MAD of the log ratios,
// below -kLimiteHomogeneidade (their 3.5), and the deficit is the station's own: neither
// of its two nearest stations has an annual ratio below the median of all. A fault belongs
// to one record, while a dry region (a valley in the lee of a range) lowers its
// neighbours' ratios too: relative homogeneity tests take the neighbours as the reference
// for this reason (Peterson et al., 1998, "Homogeneity adjustments of in situ atmospheric
// climate data: a review", International Journal of Climatology 18).
inline constexpr double kLimiteHomogeneidade = 3.5;
struct HomogeneidadeEstacao {
    std::array<double, 12> razoes{}; // each month's rain over the neighbours' kriged month
    double razaoAnual = 0.0;         // the year's rain over the sum of the kriged months
    double zModificado = 0.0;        // of the log annual ratio among all the stations
    bool vizinhasAbaixo = false;     // one of the two nearest stations below the median ratio
    bool incompleta = false;
};
std::vector<HomogeneidadeEstacao> ConfereHomogeneidade(const std::vector<Estacao>& estacoes);
