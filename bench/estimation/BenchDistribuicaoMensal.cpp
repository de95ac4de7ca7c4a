// The monthly distribution: reading the shipped station file, and the shares and band of
// one place, which a query computes every time a place is chosen.

#include "estimation/DistribuicaoMensal.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const QString Arquivo = QStringLiteral(PLUVIAR_MENSAL_TXT);

void BM_CarregaMensal(benchmark::State& state)
{
    for (auto _ : state) {
        DistribuicaoMensal d;
        d.Carrega(Arquivo);
        benchmark::DoNotOptimize(d.Estacoes().data());
    }
}
BENCHMARK(BM_CarregaMensal);

// Places spread over the state, none on a station, so that every station is weighed.
void BM_FaixaMensal(benchmark::State& state)
{
    DistribuicaoMensal d;
    d.Carrega(Arquivo);
    std::int32_t passo = 0;
    for (auto _ : state) {
        const std::int32_t lat = 20 * 3600 + (passo * 7919) % (5 * 3600);
        const std::int32_t lon = 45 * 3600 + (passo * 104729) % (8 * 3600);
        ++passo;
        benchmark::DoNotOptimize(d.Faixa({lat, lon}));
    }
}
BENCHMARK(BM_FaixaMensal);

} // namespace

BENCHMARK_MAIN();
