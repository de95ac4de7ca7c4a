// pluviar-treina: trains the erosivity network from a station table and writes the
// network files of the data folder.
//
//   pluviar-treina validar --estacoes TABELA.csv [--h1 N --h2 N --penalidade L]
//       leave-one-station-out over the evaluated stations for every size and penalty of
//       the grid (or for the setting given); prints the figures of the best, and of the
//       network with its correction, next to the two baselines.
//   pluviar-treina treinar --estacoes TABELA.csv --saida PASTA [--h1 N --h2 N --penalidade L]
//       trains on every station of the table and writes the eleven files of the network
//       and the model file into PASTA.
//
// --convencao dobrada trains the network of the folders without a model file (the
// coordinates as -DD + MM/60 + SS/3600), to reproduce or study them; treinar then writes
// the network alone.

#include "AltitudeRegional.h"
#include "ArquivoModelo.h"
#include "ArquivosRede.h"
#include "Candidatos.h"
#include "Estacoes.h"
#include "Excecoes.h"
#include "Localizacao.h"
#include "Modelo.h"
#include "ModeloErosividade.h"
#include "ParametrosRede.h"
#include "Rede.h"
#include "UnMatriz.h"
#include "Validacao.h"
#include "uConsulta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// The grid that `validar` searches.
constexpr int kH1[] = {2, 3, 4, 6, 8};
constexpr int kH2[] = {2, 3, 4};
constexpr double kPenalidades[] = {0.01, 0.03, 0.1, 0.3, 1.0};

struct Dados {
    ConvencaoEntrada convencao = ConvencaoEntrada::Assinada;
    std::vector<Estacao> estacoes;
    std::vector<Entrada> entradas;
    std::vector<double> alvos;
    // The altitude the program gives each station's place when none is typed: the relief
    // grid's; NaN beyond the grid. Empty without a grid.
    std::vector<double> altitudesPadrao;
    // The relief grid and, per radius of the regional candidates, each station's
    // regional altitude. Empty without a grid.
    Matriz grade;
    std::vector<AltitudesRegionais> regionais;

    BaseTreino Base() const { return {estacoes, entradas, alvos, convencao, &regionais}; }
    GradeRelevo Relevo() const
    {
        return {&grade,
                {LimitesSaoPaulo.lonMin, LimitesSaoPaulo.lonMax, LimitesSaoPaulo.latMin, LimitesSaoPaulo.latMax}};
    }
};

// The radii and weights of the point's altitude that the regional candidates try.
constexpr double kRaiosRegionaisKm[] = {30, 50, 75, 100};
constexpr double kPesosLocais[] = {0.0, 0.1};

// Stations named in `excluidas` (codes) are left out of everything, with a line saying so.
Dados Carrega(const QString& arquivo, ConvencaoEntrada convencao, const QStringList& excluidas)
{
    Dados d;
    d.convencao = convencao;
    for (Estacao& e : LeTabelaEstacoes(arquivo)) {
        if (excluidas.contains(e.codigo)) {
            std::printf("estação %s (%s) deixada de fora (--exclui)\n", qPrintable(e.codigo), qPrintable(e.nome));
            continue;
        }
        d.estacoes.push_back(std::move(e));
    }
    for (const Estacao& e : d.estacoes) {
        d.entradas.push_back(EntradaRede(e, convencao));
        d.alvos.push_back(ErosividadeDaEstacao(e));
    }
    return d;
}

// The stations whose monthly normals look incomplete (ConfereHomogeneidade), among
// `indices` of `estacoes`; each is said on a line.
std::vector<int> Incompletas(const std::vector<Estacao>& estacoes, const std::vector<int>& indices, bool diz)
{
    std::vector<Estacao> subconjunto;
    for (int i : indices)
        subconjunto.push_back(estacoes[static_cast<std::size_t>(i)]);
    const std::vector<HomogeneidadeEstacao> h = ConfereHomogeneidade(subconjunto);
    std::vector<int> incompletas;
    for (std::size_t j = 0; j < h.size(); ++j)
        if (h[j].incompleta) {
            incompletas.push_back(indices[j]);
            if (diz)
                std::printf("estação %s (%s, %s) deixada de fora: registro incompleto (chuva anual %.0f %% da "
                            "prevista pelas vizinhas, todos os meses abaixo; --mantem-incompletas a mantém)\n",
                            qPrintable(subconjunto[j].codigo), qPrintable(subconjunto[j].nome),
                            qPrintable(subconjunto[j].uf), 100.0 * h[j].razaoAnual);
        }
    return incompletas;
}

// The table without the stations that look incomplete, before anything else is computed.
void DeixaIncompletasDeFora(Dados& d)
{
    std::vector<int> todas(d.estacoes.size());
    for (std::size_t i = 0; i < todas.size(); ++i)
        todas[i] = static_cast<int>(i);
    const std::vector<int> fora = Incompletas(d.estacoes, todas, true);
    Dados r;
    r.convencao = d.convencao;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (std::find(fora.begin(), fora.end(), static_cast<int>(i)) == fora.end()) {
            r.estacoes.push_back(d.estacoes[i]);
            r.entradas.push_back(d.entradas[i]);
            r.alvos.push_back(d.alvos[i]);
        }
    d = std::move(r);
}

