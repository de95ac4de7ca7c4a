#pragma once
// The window-free arithmetic of a place: coordinate texts and their whole seconds of arc,
// the state's bounds, the cells of the altitude grid and the number formats of the value
// box and the report. Shared by the query window, the report, pluviar-cli and the data
// tools.
//
// A coordinate text is DD°MM'SS" (degrees south or west, no sign). Every place is kept as
// whole seconds of arc, so that a text read and written again never moves.

#include "common/Excecoes.h"
#include "estimation/TextoCoordenada.h"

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

enum class Eixo { Latitude, Longitude };

// Whole seconds of arc of a coordinate typed by a person or a script. Accepted forms:
//  - DD°MM'SS" as the window's fields hold it: degrees of one or two digits, minutes and
//    seconds of at most two digits each (an empty minutes or seconds position reads as 0;
//    blanks around the digits are ignored; "º" is taken for "°"; the closing quote may be
//    left out);
//  - decimal degrees, with "." or "," and an optional sign (a GPS writes the south and the
//    west negative): at most 90 for a latitude and 180 for a longitude, rounded to the
//    nearest second.
// Minutes or seconds of 60 or more, and any other text, raise EConvertError with a
// Portuguese message that names the axis.
std::int32_t SegundosDoTexto(QStringView texto, Eixo eixo);
// The same over UTF-8 bytes (a line of pluviar-cli), with the same forms, seconds and
// messages; the plainest forms (decimal degrees, DD°MM'SS" of whole numbers) are read
// straight from the bytes.
std::int32_t SegundosDoTexto(std::string_view utf8, Eixo eixo);

// TextoDeSegundos, the coordinate text of whole seconds of arc, is TextoCoordenada.h's.

// Degrees of whole seconds, DD + (MM + SS / 60) / 60 summed in extended precision, so that
// a text gives the same double whichever way it is read.
double GrausDeSegundos(std::int32_t segundos);

// Degrees of a coordinate text (SegundosDoTexto read as a latitude, then GrausDeSegundos).
double GrausDoTexto(QStringView texto);

// The coordinate text of degrees truncated to the whole second below; a value within a
// microsecond of arc under a whole second counts as that second, so that the degrees of a
// text give that text back. ERangeError for a value that is not finite or not in 0–180.
QString TextoDeGraus(double graus);
// The whole seconds of that text, without the text.
std::int32_t SegundosTruncadosDeGraus(double graus);

// Whole seconds of degrees, rounded to the nearest second; ERangeError as TextoDeGraus.
std::int32_t SegundosDeGraus(double graus);

// A whole number as typed: optional blanks around it, an optional sign, decimal digits.
// Otherwise EConvertError with a Portuguese message quoting the text.
std::int32_t InteiroDoTexto(QStringView texto);

// A typed text as a message quotes it: at most `maximo` characters, each control character
// (NUL, CR, LF...) written as \xHH, so that a message is never cut short nor carries raw
// bytes.
QString TextoParaMensagem(QStringView texto, qsizetype maximo = 40);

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

// A place pasted from a GPS unit or a web map: two coordinates, latitude first (or in
// any order when letters say which is which), separated by a comma, a semicolon or
// blanks. Each is decimal degrees ("-22.9056"), degrees and decimal minutes (22°54.33'S)
// or degrees, minutes and seconds (22°54'20"S), with an optional hemisphere letter (S, W
// or O). Each coordinate is rounded to the nearest second. EConvertError, naming the forms
// it accepts, for anything else, and for places north of the equator or east of Greenwich.
struct CoordenadasColadas {
    std::int32_t latitudeSegundos;
    std::int32_t longitudeSegundos;
};
CoordenadasColadas LeCoordenadasColadas(QStringView texto);
