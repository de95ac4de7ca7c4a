// Fails when a production function (every source but the tests', the benchmarks' and the
// fuzz targets') is longer than 60 lines and is not in the list below: a long function is
// split into named steps that read as the algorithm.
//
//   verifica-funcoes <source root>

#include "TamanhoFuncoes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

namespace {

constexpr std::size_t kLimite = 60;

// Left to do: functions still longer than the limit, as "folder/file.cpp:Name". Each one
// split comes off this list; the check says so when one here has become short.
const std::set<std::string> kPendentes = {};

bool Producao(const std::filesystem::path& relativo)
{
    const std::string primeira = relativo.begin()->string();
    return primeira != "tests" && primeira != "bench" && !primeira.starts_with("build") && !primeira.starts_with('.');
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "uso: verifica-funcoes <pasta dos fontes>\n";
        return 2;
    }
    const std::filesystem::path raiz = argv[1];
    std::set<std::string> longas;
    int falhas = 0;
    for (const auto& entrada : std::filesystem::recursive_directory_iterator(raiz)) {
        const auto relativo = entrada.path().lexically_relative(raiz);
        const auto extensao = entrada.path().extension();
        if (!entrada.is_regular_file() || (extensao != ".cpp" && extensao != ".h") || !Producao(relativo))
            continue;
        std::ifstream arquivo(entrada.path(), std::ios::binary);
        const std::string texto{std::istreambuf_iterator<char>(arquivo), {}};
        for (const FuncaoLonga& f : FuncoesLongas(texto, kLimite)) {
            const std::string chave = relativo.generic_string() + ":" + f.nome;
            longas.insert(chave);
            if (kPendentes.contains(chave))
                continue;
            std::cout << relativo.generic_string() << ":" << f.linha << ": " << f.nome << " tem " << f.linhas
                      << " linhas (limite " << kLimite << ")\n";
            ++falhas;
        }
    }
    for (const std::string& p : kPendentes)
        if (!longas.contains(p))
            std::cout << "nota: " << p << " já não passa do limite; tire-o da lista de pendentes\n";
    std::cout << falhas << " funções acima de " << kLimite << " linhas fora da lista de pendentes ("
              << kPendentes.size() << " pendentes)\n";
    return falhas == 0 ? 0 : 1;
}
