#pragma once
// A station as the programs, the trainer and the data tools pass it between them: who it is,
// where (whole seconds of arc, as the station table, the model file and the user's file hold
// a place), its altitude and its R. The records of one source (the model's network value,
// the user's interval, a month's values) add their own fields to it.

#include "common/Coordenada.h"

#include <QString>

#include <cstdint>

// Who a station is: its code (empty where the source gives none, as the station table) and
// its name.
struct IdentidadeEstacao {
    QString codigo;
    QString nome;
};

struct FichaEstacao : IdentidadeEstacao {
    std::int32_t latitudeSegundos = 0;  // south
    std::int32_t longitudeSegundos = 0; // west
    std::int32_t altitude = 0;          // whole metres
    double erosividade = 0.0;           // R, MJ mm h-1 ha-1 ano-1

    Coordenada Lugar() const { return {latitudeSegundos, longitudeSegundos}; }
};
