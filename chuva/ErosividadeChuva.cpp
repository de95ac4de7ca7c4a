/*
 * Turns a time-ordered stream of rain segments into storms, each storm's EI30, yearly and monthly
 * sums, and R as the mean of complete years with a 90 % interval. AnaliseChuva holds the wet
 * intervals of the open storm: Recebe stores each one and calls Decide, which settles the
 * intervals whose separation window has passed; Fecha closes a storm and adds it to its year.
 * Conclui must come last: it flushes what is held, counts the time outside the record as missing,
 * and chooses the years that enter the mean. AnalisaRegistro wires the reader to one analysis, and
 * LinhaEventoCsv writes one closed storm.
 */
#include "chuva/ErosividadeChuva.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Sums of tenths of a millimetre are not exact in binary: a threshold is met within this.
constexpr double Folga = 1e-9;

int AnoDe(std::int64_t t) { return DataDosSegundos(t).ano; }

std::int64_t InicioDoAno(int ano) { return SegundosDaData(ano, 1, 1); }

// Fixed decimals with a comma as the separator, as the Portuguese texts show them: Br(12.5, 1)
// gives "12,5".
QString Br(double valor, int casas) { return QString::number(valor, 'f', casas).replace(u'.', u','); }

// The regularised incomplete beta function I_x(a, b), by its continued fraction (modified
// Lentz), as in Press et al., Numerical Recipes, 3rd ed., section 6.4.
double BetaIncompleta(double a, double b, double x)
{
    // Clamping to the limits also keeps log(x) and log1p(-x) below away from log(0).
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    // Modified Lentz: near-zero denominators are replaced by Minimo so nothing divides by zero; it
    // stops when a step changes h by less than 1e-15, or after 300 rounds with whatever h it has
    // then.
    const auto fracao = [](double a, double b, double x) {
        constexpr double Minimo = 1e-300;
        double c = 1.0;
        double d = 1.0 - (a + b) * x / (a + 1.0);
        if (std::abs(d) < Minimo)
            d = Minimo;
        d = 1.0 / d;
        double h = d;
        for (int m = 1; m <= 300; ++m) {
            const double m2 = 2.0 * m;
            // Each round adds two terms of the fraction: this even one, then the odd one below.
            double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
            d = 1.0 + aa * d;
            d = std::abs(d) < Minimo ? Minimo : d;
            c = 1.0 + aa / c;
            c = std::abs(c) < Minimo ? Minimo : c;
            d = 1.0 / d;
            h *= d * c;
            aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
            d = 1.0 + aa * d;
            d = std::abs(d) < Minimo ? Minimo : d;
            c = 1.0 + aa / c;
            c = std::abs(c) < Minimo ? Minimo : c;
            d = 1.0 / d;
            const double del = d * c;
            h *= del;
            if (std::abs(del - 1.0) < 1e-15)
                break;
        }
        return h;
    };
    // The log of the prefactor x^a (1-x)^b / B(a, b), taken through lgamma so that large a and b
    // do not overflow.
    const double ln = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x);
    // The fraction converges quickly only below (a+1)/(a+b+2); above it the symmetry I_x(a, b) = 1
    // - I_(1-x)(b, a) is used. With a = b = 1 the switch falls at 0.5.
    if (x < (a + 1.0) / (a + b + 2.0))
        return std::exp(ln) * fracao(a, b, x) / a;
    return 1.0 - std::exp(ln) * fracao(b, a, 1.0 - x) / b;
}

double DistribuicaoT(double t, int gl)
{
    const double v = gl;
    // Half of the two-sided tail mass beyond |t|. At t = 0, x is 1, BetaIncompleta returns 1, and
    // the result is 0.5.
    const double cauda = 0.5 * BetaIncompleta(v / 2.0, 0.5, v / (v + t * t));
    return t >= 0.0 ? 1.0 - cauda : cauda;
}

} // namespace

