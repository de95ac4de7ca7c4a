#pragma once
// The monthly erosivity chart: twelve bars, January first, over horizontal gridlines, with
// the y axis in EI30 units and the months by their Portuguese abbreviations. Drawn with
// QPainter alone, so that the report's page (which has no widgets) and the monthly window
// show the very same picture.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>

class QPainter;

using EI30DoAno = std::array<double, 12>; // MJ mm h-1 ha-1 per month, January first

// The month's abbreviation, "Jan" ... "Dez"; mes counts from 0.
QString AbreviaturaMes(int mes);

// Draws the chart filling the area: a white ground, the title line on top, then the bars.
// Each bar is coloured by its value on one sequential blue ramp, the year's largest month
// the darkest, and carries its value when the labels fit. A value that is negative or not
// finite is drawn as no bar. Fonts and margins scale with the area, so the picture for a
// printed page and the one on screen look alike. The painter's state is left as found.
void DesenhaGraficoMensal(QPainter& pintor, const QRectF& area, const EI30DoAno& ei30, const QString& titulo);

// The chart as a picture of the given size. ERangeError when the size is empty.
QImage ImagemGraficoMensal(const EI30DoAno& ei30, const QString& titulo, QSize tamanho);
