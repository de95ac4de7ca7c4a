#include "estimation/FuncoesMatriz.h"

#include "common/Excecoes.h"
#include "estimation/AritmeticaEstendida.h"
#include "estimation/Matriz.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// e^t in extended precision, within one unit in the last place of the x87 format.
// The C library's expl goes through the microcoded x87 exponential and dominates the
// network's cost; this one reduces t to k ln2/32 + r with |r| <= ln2/64 and sums a
// degree-7 polynomial, all in plain extended multiplications and additions. Far
// arguments, and formats other than the x87 one, go to the library (with its overflow).
struct PotenciaDeDois {
    long double alto;  // 2^(j/32) rounded to extended
    long double baixo; // the remainder
};
constexpr PotenciaDeDois kPotenciasDeDois[32] = {
    {0x8000000000000000p-63L, 0.000000000000000000000e+21L},  {0x82CD8698AC2BA1D7p-63L, 2.632796566718088256938e-20L},
    {0x85AAC367CC487B15p-63L, -2.465435372665525227108e-20L}, {0x88980E8092DA8527p-63L, 3.979870577745450424921e-20L},
    {0x8B95C1E3EA8BD6E7p-63L, -1.739751282034856990815e-21L}, {0x8EA4398B45CD53C0p-63L, 1.937600984728536044812e-20L},
    {0x91C3D373AB11C336p-63L, 6.708181945611295375128e-21L},  {0x94F4EFA8FEF70961p-63L, 1.971168050262918646273e-20L},
    {0x9837F0518DB8A96Fp-63L, 2.993258443844952368910e-20L},  {0x9B8D39B9D54E5539p-63L, -3.953246309551133398968e-20L},
    {0x9EF5326091A111AEp-63L, -4.041749850732506445790e-20L}, {0xA27043030C496819p-63L, -4.257329987157503996100e-20L},
    {0xA5FED6A9B15138EAp-63L, 1.217195872751137219488e-20L},  {0xA9A15AB4EA7C0EF8p-63L, 3.562525322870408711544e-20L},
    {0xAD583EEA42A14AC6p-63L, 3.112955155907756095631e-20L},  {0xB123F581D2AC2590p-63L, -5.090102485238566355453e-20L},
    {0xB504F333F9DE6484p-63L, 3.790065117786514159310e-20L},  {0xB8FBAF4762FB9EE9p-63L, 1.165926240569874179808e-20L},
    {0xBD08A39F580C36BFp-63L, -3.705583214326574743357e-20L}, {0xC12C4CCA66709456p-63L, 5.263100371081220358879e-20L},
    {0xC5672A115506DADDp-63L, 2.632885378873263286846e-20L},  {0xC9B9BD866E2F27A3p-63L, -5.383626716311220061256e-20L},
    {0xCE248C151F8480E4p-63L, -1.261696287161217344003e-20L}, {0xD2A81D91F12AE45Ap-63L, 7.683773398387424582351e-21L},
    {0xD744FCCAD69D6AF4p-63L, 2.441596591083509382420e-20L},  {0xDBFBB797DAF23755p-63L, 2.605296687101658098177e-20L},
    {0xE0CCDEEC2A94E111p-63L, 2.687645634463255387531e-21L},  {0xE5B906E77C8348A8p-63L, 1.286193015561370020170e-20L},
    {0xEAC0C6E7DD24392Fp-63L, -2.025358385451295779417e-20L}, {0xEFE4B99BDCDAF5CBp-63L, 2.978861538958019094084e-20L},
    {0xF5257D152486CC2Cp-63L, 5.235234161980509867742e-20L},  {0xFA83B2DB722A033Ap-63L, 5.257846306401046373224e-20L},
};

