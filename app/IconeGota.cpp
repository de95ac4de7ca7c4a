#include "IconeGota.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage DesenhaGota(int lado)
{
    QImage figura(lado, lado, QImage::Format_ARGB32_Premultiplied);
    figura.fill(Qt::transparent);
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Drawn in a 32-unit box scaled to the side, like the SVG's viewBox.
    const qreal s = lado / 32.0;
    QPainterPath gota;
    gota.moveTo(16 * s, 2 * s);
    gota.cubicTo(16 * s, 2 * s, 5 * s, 15 * s, 5 * s, 20 * s);
    gota.cubicTo(5 * s, 26.5 * s, 10 * s, 30.5 * s, 16 * s, 30.5 * s);
    gota.cubicTo(22 * s, 30.5 * s, 27 * s, 26.5 * s, 27 * s, 20 * s);
    gota.cubicTo(27 * s, 15 * s, 16 * s, 2 * s, 16 * s, 2 * s);
    QLinearGradient cor(0, 0, 0, lado);
    cor.setColorAt(0, QColor(90, 170, 235));
    cor.setColorAt(1, QColor(20, 80, 170));
    pintor.setPen(QPen(QColor(15, 55, 120), qMax(1.0, s)));
    pintor.setBrush(cor);
    pintor.drawPath(gota);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(255, 255, 255, 170));
    pintor.drawEllipse(QRectF(10 * s, 17 * s, 4 * s, 7 * s));
    pintor.end();
    return figura;
}
