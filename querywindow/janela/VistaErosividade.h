#pragma once
// The map's erosivity view as the query window runs it: the surface is computed once per
// data folder (and again when the user's stations change it) on a worker thread, with a
// notice on the map while it runs; the view is
// shown or not as the user chooses; and the status bar learns the value and the station
// under the pointer.

#include "map/SuperficieMapa.h"

#include <QFutureWatcher>
#include <QPointF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MarcaMapa;
class WidgetMapa;

class VistaErosividade {
public:
    // The map and its marker outlive this object.
    VistaErosividade(WidgetMapa* mapa, MarcaMapa* marca);
    // Stops a running computation: it reads what the estimate reads.
    ~VistaErosividade();

    // The erosivity at a place in degrees south and west; NaN where there is none.
    using Estimativa = std::function<double(double latSul, double lonOeste)>;
    struct Estacao {
        QPointF pixel; // map pixel, fractions allowed
        QString nome;
    };
    // Starts computing the surface, stopping one still running; the estimate must stay
    // valid and unchanged until it ends or Para returns.
    void Calcula(Estimativa estima, std::vector<Estacao> estacoes);
    // Stops a running computation at its next pixel and waits for it, so that what its
    // estimate reads may then change; the map keeps the surface it shows.
    void Para();
    void Mostra(bool mostra);
    // What the status bar adds for a map pixel on the coloured map: the value there and
    // the station whose dot is under it. Empty on the plain map.
    QString TextoSob(int x, int y) const;

private:
    WidgetMapa* mapa_;
    MarcaMapa* marca_;
    std::vector<Estacao> estacoes_;
    // Empty when the computation was stopped.
    std::unique_ptr<QFutureWatcher<std::optional<SuperficieMapa>>> calculo_;
    std::shared_ptr<std::atomic<bool>> parar_;
};
