#pragma once
// The program's raindrop, drawn in code so that the window icon, the icon files installed
// for the desktop and the about box show the same drop. The scalable icon
// (app/desktop/pluviar-sp.svg.in) is the same drop in the same 32-unit box.

#include <QImage>
#include <QPainterPath>
#include <QPointF>

// The drop's outline: its round bottom of the given radius centred at `centro`, the tip
// pointing up (1.64 radii above the centre).
QPainterPath CaminhoGota(QPointF centro, double raio);

// The drop on a transparent square of the given side, in pixels.
QImage DesenhaGota(int lado);