std::optional<EquacaoEnergia> EquacaoDoTexto(const QString& texto)
{
    // Only these exact texts match; any other text, including another case, gives nullopt.
    if (texto == u"brown-foster")
        return EquacaoEnergia::BrownFoster;
    if (texto == u"mcgregor")
        return EquacaoEnergia::McGregor;
    if (texto == u"wischmeier-smith")
        return EquacaoEnergia::WischmeierSmith;
    return std::nullopt;
}

QString TextoEquacao(EquacaoEnergia equacao)
{
    switch (equacao) {
    case EquacaoEnergia::BrownFoster:
        return QStringLiteral("Brown e Foster (1987)");
    case EquacaoEnergia::McGregor:
        return QStringLiteral("McGregor et al. (1995)");
    case EquacaoEnergia::WischmeierSmith:
        return QStringLiteral("Wischmeier e Smith (1978)");
    }
    // Only reached by a value outside the enumerators.
    return {};
}

// Energy per millimetre of rain at intensity i in mm/h, as Fecha calls it. Brown-Foster at i = 0
// gives 0.29 × 0.28 = 0.0812; Wischmeier-Smith at i = 10 gives 0.119 + 0.0873 = 0.2063.
double EnergiaUnitaria(EquacaoEnergia equacao, double i)
{
    switch (equacao) {
    case EquacaoEnergia::BrownFoster:
        return 0.29 * (1.0 - 0.72 * std::exp(-0.05 * i));
    case EquacaoEnergia::McGregor:
        return 0.29 * (1.0 - 0.72 * std::exp(-0.082 * i));
    case EquacaoEnergia::WischmeierSmith:
        // Constant above 76 mm/h; below about 0.04 mm/h the logarithm would go negative.
        if (i > 76.0)
            return 0.283;
        // A non-positive intensity gives 0 rather than the logarithm of zero or of a negative
        // number.
        return i > 0.0 ? std::max(0.0, 0.119 + 0.0873 * std::log10(i)) : 0.0;
    }
    return 0.0;
}

std::optional<CriteriosChuva> CriteriosDoPreset(const QString& nome, const CriteriosChuva& base)
{
    // A preset overwrites only the separation and the two minimums; the energy equation and the
    // gap limit stay as in base.
    CriteriosChuva c = base;
    if (nome == u"rusle") {
        c.separacaoH = 6.0;
        c.separacaoMm = 1.27;
        c.minimoMm = 12.7;
        c.minimo15Mm = 6.35;
        return c;
    }
    if (nome == u"brasil") {
        c.separacaoH = 6.0;
        c.separacaoMm = 1.0;
        c.minimoMm = 10.0;
        c.minimo15Mm = 6.0;
        return c;
    }
    return std::nullopt;
}

void ValidaCriterios(const CriteriosChuva& c)
{
    // !isfinite also rejects NaN, which would pass a plain range test because its comparisons are
    // false; both bounds are inclusive.
    const auto fora = [](double v, double min, double max) { return !std::isfinite(v) || v < min || v > max; };
    if (fora(c.separacaoH, 0.5, 48.0))
        throw ERangeError("A separação entre tempestades precisa ser de 0,5 a 48 horas.");
    if (fora(c.separacaoMm, 0.0, 50.0))
        throw ERangeError("A chuva máxima da separação precisa ser de 0 a 50 mm.");
    if (fora(c.minimoMm, 0.0, 200.0))
        throw ERangeError("A chuva mínima de uma tempestade erosiva precisa ser de 0 a 200 mm.");
    if (fora(c.minimo15Mm, 0.0, 200.0))
        throw ERangeError("A chuva mínima em 15 minutos precisa ser de 0 a 200 mm.");
    if (fora(c.falhasMaxPorcento, 0.0, 100.0))
        throw ERangeError("A parte do ano sem dados aceita precisa ser de 0 a 100 %.");
}

