#include "report/GraficoMensal.h"

#include "common/Excecoes.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor CorFundo(Qt::white);
const QColor CorTexto(0x33, 0x33, 0x33);
const QColor CorGrade(0xdd, 0xdd, 0xdd);
const QColor CorEixo(0x66, 0x66, 0x66);
// The bars' ramp: pale blue for a dry month through a clear mid blue to dark blue for
// the year's largest. Blue stays well above red all along, so bars never read as the grey
// of the grid or the text.
const std::array<QColor, 3> RampaDasBarras = {QColor(200, 220, 240), QColor(66, 146, 198), QColor(8, 48, 107)};

QColor CorDaBarra(double fracaoDoMaior)
{
    const double posicao = std::clamp(fracaoDoMaior, 0.0, 1.0) * (RampaDasBarras.size() - 1);
    const std::size_t trecho = std::min<std::size_t>(static_cast<std::size_t>(posicao), RampaDasBarras.size() - 2);
    const double t = posicao - static_cast<double>(trecho);
    const QColor& de = RampaDasBarras[trecho];
    const QColor& ate = RampaDasBarras[trecho + 1];
    const auto mistura = [t](int a, int b) { return static_cast<int>(std::lround(a + t * (b - a))); };
    return QColor(mistura(de.red(), ate.red()), mistura(de.green(), ate.green()), mistura(de.blue(), ate.blue()));
}

bool Desenhavel(double valor) { return std::isfinite(valor) && valor > 0.0; }

// The y axis from zero to a round top: steps of 1, 2, 2.5 or 5 times a power of ten,
// about six of them, so that the labels read as round numbers at any scale.
struct EscalaVertical {
    double topo = 1.0;
    double passo = 0.25;
    int divisoes = 4;
    int decimais = 2;
};

EscalaVertical EscalaPara(double maior)
{
    EscalaVertical escala;
    if (!Desenhavel(maior))
        return escala;
    const double bruto = maior / 6.0;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    escala.passo = 10.0 * potencia;
    for (double mantissa : {1.0, 2.0, 2.5, 5.0}) {
        if (mantissa * potencia >= bruto) {
            escala.passo = mantissa * potencia;
            break;
        }
    }
    escala.divisoes = std::max(1, static_cast<int>(std::ceil(maior / escala.passo - 1e-9)));
    escala.topo = escala.divisoes * escala.passo;
    escala.decimais = 0;
    while (escala.decimais < 6) {
        const double escalado = escala.passo * std::pow(10.0, escala.decimais);
        if (std::abs(escalado - std::round(escalado)) < 1e-6 * escalado)
            break;
        ++escala.decimais;
    }
    return escala;
}

QFont FontePixels(const QFont& base, double pixels, bool negrito = false)
{
    QFont fonte(base);
    fonte.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    fonte.setBold(negrito);
    return fonte;
}

// The fonts of the chart and their measures, all from one unit.
struct Letras {
    double unidade = 0.0;
    double margem = 0.0;
    QFont titulo, eixo, marcas, valores;
    QFontMetricsF medidasTitulo, medidasEixo, medidasMarcas, medidasValores;
};

// One unit sets every font and margin, from the area's width and height alike, so that a
// wide strip and a near-square picture both keep readable text.
Letras LetrasPara(const QPainter& pintor, const QRectF& area)
{
    const double unidade = std::clamp(std::min(area.width() / 48.0, area.height() / 24.0), 5.0, 400.0);
    const QFont base = pintor.font();
    const QFont titulo = FontePixels(base, 1.15 * unidade, true);
    const QFont eixo = FontePixels(base, 0.9 * unidade);
    const QFont marcas = FontePixels(base, 0.85 * unidade);
    const QFont valores = FontePixels(base, 0.75 * unidade);
    return {unidade,
            0.6 * unidade,
            titulo,
            eixo,
            marcas,
            valores,
            QFontMetricsF(titulo, pintor.device()),
            QFontMetricsF(eixo, pintor.device()),
            QFontMetricsF(marcas, pintor.device()),
            QFontMetricsF(valores, pintor.device())};
}

