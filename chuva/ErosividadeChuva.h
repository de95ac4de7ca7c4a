#pragma once
// From a rain record to its storms, their erosivity index EI30 and the R factor, as soil
// scientists define them (the help page "Erosividade de um registro de chuva" gives every
// rule with its source):
//  - storms are separated by a stretch of `separacaoH` hours with less than `separacaoMm`,
//    looked for after each wet interval; a storm ends after the last interval of a run of
//    such candidates (its thinning tail stays with it), and drizzle after that begins the
//    next storm;
//  - a storm is erosive with at least `minimoMm`, or at least `minimo15Mm` in 15 minutes;
//  - the unit kinetic energy of each interval comes from its intensity (depth over length)
//    by one of three equations; E is its sum over the storm, times each depth;
//  - I30 is twice the largest depth in any 30 continuous minutes, with uniform intensity
//    inside each interval (exact when the interval divides 30 minutes); a storm shorter
//    than 30 minutes takes twice its depth. I15 likewise, four times the 15-minute depth;
//  - hourly data cannot resolve I30: its EI30 is multiplied by the conversion factor of
//    Yin et al. (2007) for 60-minute data, 1.730, and every figure is approximate;
//  - EI30 = E × I30; a storm belongs to the month and year in which it starts; R is the
//    mean of the annual sums of the erosive storms' EI30 over the complete years.
// Memory is bounded by the longest storm, not by the record.

#include "chuva/RegistroChuva.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

enum class EquacaoEnergia { BrownFoster, McGregor, WischmeierSmith };

// "brown-foster", "mcgregor", "wischmeier-smith"; empty for another text.
std::optional<EquacaoEnergia> EquacaoDoTexto(const QString& texto);
QString TextoEquacao(EquacaoEnergia equacao);

// The unit kinetic energy, MJ ha-1 mm-1, of rain at `intensidade` mm/h.
double EnergiaUnitaria(EquacaoEnergia equacao, double intensidade);

struct CriteriosChuva {
    double separacaoH = 6.0;
    double separacaoMm = 1.27;
    double minimoMm = 12.7;
    double minimo15Mm = 6.35;
    EquacaoEnergia energia = EquacaoEnergia::BrownFoster;
    // Years with a larger share of missing time are left out of R, percent.
    double falhasMaxPorcento = 10.0;
};

// The presets: "rusle" (Renard et al., 1997) and "brasil" (Cabeda, 1976: 6 h with less
// than 1.0 mm; at least 10 mm, or 6 mm in 15 minutes). Empty for another name. They set
// the storm rules only; the energy equation and the missing share stay as they are.
std::optional<CriteriosChuva> CriteriosDoPreset(const QString& nome, const CriteriosChuva& base = {});

// Refuses, with a message in Portuguese (ERangeError), thresholds out of their range.
void ValidaCriterios(const CriteriosChuva& c);

// The conversion of Yin et al. (2007) from EI30 computed on 60-minute data to EI30 from
// breakpoint data.
inline constexpr double FatorHorarioEi30 = 1.730;

struct Tempestade {
    std::int64_t inicio = 0; // start of its first wet interval
    std::int64_t fim = 0;    // end of its last wet interval
    double chuvaMm = 0.0;
    double i15 = 0.0;     // mm/h
    double i30 = 0.0;     // mm/h
    double energia = 0.0; // MJ/ha
    double ei30 = 0.0;    // MJ mm ha-1 h-1 (hourly data: times FatorHorarioEi30)
    double maximo15Mm = 0.0;
    bool erosiva = false;
    bool comFalha = false; // a gap fell inside it
};

struct AnoChuva {
    int ano = 0;
    double chuvaMm = 0.0;
    int tempestades = 0;
    int erosivas = 0;
    double ei30 = 0.0; // sum over the erosive storms
    std::array<double, 12> chuvaMes{};
    std::array<int, 12> erosivasMes{};
    std::array<double, 12> ei30Mes{};
    double falhaPorcento = 0.0;      // missing share of the year, including any part outside the record
    std::int64_t maiorSemLinhaS = 0; // longest stretch without any row that starts in the year
    bool incluido = false;           // counts in R
    QString motivo;                  // why not, when left out
};

struct ResultadoChuva {
    InfoRegistro info;
    bool aproximado = false; // hourly data: every figure approximate
    std::vector<AnoChuva> anos;
    std::int64_t tempestades = 0;
    std::int64_t erosivas = 0;
    std::int64_t tempestadesComFalha = 0;
    std::int64_t primeiro = 0; // start of the first row's interval
    std::int64_t ultimo = 0;   // end of the last row's
    int anosCompletos = 0;
    std::optional<double> r;
    // Half-width of the 90 % interval of R: Student t with n - 1 degrees of freedom over
    // the annual sums; empty with fewer than two complete years.
    std::optional<double> meiaLargura90;
    std::array<double, 12> ei30MedioMes{}; // mean over the complete years
    std::array<double, 12> fracaoMes{};    // of R
    QStringList avisos;
};

// Takes the segments of one record and gives its storms and R.
class AnaliseChuva : public ReceptorRegistro {
public:
    explicit AnaliseChuva(const CriteriosChuva& criterios, std::function<void(const Tempestade&)> aoFechar = {});
    void Inicio(const InfoRegistro& info) override;
    void Recebe(const Segmento& s) override;
    // After the last segment.
    ResultadoChuva Conclui();

private:
    struct Molhado {
        std::int64_t inicio, fim;
        double mm;
    };
    AnoChuva& Ano(int ano);
    void Falta(std::int64_t inicio, std::int64_t fim);
    void Decide(std::int64_t ate);
    void Fecha(std::size_t ultimo);

    CriteriosChuva c_;
    std::function<void(const Tempestade&)> aoFechar_;
    ResultadoChuva r_;
    std::int64_t separacaoS_ = 0;
    bool algum_ = false;
    std::int64_t fimAnterior_ = 0;
    std::vector<Molhado> tempestade_;
    std::vector<double> acumulado_; // rain up to and including each interval of tempestade_
    std::size_t indecidido_ = 0;
    std::optional<std::size_t> corte_; // where the storm ends, once the run of candidates ends
    bool falhaNaTempestade_ = false;
    std::map<int, AnoChuva> anos_;
    std::map<int, std::int64_t> faltaS_;
    // The year of the last segment, to spare a calendar look-up per row.
    int anoAtual_ = 0;
    std::int64_t inicioAnoAtual_ = 0, fimAnoAtual_ = 0;
};

// Reads and computes in one pass.
ResultadoChuva AnalisaRegistro(const QString& arquivo, const OpcoesLeitura& leitura, const CriteriosChuva& criterios,
                               const std::function<void(const Tempestade&)>& aoFechar = {},
                               const std::function<bool(double)>& progresso = {});

// Twice, four times... the largest rain, mm, in any `janelaS` continuous seconds of the
// wet intervals (sorted, not overlapping), with uniform intensity within each.
double MaiorChuvaNaJanela(const std::vector<Segmento>& intervalos, std::int64_t janelaS);

// The quantile of Student's t distribution with `gl` degrees of freedom.
double QuantilT(double p, int gl);

// The storms' CSV: the header and one line per storm (UTF-8, ';', decimal point).
inline constexpr char CabecalhoEventosCsv[] =
    "inicio;fim;duracao_min;chuva_mm;i15_mm_h;i30_mm_h;energia_mj_ha;ei30;erosiva";
QByteArray LinhaEventoCsv(const Tempestade& t);