// The grid's altitude at each station's position, as a place typed there without an
// altitude gets it.
void LeAltitudesPadrao(Dados& d, const QString& arquivoGrade)
{
    Matriz& grade = d.grade;
    LeMatriz(grade, arquivoGrade);
    d.altitudesPadrao.clear();
    d.regionais.clear();
    for (double raio : kRaiosRegionaisKm) {
        const AltitudeRegional regional(d.Relevo(), raio);
        AltitudesRegionais r{raio, {}};
        for (const Estacao& e : d.estacoes)
            r.altitudes.push_back(
                regional.Em(SegundosDeArco(-e.latitude) / 3600.0, SegundosDeArco(-e.longitude) / 3600.0));
        d.regionais.push_back(std::move(r));
    }
    for (const Estacao& e : d.estacoes) {
        const double lat = SegundosDeArco(-e.latitude) / 3600.0;
        const double lon = SegundosDeArco(-e.longitude) / 3600.0;
        const Celula celula = CelulaDaLocalidade(grade, lat, lon, LimitesSaoPaulo);
        d.altitudesPadrao.push_back(CelulaNaGrade(grade, celula) ? AltitudeDaCelula(grade, celula) : std::nan(""));
    }
}

std::vector<int> Avaliadas(const Dados& d, const QString& uf)
{
    std::vector<int> avaliadas;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (d.estacoes[i].uf == uf)
            avaliadas.push_back(static_cast<int>(i));
    return avaliadas;
}

std::vector<double> Erros(const std::vector<double>& previsto, const std::vector<double>& observado)
{
    std::vector<double> e;
    for (std::size_t i = 0; i < previsto.size(); ++i)
        e.push_back(previsto[i] - observado[i]);
    return e;
}

// printf pads by bytes; names with accents are padded by characters here.
QByteArray Coluna(const QString& texto, int largura) { return texto.leftJustified(largura).toUtf8(); }

void Linha(const QString& nome, const Medidas& m, double cobertura = -1.0)
{
    std::printf("%s %8.1f %8.1f %8.3f %8.1f", Coluna(nome, 34).constData(), m.rmse, m.mape, m.r2, m.vies);
    if (cobertura >= 0.0)
        std::printf(" %8.1f", cobertura);
    std::printf("\n");
}

int Validar(const Dados& d, const QString& uf, const OpcoesTreino& opcoes, const Hiperparametros* fixo)
{
    const std::vector<int> avaliadas = Avaliadas(d, uf);
    std::vector<double> observado;
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    if (avaliadas.size() < 2) {
        std::fprintf(stderr, "pluviar-treina: menos de duas estações com uf %s\n", qPrintable(uf));
        return 1;
    }
    std::printf("%zu estações na tabela, %zu avaliadas (uf %s), cada uma estimada pelas demais\n\n", d.estacoes.size(),
                avaliadas.size(), qPrintable(uf));

    Hiperparametros melhor;
    if (fixo) {
        melhor = *fixo;
    } else {
        std::printf("%-4s %-4s %-10s %8s %8s %8s %8s %8s\n", "H1", "H2", "penalidade", "RMSE", "MAPE%", "R2",
                    "RMSE rede", "MAPE rede");
        std::vector<ResultadoLoo> resultados;
        for (int h1 : kH1)
            for (int h2 : kH2)
                for (double lambda : kPenalidades) {
                    const Hiperparametros h{h1, h2, lambda};
                    const LooModelo loo = DeixaUmaDeFora(d.estacoes, d.entradas, d.alvos, avaliadas, h, opcoes);
                    const Medidas m = Mede(observado, loo.modelo);
                    const Medidas mRede = Mede(observado, loo.rede);
                    std::printf("%-4d %-4d %-10g %8.1f %8.1f %8.3f %8.1f %8.1f\n", h1, h2, lambda, m.rmse, m.mape, m.r2,
                                mRede.rmse, mRede.mape);
                    std::fflush(stdout);
                    resultados.push_back({h, m});
                }
        melhor = resultados[Escolhe(resultados)].h;
        std::printf("\nescolha, pelo RMSE da rede com a correção: a penalidade de menor RMSE mediano entre os\n"
                    "tamanhos, e nela o tamanho de menor RMSE\n");
    }

    const LooModelo loo = DeixaUmaDeFora(d.estacoes, d.entradas, d.alvos, avaliadas, melhor, opcoes);
    const std::vector<double> erros = Erros(loo.modelo, observado);
    const double fator = FatorIncerteza(erros, loo.desvio);
    const double cobertura = CoberturaCruzada(erros, loo.desvio);
    const std::vector<double> media = LooMedia(d.alvos, avaliadas);
    const std::vector<double> idw = LooIdw(d.estacoes, d.alvos, avaliadas);
    std::printf("\n%s %8s %8s %8s %8s %8s\n", Coluna(QStringLiteral("deixando uma estação de fora"), 34).constData(),
                "RMSE", "MAPE%", "R2", "viés", "cob.90%");
    const QString nomeRede =
        QStringLiteral("rede 3-%1-%2-1, penalidade %3").arg(melhor.h1).arg(melhor.h2).arg(melhor.penalidade);
    Linha(nomeRede + QStringLiteral(" + correção"), Mede(observado, loo.modelo), cobertura);
    Linha(nomeRede, Mede(observado, loo.rede));
    Linha(QStringLiteral("média das demais estações"), Mede(observado, media));
    Linha(QStringLiteral("inverso da distância ao quadrado"), Mede(observado, idw));
    std::printf("\nfator de incerteza %.3f (percentil 90 de |erro| / desvio sobre 1,645); a cobertura acima calibra\n"
                "o fator sem a estação avaliada\n",
                fator);

    std::printf("\n%s %8s %8s %8s %8s %8s %8s\n", Coluna(QStringLiteral("estação"), 30).constData(), "R", "modelo",
                "±90%", "rede", "média", "IDW");
    for (std::size_t n = 0; n < avaliadas.size(); ++n)
        std::printf("%s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f\n",
                    Coluna(d.estacoes[static_cast<std::size_t>(avaliadas[n])].nome, 30).constData(), observado[n],
                    loo.modelo[n], 1.6448536269514722 * fator * loo.desvio[n], loo.rede[n], media[n], idw[n]);
    std::printf("\npara gravar: pluviar-treina treinar --h1 %d --h2 %d --penalidade %g ...\n", melhor.h1, melhor.h2,
                melhor.penalidade);
    return 0;
}

