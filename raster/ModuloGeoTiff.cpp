// The GeoTIFF writer as a module that pluviar-cli loads only for its "grade" command: GDAL
// and the hundred libraries behind it would otherwise be loaded, at a cost of a few hundred
// milliseconds, by every run of the command, even one that estimates a single place.

#include "raster/ModuloGeoTiff.h"
#include "raster/GeoTiffErosividade.h"
#include "raster/GradeRaster.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void PluviarEscreveGeoTiff(const QString& arquivo, std::int32_t passoSegundos, bool mensal,
                                                    const FuncaoDentro& dentro, const FuncaoEstimativa& estima)
{
    BarraDeProgresso barra;
    GravaGeoTiff(arquivo, GradeSobre(LimitesSaoPaulo, passoSegundos), dentro, estima, OpcoesGeoTiff{mensal, 0},
                 barra.Funcao());
}