// Largest rain in any window of `janela` seconds, with each interval's rain spread evenly over it.
// v must be sorted and non-overlapping, since ate searches it by end. antes[k] is the rain of the
// first k intervals.
double MaiorChuvaNaJanela(const std::vector<Segmento>& v, std::int64_t janela)
{
    if (v.empty())
        return 0.0;
    std::vector<double> antes(v.size() + 1, 0.0);
    for (std::size_t k = 0; k < v.size(); ++k)
        antes[k + 1] = antes[k] + v[k].mm;
    // The rain up to the instant x: whole intervals before it, and the part of the one it
    // falls in.
    const auto ate = [&](std::int64_t x) {
        // The first interval ending after x; the ones ending at or before x count whole.
        const auto it =
            std::upper_bound(v.begin(), v.end(), x, [](std::int64_t t, const Segmento& s) { return t < s.fim; });
        const auto k = static_cast<std::size_t>(it - v.begin());
        if (k == v.size())
            return antes[k];
        const Segmento& s = v[k];
        if (x <= s.inicio)
            return antes[k];
        // The part of the interval before x: 3 mm over 0–600 s with x = 300 gives 1.5 mm.
        return antes[k] + s.mm * double(x - s.inicio) / double(s.fim - s.inicio);
    };
    // The rain in the window is piecewise linear in its start, so its largest value comes
    // with one of the window's ends on an interval's edge: its start on an interval's
    // start, or its end on an interval's end (a start on an end, or an end on a start,
    // only gains as it moves on, unless that edge is also the next interval's start or
    // the last one's end).
    double maior = 0.0;
    for (const Segmento& s : v) {
        // A window starting on this interval's start, then one ending on its end. One interval of
        // 6 mm over 0–1800 s with a 900 s window gives 3 mm either way.
        maior = std::max(maior, ate(s.inicio + janela) - antes[static_cast<std::size_t>(&s - v.data())]);
        maior = std::max(maior, antes[static_cast<std::size_t>(&s - v.data()) + 1] - ate(s.fim - janela));
    }
    return maior;
}

double QuantilT(double p, int gl)
{
    // The negated test also rejects a NaN p.
    if (gl < 1 || !(p > 0.0 && p < 1.0))
        throw ERangeError("Quantil de t fora do domínio.");
    if (p < 0.5)
        return -QuantilT(1.0 - p, gl);
    double baixo = 0.0, alto = 1.0;
    // Doubles the upper bound until it holds the quantile, then bisects to a relative width of
    // 1e-13 or 200 steps; p = 0.95 with many degrees comes out near 1.645.
    while (DistribuicaoT(alto, gl) < p)
        alto *= 2.0;
    for (int i = 0; i < 200 && alto - baixo > 1e-13 * alto; ++i) {
        const double meio = 0.5 * (baixo + alto);
        (DistribuicaoT(meio, gl) < p ? baixo : alto) = meio;
    }
    return 0.5 * (baixo + alto);
}

AnaliseChuva::AnaliseChuva(const CriteriosChuva& criterios, std::function<void(const Tempestade&)> aoFechar)
    : c_(criterios), aoFechar_(std::move(aoFechar))
{
    // Bad criteria throw here, before any segment is received.
    ValidaCriterios(c_);
    // Whole seconds: 6 h gives 21,600.
    separacaoS_ = std::llround(c_.separacaoH * 3600.0);
}

void AnaliseChuva::Inicio(const InfoRegistro& info)
{
    r_.info = info;
    // Records with steps above 30 minutes cannot resolve I30, so Fecha scales their EI30 by
    // FatorHorarioEi30.
    r_.aproximado = info.intervaloS > 1800;
}

AnoChuva& AnaliseChuva::Ano(int ano)
{
    // Creates the year on first use and stamps its number.
    AnoChuva& a = anos_[ano];
    a.ano = ano;
    return a;
}

