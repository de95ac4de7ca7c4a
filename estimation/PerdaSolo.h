#pragma once
// From a place's twelve monthly EI30 values to what a planner asks next: the erosivity of
// a period between two dates, the cover-management factor C of a crop weighted by the
// year's erosivity (Wischmeier & Smith, Agriculture Handbook 537, 1978), and the soil loss
// A = R K LS C P, with LS from Bertoni & Lombardi Neto's equation for São Paulo
// (Conservação do solo, 1990): LS = 0.00984 L^0.63 S^1.18, L in metres, S in percent.
//
// Within a month the erosivity is spread evenly over its days: the monthly values are
// means over many years, and a storm is as likely on any day of its month. A month's days
// follow the calendar, so a leap February spreads its EI30 over 29 days and a whole leap
// year still adds up to R.

#include "estimation/DistribuicaoMensal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// ---- Erosivity of a period ----------------------------------------------------------

struct ErosividadePeriodo {
    QDate inicio, fim; // both included
    qint64 dias = 0;
    double valor = 0.0;     // MJ mm h-1 ha-1 over the period
    double fracaoAno = 0.0; // valor / R; above 1 for periods longer than a year
    // The annual 90 % half-width times fracaoAno; empty when the annual value has none.
    // The band of the monthly shares is left out (see the help page): the months' shares
    // are bound to add up to 1, so their separate bands cannot simply be summed.
    std::optional<double> meiaLargura90;
};

// The longest period accepted: a century of days.
inline constexpr qint64 DiasMaximosPeriodo = 36525;

// The erosivity between `inicio` and `fim`, both included. ERangeError, in Portuguese,
// for an invalid date, an end before the start, a period longer than DiasMaximosPeriodo,
// or monthly values that are negative, not finite or add up to nothing.
ErosividadePeriodo CalculaErosividadePeriodo(const ValoresMensais& ei30, QDate inicio, QDate fim,
                                             std::optional<double> meiaLarguraAnual = std::nullopt);

// "AAAA-MM-DD:AAAA-MM-DD". EConvertError, in Portuguese, for any other text or a date
// that does not exist; the order of the dates is checked by CalculaErosividadePeriodo.
std::pair<QDate, QDate> PeriodoDoTexto(const QString& texto);

// ---- C factor of a crop -------------------------------------------------------------

// A crop stage: it starts on a day of the year (day and month) and lasts until the next
// stage starts; the last stage runs on into the first one of the next year.
struct EstagioCultura {
    QString nome;       // free text, may be empty
    int dia = 1;        // 1-31
    int mes = 1;        // 1-12
    double razao = 0.0; // soil-loss ratio, 0-1
};

struct ParcelaEstagio {
    EstagioCultura estagio;
    QDate inicio, fim;         // in a common (non-leap) reference year; fim may fall in the next
    double fracao = 0.0;       // share of the year's EI30 in the stage
    double contribuicao = 0.0; // razao * fracao
};

struct FatorC {
    double valor = 0.0;
    std::vector<ParcelaEstagio> parcelas; // in the order of their start in the year
};

// C = sum of each stage's soil-loss ratio times the share of the year's erosivity that
// falls in it, over a common year of 365 days (a stage cannot start on 29 February).
// ERangeError, in Portuguese, for no stages, a day that does not exist, two stages
// starting on the same day, or a ratio outside 0-1.
FatorC CalculaFatorC(const ValoresMensais& ei30, std::vector<EstagioCultura> estagios);

// A stage from its three texts as a user types them: any name without ';', the start as
// DD/MM, the ratio with a decimal point or comma. EConvertError, in Portuguese, naming the
// text that is not a date or a number; the ranges are checked by CalculaFatorC.
EstagioCultura EstagioDosTextos(const QString& nome, const QString& inicio, const QString& razao);

// The start of a stage as DD/MM.
QString TextoInicio(const EstagioCultura& estagio);

// The stages file: UTF-8 (a byte-order mark is skipped), ';'-separated, the header
// "estagio;inicio;razao", then one stage a line: a name without ';', the start as DD/MM,
// the ratio with a decimal point or comma. Blank lines are skipped. EInOutError naming the
// file and the line for anything else; the stages themselves are checked by CalculaFatorC.
std::vector<EstagioCultura> EstagiosDoCsv(const QByteArray& conteudo, const QString& nomeArquivo);
std::vector<EstagioCultura> LeEstagiosCsv(const QString& caminho);
// The text EstagiosDoCsv reads back (CR LF line ends, decimal comma). ERangeError for a
// name holding ';' or a line break, which the file could not keep.
QByteArray TextoEstagiosCsv(const std::vector<EstagioCultura>& estagios);
// Writes TextoEstagiosCsv behind a byte-order mark; the file is replaced only once
// completely written. EInOutError naming the file when it cannot be written.
void GravaEstagiosCsv(const QString& caminho, const std::vector<EstagioCultura>& estagios);

// ---- Soil loss ----------------------------------------------------------------------

struct FatoresEups {
    double k = 0.0; // soil erodibility, t h MJ-1 mm-1
    double l = 0.0; // slope length, m
    double s = 0.0; // slope steepness, %
    double c = 1.0; // cover and management, 0-1
    double p = 1.0; // support practice, 0-1
};

// Refuses, with a Portuguese message naming the factor, its unit and its range
// (ERangeError): K outside 0-0.1, L outside (0, 1000], S outside 0-100, C or P outside
// 0-1, and anything not finite.
void ValidaFatores(const FatoresEups& fatores);

// Bertoni & Lombardi Neto: LS = 0.00984 L^0.63 S^1.18.
double FatorLS(double comprimentoM, double declividadePorcento);

struct PerdaSolo {
    double ls = 0.0;
    double a = 0.0; // t ha-1 over the period R covers
    // R's 90 % half-width carried through the product; the other factors are taken as
    // exact, so this is R's uncertainty alone.
    std::optional<double> meiaLargura90;
};

// A = R K LS C P, after ValidaFatores. ERangeError for an R that is negative or not finite.
PerdaSolo CalculaPerdaSolo(double r, std::optional<double> meiaLarguraR, const FatoresEups& fatores);
