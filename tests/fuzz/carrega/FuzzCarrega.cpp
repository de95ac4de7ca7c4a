// Feeds arbitrary bytes to the database loader. It may refuse them only with its own
// file error, leaving both tables empty; whatever it accepts must hold exactly the
// records the counts announce, each a copy of its bytes in the input, with station
// values from 0 to the maximum, and every text accessor must stay inside its record
// (the sanitizers watch the reads).

#include "common/Excecoes.h"
#include "database/BDErosividade.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

template <class Registro>
void LeTextos(const Registro& r)
{
    if (r.Nome().size() > 68 || r.LatitudeGMS().size() > 9 || r.LongitudeGMS().size() > 9)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    BDErosividade bd;
    try {
        bd.CarregaConteudo(QByteArrayView(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)),
                           QStringLiteral("ERSP.bin"));
    } catch (const EInOutError&) {
        if (!bd.Estacoes().empty() || !bd.Localidades().empty())
            std::abort();
        return 0;
    }

    if (tamanho < 5)
        std::abort();
    const std::size_t n = U16(dados + 1);
    if (bd.Estacoes().size() != n || tamanho < 5 + 99 * n)
        std::abort();
    const std::size_t m = U16(dados + 3 + 99 * n);
    if (bd.Localidades().size() != m || tamanho < 5 + 99 * n + 89 * m)
        std::abort();

    for (std::size_t i = 0; i < n; ++i) {
        if (std::memcmp(bd.Estacoes()[i]->Bytes.data(), dados + 3 + 99 * i, 99) != 0)
            std::abort();
        // A value that is not an erosivity must have been refused.
        const double valor = bd.Estacoes()[i]->Erosividade();
        if (!(valor >= 0.0 && valor <= BDErosividade::ErosividadeMaxima))
            std::abort();
    }
    for (std::size_t i = 0; i < m; ++i)
        if (std::memcmp(bd.Localidades()[i]->Bytes.data(), dados + 5 + 99 * n + 89 * i, 89) != 0)
            std::abort();

    // Decoding is slow next to the rest; the first and the last record of each table
    // are enough to reach every accessor.
    if (n > 0) {
        for (std::size_t i : {std::size_t{0}, n - 1}) {
            const RegEstacao e = bd.Estacao(static_cast<std::uint16_t>(i));
            LeTextos(e);
            if (e.LatitudeBruta().size() > 9 || e.LongitudeBruta().size() > 9)
                std::abort();
            (void)e.Altitude();
        }
    }
    if (m > 0) {
        LeTextos(bd.Localidade(0));
        LeTextos(bd.Localidade(static_cast<std::uint16_t>(m - 1)));
    }
    try {
        (void)bd.Estacao(static_cast<std::uint16_t>(n));
        if (n < 65535)
            std::abort();
    } catch (const EListError&) {
    }
    return 0;
}
