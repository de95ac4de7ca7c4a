#pragma once
// The query window's map control: a widget showing a MapaEstado it owns. It paints the
// map's cached picture and reports pointer moves (tracking on, so moves without a pressed
// button arrive too) and button releases of any button in map pixels. While disabled
// (QWidget::setEnabled(false)) it delivers no pointer events.
//
// The map keeps its 448 x 448 map pixels and their transform whatever the widget's size:
// the picture is drawn scaled into the largest square that fits, from the top left, and
// the pointer is mapped back through the same factor. Outside that square nothing is
// reported.

#include "map/MapaEstado.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class WidgetMapa : public QWidget {
    Q_OBJECT
public:
    explicit WidgetMapa(QWidget* parent = nullptr);

    MapaEstado& Mapa() { return mapa_; }
    const MapaEstado& Mapa() const { return mapa_; }

    // The map's operations, repainting where the view changes.
    bool AbrePasta(const QString& pasta) { return mapa_.AbrePasta(pasta); }
    void CarregaContorno();
    void DefineContorno(const ContornoMapa& outro);
    PontoMapa PontoMapaDoPixel(double x, double y) const { return mapa_.PontoMapaDoPixel(x, y); }
    bool DentroDoEstado(double x, double y) const { return mapa_.DentroDoEstado(x, y); }
    void ExportaImagem(const QString& arquivo) const { mapa_.ExportaImagem(arquivo); }
    void DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes = {});
    void MostraErosividade(bool mostra);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Widget pixels per map pixel.
    double Escala() const;

signals:
    void PonteiroMoveu(int x, int y);
    void BotaoSoltou(Qt::MouseButton botao, int x, int y);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    // The map pixel under a widget position; empty beside the map's square.
    std::optional<QPoint> PixelDoMapa(QPointF posicao) const;

    MapaEstado mapa_;
};