// Figures of one row of the nested table: the usual ones, and of the interval its
// coverage and the median |error| / half-width (about 0.41 for a calibrated Gaussian one).
struct FigurasIntervalo {
    double cobertura = -1.0, razaoMediana = -1.0, meiaLarguraMediana = -1.0;
};

FigurasIntervalo MedeIntervalo(const std::vector<double>& erros, const std::vector<double>& meiasLarguras)
{
    FigurasIntervalo f;
    if (meiasLarguras.empty())
        return f;
    int dentro = 0;
    std::vector<double> razoes, larguras = meiasLarguras;
    for (std::size_t i = 0; i < erros.size(); ++i) {
        dentro += std::abs(erros[i]) <= meiasLarguras[i];
        razoes.push_back(std::abs(erros[i]) / meiasLarguras[i]);
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    };
    f.cobertura = 100.0 * dentro / static_cast<double>(erros.size());
    f.razaoMediana = mediana(razoes);
    f.meiaLarguraMediana = mediana(larguras);
    return f;
}

// One row: RMSE with its bootstrap interval, MAE, the RMSE without station `semEsta` (the
// one that dominates the procedure's squared error), MAPE, R², bias and the interval's
// figures.
void LinhaAninhada(const QString& nome, const std::vector<double>& observado, const std::vector<double>& previsto,
                   const std::vector<double>& meiasLarguras, std::size_t semEsta)
{
    const Medidas m = Mede(observado, previsto);
    const std::vector<double> erros = Erros(previsto, observado);
    const IntervaloRmse b = BootstrapRmse(erros);
    double soma = 0.0;
    for (std::size_t i = 0; i < erros.size(); ++i)
        if (i != semEsta)
            soma += erros[i] * erros[i];
    const double rmseSem = std::sqrt(soma / static_cast<double>(erros.size() - 1));
    const FigurasIntervalo f = MedeIntervalo(erros, meiasLarguras);
    std::printf("%s %7.1f %5.0f-%-5.0f %6.1f %7.1f %6.1f %7.3f %7.1f", Coluna(nome, 44).constData(), m.rmse, b.inferior,
                b.superior, m.mae, rmseSem, m.mape, m.r2, m.vies);
    if (f.cobertura >= 0.0)
        std::printf(" %7.1f %7.2f %7.0f", f.cobertura, f.razaoMediana, f.meiaLarguraMediana);
    std::printf("\n");
}

// The interval's coverage and median |error| / half-width within a group of stations.
void LinhaGrupo(const QString& nome, const std::vector<double>& observado, const std::vector<double>& previsto,
                const std::vector<double>& meiasLarguras, const std::vector<bool>& costa)
{
    std::printf("%s", Coluna(nome, 44).constData());
    for (const bool grupo : {true, false}) {
        std::vector<double> o, p, ml;
        for (std::size_t i = 0; i < observado.size(); ++i)
            if (costa[i] == grupo) {
                o.push_back(observado[i]);
                p.push_back(previsto[i]);
                ml.push_back(meiasLarguras[i]);
            }
        if (o.empty()) {
            std::printf(" %7s %7s %7s %7s", "-", "-", "-", "-");
            continue;
        }
        const FigurasIntervalo f = MedeIntervalo(Erros(p, o), ml);
        std::vector<double> relativas;
        for (std::size_t i = 0; i < o.size(); ++i)
            relativas.push_back(ml[i] / p[i]);
        std::sort(relativas.begin(), relativas.end());
        std::printf(" %7.1f %7.2f %7.0f %6.1f%%", f.cobertura, f.razaoMediana, Mede(o, p).rmse,
                    100.0 * relativas[relativas.size() / 2]);
    }
    std::printf("\n");
}

// Distance from each station to the nearest node of the relief grid at or below sea
// level, km; infinite without a grid, or beyond it with no sea node in reach.
std::vector<double> DistanciasAoMar(const Dados& d)
{
    std::vector<double> r(d.estacoes.size(), std::numeric_limits<double>::infinity());
    const Matriz& g = d.grade;
    if (g.Linhas() < 2 || g.Colunas() < 2)
        return r;
    const Limites& l = LimitesSaoPaulo;
    const double passoLat = (l.latMax - l.latMin) / (g.Linhas() - 1);
    const double passoLon = (l.lonMax - l.lonMin) / (g.Colunas() - 1);
    for (std::size_t k = 0; k < d.estacoes.size(); ++k) {
        const double lat = -d.estacoes[k].latitude, lon = -d.estacoes[k].longitude;
        const double cosLat = std::cos(lat * 3.14159265358979 / 180.0);
        for (std::int32_t i = 0; i < g.Linhas(); ++i)
            for (std::int32_t j = 0; j < g.Colunas(); ++j)
                if (g(i, j) <= 0.0) {
                    const double dy = (l.latMin + i * passoLat - lat) * 111.2;
                    const double dx = (l.lonMax - j * passoLon - lon) * 111.2 * cosLat;
                    r[k] = std::min(r[k], std::hypot(dx, dy));
                }
    }
    return r;
}

// Stations within this distance of the sea (the relief grid at or below 0 m) are the coast
// and the Serra do Mar's escarpment, which lies within some 10-30 km of the shore; fixed
// before any figure was seen.
constexpr double kCostaKm = 40.0;

