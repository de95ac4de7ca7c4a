// Feeds arbitrary bytes to the text matrix reader. The reader may refuse them only with
// its own errors; whatever it accepts must be a well-formed matrix of finite numbers.

#include "Excecoes.h"
#include "ParametrosRede.h"
#include "UnMatriz.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

namespace {

// A few bytes may legally declare a matrix of billions of zeros; bound what one input
// may allocate so that the fuzzer explores the text instead of the memory limit.
constexpr std::uint64_t kMaxElementos = 1u << 16;

void Verifica(const TMatriz& m)
{
    if (m.Linhas() < 0 || m.Colunas() < 0 || (m.Linhas() == 0 && m.Colunas() != 0))
        std::abort();
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    for (std::size_t k = 0; k < total; ++k)
        if (!std::isfinite(m.Dados()[k]))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    TMatriz m;
    try {
        LeMatrizDeTexto(m, texto, kMaxElementos);
    } catch (const EConvertError&) {
    } catch (const ERangeError&) {
    } catch (const EOverflow&) {
    } catch (const std::bad_alloc&) {
    }
    Verifica(m); // after a failure too: what was read stays well formed
    return 0;
}
