#pragma once
// The report writer: writes "Relat.html" (Windows-1252, CR LF, no byte-order mark), its
// map picture "imagemSP.bmp" and, when monthly values are given, the monthly chart
// "graficoMensal.png" into the folder it is given, which the report window makes private
// to one report. Every file is created anew: an entry already at its place, a link
// included, is removed rather than written through. The caller's texts (place, source,
// warnings) go into the page with "&", "<" and ">" escaped, and characters that
// Windows-1252 lacks written as numeric references, so that they show as typed. Every
// failure is an exception (EInOutError naming the file, ERangeError for values that
// cannot be shown, or the map component's own error); nothing is caught here.

#include "estimation/PerdaSolo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MapaEstado;
class QFile;

// The soil-loss window's result, for its section of the report.
struct PerdaRelatorio {
    double r = 0.0;
    std::optional<double> meiaLarguraR;
    QString textoR; // which R: "do ano", "do período de 01/10/2026 a 31/03/2027"
    FatoresEups fatores;
    // The crop's stages when C comes from them; empty when C was typed.
    std::vector<EstagioCultura> estagios;
    PerdaSolo perda;
    QString unidade; // of A
};

// The query window's current place at the moment of the report. Every field has a default,
// so that a caller names only what it has ({.nomeLocal = ..., .mensal = ...}).
struct DadosRelatorio {
    QString nomeLocal{}, txtLatitude{}, txtLongitude{}, txtAltitude{};
    // What the place is ("Estação meteorológica do INMET, código 83726"), a row under its
    // name; none when empty.
    QString tipoLocal{};
    // Where the altitude comes from, shown after it; nothing when empty.
    QString origemAltitude{};
    double erosividade = 0.0;
    // Left edge of the vertical marker line and top edge of the horizontal one, map pixels;
    // the marker's last position, whether it is shown or not.
    int exEsquerda = 0;
    int eyTopo = 0;

    // Where the value comes from, one sentence shown as "Fonte: ..."; no line when empty.
    QString fonte{};
    // Half the width of the 90 % interval about an estimate, in the value's unit; a
    // station's own value has none. ERangeError when negative or not finite.
    std::optional<double> meiaLargura90{};
    // One line each under the value, as given.
    QStringList avisos{};
    // Which value this is and why the program uses it, a row under the value; none when
    // empty.
    QString notaValor{};
    // At a station: the surface's value at its place and its 90 % half-width, a row of
    // its own beside the station's stored value.
    std::optional<double> valorSuperficie{};
    std::optional<double> meiaSuperficie{};
    // The soil loss computed for this place; a section after the value when given.
    std::optional<PerdaRelatorio> perda{};
    // The erosivity of the period chosen in the monthly window: one line under the value,
    // none without a period.
    std::optional<ErosividadePeriodo> periodo{};
    // Monthly EI30 (MJ mm h-1 ha-1), January first: the chart and the table after the
    // map. ERangeError when a value is negative or not finite, or the year adds up to
    // nothing.
    std::optional<std::array<double, 12>> mensal{};
    // Where a place with no name of its own lies ("a 4,2 km de Campinas"); no line when
    // empty.
    QString proximidade{};
    // When and by which version the report was made; no line when not given.
    QDateTime gerado{};
    // The map is the coloured erosivity view. Either view marks the place with a red cross
    // in a white halo: a dot could not be told apart from the colours, and is lost on a
    // printed plain map.
    bool mapaColorido = false;
    // The R of a rain record computed in the rain-record window, one line each (its file,
    // its storms, R with its interval, the years left out, the comparison with the map);
    // no section when empty.
    QStringList registroChuva{};
};

// The report file while it is being written: open from AbreRelatorio to FechaRelatorio.
// Closing happens also when it is destroyed unfinished (after an error).
class ArquivoRelatorio {
public:
    // pasta: the folder to write into, with or without a trailing separator.
    explicit ArquivoRelatorio(const QString& pasta);
    ~ArquivoRelatorio();
    ArquivoRelatorio(const ArquivoRelatorio&) = delete;
    ArquivoRelatorio& operator=(const ArquivoRelatorio&) = delete;

    // The folder as an absolute native path with its trailing separator.
    const QString& Pasta() const { return pasta_; }
    QString Caminho() const;

    // Writes one whole line followed by CR LF, encoded in Windows-1252.
    void Linha(const QString& texto);
    void Abre();
    void Fecha();

private:
    QString pasta_;
    std::unique_ptr<QFile> arquivo_;
};

// Writes the current map view to the given file as a Windows bitmap at scale 1.0, so that a
// map pixel addresses the same spot in the picture. Throws on failure.
using ExportaMapa = std::function<void(const QString& arquivo)>;
// The map core's export (MapaEstado::ExportaImagem); the map must outlive the result.
ExportaMapa ExportacaoDo(const MapaEstado& mapa);

// The report's title, in the page's head and at the top of its body.
QString TituloRelatorio();

// Creates the file and writes its head (lines 1 to 11) with the given title.
void AbreRelatorio(ArquivoRelatorio& relatorio, const QString& titulo);
// Writes one "<P>" line.
void Paragrafo(ArquivoRelatorio& relatorio);
// Exports the map to "imagemSP.bmp", draws the place's dot (or its cross) on it at the marker's position, saves it and writes the picture's line.
void MapaRelatorio(ArquivoRelatorio& relatorio, const ExportaMapa& exporta, int exEsquerda, int eyTopo,
                   bool cruz = false);
// Draws the monthly chart to "graficoMensal.png" with the given title and writes the
// picture's line.
void GraficoRelatorio(ArquivoRelatorio& relatorio, const std::array<double, 12>& ei30, const QString& titulo);
// Writes "</BODY>" and "</HTML>" and closes the file.
void FechaRelatorio(ArquivoRelatorio& relatorio);

// Writes the whole report for the given place into the given folder.
void GeraRelatorio(const DadosRelatorio& dados, const MapaEstado& mapa, const QString& pasta);
void GeraRelatorio(const DadosRelatorio& dados, const ExportaMapa& exporta, const QString& pasta);