// Nested leave-one-station-out over the evaluated stations (see Candidatos.h): every
// candidate with its own parameters and interval factor chosen inside each fold, and the
// shipped procedure, which also chooses the candidate inside each fold.
int ValidarAninhada(const Dados& d, const QString& uf, const OpcoesTreino& opcoes,
                    const std::vector<Candidato>& candidatos, std::size_t nEscolha, bool semIncompletas)
{
    const std::vector<int> avaliadas = Avaliadas(d, uf);
    if (avaliadas.size() < 3) {
        std::fprintf(stderr, "pluviar-treina: menos de três estações com uf %s\n", qPrintable(uf));
        return 1;
    }
    for (int k : avaliadas)
        if (!std::isfinite(d.altitudesPadrao[static_cast<std::size_t>(k)]))
            throw ERangeError(
                ("station outside the altitude grid: " + d.estacoes[static_cast<std::size_t>(k)].nome).toStdString());
    const BaseTreino base = d.Base();
    std::vector<double> observado;
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    const std::size_t n = avaliadas.size(), nc = candidatos.size();
    constexpr double kZ90 = 1.6448536269514722;

    // Per candidate: the outer estimates at both altitudes and their half-widths.
    std::vector<std::vector<double>> verdadeira(nc), padrao(nc), mlVerdadeira(nc), mlPadrao(nc);
    std::vector<double> aninhadaV, aninhadaP, aninhadaMlV, aninhadaMlP;
    std::vector<int> escolhas;
    std::printf("validação aninhada: %zu estações na tabela, %zu avaliadas (uf %s); em cada dobra, tudo é\n"
                "escolhido com as demais estações, deixando cada uma das avaliadas de fora por sua vez\n\n",
                d.estacoes.size(), n, qPrintable(uf));
    for (std::size_t f = 0; f < n; ++f) {
        const int k = avaliadas[f];
        std::vector<int> treino, internas;
        std::vector<double> observadoInterno;
        for (std::size_t i = 0; i < d.estacoes.size(); ++i)
            if (static_cast<int>(i) != k)
                treino.push_back(static_cast<int>(i));
        // The homogeneity check is a choice too: made inside the fold, without the station
        // judged, whose own record takes part in no decision about it.
        std::vector<int> fora;
        if (semIncompletas) {
            fora = Incompletas(d.estacoes, treino, false);
            std::erase_if(treino, [&](int i) { return std::find(fora.begin(), fora.end(), i) != fora.end(); });
        }
        for (int j : avaliadas)
            if (j != k && std::find(fora.begin(), fora.end(), j) == fora.end()) {
                internas.push_back(j);
                observadoInterno.push_back(d.alvos[static_cast<std::size_t>(j)]);
            }
        std::size_t melhor = 0;
        double menor = std::numeric_limits<double>::infinity();
        std::vector<double> fatores(nc);
        for (std::size_t c = 0; c < nc; ++c) {
            const PrevisoesLoo interna =
                DeixaUmaDeForaCandidato(candidatos[c], base, treino, internas, d.altitudesPadrao, opcoes);
            const double criterio = Criterio(interna, observadoInterno);
            fatores[c] = FatorDasPrevisoes(interna, observadoInterno);
            if (c < nEscolha && criterio < menor) {
                menor = criterio;
                melhor = c;
            }
            const AjusteCandidato ajuste(candidatos[c], base, treino, opcoes);
            double desvio = 0.0;
            verdadeira[c].push_back(ajuste.Estima(base, k, d.entradas[static_cast<std::size_t>(k)][2], &desvio));
            mlVerdadeira[c].push_back(kZ90 * fatores[c] * desvio);
            padrao[c].push_back(ajuste.Estima(base, k, d.altitudesPadrao[static_cast<std::size_t>(k)], &desvio));
            mlPadrao[c].push_back(kZ90 * fatores[c] * desvio);
        }
        escolhas.push_back(static_cast<int>(melhor));
        aninhadaV.push_back(verdadeira[melhor].back());
        aninhadaP.push_back(padrao[melhor].back());
        aninhadaMlV.push_back(mlVerdadeira[melhor].back());
        aninhadaMlP.push_back(mlPadrao[melhor].back());
        QString semEstas;
        for (int i : fora)
            semEstas += QStringLiteral(", sem ") + d.estacoes[static_cast<std::size_t>(i)].nome;
        std::printf("dobra %2zu %s escolhe %s (fator %.2f)%s\n", f + 1,
                    Coluna(d.estacoes[static_cast<std::size_t>(k)].nome, 28).constData(),
                    qPrintable(candidatos[melhor].nome), fatores[melhor], qPrintable(semEstas));
        std::fflush(stdout);
    }

    const std::vector<double> media = LooMedia(d.alvos, avaliadas);
    const std::vector<double> idw = LooIdw(d.estacoes, d.alvos, avaliadas);
    // The station that dominates the procedure's squared error, for the RMSE without it.
    std::size_t dominante = 0;
    for (std::size_t f = 1; f < n; ++f)
        if (std::abs(aninhadaV[f] - observado[f]) > std::abs(aninhadaV[dominante] - observado[dominante]))
            dominante = f;
    const QString nomeDominante = d.estacoes[static_cast<std::size_t>(avaliadas[dominante])].nome;
    for (int altitudeVerdadeira = 1; altitudeVerdadeira >= 0; --altitudeVerdadeira) {
        std::printf("\n%s %7s %11s %6s %7s %6s %7s %7s %7s %7s %7s\n",
                    Coluna(altitudeVerdadeira ? QStringLiteral("na altitude verdadeira")
                                              : QStringLiteral("na altitude padrão (grade de relevo)"),
                           44)
                        .constData(),
                    "RMSE", "IC90% boot.", "MAE", "sem*", "MAPE%", "R2", "viés", "cob90%", "|e|/ml", "ml med.");
        LinhaAninhada(QStringLiteral("escolha aninhada (o procedimento entregue)"), observado,
                      altitudeVerdadeira ? aninhadaV : aninhadaP, altitudeVerdadeira ? aninhadaMlV : aninhadaMlP,
                      dominante);
        for (std::size_t c = 0; c < nc; ++c)
            LinhaAninhada(candidatos[c].nome, observado, altitudeVerdadeira ? verdadeira[c] : padrao[c],
                          altitudeVerdadeira ? mlVerdadeira[c] : mlPadrao[c], dominante);
        LinhaAninhada(QStringLiteral("média das demais estações"), observado, media, {}, dominante);
        LinhaAninhada(QStringLiteral("inverso da distância ao quadrado"), observado, idw, {}, dominante);
    }
    std::printf("\n* sem = RMSE sem %s, a estação de maior erro do procedimento; IC90%% boot. = intervalo de\n"
                "90 %% do RMSE por reamostragem das estações (2.000 vezes)\n",
                qPrintable(nomeDominante));

    const std::vector<double> aoMar = DistanciasAoMar(d);
    std::vector<bool> costa;
    QStringList nomesCosta;
    for (int k : avaliadas) {
        costa.push_back(aoMar[static_cast<std::size_t>(k)] <= kCostaKm);
        if (costa.back())
            nomesCosta << d.estacoes[static_cast<std::size_t>(k)].nome;
    }
    std::printf("\no intervalo por região, na altitude verdadeira: costa e escarpa (até %g km do mar: %s) e\n"
                "interior; ml/R = meia largura mediana relativa à estimativa\n%s %7s %7s %7s %7s %7s %7s %7s %7s\n",
                kCostaKm, qPrintable(nomesCosta.join(QStringLiteral(", "))), Coluna(QString(), 44).constData(), "cob.c",
                "|e|/ml c", "RMSE c", "ml/R c", "cob.i", "|e|/ml i", "RMSE i", "ml/R i");
    LinhaGrupo(QStringLiteral("escolha aninhada (o procedimento entregue)"), observado, aninhadaV, aninhadaMlV, costa);
    for (std::size_t c = 0; c < nc; ++c)
        LinhaGrupo(candidatos[c].nome, observado, verdadeira[c], mlVerdadeira[c], costa);

    std::printf("\n%s %7s %7s %7s %7s %7s %6s  %s\n", Coluna(QStringLiteral("estação"), 28).constData(), "R", "alt.",
                "previsto", "±90%", "alt.pad", "prev.", "escolha");
    for (std::size_t f = 0; f < n; ++f) {
        const auto u = static_cast<std::size_t>(avaliadas[f]);
        std::printf("%s %7.0f %7.0f %7.0f %7.0f %7.0f %6.0f  %s\n", Coluna(d.estacoes[u].nome, 28).constData(),
                    observado[f], d.entradas[u][2], aninhadaV[f], aninhadaMlV[f], d.altitudesPadrao[u], aninhadaP[f],
                    qPrintable(candidatos[static_cast<std::size_t>(escolhas[f])].nome));
    }
    return 0;
}

