/*
 * Draws the cross-hair overlay on the map widget: two one-pixel black frames, two white coordinate
 * tags and a "calculating" notice, all children of a transparent widget the size of the map.
 * Posiciona stores the marked map pixel and the tag texts, then Dispoe turns that pixel into
 * screen positions with the map's Escala and places the pieces. Esconde hides the four marker
 * pieces but not the notice. The overlay watches the map through an event filter, so a resize of
 * the map lays the marker out again at the new scale without another call to Posiciona.
 */
#include "querywindow/janela/MarcaMapa.h"

#include "map/WidgetMapa.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include <cmath>

namespace {

// What a tag must hold: the widest coordinate text.
const QString TextoMaisLargo = QStringLiteral("00°00'00\"");

// One line of the cross-hair: a black strip over the map that the pointer passes through.
QFrame* LinhaMarca(QWidget* pai, const QString& nome)
{
    auto* linha = new QFrame(pai);
    linha->setObjectName(nome);
    linha->setAutoFillBackground(true);
    QPalette paleta = linha->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    linha->setPalette(paleta);
    linha->hide();
    return linha;
}

// A coordinate tag of the marker: white, bold 11-pixel text, wide enough for its text.
QLabel* EtiquetaMarca(QWidget* pai, const QString& nome)
{
    auto* etiqueta = new QLabel(pai);
    etiqueta->setObjectName(nome);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setAutoFillBackground(true);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta->setPalette(paleta);
    QFont fonte = etiqueta->font();
    fonte.setBold(true);
    fonte.setPixelSize(11);
    etiqueta->setFont(fonte);
    const QFontMetrics medidas(fonte);
    // The width is the widest coordinate text's advance plus 6 pixels of padding, and the height
    // is the font's line height plus 2. The tag is sized once, here.
    etiqueta->resize(medidas.horizontalAdvance(TextoMaisLargo) + 6, medidas.height() + 2);
    etiqueta->hide();
    return etiqueta;
}

} // namespace

MarcaMapa::MarcaMapa(WidgetMapa* mapa) : QWidget(mapa)
{
    setObjectName(QStringLiteral("MarcaMapa"));
    // Pointer events fall through to the map underneath. With no system background, the overlay
    // paints nothing of its own over the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    linhaVertical_ = LinhaMarca(this, QStringLiteral("Ex"));
    linhaHorizontal_ = LinhaMarca(this, QStringLiteral("Ey"));
    etiquetaLatitude_ = EtiquetaMarca(this, QStringLiteral("PanelLat"));
    etiquetaLongitude_ = EtiquetaMarca(this, QStringLiteral("PanelLon"));
    avisoCalculando_ = new QLabel(QStringLiteral("Calculando o mapa de erosividade…"), this);
    avisoCalculando_->setObjectName(QStringLiteral("Calculando"));
    avisoCalculando_->setAutoFillBackground(true);
    avisoCalculando_->setMargin(4);
    avisoCalculando_->adjustSize();
    avisoCalculando_->hide();
    // The overlay starts out covering the map's rect; eventFilter keeps it in step after each
    // resize.
    setGeometry(mapa->rect());
    // The filter goes on the map itself, which is the parent that eventFilter compares against.
    mapa->installEventFilter(this);
}

bool MarcaMapa::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only the map's resize is handled here. The event is passed on rather than consumed, so the
    // map still sees it.
    if (objeto == parent() && evento->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        Dispoe();
    }
    return QWidget::eventFilter(objeto, evento);
}

void MarcaMapa::Posiciona(QPoint pixel, const QString& latitude, const QString& longitude)
{
    pixel_ = pixel;
    etiquetaLatitude_->setText(latitude);
    etiquetaLongitude_->setText(longitude);
    Dispoe();
    // The pieces are laid out before they are shown, so they appear at the new spot rather than
    // the old one.
    for (QWidget* peca : {static_cast<QWidget*>(linhaVertical_), static_cast<QWidget*>(linhaHorizontal_),
                          static_cast<QWidget*>(etiquetaLatitude_), static_cast<QWidget*>(etiquetaLongitude_)})
        peca->show();
    // Raised so the overlay sits above any other children of the map.
    raise();
}

void MarcaMapa::Esconde()
{
    for (QWidget* peca : {static_cast<QWidget*>(linhaVertical_), static_cast<QWidget*>(linhaHorizontal_),
                          static_cast<QWidget*>(etiquetaLatitude_), static_cast<QWidget*>(etiquetaLongitude_)})
        peca->hide();
}

void MarcaMapa::MostraAvisoCalculando(bool mostra)
{
    avisoCalculando_->setVisible(mostra);
    if (mostra)
        raise();
}

void MarcaMapa::Dispoe()
{
    // The map's square at its current scale.
    const double escala = static_cast<const WidgetMapa*>(parentWidget())->Escala();
    const int largura = static_cast<int>(std::lround(MapaEstado::Largura * escala));
    const int altura = static_cast<int>(std::lround(MapaEstado::Altura * escala));
    // The notice sits 6 pixels in from the left and bottom of the scaled map square, not of the
    // widget's rect.
    avisoCalculando_->move(6, altura - avisoCalculando_->height() - 6);
    // This takes the centre of the map pixel. For example, pixel 10 at scale 2 gives floor(21) =
    // 21, inside screen pixels 20 and 21; at scale 1 it gives floor(10.5) = 10.
    const int x = static_cast<int>(std::floor((pixel_.x() + 0.5) * escala));
    const int y = static_cast<int>(std::floor((pixel_.y() + 0.5) * escala));
    linhaVertical_->setGeometry(x, 0, 1, altura);
    linhaHorizontal_->setGeometry(0, y, largura, 1);
    // The tags keep clear of the map's edges and of the marker's lines.
    const int larguraEtiqueta = etiquetaLongitude_->width();
    // The longitude tag goes 3 pixels right of the vertical line unless it would pass the right
    // edge; then it goes to the line's left. For example, with width 500, tag 60 and x 450: 450 +
    // 60 + 4 = 514 > 500, so the tag moves to 388.
    etiquetaLongitude_->move(x + larguraEtiqueta + 4 > largura ? x - larguraEtiqueta - 2 : x + 3, 3);
    // The latitude tag sits at the left edge when the vertical line is more than the tag width
    // plus 8 pixels in; otherwise it sits at the right edge, so it never covers the line. It is
    // centred vertically on the horizontal line.
    etiquetaLatitude_->move(x > larguraEtiqueta + 8 ? 1 : largura - larguraEtiqueta - 1,
                            y - etiquetaLatitude_->height() / 2);
}
