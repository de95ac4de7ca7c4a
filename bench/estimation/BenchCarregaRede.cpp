// Loading a data folder shaped like the shipped one, against parsing the same bytes with
// fast_float (the yardstick: loading should take at most twice as long), and the
// network's forward pass built from the matrix operations.

#include "estimation/FuncoesMatriz.h"
#include "estimation/Matriz.h"
#include "estimation/ParametrosRede.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kArquivos[] = {"W1.txt", "W2.txt",   "W3.txt",   "b1.txt",   "b2.txt",   "b3.txt",
                                 "tn.txt", "minp.txt", "maxp.txt", "mint.txt", "maxt.txt", "sp_alt.txt"};

// Network files as a numeric package writes them: full-precision reals in exponent form.
std::string MatrizReal(int linhas, int colunas, std::mt19937_64& gerador, double escala)
{
    std::uniform_real_distribution<double> dist(-escala, escala);
    std::string s = "  " + std::to_string(linhas) + "  " + std::to_string(colunas) + "\r\n";
    char buf[40];
    for (int i = 0; i < linhas; ++i) {
        for (int j = 0; j < colunas; ++j) {
            std::snprintf(buf, sizeof buf, "  %.16e", dist(gerador));
            s += buf;
        }
        s += "\r\n";
    }
    return s;
}

// The altitude grid: 592 x 969 whole metres, about 2.3 MB of text.
std::string Grade(std::mt19937_64& gerador)
{
    std::uniform_int_distribution<int> altitude(250, 1100);
    std::string s = "592 969\r\n";
    s.reserve(2'400'000);
    for (int i = 0; i < 592; ++i) {
        for (int j = 0; j < 969; ++j) {
            s += std::to_string(i < 40 && j < 40 ? 0 : altitude(gerador)); // some sea, as on the coast
            s += ' ';
        }
        s += "\r\n";
    }
    return s;
}

struct PastaDados {
    QTemporaryDir pasta;
    std::vector<std::string> conteudos; // in loading order

    PastaDados()
    {
        std::mt19937_64 gerador(42);
        conteudos = {MatrizReal(10, 3, gerador, 5),   MatrizReal(10, 10, gerador, 5),   MatrizReal(1, 10, gerador, 5),
                     MatrizReal(10, 1, gerador, 5),   MatrizReal(10, 1, gerador, 5),    MatrizReal(1, 1, gerador, 5),
                     MatrizReal(1, 120, gerador, 1),  MatrizReal(3, 1, gerador, 50),    MatrizReal(3, 1, gerador, 50),
                     MatrizReal(1, 1, gerador, 2000), MatrizReal(1, 1, gerador, 12000), Grade(gerador)};
        for (std::size_t k = 0; k < conteudos.size(); ++k) {
            QFile f(pasta.filePath(kArquivos[k]));
            if (!f.open(QIODevice::WriteOnly) ||
                f.write(conteudos[k].data(), static_cast<qint64>(conteudos[k].size())) < 0)
                std::abort();
        }
    }

    std::int64_t Bytes() const
    {
        std::int64_t n = 0;
        for (const auto& c : conteudos)
            n += static_cast<std::int64_t>(c.size());
        return n;
    }
};

PastaDados& Pasta()
{
    static PastaDados pasta;
    return pasta;
}

void BM_CarregaRede(benchmark::State& estado)
{
    auto& dados = Pasta();
    ParametrosRede p;
    Matriz grade;
    for (auto _ : estado) {
        CarregaRede(p, dados.pasta.path());
        // The general reader, as the fast_float yardstick below reads the same text.
        LeMatriz(grade, QDir(dados.pasta.path()).filePath(QStringLiteral("sp_alt.txt")));
        benchmark::DoNotOptimize(grade.Dados());
    }
    if (!p.falha.isEmpty() || grade.Linhas() != 592 || grade.Colunas() != 969)
        estado.SkipWithError("the folder did not load");
    estado.SetBytesProcessed(estado.iterations() * dados.Bytes());
}

