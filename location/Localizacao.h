#pragma once
// The window-free arithmetic of a place: the state's bounds, the cells of the altitude
// grid, the typed whole numbers and altitudes and the number formats of the value box and
// the report. Shared by the query window, the report, pluviar-cli and the data tools. The
// coordinates themselves and their texts are common/Coordenada.h's.

#include "common/Excecoes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

class GradeAltitudes;

// A place outside the state's bounds (or its outline). The message is one of
// "Latitude " + T + " não definida.", "Longitude " + T + " não definida.",
// "Coordenada não definida.".
class ECoordNaoExiste : public Exception {
public:
    using Exception::Exception;
};

// A whole number as typed: optional blanks around it, an optional sign, decimal digits.
// Otherwise EConvertError with a Portuguese message quoting the text.
std::int32_t InteiroDoTexto(QStringView texto);

// A typed altitude in metres: digits with an optional sign and a decimal point or comma;
// empty gives nothing. "1.200" or "1,200" (a separator then exactly three digits) is
// refused as ambiguous, since a thousands separator and a decimal comma are both common:
// 1200 is written without one. EConvertError, in Portuguese, for anything else.
std::optional<double> AltitudeDoTexto(QStringView texto);
// The same over UTF-8 bytes; a plain whole number is read straight from them.
std::optional<double> AltitudeDoTexto(std::string_view utf8);

// The rectangle of accepted coordinates, in degrees; the tests include the bounds.
struct Limites {
    double lonMin = 0.0;
    double lonMax = 0.0;
    double latMin = 0.0;
    double latMax = 0.0;

    constexpr bool LatitudeDentro(double lat) const { return !(lat < latMin || lat > latMax); }
    constexpr bool LongitudeDentro(double lon) const { return !(lon < lonMin || lon > lonMax); }
};

inline constexpr Limites LimitesSaoPaulo{44.083385, 53.142858, 19.647453, 25.390428};

// Round: to the nearest integer, halves to even. Values beyond the 32-bit range saturate
// (NaN gives the lowest value), so that a later grid look-up refuses them.
std::int32_t Arredonda(long double x);

// A cell of the altitude grid (row 0 at the northern edge, column 0 at the western one).
struct Celula {
    std::int32_t linha;
    std::int32_t coluna;
};

// How a point of the map finds its cell of the altitude grid: scaled over the state's
// bounds with the margins the map leaves around the grid. Nothing is clamped.
struct GradeDoMapa {
    double linhasGrade, colunasGrade;
    int margemLinA, margemLinB, margemColA, margemColB;

    std::int32_t LinhaDaLatitude(double lat, const Limites& limites) const;
    std::int32_t ColunaDaLongitude(double lon, const Limites& limites) const;
};

inline constexpr GradeDoMapa GradeDoMapaSaoPaulo{613.0, 967.0, 9, 14, 3, 8};

// The cell of a locality (or of a typed place without altitude), scaled from the grid's own
// dimensions over the bounds.
Celula CelulaDaLocalidade(const GradeAltitudes& grade, double lat, double lon, const Limites& limites);
// The cell of a point picked on the map.
Celula CelulaDoMapa(double lat, double lon, const Limites& limites, const GradeDoMapa& grade = GradeDoMapaSaoPaulo);
bool CelulaNaGrade(const GradeAltitudes& grade, Celula celula);

// Round(grade(cell)). ERangeError, with a Portuguese message, for an empty grid, a cell
// outside the loaded grid, or a value that is not a 32-bit whole number once rounded;
// nothing outside the grid is read.
std::int32_t AltitudeDaCelula(const GradeAltitudes& grade, Celula celula);

// Number format "####": rounded half away from zero, no separators, empty for 0.
QString FormataValor(double valor);
// Number format "#0": as "####" but at least one digit ("0").
QString FormataRelatorio(double valor);
// The window's and the report's number format: Brazilian grouping and decimal comma
// ("6.711", "1.305,9"), rounded half away from zero to the given decimals.
QString NumeroPtBr(double valor, int casas = 0);
