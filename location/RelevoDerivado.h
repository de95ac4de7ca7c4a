#pragma once
// The relief grid's derived file (sp_alt.bin): the grid as 16-bit whole metres, and the
// regional altitude and the distance to the sea made from it, as the data build computed
// them, in a binary form a program maps and touches only where it reads. Parsing the
// 2.3 MB text grid and smoothing it took half of a one-line start; the text grid stays the
// source, and the form older folders use.
//
// The file records the SHA-256 and the size of the sp_alt.txt it was made from. A program
// uses it only in a folder whose manifest vouches for both files and lists that very
// SHA-256 for sp_alt.txt, and only for a model of the same radius; otherwise (missing,
// damaged, made from another grid or radius) it reads the text grid as before, so the file
// can make a start faster but never change a value.
//
// Layout, little-endian: the 8 bytes "PLVRELV1"; the source's SHA-256 in 64 hex digits; its
// size (int64); the grid's rows and columns (int32); its bounds latMin, latMax, lonMin,
// lonMax and the regional radius in km (double); the regional field's and the distance's
// node rows and columns (int32); then the regional field and the distances (double, row by
// row) and the grid's metres (int16, row by row).

#include "estimation/AltitudeRegional.h"
#include "estimation/GradeAltitudes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

inline constexpr char kArquivoRelevoDerivado[] = "sp_alt.bin";

struct RelevoDerivado {
    QByteArray sha256Fonte; // of sp_alt.txt, hex
    std::int64_t tamanhoFonte = 0;
    double raioKm = 0.0;
    GradeAltitudes grade;
    CampoRelevo regional;
    CampoRelevo mar;
};

// Makes sp_alt.bin of `pastaDados` from its sp_alt.txt for a regional radius of `raioKm`
// (written through QSaveFile). EInOutError when the grid cannot be read or does not hold
// whole metres (such a grid is only read as text); ERangeError for a radius the regional
// altitude refuses.
void GravaRelevoDerivado(const QString& pastaDados, double raioKm);

// The mapped sp_alt.bin of `pastaDados`; empty when there is none, or on a big-endian
// machine. EInOutError when it is there but is not one this program writes (its size, its
// mark or its dimensions wrong).
std::optional<RelevoDerivado> LeRelevoDerivado(const QString& pastaDados);
