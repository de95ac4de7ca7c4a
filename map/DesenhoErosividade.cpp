/*
 * Paints the erosivity view in layers: the plain map's background and graticule, then the surface
 * as one image of the map's size, then the state's outline and the station dots, then the legend
 * on top. MontaLegenda plans the legend: it picks a corner, lays out its rows and works out the
 * tick values. DesenhaLegenda then draws that plan. Both derive the rows from LinhasDaLegenda with
 * the same two flags, so the frame's height and the bar's place agree. Colours come from
 * PosicaoNaRampa, a 0 to 1 position between the surface's lowest and highest values, and the bar
 * spans that same range.
 */
#include "map/DesenhoErosividade.h"

#include "map/DesenhoMapa.h"
#include "map/RampaViridis.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QColor CorEstacao(0xFF, 0xFF, 0xFF);
const QColor CorBordaEstacao(0x20, 0x20, 0x20);
const QColor CorFundoLegenda(0xFF, 0xFF, 0xFF, 0xE6);
const QColor CorBordaLegenda(0x80, 0x80, 0x80);
const QColor CorTextoLegenda(0x20, 0x20, 0x20);

// The legend's layout, pixels.
constexpr int MargemLegenda = 6; // from the map's edge
constexpr int FolgaLegenda = 6;  // inside its frame
constexpr int LarguraLegenda = 150;
constexpr int AlturaLinha = 13;
constexpr int AlturaBarra = 10;
constexpr int PixelsDaFonte = 10;
constexpr double RaioEstacao = RaioEstacaoNoMapa;

// Enough decimals to tell the ends apart, none for ranges of a hundred and more.
int CasasDecimais(double minimo, double maximo)
{
    // Example: 0.5 to 3.7 gives an amplitude of 3.2 and floor(log10) of 0, so 2 decimals; 250
    // gives 2 - 2 = 0; 0.004 gives 2 - (-3) = 5, clamped to 3. The negated test below also catches
    // a NaN amplitude.
    const double amplitude = maximo - minimo;
    if (!(amplitude > 0.0))
        return std::abs(maximo) >= 100.0 ? 0 : 2;
    return std::clamp(2 - static_cast<int>(std::floor(std::log10(amplitude))), 0, 3);
}

struct Linhas {
    QRect titulo, barra, extremos, unidade, semEstimativa;
    int altura = 0; // of the whole frame
};

// The rows of a legend whose frame starts at the origin.
Linhas LinhasDaLegenda(bool temValores, bool semEstimativa)
{
    // Rows are 138 pixels wide. With values and the swatch: title at y 6, bar at 21, ends at 32,
    // unit at 45, swatch row at 60, y ends at 75, so the height is 79. Without values: title, then
    // the swatch at 21, so the height is 40.
    const int largura = LarguraLegenda - 2 * FolgaLegenda;
    Linhas linhas;
    int y = FolgaLegenda;
    linhas.titulo = QRect(FolgaLegenda, y, largura, AlturaLinha);
    y += AlturaLinha + 2;
    if (temValores) {
        linhas.barra = QRect(FolgaLegenda, y, largura, AlturaBarra);
        y += AlturaBarra + 1;
        linhas.extremos = QRect(FolgaLegenda, y, largura, AlturaLinha);
        y += AlturaLinha;
        linhas.unidade = QRect(FolgaLegenda, y, largura, AlturaLinha);
        y += AlturaLinha + 2;
    }
    if (semEstimativa) {
        linhas.semEstimativa = QRect(FolgaLegenda, y, largura, AlturaLinha);
        y += AlturaLinha + 2;
    }
    // The last row's text leaves some room below it already.
    linhas.altura = y + FolgaLegenda - 2;
    return linhas;
}

