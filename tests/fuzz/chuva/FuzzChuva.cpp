// Feeds arbitrary bytes as a rain record; the first byte picks the layout asked for and
// the bucket's depth. The reader may fail only with its file error; whatever it accepts
// must give storms in time order with finite, non-negative figures, EI30 = E x I30 (times
// the hourly conversion), and years whose sums and missing shares are in range.

#include "chuva/ErosividadeChuva.h"
#include "common/Excecoes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool Finito(double v) { return std::isfinite(v) && v >= 0.0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    OpcoesLeitura o;
    o.formato = static_cast<FormatoRegistro>(dados[0] % 4);
    o.baldeMm = (dados[0] >> 2) % 2 ? 0.2 : 0.0;
    o.intervaloMin = (dados[0] >> 3) % 2 ? 5 : 0;
    const std::string_view texto(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    std::int64_t fimAnterior = INT64_MIN;
    bool horario = false;
    AnaliseChuva analise({}, [&](const Tempestade& t) {
        if (!(t.inicio < t.fim) || t.inicio < fimAnterior)
            std::abort();
        fimAnterior = t.fim;
        if (!Finito(t.chuvaMm) || !Finito(t.i15) || !Finito(t.i30) || !Finito(t.energia) || !Finito(t.ei30))
            std::abort();
        const double esperado = t.energia * t.i30 * (horario ? FatorHorarioEi30 : 1.0);
        if (std::abs(t.ei30 - esperado) > 1e-9 * (1.0 + esperado))
            std::abort();
        if (t.maximo15Mm > t.chuvaMm * (1 + 1e-12) + 1e-12)
            std::abort();
    });
    struct Receptor : ReceptorRegistro {
        AnaliseChuva& a;
        bool& horario;
        Receptor(AnaliseChuva& a, bool& h) : a(a), horario(h) {}
        void Inicio(const InfoRegistro& info) override
        {
            horario = info.intervaloS > 1800;
            a.Inicio(info);
        }
        void Recebe(const Segmento& s) override
        {
            if (!(s.inicio < s.fim) || !Finito(s.mm))
                std::abort();
            a.Recebe(s);
        }
    } receptor(analise, horario);
    try {
        LeRegistroChuvaBytes(texto, QStringLiteral("fuzz.csv"), o, receptor);
    } catch (const EInOutError&) {
        return 0;
    }
    const ResultadoChuva r = analise.Conclui();
    for (const AnoChuva& a : r.anos) {
        if (!Finito(a.chuvaMm) || !Finito(a.ei30) || !(a.falhaPorcento >= 0.0 && a.falhaPorcento <= 100.0 + 1e-9))
            std::abort();
    }
    if (r.r && !Finito(*r.r))
        std::abort();
    if (r.meiaLargura90 && !Finito(*r.meiaLargura90))
        std::abort();
    return 0;
}
