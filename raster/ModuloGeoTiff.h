#pragma once
// The entry of the GeoTIFF module (libpluviar_geotiff.so), which pluviar-cli loads on
// demand: the whole state at the given step, every core, a progress bar on stderr when it
// is a terminal. Errors travel as the writer's exceptions.

#include "raster/GradeRaster.h"

#include <QString>

#include <cstdint>

using EscreveGeoTiff = void (*)(const QString& arquivo, std::int32_t passoSegundos, bool mensal,
                                const FuncaoDentro& dentro, const FuncaoEstimativa& estima);
inline constexpr char NomeModuloGeoTiff[] = "pluviar_geotiff";
inline constexpr char EntradaModuloGeoTiff[] = "PluviarEscreveGeoTiff";
