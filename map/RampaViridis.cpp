#include "map/RampaViridis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

struct Rgb {
    int r, g, b;
};

// Seventeen stops at equal steps of t, linearly interpolated. Taken from matplotlib's
// viridis (_viridis_data in lib/matplotlib/_cm_listed.py, by Nathaniel J. Smith, Stefan van
// der Walt and Eric Firing, released under CC0 1.0): the entries nearest t = k/16 of its
// 256, scaled to 0–255. Between stops the linear path departs from the full table by at
// most 6 of 255 in any channel.
constexpr std::array<Rgb, 17> Paradas{{
    {68, 1, 84},    // entry 0
    {72, 24, 106},  // 16
    {71, 45, 123},  // 32
    {66, 64, 134},  // 48
    {59, 82, 139},  // 64
    {51, 99, 141},  // 80
    {44, 114, 142}, // 96
    {38, 130, 142}, // 112
    {33, 145, 140}, // 128
    {31, 159, 136}, // 143
    {39, 173, 129}, // 159
    {61, 188, 116}, // 175
    {92, 200, 99},  // 191
    {129, 211, 77}, // 207
    {170, 220, 50}, // 223
    {213, 226, 26}, // 239
    {253, 231, 37}, // 255
}};

} // namespace

QColor CorViridis(double t)
{
    if (!(t > 0.0))
        t = 0.0; // NaN too
    if (t > 1.0)
        t = 1.0;
    const double posicao = t * static_cast<double>(Paradas.size() - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(posicao), Paradas.size() - 2);
    const double f = posicao - static_cast<double>(k);
    const Rgb& a = Paradas[k];
    const Rgb& b = Paradas[k + 1];
    const auto mistura = [f](int de, int para) { return static_cast<int>(std::lround(de + f * (para - de))); };
    return QColor(mistura(a.r, b.r), mistura(a.g, b.g), mistura(a.b, b.b));
}
