// Feeds arbitrary bytes to the altitude grid loader, then looks places up in whatever
// it accepts as the window does. The loader may refuse only with its own file error
// naming sp_alt.txt; an accepted grid has at least one cell and finite values only.
// Every place inside the state's bounds falls on a cell of the grid, and its altitude is
// that cell's value rounded, or a range error when the value is no 32-bit altitude. The
// grid as the programs read it (whole metres in 16 bits when they fit) refuses and answers
// exactly alike.

#include "common/Excecoes.h"
#include "estimation/GradeAltitudes.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

std::string Altitude(const auto& grade, Celula celula)
{
    try {
        return std::to_string(AltitudeDaCelula(grade, celula));
    } catch (const ERangeError& e) {
        return e.what();
    }
}

void ConfereLugar(const GradeAltitudes& grade, const GradeAltitudes& guardada, double lat, double lon)
{
    const Celula celula = CelulaDaLocalidade(grade, lat, lon, LimitesSaoPaulo);
    if (Altitude(grade, celula) != Altitude(guardada, celula))
        std::abort();
    if (celula.linha < 0 || celula.linha >= grade.Linhas() || celula.coluna < 0 || celula.coluna >= grade.Colunas())
        std::abort();
    const long double esperado = std::nearbyint(static_cast<long double>(grade.Exatos()(celula.linha, celula.coluna)));
    const bool cabe =
        esperado >= std::numeric_limits<std::int32_t>::min() && esperado <= std::numeric_limits<std::int32_t>::max();
    try {
        if (AltitudeDaCelula(grade, celula) != esperado || !cabe)
            std::abort();
    } catch (const ERangeError&) {
        if (cabe)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    GradeAltitudes grade;
    try {
        grade = GradeAltitudesExatasDeTexto(texto);
    } catch (const EInOutError& e) {
        if (std::strncmp(e.what(), "sp_alt.txt: ", 12) != 0)
            std::abort();
        try {
            (void)GradeAltitudesDeTexto(texto);
            std::abort();
        } catch (const EInOutError& outro) {
            if (std::strcmp(e.what(), outro.what()) != 0)
                std::abort();
        }
        return 0;
    }
    const GradeAltitudes guardada = GradeAltitudesDeTexto(texto);
    if (guardada.Linhas() != grade.Linhas() || guardada.Colunas() != grade.Colunas())
        std::abort();
    if (grade.Linhas() < 1 || grade.Colunas() < 1)
        std::abort();
    const std::size_t total = static_cast<std::size_t>(grade.Linhas()) * static_cast<std::size_t>(grade.Colunas());
    for (std::size_t k = 0; k < total; ++k)
        if (!std::isfinite(grade.Exatos().Dados()[k]))
            std::abort();

    const Limites& sp = LimitesSaoPaulo;
    for (const double fracaoLat : {0.0, 0.37, 0.5, 1.0})
        for (const double fracaoLon : {0.0, 0.61, 1.0})
            ConfereLugar(grade, guardada, sp.latMin + fracaoLat * (sp.latMax - sp.latMin),
                         sp.lonMin + fracaoLon * (sp.lonMax - sp.lonMin));
    // A cell just past the grid is refused, never read.
    try {
        (void)AltitudeDaCelula(grade, Celula{grade.Linhas(), 0});
        std::abort();
    } catch (const ERangeError&) {
    }
    return 0;
}
