#pragma once
// The official altitude of each municipal seat (IBGE), read from the data folder's
// altitudes-sedes.csv: a locality's altitude is its seat's, not the 5' relief grid's guess.
// A folder without the file leaves the grid in charge, as before.
//
// File: UTF-8, ';'-separated, the header "codigo_ibge;nome;altitude_m", then one line per
// municipality: its 7-digit IBGE code, its name as the database file writes it, and the
// seat's altitude in whole metres.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr char kArquivoAltitudesSedes[] = "altitudes-sedes.csv";

class AltitudesSedes {
public:
    // Reads the file. EInOutError naming the file and the line at fault when it cannot be
    // read, is larger than any such table, lacks the header, or holds a line that is not
    // a code, a name and a whole number of metres from -100 to 3,000, or a name or a code
    // twice: a
    // damaged table must not hand out plausible altitudes.
    static AltitudesSedes Le(const QString& arquivo);

    // The seat's altitude of the municipality named `nome`; empty when the table has none.
    std::optional<std::int32_t> Altitude(const QString& nome) const;

    qsizetype Quantas() const { return altitudes_.size(); }
    // The names, in no order.
    QList<QString> Nomes() const { return altitudes_.keys(); }

private:
    QHash<QString, std::int32_t> altitudes_;
};

// The table against the database's localities: exactly one row for each, under its name
// exactly as stored (no case or Unicode normalisation is undone). Returns why not, in
// Portuguese naming both files and a seat; empty when they agree.
QString ConfereSedesComLocalidades(const AltitudesSedes& sedes, const std::vector<QString>& localidades,
                                   const QString& arquivoSedes, const QString& arquivoTabela);

// The table of a data folder, or nothing when the folder has no such file (EInOutError as
// AltitudesSedes::Le for one that cannot be read).
std::optional<AltitudesSedes> CarregaAltitudesSedes(const QString& pasta);
