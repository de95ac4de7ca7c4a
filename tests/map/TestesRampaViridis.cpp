// The erosivity view's colour ramp.

#include "map/RampaViridis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct CasoCor {
    double t;
    QColor cor;
};
void PrintTo(const CasoCor& c, std::ostream* os) { *os << "t = " << c.t; }

class Rampa : public ::testing::TestWithParam<CasoCor> {};
TEST_P(Rampa, EndsAndStopsAreViridisAndTheRestClamps) { EXPECT_EQ(CorViridis(GetParam().t), GetParam().cor); }
INSTANTIATE_TEST_SUITE_P(Mapa, Rampa,
                         ::testing::Values(CasoCor{0.0, QColor(68, 1, 84)}, CasoCor{0.5, QColor(33, 145, 140)},
                                           CasoCor{1.0, QColor(253, 231, 37)},
                                           // halfway between the stops at 15/16 and 1
                                           CasoCor{31.0 / 32.0, QColor(233, 229, 32)}, CasoCor{-0.3, QColor(68, 1, 84)},
                                           CasoCor{7.0, QColor(253, 231, 37)},
                                           CasoCor{std::numeric_limits<double>::quiet_NaN(), QColor(68, 1, 84)}));

// Relative luminance (sRGB), which orders the colours as the eye and a grey-scale print do.
double Luminancia(const QColor& cor)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(cor.redF()) + 0.7152 * linear(cor.greenF()) + 0.0722 * linear(cor.blueF());
}

// A higher value must always look lighter: the ramp is read by its order.
TEST(RampaViridis, LuminanceGrowsAlongTheWholeRamp)
{
    double anterior = -1.0;
    for (int k = 0; k <= 64; ++k) {
        const double luminancia = Luminancia(CorViridis(k / 64.0));
        EXPECT_GT(luminancia, anterior) << "t = " << k / 64.0;
        anterior = luminancia;
    }
}

} // namespace
