// Pluviar SP: the rainfall erosivity of any point of the state of São Paulo.

#include "Consulta.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The program's icon, a raindrop, drawn at the sizes desktops ask for.
QIcon IconePrograma()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64}) {
        QPixmap figura(lado, lado);
        figura.fill(Qt::transparent);
        QPainter pintor(&figura);
        pintor.setRenderHint(QPainter::Antialiasing);
        const qreal s = lado / 32.0;
        QPainterPath gota;
        gota.moveTo(16 * s, 2 * s);
        gota.cubicTo(16 * s, 2 * s, 5 * s, 15 * s, 5 * s, 20 * s);
        gota.cubicTo(5 * s, 26.5 * s, 10 * s, 30.5 * s, 16 * s, 30.5 * s);
        gota.cubicTo(22 * s, 30.5 * s, 27 * s, 26.5 * s, 27 * s, 20 * s);
        gota.cubicTo(27 * s, 15 * s, 16 * s, 2 * s, 16 * s, 2 * s);
        QLinearGradient cor(0, 0, 0, lado);
        cor.setColorAt(0, QColor(90, 170, 235));
        cor.setColorAt(1, QColor(20, 80, 170));
        pintor.setPen(QPen(QColor(15, 55, 120), qMax(1.0, s)));
        pintor.setBrush(cor);
        pintor.drawPath(gota);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(255, 255, 255, 170));
        pintor.drawEllipse(QRectF(10 * s, 17 * s, 4 * s, 7 * s));
        pintor.end();
        icone.addPixmap(figura);
    }
    return icone;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication aplicacao(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pluviar SP"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pluviar SP"));
    QApplication::setWindowIcon(IconePrograma());

    // The data folder, the help collection and the report lie beside the executable.
    TFConsulta janela(QCoreApplication::applicationDirPath());
    janela.show();
    return QApplication::exec();
}
