#include "MapaEstado.h"

#include "Excecoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Colours of the picture. The state keeps the layer's own blue; around it a pale, slightly
// cool paper tone with a faint one-degree graticule, as on a small printed locator map.
const QColor CorFundo(0xEE, 0xF1, 0xF4);
const QColor CorGrade(0xD6, 0xDC, 0xE3);
const QColor CorContorno(0x00, 0x00, 0x80);

// Whole pixels outside this box are answered by the exact test instead of the table,
// which keeps the table small whatever the layer's extent.
const QRect LimiteTabela(-MapaEstado::Largura, -MapaEstado::Altura, 3 * MapaEstado::Largura, 3 * MapaEstado::Altura);

// Half-width, in pixels, of the band around the outline whose pixels are decided by the
// exact test. The rasteriser is off by far less than a thousandth of a pixel, so any band
// that surely holds the points closest to an edge will do; bevelled joins are enough and
// stroke much faster than round ones on a dense outline.
constexpr qreal MeiaFaixaIncerta = 1.0;

QString Nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

[[noreturn]] void ArquivoNaoExiste(const QString& arquivo)
{
    throw EInOutError(QStringLiteral("   O arquivo %1 não existe.   ").arg(Nativo(arquivo)).toStdString());
}

[[noreturn]] void CamadaInvalida(const QString& arquivo, const QString& motivo)
{
    throw EInOutError(QStringLiteral("   O arquivo %1 não é uma camada de polígonos válida: %2.   ")
                          .arg(Nativo(arquivo), motivo)
                          .toStdString());
}

