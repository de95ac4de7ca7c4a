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

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "estimation/AltitudeRegional.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/DistanciaAoMar.h"
#include "estimation/Matriz.h"
#include "estimation/ModeloErosividade.h"
#include "estimation/ParametrosRede.h"
#include "estimation/RedeNeural.h"
#include "location/Localizacao.h"
#include "location/ManifestoPasta.h"
#include "tools/treina/ArquivosRede.h"
#include "tools/treina/Candidatos.h"
#include "tools/treina/Estacoes.h"
#include "tools/treina/Modelo.h"
#include "tools/treina/Rede.h"
#include "tools/treina/Validacao.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>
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
    // The table's stations left out (--exclui, incomplete records), which the model names.
    std::vector<EstacaoFora> fora;
    std::vector<Entrada> entradas;
    std::vector<double> alvos;
    // The altitude the program gives each station's place when none is typed: the relief
    // grid's; NaN beyond the grid. Empty without a grid.
    std::vector<double> altitudesPadrao;
    // The relief grid and, per radius of the regional candidates, each station's
    // regional altitude. Empty without a grid.
    GradeAltitudes grade;
    std::vector<AltitudesRegionais> regionais;
    // The grid file's SHA-256, which a regional model records (empty without a grid).
    QString gradeSha256;
    // Each station's distance to the sea as the model reads it from the grid (DistanciaAoMar),
    // km; NaN beyond the grid or without one.
    std::vector<double> distanciasMar;
    // The relief beyond the state (--grade-estendida) and its bounds; empty without one.
    GradeAltitudes gradeEstendida;
    LimitesRelevo limitesEstendida;
    // The regional altitude a place at each station's position gets in the program (from
    // the state's grid): `regionais` itself without the wider grid.
    std::vector<AltitudesRegionais> regionaisLugares;

    BaseTreino Base() const { return {estacoes, entradas, alvos, convencao, &regionais}; }
    RelevoModelo Relevo() const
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
            d.fora.push_back({e.codigo, e.nome});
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
    r.fora = d.fora;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (std::find(fora.begin(), fora.end(), static_cast<int>(i)) == fora.end()) {
            r.estacoes.push_back(d.estacoes[i]);
            r.entradas.push_back(d.entradas[i]);
            r.alvos.push_back(d.alvos[i]);
        } else {
            r.fora.push_back({d.estacoes[i].codigo, d.estacoes[i].nome});
        }
    d = std::move(r);
}

// The extended grid, checked to be the state's widened by whole rows and columns on every
// side, and said on a line with how far it departs from the state's inside its bounds.
RelevoModelo LeGradeEstendida(Dados& d, const QString& arquivoEstendida)
{
    const Matriz& grade = d.grade.Exatos();
    Matriz e;
    LeMatriz(e, arquivoEstendida);
    const std::int32_t extraLinhas = (e.Linhas() - grade.Linhas()) / 2;
    const std::int32_t extraColunas = (e.Colunas() - grade.Colunas()) / 2;
    if (extraLinhas <= 0 || extraColunas <= 0 || e.Linhas() != grade.Linhas() + 2 * extraLinhas ||
        e.Colunas() != grade.Colunas() + 2 * extraColunas)
        throw ERangeError(("the extended grid must be the state's grid widened by as many rows (columns) on "
                           "each side: " +
                           arquivoEstendida)
                              .toStdString());
    const LimitesRelevo l = d.Relevo().limites;
    const double passoLat = (l.latMax - l.latMin) / (grade.Linhas() - 1);
    const double passoLon = (l.lonMax - l.lonMin) / (grade.Colunas() - 1);
    d.limitesEstendida = {l.lonMin - extraColunas * passoLon, l.lonMax + extraColunas * passoLon,
                          l.latMin - extraLinhas * passoLat, l.latMax + extraLinhas * passoLat};
    // The same source resampled the same way: inside the state's bounds both grids
    // should agree, but for the rounding of a node's position.
    int diferentes = 0;
    double maior = 0.0;
    for (std::int32_t i = 0; i < grade.Linhas(); ++i)
        for (std::int32_t j = 0; j < grade.Colunas(); ++j) {
            const double diferenca = std::abs(e(i + extraLinhas, j + extraColunas) - grade(i, j));
            diferentes += diferenca > 0.0;
            maior = std::max(maior, diferenca);
        }
    std::printf("grade estendida: %d x %d, %d linhas e %d colunas além da do estado de cada lado; dentro do "
                "estado, %d nós diferem (até %.0f m)\n",
                e.Linhas(), e.Colunas(), extraLinhas, extraColunas, diferentes, maior);
    d.gradeEstendida = GradeAltitudes::DeValores(std::move(e));
    return {&d.gradeEstendida, d.limitesEstendida};
}

