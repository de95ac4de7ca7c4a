#pragma once
// The query window's map control: a 448 x 448 widget showing a MapaEstado it owns. It
// paints the map's cached picture and reports pointer moves (tracking on, so moves without
// a pressed button arrive too) and button releases of any button in map pixels. While
// disabled (QWidget::setEnabled(false)) it delivers no pointer events.

#include "MapaEstado.h"

#include <QWidget>

class WidgetMapa : public QWidget {
    Q_OBJECT
public:
    explicit WidgetMapa(QWidget* parent = nullptr);

    MapaEstado& Mapa() { return mapa_; }
    const MapaEstado& Mapa() const { return mapa_; }

    // The map's operations, repainting where the view changes.
    bool AbrePasta(const QString& pasta) { return mapa_.AbrePasta(pasta); }
    void CarregaContorno();
    void DefineContorno(ContornoEstado contorno);
    PontoMapa PontoMapaDoPixel(double x, double y) const { return mapa_.PontoMapaDoPixel(x, y); }
    bool DentroDoEstado(double x, double y) const { return mapa_.DentroDoEstado(x, y); }
    void ExportaImagem(const QString& arquivo) const { mapa_.ExportaImagem(arquivo); }
    void DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes = {});
    void MostraErosividade(bool mostra);

    QSize sizeHint() const override;

signals:
    void PonteiroMoveu(int x, int y);
    void BotaoSoltou(Qt::MouseButton botao, int x, int y);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    MapaEstado mapa_;
};
