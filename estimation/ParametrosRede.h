#pragma once
// The text matrix files of the data folder: the reader of one file and the loader of
// the twelve files (the network parameters and the altitude grid).

#include "UnMatriz.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads the text matrix file `arquivo` into m and returns m. Raises EInOutError when the
// file cannot be opened or read (naming the file and the system's reason), EConvertError
// for a token that is not a number, ERangeError for a negative count, EOverflow for a
// number beyond the range of a double and std::bad_alloc for a shape that cannot be
// allocated. On a failure before sizing, m is left as it was; after it, m has the file's
// shape, with the numbers read so far and 0.0 after them.
//
// Format: tokens separated by runs of bytes 0..32; a byte 26 (Ctrl-Z) ends the text.
// The row count, the column count (32-bit integers: optional sign, decimal digits or
// hexadecimal after $, x, X, 0x or 0X), then the numbers row by row (optional sign,
// digits with at most one point, optional exponent; the point whatever the locale).
// A count token is cut after 32 bytes and a number token after 64, the rest being read
// as the next token; the end of the text reads as 0. Each number is converted in
// extended precision, then rounded to double (EOverflow when it does not fit).
TMatriz& LeMatriz(TMatriz& m, const QString& arquivo);

// LeMatriz over the whole text of a file already in memory. A shape of more than
// maxElementos elements fails with std::bad_alloc before anything is allocated, as if
// memory had run out; it lets a caller bound what an untrusted file may claim.
TMatriz& LeMatrizDeTexto(TMatriz& m, std::string_view texto, std::uint64_t maxElementos = UINT64_MAX);

// The network parameters and the altitude grid, in loading order.
struct ParametrosRede {
    TMatriz W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt;
    TMatriz GradeAltitude; // metres; row 0 at the northern edge, column 0 at the western edge

    // Empty when every file loaded; otherwise the first failure, naming the file and the
    // reason, so that a later estimate can say why it cannot run.
    QString Falha;
};

// Loads the twelve files of `pastaDados` (with or without its trailing separator) in
// their fixed order: W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt, sp_alt. The
// first failure ends the loading silently (it is only remembered in p.Falha): the files
// before it are loaded, the failing one is partly read or empty, the ones after it stay
// empty. Never throws.
void CarregaRede(ParametrosRede& p, const QString& pastaDados);
