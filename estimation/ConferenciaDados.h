#pragma once
// The data folder's files cross-checked against each other once loaded: the model's
// stations, the monthly values and the station table (ERSP.bin) describe the same stations
// with the same R, or the folder cannot vouch for the numbers it would give. Each check
// returns why it fails, in Portuguese naming the files and the station; empty when the
// files agree.

#include "estimation/ArquivoModelo.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/FichaEstacao.h"

#include <QString>

#include <cstdint>
#include <vector>

// A station's R in two files may differ by the rounding of the one written with fewer
// digits; the twelve months of mensal.txt, written with two decimals, add up to R within
// ToleranciaSomaMensal.
inline constexpr double ToleranciaErosividadeTabela = 0.5;
inline constexpr double ToleranciaSomaMensal = 0.06;

// Every station of the table must be a station of the model (same position to the second)
// with the same altitude and R.
QString ConfereModeloComTabela(const DadosModelo& modelo, const QString& arquivoModelo,
                               const std::vector<FichaEstacao>& tabela, const QString& arquivoTabela);

// Every station of the table (by position) and of the model (by code, when given) that the
// monthly file holds must have twelve months adding up to its R. A station the monthly file
// lacks is no fault of the folder: it has no monthly values, and whoever asks for them is
// told so (ConsultaLocal::Mensal); they are never interpolated under its name.
QString ConfereMensal(const DistribuicaoMensal& mensal, const QString& arquivoMensal,
                      const std::vector<FichaEstacao>& tabela, const QString& arquivoTabela, const DadosModelo* modelo);

// The model's stations and the monthly file's are the same set (the model's stations and
// those it names as left out of its training, "fora"): the same codes, each at the
// same position (to the second) and altitude (within the rounding to whole metres), its
// twelve months adding up to its R. A station added, moved or deleted in either file is
// named.
QString ConfereModeloComMensal(const DadosModelo& modelo, const QString& arquivoModelo,
                               const DistribuicaoMensal& mensal, const QString& arquivoMensal);

// A model of the regional altitude was made from one relief grid: the folder's must be that
// one (its SHA-256 and shape).
QString ConfereGradeDoModelo(const DadosModelo& modelo, const QString& arquivoModelo, const QString& sha256Grade,
                             std::int32_t linhas, std::int32_t colunas, const QString& arquivoGrade);
