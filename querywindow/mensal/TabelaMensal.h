#pragma once
// The monthly table of one place: each month's EI30, its share of the year and the running
// total of the shares, and the same table as text for the clipboard (tab-separated) and
// for a CSV file (';'-separated). Numbers in the texts carry a decimal comma and no
// thousands separator, which is how spreadsheets set to Portuguese (Brazil) read them.

#include "estimation/DistribuicaoMensal.h"

#include <QString>
#include <QStringList>

#include <array>

struct LinhaTabelaMensal {
    QString mes;            // full name, "Janeiro" ... "Dezembro"
    double ei30 = 0.0;      // MJ mm h-1 ha-1
    double fracao = 0.0;    // % of the year
    double acumulado = 0.0; // % of the year up to this month's end
};
using TabelaMensal = std::array<LinhaTabelaMensal, MesesDoAno>;

// Shares are taken from the twelve values themselves, so they add up to 100 % and the
// running total ends at 100 % whatever annual R the caller shows beside them. ERangeError
// when a value is negative or not finite, or the year adds up to nothing.
TabelaMensal MontaTabelaMensal(const ValoresMensais& ei30);

// Column titles: "Mês", "EI30 (MJ mm h⁻¹ ha⁻¹)", "Fração do ano (%)", "Acumulado (%)".
QStringList CabecalhoTabelaMensal();

// The four fields of a row as the texts write them: EI30 and both percentages with one
// decimal.
QStringList CamposDaLinha(const LinhaTabelaMensal& linha);

// Header line and twelve rows; tab-separated with LF line ends for pasting, and
// ';'-separated with CR LF line ends for a CSV file.
QString TextoTabulado(const TabelaMensal& tabela);
QString TextoCsv(const TabelaMensal& tabela);

// Writes TextoCsv in UTF-8, behind a byte-order mark so that spreadsheets that guess the
// encoding read the accents right. The file is replaced only once completely written.
// EInOutError naming the file when it cannot be written.
void GravaCsv(const QString& caminho, const TabelaMensal& tabela);
