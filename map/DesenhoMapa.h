#pragma once
// The map picture: the state over a pale background with a one-degree graticule. Each
// pixel's centre sits on its map point, so a picture pixel and the inside test address
// the same spot.

#include "LeitorContorno.h"
#include "TransformacaoMapa.h"

#include <QColor>

class QPainter;

// The state's fill colour (blue).
inline const QColor CorEstadoMapa(0, 0, 255);

// Draws the 448 x 448 view afresh into a painter whose device is at least that large; an
// empty outline gives the background alone.
void DesenhaMapa(QPainter& pintor, const TransformacaoMapa& transformacao, const ContornoEstado& contorno);
