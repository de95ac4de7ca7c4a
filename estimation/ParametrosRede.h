#pragma once
// The text matrix files of the data folder: the reader of one file, the loader of the
// network's parameter files and the loader of the altitude grid.

#include "estimation/Matriz.h"

#include <QString>

#include <string_view>

// Reads the text matrix file `arquivo` (format in TokenizadorMatriz.h): the row count,
// the column count, then exactly rows × columns numbers, row by row; nothing but
// separators may follow them. All or nothing: m is replaced only when the whole file is
// well formed. Otherwise EInOutError with a Portuguese message that starts with the
// file's name and, for a fault in its text, ends with the line, e.g.
// "W1.txt: o arquivo termina antes dos 12 números que declara (linha 2)". A declared
// shape is refused before anything is allocated when the file is too short to hold it
// (each number takes at least two bytes: a digit and a separator).
Matriz& LeMatriz(Matriz& m, const QString& arquivo);

// The same over the text of a file already in memory; `nomeArquivo` names it in the
// messages.
Matriz& LeMatrizDeTexto(Matriz& m, std::string_view texto, const QString& nomeArquivo);

// The network's parameters, loaded all or nothing.
struct ParametrosRede {
    Matriz W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt;

    // Empty when every file loaded; otherwise the first failure (the file, the line and
    // the reason, in Portuguese), and every matrix above is empty.
    QString falha;
};

// Loads the eleven parameter files of `pastaDados` (with or without its trailing
// separator) in their fixed order: W1, W2, W3, b1, b2, b3, tn, minp, maxp, mint, maxt.
// Each must be well formed (see LeMatriz) and have the shape the network needs: W1 H1×3,
// W2 H2×H1, W3 1×H2, b1 H1×1, b2 H2×1, b3 1×1, minp and maxp 3×1, mint and maxt 1×1
// (H1, H2 ≥ 1; tn any shape). At the first failure loading stops, every matrix is
// left empty and p.falha says why; an estimate made with p then raises ERedeInvalida with
// that message. Never throws.
void CarregaRede(ParametrosRede& p, const QString& pastaDados);