// The corners in order of preference: on the state map the lower right is open sea.
std::array<QRect, 4> CantosPossiveis(int altura)
{
    // Corners are ordered lower right, lower left, upper right, upper left, each inset
    // MargemLegenda from the map's edges.
    const int direita = LarguraMapa - MargemLegenda - LarguraLegenda;
    const int baixo = AlturaMapa - MargemLegenda - altura;
    return {QRect(direita, baixo, LarguraLegenda, altura), QRect(MargemLegenda, baixo, LarguraLegenda, altura),
            QRect(direita, MargemLegenda, LarguraLegenda, altura),
            QRect(MargemLegenda, MargemLegenda, LarguraLegenda, altura)};
}

int PixelsComValorEm(const SuperficieMapa& superficie, const QRect& area)
{
    // QRect's right() and bottom() are inclusive, so every pixel under the frame is counted.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += !std::isnan(superficie.Valor(x, y));
    return n;
}

// The surface as a picture of the map's size: the ramp where there is a value, grey inside
// the state where there is none, transparent elsewhere.
QImage ImagemDaSuperficie(const SuperficieMapa& superficie, const InteriorEstado& interior)
{
    QImage imagem(LarguraMapa, AlturaMapa, QImage::Format_ARGB32_Premultiplied);
    // Pixels outside the state with no value stay transparent, so the background drawn earlier
    // shows through.
    imagem.fill(Qt::transparent);
    const QRgb semEstimativa = CorSemEstimativa.rgb();
    for (int y = 0; y < AlturaMapa; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
        for (int x = 0; x < LarguraMapa; ++x) {
            const float valor = superficie.Valor(x, y);
            if (!std::isnan(valor))
                linha[x] = CorViridis(PosicaoNaRampa(superficie, valor)).rgb();
            else if (interior.Contem(PontoPixel{static_cast<double>(x), static_cast<double>(y)}))
                linha[x] = semEstimativa;
        }
    }
    return imagem;
}

QImage ImagemDaBarra(const QSize& tamanho)
{
    QImage barra(tamanho, QImage::Format_RGB32);
    // The divisor is at least 1, so a one-pixel bar does not divide by zero. For the 138-pixel
    // bar, column x shows ramp position x / 137, with both ends included.
    const int ultima = std::max(tamanho.width() - 1, 1);
    for (int x = 0; x < tamanho.width(); ++x) {
        const QRgb cor = CorViridis(static_cast<double>(x) / ultima).rgb();
        for (int y = 0; y < tamanho.height(); ++y)
            barra.setPixel(x, y, cor);
    }
    return barra;
}

// The bar's column that shows a value.
int PixelNaBarra(const LegendaErosividade& legenda, double valor)
{
    const double amplitude = legenda.maximo - legenda.minimo;
    // Example: range 2000 to 8000 and value 6500 give position 0.75; 0.75 * 137 = 102.75 rounds to
    // column left + 103. A flat range puts every tick in the middle, as PosicaoNaRampa does for
    // colours.
    const double posicao = amplitude > 0.0 ? (valor - legenda.minimo) / amplitude : 0.5;
    return legenda.barra.left() + static_cast<int>(std::lround(posicao * (legenda.barra.width() - 1)));
}

namespace {

// Each round value under its tick, kept inside the bar's width, on `linha`.
void EscreveMarcas(QPainter& pintor, const LegendaErosividade& legenda, const QRect& linha, const QFont& fonte)
{
    const QFontMetrics medidas(fonte);
    // Starting far to the left makes the first label always eligible.
    int fimAnterior = linha.left() - 1000;
    for (const auto& [valor, texto] : legenda.marcas) {
        const int x = PixelNaBarra(legenda, valor);
        const int largura = medidas.horizontalAdvance(texto);
        // The label is centred under its tick but slid back inside the row at either end.
        const int esquerda = std::clamp(x - largura / 2, linha.left(), linha.right() + 1 - largura);
        // A text that would touch the one before stays unwritten; its tick remains.
        if (esquerda < fimAnterior + 4)
            continue;
        pintor.drawText(QRect(esquerda, linha.top(), largura, linha.height()), Qt::AlignCenter, texto);
        fimAnterior = esquerda + largura;
    }
}

} // namespace

