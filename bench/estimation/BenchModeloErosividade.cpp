// Estimates per second of the erosivity surface on the shipped data folder: the network,
// the kriging correction and its interval (the goal is 500,000 a second on one core),
// next to the network alone of a folder without the model file.

#include "estimation/ModeloErosividade.h"
#include "estimation/ParametrosRede.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct Lugar {
    std::int32_t lat, lon, alt;
};

// Places spread over the state's bounds on an odd stride, so that consecutive estimates
// do not reuse the same stations' terms.
std::vector<Lugar> Lugares()
{
    std::vector<Lugar> v;
    for (std::int32_t lat = 19 * 3600 + 40 * 60; lat < 25 * 3600 + 20 * 60; lat += 613)
        for (std::int32_t lon = 44 * 3600 + 10 * 60; lon < 53 * 3600 + 5 * 60; lon += 1777)
            v.push_back({lat, lon, 200 + (lat + lon) % 1200});
    return v;
}

void Estima(benchmark::State& estado, const ModeloErosividade& modelo)
{
    const std::vector<Lugar> lugares = Lugares();
    std::size_t i = 0;
    for (auto _ : estado) {
        const Lugar& l = lugares[i];
        benchmark::DoNotOptimize(modelo.Estima({l.lat, l.lon}, l.alt));
        i = i + 1 == lugares.size() ? 0 : i + 1;
    }
    estado.SetItemsProcessed(estado.iterations());
}

void ComModelo(benchmark::State& estado)
{
    ParametrosRede rede;
    CarregaRede(rede, QStringLiteral(PLUVIAR_DADOS));
    ModeloErosividade modelo;
    // The shipped model works on the regional altitude, made from the relief grid.
    const GradeAltitudes grade = CarregaGradeAltitudes(QStringLiteral(PLUVIAR_DADOS));
    const RelevoModelo relevo{
        &grade, {LimitesSaoPaulo.lonMin, LimitesSaoPaulo.lonMax, LimitesSaoPaulo.latMin, LimitesSaoPaulo.latMax}};
    modelo.Carrega(QStringLiteral(PLUVIAR_DADOS), rede, &relevo);
    if (!modelo.TemModelo()) {
        estado.SkipWithError("a pasta de dados não tem o arquivo de modelo");
        return;
    }
    Estima(estado, modelo);
}
BENCHMARK(ComModelo);

void SoARede(benchmark::State& estado)
{
    QTemporaryDir pasta;
    for (const QString& nome : QDir(QStringLiteral(PLUVIAR_DADOS)).entryList(QDir::Files))
        if (nome != QLatin1String(kArquivoModelo))
            QFile::copy(QDir(QStringLiteral(PLUVIAR_DADOS)).filePath(nome), pasta.filePath(nome));
    ParametrosRede rede;
    CarregaRede(rede, pasta.path());
    ModeloErosividade modelo;
    modelo.Carrega(pasta.path(), rede);
    Estima(estado, modelo);
}
BENCHMARK(SoARede);

} // namespace

BENCHMARK_MAIN();
