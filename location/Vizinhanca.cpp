#include "location/Vizinhanca.h"

#include "common/Excecoes.h"
#include "map/InteriorEstado.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far from a region's edge a place still counts as in it, in degrees (about 550 m):
// the regions are simplified to a hundred metres, and their borders and the state's
// outline are drawn apart, so a place between them belongs to the nearer region rather
// than to the sea.
constexpr double Tolerancia = 0.005;

bool FormaContem(const FormaContorno& forma, const PontoMapa& p)
{
    bool dentro = false;
    for (const AnelContorno& anel : forma.aneis)
        dentro ^= AnelContem(anel, p);
    return dentro;
}

// The distance, in degrees on the ground (longitudes shrunk by the latitude), from a
// point to a segment.
double DistanciaAoSegmento(const PontoMapa& p, const PontoMapa& a, const PontoMapa& b, double escalaX)
{
    const double ax = (a.x - p.x) * escalaX, ay = a.y - p.y;
    const double bx = (b.x - p.x) * escalaX, by = b.y - p.y;
    const double dx = bx - ax, dy = by - ay;
    const double comprimento = dx * dx + dy * dy;
    const double t = comprimento > 0 ? std::clamp(-(ax * dx + ay * dy) / comprimento, 0.0, 1.0) : 0.0;
    return std::hypot(ax + t * dx, ay + t * dy);
}

double EscalaX(const PontoMapa& p) { return std::cos(p.y * 3.14159265358979323846 / 180.0); }

// Whether a segment lies wholly beyond `graus` of the point on one side, by comparisons
// alone: a refused place walks every edge of the outlines, and most are far.
bool SegmentoLonge(const PontoMapa& p, const PontoMapa& a, const PontoMapa& b, double graus, double grausX)
{
    return (a.y - p.y > graus && b.y - p.y > graus) || (p.y - a.y > graus && p.y - b.y > graus) ||
           (a.x - p.x > grausX && b.x - p.x > grausX) || (p.x - a.x > grausX && p.x - b.x > grausX);
}

// Whether an edge of the rings passes nearer the point than `menor` (degrees on the
// ground), which then takes the distance of the nearest one.
bool BordaMaisPerto(const std::vector<AnelContorno>& aneis, const PontoMapa& p, double escalaX, double& menor)
{
    bool achou = false;
    for (const AnelContorno& anel : aneis)
        for (std::size_t i = 0; i < anel.size(); ++i) {
            const PontoMapa& a = anel[i];
            const PontoMapa& b = anel[(i + 1) % anel.size()];
            if (SegmentoLonge(p, a, b, menor, menor / std::max(escalaX, 0.1)))
                continue;
            if (const double d = DistanciaAoSegmento(p, a, b, escalaX); d <= menor) {
                menor = d;
                achou = true;
            }
        }
    return achou;
}

} // namespace

QStringList Vizinhanca::Campos()
{
    return {QStringLiteral("TIPO"), QStringLiteral("NOME"), QStringLiteral("LOCATIVO")};
}

Vizinhanca::Vizinhanca(const std::vector<FormaComAtributos>& registros, const QString& arquivo)
{
    const auto invalida = [&](const QString& motivo) {
        return EInOutError(QStringLiteral("O arquivo %1 não é uma camada de vizinhos válida: %2.")
                               .arg(QDir::toNativeSeparators(arquivo), motivo)
                               .toStdString());
    };
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const FormaComAtributos& r = registros[i];
        if (r.atributos.size() != 3)
            throw invalida(QStringLiteral("registro %1 sem os campos TIPO, NOME e LOCATIVO").arg(i + 1));
        const QString& tipo = r.atributos[0];
        if (tipo == u"area") {
            areas_.push_back(r.forma);
            continue;
        }
        if (tipo != u"estado" && tipo != u"pais")
            throw invalida(QStringLiteral("registro %1 de tipo \"%2\"").arg(i + 1).arg(tipo));
        if (r.atributos[1].isEmpty() || r.atributos[2].isEmpty())
            throw invalida(QStringLiteral("registro %1 sem nome ou sem locativo").arg(i + 1));
        regioes_.push_back({tipo == u"pais" ? RegiaoVizinha::Tipo::Pais : RegiaoVizinha::Tipo::Estado, r.atributos[1],
                            r.atributos[2]});
        Terra terra{r.forma, {}, regioes_.size() - 1};
        terra.caixa = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                       std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
        for (const AnelContorno& anel : r.forma.aneis)
            for (const PontoMapa& p : anel) {
                terra.caixa.xMin = std::min(terra.caixa.xMin, p.x);
                terra.caixa.xMax = std::max(terra.caixa.xMax, p.x);
                terra.caixa.yMin = std::min(terra.caixa.yMin, p.y);
                terra.caixa.yMax = std::max(terra.caixa.yMax, p.y);
            }
        terras_.push_back(std::move(terra));
    }
    if (areas_.empty())
        throw invalida(QStringLiteral("nenhum registro de tipo \"area\""));
}

Vizinhanca::Resposta Vizinhanca::Localiza(const PontoMapa& ponto) const
{
    if (std::none_of(areas_.begin(), areas_.end(), [&](const FormaContorno& a) { return FormaContem(a, ponto); }))
        return {};
    for (const Terra& terra : terras_)
        if (terra.caixa.Contem(ponto) && FormaContem(terra.forma, ponto))
            return {Onde::Regiao, &regioes_[terra.regiao]};
    // Not on any region's land: the nearest edge decides between a border and the sea.
    const double escalaX = EscalaX(ponto);
    double menor = Tolerancia;
    const RegiaoVizinha* maisPerto = nullptr;
    for (const Terra& terra : terras_) {
        if (!terra.caixa.Contem(ponto, Tolerancia / std::max(escalaX, 0.1)))
            continue;
        if (BordaMaisPerto(terra.forma.aneis, ponto, escalaX, menor))
            maisPerto = &regioes_[terra.regiao];
    }
    if (maisPerto)
        return {Onde::Regiao, maisPerto};
    return {Onde::Mar, nullptr};
}