int Conferir(const Dados& d)
{
    const std::vector<ConferenciaEstacao> c = ConfereEstacoes(d.estacoes);
    std::printf("cada estação contra a krigagem ordinária das demais (z = (valor - previsto) / desvio)\n\n"
                "%s %3s %8s %8s %6s %8s %8s %6s\n",
                Coluna(QStringLiteral("estação"), 28).constData(), "uf", "chuva", "prevista", "z", "R", "previsto",
                "z");
    int marcadas = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        marcadas += c[i].discrepante;
        std::printf("%s %3s %8.0f %8.0f %6.2f %8.0f %8.0f %6.2f%s\n", Coluna(d.estacoes[i].nome, 28).constData(),
                    qPrintable(d.estacoes[i].uf), c[i].chuva, c[i].chuvaPrevista, c[i].zChuva, c[i].r, c[i].rPrevisto,
                    c[i].zR, c[i].discrepante ? "  <- discrepante" : "");
    }
    std::printf("\n%d estação(ões) com |z| > %g\n", marcadas, kLimiteDiscrepancia);

    const std::vector<HomogeneidadeEstacao> h = ConfereHomogeneidade(d.estacoes);
    std::printf("\nhomogeneidade: a chuva de cada mês sobre a krigagem ordinária do mesmo mês pelas demais\n"
                "estações (razões em %%); M é o escore z modificado do log da razão anual entre todas as\n"
                "estações (Iglewicz e Hoaglin, 1993). Registro incompleto: todos os meses abaixo de 100 %% e\n"
                "M < -%g (um registro com falhas só perde chuva), se nenhuma das duas estações mais próximas\n"
                "estiver abaixo da razão mediana (uma região seca baixa também as vizinhas; \"viz.\")\n\n%s %3s",
                kLimiteHomogeneidade, Coluna(QStringLiteral("estação"), 28).constData(), "uf");
    for (const char* mes : {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"})
        std::printf(" %4s", mes);
    std::printf(" %5s %6s %4s\n", "ano", "M", "viz.");
    int incompletas = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        incompletas += h[i].incompleta;
        std::printf("%s %3s", Coluna(d.estacoes[i].nome, 28).constData(), qPrintable(d.estacoes[i].uf));
        for (double razao : h[i].razoes)
            std::printf(" %4.0f", 100.0 * razao);
        std::printf(" %5.0f %6.2f %4s%s\n", 100.0 * h[i].razaoAnual, h[i].zModificado,
                    h[i].vizinhasAbaixo ? "sim" : "não",
                    h[i].incompleta ? "  <- registro incompleto: fica fora do modelo" : "");
    }
    std::printf("\n%d estação(ões) com registro aparentemente incompleto\n", incompletas);
    return 0;
}

