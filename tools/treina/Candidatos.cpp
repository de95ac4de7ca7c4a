/*
 * Lists the candidate models compared in training, and fits, predicts with and scores each one.
 * AjusteCandidato fits a candidate on a chosen set of stations: it trains the network first when
 * the method uses one and kriges the residuals, or kriges the targets directly.
 * DeixaUmaDeForaCandidato refits once per evaluated station and predicts it at its true and at a
 * default altitude; Criterio and the factor functions reduce those predictions. ConfereEstacoes
 * and ConfereHomogeneidade check the station records by leave-one-out kriging.
 */
#include "tools/treina/Candidatos.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "tools/treina/Estacoes.h"
#include "tools/treina/Modelo.h"

#include <algorithm>
#include <cmath>

std::vector<Candidato> CandidatosPadrao()
{
    std::vector<Candidato> c;
    // The closing flag is true exactly for the names marked 3D and false for those marked horiz.
    c.push_back({QStringLiteral("rede 6-3 (0,3) + krigagem 3D"), MetodoModelo::RedeKrigagem, {6, 3, 0.3}, true});
    c.push_back(
        {QStringLiteral("rede 6-3 (0,3) + krigagem 3D, pepita"), MetodoModelo::RedeKrigagemPepita, {6, 3, 0.3}, true});
    // A one-element list, so this adds one candidate; its penalty is printed with a decimal comma,
    // 0.3 as "0,3".
    for (const Hiperparametros& h : {Hiperparametros{6, 3, 0.3}})
        c.push_back({QStringLiteral("rede %1-%2 (%3) + krigagem horiz., pepita")
                         .arg(h.h1)
                         .arg(h.h2)
                         .arg(QString::number(h.penalidade).replace(u'.', u',')),
                     MetodoModelo::RedeKrigagemPepita, h, false});
    c.push_back({QStringLiteral("krigagem ordinária horiz., pepita"), MetodoModelo::KrigagemOrdinaria, {}, false});
    c.push_back({QStringLiteral("krigagem ordinária 3D, pepita"), MetodoModelo::KrigagemOrdinaria, {}, true});
    c.push_back({QStringLiteral("deriva na altitude horiz., pepita"), MetodoModelo::KrigagemDerivaAltitude, {}, false});
    c.push_back({QStringLiteral("deriva na altitude 3D, pepita"), MetodoModelo::KrigagemDerivaAltitude, {}, true});
    return c;
}

// Yields 2 × pesos × raios candidates, with method outermost, then weight, then radius; an empty
// list gives none. Names read like "altitude regional 10 km, peso local 0,5, deriva".
std::vector<Candidato> CandidatosRegionais(const std::vector<double>& raiosKm, const std::vector<double>& pesos)
{
    std::vector<Candidato> c;
    for (MetodoModelo metodo : {MetodoModelo::KrigagemAltitudeRegional, MetodoModelo::KrigagemDerivaRegional})
        for (double peso : pesos)
            for (double raio : raiosKm) {
                Candidato k{
                    QStringLiteral("altitude regional %1 km, peso local %2%3")
                        .arg(raio)
                        .arg(QString::number(peso).replace(u'.', u','))
                        .arg(metodo == MetodoModelo::KrigagemDerivaRegional ? QStringLiteral(", deriva") : QString()),
                    metodo,
                    {},
                    true};
                k.raioRegionalKm = raio;
                k.pesoLocal = peso;
                c.push_back(k);
            }
    return c;
}

// Non-regional methods use the altitude as given. Regional ones look up the altitudes computed for
// exactly this radius, by double equality, and blend them as regional + w·(local − regional).
// Example: regional 600 m, local 800 m and w 0.25 give 650 m; w 0 gives the regional value and w 1
// the local one.
double AltitudeDoCandidato(const Candidato& c, const BaseTreino& base, int k, double altitude)
{
    if (!MetodoRegional(c.metodo))
        return altitude;
    if (!base.regionais)
        throw ERangeError("regional altitude candidate without the relief grid (--grade)");
    for (const AltitudesRegionais& r : *base.regionais)
        if (r.raioKm == c.raioRegionalKm) {
            const double regional = r.altitudes[static_cast<std::size_t>(k)];
            // Beyond the grid the model takes the point's own altitude; so does training.
            return std::isfinite(regional) ? regional + c.pesoLocal * (altitude - regional) : altitude;
        }
    throw ERangeError("regional altitude not computed for this radius");
}

