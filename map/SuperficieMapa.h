#pragma once
// The erosivity over the state map: one value per pixel of the 448 x 448 map, estimated at
// the pixel's place (its map point, the spot DentroDoEstado judges) by a function the caller
// gives, so that the map knows nothing of the estimator. Pixels outside the state hold NaN.
//
// No Qt: the surface is computed on a worker thread and handed to the map's owner. Copies
// share the values, which never change once computed, so a copy is cheap and may cross
// threads.

#include "map/InteriorEstado.h"
#include "map/TransformacaoMapa.h"

#include <functional>
#include <memory>
#include <vector>

// The estimate at a place, degrees south and west; NaN, or any value that is not finite,
// when there is none. Called once per pixel inside the state, from the calling thread only.
using EstimativaNoLugar = std::function<double(double latSul, double lonOeste)>;

class SuperficieMapa {
public:
    static constexpr int Largura = LarguraMapa;
    static constexpr int Altura = AlturaMapa;

    // No value anywhere.
    SuperficieMapa();

    // The value of a map pixel: NaN outside the state, off the map and where the estimate
    // gave none.
    float Valor(int x, int y) const;

    // The lowest and highest values; NaN when there is none.
    double Minimo() const { return minimo_; }
    double Maximo() const { return maximo_; }

    bool TemValores() const { return pixelsComValor_ > 0; }
    int PixelsComValor() const { return pixelsComValor_; }
    // Pixels inside the state for which the estimate gave no value.
    int PixelsSemValor() const { return pixelsSemValor_; }

private:
    friend SuperficieMapa CalculaSuperficie(const InteriorEstado&, const TransformacaoMapa&, const EstimativaNoLugar&);

    std::shared_ptr<const std::vector<float>> valores_; // row by row
    double minimo_;
    double maximo_;
    int pixelsComValor_ = 0;
    int pixelsSemValor_ = 0;
};

// Computes the surface: for each map pixel the interior holds, the estimate at the pixel's
// place (transformacao.GrausDe). Pass the map's own interior and transform
// (MapaEstado::Interior(), MapaEstado::Transformacao()); a worker thread should hold both,
// taken on the map's thread (MapaEstado::InteriorCompartilhado() and a copy of the
// transform), so that a new layer cannot change them underneath.
// Whatever the estimate throws passes through.
SuperficieMapa CalculaSuperficie(const InteriorEstado& interior, const TransformacaoMapa& transformacao,
                                 const EstimativaNoLugar& estima);
