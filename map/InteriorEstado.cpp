#include "map/InteriorEstado.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Equal within a relative 1e-12: the test by which the fill rule takes an edge for
// horizontal (the same expression as Qt's qFuzzyCompare, which the drawing's fill uses).
bool QuaseIguais(double a, double b)
{
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

// Whether two vertices are the same for closing a ring: each coordinate equal within a
// relative 1e-12, or within an absolute 1e-12 where one of them is zero (as Qt compares
// floating-point points).
bool MesmoCoordenada(double a, double b)
{
    return (a == 0.0 || b == 0.0) ? std::fabs(a - b) <= 0.000000000001 : QuaseIguais(a, b);
}
bool MesmoVertice(const PontoMapa& a, const PontoMapa& b)
{
    return MesmoCoordenada(a.x, b.x) && MesmoCoordenada(a.y, b.y);
}

// Adds the crossing of the edge a-b left of or at the point to the parity.
inline void Cruza(PontoMapa a, PontoMapa b, const PontoMapa& p, bool& impar)
{
    if (QuaseIguais(a.y, b.y))
        return;
    if (b.y < a.y)
        std::swap(a, b);
    if (p.y >= a.y && p.y < b.y) {
        const double x = a.x + ((b.x - a.x) / (b.y - a.y)) * (p.y - a.y);
        if (x <= p.x)
            impar = !impar;
    }
}

// Vertices per piece of a long ring.
constexpr int VerticesPorPedaco = 128;

// Cuts a ring into closed pieces whose odd-even parities add up to the ring's, so that the
// exact test only walks the pieces near the point instead of the whole ring (the real
// outline has tens of thousands of vertices). Piece k holds the vertices from cut k to cut
// k + 1 and is closed by the chord back to cut k; the "skeleton" polygon through the cuts
// holds those chords again, so each chord is crossed twice and cancels, and its own
// closing edge is the ring's. AnelContem judges a segment the same way in either
// direction, so the cancelling is exact. A piece whose box misses the point adds
// nothing, being closed.
void Fatia(const AnelContorno& anel, std::vector<AnelContorno>& partes)
{
    const std::size_t n = anel.size();
    if (n <= 2 * VerticesPorPedaco) {
        partes.push_back(anel);
        return;
    }
    AnelContorno esqueleto;
    for (std::size_t inicio = 0; inicio < n - 1; inicio += VerticesPorPedaco) {
        const std::size_t fim = std::min<std::size_t>(inicio + VerticesPorPedaco, n - 1);
        partes.emplace_back(anel.begin() + static_cast<std::ptrdiff_t>(inicio),
                            anel.begin() + static_cast<std::ptrdiff_t>(fim + 1));
        esqueleto.push_back(anel[inicio]);
    }
    esqueleto.push_back(anel[n - 1]);
    partes.push_back(std::move(esqueleto));
}

// A scanline crossing computed by the exact test's own expression differs from it only by
// rounding, some 1e-13 pixel; map points closer than this to a crossing are left to the
// exact test all the same. Hardly any pixel ever falls so close, so the margin costs
// nothing and guards against a compiler evaluating the expression a little differently.
constexpr double MargemPixels = 1e-6;

// The scanline pass over one shape at a time: the crossings of its edges with the rows of
// map pixels, and from them the pixels inside.
class Varredura {
public:
    // The map points of the pixel columns and rows, computed as the exact test gets them.
    // The columns are walked in order of growing x, whichever way the map runs.
    explicit Varredura(const TransformacaoMapa& transformacao) : transformacao_(transformacao)
    {
        for (int i = 0; i < LarguraMapa; ++i)
            xColuna_[i] = PontoDoPixel(transformacao_, {static_cast<double>(i), 0.0}).x;
        for (int j = 0; j < AlturaMapa; ++j)
            yLinha_[j] = PontoDoPixel(transformacao_, {0.0, static_cast<double>(j)}).y;
        colunasCrescem_ = xColuna_.front() <= xColuna_.back();
        margem_ = MargemPixels / transformacao_.pixelsPorGrauX();
        yMinimo_ = std::min(yLinha_.front(), yLinha_.back());
        yMaximo_ = std::max(yLinha_.front(), yLinha_.back());
    }

    // The crossings of every row with the edges of the shape's rings, those of the shape
    // before forgotten.
    void CruzaForma(const FormaContorno& forma)
    {
        for (auto& linha : cruzamentos_)
            linha.clear();
        for (const AnelContorno& anel : forma.aneis) {
            for (std::size_t k = 1; k < anel.size(); ++k)
                CruzaAresta(anel[k - 1], anel[k]);
            // An open ring is closed by itself.
            if (!anel.empty() && !MesmoVertice(anel.back(), anel.front()))
                CruzaAresta(anel.back(), anel.front());
        }
    }

    // Sets in the mask the pixels inside the shape; those too near a crossing to tell are
    // flagged in `incerto` instead, and counted.
    void MarcaForma(std::vector<std::uint8_t>& mascara, std::vector<std::uint8_t>& incerto, std::size_t& incertos)
    {
        for (int j = 0; j < AlturaMapa; ++j) {
            std::vector<double>& linha = cruzamentos_[j];
            if (linha.empty())
                continue;
            std::sort(linha.begin(), linha.end());
            // Walking the columns west to east, the exact test counts the crossings at or
            // left of each point.
            std::size_t passadas = 0;
            for (int n = 0; n < LarguraMapa; ++n) {
                const int i = colunasCrescem_ ? n : LarguraMapa - 1 - n;
                const double x = xColuna_[i];
                while (passadas < linha.size() && linha[passadas] <= x)
                    ++passadas;
                const bool rente = (passadas < linha.size() && linha[passadas] - x <= margem_) ||
                                   (passadas > 0 && x - linha[passadas - 1] <= margem_);
                const std::size_t k = static_cast<std::size_t>(j) * LarguraMapa + i;
                if (rente) {
                    incerto[k] = 1;
                    ++incertos;
                } else if (passadas % 2 != 0)
                    mascara[k] = 1;
            }
        }
    }

private:
    // The crossings of one edge with the rows, by the very rule of AnelContem: (nearly)
    // horizontal edges are skipped, an edge holds its lower end and not its upper one, and
    // the crossing's x comes from the same expression.
    void CruzaAresta(PontoMapa a, PontoMapa b)
    {
        if (b.y < a.y)
            std::swap(a, b);
        if (b.y < yMinimo_ || a.y > yMaximo_ || QuaseIguais(a.y, b.y))
            return;
        // The rows near the edge's span, found through the transform and then checked one
        // by one against the rule.
        const double ja = transformacao_.y(-a.y);
        const double jb = transformacao_.y(-b.y);
        // Truncation with a row to spare on each side stands in for floor and ceil, which
        // are library calls here; the edge lies within a degree-sized int range.
        const int primeira = std::max(0, static_cast<int>(std::min(ja, jb)) - 2);
        const int ultima = std::min(AlturaMapa - 1, static_cast<int>(std::max(ja, jb)) + 2);
        for (int j = primeira; j <= ultima; ++j) {
            const double y = yLinha_[j];
            if (y >= a.y && y < b.y)
                cruzamentos_[j].push_back(a.x + ((b.x - a.x) / (b.y - a.y)) * (y - a.y));
        }
    }

    const TransformacaoMapa& transformacao_;
    std::array<double, LarguraMapa> xColuna_;
    std::array<double, AlturaMapa> yLinha_;
    bool colunasCrescem_ = true;
    double margem_ = 0.0;
    double yMinimo_ = 0.0;
    double yMaximo_ = 0.0;
    std::array<std::vector<double>, AlturaMapa> cruzamentos_;
};

} // namespace