PontoCorrecao PontoDaEstacao(const Estacao& e, double altitude)
{
    const Coordenada lugar = LugarDaEstacao(e);
    return {lugar.LatitudeGraus(), lugar.LongitudeGraus(), altitude};
}

// The kriging points carry the candidate's altitude, while the network inputs keep the station's
// own entradas.
AjusteCandidato::AjusteCandidato(const Candidato& c, const BaseTreino& base, const std::vector<int>& treino,
                                 const OpcoesTreino& opcoes)
    : candidato_(c)
{
    std::vector<PontoCorrecao> pontos;
    std::vector<double> valores;
    std::vector<Entrada> x;
    for (int i : treino) {
        const auto u = static_cast<std::size_t>(i);
        // entradas[u][2] is the altitude input, used here as the local altitude of the blend.
        pontos.push_back(PontoDaEstacao(base.estacoes[u], AltitudeDoCandidato(c, base, i, base.entradas[u][2])));
        valores.push_back(base.alvos[u]);
        x.push_back(base.entradas[u]);
    }
    if (MetodoUsaRede(c.metodo)) {
        rede_ = Treina(x, valores, c.rede, opcoes);
        for (std::size_t i = 0; i < x.size(); ++i)
            valores[i] -= rede_->Preve(x[i]);
    }
    switch (c.metodo) {
    case MetodoModelo::RedeKrigagem:
        // RedeKrigagem kriges the residuals with the correction model and no nugget. Every other
        // method uses krigagem_ with a nugget, and its trend is none, a constant or an altitude
        // drift depending on the method.
        correcao_.Prepara(pontos, valores, AjustaCorrecao(pontos, valores));
        break;
    case MetodoModelo::RedeKrigagemPepita:
        krigagem_.Prepara(pontos, valores,
                          AjustaKrigagem(pontos, valores, TendenciaKrigagem::Nenhuma, c.usaAltitude, true));
        break;
    case MetodoModelo::KrigagemOrdinaria:
    case MetodoModelo::KrigagemAltitudeRegional:
        krigagem_.Prepara(pontos, valores,
                          AjustaKrigagem(pontos, valores, TendenciaKrigagem::Constante, c.usaAltitude, true));
        break;
    case MetodoModelo::KrigagemDerivaAltitude:
    case MetodoModelo::KrigagemDerivaRegional:
        krigagem_.Prepara(pontos, valores,
                          AjustaKrigagem(pontos, valores, TendenciaKrigagem::Altitude, c.usaAltitude, true));
        break;
    }
}

// For the kriging methods, the variance and both ranges are copied into the correction form, and
// the nugget is left to Pepita.
ParametrosCorrecao AjusteCandidato::Correcao() const
{
    if (candidato_.metodo == MetodoModelo::RedeKrigagem)
        return correcao_.Parametros();
    const ParametrosKrigagem& k = krigagem_.Parametros();
    return {k.variancia, k.alcanceKm, k.alcanceAltitudeM};
}

double AjusteCandidato::Pepita() const
{
    return candidato_.metodo == MetodoModelo::RedeKrigagem ? 0.0 : krigagem_.Parametros().pepita;
}

// altitude may differ from the station's own: it replaces the network's altitude input and,
// through AltitudeDoCandidato, sets the kriging point's altitude. The deviation is the square root
// of the kriging variance alone; the network adds none.
double AjusteCandidato::Estima(const BaseTreino& base, int k, double altitude, double* desvio) const
{
    const auto u = static_cast<std::size_t>(k);
    const PontoCorrecao lugar = PontoDaEstacao(base.estacoes[u], AltitudeDoCandidato(candidato_, base, k, altitude));
    double variancia = 0.0;
    double valor = 0.0;
    if (rede_) {
        Entrada x = base.entradas[u];
        x[2] = altitude;
        valor = rede_->Preve(x);
    }
    if (candidato_.metodo == MetodoModelo::RedeKrigagem)
        valor += correcao_.Estima(lugar, &variancia);
    else
        valor += krigagem_.Estima(lugar, &variancia);
    if (desvio)
        *desvio = std::sqrt(variancia);
    return valor;
}

