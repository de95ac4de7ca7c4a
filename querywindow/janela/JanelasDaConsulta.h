#pragma once
// The other windows the query window opens: the about box, the report, a message and the
// monthly distribution. An empty function opens the real window; tests put their own in,
// so that nothing waits on a window.

#include "location/ConsultaLocal.h" // ValoresMensais, through the place layer
#include "report/ArquivoRelatorio.h"

#include <QString>

#include <functional>
#include <optional>

class ConsultaLocal;
class MapaEstado;
class PlanoPerda;
struct ResultadoLocal;
class QWidget;

struct JanelasDaConsulta {
    std::function<void()> sobre;
    std::function<void(const DadosRelatorio& dados)> relatorio;
    std::function<void(const QString& titulo, const QString& texto)> informacao;
    // The monthly distribution of a place: its name, annual R, twelve monthly EI30 values,
    // and whether they are a station's own.
    std::function<void(const QString& lugar, double erosividade, const ValoresMensais& ei30, bool daEstacao)> mensal;
};

// Fills every empty function with the real window, opened over the given parent. The map,
// the plan of the period and the current place must outlive the parent; the monthly window
// works on the plan with the current place's interval.
void CompletaJanelas(JanelasDaConsulta& janelas, QWidget* pai, const MapaEstado& mapa, const QString& pastaPrograma,
                     PlanoPerda& plano, const std::optional<ResultadoLocal>& atual);

// What the report prints for a place: its texts, value, source, interval and warnings,
// the monthly values and the chosen period when the folder has them, where a place with
// no name of its own lies, the marker's position and the moment.
// sedeMunicipal: the place was chosen as a municipality, so its value is the estimate
// at the seat. A station says its INMET code and shows the surface's value beside its own;
// the soil loss goes in when the soil-loss window has a result for this place.
DadosRelatorio DadosDoLugar(const ResultadoLocal& lugar, const ConsultaLocal& consulta, const PlanoPerda& plano,
                            bool mapaColorido, bool sedeMunicipal = false);