struct FechaShp {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct FechaDbf {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
struct DestroiObjeto {
    void operator()(SHPObject* o) const { SHPDestroyObject(o); }
};

// shapelib reports read errors on stderr; the caller gets our own error instead, so its
// messages are dropped rather than printed behind the user's back.
SAHooks GanchosSilenciosos()
{
    SAHooks ganchos;
    SASetupDefaultHooks(&ganchos);
    ganchos.Error = [](const char*) {};
    return ganchos;
}

// Vertices per piece of a long ring.
constexpr int VerticesPorPedaco = 128;

// Cuts a ring into closed pieces whose odd-even parities add up to the ring's, so that the
// exact test only walks the pieces near the point instead of the whole ring (the real
// outline has tens of thousands of vertices). Piece k holds the vertices from cut k to cut
// k + 1 and is closed by the chord back to cut k; the "skeleton" polygon through the cuts
// holds those chords again, so each chord is crossed twice and cancels, and its own
// closing edge is the ring's. QPolygonF::containsPoint judges a segment the same way in
// either direction, so the cancelling is exact. A piece whose box misses the point adds
// nothing, being closed.
void Fatia(const QPolygonF& anel, std::vector<QPolygonF>& partes)
{
    const qsizetype n = anel.size();
    if (n <= 2 * VerticesPorPedaco) {
        partes.push_back(anel);
        return;
    }
    QPolygonF esqueleto;
    for (qsizetype inicio = 0; inicio < n - 1; inicio += VerticesPorPedaco) {
        const qsizetype fim = std::min(inicio + VerticesPorPedaco, n - 1);
        partes.push_back(anel.mid(inicio, fim - inicio + 1));
        esqueleto.append(anel[inicio]);
    }
    esqueleto.append(anel[n - 1]);
    partes.push_back(std::move(esqueleto));
}

bool EhPoligono(int tipo) { return tipo == SHPT_POLYGON || tipo == SHPT_POLYGONZ || tipo == SHPT_POLYGONM; }

} // namespace

MapaEstado::MapaEstado(const ConversaoTela& conversao)
    : conversao_(conversao), imagem_(Largura, Altura, QImage::Format_RGB32)
{
    QPainter pintor(&imagem_);
    Desenha(pintor);
}

bool MapaEstado::OpenDataFolder(const QString& pasta)
{
    // Remembered even when it fails, so that adding the layer then names the right file.
    const QFileInfo info(pasta);
    pasta_ = info.absoluteFilePath();
    return info.isDir() && QDir(pasta_).isReadable();
}

QPointF MapaEstado::ParaPixel(double lon, double lat) const
{
    // Layer coordinates are signed (west and south negative); the conversion takes
    // positive degrees west and south.
    return {conversao_.PixelX(-lon), conversao_.PixelY(-lat)};
}

void MapaEstado::AddStateLayer()
{
    const QDir dir(pasta_);
    const QString base = dir.filePath(NomeCamada);
    const QString shp = base + QStringLiteral(".shp");
    const QString shx = base + QStringLiteral(".shx");
    const QString dbf = base + QStringLiteral(".dbf");
    if (pasta_.isEmpty() || !QFileInfo(pasta_).isDir())
        ArquivoNaoExiste(shp);
    for (const QString& arquivo : {shp, shx, dbf})
        if (!QFileInfo(arquivo).isFile())
            ArquivoNaoExiste(arquivo);

    SAHooks ganchos = GanchosSilenciosos();
    std::unique_ptr<SHPInfo, FechaShp> h(SHPOpenLL(QFile::encodeName(shp).constData(), "rb", &ganchos));
    if (!h)
        CamadaInvalida(shp, QStringLiteral("cabeçalho ou índice ilegível"));
    std::unique_ptr<DBFInfo, FechaDbf> tabela(DBFOpenLL(QFile::encodeName(dbf).constData(), "rb", &ganchos));
    if (!tabela)
        CamadaInvalida(dbf, QStringLiteral("tabela de atributos ilegível"));

    int registros = 0;
    int tipo = SHPT_NULL;
    SHPGetInfo(h.get(), &registros, &tipo, nullptr, nullptr);
    if (!EhPoligono(tipo))
        CamadaInvalida(shp, QStringLiteral("as formas não são polígonos"));
    if (DBFGetRecordCount(tabela.get()) != registros)
        CamadaInvalida(dbf, QStringLiteral("o número de registros difere do de formas"));

    std::vector<Forma> formas;
    for (int i = 0; i < registros; ++i) {
        std::unique_ptr<SHPObject, DestroiObjeto> obj(SHPReadObject(h.get(), i));
        const QString registro = QStringLiteral("registro %1").arg(i + 1);
        if (!obj)
            CamadaInvalida(shp, registro + QStringLiteral(" ilegível"));
        if (obj->nSHPType == SHPT_NULL)
            continue;
        if (!EhPoligono(obj->nSHPType))
            CamadaInvalida(shp, registro + QStringLiteral(" não é um polígono"));
        if (obj->nParts < 1 || obj->nVertices < 3 || !obj->panPartStart)
            CamadaInvalida(shp, registro + QStringLiteral(" sem anéis"));

        Forma forma;
        forma.caminho.setFillRule(Qt::OddEvenFill);
        for (int p = 0; p < obj->nParts; ++p) {
            const int inicio = obj->panPartStart[p];
            const int fim = p + 1 < obj->nParts ? obj->panPartStart[p + 1] : obj->nVertices;
            if (inicio < 0 || fim > obj->nVertices || fim - inicio < 3)
                CamadaInvalida(shp, registro + QStringLiteral(" com anel inválido"));
            QPolygonF anel;
            QPolygonF anelPixels;
            anel.reserve(fim - inicio);
            anelPixels.reserve(fim - inicio);
            for (int v = inicio; v < fim; ++v) {
                const double x = obj->padfX[v];
                const double y = obj->padfY[v];
                if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 180.0 || std::fabs(y) > 90.0)
                    CamadaInvalida(shp, registro + QStringLiteral(" fora de coordenadas geográficas"));
                anel.append(QPointF(x, y));
                anelPixels.append(ParaPixel(x, y));
            }
            forma.limitesForma |= anel.boundingRect();
            Fatia(anel, forma.partes);
            forma.caminho.addPolygon(anelPixels);
            forma.caminho.closeSubpath();
        }
        for (const QPolygonF& parte : forma.partes)
            forma.limites.push_back(parte.boundingRect());
        formas.push_back(std::move(forma));
    }
    if (formas.empty())
        CamadaInvalida(shp, QStringLiteral("nenhum polígono"));

    formas_ = std::move(formas);
    PreparaTabela();
    QImage imagem(Largura, Altura, QImage::Format_RGB32);
    QPainter pintor(&imagem);
    Desenha(pintor);
    pintor.end();
    imagem_ = std::move(imagem);
}

PontoMapa MapaEstado::ScreenToMapPoint(float x, float y) const
{
    return {-conversao_.Longitude(x), -conversao_.Latitude(y)};
}

bool MapaEstado::ContemPonto(const PontoMapa& ponto) const
{
    const QPointF p(ponto.X, ponto.Y);
    for (const Forma& forma : formas_) {
        if (!forma.limitesForma.contains(p))
            continue;
        // Odd-even over the shape's rings: crossing counts add up part by part, and a part
        // whose box misses the point adds none.
        bool dentro = false;
        for (std::size_t i = 0; i < forma.partes.size(); ++i)
            if (forma.limites[i].contains(p) && forma.partes[i].containsPoint(p, Qt::OddEvenFill))
                dentro = !dentro;
        if (dentro)
            return true;
    }
    return false;
}

