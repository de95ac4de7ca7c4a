#pragma once
// The station table the network learns from, and the two conversions that must agree
// with the erosivity query to the last bit: a station's position as the query sees it
// (coordinate texts and their values) and its R factor from the monthly normals.

#include "estimation/ArquivoModelo.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/FichaEstacao.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

// A station of the table, its place and altitude as the table writes them.
struct Estacao : IdentidadeEstacao {
    QString uf;
    double latitude = 0.0;          // decimal degrees, negative south
    double longitude = 0.0;         // decimal degrees, negative west
    double altitude = 0.0;          // metres
    std::array<double, 12> chuva{}; // mean rain of each month, January first, mm
    // R measured from pluviograph records, when the table gives one, and its source.
    std::optional<double> rMedido;
    QString fonteRMedido;
};

// Reads a semicolon-separated UTF-8 table whose header names at least the columns
// codigo, nome, uf, latitude, longitude, altitude, jan ... dez (in any order; other
// columns are ignored), and optionally r_medido and fonte_r_medido: a station's R
// measured from pluviograph records (MJ mm h-1 ha-1 ano-1) and where it was published,
// both or neither on each line. Raises EInOutError when the file cannot be read and
// EConvertError for a missing column or a field that is not a number (the message
// names the file and line).
std::vector<Estacao> LeTabelaEstacoes(const QString& arquivo);

// The station's R: the measured one when the table has it, else the core's ErosividadeAnual
// (DistribuicaoMensal.h) of its rain.
double ErosividadeDaEstacao(const Estacao& e);

// The station as the model file records it: its place rounded to the second, the altitude
// of its network input (`entrada`, EntradaRede's) and the R it was fitted to.
FichaEstacao FichaDaEstacao(const Estacao& e, const std::array<double, 3>& entrada, double erosividade);

// The nine-character coordinate text DD°MM'SS" of `graus` (degrees south or west,
// positive), rounded to the nearest second, so that whole minutes stored as binary
// fractions (23.083333333333332) come out as 23°05'00". ERangeError outside [0, 100).
QString TextoCoordenada(double graus);

// `graus` (south or west, positive) in whole seconds of arc, rounded to the nearest as
// TextoCoordenada rounds. ERangeError outside [0, 100) degrees.
std::int32_t SegundosDeArco(double graus);

// The station's place as the programs hold it: its degrees in whole seconds (SegundosDeArco
// of each, south and west positive).
Coordenada LugarDaEstacao(const Estacao& e);

// The network input of a station at the position the program gives it (its coordinates
// rounded to the second): [latitude; longitude; altitude rounded to whole metres, halves
// to even]. Dobrada: -DD + MM/60 + SS/3600, the minus on the degrees alone, the
// convention of the folders without a model file. Assinada: -(DD + MM/60 + SS/3600), as the model takes it
// (ValorCoordenada).
std::array<double, 3> EntradaRede(const Estacao& e, ConvencaoEntrada convencao = ConvencaoEntrada::Dobrada);