void DesenhaLegenda(QPainter& pintor, const LegendaErosividade& legenda)
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.fillRect(legenda.caixa, CorFundoLegenda);
    pintor.setPen(CorBordaLegenda);
    pintor.setBrush(Qt::NoBrush);
    // Shrinking by one keeps the one-pixel outline inside the frame's own pixels.
    pintor.drawRect(legenda.caixa.adjusted(0, 0, -1, -1));

    // A non-empty bar means the surface had values, which matches the flag MontaLegenda passed.
    const Linhas linhas = LinhasDaLegenda(!legenda.barra.isEmpty(), legenda.semEstimativa);
    const QPoint origem = legenda.caixa.topLeft();
    if (!legenda.barra.isEmpty()) {
        // The outline lands one pixel outside the bar on each side; the bar image then fills the
        // inside.
        pintor.drawRect(legenda.barra.adjusted(-1, -1, 0, 0));
        pintor.drawImage(legenda.barra.topLeft(), ImagemDaBarra(legenda.barra.size()));
        pintor.setPen(CorTextoLegenda);
        for (const auto& marca : legenda.marcas) {
            const int x = PixelNaBarra(legenda, marca.first);
            // Each tick reaches two pixels into the bar and two pixels below it.
            pintor.drawLine(x, legenda.barra.bottom() - 2, x, legenda.barra.bottom() + 2);
        }
        pintor.setPen(CorBordaLegenda);
    }
    QRect amostra;
    if (legenda.semEstimativa) {
        const QRect linha = linhas.semEstimativa.translated(origem);
        // The swatch is a square of bar height, vertically centred in its row.
        amostra = QRect(linha.left(), linha.center().y() - AlturaBarra / 2, AlturaBarra, AlturaBarra);
        pintor.fillRect(amostra, CorSemEstimativa);
        pintor.drawRect(amostra.adjusted(-1, -1, 0, 0));
    }

    // Qt draws no text without a QGuiApplication: its fonts come from the platform.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont fonte = pintor.font();
        fonte.setPixelSize(PixelsDaFonte);
        pintor.setPen(CorTextoLegenda);
        pintor.setFont(fonte);
        pintor.setRenderHint(QPainter::TextAntialiasing, true);
        // Row rectangles are relative to the frame, so each row is moved to map coordinates before
        // the text is drawn.
        const auto escreve = [&](const QRect& linha, int alinhamento, const QString& texto) {
            pintor.drawText(linha.translated(origem), alinhamento | Qt::AlignVCenter, texto);
        };
        QFont negrito = fonte;
        negrito.setBold(true);
        pintor.setFont(negrito);
        escreve(linhas.titulo, Qt::AlignLeft, QStringLiteral("Erosividade (fator R)"));
        pintor.setFont(fonte);
        if (!legenda.barra.isEmpty()) {
            // EscreveMarcas places labels by absolute bar columns, so it takes the row already
            // translated.
            EscreveMarcas(pintor, legenda, linhas.extremos.translated(origem), fonte);
            escreve(linhas.unidade, Qt::AlignLeft, UnidadeErosividade);
        }
        if (legenda.semEstimativa)
            escreve(linhas.semEstimativa.adjusted(AlturaBarra + 5, 0, 0, 0), Qt::AlignLeft,
                    QStringLiteral("sem estimativa"));
    }
    pintor.restore();
}

} // namespace

double PosicaoNaRampa(const SuperficieMapa& superficie, double valor)
{
    const double amplitude = superficie.Maximo() - superficie.Minimo();
    // The negated test also catches a NaN range, so a surface without values maps to the middle.
    if (!(amplitude > 0.0))
        return 0.5;
    return (valor - superficie.Minimo()) / amplitude;
}

