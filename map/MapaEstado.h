#pragma once
// The state map without any widget: the data folder, the state-outline layer "sp_lim",
// the pixel -> map-point conversion, the inside test and the map picture. The widget TMap
// shows it; the report and the command-line tool use it directly. Qt Gui only.
//
// A map pixel is a pixel of the 448 x 448 map, (0, 0) at the top left; its map point is
// the point ScreenToMapPoint gives for it, and the rendered picture centres each pixel on
// that point, so a widget pixel, a picture pixel and IsInsideState agree.
//
// The layer is an ESRI polygon shapefile in geographic coordinates (x = longitude, y =
// latitude, decimal degrees, negative west and south).

#include "ConversaoTela.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <vector>

class QPainter;

// A point of the map in the layer's coordinates.
struct PontoMapa {
    double X = 0.0; // longitude, degrees east (negative: west)
    double Y = 0.0; // latitude, degrees north (negative: south)

    double Latitude() const { return std::fabs(Y); }  // degrees south
    double Longitude() const { return std::fabs(X); } // degrees west
};

class MapaEstado {
public:
    static constexpr int Largura = 448;
    static constexpr int Altura = 448;
    // Name of the state-outline layer inside the data folder.
    static inline const QString NomeCamada = QStringLiteral("sp_lim");
    // The layer's fill colour (blue).
    static inline const QColor CorCamada = QColor(0, 0, 255);

    explicit MapaEstado(const ConversaoTela& conversao = ConversaoSaoPaulo);

    // Remembers the data folder (also when it fails); true when it exists and can be read.
    // Any layer already added stays until the next AddStateLayer.
    bool OpenDataFolder(const QString& pasta);
    const QString& PastaDados() const { return pasta_; }

    // Reads "sp_lim.shp", ".shx" and ".dbf" from the data folder and makes it the state
    // layer, replacing any earlier one, then prepares the inside test and the picture.
    // Throws EInOutError naming the file when the folder was not opened, a file is missing
    // or the layer is malformed (not polygons, broken records, no shape); the map keeps its
    // previous layer then.
    void AddStateLayer();
    bool TemCamada() const { return !formas_.empty(); }

    // The map point of a map pixel (fractions allowed).
    PontoMapa ScreenToMapPoint(float x, float y) const;

    // True when a shape of the layer holds the map point of (x, y); the rings of one shape
    // follow the odd-even rule, so holes are outside and islands in holes inside. False
    // without a layer. Whole-pixel queries are answered from a table built with the layer.
    bool IsInsideState(float x, float y) const;

    // The current view, 448 x 448: the state over the map background. Cached; built again
    // only when the layer changes.
    const QImage& Imagem() const { return imagem_; }

    // Draws the view afresh into a painter whose device is at least 448 x 448 pixels.
    // Imagem() is this drawing, kept.
    void Desenha(QPainter& pintor) const;

    // Writes the current view as a Windows bitmap (24 bits), 448 x 448, scale 1.0.
    // Throws EInOutError naming the file when it cannot be written.
    void ExportMapPicture(const QString& arquivo) const;

    const ConversaoTela& Conversao() const { return conversao_; }

private:
    struct Forma {
        QPainterPath caminho; // all rings, in map pixels, odd-even fill
        // Closed polygons in degrees (x = lon, y = lat, signed) whose odd-even parities
        // add up to the shape's: the rings, long ones cut into pieces (see Fatia).
        std::vector<QPolygonF> partes;
        std::vector<QRectF> limites; // bounding box of each part, degrees
        QRectF limitesForma;         // bounding box of the shape, degrees
    };

    bool ContemPonto(const PontoMapa& ponto) const;
    void PreparaTabela();
    QPointF ParaPixel(double lon, double lat) const;

    ConversaoTela conversao_;
    QString pasta_;
    std::vector<Forma> formas_;
    // Answers for whole pixels inside tabelaRet_: 1 inside, 0 outside.
    std::vector<std::uint8_t> tabela_;
    QRect tabelaRet_;
    QImage imagem_;
};
