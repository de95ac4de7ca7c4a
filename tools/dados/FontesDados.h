#pragma once
// The pieces that turn public sources into the data folder: the municipalities' table,
// the stations' monthly erosivity, Windows-1252 names, Portuguese order, the database file, the altitude grid and
// the state outline. Qt Core and shapelib only. The station table, its R factors and the
// coordinate texts come from the network trainer's library, so that stored values and
// training targets agree; the inside test that picks the towns is the map core's.
//
// Degrees here are signed decimal degrees, negative south and west.

#include "estimation/DistribuicaoMensal.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct Estacao;

// Shape of the altitude grid over the state's bounds: row 0 on latMin (the northern edge),
// column 0 on lonMax (the western edge).
inline constexpr int linhasGrade = 592;
inline constexpr int colunasGrade = 969;
// The relief beyond the state that the trainer reads for the stations of the neighbouring
// states: the same spacing, this many more rows (about 2°, 220 km) on the north and south
// and columns (about 2°, 200 km) on the east and west. Even counts, so that every second
// node of both grids is the same place (DistanciaAoMar keeps every second node).
inline constexpr int linhasExtraEstendida = 206;
inline constexpr int colunasExtraEstendida = 214;

// Altitude as stored in a station record: whole metres, halves to even (as the network's
// trainer rounds it). ERangeError outside the 16-bit range.
std::int16_t AltitudeInteira(double metros);

// A municipality: IBGE code, IBGE name and the position of its seat.
struct Municipio {
    QString codigo;
    QString nome;
    double latitude = 0.0;  // negative south
    double longitude = 0.0; // negative west
};

// Reads the municipalities' table: UTF-8, ';'-separated, header
// "codigo_ibge;nome;latitude;longitude". EInOutError when unreadable; EConvertError naming
// the file and line for another header, a wrong field count, an empty name or a bad number.
std::vector<Municipio> LeMunicipios(const QString& arquivo);

// EI30Mensal, the monthly EI30 from monthly rain, is the core's (DistribuicaoMensal.h).

// The text of the stations' monthly erosivity file (Dados/mensal.txt): comment lines, the
// header "codigo;nome;uf;latitude;longitude;altitude;jan;...;dez", then one line per
// station in the table's order, positions and altitude as the shortest decimal that reads
// back to the same number, monthly EI30 to two decimals.
QByteArray TextoMensal(const std::vector<Estacao>& estacoes);

// Windows-1252 bytes of a text. EConvertError naming the text when a character has no
// Windows-1252 code.
QByteArray Windows1252(const QString& texto);

// Records as they go into the database file, names and texts still Unicode.
struct RegistroEstacao {
    QString nome;
    double erosividade = 0.0;
    std::int16_t altitude = 0;
    QString latitude, longitude; // coordinate texts
};
struct RegistroLocalidade {
    QString nome;
    QString latitude, longitude;
};

// Sorts by name in Portuguese (Brazil) collation, the order of the window's lists; equal
// names keep a fixed order by their coordinate texts.
void OrdenaPorNome(std::vector<RegistroEstacao>& estacoes);
void OrdenaPorNome(std::vector<RegistroLocalidade>& localidades);

// The bytes of a database file holding the two tables in the given order (little-endian,
// names in Windows-1252, unused bytes of each field zero). ERangeError for more than
// 65535 records or a text longer than its field; EConvertError for a name without a
// Windows-1252 encoding.
QByteArray MontaERSP(const std::vector<RegistroEstacao>& estacoes, const std::vector<RegistroLocalidade>& localidades);

// The altitude grid as a text matrix: "rows cols", then one row per line, whole metres
// (halves to even). `valores` holds rows x cols numbers, row 0 first, each row west to
// east. ERangeError when the count does not match or a value is not finite.
QByteArray TextoGrade(const std::vector<double>& valores, int linhas, int colunas);

// Reads whitespace-separated numbers (the grid as the resampler writes it).
// EInOutError when unreadable, EConvertError for a token that is not a number.
std::vector<double> LeNumeros(const QString& arquivo);

// One closed ring of the outline, signed degrees.
struct Anel {
    std::vector<double> x; // longitude
    std::vector<double> y; // latitude
};

// Reads the multi-segment text of the outline extractor: segments introduced by lines
// starting with '>', then "lon lat" (two columns) per line, longitudes 0-360 or
// -180..180 (brought to -180..180). Each segment is closed when its ends differ.
// EInOutError when unreadable, EConvertError for a malformed line or a segment of fewer
// than three points.
std::vector<Anel> LeSegmentosContorno(const QString& arquivo);

// True when the ring's bounding box does not meet the accepted rectangle, i.e. the ring
// lies wholly outside it.
bool AnelForaDosLimites(const Anel& anel);

// Writes `base`.shp/.shx/.dbf: one polygon record holding all rings (outer rings
// clockwise, holes counter-clockwise) and the attribute NOME = nome, in Windows-1252.
// EInOutError naming the file when it cannot be written.
void GravaContorno(const std::vector<Anel>& aneis, const QString& base, const QString& nome);

// A state or country around the state, as the outline extractor names it ("BR.MG",
// "PY"), with its rings clipped to the box of the layer.
struct RegiaoContorno {
    QString codigo;
    std::vector<Anel> aneis;
};

// The Portuguese name of a region's code and the preposition it takes ("no Paraná").
struct NomeRegiao {
    const char* codigo;
    bool pais; // a country rather than a Brazilian state
    const char* nome;
    const char* locativo;
};
const std::vector<NomeRegiao>& NomesRegioes();

// A box in signed degrees.
struct CaixaGraus {
    double oeste = 0.0, leste = 0.0, sul = 0.0, norte = 0.0;
};

// Writes `base`.shp/.shx/.dbf, the neighbours' layer: the box as a record of TIPO
// "area", then one record per region that has rings, TIPO "estado" or "pais" with its NOME
// and LOCATIVO (text fields TIPO, NOME, LOCATIVO, Windows-1252). EConvertError for a code
// without a name in NomesRegioes; EInOutError naming the file when it cannot be written.
void GravaVizinhos(const std::vector<RegiaoContorno>& regioes, const CaixaGraus& caixa, const QString& base);

// Writes bytes to a file whole. EInOutError naming the file on failure.
void GravaArquivo(const QString& arquivo, const QByteArray& bytes);