#if defined(__GNUC__) || defined(__clang__)
[[gnu::always_inline]] // lets consecutive elements overlap in the pipeline
#endif
inline long double
ExpEstendida(long double t)
{
    constexpr bool kX87 =
        std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;
    if constexpr (!kX87)
        return std::exp(t);
    if (!(std::fabs(t) < 11000.0L)) // also NaN
        return std::exp(t);

    constexpr long double k32SobreLn2 = 46.16624130844682903551758979206L;
    constexpr long double kArredonda = 0x1.8p63L;                // adding it rounds to an integer, kept in the low bits
    constexpr long double kLn2Sobre32Alto = 0x162E42FEFA39p-50L; // 45 bits: k times it is exact
    constexpr long double kLn2Sobre32Baixo = 8.2992252364624075975874204e-16L;

    const long double deslocado = t * k32SobreLn2 + kArredonda;
    std::uint64_t significando;
    std::memcpy(&significando, &deslocado, sizeof significando);
    const auto k = static_cast<std::int64_t>(significando - 0xC000000000000000ULL);
    const long double kl = deslocado - kArredonda;
    const long double r = (t - kl * kLn2Sobre32Alto) - kl * kLn2Sobre32Baixo;

    constexpr long double c3 = 1.0L / 6, c4 = 1.0L / 24, c5 = 1.0L / 120, c6 = 1.0L / 720, c7 = 1.0L / 5040;
    const long double r2 = r * r; // Estrin's scheme: a shorter dependency chain than Horner's
    const long double polinomio = (0.5L + r * c3) + r2 * ((c4 + r * c5) + r2 * (c6 + r * c7));
    const long double expm1r = r + r2 * polinomio;
    const PotenciaDeDois& p = kPotenciasDeDois[k & 31];
    const long double v = p.alto + (p.baixo + p.alto * expm1r);

    // 2^(k/32 rounded down): |t| < 11000 keeps it well inside the normal range.
    const std::uint64_t um = 0x8000000000000000ULL;
    const auto expoente = static_cast<std::uint16_t>((k >> 5) + 16383);
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &um, sizeof um);
    std::memcpy(bytes + sizeof um, &expoente, sizeof expoente);
    long double escala;
    std::memcpy(&escala, bytes, sizeof escala);
    return v * escala;
}

// Min and Max are read at the positions of the first argument, so they must cover it.
void VerificaLimites(const char* funcao, const Matriz& x, const Matriz& min, const Matriz& max)
{
    const auto cobre = [&x](const Matriz& m) { return m.Linhas() >= x.Linhas() && m.Colunas() >= x.Colunas(); };
    if (!cobre(min) || !cobre(max))
        throw ERangeError(std::string(funcao) + ": Min e Max devem ter ao menos " + std::to_string(x.Linhas()) +
                          " linhas e " + std::to_string(x.Colunas()) + " colunas");
}

// Runs elemento(a, min, max) over the positions of a; min and max may be larger than a.
template <class Formula>
Matriz AplicaComLimites(const Matriz& a, const Matriz& min, const Matriz& max, Formula elemento)
{
    Matriz r;
    r.Dimensiona(a.Linhas(), a.Colunas());
    const std::size_t colunas = static_cast<std::size_t>(a.Colunas());
    if (colunas == 0)
        return r;
    const std::size_t total = static_cast<std::size_t>(a.Linhas()) * colunas;
    aritmetica::ParaCadaElemento(total, [&](std::size_t k) {
        const auto i = static_cast<std::int32_t>(k / colunas);
        const auto j = static_cast<std::int32_t>(k % colunas);
        r(i, j) = static_cast<double>(elemento(static_cast<long double>(a(i, j)), static_cast<long double>(min(i, j)),
                                               static_cast<long double>(max(i, j))));
    });
    return r;
}

} // namespace

Matriz& Linear(Matriz& m) { return m; }

Matriz TangenteSigmoide(const Matriz& m)
{
    Matriz r;
    r.Dimensiona(m.Linhas(), m.Colunas());
    const double* x = m.Dados();
    double* z = r.Dados();
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    aritmetica::ParaCadaElemento(total, [=](std::size_t k) {
        // e^(-2m) overflows the extended range below m of about -5678: an error, not -1.
        const long double e = ExpEstendida(-2.0L * static_cast<long double>(x[k]));
        z[k] = static_cast<double>(2.0L / (e + 1.0L) - 1.0L);
    });
    return r;
}

Matriz NormalizaEntrada(const Matriz& x, const Matriz& min, const Matriz& max)
{
    VerificaLimites("NormalizaEntrada", x, min, max);
    return AplicaComLimites(
        x, min, max, [](long double v, long double lo, long double hi) { return (v - lo) * 2.0L / (hi - lo) - 1.0L; });
}

Matriz DesnormalizaSaida(const Matriz& y, const Matriz& min, const Matriz& max)
{
    VerificaLimites("DesnormalizaSaida", y, min, max);
    return AplicaComLimites(
        y, min, max, [](long double v, long double lo, long double hi) { return (v + 1.0L) * 0.5L * (hi - lo) + lo; });
}
