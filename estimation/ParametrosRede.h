#pragma once
// The text matrix files of the data folder: the reader of one file and the loader of
// the twelve files (the network parameters and the altitude grid).

#include "UnMatriz.h"

#include <QString>

// Reads the text matrix file `arquivo` into m and returns m. Raises EInOutError when the
// file cannot be opened or read, EConvertError for a token that is not a number and
// ERangeError for a negative count. On a failure after m was sized, m keeps the numbers
// read so far and 0.0 after them.
TMatriz& LeMatriz(TMatriz& m, const QString& arquivo);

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
