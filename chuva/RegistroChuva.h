#pragma once
// Reading a rain record as it comes from the gauge or the portal, in one pass and in
// pieces: a century of 5-minute rows never sits in memory. The reader turns every row into
// a Segmento (a stretch of time with its rain, or a gap) and hands it on in time order;
// the storms are found downstream (ErosividadeChuva.h).
//
// Three layouts:
//  - a series at a fixed interval of 1 to 60 minutes: a date-time column (or a date and a
//    time column) and a rain column in mm, separated by ';', ',' or tab, decimal point or
//    comma, fields optionally quoted; a header row is recognised by its names. A row's
//    time is the END of its interval (loggers stamp what they have summed). Rows that are
//    absent mean no rain; explicit missing values (empty, NA, -9999, null) are gaps.
//  - the hourly file of an INMET automatic station, as its historical-data portal gives it
//    (metadata lines REGIAO:, UF:, ESTACAO:, CODIGO (WMO):, LATITUDE:, LONGITUDE:, ALTITUDE:
//    and then the hourly table with "Data", "Hora UTC" and "PRECIPITAÇÃO TOTAL, HORÁRIO
//    (mm)"; Latin-1, ';', decimal comma, -9999 for missing). Hours are UTC and are moved
//    to Brasília time (UTC-3), so that storms fall in the local day and month.
//  - a tipping-bucket log: one time stamp per tip, each tip the bucket's depth.

#include "common/Excecoes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// The largest rain record read, 4 GiB: a century of 5-minute rows takes about 250 MB.
inline constexpr qint64 LimiteArquivoChuva = 4LL << 30;

// The reading or the storms' computation stopped because the user asked.
class ECancelada : public Exception {
public:
    using Exception::Exception;
};

enum class FormatoRegistro { Auto, Serie, Inmet, Basculas };

// "auto", "serie", "inmet", "basculas"; empty for another text.
std::optional<FormatoRegistro> FormatoDoTexto(const QString& texto);

struct OpcoesLeitura {
    FormatoRegistro formato = FormatoRegistro::Auto;
    // A series' interval in minutes; 0: found from the rows (the greatest common divisor
    // of the steps between the first thousand rows).
    int intervaloMin = 0;
    // A tipping bucket's depth, mm; needed for a tipping-bucket log.
    double baldeMm = 0.0;
};

// What an INMET file says of its station.
struct MetadadosEstacao {
    QString nome;
    QString codigo;
    std::optional<double> latitude;  // degrees, negative south
    std::optional<double> longitude; // degrees, negative west
    std::optional<double> altitude;  // metres
};

// What the reader found, given before the first segment.
struct InfoRegistro {
    FormatoRegistro formato = FormatoRegistro::Serie;
    // A series' interval in seconds; 0 for a tipping-bucket log.
    std::int64_t intervaloS = 0;
    MetadadosEstacao estacao;
};

// Times are seconds since 1970-01-01 00:00 of the record's own clock (no time zone).
struct Segmento {
    std::int64_t inicio = 0;
    std::int64_t fim = 0;
    double mm = 0.0;
    bool falha = false; // a gap: the time is missing, not dry
};

class ReceptorRegistro {
public:
    virtual ~ReceptorRegistro() = default;
    virtual void Inicio(const InfoRegistro& info) = 0;
    // In time order; segments never overlap.
    virtual void Recebe(const Segmento& s) = 0;
};

// The record is read whole, or an EInOutError names the file, the line and what was
// expected. `progresso` is told the share of the file read (0 to 1) now and then; when it
// returns false the reading stops with ECancelada.
void LeRegistroChuva(const QString& arquivo, const OpcoesLeitura& opcoes, ReceptorRegistro& receptor,
                     const std::function<bool(double)>& progresso = {});

// The same over bytes in memory (the fuzz target, the tests); `nome` stands for the file
// in messages.
void LeRegistroChuvaBytes(std::string_view bytes, const QString& nome, const OpcoesLeitura& opcoes,
                          ReceptorRegistro& receptor);

// Calendar helpers over the seconds above.
std::int64_t SegundosDaData(int ano, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);
struct DataCivil {
    int ano, mes, dia, hora, minuto, segundo;
};
DataCivil DataDosSegundos(std::int64_t segundos);
// "YYYY-MM-DD HH:MM".
QString TextoDataHora(std::int64_t segundos);
