#pragma once
// The R of a rain record set beside what the map gives at the record's place: the
// program's own estimate there, through the one road from a place to its value
// (ConsultaLocal over the loaded data folder).

#include "location/ConsultaLocal.h"

#include <optional>

struct LugarRegistro {
    double latitude = 0.0;  // degrees; south may be negative or positive
    double longitude = 0.0; // degrees; west likewise
    std::optional<double> altitude;
};

struct ComparacaoMapa {
    ResultadoLocal local;     // the map's value at the place, with its interval
    double diferencaPorcento; // (R of the record - map's) / map's, %
    // Whether the record's R falls inside the map's 90 % interval; empty when the map's
    // value has none (a station's stored value).
    std::optional<bool> dentro;
};

// Throws, in Portuguese, when the place cannot be answered (outside the state, no model).
ComparacaoMapa ComparaComMapa(const ConsultaLocal& consulta, const LugarRegistro& lugar, double rRegistro);
