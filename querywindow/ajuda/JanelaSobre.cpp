#include "querywindow/ajuda/JanelaSobre.h"

#include "querywindow/ajuda/IconeGota.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

constexpr int LarguraJanela = 558;
constexpr int AlturaJanela = 341;
constexpr int LarguraFigura = 559;
constexpr int AlturaFigura = 340;

// The state flag's colours.
const QColor Preto(0x1a, 0x1a, 0x1a);
const QColor Branco(0xff, 0xff, 0xff);
const QColor Vermelho(0xd2, 0x1f, 0x26);
const QColor AzulChuva(0x1f, 0x6f, 0xb5);
const QColor Fundo(0xf7, 0xf8, 0xf6);
const QColor Tinta(0x22, 0x2a, 0x33);
const QColor TintaSuave(0x5c, 0x66, 0x70);

// A simplified outline of the state, (degrees west, degrees south): enough to be
// recognised at this size; the map itself uses the real layer.
constexpr std::array<std::pair<double, double>, 37> Contorno{{
    {53.10, 22.62}, {52.55, 22.15}, {52.10, 21.60}, {51.65, 21.05}, {51.20, 20.55}, {50.75, 20.10}, {50.20, 19.98},
    {49.60, 19.95}, {49.05, 20.05}, {48.60, 20.05}, {48.20, 19.85}, {47.75, 19.98}, {47.30, 20.18}, {47.05, 20.55},
    {46.80, 21.00}, {46.68, 21.50}, {46.55, 21.95}, {46.20, 22.35}, {45.75, 22.60}, {45.25, 22.45}, {44.75, 22.40},
    {44.20, 22.70}, {44.65, 23.30}, {45.30, 23.75}, {45.95, 23.95}, {46.55, 24.10}, {47.15, 24.50}, {47.70, 24.90},
    {48.10, 25.30}, {48.40, 25.00}, {48.60, 24.70}, {49.20, 24.35}, {49.55, 23.90}, {49.90, 23.05}, {50.60, 22.90},
    {51.50, 22.60}, {52.30, 22.50},
}};

QPainterPath CaminhoDoEstado(const QRectF& caixa)
{
    double oesteMax = 0, oesteMin = 1e9, sulMax = 0, sulMin = 1e9;
    for (const auto& [oeste, sul] : Contorno) {
        oesteMax = std::max(oesteMax, oeste);
        oesteMin = std::min(oesteMin, oeste);
        sulMax = std::max(sulMax, sul);
        sulMin = std::min(sulMin, sul);
    }
    // Same scale on both axes, so the state keeps its shape.
    const double escala = std::min(caixa.width() / (oesteMax - oesteMin), caixa.height() / (sulMax - sulMin));
    const double x0 = caixa.center().x() - (oesteMax - oesteMin) * escala / 2;
    const double y0 = caixa.center().y() - (sulMax - sulMin) * escala / 2;
    QPainterPath caminho;
    bool primeiro = true;
    for (const auto& [oeste, sul] : Contorno) {
        const QPointF p(x0 + (oesteMax - oeste) * escala, y0 + (sul - sulMin) * escala);
        if (primeiro)
            caminho.moveTo(p);
        else
            caminho.lineTo(p);
        primeiro = false;
    }
    caminho.closeSubpath();
    return caminho;
}

QFont Fonte(int pixels, int peso = QFont::Normal, bool italico = false)
{
    QFont f = QGuiApplication::font();
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setWeight(static_cast<QFont::Weight>(peso));
    f.setItalic(italico);
    return f;
}

