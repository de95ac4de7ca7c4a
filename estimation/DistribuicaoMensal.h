#pragma once
// How the year's erosivity spreads over the twelve months. The stations' monthly EI30
// values come from a text file (Dados/mensal.txt); anywhere else the shares of the year
// are interpolated from the stations' shares by inverse-distance weighting (power 2,
// great-circle distance), so that they are never negative and add up to 1. A month's
// EI30 at a place is its R factor times the month's share. Altitude plays no part: the
// alternatives tried that used it gained little, and only once tuned on the validation
// folds.

#include "common/Coordenada.h"
#include "estimation/FichaEstacao.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int MesesDoAno = 12;
// The largest R a station's twelve months may add up to (as for the station table).
inline constexpr double ErosividadeAnualMaxima = 100000.0;
using ValoresMensais = std::array<double, MesesDoAno>; // January first

// A station of the monthly file, its place and altitude in decimal degrees and metres as
// the file writes them.
struct EstacaoMensal : IdentidadeEstacao {
    QString uf;
    double latitude = 0.0;  // decimal degrees, negative south
    double longitude = 0.0; // decimal degrees, negative west
    double altitude = 0.0;  // metres
    ValoresMensais ei30{};  // MJ mm h-1 ha-1 per month

    double Erosividade() const; // the year's sum, the station's R factor
    ValoresMensais Fracoes() const;
};

// The shares of a place and a band about each: the weighted spread of the stations' shares
// under the same weights, times 1.645 (a 90 % band were the spread normal), cut to [0, 1].
// Leaving each station of São Paulo out, it held the true share 88.5 % of the time.
struct FaixaMensal {
    ValoresMensais fracoes{};
    ValoresMensais inferior{};
    ValoresMensais superior{};
};

class DistribuicaoMensal {
public:
    // Reads the station file: lines starting with '#' are comments, then the header
    // "codigo;nome;uf;latitude;longitude;altitude;jan;...;dez" and one line per station.
    // EInOutError naming the file when it is missing, not a readable regular file of at most
    // LimiteArquivoMensal bytes, when the header or a field is missing, a number is
    // malformed or negative, a station's year has no erosivity or more than
    // ErosividadeAnualMaxima, or a station code is empty or repeated; on error the previous
    // contents are kept. Whether the months add up to each station's R is checked against
    // the other files of the folder (ConferenciaDados.h).
    void Carrega(const QString& arquivo);

    // Takes the stations directly (leave-one-out validation, tests). ERangeError when
    // the list is empty or a station's values cannot give shares.
    void Define(std::vector<EstacaoMensal> estacoes);

    const std::vector<EstacaoMensal>& Estacoes() const { return estacoes_; }

    // The twelve shares of the year's erosivity at a place. At a station's own position (to
    // the second) they are that station's shares, averaged when several stations share it.
    // ERangeError when no stations are loaded.
    ValoresMensais Fracoes(Coordenada lugar) const;
    // The same shares with their band; at a station's own position the band holds only the
    // spread among the stations at that very second (none for a single station).
    FaixaMensal Faixa(Coordenada lugar) const;

    // The station whose code or name (exactly, names as in the station list) is given;
    // nullptr when there is none.
    const EstacaoMensal* Estacao(const QString& codigoOuNome) const;

private:
    struct Ponto {
        std::int64_t latitudeSegundos, longitudeSegundos; // south and west, positive
        double latitudeRad, longitudeRad;
        double cosLatitude; // of latitudeRad, for the great-circle distances
        ValoresMensais fracoes;
    };
    std::vector<double> Pesos(Coordenada lugar) const;

    std::vector<EstacaoMensal> estacoes_;
    std::vector<Ponto> pontos_;
};

// The shares scaled to a year's erosivity: the monthly EI30 values of a place.
ValoresMensais ErosividadeMensal(double erosividadeAnual, const ValoresMensais& fracoes);

// Each month's EI30 from monthly rain normals (mm), January first: 67.355 (r^2 / P)^0.85, r
// the month's rain and P the year's. ERangeError when the year has no rain or a month is
// negative. The one copy of the equation: the data builder writes these values and the
// trainer fits the annual R, which must be their sum.
ValoresMensais EI30Mensal(const ValoresMensais& chuvaMensal);
// The annual erosivity, MJ mm h-1 ha-1 ano-1: the months of EI30Mensal summed in order.
double ErosividadeAnual(const ValoresMensais& chuvaMensal);

// Checks twelve monthly EI30 values before they are shown: each a number not negative, the
// year more than zero. ERangeError, with a Portuguese sentence, otherwise.
void ConfereValoresMensais(const ValoresMensais& ei30);
