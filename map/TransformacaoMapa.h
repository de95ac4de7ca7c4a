#pragma once
// The one transform between the 448 x 448 state map and degrees. Degrees are positive
// numbers: latitude in degrees south, longitude in degrees west. Map x grows eastwards and
// map y southwards; (0, 0) is the top-left pixel of the map.
//
// The transform is fixed by two reference points per axis. Both directions are plain
// double arithmetic and exact inverses of each other up to rounding, so that a pixel taken
// to degrees and back lands on the same pixel once rounded. No Qt: the command-line tool,
// the map core, the place layer and the window all use it.

// The map's size in pixels.
inline constexpr int LarguraMapa = 448;
inline constexpr int AlturaMapa = 448;

struct PontoPixel {
    double x = 0.0;
    double y = 0.0;
};

struct PontoGraus {
    double latitude = 0.0;  // degrees south
    double longitude = 0.0; // degrees west
};

class TransformacaoMapa {
public:
    // refX1 is the map x of longitude refLon1, refX2 that of refLon2; likewise for y.
    constexpr TransformacaoMapa(double refX1, double refLon1, double refX2, double refLon2, double refY1,
                                double refLat1, double refY2, double refLat2)
        : refX1_(refX1), refLon1_(refLon1), refX2_(refX2), refLon2_(refLon2), refY1_(refY1), refLat1_(refLat1),
          refY2_(refY2), refLat2_(refLat2)
    {
    }

    // Map pixel of a place, not rounded.
    constexpr PontoPixel PixelDe(PontoGraus graus) const { return {x(graus.longitude), y(graus.latitude)}; }
    // Place of a map pixel (fractions allowed).
    constexpr PontoGraus GrausDe(PontoPixel pixel) const { return {latitude(pixel.y), longitude(pixel.x)}; }

    // The single axes, for callers that have only one of them.
    constexpr double x(double longitude) const
    {
        return (longitude - refLon2_) * (refX1_ - refX2_) / (refLon1_ - refLon2_) + refX2_;
    }
    constexpr double y(double latitude) const
    {
        return (latitude - refLat2_) * (refY1_ - refY2_) / (refLat1_ - refLat2_) + refY2_;
    }
    constexpr double longitude(double x) const
    {
        return (x - refX2_) * (refLon1_ - refLon2_) / (refX1_ - refX2_) + refLon2_;
    }
    constexpr double latitude(double y) const
    {
        return (y - refY2_) * (refLat1_ - refLat2_) / (refY1_ - refY2_) + refLat2_;
    }

    // Pixels per degree along each axis (positive).
    constexpr double pixelsPorGrauX() const { return abs((refX1_ - refX2_) / (refLon1_ - refLon2_)); }
    constexpr double pixelsPorGrauY() const { return abs((refY1_ - refY2_) / (refLat1_ - refLat2_)); }

    constexpr bool operator==(const TransformacaoMapa&) const = default;

private:
    static constexpr double abs(double v) { return v < 0 ? -v : v; }

    double refX1_, refLon1_, refX2_, refLon2_;
    double refY1_, refLat1_, refY2_, refLat2_;
};

// The state map's calibration: 50.0612 pixels per degree on both axes; x 443 at
// 44.26043459 W, y 230 at 22.66548095 S.
inline constexpr TransformacaoMapa TransformacaoSaoPaulo{2,   53.06965657, 443, 44.26043459,
                                                         226, 22.58557871, 230, 22.66548095};