// Each evaluated station costs a full refit on treino without it, network training included; a
// station not in treino is predicted from all of treino.
PrevisoesLoo DeixaUmaDeForaCandidato(const Candidato& c, const BaseTreino& base, const std::vector<int>& treino,
                                     const std::vector<int>& avaliadas, const std::vector<double>& altitudesPadrao,
                                     const OpcoesTreino& opcoes)
{
    PrevisoesLoo p;
    for (int k : avaliadas) {
        std::vector<int> semK;
        for (int i : treino)
            if (i != k)
                semK.push_back(i);
        const AjusteCandidato ajuste(c, base, semK, opcoes);
        const auto u = static_cast<std::size_t>(k);
        double d = 0.0;
        // The same fit predicts at the true altitude and at altitudesPadrao[u], so the two
        // predictions differ only by altitude.
        p.verdadeira.push_back(ajuste.Estima(base, k, base.entradas[u][2], &d));
        p.desvioVerdadeira.push_back(d);
        p.padrao.push_back(ajuste.Estima(base, k, altitudesPadrao[u], &d));
        p.desvioPadrao.push_back(d);
    }
    return p;
}

// Mean squared error over both predictions of every station, 2n values: errors of 1 and 3 for a
// single station give (1 + 9) / 2 = 5.
double Criterio(const PrevisoesLoo& p, const std::vector<double>& observado)
{
    double soma = 0.0;
    for (std::size_t i = 0; i < observado.size(); ++i)
        soma += (p.verdadeira[i] - observado[i]) * (p.verdadeira[i] - observado[i]) +
                (p.padrao[i] - observado[i]) * (p.padrao[i] - observado[i]);
    return soma / (2.0 * static_cast<double>(observado.size()));
}

// Interleaves the true-altitude and default-altitude errors with their deviations, so
// FatorIncerteza sees 2n pairs.
double FatorDasPrevisoes(const PrevisoesLoo& p, const std::vector<double>& observado)
{
    std::vector<double> erros, desvios;
    for (std::size_t i = 0; i < observado.size(); ++i) {
        erros.push_back(p.verdadeira[i] - observado[i]);
        desvios.push_back(p.desvioVerdadeira[i]);
        erros.push_back(p.padrao[i] - observado[i]);
        desvios.push_back(p.desvioPadrao[i]);
    }
    return FatorIncerteza(erros, desvios);
}

FatoresRegiao FatoresPorRegiao(const PrevisoesLoo& p, const std::vector<double>& observado,
                               const std::vector<bool>& costa)
{
    const double todas = FatorDasPrevisoes(p, observado);
    const auto doGrupo = [&](bool grupo) {
        PrevisoesLoo g;
        std::vector<double> o;
        for (std::size_t i = 0; i < observado.size(); ++i)
            if (costa[i] == grupo) {
                g.verdadeira.push_back(p.verdadeira[i]);
                g.padrao.push_back(p.padrao[i]);
                g.desvioVerdadeira.push_back(p.desvioVerdadeira[i]);
                g.desvioPadrao.push_back(p.desvioPadrao[i]);
                o.push_back(observado[i]);
            }
        // A group with no stations falls back to the factor of all the predictions.
        return o.empty() ? todas : FatorDasPrevisoes(g, o);
    };
    FatoresRegiao f;
    f.interior = doGrupo(false);
    // The coast's factor is never below the interior's.
    f.costa = std::max(f.interior, doGrupo(true));
    return f;
}

// Kriges annual rain, then R, with a constant trend, horizontal distance and a nugget, predicting
// each station with itself left out. It records z = (observed − predicted) / kriging deviation,
// and a station is discrepant when |z| exceeds kLimiteDiscrepancia in either pass.
std::vector<ConferenciaEstacao> ConfereEstacoes(const std::vector<Estacao>& estacoes)
{
    std::vector<PontoCorrecao> pontos;
    std::vector<double> chuvas, rs;
    for (const Estacao& e : estacoes) {
        // nearbyint rounds to whole metres in the current rounding mode, which by default takes
        // halves to even, as stored altitudes are.
        pontos.push_back(PontoDaEstacao(e, std::nearbyint(e.altitude)));
        double ano = 0.0;
        for (double mes : e.chuva)
            ano += mes;
        chuvas.push_back(ano);
        rs.push_back(ErosividadeDaEstacao(e));
    }
    std::vector<ConferenciaEstacao> r(estacoes.size());
    for (int q = 0; q < 2; ++q) {
        const std::vector<double>& valores = q == 0 ? chuvas : rs;
        KrigagemDeriva k;
        k.Prepara(pontos, valores, AjustaKrigagem(pontos, valores, TendenciaKrigagem::Constante, false, true));
        std::vector<double> previstos, variancias;
        k.DeixaUmDeFora(previstos, variancias);
        for (std::size_t i = 0; i < estacoes.size(); ++i) {
            const double z = (valores[i] - previstos[i]) / std::sqrt(variancias[i]);
            (q == 0 ? r[i].chuva : r[i].r) = valores[i];
            (q == 0 ? r[i].chuvaPrevista : r[i].rPrevisto) = previstos[i];
            (q == 0 ? r[i].zChuva : r[i].zR) = z;
            // Set in either pass and never cleared, so the second pass cannot undo the first.
            if (std::abs(z) > kLimiteDiscrepancia)
                r[i].discrepante = true;
        }
    }
    return r;
}

