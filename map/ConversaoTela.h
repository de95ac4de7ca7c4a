#pragma once
// Pixel <-> degree conversion of the 448 x 448 state map. Degrees are positive numbers:
// latitude in degrees south, longitude in degrees west. Map x grows eastwards and map y
// southwards; (0, 0) is the top-left pixel of the map.
//
// The conversion is fixed by two reference points per axis, as the query window's
// calibration gives them; the pixel side uses the very same expression as the window, so
// that a pixel converted to degrees and back lands on the same pixel once rounded.
// Plain C++ on purpose: the command-line tool and the window both use it.

class ConversaoTela {
public:
    // refX1 is the map x of longitude refLon1, refX2 that of refLon2; likewise for y.
    constexpr ConversaoTela(double refX1, double refLon1, double refX2, double refLon2, double refY1, double refLat1,
                            double refY2, double refLat2)
        : refX1_(refX1), refLon1_(refLon1), refX2_(refX2), refLon2_(refLon2), refY1_(refY1), refLat1_(refLat1),
          refY2_(refY2), refLat2_(refLat2)
    {
    }

    // Map x of a longitude (degrees west), not rounded.
    constexpr double PixelX(double longitude) const
    {
        return (longitude - refLon2_) * (refX1_ - refX2_) / (refLon1_ - refLon2_) + refX2_;
    }
    // Map y of a latitude (degrees south), not rounded.
    constexpr double PixelY(double latitude) const
    {
        return (latitude - refLat2_) * (refY1_ - refY2_) / (refLat1_ - refLat2_) + refY2_;
    }
    // Longitude (degrees west) of a map x; the exact inverse of PixelX.
    constexpr double Longitude(double x) const
    {
        return (x - refX2_) * (refLon1_ - refLon2_) / (refX1_ - refX2_) + refLon2_;
    }
    // Latitude (degrees south) of a map y; the exact inverse of PixelY.
    constexpr double Latitude(double y) const
    {
        return (y - refY2_) * (refLat1_ - refLat2_) / (refY1_ - refY2_) + refLat2_;
    }

    // Pixels per degree along each axis (positive).
    constexpr double PixelsPorGrauX() const { return abs_((refX1_ - refX2_) / (refLon1_ - refLon2_)); }
    constexpr double PixelsPorGrauY() const { return abs_((refY1_ - refY2_) / (refLat1_ - refLat2_)); }

private:
    static constexpr double abs_(double v) { return v < 0 ? -v : v; }

    double refX1_, refLon1_, refX2_, refLon2_;
    double refY1_, refLat1_, refY2_, refLat2_;
};

// The state map's calibration: 50.0612 pixels per degree on both axes; x 443 at
// 44.26043459 W, y 230 at 22.66548095 S.
inline constexpr ConversaoTela ConversaoSaoPaulo{2, 53.06965657, 443, 44.26043459, 226, 22.58557871, 230, 22.66548095};
