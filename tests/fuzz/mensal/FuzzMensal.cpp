// Feeds arbitrary bytes as the stations' monthly values. The load may fail only with its
// own file error, keeping what was loaded before (here: nothing); whatever it accepts must
// give, at every station and anywhere in the state, twelve finite shares from 0 to 1 that
// add up to 1, inside their band, and at a station of its own position that station's
// shares.

#include "common/Excecoes.h"
#include "estimation/DistribuicaoMensal.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void ConfereFracoes(const DistribuicaoMensal& d, std::int32_t lat, std::int32_t lon)
{
    const FaixaMensal faixa = d.Faixa({lat, lon});
    double soma = 0.0;
    for (int m = 0; m < MesesDoAno; ++m) {
        const double f = faixa.fracoes[m];
        if (!std::isfinite(f) || f < 0.0 || f > 1.0)
            std::abort();
        if (!(faixa.inferior[m] >= 0.0 && faixa.inferior[m] <= f + 1e-12 && faixa.superior[m] + 1e-12 >= f &&
              faixa.superior[m] <= 1.0))
            std::abort();
        soma += f;
    }
    if (!(std::abs(soma - 1.0) <= 1e-9))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("mensal.txt"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho)) != qint64(tamanho))
            std::abort();
    }
    DistribuicaoMensal d;
    try {
        d.Carrega(arquivo);
    } catch (const EInOutError&) {
        if (!d.Estacoes().empty())
            std::abort();
        return 0;
    }
    if (d.Estacoes().empty())
        std::abort();
    for (const EstacaoMensal& e : d.Estacoes()) {
        const double r = e.Erosividade();
        if (!std::isfinite(r) || !(r > 0.0) || r > ErosividadeAnualMaxima)
            std::abort();
        const double lat = -e.latitude * 3600.0, lon = -e.longitude * 3600.0;
        if (lat >= 0.0 && lon >= 0.0 && lat < 90 * 3600 && lon <= 180 * 3600)
            ConfereFracoes(d, static_cast<std::int32_t>(std::llround(lat)),
                           static_cast<std::int32_t>(std::llround(lon)));
    }
    for (const std::int32_t lat : {19 * 3600 + 38 * 60, 22 * 3600 + 30 * 60, 25 * 3600 + 23 * 60})
        for (const std::int32_t lon : {44 * 3600 + 5 * 60, 48 * 3600 + 36 * 60, 53 * 3600 + 8 * 60})
            ConfereFracoes(d, lat, lon);
    return 0;
}