// The plot's box within the area, and its vertical scale.
struct Plano {
    double topo, fundo, esquerda, direita;
    EscalaVertical escala;

    double Altura() const { return fundo - topo; }
    double Largura() const { return direita - esquerda; }
    double Y(double valor) const { return fundo - valor / escala.topo * Altura(); }
};

// The title across the top; the bottom of its box.
double DesenhaTitulo(QPainter& pintor, const QRectF& area, const Letras& l, const QString& titulo)
{
    pintor.setPen(CorTexto);
    pintor.setFont(l.titulo);
    const QRectF caixa(area.left() + l.margem, area.top() + l.margem, area.width() - 2 * l.margem,
                       l.medidasTitulo.height());
    pintor.drawText(caixa, Qt::AlignHCenter | Qt::AlignTop,
                    l.medidasTitulo.elidedText(titulo, Qt::ElideRight, caixa.width()));
    return caixa.bottom();
}

// The horizontal grid lines and their values at the left of the plot.
void DesenhaMarcas(QPainter& pintor, const Letras& l, const Plano& p, const QStringList& marcas, double larguraMarcas)
{
    const double espessura = std::max(1.0, l.unidade / 14.0);
    pintor.setFont(l.marcas);
    for (int i = 0; i <= p.escala.divisoes; ++i) {
        const double y = p.Y(i * p.escala.passo);
        if (i > 0) {
            pintor.setPen(QPen(CorGrade, espessura));
            pintor.drawLine(QPointF(p.esquerda, y), QPointF(p.direita, y));
        }
        pintor.setPen(CorTexto);
        const QRectF caixa(p.esquerda - 0.3 * l.unidade - larguraMarcas, y - l.medidasMarcas.height() / 2.0,
                           larguraMarcas, l.medidasMarcas.height());
        pintor.drawText(caixa, Qt::AlignRight | Qt::AlignVCenter, marcas[i]);
    }
}

// The axis title reads upwards along the left edge: turned a quarter to the left, the
// painter's y runs rightwards and its x upwards, centred on the plot.
void DesenhaRotuloEixo(QPainter& pintor, const QRectF& area, const Letras& l, const Plano& p)
{
    pintor.save();
    pintor.translate(area.left() + l.margem, (p.topo + p.fundo) / 2.0);
    pintor.rotate(-90.0);
    pintor.setFont(l.eixo);
    pintor.setPen(CorTexto);
    const QString rotuloEixo = QStringLiteral("EI30 (MJ mm h⁻¹ ha⁻¹)");
    const double altura = p.Altura();
    pintor.drawText(QRectF(-altura / 2.0, 0.0, altura, l.medidasEixo.height()), Qt::AlignHCenter | Qt::AlignTop,
                    l.medidasEixo.elidedText(rotuloEixo, Qt::ElideRight, altura));
    pintor.restore();
}

// A bar per month, its value above it when every value fits its month's slot (crowded
// labels help nobody), and the month's name below.
void DesenhaBarras(QPainter& pintor, const Letras& l, const Plano& p, const EI30DoAno& ei30, double maior,
                   const QLocale& brasil)
{
    const double faixa = p.Largura() / static_cast<double>(ei30.size());
    const double larguraBarra = 0.7 * faixa;
    QStringList valores;
    double larguraValores = 0.0;
    for (double valor : ei30) {
        valores << (Desenhavel(valor) ? brasil.toString(valor, 'f', 0) : QString());
        larguraValores = std::max(larguraValores, l.medidasValores.horizontalAdvance(valores.last()));
    }
    const bool mostraValores = larguraValores <= 0.96 * faixa;

    for (std::size_t mes = 0; mes < ei30.size(); ++mes) {
        const double centro = p.esquerda + (static_cast<double>(mes) + 0.5) * faixa;
        const double valor = ei30[mes];
        if (Desenhavel(valor)) {
            const double y = p.Y(valor);
            pintor.fillRect(QRectF(centro - larguraBarra / 2.0, y, larguraBarra, p.fundo - y),
                            CorDaBarra(valor / maior));
            if (mostraValores) {
                pintor.setFont(l.valores);
                pintor.setPen(CorTexto);
                pintor.drawText(QRectF(centro - faixa / 2.0, y - l.medidasValores.height() - 0.15 * l.unidade, faixa,
                                       l.medidasValores.height()),
                                Qt::AlignHCenter | Qt::AlignBottom, valores[static_cast<int>(mes)]);
            }
        }
        pintor.setFont(l.marcas);
        pintor.setPen(CorTexto);
        pintor.drawText(QRectF(centro - faixa / 2.0, p.fundo + 0.3 * l.unidade, faixa, l.medidasMarcas.height()),
                        Qt::AlignHCenter | Qt::AlignTop, AbreviaturaMes(static_cast<int>(mes)));
    }
}

} // namespace