LegendaErosividade MontaLegenda(const SuperficieMapa& superficie)
{
    LegendaErosividade legenda;
    const bool temValores = superficie.TemValores();
    // The swatch is shown when some pixel lacks a value, or when the surface has no values at all.
    legenda.semEstimativa = superficie.PixelsSemValor() > 0 || !temValores;
    legenda.minimo = superficie.Minimo();
    legenda.maximo = superficie.Maximo();

    const Linhas linhas = LinhasDaLegenda(temValores, legenda.semEstimativa);
    int menosCobertos = -1;
    for (const QRect& canto : CantosPossiveis(linhas.altura)) {
        const int cobertos = PixelsComValorEm(superficie, canto);
        // The strict comparison keeps the earlier corner on ties, so preference order decides
        // among equally clear corners. Counts of 12, 0, 0 and 40 pick the lower left.
        if (menosCobertos < 0 || cobertos < menosCobertos) {
            menosCobertos = cobertos;
            legenda.caixa = canto;
        }
    }
    if (temValores) {
        // The bar's rectangle moves from frame-relative to map coordinates in the chosen corner.
        legenda.barra = linhas.barra.translated(legenda.caixa.topLeft());
        const QLocale local(QLocale::Portuguese, QLocale::Brazil);
        const int casas = CasasDecimais(legenda.minimo, legenda.maximo);
        legenda.textoMinimo = local.toString(legenda.minimo, 'f', casas);
        legenda.textoMaximo = local.toString(legenda.maximo, 'f', casas);
        for (double valor : MarcasRedondas(legenda.minimo, legenda.maximo)) {
            // As many decimals as the step needs: "6.500", "2,5".
            const int casasMarca = valor == std::round(valor) ? 0 : (valor * 10 == std::round(valor * 10) ? 1 : 2);
            legenda.marcas.emplace_back(valor, local.toString(valor, 'f', casasMarca));
        }
    }
    return legenda;
}

std::vector<double> MarcasRedondas(double minimo, double maximo)
{
    std::vector<double> marcas;
    if (!std::isfinite(minimo) || !std::isfinite(maximo) || !(maximo > minimo))
        return marcas;
    // The smallest round step that leaves at most five values in the range.
    const double base = std::pow(10.0, std::floor(std::log10((maximo - minimo) / 5.0)));
    for (double fator : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
        const double passo = fator * base;
        // The small tolerance keeps a multiple that the division puts a hair above the minimum by
        // rounding.
        const double primeiro = std::ceil(minimo / passo - 1e-9) * passo;
        std::vector<double> candidatas;
        for (int i = 0;; ++i) {
            const double v = primeiro + i * passo;
            // Stopping at six candidates rejects a step as soon as it is known to be too fine.
            if (v > maximo + passo * 1e-9 || candidatas.size() > 5)
                break;
            // A value that rounding leaves near zero becomes exactly 0, so its label has no minus
            // sign.
            candidatas.push_back(std::abs(v) < passo * 1e-9 ? 0.0 : v);
        }
        if (candidatas.size() <= 5) {
            marcas = std::move(candidatas);
            break;
        }
    }
    return marcas;
}

void DesenhaMapaErosividade(QPainter& pintor, const TransformacaoMapa& transformacao, const ContornoEstado& contorno,
                            const InteriorEstado& interior, const SuperficieMapa& superficie,
                            const std::vector<QPointF>& estacoes)
{
    // Order matters: the surface covers the background, the outline covers the surface's pixel
    // staircase, and the dots and legend stay on top.
    DesenhaFundoMapa(pintor, transformacao);
    // Whole pixels, as the inside test judges them; the outline drawn over them smooths the
    // staircase along the border.
    pintor.drawImage(QPoint(0, 0), ImagemDaSuperficie(superficie, interior));

    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    // Each pixel's centre sits on its map point.
    pintor.translate(0.5, 0.5);
    const QPen caneta = CanetaContorno();
    for (const FormaContorno& forma : contorno)
        pintor.strokePath(CaminhoEmPixels(forma, transformacao), caneta);
    pintor.setPen(QPen(CorBordaEstacao, 1.0));
    pintor.setBrush(CorEstacao);
    for (const QPointF& estacao : estacoes)
        pintor.drawEllipse(estacao, RaioEstacao, RaioEstacao);
    pintor.restore();

    DesenhaLegenda(pintor, MontaLegenda(superficie));
}
