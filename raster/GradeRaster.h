#pragma once
// The erosivity of the whole state as a regular geographic grid, north-up, for GIS users:
// the grid over the state's bounds, and the computation of every cell by functions the
// caller gives (the inside test of the state's outline and the estimate of a place), so
// that this layer knows neither the map nor the estimator. No widgets, no Qt.
//
// Degrees are positive numbers here, as everywhere in the program: latitude in degrees
// south, longitude in degrees west. The cell edges lie on whole multiples of the step, as
// in the global rasters at 30" that users combine with this one, so that their cells line
// up; the cell centres then fall on whole seconds whenever the step is even.

#include "common/Coordenada.h"
#include "location/Localizacao.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

inline constexpr std::int32_t PassoPadraoSegundos = 30;
// The coarsest step accepted: one degree.
inline constexpr std::int32_t PassoMaximoSegundos = 3600;
inline constexpr int MesesDaGrade = 12;

// The grid: its step, its north-west corner and its size. Row 0 is the northern edge,
// column 0 the western one.
struct GradeRaster {
    std::int32_t passoSegundos = PassoPadraoSegundos;
    std::int32_t norteSegundos = 0; // northern edge, seconds of arc south
    std::int32_t oesteSegundos = 0; // western edge, seconds of arc west
    std::int32_t linhas = 0;
    std::int32_t colunas = 0;

    double PassoGraus() const { return GrausDeSegundos(passoSegundos); }
    // The centre of a row (degrees south) and of a column (degrees west).
    double LatitudeSulDoCentro(std::int32_t linha) const;
    double LongitudeOesteDoCentro(std::int32_t coluna) const;
    // GDAL's affine geotransform: x = longitude east, y = latitude north (both negative here),
    // {west edge, step, 0, north edge, 0, -step}.
    std::array<double, 6> Geotransformacao() const;
    std::int64_t Celulas() const { return static_cast<std::int64_t>(linhas) * colunas; }
};

// The smallest grid of the given step whose edges lie on multiples of the step and that
// covers the bounds. ERangeError, with a Portuguese message, for a step outside
// 1–PassoMaximoSegundos seconds or bounds that are empty or not finite.
GradeRaster GradeSobre(const Limites& limites = LimitesSaoPaulo, std::int32_t passoSegundos = PassoPadraoSegundos);

// What the estimate gives for a place. A value that is not finite becomes "no data" in its
// band.
struct EstimativaCelula {
    double erosividade = std::numeric_limits<double>::quiet_NaN();   // R, MJ mm h-1 ha-1 ano-1
    double meiaLargura90 = std::numeric_limits<double>::quiet_NaN(); // of R's 90 % interval; NaN: none
    // Monthly EI30, MJ mm h-1 ha-1, January first; read only when the grid has monthly bands.
    std::optional<std::array<double, MesesDaGrade>> mensal;
};

// Both are called for cell centres, from several threads at once: they must be safe to call
// concurrently (const reads of loaded data are).
using FuncaoDentro = std::function<bool(double latSul, double lonOeste)>;
using FuncaoEstimativa = std::function<EstimativaCelula(double latSul, double lonOeste)>;
// An estimate that keeps state between calls (a query object that remembers its last result)
// cannot be shared by threads: given a factory instead, each worker thread calls it once and
// uses the function it returns for all its cells.
using FabricaDeEstimativa = std::function<FuncaoEstimativa()>;
// The fraction done, 0–1; called on the caller's thread only, never decreasing, 1 last.
using FuncaoProgresso = std::function<void(double fracao)>;

// The value of "no data": outside the outline, and wherever the estimate gave no value.
inline constexpr float SemDados = -9999.0f;

// Band 1 the annual R, band 2 the half-width of its 90 % interval, then (with monthly bands)
// January to December.
inline constexpr int BandasAnuais = 2;
inline constexpr int BandasComMensal = BandasAnuais + MesesDaGrade;

// A run of whole rows of the grid, as float32, band after band, each band row after row.
struct BlocoGrade {
    std::int32_t linhaInicial = 0;
    std::int32_t linhas = 0;
    std::int32_t colunas = 0;
    int bandas = 0;
    std::vector<float> valores;

    // banda counts from 0; linha from the block's first row.
    float Valor(int banda, std::int32_t linha, std::int32_t coluna) const
    {
        return valores[(static_cast<std::size_t>(banda) * linhas + linha) * colunas + coluna];
    }
    float* Banda(int banda) { return valores.data() + static_cast<std::size_t>(banda) * linhas * colunas; }
};

struct OpcoesCalculo {
    bool bandasMensais = false;
    unsigned threads = 0; // 0: one per core
};

// Computes rows [linhaInicial, linhaInicial + linhas) of the grid. Every cell depends only on
// its centre, so the result does not depend on the number of threads. An exception thrown by
// either function stops the work and leaves here; when several rows fail, it is the one of
// the first failing row. The progress, when given, counts the block's rows done.
BlocoGrade CalculaBloco(const GradeRaster& grade, std::int32_t linhaInicial, std::int32_t linhas,
                        const FuncaoDentro& dentro, const FuncaoEstimativa& estima, const OpcoesCalculo& opcoes = {},
                        const FuncaoProgresso& progresso = {});
BlocoGrade CalculaBloco(const GradeRaster& grade, std::int32_t linhaInicial, std::int32_t linhas,
                        const FuncaoDentro& dentro, const FabricaDeEstimativa& fabrica,
                        const OpcoesCalculo& opcoes = {}, const FuncaoProgresso& progresso = {});
