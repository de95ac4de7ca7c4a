// A rain record of 100 years of 5-minute rows (10.5 million), synthetic, generated here:
// storms arrive as a Poisson process, more often in the wet season, with exponential
// durations and gamma-like depths per interval. BM_Registro reads it and computes the
// storms, EI30 and R; BM_SoLeitura is the yardstick, the least any reader must do: the
// same file read in the same pieces, each date and time taken apart digit by digit and
// each rain parsed with fast_float. The goal is a ratio of at most 2.
//
//   bench_chuva [--benchmark options]       the two measures
//   bench_chuva --gera ARQUIVO ANOS         writes a record, for measuring peak memory
//                                           (pluviar-cli chuva ARQUIVO under /usr/bin/time -v)

#include "chuva/ErosividadeChuva.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Anos = 100;

// Writes `anos` years of 5-minute rows from 1 January 1921.
void Gera(const char* caminho, int anos)
{
    std::FILE* f = std::fopen(caminho, "w");
    if (!f)
        std::abort();
    std::fputs("data_hora;chuva_mm\n", f);
    std::mt19937_64 gerador(20261217);
    std::exponential_distribution<double> duracao(1.0 / 36.0); // intervals (3 h mean)
    std::gamma_distribution<double> profundidade(0.6, 1.2);    // mm in 5 minutes
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const std::int64_t inicio = SegundosDaData(1921, 1, 1);
    const std::int64_t fim = SegundosDaData(1921 + anos, 1, 1);
    int restantes = 0;
    std::string linha;
    for (std::int64_t t = inicio + 300; t <= fim; t += 300) {
        const DataCivil d = DataDosSegundos(t);
        if (restantes == 0) {
            // About 9 storms a month from November to March, 3 in the dry months.
            const bool umida = d.mes >= 11 || d.mes <= 3;
            const double porIntervalo = (umida ? 9.0 : 3.0) / (30.0 * 288.0);
            if (u(gerador) < porIntervalo)
                restantes = 1 + static_cast<int>(duracao(gerador));
        }
        double mm = 0.0;
        if (restantes > 0) {
            --restantes;
            mm = std::round(profundidade(gerador) * 5.0) / 5.0; // a 0.2 mm bucket
        }
        char texto[48];
        const int n = std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d;%.1f\n", d.ano, d.mes, d.dia, d.hora,
                                    d.minuto, mm);
        std::fwrite(texto, 1, static_cast<std::size_t>(n), f);
    }
    if (std::fclose(f) != 0)
        std::abort();
}

const std::string& Arquivo()
{
    static const std::string caminho = [] {
        char nome[] = "/tmp/pluviar-bench-chuva-XXXXXX";
        const int fd = mkstemp(nome);
        if (fd < 0)
            std::abort();
        close(fd);
        Gera(nome, Anos);
        std::atexit([] { std::remove(Arquivo().c_str()); });
        return std::string(nome);
    }();
    return caminho;
}

void BM_Registro(benchmark::State& estado)
{
    const QString caminho = QString::fromStdString(Arquivo());
    for (auto _ : estado) {
        const ResultadoChuva r = AnalisaRegistro(caminho, {}, {});
        benchmark::DoNotOptimize(r.r);
        if (!r.r || r.anosCompletos != Anos)
            estado.SkipWithError("registro mal lido");
    }
}

// The yardstick: every row's date, time and rain taken apart, nothing else.
void BM_SoLeitura(benchmark::State& estado)
{
    std::vector<char> buffer((1 << 20) + 65536);
    for (auto _ : estado) {
        const int fd = open(Arquivo().c_str(), O_RDONLY);
        std::size_t guardados = 0;
        double soma = 0.0;
        std::int64_t minutos = 0;
        for (;;) {
            const ssize_t n = read(fd, buffer.data() + guardados, buffer.size() - guardados);
            if (n <= 0)
                break;
            const char* p = buffer.data();
            const char* fimDados = buffer.data() + guardados + n;
            for (;;) {
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fimDados - p)));
                if (!nl)
                    break;
                if (nl - p >= 17 && p[0] >= '0' && p[0] <= '9') {
                    int v[5] = {};
                    const int pos[5] = {0, 5, 8, 11, 14}, tam[5] = {4, 2, 2, 2, 2};
                    for (int k = 0; k < 5; ++k)
                        for (int j = 0; j < tam[k]; ++j)
                            v[k] = v[k] * 10 + (p[pos[k] + j] - '0');
                    minutos += v[3] * 60 + v[4] + v[2];
                    double mm = 0.0;
                    fast_float::from_chars(p + 17, nl, mm);
                    soma += mm;
                }
                p = nl + 1;
            }
            guardados = static_cast<std::size_t>(fimDados - p);
            std::memmove(buffer.data(), p, guardados);
        }
        close(fd);
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(minutos);
    }
}

BENCHMARK(BM_SoLeitura)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Registro)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--gera") == 0) {
        Gera(argv[2], std::atoi(argv[3]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // Written before the first measure, so that no measure pays for it.
    Arquivo();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
