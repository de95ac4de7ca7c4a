/*
 * Fits and evaluates the shipped model, a network plus kriging of its residuals. DeixaUmaDeFora
 * estimates each evaluated station from a network and residual correction trained without it;
 * FatorIncerteza scales the standard errors so that 90% of standardised errors fall inside the
 * two-sided 90% normal bound; CoberturaCruzada checks that factor by leaving each error out of its
 * own calibration; MontaModelo builds the model file's data from a network trained on every
 * station.
 */
#include "tools/treina/Modelo.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "tools/treina/Estacoes.h"

#include <algorithm>
#include <cmath>

namespace {

// The standard normal 0.95 quantile, half-width of a two-sided 90% interval in standard errors.
constexpr double kZ90 = 1.6448536269514722;

PontoCorrecao Ponto(const Estacao& e)
{
    const Coordenada lugar = LugarDaEstacao(e);
    return {lugar.LatitudeGraus(), lugar.LongitudeGraus(), std::nearbyint(e.altitude)};
}

double Percentil90(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const double posicao = 0.9 * static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(posicao);
    const double fracao = posicao - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] + fracao * (v[i + 1] - v[i]) : v[i];
}

} // namespace

LooModelo DeixaUmaDeFora(const std::vector<Estacao>& estacoes, const std::vector<Entrada>& entradas,
                         const std::vector<double>& alvos, const std::vector<int>& avaliadas, const Hiperparametros& h,
                         const OpcoesTreino& opcoes)
{
    LooModelo r;
    for (int k : avaliadas) {
        std::vector<Entrada> x;
        std::vector<double> t;
        std::vector<PontoCorrecao> pontos;
        for (std::size_t i = 0; i < entradas.size(); ++i)
            if (static_cast<int>(i) != k) {
                x.push_back(entradas[i]);
                t.push_back(alvos[i]);
                pontos.push_back(Ponto(estacoes[i]));
            }
        // Network and correction are both refitted without station k, so its estimate never sees
        // its own value; the correction's parameters come from the residuals of this network on
        // its own training stations.
        const Rede rede = Treina(x, t, h, opcoes);
        std::vector<double> residuos;
        for (std::size_t i = 0; i < x.size(); ++i)
            residuos.push_back(t[i] - rede.Preve(x[i]));
        CorrecaoResiduos correcao;
        correcao.Prepara(pontos, residuos, AjustaCorrecao(pontos, residuos));
        double variancia = 0.0;
        const double corrigido = correcao.Estima(Ponto(estacoes[k]), &variancia);
        r.rede.push_back(rede.Preve(entradas[k]));
        // The model's estimate adds the kriged residual to the network's prediction; the kriging
        // variance gives the standard error.
        r.modelo.push_back(r.rede.back() + corrigido);
        r.desvio.push_back(std::sqrt(variancia));
    }
    return r;
}

double FatorIncerteza(const std::vector<double>& erros, const std::vector<double>& desvios)
{
    if (erros.empty() || erros.size() != desvios.size())
        throw ERangeError("calibration needs one standard error per error");
    std::vector<double> padronizados;
    for (std::size_t i = 0; i < erros.size(); ++i)
        padronizados.push_back(std::abs(erros[i]) / desvios[i]);
    // If the 90th percentile of |error| / standard error is 2.0, the factor is 2.0 / 1.645, about
    // 1.216, widening every interval by that much.
    return Percentil90(padronizados) / kZ90;
}

double CoberturaCruzada(const std::vector<double>& erros, const std::vector<double>& desvios)
{
    int dentro = 0;
    for (std::size_t i = 0; i < erros.size(); ++i) {
        // Calibrating without error i keeps the coverage honest; it needs at least two errors, or
        // FatorIncerteza gets an empty list and throws.
        std::vector<double> e = erros, d = desvios;
        e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
        d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::abs(erros[i]) <= kZ90 * FatorIncerteza(e, d) * desvios[i])
            ++dentro;
    }
    // The percentage of errors inside their interval; a calibrated factor should give about 90.
    return 100.0 * dentro / static_cast<double>(erros.size());
}

DadosModelo MontaModelo(const std::vector<Estacao>& estacoes, const std::vector<Entrada>& entradas,
                        const std::vector<double>& alvos, const Rede& rede, double fatorIncerteza,
                        const QString& dataTreino)
{
    DadosModelo d;
    d.dataTreino = dataTreino;
    // Written beside the model by the data rebuild, from the same station table.
    d.arquivoMensal = QStringLiteral("mensal.txt");
    d.convencao = ConvencaoEntrada::Assinada;
    // Both come out of Eigen's vectorised arithmetic, whose last bits may change with the
    // instruction set; rounded to far finer than they are known, the file stays the same.
    d.fatorIncerteza = std::round(fatorIncerteza * 1e4) / 1e4;
    std::vector<PontoCorrecao> pontos;
    std::vector<double> residuos;
    for (std::size_t i = 0; i < estacoes.size(); ++i) {
        const Estacao& e = estacoes[i];
        EstacaoModelo m;
        // Each station records its target as its R, so the residual below is target minus the
        // network's prediction.
        static_cast<FichaEstacao&>(m) = FichaDaEstacao(e, entradas[i], alvos[i]);
        m.rede = rede.Preve(entradas[i]);
        d.estacoes.push_back(m);
        pontos.push_back(Ponto(e));
        residuos.push_back(m.erosividade - m.rede);
    }
    // The correction is fitted on every station; its variance is rounded to a whole number so that
    // the file stays stable across instruction sets, as the factor is.
    d.correcao = AjustaCorrecao(pontos, residuos);
    d.correcao.variancia = std::round(d.correcao.variancia);
    return d;
}