// The eleven network files, read one by one: the trainer's output folder need not hold
// the rest of a data folder.
ParametrosRede LeRede(const QString& pasta)
{
    ParametrosRede p;
    const QDir d(pasta);
    for (auto [nome, matriz] :
         {std::pair{"W1.txt", &p.W1}, std::pair{"W2.txt", &p.W2}, std::pair{"W3.txt", &p.W3},
          std::pair{"b1.txt", &p.b1}, std::pair{"b2.txt", &p.b2}, std::pair{"b3.txt", &p.b3},
          std::pair{"tn.txt", &p.tn}, std::pair{"minp.txt", &p.minp}, std::pair{"maxp.txt", &p.maxp},
          std::pair{"mint.txt", &p.mint}, std::pair{"maxt.txt", &p.maxt}})
        LeMatriz(*matriz, d.filePath(QLatin1String(nome)));
    return p;
}

// Reads the written files back with the program's own loader and runs every station
// through its own query; returns the largest relative difference from the trainer's
// predictions.
double ConfereComAConsulta(const Dados& d, const Rede& r, const QString& pasta)
{
    const ParametrosRede p = LeRede(pasta);
    const BDErosividade::ListaEstacoes nenhuma; // so that every place is estimated
    RedeErosividade consulta;
    double maior = 0.0;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        consulta.Calcula(nenhuma, TextoCoordenada(-e.latitude), TextoCoordenada(-e.longitude),
                         static_cast<std::int32_t>(d.entradas[i][2]), p.W1, p.W2, p.W3, p.b1, p.b2, p.b3, p.minp,
                         p.maxp, p.mint, p.maxt);
        const double proprio = r.Preve(d.entradas[i]);
        maior = std::max(maior, std::abs(consulta.erosividade - proprio) / std::abs(proprio));
    }
    return maior;
}

void GravaTexto(const QString& arquivo, const QByteArray& texto)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw EInOutError((arquivo + QStringLiteral(": ") + f.errorString()).toUtf8().toStdString());
}

// Loads the written folder as the program does and estimates every station at its own
// altitude: the result must be the trainer's own fit there. Returns the largest relative
// difference.
double ConfereComOAjuste(const Dados& d, const AjusteCandidato& ajuste, const QString& pasta)
{
    ModeloErosividade modelo;
    const GradeRelevo relevo = d.Relevo();
    modelo.Carrega(pasta, LeRede(pasta), &relevo);
    double maior = modelo.TemModelo() ? 0.0 : 1.0;
    const BaseTreino base = d.Base();
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        const Estimativa est = modelo.Estima(SegundosDeArco(-e.latitude), SegundosDeArco(-e.longitude),
                                             static_cast<std::int32_t>(d.entradas[i][2]));
        const double proprio = ajuste.Estima(base, static_cast<int>(i), d.entradas[i][2], nullptr);
        maior = std::max(maior, std::abs(est.valor - proprio) / std::abs(proprio));
    }
    return maior;
}

