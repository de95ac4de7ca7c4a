#pragma once
// The erosivity grid written as a GeoTIFF through GDAL: float32, geographic coordinates on
// SIRGAS 2000 (EPSG:4674), north-up, tiled 256 x 256 and compressed with DEFLATE. Band 1
// holds the annual R factor, band 2 the half-width of its 90 % interval and, when asked,
// bands 3 to 14 the monthly EI30 from January to December; SemDados (-9999) marks the cells
// outside the outline and those without a value. Each band carries its description and unit.

#include "raster/GradeRaster.h"

#include <QString>

#include <cstdio>

struct OpcoesGeoTiff {
    bool bandasMensais = false;
    unsigned threads = 0; // 0: one per core
};

// The cap on a grid's size, its float32 bands uncompressed (the file is never larger):
// 2 GiB takes the state at 2" with the two annual bands or at 5" with the monthly ones
// (the default 30" takes 6 MB). The cells are computed and written 256 rows at a time,
// so the memory a grid takes grows with its width alone, and this cap bounds that too.
inline constexpr qint64 LimiteTamanhoGeoTiff = 2LL << 30;

// The bytes of a grid's bands, uncompressed.
qint64 TamanhoGeoTiff(const GradeRaster& grade, int bandas);

// Writes the grid to arquivo, a new name or a regular file it replaces (keeping its
// permissions; a link to a regular file replaces the file it names). The file is written
// under a temporary name in the same folder (".NOME.<hex>.tmp", within NAME_MAX) and renamed
// only once complete, so a failure never leaves a partial file under the final name, nor an
// earlier file damaged; SIGINT, SIGTERM and SIGHUP remove the temporary file before the
// process ends. EInOutError with a Portuguese message naming the file when the name holds
// anything but a regular file (a folder, a FIFO, a device: refused before anything is
// computed) or when the file cannot be created, written or renamed (with the system's
// reason); ERangeError, before anything is computed, for a grid whose size
// (TamanhoGeoTiff) exceeds LimiteTamanhoGeoTiff, and EInOutError for one that exceeds the
// free space of the target's folder; an exception from
// either function leaves unchanged (after the temporary file is removed).
void GravaGeoTiff(const QString& arquivo, const GradeRaster& grade, const FuncaoDentro& dentro,
                  const FuncaoEstimativa& estima, const OpcoesGeoTiff& opcoes = {},
                  const FuncaoProgresso& progresso = {});
// The same with one estimate function per worker thread (see FabricaDeEstimativa).
void GravaGeoTiff(const QString& arquivo, const GradeRaster& grade, const FuncaoDentro& dentro,
                  const FabricaDeEstimativa& fabrica, const OpcoesGeoTiff& opcoes = {},
                  const FuncaoProgresso& progresso = {});

// The names the bands carry in the file (banda from 0) and their unit.
QString DescricaoDaBanda(int banda);
QString UnidadeDaBanda(int banda);

// A progress bar for a terminal: "Calculando a grade [#####.....]  50 %" redrawn in place
// on one line whenever the whole percentage changes. It draws only when its stream is a
// terminal (so scripts that capture stderr see nothing), and ends its line when it reaches
// 100 % or is destroyed, so a later message starts on a line of its own.
class BarraDeProgresso {
public:
    explicit BarraDeProgresso(std::FILE* saida = stderr);
    // Draws whatever the stream is (or nothing, when ativa is false).
    BarraDeProgresso(std::FILE* saida, bool ativa);
    ~BarraDeProgresso();
    BarraDeProgresso(const BarraDeProgresso&) = delete;
    BarraDeProgresso& operator=(const BarraDeProgresso&) = delete;

    bool Ativa() const { return ativa_; }
    void Mostra(double fracao);
    // A callback for GravaGeoTiff; it refers to this bar, which must outlive the writing.
    FuncaoProgresso Funcao()
    {
        return [this](double fracao) { Mostra(fracao); };
    }

private:
    std::FILE* saida_;
    bool ativa_;
    int ultimoPercentual_ = -1;
    bool linhaAberta_ = false;
};
