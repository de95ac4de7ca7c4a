#pragma once
// The window-free arithmetic of the current place: coordinate texts and their degrees,
// the state's bounds, the location state, the degree-to-pixel calibration of the map, the
// two altitude-grid look-ups and the number formats of the value box and the report.
// Shared by the query window and pluviar-cli.
//
// A coordinate text has nine characters: DD°MM'SS" (degrees south or west, no sign).

#include "Excecoes.h"

#include <QString>
#include <QStringView>

#include <cstdint>

class TMatriz;

// A place outside the state's bounds (or its outline). The message is one of
// "  Latitude " + T + " não definida.  ", "  Longitude " + T + " não definida.  ",
// "  Coordenada não definida.  ".
class ECoordNaoExiste : public Exception {
public:
    using Exception::Exception;
};

// Degrees of a coordinate text: DD + (MM + SS / 60) / 60 from characters 1-2, 4-5, 7-8
// (characters 3, 6 and 9 are not examined), summed in extended precision. A piece that is
// not a number raises EConvertError "'%s' is not a valid floating point value" with the
// piece; a text shorter than eight characters is refused the same way, with its first
// incomplete piece, and nothing beyond it is read.
double GrausDoTexto(QStringView texto);

// The coordinate text of x degrees: the first two characters of Int(x), "°", the
// truncated minutes as "00", "'", the truncated seconds as "00", and a double quote.
// ERangeError for a value that is not finite or has more than fifteen digits.
QString TextoDeGraus(double graus);

// The run time's text-to-integer conversion (32-bit): optional leading blanks, an
// optional sign, decimal digits and nothing after them. Otherwise EConvertError
// "'%s' is not a valid integer value" with the text.
std::int32_t InteiroDoTexto(QStringView texto);

// The rectangle of accepted coordinates, in degrees; the tests include the bounds.
struct TLimites {
    double LonMin = 0.0;
    double LonMax = 0.0;
    double LatMin = 0.0;
    double LatMax = 0.0;

    constexpr bool LatitudeDentro(double lat) const { return !(lat < LatMin || lat > LatMax); }
    constexpr bool LongitudeDentro(double lon) const { return !(lon < LonMin || lon > LonMax); }
};

inline constexpr TLimites LimitesSaoPaulo{44.083385, 53.142858, 19.647453, 25.390428};

// The current place. Set only through the operations below (NomeLocal directly).
// A failing operation leaves the pair it was to set unchanged.
class TLocalizacao {
public:
    const QString& TxtLatitude() const { return txtLatitude_; }
    const QString& TxtLongitude() const { return txtLongitude_; }
    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }
    const QString& TxtAltitude() const { return txtAltitude_; }
    std::int32_t Altitude() const { return altitude_; }

    QString NomeLocal;

    // Zero until the data folder opens; with zero bounds every place is refused.
    const TLimites& Limites() const { return limites_; }
    void DefineLimites(const TLimites& limites) { limites_ = limites; }

    // From a coordinate text, after the bounds test: EConvertError for a piece that is not
    // a number, ECoordNaoExiste outside the bounds. The text is kept exactly as passed.
    void DefineLatitude(const QString& texto);
    void DefineLongitude(const QString& texto);

    // From degrees: outside the bounds nothing changes and nothing is raised; inside, the
    // text is rewritten by TextoDeGraus (truncated minutes and seconds).
    void LatitudeDeGraus(double graus);
    void LongitudeDeGraus(double graus);

    void DefineAltitude(std::int32_t metros);
    // Altitude from InteiroDoTexto(texto); TxtAltitude keeps the text as passed.
    void DefineAltitudeTexto(const QString& texto);

private:
    void DefineCoordenada(const QString& texto, bool latitude);

    QString txtLatitude_;
    QString txtLongitude_;
    double latitude_ = 0.0;
    double longitude_ = 0.0;
    QString txtAltitude_;
    std::int32_t altitude_ = 0;
    TLimites limites_;
};

// Round: to the nearest integer, halves to even. Values beyond the 32-bit range saturate
// (NaN gives the lowest value), so that a later grid look-up refuses them.
std::int32_t Arredonda(long double x);

// Where the cross-hair's pieces go for a marker at map pixel (x, y): the window's lines
// Ex (left) and Ey (top), and the two coordinate panels in the map panel's coordinates.
struct TPosicaoMarca {
    int ExEsquerda, EyTopo;
    int PanelLonEsquerda, PanelLonTopo;
    int PanelLatEsquerda, PanelLatTopo;
};
TPosicaoMarca PosicaoDaMarca(int x, int y);

// The map's calibration: degrees to map pixels, and degrees of a map point to a cell of
// the altitude grid. Nothing is clamped: results outside the map or the grid are returned
// as they are.
struct TCalibracao {
    int RefX1, RefX2, RefY1, RefY2;
    double RefLon1, RefLon2, RefLat1, RefLat2;
    double LinhasGrade, ColunasGrade;
    int MargemLinA, MargemLinB, MargemColA, MargemColB;

    double XDaLongitude(double lon) const;
    double YDaLatitude(double lat) const;
    std::int32_t LinhaDaLatitude(double lat, const TLimites& limites) const;
    std::int32_t ColunaDaLongitude(double lon, const TLimites& limites) const;
};

inline constexpr TCalibracao CalibracaoSaoPaulo{2,           443,   226,   230, 53.06965657, 44.26043459, 22.58557871,
                                                22.66548095, 613.0, 967.0, 9,   14,          3,           8};

// A cell of the altitude grid (row 0 at the northern edge, column 0 at the western one).
struct TCelula {
    std::int32_t Linha;
    std::int32_t Coluna;
};

// The cell of a locality, scaled from the grid's own dimensions over the bounds.
TCelula CelulaDaLocalidade(const TMatriz& grade, double lat, double lon, const TLimites& limites);
// The cell of a map point, by LinhaDaLatitude / ColunaDaLongitude.
TCelula CelulaDoMapa(double lat, double lon, const TLimites& limites, const TCalibracao& calibracao);

// Round(grade(cell)). ERangeError, with a Portuguese message, for an empty grid, a cell
// outside the loaded grid, or a value that is not a 32-bit whole number once rounded;
// nothing outside the grid is read.
std::int32_t AltitudeDaCelula(const TMatriz& grade, TCelula celula);

// Number format "####": rounded half away from zero, no separators, empty for 0.
QString FormataValor(double valor);
// Number format "#0": as "####" but at least one digit ("0").
QString FormataRelatorio(double valor);
