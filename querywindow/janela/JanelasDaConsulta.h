#pragma once
// The other windows the query window opens: the about box, the report, a message and the
// monthly distribution. An empty function opens the real window; tests put their own in,
// so that nothing waits on a window.

#include "DistribuicaoMensal.h"
#include "URelatErosiv.h"

#include <QString>

#include <functional>

class MapaEstado;
class QWidget;

struct JanelasDaConsulta {
    std::function<void()> sobre;
    std::function<void(const DadosRelatorio& dados)> relatorio;
    std::function<void(const QString& titulo, const QString& texto)> informacao;
    // The monthly distribution of a place: its name, annual R, twelve monthly EI30 values,
    // and whether they are a station's own.
    std::function<void(const QString& lugar, double erosividade, const ValoresMensais& ei30, bool daEstacao)> mensal;
};

// Fills every empty function with the real window, opened over the given parent. The map
// and the folder must outlive the parent.
void CompletaJanelas(JanelasDaConsulta& janelas, QWidget* pai, const MapaEstado& mapa, const QString& pastaPrograma);
