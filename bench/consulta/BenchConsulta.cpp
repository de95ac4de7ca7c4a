// The network's estimate from whole seconds on a 3-10-10-1 network: estimates per second,
// and the heap allocations of one estimate (the counter "alocacoes"; the matrix operations
// return ten matrices per estimate, and the input one more).

#include "estimation/ParametrosRede.h"
#include "estimation/RedeNeural.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <random>

namespace {
// Plain counter: the benchmarks run on one thread, and an atomic would weigh on the
// very figure being measured.
long long alocacoes = 0;
} // namespace

void* operator new(std::size_t n)
{
    ++alocacoes;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

Matriz Aleatoria(int linhas, int colunas, std::mt19937& gerador, double amplitude)
{
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    Matriz m;
    m.Dimensiona(linhas, colunas);
    for (int i = 0; i < linhas; ++i)
        for (int j = 0; j < colunas; ++j)
            m(i, j) = d(gerador);
    return m;
}

ParametrosRede Rede3x10x10x1()
{
    std::mt19937 g(20261216);
    ParametrosRede r;
    r.W1 = Aleatoria(10, 3, g, 1.0);
    r.b1 = Aleatoria(10, 1, g, 1.0);
    r.W2 = Aleatoria(10, 10, g, 1.0);
    r.b2 = Aleatoria(10, 1, g, 1.0);
    r.W3 = Aleatoria(1, 10, g, 1.0);
    r.b3 = Aleatoria(1, 1, g, 1.0);
    r.minp.Dimensiona(3, 1);
    r.maxp.Dimensiona(3, 1);
    r.minp(0, 0) = -25.0;
    r.maxp(0, 0) = -19.0;
    r.minp(1, 0) = -53.0;
    r.maxp(1, 0) = -44.0;
    r.minp(2, 0) = 0.0;
    r.maxp(2, 0) = 2000.0;
    r.mint.Dimensiona(1, 1);
    r.maxt.Dimensiona(1, 1);
    r.mint(0, 0) = 4000.0;
    r.maxt(0, 0) = 14000.0;
    return r;
}

void BM_Estimativa(benchmark::State& estado)
{
    const RedeNeural rede(Rede3x10x10x1());
    const std::int32_t latitude = 22 * 3600 + 30 * 60 + 10;
    const std::int32_t longitude = 47 * 3600 + 45 * 60 + 36;
    const long long antes = alocacoes;
    std::int32_t altitude = 0;
    for (auto _ : estado) {
        benchmark::DoNotOptimize(rede.Estima(latitude, longitude, altitude));
        altitude = (altitude + 7) % 1500;
    }
    estado.counters["alocacoes"] =
        benchmark::Counter(static_cast<double>(alocacoes - antes), benchmark::Counter::kAvgIterations);
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_Estimativa);

} // namespace

BENCHMARK_MAIN();