// The grid's altitude at each station's position, as a place typed there without an
// altitude gets it.
// With `arquivoEstendida` (the same relief at the same spacing, widened by whole rows and
// columns on every side), every station's regional altitude and distance to the sea come
// from it, so that a station of a neighbouring state takes the relief around it by the same
// rule as a place in the state; without it, from the state's grid (a station beyond it then
// takes its own altitude).
void LeAltitudesPadrao(Dados& d, const QString& arquivoGrade, const QString& arquivoEstendida)
{
    Matriz valores;
    LeMatriz(valores, arquivoGrade);
    d.grade = GradeAltitudes::DeValores(std::move(valores));
    const GradeAltitudes& grade = d.grade;
    QFile arquivo(arquivoGrade);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EInOutError((arquivoGrade + QStringLiteral(": ") + arquivo.errorString()).toUtf8().toStdString());
    d.gradeSha256 = QString::fromLatin1(Sha256Hex(arquivo.readAll()));
    const RelevoModelo relevoEstacoes = arquivoEstendida.isEmpty() ? d.Relevo() : LeGradeEstendida(d, arquivoEstendida);
    d.altitudesPadrao.clear();
    d.regionais.clear();
    d.regionaisLugares.clear();
    const RelevoModelo relevoEstado = d.Relevo();
    for (double raio : kRaiosRegionaisKm)
        for (const RelevoModelo* g : std::initializer_list<const RelevoModelo*>{&relevoEstacoes, &relevoEstado}) {
            const AltitudeRegional regional(*g, raio);
            AltitudesRegionais r{raio, {}};
            for (const Estacao& e : d.estacoes) {
                const Coordenada lugar = LugarDaEstacao(e);
                r.altitudes.push_back(regional.Em(lugar.LatitudeGraus(), lugar.LongitudeGraus()));
            }
            (g == &relevoEstacoes ? d.regionais : d.regionaisLugares).push_back(std::move(r));
        }
    const DistanciaAoMar mar(relevoEstacoes);
    d.distanciasMar.clear();
    for (const Estacao& e : d.estacoes) {
        const Coordenada lugar = LugarDaEstacao(e);
        d.distanciasMar.push_back(mar.Em(lugar.LatitudeGraus(), lugar.LongitudeGraus()));
    }
    for (const Estacao& e : d.estacoes) {
        const double lat = LugarDaEstacao(e).LatitudeGraus();
        const double lon = LugarDaEstacao(e).LongitudeGraus();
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

// The network's size and penalty over the grid, by leave-one-out of the evaluated stations,
// each setting's figures on a line.
Hiperparametros BuscaNaGrade(const Dados& d, const std::vector<int>& avaliadas, const std::vector<double>& observado,
                             const OpcoesTreino& opcoes)
{
    std::printf("%-4s %-4s %-10s %8s %8s %8s %8s %8s\n", "H1", "H2", "penalidade", "RMSE", "MAPE%", "R2", "RMSE rede",
                "MAPE rede");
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
    std::printf("\nescolha, pelo RMSE da rede com a correção: a penalidade de menor RMSE mediano entre os\n"
                "tamanhos, e nela o tamanho de menor RMSE\n");
    return resultados[Escolhe(resultados)].h;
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

    const Hiperparametros melhor = fixo ? *fixo : BuscaNaGrade(d, avaliadas, observado, opcoes);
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

// Stations within this distance of the sea (the relief grid at or below 0 m) are the coast
// and the Serra do Mar's escarpment, which lies within some 10-30 km of the shore; fixed
// before any figure was seen. The model written takes it as its costa_km.
constexpr double kCostaKm = 40.0;

// Whether each station counts as the coast and escarpment (at least half the coast's weight,
// PesoCosta: within kCostaKm of the sea), and that weight.
bool NaCosta(const Dados& d, int k)
{
    return !d.distanciasMar.empty() && PesoCosta(d.distanciasMar[static_cast<std::size_t>(k)], kCostaKm) >= 0.5;
}
double PesoCostaEstacao(const Dados& d, int k)
{
    return d.distanciasMar.empty() ? 0.0 : PesoCosta(d.distanciasMar[static_cast<std::size_t>(k)], kCostaKm);
}
double FatorMisto(const FatoresRegiao& f, double peso) { return f.interior + peso * (f.costa - f.interior); }

// The outer estimates of the nested validation. Per candidate: at both altitudes, their
// half-widths, and the half-widths with the interval's factor by setting (FatoresPorRegiao)
// at the true altitude; the same of the procedure, which takes each fold's chosen one.
struct Aninhados {
    std::vector<std::vector<double>> verdadeira, padrao, mlVerdadeira, mlPadrao, mlRegiao;
    std::vector<double> aninhadaV, aninhadaP, aninhadaMlV, aninhadaMlP, aninhadaMlRegiao;
    std::vector<int> escolhas;

    explicit Aninhados(std::size_t nc) : verdadeira(nc), padrao(nc), mlVerdadeira(nc), mlPadrao(nc), mlRegiao(nc) {}
};

// A fold's training: every station but `k` (and, with `semIncompletas`, those that look
// incomplete without it: the homogeneity check is a choice too, made inside the fold,
// without the station judged, whose own record takes part in no decision about it).
struct DobraAninhada {
    std::vector<int> treino, fora, internas;
    std::vector<double> observadoInterno;
    std::vector<bool> costaInterna;
};

DobraAninhada MontaDobra(const Dados& d, const std::vector<int>& avaliadas, int k, bool semIncompletas)
{
    DobraAninhada r;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        if (static_cast<int>(i) != k)
            r.treino.push_back(static_cast<int>(i));
    if (semIncompletas) {
        r.fora = Incompletas(d.estacoes, r.treino, false);
        std::erase_if(r.treino, [&](int i) { return std::find(r.fora.begin(), r.fora.end(), i) != r.fora.end(); });
    }
    for (int j : avaliadas)
        if (j != k && std::find(r.fora.begin(), r.fora.end(), j) == r.fora.end()) {
            r.internas.push_back(j);
            r.observadoInterno.push_back(d.alvos[static_cast<std::size_t>(j)]);
            r.costaInterna.push_back(NaCosta(d, j));
        }
    return r;
}

constexpr double kZ90 = 1.6448536269514722;

// One fold: every candidate's parameters and factors by the inner leave-one-out, its
// estimate at station `k`, and the choice among the first `nEscolha`, said on a line.
void ValidaDobra(const Dados& d, const std::vector<int>& avaliadas, std::size_t f, const OpcoesTreino& opcoes,
                 const std::vector<Candidato>& candidatos, std::size_t nEscolha, bool semIncompletas, Aninhados& r)
{
    const BaseTreino base = d.Base();
    const std::size_t nc = candidatos.size();
    const int k = avaliadas[f];
    const DobraAninhada dobra = MontaDobra(d, avaliadas, k, semIncompletas);
    std::size_t melhor = 0;
    double menor = std::numeric_limits<double>::infinity();
    std::vector<double> fatores(nc);
    std::vector<FatoresRegiao> fatoresRegiao(nc);
    for (std::size_t c = 0; c < nc; ++c) {
        const PrevisoesLoo interna =
            DeixaUmaDeForaCandidato(candidatos[c], base, dobra.treino, dobra.internas, d.altitudesPadrao, opcoes);
        const double criterio = Criterio(interna, dobra.observadoInterno);
        fatores[c] = FatorDasPrevisoes(interna, dobra.observadoInterno);
        fatoresRegiao[c] = FatoresPorRegiao(interna, dobra.observadoInterno, dobra.costaInterna);
        if (c < nEscolha && criterio < menor) {
            menor = criterio;
            melhor = c;
        }
        const AjusteCandidato ajuste(candidatos[c], base, dobra.treino, opcoes);
        double desvio = 0.0;
        r.verdadeira[c].push_back(ajuste.Estima(base, k, d.entradas[static_cast<std::size_t>(k)][2], &desvio));
        r.mlVerdadeira[c].push_back(kZ90 * fatores[c] * desvio);
        r.mlRegiao[c].push_back(kZ90 * FatorMisto(fatoresRegiao[c], PesoCostaEstacao(d, k)) * desvio);
        r.padrao[c].push_back(ajuste.Estima(base, k, d.altitudesPadrao[static_cast<std::size_t>(k)], &desvio));
        r.mlPadrao[c].push_back(kZ90 * fatores[c] * desvio);
    }
    r.escolhas.push_back(static_cast<int>(melhor));
    r.aninhadaV.push_back(r.verdadeira[melhor].back());
    r.aninhadaP.push_back(r.padrao[melhor].back());
    r.aninhadaMlV.push_back(r.mlVerdadeira[melhor].back());
    r.aninhadaMlP.push_back(r.mlPadrao[melhor].back());
    r.aninhadaMlRegiao.push_back(r.mlRegiao[melhor].back());
    QString semEstas;
    for (int i : dobra.fora)
        semEstas += QStringLiteral(", sem ") + d.estacoes[static_cast<std::size_t>(i)].nome;
    std::printf("dobra %2zu %s escolhe %s (fator %.2f; por região %.2f interior, %.2f costa)%s\n", f + 1,
                Coluna(d.estacoes[static_cast<std::size_t>(k)].nome, 28).constData(),
                qPrintable(candidatos[melhor].nome), fatores[melhor], fatoresRegiao[melhor].interior,
                fatoresRegiao[melhor].costa, qPrintable(semEstas));
    std::fflush(stdout);
}

// The figures of the procedure, of each candidate and of the two baselines, at the true
// altitude and then at the default one; `dominante` is the procedure's largest error.
void TabelasAninhadas(const Dados& d, const std::vector<int>& avaliadas, const std::vector<double>& observado,
                      const std::vector<Candidato>& candidatos, const Aninhados& r, std::size_t dominante)
{
    const std::vector<double> media = LooMedia(d.alvos, avaliadas);
    const std::vector<double> idw = LooIdw(d.estacoes, d.alvos, avaliadas);
    for (int altitudeVerdadeira = 1; altitudeVerdadeira >= 0; --altitudeVerdadeira) {
        std::printf("\n%s %7s %11s %6s %7s %6s %7s %7s %7s %7s %7s\n",
                    Coluna(altitudeVerdadeira ? QStringLiteral("na altitude verdadeira")
                                              : QStringLiteral("na altitude padrão (grade de relevo)"),
                           44)
                        .constData(),
                    "RMSE", "IC90% boot.", "MAE", "sem*", "MAPE%", "R2", "viés", "cob90%", "|e|/ml", "ml med.");
        LinhaAninhada(QStringLiteral("escolha aninhada (o procedimento entregue)"), observado,
                      altitudeVerdadeira ? r.aninhadaV : r.aninhadaP,
                      altitudeVerdadeira ? r.aninhadaMlV : r.aninhadaMlP, dominante);
        if (altitudeVerdadeira)
            LinhaAninhada(QStringLiteral("a mesma, fator do intervalo por região"), observado, r.aninhadaV,
                          r.aninhadaMlRegiao, dominante);
        for (std::size_t c = 0; c < candidatos.size(); ++c)
            LinhaAninhada(candidatos[c].nome, observado, altitudeVerdadeira ? r.verdadeira[c] : r.padrao[c],
                          altitudeVerdadeira ? r.mlVerdadeira[c] : r.mlPadrao[c], dominante);
        LinhaAninhada(QStringLiteral("média das demais estações"), observado, media, {}, dominante);
        LinhaAninhada(QStringLiteral("inverso da distância ao quadrado"), observado, idw, {}, dominante);
    }
    std::printf("\n* sem = RMSE sem %s, a estação de maior erro do procedimento; IC90%% boot. = intervalo de\n"
                "90 %% do RMSE por reamostragem das estações (2.000 vezes)\n",
                qPrintable(d.estacoes[static_cast<std::size_t>(avaliadas[dominante])].nome));
}

// The interval by setting, at the true altitude: the coast and escarpment against the interior.
void TabelaRegioesAninhada(const Dados& d, const std::vector<int>& avaliadas, const std::vector<double>& observado,
                           const std::vector<Candidato>& candidatos, const Aninhados& r)
{
    std::vector<bool> costa;
    QStringList nomesCosta;
    for (int k : avaliadas) {
        costa.push_back(NaCosta(d, k));
        if (costa.back())
            nomesCosta << d.estacoes[static_cast<std::size_t>(k)].nome;
    }
    std::printf("\no intervalo por região, na altitude verdadeira: costa e escarpa (até %g km do mar: %s) e\n"
                "interior; ml/R = meia largura mediana relativa à estimativa\n%s %7s %7s %7s %7s %7s %7s %7s %7s\n",
                kCostaKm, qPrintable(nomesCosta.join(QStringLiteral(", "))), Coluna(QString(), 44).constData(), "cob.c",
                "|e|/ml c", "RMSE c", "ml/R c", "cob.i", "|e|/ml i", "RMSE i", "ml/R i");
    LinhaGrupo(QStringLiteral("escolha aninhada, um fator"), observado, r.aninhadaV, r.aninhadaMlV, costa);
    LinhaGrupo(QStringLiteral("escolha aninhada, fator por região"), observado, r.aninhadaV, r.aninhadaMlRegiao, costa);
    for (std::size_t c = 0; c < candidatos.size(); ++c) {
        LinhaGrupo(candidatos[c].nome + QStringLiteral(", um fator"), observado, r.verdadeira[c], r.mlVerdadeira[c],
                   costa);
        LinhaGrupo(candidatos[c].nome + QStringLiteral(", por região"), observado, r.verdadeira[c], r.mlRegiao[c],
                   costa);
    }
}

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
    std::vector<double> observado;
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    const std::size_t n = avaliadas.size();
    Aninhados r(candidatos.size());
    std::printf("validação aninhada: %zu estações na tabela, %zu avaliadas (uf %s); em cada dobra, tudo é\n"
                "escolhido com as demais estações, deixando cada uma das avaliadas de fora por sua vez\n\n",
                d.estacoes.size(), n, qPrintable(uf));
    for (std::size_t f = 0; f < n; ++f)
        ValidaDobra(d, avaliadas, f, opcoes, candidatos, nEscolha, semIncompletas, r);

    // The station that dominates the procedure's squared error, for the RMSE without it.
    std::size_t dominante = 0;
    for (std::size_t f = 1; f < n; ++f)
        if (std::abs(r.aninhadaV[f] - observado[f]) > std::abs(r.aninhadaV[dominante] - observado[dominante]))
            dominante = f;
    TabelasAninhadas(d, avaliadas, observado, candidatos, r, dominante);
    TabelaRegioesAninhada(d, avaliadas, observado, candidatos, r);

    std::printf("\n%s %7s %7s %7s %7s %7s %7s %6s %6s  %s\n", Coluna(QStringLiteral("estação"), 28).constData(), "R",
                "alt.", "previsto", "±90%", "±reg.", "alt.pad", "prev.", "mar km", "escolha");
    for (std::size_t f = 0; f < n; ++f) {
        const auto u = static_cast<std::size_t>(avaliadas[f]);
        std::printf("%s %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %6.0f %6.0f  %s\n",
                    Coluna(d.estacoes[u].nome, 28).constData(), observado[f], d.entradas[u][2], r.aninhadaV[f],
                    r.aninhadaMlV[f], r.aninhadaMlRegiao[f], d.altitudesPadrao[u], r.aninhadaP[f],
                    d.distanciasMar.empty() ? -1.0 : d.distanciasMar[u],
                    qPrintable(candidatos[static_cast<std::size_t>(r.escolhas[f])].nome));
    }
    return 0;
}

// The estimates of the block validation at each judged station: per method, then the mean
// and the inverse distance, and each method's half-widths (one factor, and by setting).
struct PrevisoesBlocos {
    std::vector<std::vector<double>> previsto, ml1, mlR;
    std::vector<int> julgadas;

    explicit PrevisoesBlocos(std::size_t nm) : previsto(nm + 2), ml1(nm), mlR(nm) {}
};

// The square block of side `ladoKm` (on the kriging's plane) of each station.
std::vector<std::pair<long, long>> BlocoDeCada(const Dados& d, double ladoKm)
{
    const double escalaLon = 111.195 * std::cos(22.5 * 3.14159265358979323846 / 180.0);
    std::vector<std::pair<long, long>> bloco(d.estacoes.size());
    for (std::size_t i = 0; i < bloco.size(); ++i)
        bloco[i] = {std::lround(std::floor(-d.estacoes[i].longitude * escalaLon / ladoKm)),
                    std::lround(std::floor(-d.estacoes[i].latitude * 111.195 / ladoKm))};
    return bloco;
}

// The mean of the other blocks' stations, and their inverse-distance weighting (power 2,
// decimal degrees, as LooIdw), at each station left out.
void BasesDoBloco(const Dados& d, const std::vector<int>& treino, const std::vector<int>& deixadas, std::size_t nm,
                  PrevisoesBlocos& r)
{
    double soma = 0.0;
    for (int j : treino)
        soma += d.alvos[static_cast<std::size_t>(j)];
    for (int k : deixadas) {
        r.previsto[nm].push_back(soma / static_cast<double>(treino.size()));
        double pesos = 0.0, ponderada = 0.0;
        for (int j : treino) {
            const Estacao& a = d.estacoes[static_cast<std::size_t>(k)];
            const Estacao& e = d.estacoes[static_cast<std::size_t>(j)];
            const double d2 = (a.latitude - e.latitude) * (a.latitude - e.latitude) +
                              (a.longitude - e.longitude) * (a.longitude - e.longitude);
            pesos += 1.0 / d2;
            ponderada += d.alvos[static_cast<std::size_t>(j)] / d2;
        }
        r.previsto[nm + 1].push_back(ponderada / pesos);
    }
}

// Block `b` left out: the incomplete records decided without it, each method fitted on the
// other blocks with its factors calibrated on their evaluated stations, and its estimate at
// each of the block's stations.
void ValidaBloco(const Dados& d, const QString& uf, const OpcoesTreino& opcoes, const std::vector<Candidato>& metodos,
                 const std::vector<std::pair<long, long>>& bloco, const std::pair<long, long>& b,
                 const std::vector<int>& incompletas, bool semIncompletas, PrevisoesBlocos& r)
{
    const BaseTreino base = d.Base();
    std::vector<int> treino, fora;
    for (std::size_t i = 0; i < bloco.size(); ++i)
        if (bloco[i] != b)
            treino.push_back(static_cast<int>(i));
    if (semIncompletas) {
        fora = Incompletas(d.estacoes, treino, false);
        std::erase_if(treino, [&](int i) { return std::find(fora.begin(), fora.end(), i) != fora.end(); });
    }
    std::vector<int> internas, deixadas;
    std::vector<double> observadoInterno;
    std::vector<bool> costaInterna;
    for (int j : treino)
        if (d.estacoes[static_cast<std::size_t>(j)].uf == uf) {
            internas.push_back(j);
            observadoInterno.push_back(d.alvos[static_cast<std::size_t>(j)]);
            costaInterna.push_back(NaCosta(d, j));
        }
    for (std::size_t i = 0; i < bloco.size(); ++i)
        if (bloco[i] == b &&
            std::find(incompletas.begin(), incompletas.end(), static_cast<int>(i)) == incompletas.end())
            deixadas.push_back(static_cast<int>(i));
    if (deixadas.empty())
        return;
    QStringList nomes;
    for (int k : deixadas) {
        r.julgadas.push_back(k);
        nomes << d.estacoes[static_cast<std::size_t>(k)].nome;
    }
    for (std::size_t c = 0; c < metodos.size(); ++c) {
        const PrevisoesLoo interna =
            DeixaUmaDeForaCandidato(metodos[c], base, treino, internas, d.altitudesPadrao, opcoes);
        const double fator = FatorDasPrevisoes(interna, observadoInterno);
        const FatoresRegiao regiao = FatoresPorRegiao(interna, observadoInterno, costaInterna);
        const AjusteCandidato ajuste(metodos[c], base, treino, opcoes);
        for (int k : deixadas) {
            double desvio = 0.0;
            r.previsto[c].push_back(ajuste.Estima(base, k, d.entradas[static_cast<std::size_t>(k)][2], &desvio));
            r.ml1[c].push_back(kZ90 * fator * desvio);
            r.mlR[c].push_back(kZ90 * FatorMisto(regiao, PesoCostaEstacao(d, k)) * desvio);
        }
    }
    BasesDoBloco(d, treino, deixadas, metodos.size(), r);
    std::printf("bloco (%ld, %ld): %s\n", b.first, b.second, qPrintable(nomes.join(QStringLiteral(", "))));
    std::fflush(stdout);
}

// The judged stations by group: all, the state's, the coast and escarpment's, the
// interior's and those beyond the grid.
std::vector<std::pair<QString, std::vector<bool>>> GruposBlocos(const Dados& d, const QString& uf,
                                                                const std::vector<int>& julgadas)
{
    std::vector<bool> todasJulgadas(julgadas.size(), true), doEstado, costa, interior, alem;
    for (int k : julgadas) {
        const double dist = d.distanciasMar.empty() ? std::nan("") : d.distanciasMar[static_cast<std::size_t>(k)];
        doEstado.push_back(d.estacoes[static_cast<std::size_t>(k)].uf == uf);
        costa.push_back(NaCosta(d, k));
        alem.push_back(!std::isfinite(dist));
        interior.push_back(std::isfinite(dist) && !NaCosta(d, k));
    }
    return {{QStringLiteral("todas"), todasJulgadas},
            {QStringLiteral("uf ") + uf, doEstado},
            {QStringLiteral("costa e escarpa (grade)"), costa},
            {QStringLiteral("interior (grade)"), interior},
            {QStringLiteral("além da grade"), alem}};
}

std::vector<double> Subconjunto(const std::vector<double>& v, const std::vector<bool>& em)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (em[i])
            r.push_back(v[i]);
    return r;
}

// One row of a group's table: method `c` (or, past the methods, the two baselines) over
// the group's stations `em`, its RMSE also without the station `dominante`.
void LinhaBlocos(const std::vector<Candidato>& metodos, const PrevisoesBlocos& r, std::size_t c,
                 const std::vector<double>& o, const std::vector<bool>& em, std::size_t dominante)
{
    const std::size_t nm = metodos.size();
    const std::vector<double> p = Subconjunto(r.previsto[c], em);
    const Medidas m = Mede(o, p);
    const std::vector<double> erros = Erros(p, o);
    const IntervaloRmse b = BootstrapRmse(erros);
    double soma = 0.0;
    std::size_t quantas = 0;
    for (std::size_t i = 0, j = 0; i < em.size(); ++i)
        if (em[i]) {
            if (i != dominante) {
                soma += erros[j] * erros[j];
                ++quantas;
            }
            ++j;
        }
    const QString nome = c < nm    ? metodos[c].nome
                         : c == nm ? QStringLiteral("média das demais estações")
                                   : QStringLiteral("inverso da distância ao quadrado");
    std::printf("%s %7.1f %5.0f-%-5.0f %6.1f %7.1f %6.1f %7.1f", Coluna(nome, 44).constData(), m.rmse, b.inferior,
                b.superior, m.mae, quantas ? std::sqrt(soma / quantas) : 0.0, m.mape, m.vies);
    if (c < nm) {
        const FigurasIntervalo f1 = MedeIntervalo(erros, Subconjunto(r.ml1[c], em));
        const FigurasIntervalo fr = MedeIntervalo(erros, Subconjunto(r.mlR[c], em));
        std::printf(" %7.1f %7.2f %7.1f %7.2f", f1.cobertura, f1.razaoMediana, fr.cobertura, fr.razaoMediana);
    }
    std::printf("\n");
}

// Spatial-block cross-validation: the stations of the whole table, neighbouring states
// included, fall into square blocks of `ladoKm` (on the kriging's plane); each block is left
// out whole in turn and each of its stations predicted from the other blocks, so that no
// close neighbour stands in for a station. Inside each fold the incomplete records are
// decided, each method's parameters fitted and its interval's factors (one, and by setting)
// calibrated by leaving each evaluated station (uf) of the fold out in turn, as in the
// nested validation. Judged at every station at its true altitude; the stations the
// homogeneity check leaves out of the whole table are not judged.
int ValidarBlocos(const Dados& d, const QString& uf, const OpcoesTreino& opcoes, const std::vector<Candidato>& metodos,
                  double ladoKm, bool semIncompletas)
{
    std::vector<int> todas(d.estacoes.size());
    for (std::size_t i = 0; i < todas.size(); ++i)
        todas[i] = static_cast<int>(i);
    const std::vector<int> incompletas = semIncompletas ? Incompletas(d.estacoes, todas, false) : std::vector<int>{};
    const std::vector<std::pair<long, long>> bloco = BlocoDeCada(d, ladoKm);
    std::vector<std::pair<long, long>> blocos = bloco;
    std::sort(blocos.begin(), blocos.end());
    blocos.erase(std::unique(blocos.begin(), blocos.end()), blocos.end());
    std::printf("validação por blocos de %g km: %zu blocos com estações, cada um deixado de fora inteiro\n\n", ladoKm,
                blocos.size());
    PrevisoesBlocos r(metodos.size());
    for (const auto& b : blocos)
        ValidaBloco(d, uf, opcoes, metodos, bloco, b, incompletas, semIncompletas, r);

    std::vector<double> observado;
    for (int k : r.julgadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    std::size_t dominante = 0;
    for (std::size_t f = 1; f < observado.size(); ++f)
        if (std::abs(r.previsto[0][f] - observado[f]) > std::abs(r.previsto[0][dominante] - observado[dominante]))
            dominante = f;
    for (const auto& [nomeGrupo, em] : GruposBlocos(d, uf, r.julgadas)) {
        const std::vector<double> o = Subconjunto(observado, em);
        if (o.empty())
            continue;
        std::printf("\n%s (%zu estações) %7s %11s %6s %7s %6s %7s %7s %7s %7s %7s\n", Coluna(nomeGrupo, 30).constData(),
                    o.size(), "RMSE", "IC90% boot.", "MAE", "sem*", "MAPE%", "viés", "cob1", "|e|/ml1", "cobR",
                    "|e|/mlR");
        for (std::size_t c = 0; c < metodos.size() + 2; ++c)
            LinhaBlocos(metodos, r, c, o, em, dominante);
    }
    std::printf("\n* sem = RMSE sem %s, a estação de maior erro do primeiro método; cob1 e |e|/ml1: um fator do\n"
                "intervalo; cobR e |e|/mlR: o fator por região\n",
                qPrintable(d.estacoes[static_cast<std::size_t>(r.julgadas[dominante])].nome));
    std::printf("\n%s %3s %7s %7s %7s %7s %6s\n", Coluna(QStringLiteral("estação"), 28).constData(), "uf", "R",
                "previsto", "±90%", "±reg.", "mar km");
    for (std::size_t f = 0; f < r.julgadas.size(); ++f) {
        const auto u = static_cast<std::size_t>(r.julgadas[f]);
        std::printf("%s %3s %7.0f %7.0f %7.0f %7.0f %6.0f\n", Coluna(d.estacoes[u].nome, 28).constData(),
                    qPrintable(d.estacoes[u].uf), observado[f], r.previsto[0][f], r.ml1[0][f], r.mlR[0][f],
                    d.distanciasMar.empty() ? -1.0 : d.distanciasMar[u]);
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
    const RedeNeural rede(LeRede(pasta));
    double maior = 0.0;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        const double valor = rede.Estima(SegundosDeArco(-e.latitude), SegundosDeArco(-e.longitude),
                                         static_cast<std::int32_t>(d.entradas[i][2]));
        const double proprio = r.Preve(d.entradas[i]);
        maior = std::max(maior, std::abs(valor - proprio) / std::abs(proprio));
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
    const RelevoModelo relevo = d.Relevo();
    modelo.Carrega(pasta, LeRede(pasta), &relevo);
    double maior = modelo.TemModelo() ? 0.0 : 1.0;
    // A station's place is a place to the program: its regional altitude the state's grid's
    // (its own altitude beyond), even when the fit took the stations' from a wider grid.
    BaseTreino base = d.Base();
    base.regionais = &d.regionaisLugares;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        const Estimativa est = modelo.Estima(LugarDaEstacao(e), static_cast<std::int32_t>(d.entradas[i][2]));
        const double proprio = ajuste.Estima(base, static_cast<int>(i), d.entradas[i][2], nullptr);
        maior = std::max(maior, std::abs(est.valor - proprio) / std::abs(proprio));
    }
    return maior;
}

// The folded convention: the network alone, as the folders without a model file hold it.
int TreinarDobrada(const Dados& d, const Hiperparametros& h, const OpcoesTreino& opcoes, const QString& saida,
                   const QString& arquivoModelo)
{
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
    GravaManifesto(saida);
    return 0;
}

// The candidate chosen by leave-one-out over the evaluated stations, and the interval
// factors its predictions give.
struct Escolha {
    std::size_t melhor = 0;
    double fator = 1.0;
    FatoresRegiao fatoresRegiao;
    // Whether each evaluated station is the coast and escarpment's.
    std::vector<bool> costa;
};

// Each candidate estimates every evaluated station by a fit on all the others, at both
// altitudes; ties go to the earlier candidate.
Escolha EscolheCandidato(const Dados& d, const std::vector<Candidato>& candidatos, const OpcoesTreino& opcoes,
                         const std::vector<int>& avaliadas)
{
    std::vector<int> todas;
    std::vector<double> observado;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        todas.push_back(static_cast<int>(i));
    for (int k : avaliadas)
        observado.push_back(d.alvos[static_cast<std::size_t>(k)]);
    const BaseTreino base = d.Base();
    Escolha e;
    double menor = std::numeric_limits<double>::infinity();
    for (int k : avaliadas)
        e.costa.push_back(NaCosta(d, k));
    for (std::size_t c = 0; c < candidatos.size(); ++c) {
        const PrevisoesLoo loo =
            DeixaUmaDeForaCandidato(candidatos[c], base, todas, avaliadas, d.altitudesPadrao, opcoes);
        const double criterio = Criterio(loo, observado);
        std::printf("%s RMSE %.1f (altitudes verdadeira e padrão)\n", Coluna(candidatos[c].nome, 44).constData(),
                    std::sqrt(criterio));
        if (criterio < menor) {
            menor = criterio;
            e.melhor = c;
            e.fator = FatorDasPrevisoes(loo, observado);
            e.fatoresRegiao = FatoresPorRegiao(loo, observado, e.costa);
        }
    }
    return e;
}

// The model file's training stations: each with the network's value there and, when the
// fit took it from the grid beyond the state, its regional altitude.
std::vector<EstacaoModelo> EstacoesDoModelo(const Dados& d, const Rede& rede, const DadosModelo& modelo)
{
    std::vector<EstacaoModelo> estacoes;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i) {
        const Estacao& e = d.estacoes[i];
        EstacaoModelo m;
        static_cast<FichaEstacao&>(m) = FichaDaEstacao(e, d.entradas[i], d.alvos[i]);
        m.rede = rede.Preve(d.entradas[i]);
        if (!d.gradeEstendida.Vazia() && MetodoRegional(modelo.metodo))
            for (const AltitudesRegionais& r : d.regionais)
                if (r.raioKm == modelo.raioRegionalKm)
                    m.altitudeRegional = r.altitudes[i];
        estacoes.push_back(m);
    }
    return estacoes;
}

// The model of the chosen candidate fitted on every station.
DadosModelo MontaModelo(const Dados& d, const Candidato& candidato, const AjusteCandidato& ajuste,
                        const Escolha& escolha, const Rede& rede, const QString& dataTreino)
{
    DadosModelo modelo;
    modelo.dataTreino = dataTreino;
    // Written beside the model by the data rebuild, from the same station table.
    modelo.arquivoMensal = QStringLiteral("mensal.txt");
    modelo.convencao = ConvencaoEntrada::Assinada;
    modelo.metodo = candidato.metodo;
    // Out of Eigen's vectorised arithmetic, whose last bits may change with the
    // instruction set; rounded to far finer than they are known, the file stays the same.
    modelo.fatorIncerteza = std::round(escolha.fator * 1e4) / 1e4;
    modelo.correcao = ajuste.Correcao();
    modelo.correcao.variancia = std::round(modelo.correcao.variancia);
    modelo.pepita = std::round(ajuste.Pepita());
    modelo.raioRegionalKm = candidato.raioRegionalKm;
    modelo.pesoAltitudeLocal = candidato.pesoLocal;
    modelo.fora = d.fora;
    if (MetodoRegional(modelo.metodo)) {
        if (d.gradeSha256.isEmpty())
            throw EInOutError("the regional altitude's methods need the relief grid (--grade)");
        modelo.relevoSha256 = d.gradeSha256;
        modelo.relevoLinhas = static_cast<std::int32_t>(d.grade.Linhas());
        modelo.relevoColunas = static_cast<std::int32_t>(d.grade.Colunas());
        // The interval by setting: the interior's factor and the coast's, read at a place
        // by its distance to the sea in the same grid.
        if (std::find(escolha.costa.begin(), escolha.costa.end(), true) != escolha.costa.end()) {
            modelo.fatorIncerteza = std::round(escolha.fatoresRegiao.interior * 1e4) / 1e4;
            modelo.fatorIncertezaCosta = std::round(escolha.fatoresRegiao.costa * 1e4) / 1e4;
            modelo.costaKm = kCostaKm;
        }
    }
    modelo.estacoes = EstacoesDoModelo(d, rede, modelo);
    return modelo;
}

int Treinar(const Dados& d, const std::vector<Candidato>& candidatos, const OpcoesTreino& opcoes, const QString& saida,
            const QString& uf, const QString& dataTreino)
{
    if (!QDir().mkpath(saida))
        throw EInOutError(("cannot create " + saida).toUtf8().toStdString());
    const QString arquivoModelo = QDir(saida).filePath(QLatin1String(kArquivoModelo));
    if (d.convencao == ConvencaoEntrada::Dobrada)
        return TreinarDobrada(d, candidatos.front().rede, opcoes, saida, arquivoModelo);

    const std::vector<int> avaliadas = Avaliadas(d, uf);
    if (avaliadas.size() < 3)
        throw ERangeError(("fewer than three stations with uf " + uf).toUtf8().toStdString());
    const Escolha escolha = EscolheCandidato(d, candidatos, opcoes, avaliadas);
    const Candidato& candidato = candidatos[escolha.melhor];
    std::vector<int> todas;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        todas.push_back(static_cast<int>(i));
    const AjusteCandidato ajuste(candidato, d.Base(), todas, opcoes);
    // The network files: the chosen method's network, or, for a method without one, the
    // default network, kept for the folders and programs that read it.
    const Rede rede = ajuste.RedeAjustada() ? *ajuste.RedeAjustada() : Treina(d.entradas, d.alvos, kRedePadrao, opcoes);
    EscreveRede(rede, d.alvos, saida);

    const DadosModelo modelo = MontaModelo(d, candidato, ajuste, escolha, rede, dataTreino);
    GravaTexto(arquivoModelo, TextoArquivoModelo(modelo));
    std::printf("método %s (%s): patamar %.0f, pepita %.0f, alcance %g km, alcance em altitude %g m; fator de "
                "incerteza %.3f\n",
                NomeMetodo(modelo.metodo), qPrintable(candidato.nome), modelo.correcao.variancia, modelo.pepita,
                modelo.correcao.alcanceKm, modelo.correcao.alcanceAltitudeM, escolha.fator);
    if (modelo.costaKm > 0.0)
        std::printf("intervalo por região: fator %.4f no interior, %.4f na costa e escarpa (até %g km do mar)\n",
                    modelo.fatorIncerteza, modelo.fatorIncertezaCosta, modelo.costaKm);

    const double diferenca = ConfereComOAjuste(d, ajuste, saida);
    if (!(diferenca < 1e-6)) {
        std::fprintf(stderr, "pluviar-treina: o modelo gravado, lido pelo programa, difere do ajuste (%g)\n",
                     diferenca);
        return 1;
    }
    // The folder now holds a new model: its manifest lists what is there now.
    GravaManifesto(saida);
    return 0;
}

// The program's options, in the order its help lists them.
struct OpcoesLinha {
    QCommandLineOption estacoes{QStringLiteral("estacoes"), QStringLiteral("Tabela de estações (CSV com ';')."),
                                QStringLiteral("arquivo")};
    QCommandLineOption saida{QStringLiteral("saida"), QStringLiteral("Pasta onde gravar os arquivos da rede."),
                             QStringLiteral("pasta")};
    QCommandLineOption uf{QStringLiteral("uf"), QStringLiteral("Estações avaliadas na validação (padrão SP)."),
                          QStringLiteral("uf"), QStringLiteral("SP")};
    QCommandLineOption h1{QStringLiteral("h1"),
                          QStringLiteral("Neurônios da 1ª camada oculta (padrão %1).").arg(kRedePadrao.h1),
                          QStringLiteral("n"), QString::number(kRedePadrao.h1)};
    QCommandLineOption h2{QStringLiteral("h2"),
                          QStringLiteral("Neurônios da 2ª camada oculta (padrão %1).").arg(kRedePadrao.h2),
                          QStringLiteral("n"), QString::number(kRedePadrao.h2)};
    QCommandLineOption pen{QStringLiteral("penalidade"),
                           QStringLiteral("Penalidade L2 sobre os pesos (padrão %1).").arg(kRedePadrao.penalidade),
                           QStringLiteral("valor"), QString::number(kRedePadrao.penalidade)};
    QCommandLineOption semente{QStringLiteral("semente"),
                               QStringLiteral("Semente dos pesos iniciais (padrão %1).").arg(OpcoesTreino{}.semente),
                               QStringLiteral("n"), QString::number(OpcoesTreino{}.semente)};
    QCommandLineOption reinicios{
        QStringLiteral("reinicios"),
        QStringLiteral("Pontos de partida por treino (padrão %1).").arg(OpcoesTreino{}.reinicios), QStringLiteral("n"),
        QString::number(OpcoesTreino{}.reinicios)};
    QCommandLineOption convencao{
        QStringLiteral("convencao"),
        QStringLiteral("Entrada das coordenadas na rede: assinada (padrão; com o arquivo de modelo) ou dobrada "
                       "(a das pastas sem arquivo de modelo; grava só a rede)."),
        QStringLiteral("convencao"), QStringLiteral("assinada")};
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("Data de treino gravada no modelo, AAAA-MM-DD (padrão: hoje)."),
                            QStringLiteral("data"), QDate::currentDate().toString(Qt::ISODate)};
    QCommandLineOption grade{
        QStringLiteral("grade"),
        QStringLiteral("Grade de altitudes (sp_alt.txt) que dá a altitude padrão de cada lugar; obrigatória para "
                       "validar e treinar."),
        QStringLiteral("arquivo")};
    QCommandLineOption exclui{QStringLiteral("exclui"),
                              QStringLiteral("Códigos de estações a deixar de fora, separados por vírgula."),
                              QStringLiteral("codigos")};
    QCommandLineOption metodo{QStringLiteral("metodo"),
                              QStringLiteral("Usa este método em vez de escolher: rede-krigagem, "
                                             "rede-krigagem-pepita, krigagem-ordinaria, "
                                             "krigagem-deriva-altitude ou krigagem-altitude-regional."),
                              QStringLiteral("metodo")};
    QCommandLineOption mantem{
        QStringLiteral("mantem-incompletas"),
        QStringLiteral("Em validar e treinar, mantém as estações cujo registro parece incompleto (todos os meses "
                       "abaixo das vizinhas e o ano muito abaixo; veja conferir), que por padrão ficam de fora.")};
    QCommandLineOption comRede{
        QStringLiteral("com-rede"),
        QStringLiteral("Em validar, mostra também os candidatos com a rede neural (demora bem mais).")};
    QCommandLineOption blocos{
        QStringLiteral("blocos"),
        QStringLiteral("Em validar, a validação por blocos: quadrados deste lado, em km, cada um deixado de fora "
                       "inteiro com todas as suas estações (as dos estados vizinhos também)."),
        QStringLiteral("km")};
    QCommandLineOption gradeEstendida{
        QStringLiteral("grade-estendida"),
        QStringLiteral("O mesmo relevo de --grade, no mesmo espaçamento, com linhas e colunas a mais de cada lado: "
                       "dá a altitude regional e a distância ao mar de todas as estações (as dos estados vizinhos "
                       "também) pela mesma regra dos lugares; o modelo gravado guarda a de cada estação."),
        QStringLiteral("arquivo")};

    QList<QCommandLineOption> Todas() const
    {
        return {estacoes, saida, uf,     h1,     h2,     pen,     semente, reinicios,     convencao,
                data,     grade, exclui, metodo, mantem, comRede, blocos,  gradeEstendida};
    }
};

