#pragma once
// The map picture: the state over a pale background with a one-degree graticule. Each
// pixel's centre sits on its map point, so a picture pixel and the inside test address
// the same spot.

#include "map/LeitorContorno.h"
#include "map/TransformacaoMapa.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>

class QPainter;

// The state's fill colour (blue).
inline const QColor CorEstadoMapa(0, 0, 255);

// Draws the 448 x 448 view afresh into a painter whose device is at least that large; an
// empty outline gives the background alone.
void DesenhaMapa(QPainter& pintor, const TransformacaoMapa& transformacao, const ContornoEstado& contorno);

// The drawing's steps, shared with the other views of the map.

// The background and the one-degree graticule over the whole view; the painter's state is
// left as it was.
void DesenhaFundoMapa(QPainter& pintor, const TransformacaoMapa& transformacao);

// All rings of one shape in map pixels, odd-even fill, each pixel's map point on whole
// coordinates: draw it translated by half a pixel, with antialiasing.
QPainterPath CaminhoEmPixels(const FormaContorno& forma, const TransformacaoMapa& transformacao);

// The pen of the state's outline.
QPen CanetaContorno();
