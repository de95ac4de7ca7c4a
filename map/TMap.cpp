#include "TMap.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

WidgetMapa::WidgetMapa(QWidget* parent) : QWidget(parent)
{
    setFixedSize(MapaEstado::Largura, MapaEstado::Altura);
    setMouseTracking(true);
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WidgetMapa::CarregaContorno()
{
    mapa_.CarregaContorno();
    update();
}

void WidgetMapa::DefineContorno(ContornoEstado contorno)
{
    mapa_.DefineContorno(std::move(contorno));
    update();
}

void WidgetMapa::DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes)
{
    const bool mudaImagem = mapa_.MostrandoErosividade();
    mapa_.DefineSuperficie(std::move(superficie), std::move(estacoes));
    if (mudaImagem)
        update();
}

void WidgetMapa::MostraErosividade(bool mostra)
{
    if (mostra == mapa_.MostrandoErosividade())
        return;
    mapa_.MostraErosividade(mostra);
    update();
}

QSize WidgetMapa::sizeHint() const { return {MapaEstado::Largura, MapaEstado::Altura}; }

void WidgetMapa::paintEvent(QPaintEvent* evento)
{
    // Only the kept picture is copied; it is drawn on the first paint after a layer change.
    QPainter pintor(this);
    pintor.drawImage(evento->rect(), mapa_.Imagem(), evento->rect());
}

namespace {
// The pixel under the pointer: positions may carry fractions on scaled screens.
int Pixel(qreal v) { return static_cast<int>(std::floor(v)); }
} // namespace

void WidgetMapa::mouseMoveEvent(QMouseEvent* evento)
{
    const QPointF p = evento->position();
    emit PonteiroMoveu(Pixel(p.x()), Pixel(p.y()));
}

void WidgetMapa::mouseReleaseEvent(QMouseEvent* evento)
{
    const QPointF p = evento->position();
    emit BotaoSoltou(evento->button(), Pixel(p.x()), Pixel(p.y()));
}