int Treinar(const Dados& d, const std::vector<Candidato>& candidatos, const OpcoesTreino& opcoes, const QString& saida,
            const QString& uf, const QString& dataTreino)
{
    if (!QDir().mkpath(saida))
        throw EInOutError(("cannot create " + saida).toUtf8().toStdString());
    const QString arquivoModelo = QDir(saida).filePath(QLatin1String(kArquivoModelo));
    if (d.convencao == ConvencaoEntrada::Dobrada) {
        const Hiperparametros h = candidatos.front().rede;
        const Rede r = Treina(d.entradas, d.alvos, h, opcoes);
        EscreveRede(r, d.alvos, saida);
        std::printf("rede 3-%d-%d-1, penalidade %g, %zu estações\n", h.h1, h.h2, h.penalidade, d.alvos.size());
        // A model file left from an earlier run would not fit this network.
        if (QFile::exists(arquivoModelo) && !QFile::remove(arquivoModelo))
            throw EInOutError(("cannot remove " + arquivoModelo).toUtf8().toStdString());
        const double diferenca = ConfereComAConsulta(d, r, saida);
        if (!(diferenca < 1e-9)) {
            std::fprintf(stderr, "pluviar-treina: os arquivos gravados, lidos pelo programa, diferem do treino (%g)\n",
                         diferenca);
            return 1;
        }
        return 0;
    }

    const std::vector<int> avaliadas = Avaliadas(d, uf);
    if (avaliadas.size() < 3)
        throw ERangeError(("fewer than three stations with uf " + uf).toUtf8().toStdString());
    std::vector<int> todas;
    std::vector<double> observado;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        todas.push_back(static_cast<int>(i));
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    // The method by leave-one-out over the evaluated stations, each estimated by a fit on all
    // the others, at both altitudes; ties go to the earlier candidate.
    const BaseTreino base = d.Base();
    std::size_t melhor = 0;
    double menor = std::numeric_limits<double>::infinity(), fator = 1.0;
    for (std::size_t c = 0; c < candidatos.size(); ++c) {
        const PrevisoesLoo loo =
            DeixaUmaDeForaCandidato(candidatos[c], base, todas, avaliadas, d.altitudesPadrao, opcoes);
        const double criterio = Criterio(loo, observado);
        std::printf("%s RMSE %.1f (altitudes verdadeira e padrão)\n", Coluna(candidatos[c].nome, 44).constData(),
                    std::sqrt(criterio));
        if (criterio < menor) {
            menor = criterio;
            melhor = c;
            fator = FatorDasPrevisoes(loo, observado);
        }
    }
    const AjusteCandidato ajuste(candidatos[melhor], base, todas, opcoes);
    // The network files: the chosen method's network, or, for a method without one, the
    // default network, kept for the folders and programs that read it.
    const Rede rede = ajuste.RedeAjustada() ? *ajuste.RedeAjustada() : Treina(d.entradas, d.alvos, kRedePadrao, opcoes);
    EscreveRede(rede, d.alvos, saida);

    DadosModelo modelo;
    modelo.dataTreino = dataTreino;
    // Written beside the model by the data rebuild, from the same station table.
    modelo.arquivoMensal = QStringLiteral("mensal.txt");
    modelo.convencao = ConvencaoEntrada::Assinada;
    modelo.metodo = candidatos[melhor].metodo;
    // Out of Eigen's vectorised arithmetic, whose last bits may change with the
    // instruction set; rounded to far finer than they are known, the file stays the same.
    modelo.fatorIncerteza = std::round(fator * 1e4) / 1e4;
    modelo.correcao = ajuste.Correcao();
    modelo.correcao.variancia = std::round(modelo.correcao.variancia);
    modelo.pepita = std::round(ajuste.Pepita());
    modelo.raioRegionalKm = candidatos[melhor].raioRegionalKm;
    modelo.pesoAltitudeLocal = candidatos[melhor].pesoLocal;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        EstacaoModelo m;
        m.codigo = e.codigo;
        m.nome = e.nome;
        m.latitudeSegundos = SegundosDeArco(-e.latitude);
        m.longitudeSegundos = SegundosDeArco(-e.longitude);
        m.altitude = static_cast<std::int32_t>(d.entradas[i][2]);
        m.erosividade = d.alvos[i];
        m.rede = rede.Preve(d.entradas[i]);
        modelo.estacoes.push_back(m);
    }
    GravaTexto(arquivoModelo, TextoArquivoModelo(modelo));
    std::printf("método %s (%s): patamar %.0f, pepita %.0f, alcance %g km, alcance em altitude %g m; fator de "
                "incerteza %.3f\n",
                NomeMetodo(modelo.metodo), qPrintable(candidatos[melhor].nome), modelo.correcao.variancia,
                modelo.pepita, modelo.correcao.alcanceKm, modelo.correcao.alcanceAltitudeM, fator);

    const double diferenca = ConfereComOAjuste(d, ajuste, saida);
    if (!(diferenca < 1e-6)) {
        std::fprintf(stderr, "pluviar-treina: o modelo gravado, lido pelo programa, difere do ajuste (%g)\n",
                     diferenca);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pluviar-treina"));

    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Treina a rede neural de erosividade a partir de uma tabela de estações.\n"
                       "  validar  validação cruzada aninhada deixando uma estação de fora: cada método\n"
                       "           candidato e a escolha entre eles, nas altitudes verdadeira e padrão\n"
                       "           (com --h1, --h2 ou --penalidade: só essa rede, como antes)\n"
                       "  treinar  escolhe o método deixando uma estação de fora, ajusta-o com todas as\n"
                       "           estações e grava os onze arquivos da rede e o arquivo de modelo em --saida\n"
                       "  conferir compara a chuva anual e o R de cada estação com o que as vizinhas preveem, e\n"
                       "           cada mês da estação com o mês das vizinhas (homogeneidade)"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("modo"), QStringLiteral("validar, treinar ou conferir"));
    const QCommandLineOption estacoes(QStringLiteral("estacoes"), QStringLiteral("Tabela de estações (CSV com ';')."),
                                      QStringLiteral("arquivo"));
    const QCommandLineOption saida(QStringLiteral("saida"), QStringLiteral("Pasta onde gravar os arquivos da rede."),
                                   QStringLiteral("pasta"));
    const QCommandLineOption uf(QStringLiteral("uf"), QStringLiteral("Estações avaliadas na validação (padrão SP)."),
                                QStringLiteral("uf"), QStringLiteral("SP"));
    const QCommandLineOption h1(QStringLiteral("h1"),
                                QStringLiteral("Neurônios da 1ª camada oculta (padrão %1).").arg(kRedePadrao.h1),
                                QStringLiteral("n"), QString::number(kRedePadrao.h1));
    const QCommandLineOption h2(QStringLiteral("h2"),
                                QStringLiteral("Neurônios da 2ª camada oculta (padrão %1).").arg(kRedePadrao.h2),
                                QStringLiteral("n"), QString::number(kRedePadrao.h2));
    const QCommandLineOption pen(
        QStringLiteral("penalidade"),
        QStringLiteral("Penalidade L2 sobre os pesos (padrão %1).").arg(kRedePadrao.penalidade),
        QStringLiteral("valor"), QString::number(kRedePadrao.penalidade));
    const QCommandLineOption semente(
        QStringLiteral("semente"),
        QStringLiteral("Semente dos pesos iniciais (padrão %1).").arg(OpcoesTreino{}.semente), QStringLiteral("n"),
        QString::number(OpcoesTreino{}.semente));
    const QCommandLineOption reinicios(
        QStringLiteral("reinicios"),
        QStringLiteral("Pontos de partida por treino (padrão %1).").arg(OpcoesTreino{}.reinicios), QStringLiteral("n"),
        QString::number(OpcoesTreino{}.reinicios));
    const QCommandLineOption convencao(
        QStringLiteral("convencao"),
        QStringLiteral("Entrada das coordenadas na rede: assinada (padrão; com o arquivo de modelo) ou dobrada "
                       "(a das pastas sem arquivo de modelo; grava só a rede)."),
        QStringLiteral("convencao"), QStringLiteral("assinada"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data de treino gravada no modelo, AAAA-MM-DD (padrão: hoje)."),
                                  QStringLiteral("data"), QDate::currentDate().toString(Qt::ISODate));
    const QCommandLineOption grade(
        QStringLiteral("grade"),
        QStringLiteral("Grade de altitudes (sp_alt.txt) que dá a altitude padrão de cada lugar; obrigatória para "
                       "validar e treinar."),
        QStringLiteral("arquivo"));
    const QCommandLineOption exclui(QStringLiteral("exclui"),
                                    QStringLiteral("Códigos de estações a deixar de fora, separados por vírgula."),
                                    QStringLiteral("codigos"));
    const QCommandLineOption metodo(QStringLiteral("metodo"),
                                    QStringLiteral("Usa este método em vez de escolher: rede-krigagem, "
                                                   "rede-krigagem-pepita, krigagem-ordinaria, "
                                                   "krigagem-deriva-altitude ou krigagem-altitude-regional."),
                                    QStringLiteral("metodo"));
    const QCommandLineOption mantem(
        QStringLiteral("mantem-incompletas"),
        QStringLiteral("Em validar e treinar, mantém as estações cujo registro parece incompleto (todos os meses "
                       "abaixo das vizinhas e o ano muito abaixo; veja conferir), que por padrão ficam de fora."));
    const QCommandLineOption comRede(
        QStringLiteral("com-rede"),
        QStringLiteral("Em validar, mostra também os candidatos com a rede neural (demora bem mais)."));
    p.addOptions({estacoes, saida, uf, h1, h2, pen, semente, reinicios, convencao, data, grade, exclui, metodo, mantem,
                  comRede});
    p.process(app);

    const QStringList modo = p.positionalArguments();
    const bool validar = modo == QStringList{QStringLiteral("validar")};
    const bool treinar = modo == QStringList{QStringLiteral("treinar")};
    const bool conferir = modo == QStringList{QStringLiteral("conferir")};
    if ((!validar && !treinar && !conferir) || !p.isSet(estacoes) || (treinar && !p.isSet(saida))) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }

    bool ok[5];
    const Hiperparametros h{p.value(h1).toInt(&ok[0]), p.value(h2).toInt(&ok[1]), p.value(pen).toDouble(&ok[2])};
    OpcoesTreino opcoes;
    opcoes.semente = p.value(semente).toULongLong(&ok[3]);
    opcoes.reinicios = p.value(reinicios).toInt(&ok[4]);
    for (bool b : ok)
        if (!b) {
            std::fputs("pluviar-treina: valor numérico inválido\n", stderr);
            return 2;
        }

    const QString textoConvencao = p.value(convencao);
    if (textoConvencao != QLatin1String("assinada") && textoConvencao != QLatin1String("dobrada")) {
        std::fputs("pluviar-treina: --convencao deve ser assinada ou dobrada\n", stderr);
        return 2;
    }
    if (!QDate::fromString(p.value(data), Qt::ISODate).isValid()) {
        std::fputs("pluviar-treina: --data deve ser AAAA-MM-DD\n", stderr);
        return 2;
    }
    const bool escolhido = p.isSet(h1) || p.isSet(h2) || p.isSet(pen);

    const bool assinada = textoConvencao == QLatin1String("assinada");
    if (!conferir && !escolhido && assinada && !p.isSet(grade)) {
        std::fputs("pluviar-treina: falta --grade (a grade de altitudes que dá a altitude padrão)\n", stderr);
        return 2;
    }
    // The choice is among the regional candidates: the methods that feed the point's
    // altitude to the kriging or the network answer to it far beyond what the stations
    // support (see the README). The older candidates stay available by --metodo, and
    // validar shows them beside the choice.
    const std::vector<Candidato> regionais =
        CandidatosRegionais({std::begin(kRaiosRegionaisKm), std::end(kRaiosRegionaisKm)},
                            {std::begin(kPesosLocais), std::end(kPesosLocais)});
    std::vector<Candidato> todos = regionais;
    for (const Candidato& c : CandidatosPadrao())
        todos.push_back(c);
    std::vector<Candidato> candidatos = regionais;
    if (p.isSet(metodo) || escolhido) {
        const QString nome = p.isSet(metodo) ? p.value(metodo) : QStringLiteral("rede-krigagem");
        std::vector<Candidato> escolha;
        for (const Candidato& c : todos)
            if (QLatin1String(NomeMetodo(c.metodo)) == nome && (escolha.empty() || MetodoRegional(c.metodo)))
                escolha.push_back(c);
        if (escolha.empty()) {
            std::fprintf(stderr, "pluviar-treina: método desconhecido: %s\n", qPrintable(nome));
            return 2;
        }
        if (escolhido || MetodoUsaRede(escolha.front().metodo))
            escolha.front().rede = h;
        candidatos = escolha;
    } else if (!assinada) {
        candidatos = {Candidato{QStringLiteral("rede"), MetodoModelo::RedeKrigagem, h}};
    }
    // validar: the candidates chosen among, then the others as comparison rows (those with
    // the network only with --com-rede: they take most of the time).
    std::vector<Candidato> validados = candidatos;
    for (const Candidato& c : todos)
        if (std::none_of(candidatos.begin(), candidatos.end(), [&](const Candidato& k) { return k.nome == c.nome; }) &&
            (p.isSet(comRede) || !MetodoUsaRede(c.metodo)))
            validados.push_back(c);

    try {
        Dados d = Carrega(p.value(estacoes), assinada ? ConvencaoEntrada::Assinada : ConvencaoEntrada::Dobrada,
                          p.value(exclui).split(u',', Qt::SkipEmptyParts));
        // treinar leaves the incomplete records out of everything; validar decides it inside
        // each fold, and conferir shows every station.
        const bool semIncompletas = !p.isSet(mantem);
        if (treinar && semIncompletas)
            DeixaIncompletasDeFora(d);
        if (p.isSet(grade)) {
            LeAltitudesPadrao(d, p.value(grade));
        } else {
            // Without a grid a place has no default altitude but its own: the figures at the
            // default altitude are then those at the true one.
            d.altitudesPadrao.clear();
            for (const Estacao& e : d.estacoes)
                d.altitudesPadrao.push_back(e.altitude);
        }
        if (conferir)
            return Conferir(d);
        if (validar)
            return escolhido ? Validar(d, p.value(uf), opcoes, &h)
                             : ValidarAninhada(d, p.value(uf), opcoes, validados, candidatos.size(), semIncompletas);
        return Treinar(d, candidatos, opcoes, p.value(saida), p.value(uf), p.value(data));
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-treina: %s\n", e.what());
        return 1;
    }
}
