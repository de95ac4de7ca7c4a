#pragma once
// What the user chose for one session of the query window: the period whose erosivity is
// wanted and the crop's stages. The monthly window edits it, the soil-loss window and the
// report read it; each hears of a change through its signals.

#include "PerdaSolo.h"

#include <QDate>
#include <QObject>

#include <optional>
#include <utility>
#include <vector>

using Periodo = std::pair<QDate, QDate>; // start and end, both included

class PlanoPerda : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<Periodo>& PeriodoEscolhido() const { return periodo_; }
    // Empty: no period, the annual value is used.
    void DefinePeriodo(std::optional<Periodo> periodo);

    const std::vector<EstagioCultura>& Estagios() const { return estagios_; }
    void DefineEstagios(std::vector<EstagioCultura> estagios);

signals:
    void periodoMudou();
    void estagiosMudaram();

private:
    std::optional<Periodo> periodo_;
    std::vector<EstagioCultura> estagios_;
};
