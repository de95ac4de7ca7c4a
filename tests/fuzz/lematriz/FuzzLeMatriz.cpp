// Feeds arbitrary bytes to the text matrix reader. It may refuse them only with its own
// file error, naming the file and leaving the matrix it was given exactly as it was;
// whatever it accepts must be a well-formed matrix of finite numbers that the text's
// length could hold.

#include "common/Excecoes.h"
#include "estimation/Matriz.h"
#include "estimation/ParametrosRede.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

Matriz Sentinela()
{
    Matriz m;
    m.Dimensiona(1, 2);
    m(0, 0) = 1.0;
    m(0, 1) = -2.0;
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    static const Matriz sentinela = Sentinela();
    Matriz m = sentinela;
    try {
        LeMatrizDeTexto(m, texto, QStringLiteral("m.txt"));
    } catch (const EInOutError& e) {
        if (std::strncmp(e.what(), "m.txt: ", 7) != 0 || !(m == sentinela))
            std::abort();
        return 0;
    }
    if (m.Linhas() < 0 || m.Colunas() < 0 || (m.Linhas() == 0 && m.Colunas() != 0))
        std::abort();
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    if (2 * total > tamanho)
        std::abort();
    for (std::size_t k = 0; k < total; ++k)
        if (!std::isfinite(m.Dados()[k]))
            std::abort();
    return 0;
}
