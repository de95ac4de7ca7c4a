#pragma once
// The network's element-wise functions. Each returns a new matrix of the shape of its
// first argument (Linear returns its argument itself). Precision and error rules are
// those of Matriz. An empty first argument gives an empty result.

class Matriz;

// Identity transfer function: returns m itself, no copy.
Matriz& Linear(Matriz& m);

// 2 / (1 + e^(-2m)) - 1 per element; EOverflow below about m = -5678.
Matriz TangenteSigmoide(const Matriz& m);

// 2 (x - min) / (max - min) - 1 per element. Min and Max must be at least as large as X
// in both directions, else ERangeError; max == min raises EZeroDivide (EInvalidOp when
// x == min too).
Matriz NormalizaEntrada(const Matriz& x, const Matriz& min, const Matriz& max);

// (y + 1) 0.5 (max - min) + min per element; same shape rule as NormalizaEntrada.
Matriz DesnormalizaSaida(const Matriz& y, const Matriz& min, const Matriz& max);
