#pragma once
// The coordinate text of whole seconds of arc, "DD°MM'SS\"" (degrees of at least two
// digits): the one formatter of the place layer, the erosivity model and the tools.

#include <QString>

#include <cstdint>

QString TextoDeSegundos(std::int32_t segundos);