// Missing time, shared among the years it spans.
void AnaliseChuva::Falta(std::int64_t inicio, std::int64_t fim)
{
    // Split at each year boundary: a gap from 31 December 12:00 to 1 January 06:00 gives 12 h to
    // the first year and 6 h to the next.
    while (inicio < fim) {
        const int ano = AnoDe(inicio);
        const std::int64_t ate = std::min(fim, InicioDoAno(ano + 1));
        faltaS_[ano] += ate - inicio;
        inicio = ate;
    }
}

void AnaliseChuva::Recebe(const Segmento& s)
{
    if (!algum_) {
        algum_ = true;
        r_.primeiro = s.inicio;
        anoAtual_ = AnoDe(s.inicio);
        Ano(anoAtual_);
        fimAnoAtual_ = InicioDoAno(anoAtual_ + 1);
        inicioAnoAtual_ = InicioDoAno(anoAtual_);
    } else if (s.inicio > fimAnterior_) {
        AnoChuva& a = Ano(AnoDe(fimAnterior_));
        a.maiorSemLinhaS = std::max(a.maiorSemLinhaS, s.inicio - fimAnterior_);
    }
    fimAnterior_ = s.fim;
    r_.ultimo = s.fim;
    // The current year's bounds are cached, so AnoDe runs only when a segment starts outside them.
    if (s.inicio >= fimAnoAtual_ || s.inicio < inicioAnoAtual_) {
        anoAtual_ = AnoDe(s.inicio);
        Ano(anoAtual_);
        inicioAnoAtual_ = InicioDoAno(anoAtual_);
        fimAnoAtual_ = InicioDoAno(anoAtual_ + 1);
    }
    if (s.falha) {
        Falta(s.inicio, s.fim);
        // Decide's test is strict, so inicio + 1 also settles windows ending exactly where the
        // failure starts; a storm left open across the failure is flagged.
        Decide(s.inicio + 1);
        if (!tempestade_.empty())
            falhaNaTempestade_ = true;
        return;
    }
    // Dry segments, and a NaN depth, are not stored; their time only delays the next decision.
    if (!(s.mm > 0.0))
        return;
    AnoChuva& a = anos_[anoAtual_];
    a.chuvaMm += s.mm;
    a.chuvaMes[static_cast<std::size_t>(DataDosSegundos(s.inicio).mes - 1)] += s.mm;
    // Decide runs before the new interval is stored, settling those whose window ends before this
    // one ends.
    Decide(s.fim);
    tempestade_.push_back({s.inicio, s.fim, s.mm});
    // acumulado_[k] is the rain through held interval k, so Decide gets the rain after an interval
    // by subtraction.
    acumulado_.push_back((acumulado_.empty() ? 0.0 : acumulado_.back()) + s.mm);
}

// Settles every wet interval whose separation window ends before `limite`. The storm may
// end after an interval when the rain in the window that follows it is under the
// separation depth; of a run of such intervals (a storm's thinning tail, each within the
// window of the one before), it ends after the last, so the tail stays with its storm.
void AnaliseChuva::Decide(std::int64_t limite)
{
    // An interval is judged only once its separation window lies wholly before limite.
    while (indecidido_ < tempestade_.size() && tempestade_[indecidido_].fim + separacaoS_ < limite) {
        const double depois = acumulado_.back() - acumulado_[indecidido_];
        // With a 1 mm separation and held A 5 mm, B 0.3 mm, C 0.2 mm: A has 0.5 mm after it and
        // becomes the cut, B has 0.2 mm and moves the cut on, C is last and closes all three as
        // one storm.
        if (depois < c_.separacaoMm - Folga) {
            if (indecidido_ + 1 == tempestade_.size()) {
                Fecha(indecidido_);
                continue;
            }
            corte_ = indecidido_++;
        } else if (corte_) {
            Fecha(*corte_);
        } else {
            ++indecidido_;
        }
    }
}