void DesenhaBandeiraNoEstado(QPainter& p, const QRectF& caixa)
{
    const QPainterPath estado = CaminhoDoEstado(caixa);
    const QRectF limites = estado.boundingRect();

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawPath(estado.translated(3, 4)); // soft shadow
    p.setClipPath(estado);
    // Thirteen horizontal stripes, black at top and bottom, as on the flag.
    const double faixa = limites.height() / 13.0;
    for (int i = 0; i < 13; ++i) {
        p.fillRect(QRectF(limites.left(), limites.top() + i * faixa, limites.width(), faixa + 0.5),
                   i % 2 == 0 ? Preto : Branco);
    }
    // The red canton with its white disc in the upper left.
    const QRectF canto(limites.left(), limites.top(), limites.width() * 0.42, faixa * 7);
    p.fillRect(canto, Vermelho);
    const double raioDisco = faixa * 2.2;
    p.setBrush(Branco);
    p.drawEllipse(canto.center(), raioDisco, raioDisco);
    p.restore();

    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Preto, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(estado);
    p.restore();
}

void DesenhaGota(QPainter& p, QPointF centro, double raio)
{
    const QPainterPath gota = CaminhoGota(centro, raio);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawPath(gota.translated(4, 5));
    QLinearGradient grad(centro.x() - raio, centro.y() - raio * 2.3, centro.x() + raio, centro.y() + raio);
    grad.setColorAt(0.0, QColor(0x8e, 0xc9, 0xf2));
    grad.setColorAt(0.55, AzulChuva);
    grad.setColorAt(1.0, QColor(0x0e, 0x3f, 0x6e));
    p.setBrush(grad);
    p.setPen(QPen(Branco, 2.5));
    p.drawPath(gota);
    // Highlight, as light catching the drop.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(centro.x() - raio * 0.45, centro.y() - raio * 0.35), raio * 0.16, raio * 0.30);
    p.restore();
}

// A small rounded badge: a symbol on the left and the name with a caption on the right.
void DesenhaEmblema(QPainter& p, const QRectF& area, const QString& sigla, const QString& legenda, const QColor& cor,
                    bool folha)
{
    p.save();
    const QRectF simbolo(area.left(), area.top(), area.height(), area.height());
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    if (folha) {
        p.drawRoundedRect(simbolo, 7, 7);
        // Three connected nodes: a network.
        p.setPen(QPen(Branco, 2.0, Qt::SolidLine, Qt::RoundCap));
        const QPointF a = simbolo.topLeft() + QPointF(simbolo.width() * 0.28, simbolo.height() * 0.70);
        const QPointF b = simbolo.topLeft() + QPointF(simbolo.width() * 0.50, simbolo.height() * 0.30);
        const QPointF c = simbolo.topLeft() + QPointF(simbolo.width() * 0.74, simbolo.height() * 0.64);
        p.drawLine(a, b);
        p.drawLine(b, c);
        p.drawLine(a, c);
        p.setPen(Qt::NoPen);
        p.setBrush(Branco);
        for (const QPointF& n : {a, b, c})
            p.drawEllipse(n, 3.2, 3.2);
    } else {
        p.drawEllipse(simbolo);
        // A sprout: the agronomic institute.
        p.setPen(QPen(Branco, 2.0, Qt::SolidLine, Qt::RoundCap));
        const QPointF base = simbolo.center() + QPointF(0, simbolo.height() * 0.28);
        const QPointF topo = simbolo.center() + QPointF(0, -simbolo.height() * 0.12);
        p.drawLine(base, topo);
        p.setPen(Qt::NoPen);
        p.setBrush(Branco);
        QPainterPath folhaEsq;
        folhaEsq.moveTo(topo);
        folhaEsq.quadTo(topo + QPointF(-simbolo.width() * 0.30, -simbolo.height() * 0.05),
                        topo + QPointF(-simbolo.width() * 0.26, -simbolo.height() * 0.26));
        folhaEsq.quadTo(topo + QPointF(-simbolo.width() * 0.05, -simbolo.height() * 0.22), topo);
        p.drawPath(folhaEsq);
        QTransform espelho;
        espelho.translate(topo.x(), 0).scale(-1, 1).translate(-topo.x(), 0);
        p.drawPath(espelho.map(folhaEsq).translated(0, simbolo.height() * 0.10));
    }
    p.setPen(Tinta);
    p.setFont(Fonte(15, QFont::Bold));
    const double xTexto = simbolo.right() + 9;
    p.drawText(QRectF(xTexto, area.top() - 1, area.right() - xTexto, area.height() / 2 + 2),
               Qt::AlignLeft | Qt::AlignBottom, sigla);
    p.setPen(TintaSuave);
    p.setFont(Fonte(11));
    p.drawText(QRectF(xTexto, area.top() + area.height() / 2 + 1, area.right() - xTexto, area.height() / 2),
               Qt::AlignLeft | Qt::AlignTop, legenda);
    p.restore();
}

} // namespace

