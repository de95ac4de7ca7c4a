// The whole state at 30" (690 x 1,088 cells) and at 10" (2,068 x 3,262) with a cheap
// estimate, so that what is measured is this library's share: visiting the cells on every
// core, the inside test and the GeoTIFF's compression and writing. The real estimator adds
// its own cost per cell inside the outline (about 60 % of the cells).
//
// The inside test is either an ellipse (no cost) or the shipped outline through the map's
// test, as pluviar-cli will use it.

#include "map/MapaEstado.h"
#include "map/TransformacaoMapa.h"
#include "raster/GeoTiffErosividade.h"
#include "raster/GradeRaster.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

enum Contorno { Elipse = 0, Real = 1 };

bool DentroDaElipse(double latSul, double lonOeste)
{
    const double dLat = (latSul - 22.5) / 2.6, dLon = (lonOeste - 48.6) / 4.4;
    return dLat * dLat + dLon * dLon <= 1.0;
}

EstimativaCelula Barata(double latSul, double lonOeste)
{
    EstimativaCelula estimativa;
    estimativa.erosividade = 6500.0 + 120.0 * std::sin(latSul) + 80.0 * std::cos(lonOeste);
    estimativa.meiaLargura90 = 0.1 * estimativa.erosividade;
    std::array<double, MesesDaGrade> mensal{};
    for (int mes = 0; mes < MesesDaGrade; ++mes)
        mensal[mes] = estimativa.erosividade * (mes + 1) / 78.0;
    estimativa.mensal = mensal;
    return estimativa;
}

// The shipped outline, loaded once; nullptr when the data folder is not there.
const MapaEstado* MapaReal()
{
    static std::unique_ptr<MapaEstado> mapa = [] {
        const QString pasta = QStringLiteral(PLUVIAR_DADOS_DIR);
        if (!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("sp_lim.shp"))))
            return std::unique_ptr<MapaEstado>();
        auto carregado = std::make_unique<MapaEstado>();
        carregado->AbrePasta(pasta);
        carregado->CarregaContorno();
        return carregado;
    }();
    return mapa.get();
}

// The inside test of the given kind; empty (and the benchmark skipped) when unavailable.
FuncaoDentro Dentro(int contorno, benchmark::State& estado)
{
    if (contorno == Elipse) {
        estado.SetLabel("ellipse");
        return DentroDaElipse;
    }
    const MapaEstado* mapa = MapaReal();
    if (mapa == nullptr) {
        estado.SkipWithError("the shipped outline is not there");
        return {};
    }
    estado.SetLabel("shipped outline");
    return [mapa](double latSul, double lonOeste) {
        const PontoPixel pixel = TransformacaoSaoPaulo.PixelDe({latSul, lonOeste});
        return mapa->DentroDoEstado(static_cast<float>(pixel.x), static_cast<float>(pixel.y));
    };
}

// The cells alone, on every core: range(0) the step in seconds, range(1) the outline.
void BM_CalculaGrade(benchmark::State& estado)
{
    const GradeRaster grade = GradeSobre(LimitesSaoPaulo, static_cast<std::int32_t>(estado.range(0)));
    const FuncaoDentro dentro = Dentro(static_cast<int>(estado.range(1)), estado);
    if (!dentro)
        return;
    for (auto _ : estado) {
        const BlocoGrade bloco = CalculaBloco(grade, 0, grade.linhas, dentro, Barata);
        benchmark::DoNotOptimize(bloco.valores.data());
    }
    estado.counters["celulas"] = static_cast<double>(grade.Celulas());
}
BENCHMARK(BM_CalculaGrade)->Args({30, Elipse})->Args({30, Real})->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole file: range(0) the step, range(1) the outline, range(2) 1 with monthly bands.
void BM_GravaGeoTiff(benchmark::State& estado)
{
    const GradeRaster grade = GradeSobre(LimitesSaoPaulo, static_cast<std::int32_t>(estado.range(0)));
    const FuncaoDentro dentro = Dentro(static_cast<int>(estado.range(1)), estado);
    if (!dentro)
        return;
    const QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fator-r.tif"));
    for (auto _ : estado)
        GravaGeoTiff(arquivo, grade, dentro, Barata, {estado.range(2) != 0, 0});
    estado.counters["celulas"] = static_cast<double>(grade.Celulas());
    estado.counters["MB"] = static_cast<double>(QFileInfo(arquivo).size()) / 1e6;
}
BENCHMARK(BM_GravaGeoTiff)
    ->Args({30, Elipse, 0})
    ->Args({30, Real, 0})
    ->Args({30, Real, 1})
    ->Args({10, Real, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