void AnaliseChuva::Fecha(std::size_t ultimo)
{
    std::vector<Segmento> v;
    v.reserve(ultimo + 1);
    Tempestade t;
    for (std::size_t k = 0; k <= ultimo; ++k) {
        const Molhado& m = tempestade_[k];
        v.push_back({m.inicio, m.fim, m.mm, false});
        // Intensity in mm/h from the interval's length: 3 mm over 15 minutes is 12 mm/h.
        const double horas = double(m.fim - m.inicio) / 3600.0;
        t.energia += EnergiaUnitaria(c_.energia, m.mm / horas) * m.mm;
        t.chuvaMm += m.mm;
    }
    t.inicio = v.front().inicio;
    t.fim = v.back().fim;
    t.maximo15Mm = MaiorChuvaNaJanela(v, 900);
    // Depths in 15 and 30 minutes turned into mm/h.
    t.i15 = 4.0 * t.maximo15Mm;
    t.i30 = 2.0 * MaiorChuvaNaJanela(v, 1800);
    t.ei30 = t.energia * t.i30 * (r_.aproximado ? FatorHorarioEi30 : 1.0);
    // A storm is erosive when either minimum is met, within Folga.
    t.erosiva = t.chuvaMm >= c_.minimoMm - Folga || t.maximo15Mm >= c_.minimo15Mm - Folga;
    t.comFalha = falhaNaTempestade_;

    // The storm counts in the year and month of its start, even when it runs into the next.
    const DataCivil d = DataDosSegundos(t.inicio);
    AnoChuva& a = Ano(d.ano);
    ++a.tempestades;
    ++r_.tempestades;
    if (t.comFalha)
        ++r_.tempestadesComFalha;
    if (t.erosiva) {
        ++a.erosivas;
        ++r_.erosivas;
        a.ei30 += t.ei30;
        a.ei30Mes[static_cast<std::size_t>(d.mes - 1)] += t.ei30;
        ++a.erosivasMes[static_cast<std::size_t>(d.mes - 1)];
    }
    if (aoFechar_)
        aoFechar_(t);

    // Intervals after the cut start the next storm: their running sums are rebuilt from zero and
    // they are judged again from index 0.
    tempestade_.erase(tempestade_.begin(), tempestade_.begin() + static_cast<std::ptrdiff_t>(ultimo + 1));
    acumulado_.clear();
    double soma = 0.0;
    for (const Molhado& m : tempestade_)
        acumulado_.push_back(soma += m.mm);
    indecidido_ = 0;
    corte_.reset();
    falhaNaTempestade_ = false;
}

namespace {

// R, the mean of the complete years' sums, with its 90 % interval, and each month's mean
// and share of R.
void Media(ResultadoChuva& r, const std::vector<double>& somas, const std::array<double, 12>& somaMes)
{
    // Monthly means divide by the same number of years as R, and the shares are of R. The
    // half-width t(0.95, n-1)·s/√n needs two years or more; with one it keeps its default.
    const double n = double(somas.size());
    if (!somas.empty()) {
        double media = 0.0;
        for (const double s : somas)
            media += s;
        media /= n;
        r.r = media;
        for (std::size_t m = 0; m < 12; ++m) {
            r.ei30MedioMes[m] = somaMes[m] / n;
            r.fracaoMes[m] = media > 0.0 ? r.ei30MedioMes[m] / media : 0.0;
        }
        if (somas.size() >= 2) {
            double q = 0.0;
            for (const double s : somas)
                q += (s - media) * (s - media);
            const double desvio = std::sqrt(q / (n - 1.0));
            r.meiaLargura90 = QuantilT(0.95, static_cast<int>(somas.size()) - 1) * desvio / std::sqrt(n);
        }
    }
}

// What the result's reader must know: approximate values, too few years, gaps in storms.
void Avisos(ResultadoChuva& r, std::size_t completos)
{
    if (r.aproximado)
        r.avisos << QStringLiteral("Dados horários não resolvem o I30: a EI30 de cada tempestade foi multiplicada por "
                                   "1,730 (Yin et al., 2007). Todos os valores são aproximados.");
    if (completos == 0)
        r.avisos << QStringLiteral("Nenhum ano completo: não há fator R.");
    else if (completos < 10)
        r.avisos << QStringLiteral("Só %1 ano(s) completo(s): o fator R precisa de uns 20 anos para se firmar.")
                        .arg(completos);
    if (r.tempestadesComFalha > 0)
        r.avisos << QStringLiteral("%1 tempestade(s) com falha nos dados: os seus valores podem estar subestimados.")
                        .arg(r.tempestadesComFalha);
}

} // namespace

