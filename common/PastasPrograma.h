#pragma once
// Where the programs find what they read: the data folder "Dados" and the help collection
// "Ajuda.qhc". In a build tree they lie beside the executable; once installed the
// executable is in bin/ and they lie in share/pluviar-sp/ of the same prefix, so the
// lookup goes by the executable's own place and the prefix can be anything.

#include <QString>

// The folder holding "Dados" and "Ajuda.qhc" for an executable in the given folder: that
// folder itself when it holds "Dados", otherwise the installed share folder when that
// exists, otherwise (nothing found) the executable's folder, so that the error the caller
// meets names the folder a build tree would use. Absolute, without a trailing separator.
QString PastaRecursos(const QString& pastaExecutavel);
// Same, for the running program's executable (needs a QCoreApplication).
QString PastaRecursos();