QString AbreviaturaMes(int mes)
{
    static const QStringList Abreviaturas = {QStringLiteral("Jan"), QStringLiteral("Fev"), QStringLiteral("Mar"),
                                             QStringLiteral("Abr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
                                             QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Set"),
                                             QStringLiteral("Out"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    return Abreviaturas.value(mes);
}

void DesenhaGraficoMensal(QPainter& pintor, const QRectF& area, const EI30DoAno& ei30, const QString& titulo)
{
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return;
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    pintor.fillRect(area, CorFundo);

    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    double maior = 0.0;
    for (double valor : ei30) {
        if (Desenhavel(valor))
            maior = std::max(maior, valor);
    }
    const EscalaVertical escala = EscalaPara(maior);
    const Letras l = LetrasPara(pintor, area);
    const double baseTitulo = DesenhaTitulo(pintor, area, l, titulo);

    QStringList marcas;
    double larguraMarcas = 0.0;
    for (int i = 0; i <= escala.divisoes; ++i) {
        marcas << brasil.toString(i * escala.passo, 'f', escala.decimais);
        larguraMarcas = std::max(larguraMarcas, l.medidasMarcas.horizontalAdvance(marcas.last()));
    }
    // Room above the plot for the tallest bar's value, below it for the month names.
    const Plano p{baseTitulo + 0.5 * l.unidade + l.medidasValores.height() + 0.2 * l.unidade,
                  area.bottom() - l.margem - l.medidasMarcas.height() - 0.3 * l.unidade,
                  area.left() + l.margem + l.medidasEixo.height() + 0.4 * l.unidade + larguraMarcas + 0.3 * l.unidade,
                  area.right() - l.margem, escala};
    if (p.Altura() <= 1.0 || p.Largura() <= 1.0) {
        pintor.restore();
        return;
    }
    DesenhaMarcas(pintor, l, p, marcas, larguraMarcas);
    DesenhaRotuloEixo(pintor, area, l, p);
    DesenhaBarras(pintor, l, p, ei30, maior, brasil);

    const double espessura = std::max(1.0, l.unidade / 14.0);
    pintor.setPen(QPen(CorEixo, espessura));
    pintor.drawLine(QPointF(p.esquerda, p.fundo), QPointF(p.direita, p.fundo));
    pintor.drawLine(QPointF(p.esquerda, p.topo - 0.2 * l.unidade), QPointF(p.esquerda, p.fundo));
    pintor.restore();
}

QImage ImagemGraficoMensal(const EI30DoAno& ei30, const QString& titulo, QSize tamanho)
{
    if (tamanho.isEmpty())
        throw ERangeError(QStringLiteral("O gráfico mensal precisa de uma figura com largura e altura.").toStdString());
    QImage figura(tamanho, QImage::Format_RGB32);
    figura.fill(CorFundo);
    QPainter pintor(&figura);
    DesenhaGraficoMensal(pintor, QRectF(QPointF(0.0, 0.0), QSizeF(tamanho)), ei30, titulo);
    return figura;
}