// What the command line asks for, its numbers read.
struct Pedido {
    bool validar = false, treinar = false, conferir = false;
    Hiperparametros h;
    OpcoesTreino opcoes;
    // Whether --h1, --h2 or --penalidade chose the network.
    bool escolhido = false;
    bool assinada = true;
};

// The request, or the exit status of a command line that makes none (its message said).
std::variant<Pedido, int> LePedido(const QCommandLineParser& p, const OpcoesLinha& o)
{
    Pedido r;
    const QStringList modo = p.positionalArguments();
    r.validar = modo == QStringList{QStringLiteral("validar")};
    r.treinar = modo == QStringList{QStringLiteral("treinar")};
    r.conferir = modo == QStringList{QStringLiteral("conferir")};
    if ((!r.validar && !r.treinar && !r.conferir) || !p.isSet(o.estacoes) || (r.treinar && !p.isSet(o.saida))) {
        std::fputs(qPrintable(p.helpText()), stderr);
        return 2;
    }

    bool ok[5];
    r.h = {p.value(o.h1).toInt(&ok[0]), p.value(o.h2).toInt(&ok[1]), p.value(o.pen).toDouble(&ok[2])};
    r.opcoes.semente = p.value(o.semente).toULongLong(&ok[3]);
    r.opcoes.reinicios = p.value(o.reinicios).toInt(&ok[4]);
    for (bool b : ok)
        if (!b) {
            std::fputs("pluviar-treina: valor numérico inválido\n", stderr);
            return 2;
        }

    const QString textoConvencao = p.value(o.convencao);
    if (textoConvencao != QLatin1String("assinada") && textoConvencao != QLatin1String("dobrada")) {
        std::fputs("pluviar-treina: --convencao deve ser assinada ou dobrada\n", stderr);
        return 2;
    }
    if (!QDate::fromString(p.value(o.data), Qt::ISODate).isValid()) {
        std::fputs("pluviar-treina: --data deve ser AAAA-MM-DD\n", stderr);
        return 2;
    }
    r.escolhido = p.isSet(o.h1) || p.isSet(o.h2) || p.isSet(o.pen);
    r.assinada = textoConvencao == QLatin1String("assinada");
    if (!r.conferir && !r.escolhido && r.assinada && !p.isSet(o.grade)) {
        std::fputs("pluviar-treina: falta --grade (a grade de altitudes que dá a altitude padrão)\n", stderr);
        return 2;
    }
    return r;
}

