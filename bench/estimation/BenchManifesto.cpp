// What the manifest costs at start: hashing every file of the shipped folder against
// loading that folder (the yardstick), side by side in one run. The hashes are taken on the
// loading thread while the other thread makes the model, so the load's wall time is what
// must not grow; its processor time grows by the hashing's.

#include "location/ManifestoPasta.h"
#include "location/PastaDados.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

const QString kDados = QStringLiteral(PLUVIAR_DADOS);

// The whole load, as pluviar-cli estimar asks for it (its hashing included).
void CarregaPasta(benchmark::State& estado)
{
    for (auto _ : estado) {
        PastaDados dados;
        dados.Carrega(kDados);
        benchmark::DoNotOptimize(dados.PodeEstimar());
    }
}
BENCHMARK(CarregaPasta)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The manifest alone: read it and hash every file it lists.
void ConfereManifestoDaPasta(benchmark::State& estado)
{
    for (auto _ : estado) {
        const Manifesto m = LeManifesto(QDir(kDados).filePath(QLatin1String(kArquivoManifesto)));
        benchmark::DoNotOptimize(ConfereManifesto(m, kDados));
    }
}
BENCHMARK(ConfereManifestoDaPasta)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
