#pragma once
// The marker over the map: a vertical and a horizontal line that cross on the current
// place, and the two coordinate tags beside them, drawn as an overlay of the map widget.
// The overlay covers the map, lets every pointer event through to it and follows its size:
// the marker is kept in map pixels and drawn at the map's current scale.

#include <QPoint>
#include <QWidget>

class QFrame;
class QLabel;
class WidgetMapa;

class MarcaMapa : public QWidget {
    Q_OBJECT
    // The marked map pixel, for whoever checks where the lines cross.
    Q_PROPERTY(QPoint pixel READ Pixel)
public:
    explicit MarcaMapa(WidgetMapa* mapa);

    // Shows the marker on a map pixel with the place's coordinate texts.
    void Posiciona(QPoint pixel, const QString& latitude, const QString& longitude);
    void Esconde();
    QPoint Pixel() const { return pixel_; }

    // The notice shown at the map's lower-left corner while its erosivity view is computed.
    void MostraAvisoCalculando(bool mostra);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Dispoe();

    QPoint pixel_;
    QFrame* linhaVertical_ = nullptr;
    QFrame* linhaHorizontal_ = nullptr;
    QLabel* etiquetaLatitude_ = nullptr;
    QLabel* etiquetaLongitude_ = nullptr;
    QLabel* avisoCalculando_ = nullptr;
};
