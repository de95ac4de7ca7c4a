#pragma once
// The network's element-wise functions. Each returns a new matrix of the shape of its
// first argument (Linear returns its argument itself). Precision and error rules are
// those of TMatriz. An empty first argument gives an empty result.

class TMatriz;

// Identity transfer function: returns m itself, no copy.
TMatriz& Linear(TMatriz& m);

// 2 / (1 + e^(-2m)) - 1 per element; EOverflow below about m = -5678.
TMatriz TangenteSigmoide(const TMatriz& m);

// 2 (x - min) / (max - min) - 1 per element. Min and Max must be at least as large as X
// in both directions, else ERangeError; max == min raises EZeroDivide (EInvalidOp when
// x == min too).
TMatriz NormalizaEntrada(const TMatriz& x, const TMatriz& min, const TMatriz& max);

// (y + 1) 0.5 (max - min) + min per element; same shape rule as NormalizaEntrada.
TMatriz DesnormalizaSaida(const TMatriz& y, const TMatriz& min, const TMatriz& max);
