#pragma once
// Qt's own texts (standard buttons, the file and print dialogs, the help window's search)
// in Portuguese, whatever the user's locale: the whole program speaks Portuguese.

class QCoreApplication;

// Installs the pt_BR catalogues of Qt's base and help modules from Qt's translations
// folder (Debian: qt6-translations-l10n). Returns how many were installed; a missing file
// leaves those texts in English and is no reason to stop.
int TraduzTextosDoQt(QCoreApplication& aplicacao);