// The yardstick: every token of the same twelve texts through fast_float, from memory.
void BM_FastFloatMesmosBytes(benchmark::State& estado)
{
    auto& dados = Pasta();
    std::vector<double> saida(600'000);
    for (auto _ : estado) {
        for (const auto& texto : dados.conteudos) {
            const char* p = texto.data();
            const char* const fim = p + texto.size();
            double* destino = saida.data();
            for (;;) {
                while (p != fim && static_cast<unsigned char>(*p) <= ' ')
                    ++p;
                if (p == fim)
                    break;
                const auto r = fast_float::from_chars(p, fim, *destino++);
                p = r.ptr;
            }
        }
        benchmark::DoNotOptimize(saida.data());
        benchmark::ClobberMemory();
    }
    estado.SetBytesProcessed(estado.iterations() * dados.Bytes());
}

// The reader alone on the grid's text, without the file system.
void BM_LeMatrizDeTextoGrade(benchmark::State& estado)
{
    const std::string& texto = Pasta().conteudos.back();
    Matriz m;
    for (auto _ : estado) {
        LeMatrizDeTexto(m, texto, QStringLiteral("sp_alt.txt"));
        benchmark::DoNotOptimize(m.Dados());
    }
    estado.SetBytesProcessed(estado.iterations() * static_cast<std::int64_t>(texto.size()));
}

Matriz Aleatoria(int linhas, int colunas, std::mt19937_64& gerador)
{
    std::uniform_real_distribution<double> dist(-1.5, 1.5);
    Matriz m;
    m.Dimensiona(linhas, colunas);
    for (int i = 0; i < linhas; ++i)
        for (int j = 0; j < colunas; ++j)
            m(i, j) = dist(gerador);
    return m;
}

// One estimate of a 3-10-10-1 network, the way the query chains the operations.
void BM_Rede3x10x10x1(benchmark::State& estado)
{
    std::mt19937_64 gerador(7);
    const Matriz W1 = Aleatoria(10, 3, gerador), W2 = Aleatoria(10, 10, gerador), W3 = Aleatoria(1, 10, gerador);
    const Matriz b1 = Aleatoria(10, 1, gerador), b2 = Aleatoria(10, 1, gerador), b3 = Aleatoria(1, 1, gerador);
    Matriz minp, maxp, mint, maxt, x;
    minp.Dimensiona(3, 1);
    maxp.Dimensiona(3, 1);
    x.Dimensiona(3, 1);
    for (int i = 0; i < 3; ++i) {
        minp(i, 0) = -53 + 10 * i;
        maxp(i, 0) = -44 + 2000 * i;
        x(i, 0) = -48 + 500 * i;
    }
    mint.Dimensiona(1, 1);
    maxt.Dimensiona(1, 1);
    mint(0, 0) = 4000;
    maxt(0, 0) = 12000;
    double soma = 0;
    for (auto _ : estado) {
        const Matriz p = NormalizaEntrada(x, minp, maxp);
        const Matriz a1 = TangenteSigmoide(*W1.Multiplica(p)->Soma(b1));
        const Matriz a2 = TangenteSigmoide(*W2.Multiplica(a1)->Soma(b2));
        Matriz a3 = *W3.Multiplica(a2)->Soma(b3);
        const Matriz y = DesnormalizaSaida(Linear(a3), mint, maxt);
        soma += y(0, 0);
        benchmark::DoNotOptimize(soma);
    }
    estado.SetItemsProcessed(estado.iterations());
}

void BM_Multiplica10x10(benchmark::State& estado)
{
    std::mt19937_64 gerador(9);
    const Matriz a = Aleatoria(10, 10, gerador), b = Aleatoria(10, 1, gerador);
    for (auto _ : estado)
        benchmark::DoNotOptimize(a.Multiplica(b));
}

void BM_TangenteSigmoide10(benchmark::State& estado)
{
    std::mt19937_64 gerador(11);
    const Matriz a = Aleatoria(10, 1, gerador);
    for (auto _ : estado)
        benchmark::DoNotOptimize(TangenteSigmoide(a));
}

} // namespace

BENCHMARK(BM_CarregaRede)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastFloatMesmosBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeMatrizDeTextoGrade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rede3x10x10x1);
BENCHMARK(BM_Multiplica10x10);
BENCHMARK(BM_TangenteSigmoide10);

BENCHMARK_MAIN();
