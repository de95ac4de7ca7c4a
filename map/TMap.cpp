#include "TMap.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

TMap::TMap(QWidget* parent) : QWidget(parent)
{
    setFixedSize(MapaEstado::Largura, MapaEstado::Altura);
    setMouseTracking(true);
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMap::AddStateLayer()
{
    mapa_.AddStateLayer();
    update();
}

void TMap::DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes)
{
    const bool mudaImagem = mapa_.MostrandoErosividade();
    mapa_.DefineSuperficie(std::move(superficie), std::move(estacoes));
    if (mudaImagem)
        update();
}

void TMap::MostraErosividade(bool mostra)
{
    if (mostra == mapa_.MostrandoErosividade())
        return;
    mapa_.MostraErosividade(mostra);
    update();
}

QSize TMap::sizeHint() const { return {MapaEstado::Largura, MapaEstado::Altura}; }

void TMap::paintEvent(QPaintEvent* evento)
{
    // Only the kept picture is copied; it is drawn on the first paint after a layer change.
    QPainter pintor(this);
    pintor.drawImage(evento->rect(), mapa_.Imagem(), evento->rect());
}

namespace {
// The pixel under the pointer: positions may carry fractions on scaled screens.
int Pixel(qreal v) { return static_cast<int>(std::floor(v)); }
} // namespace

void TMap::mouseMoveEvent(QMouseEvent* evento)
{
    const QPointF p = evento->position();
    emit MouseMove(Pixel(p.x()), Pixel(p.y()));
}

void TMap::mouseReleaseEvent(QMouseEvent* evento)
{
    const QPointF p = evento->position();
    emit MouseUp(evento->button(), Pixel(p.x()), Pixel(p.y()));
}
