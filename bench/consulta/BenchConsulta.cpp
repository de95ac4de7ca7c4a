// The erosivity query on a 3-10-10-1 network: estimates per second, and the heap
// allocations of one estimate (the counter "alocacoes"; the matrix operations return ten
// matrices per estimate, and the query itself should add none).

#include "estimation/ParametrosRede.h"
#include "estimation/RedeErosividade.h"

#include <QString>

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

// A station table of `n` records whose texts match none of the places asked for.
BDErosividade::ListaEstacoes Estacoes(int n)
{
    BDErosividade::ListaEstacoes lista;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<RegEstacao>();
        const QByteArray lat = QStringLiteral("2%1°%2'00\"").arg(i % 6).arg(i % 60, 2, 10, QLatin1Char('0')).toLatin1();
        e->Bytes[RegEstacao::PosLatitude] = static_cast<std::uint8_t>(lat.size());
        std::copy(lat.begin(), lat.end(), e->Bytes.begin() + RegEstacao::PosLatitude + 1);
        e->Bytes[RegEstacao::PosLongitude] = static_cast<std::uint8_t>(lat.size());
        std::copy(lat.begin(), lat.end(), e->Bytes.begin() + RegEstacao::PosLongitude + 1);
        lista.push_back(std::move(e));
    }
    return lista;
}

void BM_Estimativa(benchmark::State& estado)
{
    const ParametrosRede rede = Rede3x10x10x1();
    const auto estacoes = Estacoes(static_cast<int>(estado.range(0)));
    const QString latitude = QStringLiteral("22°30'10\"");
    const QString longitude = QStringLiteral("47°45'36\"");
    RedeErosividade consulta;
    consulta.Calcula(estacoes, latitude, longitude, 600, rede); // sizes the kept input once
    const long long antes = alocacoes;
    std::int32_t altitude = 0;
    for (auto _ : estado) {
        consulta.Calcula(estacoes, latitude, longitude, altitude, rede);
        benchmark::DoNotOptimize(consulta.erosividade);
        altitude = (altitude + 7) % 1500;
    }
    estado.counters["alocacoes"] =
        benchmark::Counter(static_cast<double>(alocacoes - antes), benchmark::Counter::kAvgIterations);
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_Estimativa)->Arg(0)->Arg(200)->ArgName("estacoes");

void BM_EstacaoNoFimDaTabela(benchmark::State& estado)
{
    const ParametrosRede rede = Rede3x10x10x1();
    auto estacoes = Estacoes(200);
    const QString latitude = QStringLiteral("22°30'10\"");
    const QByteArray bytes = QByteArray("22\xB0"
                                        "30'10\"");
    auto& ultima = estacoes.back()->Bytes;
    ultima[RegEstacao::PosLatitude] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), ultima.begin() + RegEstacao::PosLatitude + 1);
    ultima[RegEstacao::PosLongitude] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), ultima.begin() + RegEstacao::PosLongitude + 1);
    RedeErosividade consulta;
    for (auto _ : estado) {
        consulta.Calcula(estacoes, latitude, latitude, 0, rede);
        benchmark::DoNotOptimize(consulta.erosividade);
    }
    if (consulta.Fonte() != RedeErosividade::OrigemValor::Estacao)
        estado.SkipWithError("a estação não foi encontrada");
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_EstacaoNoFimDaTabela);

} // namespace

BENCHMARK_MAIN();
