#pragma once
// Whether a point of the map lies inside the state outline. The rings of one shape follow
// the odd-even rule (holes are outside, islands in holes inside); a point is inside when
// any shape holds it.
//
// Two ways to the same answer: an exact test of a point against the rings, in the layer's
// degrees, and a 448 x 448 mask that answers whole map pixels at once, built by a scanline
// pass over the rings that leaves to the exact test only the pixels an edge passes through.
// The mask equals the exact test at every pixel's map point.

#include "map/LeitorContorno.h"
#include "map/TransformacaoMapa.h"

#include <cstdint>
#include <vector>

// The odd-even crossing count of a point against one ring, by the scan-conversion rule of
// Qt's polygon fill: (nearly) horizontal edges are skipped, an edge holds its lower end and
// not its upper one, and an open ring is closed by the edge back to its first vertex. True
// when the count is odd. Either direction of an edge gives the same crossings.
bool AnelContem(const AnelContorno& anel, const PontoMapa& ponto);

// The map point of a map pixel (fractions allowed), signed as the layer's coordinates.
inline PontoMapa PontoDoPixel(const TransformacaoMapa& transformacao, PontoPixel pixel)
{
    return {-transformacao.longitude(pixel.x), -transformacao.latitude(pixel.y)};
}

class InteriorEstado {
public:
    // Without an outline nothing is inside.
    explicit InteriorEstado(const TransformacaoMapa& transformacao, const ContornoEstado& contorno = {});

    bool Vazio() const { return formas_.empty(); }

    // True when the outline holds the map point of the pixel. Whole pixels of the map are
    // read from the mask; any other pixel takes the exact test.
    bool Contem(PontoPixel pixel) const;

    // The exact test: AnelContem's odd-even rule over each shape's rings.
    bool ContemPonto(const PontoMapa& ponto) const;

private:
    // An axis-aligned box in the layer's degrees, edges included.
    struct Caixa {
        double xMin = 0.0, yMin = 0.0, xMax = -1.0, yMax = -1.0; // empty until a point comes

        void Inclui(const PontoMapa& p);
        void Inclui(const Caixa& c);
        bool Contem(const PontoMapa& p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    };
    struct Forma {
        // Closed polygons in degrees whose odd-even parities add up to the shape's: the
        // rings, long ones cut into pieces, so that a point walks only the pieces near it.
        std::vector<AnelContorno> partes;
        std::vector<Caixa> limites; // bounding box of each part
        Caixa limitesForma;         // bounding box of the shape
    };

    void PreparaMascara(const ContornoEstado& contorno);

    TransformacaoMapa transformacao_;
    std::vector<Forma> formas_;
    // One byte per map pixel, row by row: 1 inside, 0 outside.
    std::vector<std::uint8_t> mascara_;
};
