#pragma once
// The colour ramp of the erosivity view: viridis, a sequential ramp whose lightness grows
// steadily from dark violet to yellow, so that equal steps of erosivity look like equal
// steps of colour and the order survives grey-scale printing and the common kinds of
// colour blindness.

#include <QColor>

// The ramp's colour at t, 0 (lowest) to 1 (highest); t outside [0, 1] takes the nearer end
// and a NaN the lowest.
QColor CorViridis(double t);
