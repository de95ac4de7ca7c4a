#pragma once
// The reading of the altitude grid of a data folder (sp_alt.txt) into the grid every layer
// holds (estimation/GradeAltitudes.h): only the data folder's loader and the tools that
// stand in for it read the file.

#include "estimation/GradeAltitudes.h"

#include <QString>

#include <string_view>

// The grid of the text of sp_alt.txt: whole metres when every value is one, the exact values
// otherwise, with the checks and messages of GradeAltitudesExatasDeTexto.
GradeAltitudes GradeAltitudesDeTexto(std::string_view texto);
// The general reader, which always keeps the exact values: well formed as LeMatriz requires,
// with at least one row and one column; otherwise EInOutError naming sp_alt.txt.
GradeAltitudes GradeAltitudesExatasDeTexto(std::string_view texto);
// The grid sp_alt.txt of `pastaDados`, as GradeAltitudesDeTexto takes it; a file that cannot
// be read is refused in LeMatriz's words.
GradeAltitudes CarregaGradeAltitudes(const QString& pastaDados);
