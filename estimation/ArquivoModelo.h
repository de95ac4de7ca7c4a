#pragma once
// The model file of the data folder (modelo.ini): what turns the network into a surface
// through the stations with an uncertainty. A small UTF-8 text of "chave = valor" lines;
// blank lines and lines starting with '#' are comments. Keys, all required:
//
//   formato            1
//   data_treino        the training date, AAAA-MM-DD
//   convencao          how the network takes latitude and longitude: "assinada",
//                      -(DD + MM/60 + SS/3600), or "dobrada", -DD + MM/60 + SS/3600
//   metodo             (optional; "rede-krigagem" when absent, as in older files) how
//                      the surface is made:
//                        rede-krigagem             the network plus the kriging of its
//                                                  residuals over distance and altitude
//                        rede-krigagem-pepita      the network plus the kriging of its
//                                                  residuals with a nugget
//                        krigagem-ordinaria        kriging of R about a constant
//                        krigagem-deriva-altitude  kriging of R about a + b * altitude
//                        krigagem-altitude-regional kriging of R about a constant over
//                                                  distance and the regional altitude
//                                                  (AltitudeRegional.h), not the point's
//                        krigagem-deriva-altitude-regional the same about a + b *
//                                                  regional altitude
//                      (see KrigagemDeriva.h); the last four do not use the network
//   raio_regional_km   (the two regional methods only, and required there) the radius
//                      of the regional altitude, km
//   peso_altitude_local (the two regional methods only, and required there) the weight, 0 to
//                      1, of the point's own altitude above its region: the altitude the
//                      kriging sees is regional + peso * (point - regional)
//   grade_relevo       (the two regional methods only, and required there) the relief
//                      grid the model was trained on: sha256;linhas;colunas, the SHA-256
//                      of sp_alt.txt in 64 lowercase hexadecimal digits and its shape; a
//                      folder whose grid is another is refused
//   correcao           "krigagem-matern32", the covariance of every method
//   variancia          the kriging's sill, (MJ mm/(h ha ano))^2
//   pepita             (required by every method but rede-krigagem, where it may be absent
//                      or 0) the nugget, same unit
//   alcance_km         its horizontal range, km
//   alcance_altitude_m its altitude range, m; 0 (horizontal distance only) is allowed for
//                      every method but rede-krigagem
//   fator_incerteza    the factor on the kriging standard error that leave-one-out
//                      calibration gave (with the two keys below: the interior's)
//   costa_km           (optional, the two regional methods only, with the next key) the
//                      distance to the sea (DistanciaAoMar.h) within which a place is the
//                      coast and escarpment, 1 to 200 km
//   fator_incerteza_costa (optional, with costa_km) the factor there, calibrated on the
//                      stations of the coast and escarpment alone; between the two the
//                      factor moves linearly (PesoCosta)
//   estacoes           the number of "estacao" lines, 2 to MaximoEstacoesModelo
//   estacao            (one per training station) codigo;latitude;longitude;altitude;R;rede;nome
//                      latitude and longitude in whole seconds of arc south and west,
//                      altitude in whole metres, R the station's erosivity, rede the
//                      network's value there when it was trained (a check that the
//                      network files are the ones the model was made with), nome free text;
//                      R from 0 to ErosividadeMaximaModelo, altitude from
//                      AltitudeMinimaEstacao to AltitudeMaximaEstacao, no code and no
//                      position (to the second) twice
//   altitude_regional  (optional, the two regional methods only; then one per training
//                      station) codigo;metros: the station's regional altitude as the
//                      model was trained, from a relief grid that reaches beyond the
//                      state, so that the stations of the neighbouring states take the
//                      same rule as any place; without these lines each station takes the
//                      relief grid's (its own altitude beyond the grid)
//   fora               (optional, one per station) codigo;nome of a station of the table
//                      the model was trained from that it left out (an incomplete record,
//                      or one excluded by hand): the monthly file may hold it, and the
//                      model still accounts for every station there; no code twice, none
//                      that is also a training station's
//   mensal             (optional) the stations' monthly values, a file of the same folder
//
// The numeric parameters must lie in the ranges of FaixasParametros(): wide enough for any
// real fit (the network-and-kriging model shipped before had a sill of 1,568², ranges of
// 110 km and 250 m and a factor of 1.28; the regional one has 957², 200 km, 250 m and
// 0.902), narrow enough that no accepted value makes the surface overflow, collapse to
// the network or stop passing through the stations.