// The candidates that validar and treinar choose among: the regional ones, or the method
// named by --metodo (the network's size given by --h1, --h2 and --penalidade), or, with the
// folded convention, the network alone. Empty, with the message said, for an unknown method.
std::vector<Candidato> CandidatosDoPedido(const QCommandLineParser& p, const OpcoesLinha& o, const Pedido& pedido,
                                          const std::vector<Candidato>& regionais, const std::vector<Candidato>& todos)
{
    if (p.isSet(o.metodo) || pedido.escolhido) {
        const QString nome = p.isSet(o.metodo) ? p.value(o.metodo) : QStringLiteral("rede-krigagem");
        std::vector<Candidato> escolha;
        for (const Candidato& c : todos)
            if (QLatin1String(NomeMetodo(c.metodo)) == nome && (escolha.empty() || MetodoRegional(c.metodo)))
                escolha.push_back(c);
        if (escolha.empty()) {
            std::fprintf(stderr, "pluviar-treina: método desconhecido: %s\n", qPrintable(nome));
            return {};
        }
        if (pedido.escolhido || MetodoUsaRede(escolha.front().metodo))
            escolha.front().rede = pedido.h;
        return escolha;
    }
    if (!pedido.assinada)
        return {Candidato{QStringLiteral("rede"), MetodoModelo::RedeKrigagem, pedido.h}};
    return regionais;
}