// Kriges each month's rain with the station left out and takes observed/predicted ratios; the
// annual ratio is total observed over total predicted. The log annual ratios are scored by a
// modified z: 0.6745 × deviation from the median, divided by the median absolute deviation. A
// station is marked incompleta only when all twelve ratios are below 1, z is below
// −kLimiteHomogeneidade and neither of its two nearest stations has a log ratio below the median.
std::vector<HomogeneidadeEstacao> ConfereHomogeneidade(const std::vector<Estacao>& estacoes)
{
    const std::size_t n = estacoes.size();
    std::vector<PontoCorrecao> pontos;
    for (const Estacao& e : estacoes)
        pontos.push_back(PontoDaEstacao(e, std::nearbyint(e.altitude)));
    std::vector<HomogeneidadeEstacao> r(n);
    std::vector<double> previstoAno(n, 0.0), chuvaAno(n, 0.0);
    for (std::size_t mes = 0; mes < 12; ++mes) {
        std::vector<double> valores;
        for (const Estacao& e : estacoes)
            valores.push_back(e.chuva[mes]);
        KrigagemDeriva k;
        k.Prepara(pontos, valores, AjustaKrigagem(pontos, valores, TendenciaKrigagem::Constante, false, true));
        std::vector<double> previstos, variancias;
        k.DeixaUmDeFora(previstos, variancias);
        for (std::size_t i = 0; i < n; ++i) {
            // A dry month kriged at or below nothing says nothing of the record.
            const double previsto = std::max(previstos[i], 1.0);
            r[i].razoes[mes] = valores[i] / previsto;
            previstoAno[i] += previsto;
            chuvaAno[i] += valores[i];
        }
    }
    std::vector<double> logs;
    for (std::size_t i = 0; i < n; ++i) {
        r[i].razaoAnual = chuvaAno[i] / previstoAno[i];
        logs.push_back(std::log(r[i].razaoAnual));
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t m = v.size() / 2;
        // v is a copy; an even count averages the two middle values.
        return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
    };
    const double centro = mediana(logs);
    std::vector<double> desvios;
    for (double l : logs)
        desvios.push_back(std::abs(l - centro));
    const double mad = mediana(desvios);
    for (std::size_t i = 0; i < n; ++i) {
        // With a zero MAD every z is 0, so no station can be marked incompleta.
        r[i].zModificado = mad > 0 ? 0.6745 * (logs[i] - centro) / mad : 0.0;
        // The two nearest stations, by the kriging's own distance.
        std::vector<std::pair<double, std::size_t>> distancias;
        // 111.2 km per degree, with longitude scaled by the cosine of station i's latitude:
        // stations 0.1° of latitude apart are about 11.1 km apart.
        for (std::size_t j = 0; j < n; ++j)
            if (j != i)
                distancias.emplace_back(std::hypot((estacoes[i].latitude - estacoes[j].latitude) * 111.2,
                                                   (estacoes[i].longitude - estacoes[j].longitude) * 111.2 *
                                                       std::cos(estacoes[i].latitude * 3.14159265358979 / 180.0)),
                                        j);
        std::sort(distancias.begin(), distancias.end());
        // Only the two nearest stations are checked, fewer when there are fewer others; any of
        // them below the median blocks the incompleta mark.
        for (std::size_t v = 0; v < std::min<std::size_t>(2, distancias.size()); ++v)
            if (logs[distancias[v].second] < centro)
                r[i].vizinhasAbaixo = true;
        const bool todosAbaixo =
            std::all_of(r[i].razoes.begin(), r[i].razoes.end(), [](double razao) { return razao < 1.0; });
        r[i].incompleta = todosAbaixo && r[i].zModificado < -kLimiteHomogeneidade && !r[i].vizinhasAbaixo;
    }
    return r;
}
