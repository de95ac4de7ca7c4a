// A typed place refused for lying outside the state says where it lies (another state,
// the sea, the state's edge), which walks the outlines; a place accepted runs the model.
// Both on the shipped data folder, side by side, so that the refusal is read as a ratio
// of an estimate: a batch of pluviar-cli lines half outside the state pays it per line.

#include "location/ConsultaLocal.h"
#include "location/PastaDados.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

const PastaDados& Dados()
{
    static const std::unique_ptr<PastaDados> dados = [] {
        auto d = std::make_unique<PastaDados>();
        d->Carrega(QStringLiteral(PLUVIAR_DADOS_DIR));
        return d;
    }();
    return *dados;
}

void Consulta(benchmark::State& estado, const char16_t* latitude, const char16_t* longitude)
{
    const std::unique_ptr<ConsultaLocal> consulta = Dados().Consulta();
    for (auto _ : estado) {
        try {
            benchmark::DoNotOptimize(consulta->DosTextos(QStringView(latitude), QStringView(longitude), 500.0));
        } catch (const ECoordNaoExiste& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}

} // namespace

// Campinas, estimated at a typed altitude: the reference.
BENCHMARK_CAPTURE(Consulta, aceito, u"22 54 00", u"47 03 00");
// In Minas Gerais: inside a region's outline.
BENCHMARK_CAPTURE(Consulta, minasGerais, u"21", u"45");
// Off Ubatuba: no region holds it, so the nearest edges and the map's pixels are read.
BENCHMARK_CAPTURE(Consulta, mar, u"23 40", u"45");
// Beyond the bounds: the latitude's refusal says where too.
BENCHMARK_CAPTURE(Consulta, paraguai, u"25.5", u"55");

BENCHMARK_MAIN();
