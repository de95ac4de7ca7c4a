/*
 * Holds one float per map pixel behind a shared pointer to const, NaN where there is no value.
 * CalculaSuperficie alone writes the values: it fills a fresh array for the pixels the interior
 * holds, then hands it, with the range and counts, to a new surface.
 */
#include "map/SuperficieMapa.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {
constexpr float SemValor = std::numeric_limits<float>::quiet_NaN();
constexpr std::size_t Pixels = static_cast<std::size_t>(LarguraMapa) * AlturaMapa;
} // namespace

SuperficieMapa::SuperficieMapa()
    : minimo_(std::numeric_limits<double>::quiet_NaN()), maximo_(std::numeric_limits<double>::quiet_NaN())
{
    // Every empty surface shares one array of NaN.
    static const auto vazia = std::make_shared<const std::vector<float>>(Pixels, SemValor);
    valores_ = vazia;
}

float SuperficieMapa::Valor(int x, int y) const
{
    // Off-map pixels read as NaN instead of indexing outside the array.
    if (x < 0 || y < 0 || x >= Largura || y >= Altura)
        return SemValor;
    return (*valores_)[static_cast<std::size_t>(y) * Largura + static_cast<std::size_t>(x)];
}

SuperficieMapa CalculaSuperficie(const InteriorEstado& interior, const TransformacaoMapa& transformacao,
                                 const EstimativaNoLugar& estima)
{
    auto valores = std::make_shared<std::vector<float>>(Pixels, SemValor);
    float minimo = std::numeric_limits<float>::infinity();
    float maximo = -std::numeric_limits<float>::infinity();
    int comValor = 0;
    int semValor = 0;
    for (int y = 0; y < AlturaMapa; ++y) {
        for (int x = 0; x < LarguraMapa; ++x) {
            // Whole-pixel coordinates, so Contem reads the mask instead of the exact test.
            const PontoPixel pixel{static_cast<double>(x), static_cast<double>(y)};
            if (!interior.Contem(pixel))
                continue;
            const PontoGraus lugar = transformacao.GrausDe(pixel);
            // Kept as the float it is stored in, so that the range is exactly that of Valor.
            const float valor = static_cast<float>(estima(lugar.latitude, lugar.longitude));
            // A non-finite estimate leaves the pixel NaN and is counted apart, outside the range.
            if (!std::isfinite(valor)) {
                ++semValor;
                continue;
            }
            (*valores)[static_cast<std::size_t>(y) * LarguraMapa + static_cast<std::size_t>(x)] = valor;
            minimo = std::min(minimo, valor);
            maximo = std::max(maximo, valor);
            ++comValor;
        }
    }
    SuperficieMapa superficie;
    superficie.valores_ = std::move(valores);
    // With no value at all, minimum and maximum stay the NaN of the default constructor; otherwise
    // the infinite starting bounds have been replaced by real values.
    if (comValor > 0) {
        superficie.minimo_ = minimo;
        superficie.maximo_ = maximo;
    }
    superficie.pixelsComValor_ = comValor;
    superficie.pixelsSemValor_ = semValor;
    return superficie;
}
