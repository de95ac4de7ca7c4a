#pragma once
// The erosivity view of the map: the surface painted over the state in the viridis ramp,
// stretched from its lowest to its highest value, with the plain map's background,
// graticule and outline, the stations as small dots and a legend in the corner of the map
// where it hides the least of the state.

#include "map/InteriorEstado.h"
#include "map/LeitorContorno.h"
#include "map/SuperficieMapa.h"
#include "map/TransformacaoMapa.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

class QPainter;

// The colour of pixels inside the state for which the estimate gave no value.
inline const QColor CorSemEstimativa(0xB4, 0xB4, 0xB4);

// The unit of the erosivity, as the legend writes it.
inline const QString UnidadeErosividade = QStringLiteral(u"MJ mm h⁻¹ ha⁻¹ ano⁻¹");

// The radius of a station's dot on the coloured map, map pixels; a click inside it picks
// the station.
inline constexpr double RaioEstacaoNoMapa = 2.5;

// Where a value falls on the ramp: 0 at the surface's lowest value, 1 at its highest; the
// middle when the surface is flat.
double PosicaoNaRampa(const SuperficieMapa& superficie, double valor);

// The legend of a surface, in map pixels.
struct LegendaErosividade {
    QRect caixa;         // its frame
    QRect barra;         // the colour bar: its left column shows the lowest value, its right the highest
    double minimo = 0.0; // the range the ramp spans: the surface's; NaN when it has no value
    double maximo = 0.0;
    QString textoMinimo; // the range as written, rounded; empty when the surface has no value
    QString textoMaximo;
    bool semEstimativa = false; // a grey swatch says what pixels without an estimate look like
    // Round values inside the range, up to five, each with its text, ticked under the bar
    // so that a colour can be read as a number; empty when the surface has no value.
    std::vector<std::pair<double, QString>> marcas;
};

// Round values between minimo and maximo, both included, at the smallest step of 1, 2, 2.5
// or 5 times a power of ten that leaves at most five: usually four or five, three when the
// range falls just past a step. Empty for a range that is empty or not finite.
std::vector<double> MarcasRedondas(double minimo, double maximo);

LegendaErosividade MontaLegenda(const SuperficieMapa& superficie);

// Draws the 448 x 448 view afresh into a painter whose device is at least that large.
// estacoes are map pixels (fractions allowed). The legend's words need a QGuiApplication
// (Qt draws no text without one); without one the legend shows its colours alone.
void DesenhaMapaErosividade(QPainter& pintor, const TransformacaoMapa& transformacao, const ContornoEstado& contorno,
                            const InteriorEstado& interior, const SuperficieMapa& superficie,
                            const std::vector<QPointF>& estacoes);
