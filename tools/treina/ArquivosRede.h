#pragma once
// Writes a trained network as the eleven text matrix files the program loads.

#include <vector>

#include <QString>

struct Rede;

// Writes W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt (".txt") into `pasta`, which
// must exist: row count, column count, then the numbers row by row, each in its shortest
// form that reads back to the same double. `tn` receives the scaled training targets
// (1 x N), which the program loads but never uses. EInOutError when a file cannot be
// written, ERangeError for a number that is not finite.
void EscreveRede(const Rede& rede, const std::vector<double>& alvos, const QString& pasta);
