#pragma once
// The state map without any widget: the outline of ContornoMapa (data folder, layer
// "sp_lim", pixel -> map-point transform, inside test) and the map picture. The widget
// WidgetMapa shows it; the report uses it directly. Qt Gui only.
//
// A map pixel is a pixel of the 448 x 448 map, (0, 0) at the top left; its map point is
// the point PontoMapaDoPixel gives for it, and the picture centres each pixel on that
// point, so a widget pixel, a picture pixel and DentroDoEstado agree.
//
// Loading the layer reads it and builds the inside test; the picture is drawn only when
// first asked for, so that a caller that never shows the map never pays for drawing it.
//
// Two views: the plain map (the state in flat blue) and the erosivity view (the state
// coloured by an erosivity surface, with the stations and a legend; DesenhoErosividade.h).
// The erosivity view is drawn while it is chosen and a surface is given; otherwise the
// plain map, exactly as it has always been drawn. The legend's words need a
// QGuiApplication, as all text Qt draws does; without one it shows its colours alone.

#include "map/ContornoMapa.h"
#include "map/DesenhoErosividade.h"
#include "map/DesenhoMapa.h"
#include "map/SuperficieMapa.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

class MapaEstado : public ContornoMapa {
public:
    // The layer's fill colour (blue) in the plain map.
    static inline const QColor CorCamada = CorEstadoMapa;

    explicit MapaEstado(const TransformacaoMapa& transformacao = TransformacaoSaoPaulo);

    // As ContornoMapa's; a new layer also drops the erosivity surface, which was computed
    // for the old one.
    void CarregaContorno();
    void DefineContorno(ContornoEstado contorno);
    void DefineContorno(const ContornoMapa& outro);

    // The erosivity surface, computed by CalculaSuperficie for this map's interior and
    // transform, and the stations' map pixels (fractions allowed) to mark on it. Empty
    // (std::nullopt): no surface, and the erosivity view shows the plain map until one comes.
    void DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes = {});
    const std::optional<SuperficieMapa>& Superficie() const { return superficie_; }
    const std::vector<QPointF>& Estacoes() const { return estacoes_; }

    // Chooses the erosivity view (true) or the plain map (false, the start).
    void MostraErosividade(bool mostra);
    bool MostrandoErosividade() const { return mostraErosividade_; }
    // True when the picture is the erosivity view: chosen and with a surface.
    bool VistaDeErosividade() const { return mostraErosividade_ && superficie_.has_value(); }

    // The legend the picture carries; empty for the plain map.
    std::optional<LegendaErosividade> Legenda() const;

    // The current view, 448 x 448, as chosen above. Drawn on the first call after the layer,
    // the surface or the view changes and kept; not safe to call from two threads at once.
    const QImage& Imagem() const;

    // Draws the view afresh into a painter whose device is at least 448 x 448 pixels.
    // Imagem() is this drawing, kept.
    void Desenha(QPainter& pintor) const;

    // Writes the current view as a Windows bitmap (24 bits), 448 x 448, scale 1.0.
    // Throws EInOutError naming the file when it cannot be written.
    void ExportaImagem(const QString& arquivo) const;

private:
    std::optional<SuperficieMapa> superficie_;
    std::vector<QPointF> estacoes_;
    bool mostraErosividade_ = false;
    mutable std::optional<QImage> imagem_;
};
