#pragma once
// Reads the state-outline layer: an ESRI polygon shapefile in geographic coordinates
// (x = longitude, y = latitude, decimal degrees, negative west and south), kept as it is
// stored, ring by ring. Nothing here knows the map's pixels.

#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

// A point of the map in the layer's coordinates.
struct PontoMapa {
    double x = 0.0; // longitude, degrees east (negative: west)
    double y = 0.0; // latitude, degrees north (negative: south)

    double Latitude() const { return std::fabs(y); }  // degrees south
    double Longitude() const { return std::fabs(x); } // degrees west
};

// One ring of a record, its vertices in file order, closed or not. A plain vector rather
// than a GUI polygon type, so that reading and testing the outline needs Qt Core only.
using AnelContorno = std::vector<PontoMapa>;

// One polygon record: its rings in the layer's coordinates. The rings of a record follow
// the odd-even rule, so holes are outside and islands in holes inside.
struct FormaContorno {
    std::vector<AnelContorno> aneis;
};

// The records of the layer that hold a shape, in file order (null records are skipped).
using ContornoEstado = std::vector<FormaContorno>;

// Reads pasta/nomeCamada.shp, .shx and .dbf. Throws EInOutError naming the file when the
// folder is empty or missing, a file is missing or the layer is malformed (not polygons,
// broken records, coordinates that are not geographic, no shape at all).
ContornoEstado LeContorno(const QString& pasta, const QString& nomeCamada);

// A record of a layer with the text attributes asked for, in the order asked.
struct FormaComAtributos {
    FormaContorno forma;
    std::vector<QString> atributos; // Windows-1252 decoded, blanks around them dropped
};

// Reads a polygon layer as LeContorno does, with the named text fields of each record
// that holds a shape. EInOutError as there, and naming the .dbf when a field is missing
// or not a text field.
std::vector<FormaComAtributos> LeContornoComAtributos(const QString& pasta, const QString& nomeCamada,
                                                      const QStringList& campos);
