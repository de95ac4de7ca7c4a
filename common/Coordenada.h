#pragma once
// A place as whole seconds of arc, and the coordinate texts that name one: the one home of
// the conversions between seconds, degrees and DD°MM'SS" for the model, the place layer,
// the raster and the tools.
//
// The state lies south of the equator and west of Greenwich, so a place is kept as seconds
// south and seconds west, both positive there; a coordinate text is DD°MM'SS" in the same
// sense, without a sign. Whole seconds, so that a text read and written again never moves.

#include "common/Excecoes.h"

#include <QString>
#include <QStringView>

#include <cmath>
#include <compare>
#include <cstdint>
#include <string_view>

// Degrees of seconds of arc: segundos / 3600 in double arithmetic. For whole seconds this
// is, to the bit, the sum DD + (MM + SS / 60) / 60 in extended precision that the texts
// were once read with (checked for every 32-bit whole number), so the model's arithmetic,
// the texts and the map all get the same double from the same place. Fractions of a second
// (the raster's cell centres) go the same way.
constexpr double GrausDeSegundos(double segundos) { return segundos / 3600.0; }

// Seconds of arc of degrees rounded to the nearest whole second, halves away from zero,
// without any range check (a value beyond 32 bits wraps, as the callers always had it).
inline std::int32_t SegundosArredondados(double graus)
{
    return static_cast<std::int32_t>(std::llround(graus * 3600.0));
}

// A place: whole seconds of arc south and west.
struct Coordenada {
    std::int32_t latitudeSegundos = 0;  // south
    std::int32_t longitudeSegundos = 0; // west

    // The place nearest to degrees south and west (SegundosArredondados on each axis).
    static Coordenada DeGraus(double latSul, double lonOeste)
    {
        return {SegundosArredondados(latSul), SegundosArredondados(lonOeste)};
    }

    constexpr double LatitudeGraus() const { return GrausDeSegundos(latitudeSegundos); }
    constexpr double LongitudeGraus() const { return GrausDeSegundos(longitudeSegundos); }

    friend constexpr auto operator<=>(const Coordenada&, const Coordenada&) = default;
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

// The coordinate text of whole seconds of arc, "DD°MM'SS\"" (degrees of at least two
// digits).
QString TextoDeSegundos(std::int32_t segundos);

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

// A place pasted from a GPS unit or a web map: two coordinates, latitude first (or in
// any order when letters say which is which), separated by a comma, a semicolon or
// blanks. Each is decimal degrees ("-22.9056"), degrees and decimal minutes (22°54.33'S)
// or degrees, minutes and seconds (22°54'20"S), with an optional hemisphere letter (S, W
// or O). Each coordinate is rounded to the nearest second. EConvertError, naming the forms
// it accepts, for anything else, and for places north of the equator or east of Greenwich.
Coordenada LeCoordenadasColadas(QStringView texto);

// A typed text as a message quotes it: at most `maximo` characters, each control character
// (NUL, CR, LF...) written as \xHH, so that a message is never cut short nor carries raw
// bytes.
QString TextoParaMensagem(QStringView texto, qsizetype maximo = 40);