void MapaEstado::PreparaTabela()
{
    tabela_.clear();
    tabelaRet_ = QRect();
    QRectF limites;
    for (const Forma& forma : formas_)
        limites |= forma.caminho.boundingRect();
    const QRect ret =
        QRect(
            QPoint(static_cast<int>(std::floor(limites.left())) - 2, static_cast<int>(std::floor(limites.top())) - 2),
            QPoint(static_cast<int>(std::ceil(limites.right())) + 2, static_cast<int>(std::ceil(limites.bottom())) + 2))
            .intersected(LimiteTabela);
    if (ret.isEmpty())
        return;

    // The rasteriser samples pixel centres; shifting by half a pixel puts each pixel's
    // centre on its map point. Fill decides pixels well inside or outside; those near an
    // edge, where the rasteriser's fixed-point rounding could differ, get the exact test.
    QImage preenchido(ret.size(), QImage::Format_Grayscale8);
    QImage faixa(ret.size(), QImage::Format_Grayscale8);
    preenchido.fill(0);
    faixa.fill(0);
    {
        QPainter pp(&preenchido);
        QPainter pf(&faixa);
        for (QPainter* p : {&pp, &pf}) {
            p->setRenderHint(QPainter::Antialiasing, false);
            p->translate(0.5 - ret.left(), 0.5 - ret.top());
        }
        QPen caneta(Qt::white, 2 * MeiaFaixaIncerta, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
        for (const Forma& forma : formas_) {
            pp.fillPath(forma.caminho, Qt::white);
            pf.strokePath(forma.caminho, caneta);
        }
    }

    tabela_.resize(static_cast<std::size_t>(ret.width()) * ret.height());
    for (int j = 0; j < ret.height(); ++j) {
        const uchar* lp = preenchido.constScanLine(j);
        const uchar* lf = faixa.constScanLine(j);
        std::uint8_t* saida = tabela_.data() + static_cast<std::size_t>(j) * ret.width();
        for (int i = 0; i < ret.width(); ++i) {
            if (lf[i] != 0) {
                const auto x = static_cast<float>(ret.left() + i);
                const auto y = static_cast<float>(ret.top() + j);
                saida[i] = ContemPonto(ScreenToMapPoint(x, y)) ? 1 : 0;
            } else {
                saida[i] = lp[i] != 0 ? 1 : 0;
            }
        }
    }
    tabelaRet_ = ret;
}

bool MapaEstado::IsInsideState(float x, float y) const
{
    if (formas_.empty())
        return false;
    const float xi = std::floor(x);
    const float yi = std::floor(y);
    if (xi == x && yi == y && std::fabs(x) < 1e6f && std::fabs(y) < 1e6f) {
        const QPoint p(static_cast<int>(xi), static_cast<int>(yi));
        if (tabelaRet_.contains(p)) {
            const std::size_t k = static_cast<std::size_t>(p.y() - tabelaRet_.top()) * tabelaRet_.width() +
                                  static_cast<std::size_t>(p.x() - tabelaRet_.left());
            return tabela_[k] != 0;
        }
        if (!LimiteTabela.contains(p))
            return ContemPonto(ScreenToMapPoint(x, y));
        // Inside the table's reach but outside the table: beyond the layer's extent.
        return false;
    }
    return ContemPonto(ScreenToMapPoint(x, y));
}

void MapaEstado::Desenha(QPainter& pintor) const
{
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.fillRect(QRect(0, 0, Largura, Altura), CorFundo);
    // Each pixel's centre sits on its map point.
    pintor.translate(0.5, 0.5);

    // One-degree graticule under the state.
    pintor.setPen(QPen(CorGrade, 1.0));
    const double lonOeste = conversao_.Longitude(-0.5);
    const double lonLeste = conversao_.Longitude(Largura - 0.5);
    for (double lon = std::ceil(std::min(lonOeste, lonLeste)); lon <= std::max(lonOeste, lonLeste); lon += 1.0) {
        const double x = conversao_.PixelX(lon);
        pintor.drawLine(QPointF(x, -0.5), QPointF(x, Altura - 0.5));
    }
    const double latNorte = conversao_.Latitude(-0.5);
    const double latSul = conversao_.Latitude(Altura - 0.5);
    for (double lat = std::ceil(std::min(latNorte, latSul)); lat <= std::max(latNorte, latSul); lat += 1.0) {
        const double y = conversao_.PixelY(lat);
        pintor.drawLine(QPointF(-0.5, y), QPointF(Largura - 0.5, y));
    }

    // Round joins would cost some tenfold on the dense outline, for no visible gain at this
    // width; a cosmetic pen is cheaper still but fades along the sub-pixel segments.
    const QPen contorno(CorContorno, 1.2, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    for (const Forma& forma : formas_) {
        pintor.fillPath(forma.caminho, CorCamada);
        pintor.strokePath(forma.caminho, contorno);
    }
    pintor.restore();
}

void MapaEstado::ExportMapPicture(const QString& arquivo) const
{
    QImageWriter escritor(arquivo, "bmp");
    if (!escritor.write(imagem_.convertToFormat(QImage::Format_RGB888)))
        throw EInOutError(
            QStringLiteral("   Não foi possível gravar o arquivo %1.   ").arg(Nativo(arquivo)).toStdString());
}
