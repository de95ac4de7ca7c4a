#include "map/WidgetMapa.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

WidgetMapa::WidgetMapa(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    // The picture covers every pixel: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WidgetMapa::CarregaContorno()
{
    mapa_.CarregaContorno();
    update();
}

void WidgetMapa::DefineContorno(const ContornoMapa& outro)
{
    mapa_.DefineContorno(outro);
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

// Small enough for a 1024 x 600 screen at 144 dpi, large enough to pick a place on.
QSize WidgetMapa::minimumSizeHint() const { return {MapaEstado::Largura / 2, MapaEstado::Altura / 2}; }

double WidgetMapa::Escala() const { return std::min(width(), height()) / static_cast<double>(MapaEstado::Largura); }

void WidgetMapa::paintEvent(QPaintEvent* evento)
{
    // Only the kept picture is copied; it is drawn on the first paint after a layer change.
    QPainter pintor(this);
    const double escala = Escala();
    if (escala == 1.0) {
        pintor.drawImage(evento->rect(), mapa_.Imagem(), evento->rect());
        return;
    }
    // What the square leaves uncovered keeps the window's background.
    pintor.fillRect(rect(), palette().window());
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    const int lado = static_cast<int>(std::lround(MapaEstado::Largura * escala));
    pintor.drawImage(QRect(0, 0, lado, lado), mapa_.Imagem());
}

namespace {
// The pixel under the pointer: positions may carry fractions on scaled screens.
int Pixel(qreal v) { return static_cast<int>(std::floor(v)); }
} // namespace

std::optional<QPoint> WidgetMapa::PixelDoMapa(QPointF posicao) const
{
    const double escala = Escala();
    if (!(escala > 0.0))
        return std::nullopt;
    const QPoint pixel(Pixel(posicao.x() / escala), Pixel(posicao.y() / escala));
    if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= MapaEstado::Largura || pixel.y() >= MapaEstado::Altura)
        return std::nullopt;
    return pixel;
}

void WidgetMapa::mouseMoveEvent(QMouseEvent* evento)
{
    if (const auto pixel = PixelDoMapa(evento->position()))
        emit PonteiroMoveu(pixel->x(), pixel->y());
}

void WidgetMapa::mouseReleaseEvent(QMouseEvent* evento)
{
    if (const auto pixel = PixelDoMapa(evento->position()))
        emit BotaoSoltou(evento->button(), pixel->x(), pixel->y());
}