// The stations of the table, without those left out, with the altitude each place gets by
// default: the relief grid's, or without a grid its own (the figures at the default
// altitude are then those at the true one).
Dados CarregaDoPedido(const QCommandLineParser& p, const OpcoesLinha& o, const Pedido& pedido)
{
    Dados d = Carrega(p.value(o.estacoes), pedido.assinada ? ConvencaoEntrada::Assinada : ConvencaoEntrada::Dobrada,
                      p.value(o.exclui).split(u',', Qt::SkipEmptyParts));
    // treinar leaves the incomplete records out of everything; validar decides it inside
    // each fold, and conferir shows every station.
    if (pedido.treinar && !p.isSet(o.mantem))
        DeixaIncompletasDeFora(d);
    if (p.isSet(o.grade)) {
        LeAltitudesPadrao(d, p.value(o.grade), p.value(o.gradeEstendida));
    } else {
        d.altitudesPadrao.clear();
        for (const Estacao& e : d.estacoes)
            d.altitudesPadrao.push_back(e.altitude);
    }
    return d;
}

// validar --blocos: the shipped candidate, and ordinary kriging on distance alone as the
// baseline.
int ValidarPorBlocos(const QCommandLineParser& p, const OpcoesLinha& o, const Pedido& pedido, const Dados& d,
                     const std::vector<Candidato>& todos)
{
    bool lado = false;
    const double km = p.value(o.blocos).toDouble(&lado);
    if (!lado || !(km >= 10.0 && km <= 2000.0)) {
        std::fputs("pluviar-treina: --blocos deve ser um lado de 10 a 2000 km\n", stderr);
        return 2;
    }
    std::vector<Candidato> metodos;
    for (const Candidato& c : todos)
        if ((c.metodo == MetodoModelo::KrigagemDerivaRegional && c.raioRegionalKm == 50.0 && c.pesoLocal == 0.1) ||
            (c.metodo == MetodoModelo::KrigagemOrdinaria && !c.usaAltitude))
            metodos.push_back(c);
    return ValidarBlocos(d, p.value(o.uf), pedido.opcoes, metodos, km, !p.isSet(o.mantem));
}

