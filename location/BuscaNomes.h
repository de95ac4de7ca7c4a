#pragma once
// The locality search: which names match a typed text and in what order. A person who
// types a whole name wants that place, so the order is by how the name matches — the
// whole name, then names that start with the text, then names with a word that starts
// with it, then names that hold it anywhere — and by Portuguese collation inside each
// group. Accents and case never matter.

#include <QString>

#include <vector>

// A name as the search compares it: without accents, in case-folded letters.
QString ChaveDeBusca(const QString& texto);

// The indices of the names that match the text, in the order above. An empty (or blank)
// text matches every name, in collation order.
std::vector<int> OrdemDaBusca(const std::vector<QString>& nomes, const QString& busca);