ResultadoChuva AnaliseChuva::Conclui()
{
    Decide(std::numeric_limits<std::int64_t>::max());
    // Intervals may still be held when the separation depth is 0, since none then falls under it;
    // they close as one storm.
    if (!tempestade_.empty())
        Fecha(tempestade_.size() - 1);
    // With no segment the result has no years and no warnings.
    if (!algum_)
        return r_;
    const int primeiroAno = AnoDe(r_.primeiro);
    // The last instant is r_.ultimo - 1, so a record ending exactly at 1 January 00:00 adds no
    // empty year.
    const int ultimoAno = AnoDe(r_.ultimo - 1);
    // Outside the record the time is missing, not dry.
    Falta(InicioDoAno(primeiroAno), r_.primeiro);
    Falta(r_.ultimo, InicioDoAno(ultimoAno + 1));

    std::vector<double> somas;
    std::array<double, 12> somaMes{};
    for (int ano = primeiroAno; ano <= ultimoAno; ++ano) {
        // Checked before Ano, which would create the year.
        const bool comLinha = anos_.count(ano) > 0;
        AnoChuva& a = Ano(ano);
        // Whole-year length, so leap years divide by 366 days.
        const double duracao = double(InicioDoAno(ano + 1) - InicioDoAno(ano));
        a.falhaPorcento = 100.0 * double(faltaS_[ano]) / duracao;
        if (!comLinha) {
            a.motivo = QStringLiteral("nenhuma linha no ano");
        } else if (a.falhaPorcento > c_.falhasMaxPorcento + Folga) {
            a.motivo = QStringLiteral("%1 % do ano sem dados (limite %2 %)")
                           .arg(Br(a.falhaPorcento, 1), Br(c_.falhasMaxPorcento, 1));
        } else {
            a.incluido = true;
            somas.push_back(a.ei30);
            for (std::size_t m = 0; m < 12; ++m)
                somaMes[m] += a.ei30Mes[m];
        }
        r_.anos.push_back(a);
    }
    r_.anosCompletos = static_cast<int>(somas.size());
    Media(r_, somas, somaMes);
    Avisos(r_, somas.size());
    return r_;
}

ResultadoChuva AnalisaRegistro(const QString& arquivo, const OpcoesLeitura& leitura, const CriteriosChuva& criterios,
                               const std::function<void(const Tempestade&)>& aoFechar,
                               const std::function<bool(double)>& progresso)
{
    AnaliseChuva analise(criterios, aoFechar);
    LeRegistroChuva(arquivo, leitura, analise, progresso);
    return analise.Conclui();
}

QByteArray LinhaEventoCsv(const Tempestade& t)
{
    char texto[256];
    // Semicolon fields: start, end, duration in whole minutes (truncated), rain, I15, I30, energy,
    // EI30, and 1 or 0 for erosive.
    const int n = std::snprintf(
        texto, sizeof texto, "%s;%s;%lld;%.2f;%.2f;%.2f;%.4f;%.2f;%d", TextoDataHora(t.inicio).toLatin1().constData(),
        TextoDataHora(t.fim).toLatin1().constData(), static_cast<long long>((t.fim - t.inicio) / 60), t.chuvaMm, t.i15,
        t.i30, t.energia, t.ei30, t.erosiva ? 1 : 0);
    return QByteArray(texto, n);
}
