#pragma once
// "Erosividade de um período": two dates and the erosivity between them, its share of the
// year and its 90 % interval, from the twelve monthly values the monthly window shows. The
// chosen period goes to the PlanoPerda given, so that the soil-loss window and the report
// use it; unticking the box, or an end before the start, leaves no period chosen.

#include "estimation/PerdaSolo.h"

#include <QGroupBox>

#include <optional>

class PlanoPerda;
class QCheckBox;
class QDateEdit;
class QLabel;

class PainelPeriodo : public QGroupBox {
    Q_OBJECT
public:
    // meiaLarguraAnual: the annual value's 90 % half-width; empty for a station's value.
    PainelPeriodo(const ValoresMensais& ei30, std::optional<double> meiaLarguraAnual, QWidget* parent = nullptr);

    void DefineIntervaloAnual(std::optional<double> meiaLarguraAnual);

    // Shows the plan's period, if any, and keeps the plan up to date from now on.
    void LigaPlano(PlanoPerda* plano);

private:
    void Atualiza();

    ValoresMensais ei30_;
    std::optional<double> meiaLarguraAnual_;
    PlanoPerda* plano_ = nullptr;
    QCheckBox* usar_ = nullptr;
    QDateEdit* inicio_ = nullptr;
    QDateEdit* fim_ = nullptr;
    QLabel* resultado_ = nullptr;
};

// The period's line as the windows and the report show it, e.g. "01/10/2025 a 31/01/2026:
// 4.585 ± 1.137 MJ mm h⁻¹ ha⁻¹ (61,9 % do ano)".
QString TextoPeriodo(const ErosividadePeriodo& periodo);