#include "common/Coordenada.h"
#include "estimation/CorrecaoResiduos.h"
#include "estimation/FichaEstacao.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

enum class ConvencaoEntrada { Dobrada, Assinada };

enum class MetodoModelo {
    RedeKrigagem,
    RedeKrigagemPepita,
    KrigagemOrdinaria,
    KrigagemDerivaAltitude,
    KrigagemAltitudeRegional,
    KrigagemDerivaRegional
};

// The method's word in the model file, whether it uses the network and whether it works on
// the regional altitude.
const char* NomeMetodo(MetodoModelo metodo);
bool MetodoUsaRede(MetodoModelo metodo);
bool MetodoRegional(MetodoModelo metodo);

// The network input of a coordinate given in whole seconds of arc (south or west).
double ValorCoordenada(ConvencaoEntrada convencao, std::int32_t segundos);

// A training station, with the network's value at its place.
struct EstacaoModelo : FichaEstacao {
    double rede = 0.0;
    // The regional altitude the model was trained with at the station (see
    // altitude_regional); NaN when the file gives none, and the relief grid says it.
    double altitudeRegional = std::numeric_limits<double>::quiet_NaN();
};

// A station of the table left out of the training.
using EstacaoFora = IdentidadeEstacao;

struct DadosModelo {
    QString dataTreino;
    ConvencaoEntrada convencao = ConvencaoEntrada::Assinada;
    MetodoModelo metodo = MetodoModelo::RedeKrigagem;
    ParametrosCorrecao correcao;
    double pepita = 0.0;
    double fatorIncerteza = 1.0;
    // The coast and escarpment's own factor, and the distance to the sea that bounds it;
    // both 0 when the model has one factor everywhere.
    double costaKm = 0.0;
    double fatorIncertezaCosta = 0.0;
    // krigagem-altitude-regional: the regional altitude's radius and the point's weight.
    double raioRegionalKm = 0.0;
    double pesoAltitudeLocal = 0.0;
    // The regional methods: the relief grid they were trained on (see grade_relevo).
    QString relevoSha256;
    std::int32_t relevoLinhas = 0;
    std::int32_t relevoColunas = 0;
    // The stations' monthly values, a file of the same folder; empty when the model names
    // none (optional key "mensal").
    QString arquivoMensal;
    std::vector<EstacaoModelo> estacoes;
    std::vector<EstacaoFora> fora;
};

inline constexpr char kArquivoModelo[] = "modelo.ini";

// A model of more stations is refused before its matrices are built: the correction costs
// n² memory and n³ time at load (87 stations today; 1,000 take about 1.5 s to load).
inline constexpr int MaximoEstacoesModelo = 1000;
inline constexpr double ErosividadeMaximaModelo = 100000.0;
inline constexpr std::int32_t AltitudeMinimaEstacao = -500;
inline constexpr std::int32_t AltitudeMaximaEstacao = 9000;

// The accepted range of a numeric key of the model file, both ends included.
struct FaixaParametro {
    const char* chave;
    double minimo;
    double maximo;
    const char* unidade;
};
const std::vector<FaixaParametro>& FaixasParametros();

// Reads a model file. EInOutError, with a Portuguese message naming the file (and the key
// or line at fault), when it is not a readable regular file of at most LimiteArquivoModelo
// bytes, a key is missing, repeated or unknown, a value is not a number where one is due
// or lies outside its range, a station line breaks the rules above, or the convention or
// the correction is unknown.
DadosModelo LeArquivoModelo(const QString& arquivo);

// The text of a model file for `dados`, numbers in their shortest exact form: the same
// data give the same bytes.
QByteArray TextoArquivoModelo(const DadosModelo& dados);