namespace {

// Background: a light page with a band of the flag's red along the top.
void DesenhaFundo(QPainter& p)
{
    QLinearGradient fundo(0, 0, 0, AlturaFigura);
    fundo.setColorAt(0.0, Branco);
    fundo.setColorAt(1.0, Fundo);
    p.fillRect(QRect(0, 0, LarguraFigura, AlturaFigura), fundo);
    p.fillRect(QRectF(0, 0, LarguraFigura, 6), Vermelho);
    p.fillRect(QRectF(0, 6, LarguraFigura, 3), Preto);
}

// Left: the state in the flag's colours with a raindrop over it.
void DesenhaEstado(QPainter& p)
{
    const QRectF areaMapa(22, 52, 236, 180);
    QRadialGradient halo(areaMapa.center(), 150);
    halo.setColorAt(0.0, QColor(0xdd, 0xec, 0xf7));
    halo.setColorAt(1.0, QColor(0xdd, 0xec, 0xf7, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(areaMapa.center(), 150, 120);
    DesenhaBandeiraNoEstado(p, areaMapa);
    DesenhaGota(p, areaMapa.center() + QPointF(22, 4), 34);
}

// Right: name, description, what it gives.
void DesenhaTextos(QPainter& p)
{
    const double xTexto = 272;
    const double largTexto = LarguraFigura - xTexto - 18;
    const QFont fonteNome = Fonte(46, QFont::Bold);
    p.setFont(fonteNome);
    p.setPen(Tinta);
    p.drawText(QRectF(xTexto, 46, largTexto, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pluviar"));
    const int largPluviar = QFontMetrics(fonteNome).horizontalAdvance(QStringLiteral("Pluviar "));
    p.setPen(Vermelho);
    p.drawText(QRectF(xTexto + largPluviar, 46, largTexto - largPluviar, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("SP"));

    // One line, whatever the installed font's width.
    const QString descricao = QStringLiteral("Erosividade da chuva em São Paulo");
    int tamanho = 17;
    while (tamanho > 9 && QFontMetrics(Fonte(tamanho)).horizontalAdvance(descricao) > largTexto)
        --tamanho;
    p.setPen(Tinta);
    p.setFont(Fonte(tamanho));
    p.drawText(QRectF(xTexto, 110, largTexto, 24), Qt::AlignLeft | Qt::AlignVCenter, descricao);

    p.setPen(QPen(QColor(0xd5, 0xd9, 0xdd), 1));
    p.drawLine(QPointF(xTexto, 146.5), QPointF(xTexto + largTexto, 146.5));
    p.setPen(TintaSuave);
    p.setFont(Fonte(12));
    p.drawText(QRectF(xTexto, 156, largTexto, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Fator R da USLE/RUSLE em MJ mm h⁻¹ ha⁻¹ ano⁻¹, das estações meteorológicas "
                              "ou estimado por krigagem das estações para qualquer ponto do estado."));
    p.setFont(Fonte(11));
    p.drawText(QRectF(xTexto, 226, largTexto, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Versão %1").arg(QStringLiteral(PLUVIAR_VERSAO)));
}

// Bottom: who made it and who provided the data.
void DesenhaRodape(QPainter& p)
{
    p.fillRect(QRectF(0, 262, LarguraFigura, AlturaFigura - 262), QColor(0xee, 0xf0, 0xf2));
    p.setPen(QPen(QColor(0xd5, 0xd9, 0xdd), 1));
    p.drawLine(QPointF(0, 262.5), QPointF(LarguraFigura, 262.5));
    DesenhaEmblema(p, QRectF(24, 280, 230, 40), QStringLiteral("NLTV"), QStringLiteral("grupo de pesquisa"),
                   QColor(0x23, 0x5a, 0x8c), true);
    DesenhaEmblema(p, QRectF(282, 280, 250, 40), QStringLiteral("QOR"), QStringLiteral("instituto agronômico"),
                   QColor(0x3c, 0x8a, 0x3e), false);
}

} // namespace

QImage JanelaSobre::Figura()
{
    QImage img(LarguraFigura, AlturaFigura, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DesenhaFundo(p);
    DesenhaEstado(p);
    DesenhaTextos(p);
    DesenhaRodape(p);
    p.end();
    return img;
}

JanelaSobre::JanelaSobre(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), figura_(Figura())
{
    setWindowTitle(QStringLiteral("Sobre"));
    setModal(true);
    setFixedSize(LarguraJanela, AlturaJanela);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Frameless, so it brings its own visible way out.
    auto* fechar = new QToolButton(this);
    fechar->setObjectName(QStringLiteral("FecharSobre"));
    fechar->setText(QStringLiteral("✕"));
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAutoRaise(true);
    fechar->setFixedSize(24, 24);
    fechar->move(LarguraJanela - fechar->width() - 4, 4);
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);
}

JanelaSobre* JanelaSobre::MostraAoIniciar(QWidget* parent, int milissegundos)
{
    auto* sobre = new JanelaSobre(parent);
    sobre->setModal(false);
    sobre->setAttribute(Qt::WA_DeleteOnClose);
    sobre->fechaComQualquerEvento_ = true;
    // Shown over the window without taking the keyboard: what is typed goes to the window.
    sobre->setAttribute(Qt::WA_ShowWithoutActivating);
    sobre->setFocusPolicy(Qt::NoFocus);
    for (QWidget* filho : sobre->findChildren<QWidget*>())
        filho->setFocusPolicy(Qt::NoFocus);
    // Any click or key in the program closes it and still does its own work.
    QCoreApplication::instance()->installEventFilter(sobre);
    QTimer::singleShot(milissegundos, sobre, &QDialog::accept);
    sobre->show();
    return sobre;
}

bool JanelaSobre::eventFilter(QObject* objeto, QEvent* evento)
{
    if (fechaComQualquerEvento_ && isVisible() &&
        (evento->type() == QEvent::KeyPress || evento->type() == QEvent::MouseButtonPress)) {
        // Its own close button closes it by its click; elsewhere the event goes on.
        if (!(objeto->isWidgetType() && isAncestorOf(static_cast<QWidget*>(objeto))))
            QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(objeto, evento);
}

void JanelaSobre::changeEvent(QEvent* evento)
{
    QDialog::changeEvent(evento);
    // Some platforms (window managers that ignore the hint, the offscreen one) activate
    // every window shown; the window below takes the keyboard back at once.
    if (fechaComQualquerEvento_ && evento->type() == QEvent::ActivationChange && isActiveWindow() && parentWidget())
        parentWidget()->window()->activateWindow();
}

void JanelaSobre::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is one pixel wider and one shorter than the window: drawn unscaled from
    // the top left, its last column is cut and the window's last row keeps the page colour.
    p.fillRect(rect(), Fundo);
    p.drawImage(0, 0, figura_);
    p.setPen(QColor(0xb8, 0xbe, 0xc4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1)); // no frame of its own: a hairline border
}

void JanelaSobre::mousePressEvent(QMouseEvent* evento)
{
    evento->accept();
    accept();
}

void JanelaSobre::keyPressEvent(QKeyEvent* evento)
{
    // Keys that type a character (letters, digits, space, Enter, Esc, Backspace) close it;
    // arrows, function keys and modifiers type nothing and are ignored.
    if (!evento->text().isEmpty()) {
        evento->accept();
        accept();
        return;
    }
    evento->ignore();
}

void JanelaSobre::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (tela) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}