// Runs the mode asked for; the data's errors end it with their message and status 1.
int Executa(const QCommandLineParser& p, const OpcoesLinha& o, const Pedido& pedido,
            const std::vector<Candidato>& candidatos, const std::vector<Candidato>& todos)
{
    // validar: the candidates chosen among, then the others as comparison rows (those with
    // the network only with --com-rede: they take most of the time).
    std::vector<Candidato> validados = candidatos;
    for (const Candidato& c : todos)
        if (std::none_of(candidatos.begin(), candidatos.end(), [&](const Candidato& k) { return k.nome == c.nome; }) &&
            (p.isSet(o.comRede) || !MetodoUsaRede(c.metodo)))
            validados.push_back(c);
    try {
        const Dados d = CarregaDoPedido(p, o, pedido);
        if (pedido.conferir)
            return Conferir(d);
        if (pedido.validar && p.isSet(o.blocos))
            return ValidarPorBlocos(p, o, pedido, d, todos);
        if (pedido.validar)
            return pedido.escolhido ? Validar(d, p.value(o.uf), pedido.opcoes, &pedido.h)
                                    : ValidarAninhada(d, p.value(o.uf), pedido.opcoes, validados, candidatos.size(),
                                                      !p.isSet(o.mantem));
        return Treinar(d, candidatos, pedido.opcoes, p.value(o.saida), p.value(o.uf), p.value(o.data));
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-treina: %s\n", e.what());
        return 1;
    }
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
    const OpcoesLinha o;
    p.addOptions(o.Todas());
    p.process(app);

    const auto pedido = LePedido(p, o);
    if (const int* status = std::get_if<int>(&pedido))
        return *status;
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
    const std::vector<Candidato> candidatos = CandidatosDoPedido(p, o, std::get<Pedido>(pedido), regionais, todos);
    if (candidatos.empty())
        return 2;
    return Executa(p, o, std::get<Pedido>(pedido), candidatos, todos);
}
