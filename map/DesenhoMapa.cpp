#include "map/DesenhoMapa.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Colours of the picture. The state keeps the layer's own blue; around it a pale, slightly
// cool paper tone with a faint one-degree graticule, as on a small printed locator map.
const QColor CorFundo(0xEE, 0xF1, 0xF4);
const QColor CorGrade(0xD6, 0xDC, 0xE3);
const QColor CorContorno(0x00, 0x00, 0x80);

} // namespace

QPainterPath CaminhoEmPixels(const FormaContorno& forma, const TransformacaoMapa& transformacao)
{
    QPainterPath caminho;
    caminho.setFillRule(Qt::OddEvenFill);
    for (const AnelContorno& anel : forma.aneis) {
        QPolygonF anelPixels;
        anelPixels.reserve(static_cast<qsizetype>(anel.size()));
        // Layer coordinates are signed (west and south negative); the transform takes
        // positive degrees west and south.
        for (const PontoMapa& v : anel)
            anelPixels.append(QPointF(transformacao.x(-v.x), transformacao.y(-v.y)));
        caminho.addPolygon(anelPixels);
        caminho.closeSubpath();
    }
    return caminho;
}

QPen CanetaContorno()
{
    // Round joins would cost some tenfold on the dense outline, for no visible gain at this
    // width; a cosmetic pen is cheaper still but fades along the sub-pixel segments.
    return QPen(CorContorno, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}

void DesenhaFundoMapa(QPainter& pintor, const TransformacaoMapa& transformacao)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.fillRect(QRect(0, 0, LarguraMapa, AlturaMapa), CorFundo);
    // Each pixel's centre sits on its map point.
    pintor.translate(0.5, 0.5);

    // One-degree graticule under the state.
    pintor.setPen(QPen(CorGrade, 1.0));
    const double lonOeste = transformacao.longitude(-0.5);
    const double lonLeste = transformacao.longitude(LarguraMapa - 0.5);
    for (double lon = std::ceil(std::min(lonOeste, lonLeste)); lon <= std::max(lonOeste, lonLeste); lon += 1.0) {
        const double x = transformacao.x(lon);
        pintor.drawLine(QPointF(x, -0.5), QPointF(x, AlturaMapa - 0.5));
    }
    const double latNorte = transformacao.latitude(-0.5);
    const double latSul = transformacao.latitude(AlturaMapa - 0.5);
    for (double lat = std::ceil(std::min(latNorte, latSul)); lat <= std::max(latNorte, latSul); lat += 1.0) {
        const double y = transformacao.y(lat);
        pintor.drawLine(QPointF(-0.5, y), QPointF(LarguraMapa - 0.5, y));
    }
    pintor.restore();
}

void DesenhaMapa(QPainter& pintor, const TransformacaoMapa& transformacao, const ContornoEstado& contorno)
{
    DesenhaFundoMapa(pintor, transformacao);
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.translate(0.5, 0.5);
    const QPen caneta = CanetaContorno();
    for (const FormaContorno& forma : contorno) {
        const QPainterPath caminho = CaminhoEmPixels(forma, transformacao);
        pintor.fillPath(caminho, CorEstadoMapa);
        pintor.strokePath(caminho, caneta);
    }
    pintor.restore();
}
