// What a script pays for one estimate: pluviar-cli started, given one point and waited
// for, as a whole process. The yardstick is the least any such run must do, reading the
// network and grid files of the same data folder and parsing every number in them with
// fast_float; the goal is a run within twice that.

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string Dados = PLUVIAR_DADOS_DIR;

// Campinas, as a user types it.
const char* const Ponto = "22°54'00\";47°03'00\";663\n";

std::string ArquivoTemporario(const std::string& conteudo)
{
    char nome[] = "/tmp/pluviar-bench-XXXXXX";
    const int fd = mkstemp(nome);
    if (fd < 0 || write(fd, conteudo.data(), conteudo.size()) != static_cast<ssize_t>(conteudo.size()))
        std::abort();
    close(fd);
    return nome;
}

// Runs pluviar-cli estimar with the point on its standard input and its output written to
// saida; returns the exit status and adds the child's processor time (user and system) to
// *segundosCpu. On a shared machine that time says more than the wall clock.
int Executa(const std::string& entrada, const char* saida, double* segundosCpu = nullptr)
{
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, saida, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string dados = Dados;
    char* argumentos[] = {const_cast<char*>(PLUVIAR_CLI), const_cast<char*>("--dados"), dados.data(),
                          const_cast<char*>("estimar"), nullptr};
    pid_t filho = 0;
    if (posix_spawn(&filho, PLUVIAR_CLI, &acoes, nullptr, argumentos, environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&acoes);
    int status = 0;
    rusage uso{};
    wait4(filho, &status, 0, &uso);
    if (segundosCpu)
        *segundosCpu += static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                        static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Le(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void BM_PluviarCliEstimarUmPonto(benchmark::State& estado)
{
    const std::string entrada = ArquivoTemporario(Ponto);
    const std::string saida = ArquivoTemporario("");
    // One run first, checked: a run that fails early would look fast.
    if (Executa(entrada, saida.c_str()) != 0 || Le(saida).find(";rede;") == std::string::npos) {
        estado.SkipWithError("pluviar-cli did not estimate the point");
    } else {
        double segundosCpu = 0;
        for (auto _ : estado)
            benchmark::DoNotOptimize(Executa(entrada, "/dev/null", &segundosCpu));
        estado.counters["cpu_ms"] = benchmark::Counter(segundosCpu * 1e3 / static_cast<double>(estado.iterations()));
    }
    std::remove(entrada.c_str());
    std::remove(saida.c_str());
}
BENCHMARK(BM_PluviarCliEstimarUmPonto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the network's and the grid's files read from the data folder and every
// number in them parsed.
void BM_FastFloatRedeEGrade(benchmark::State& estado)
{
    const char* const arquivos[] = {"W1.txt",   "W2.txt",   "W3.txt",   "b1.txt",   "b2.txt", "b3.txt",
                                    "minp.txt", "maxp.txt", "mint.txt", "maxt.txt", "tn.txt", "sp_alt.txt"};
    std::vector<double> numeros;
    numeros.reserve(600'000);
    std::size_t bytes = 0;
    for (auto _ : estado) {
        numeros.clear();
        bytes = 0;
        for (const char* arquivo : arquivos) {
            const std::string texto = Le(Dados + '/' + arquivo);
            bytes += texto.size();
            const char* p = texto.data();
            const char* const fim = p + texto.size();
            for (;;) {
                while (p != fim && static_cast<unsigned char>(*p) <= ' ')
                    ++p;
                if (p == fim)
                    break;
                double valor = 0;
                const auto r = fast_float::from_chars(p, fim, valor);
                if (r.ec != std::errc())
                    std::abort();
                numeros.push_back(valor);
                p = r.ptr;
            }
        }
        benchmark::DoNotOptimize(numeros.data());
        benchmark::ClobberMemory();
    }
    if (numeros.size() < 592 * 969)
        estado.SkipWithError("the grid is not all there");
    estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FastFloatRedeEGrade)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