bool AnelContem(const AnelContorno& anel, const PontoMapa& ponto)
{
    if (anel.empty())
        return false;
    bool impar = false;
    for (std::size_t k = 1; k < anel.size(); ++k)
        Cruza(anel[k - 1], anel[k], ponto, impar);
    if (!MesmoVertice(anel.back(), anel.front()))
        Cruza(anel.back(), anel.front(), ponto, impar);
    return impar;
}

void InteriorEstado::Caixa::Inclui(const PontoMapa& p)
{
    if (xMin > xMax) {
        xMin = xMax = p.x;
        yMin = yMax = p.y;
        return;
    }
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
}

void InteriorEstado::Caixa::Inclui(const Caixa& c)
{
    if (c.xMin > c.xMax)
        return;
    Inclui(PontoMapa{c.xMin, c.yMin});
    Inclui(PontoMapa{c.xMax, c.yMax});
}

InteriorEstado::InteriorEstado(const TransformacaoMapa& transformacao, const ContornoEstado& contorno)
    : transformacao_(transformacao)
{
    for (const FormaContorno& origem : contorno) {
        Forma forma;
        for (const AnelContorno& anel : origem.aneis)
            Fatia(anel, forma.partes);
        for (const AnelContorno& parte : forma.partes) {
            Caixa caixa;
            for (const PontoMapa& v : parte)
                caixa.Inclui(v);
            forma.limites.push_back(caixa);
            forma.limitesForma.Inclui(caixa);
        }
        formas_.push_back(std::move(forma));
    }
    PreparaMascara(contorno);
}

bool InteriorEstado::ContemPonto(const PontoMapa& ponto) const
{
    for (const Forma& forma : formas_) {
        if (!forma.limitesForma.Contem(ponto))
            continue;
        // Odd-even over the shape's rings: crossing counts add up part by part, and a part
        // whose box misses the point adds none.
        bool dentro = false;
        for (std::size_t i = 0; i < forma.partes.size(); ++i)
            if (forma.limites[i].Contem(ponto) && AnelContem(forma.partes[i], ponto))
                dentro = !dentro;
        if (dentro)
            return true;
    }
    return false;
}

bool InteriorEstado::Contem(PontoPixel pixel) const
{
    if (formas_.empty())
        return false;
    const bool inteiro = pixel.x == std::floor(pixel.x) && pixel.y == std::floor(pixel.y);
    if (inteiro && pixel.x >= 0 && pixel.x < LarguraMapa && pixel.y >= 0 && pixel.y < AlturaMapa)
        return mascara_[static_cast<std::size_t>(pixel.y) * LarguraMapa + static_cast<std::size_t>(pixel.x)] != 0;
    return ContemPonto(PontoDoPixel(transformacao_, pixel));
}

void InteriorEstado::PreparaMascara(const ContornoEstado& contorno)
{
    mascara_.assign(static_cast<std::size_t>(LarguraMapa) * AlturaMapa, 0);
    if (contorno.empty())
        return;

    Varredura varredura(transformacao_);
    std::vector<std::uint8_t> incerto(mascara_.size(), 0);
    std::size_t incertos = 0;
    for (const FormaContorno& forma : contorno) {
        varredura.CruzaForma(forma);
        varredura.MarcaForma(mascara_, incerto, incertos);
    }

    for (std::size_t k = 0; incertos > 0 && k < mascara_.size(); ++k)
        if (incerto[k]) {
            const PontoPixel pixel{static_cast<double>(k % LarguraMapa), static_cast<double>(k / LarguraMapa)};
            mascara_[k] = ContemPonto(PontoDoPixel(transformacao_, pixel)) ? 1 : 0;
            --incertos;
        }
}
