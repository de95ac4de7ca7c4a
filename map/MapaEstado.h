#pragma once
// The state map without any widget: the data folder, the state-outline layer "sp_lim",
// the pixel -> map-point transform, the inside test and the map picture. The widget WidgetMapa
// shows it; the report and the command-line tool use it directly. Qt Gui only.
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

#include "DesenhoErosividade.h"
#include "DesenhoMapa.h"
#include "InteriorEstado.h"
#include "LeitorContorno.h"
#include "SuperficieMapa.h"
#include "TransformacaoMapa.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

class MapaEstado {
public:
    static constexpr int Largura = LarguraMapa;
    static constexpr int Altura = AlturaMapa;
    // Name of the state-outline layer inside the data folder.
    static inline const QString NomeCamada = QStringLiteral("sp_lim");
    // The layer's fill colour (blue) in the plain map.
    static inline const QColor CorCamada = CorEstadoMapa;

    explicit MapaEstado(const TransformacaoMapa& transformacao = TransformacaoSaoPaulo);

    // Remembers the data folder (also when it fails); true when it exists and can be read.
    // Any layer already added stays until the next CarregaContorno.
    bool AbrePasta(const QString& pasta);
    const QString& Pasta() const { return pasta_; }

    // Reads "sp_lim.shp", ".shx" and ".dbf" from the data folder and makes it the state
    // layer, replacing any earlier one, and prepares the inside test. Throws EInOutError
    // naming the file when the folder was not opened, a file is missing or the layer is
    // malformed (not polygons, broken records, no shape); the map keeps its previous layer
    // then. A new layer drops the erosivity surface, which was computed for the old one.
    void CarregaContorno();
    // Makes an outline already read (by the data folder, PastaDados) the state layer, as
    // CarregaContorno does with the one it reads.
    void DefineContorno(ContornoEstado contorno);
    bool TemCamada() const { return !contorno_.empty(); }
    const ContornoEstado& Contorno() const { return contorno_; }

    // The map point of a map pixel (fractions allowed).
    PontoMapa PontoMapaDoPixel(PontoPixel pixel) const { return PontoDoPixel(transformacao_, pixel); }
    PontoMapa PontoMapaDoPixel(double x, double y) const { return PontoMapaDoPixel(PontoPixel{x, y}); }

    // True when a shape of the layer holds the map point of the pixel (see InteriorEstado).
    // False without a layer.
    bool DentroDoEstado(PontoPixel pixel) const { return interior_.Contem(pixel); }
    bool DentroDoEstado(double x, double y) const { return DentroDoEstado(PontoPixel{x, y}); }
    const InteriorEstado& Interior() const { return interior_; }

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

    const TransformacaoMapa& Transformacao() const { return transformacao_; }

private:
    TransformacaoMapa transformacao_;
    QString pasta_;
    ContornoEstado contorno_;
    InteriorEstado interior_;
    std::optional<SuperficieMapa> superficie_;
    std::vector<QPointF> estacoes_;
    bool mostraErosividade_ = false;
    mutable std::optional<QImage> imagem_;
};
