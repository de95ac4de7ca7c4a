/*
 * Builds the raindrop outline from four cubic curves in a 32-unit box, then paints it on a
 * transparent square with a vertical gradient, a dark outline and a white highlight, all scaled to
 * the requested side.
 */
#include "querywindow/ajuda/IconeGota.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPainterPath CaminhoGota(QPointF centro, double raio)
{
    // The 32-unit box of the SVG: the round bottom centred at (16, 20), radius 11.
    const auto p = [&](double x, double y) { return centro + QPointF(x - 16, y - 20) * (raio / 11.0); };
    QPainterPath gota;
    gota.moveTo(p(16, 2));
    // Left half: from the tip at (16, 2) down to the widest point (5, 20), one radius left of the
    // centre, then round to the bottom (16, 30.5).
    gota.cubicTo(p(16, 2), p(5, 15), p(5, 20));
    gota.cubicTo(p(5, 26.5), p(10, 30.5), p(16, 30.5));
    // Right half mirrors the left, back up through (27, 20) to the tip.
    gota.cubicTo(p(22, 30.5), p(27, 26.5), p(27, 20));
    gota.cubicTo(p(27, 15), p(16, 2), p(16, 2));
    gota.closeSubpath();
    return gota;
}

QImage DesenhaGota(int lado)
{
    QImage figura(lado, lado, QImage::Format_ARGB32_Premultiplied);
    figura.fill(Qt::transparent);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Drawn in a 32-unit box scaled to the side, like the SVG's viewBox.
    const qreal s = lado / 32.0;
    // Scaling both centre and radius by s keeps the drop where the 32-unit box puts it; side 64
    // gives s = 2, centre (32, 40), radius 22.
    const QPainterPath gota = CaminhoGota(QPointF(16 * s, 20 * s), 11 * s);
    QLinearGradient cor(0, 0, 0, lado);
    cor.setColorAt(0, QColor(90, 170, 235));
    cor.setColorAt(1, QColor(20, 80, 170));
    // The pen widens with the scale but never drops below one pixel: side 16 gives s = 0.5 and
    // still a 1-pixel pen.
    pintor.setPen(QPen(QColor(15, 55, 120), qMax(1.0, s)));
    pintor.setBrush(cor);
    pintor.drawPath(gota);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(255, 255, 255, 170));
    pintor.drawEllipse(QRectF(10 * s, 17 * s, 4 * s, 7 * s));
    pintor.end();
    return figura;
}
