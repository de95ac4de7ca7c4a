#pragma once
// What the user chose for one session of the query window: the period whose erosivity is
// wanted and the crop's stages. The monthly window edits it, the soil-loss window and the
// report read it; each hears of a change through its signals.

#include "estimation/PerdaSolo.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

using Periodo = std::pair<QDate, QDate>; // start and end, both included

// What the user typed in the soil-loss window, as typed, so that it comes back as it was.
struct EntradasPerda {
    QString k, l, s, c = QStringLiteral("1"), p = QStringLiteral("1");
    bool rDoPeriodo = false; // the period's R, chosen in that window; else the year's
    bool cDosEstagios = false;
    bool operator==(const EntradasPerda&) const = default;
};

// The soil loss the window last computed, for the report of the same place.
struct PerdaCalculada {
    QString lugar;
    double erosividadeAnual = 0.0; // the place's annual R, which tells two unnamed points apart
    double r = 0.0;                // the R used: the year's or the period's
    std::optional<double> meiaLarguraR;
    QString textoR; // which R, in words: "do ano" or "do período de … a …"
    FatoresEups fatores;
    bool cDosEstagios = false;
    PerdaSolo perda;
    QString unidade; // of A
};

class PlanoPerda : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<Periodo>& PeriodoEscolhido() const { return periodo_; }
    // Empty: no period, the annual value is used.
    void DefinePeriodo(std::optional<Periodo> periodo);

    const std::vector<EstagioCultura>& Estagios() const { return estagios_; }
    void DefineEstagios(std::vector<EstagioCultura> estagios);

    const EntradasPerda& Entradas() const { return entradas_; }
    void DefineEntradas(EntradasPerda entradas) { entradas_ = std::move(entradas); }

    // The last result of the soil-loss window; empty when its inputs give none.
    const std::optional<PerdaCalculada>& Perda() const { return perda_; }
    void DefinePerda(std::optional<PerdaCalculada> perda) { perda_ = std::move(perda); }

    // Kept in the application's settings between runs; a stored plan that cannot be read
    // (a date that is no date, a ratio out of range) is left out, never half read.
    void Guarda() const;
    void Restaura();

signals:
    void periodoMudou();
    void estagiosMudaram();

private:
    std::optional<Periodo> periodo_;
    std::vector<EstagioCultura> estagios_;
    EntradasPerda entradas_;
    std::optional<PerdaCalculada> perda_;
};
