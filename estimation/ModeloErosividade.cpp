/*
 * Holds a data folder's erosivity model and answers estimates from it. Carrega reads the model
 * file and, for regional methods, prepares the relief fields. It then checks the network, builds
 * each station's kriging point and value, prepares the kriging and confirms that the stations are
 * reproduced. Only at the end does it replace rede_ and modelo_, so any throw before that leaves
 * the previous state in place. Estima either uses the network alone when there is no model, or
 * uses Superficie and then adds warnings. DefineEstacoesUsuario refits the kriging with user
 * stations, and each change takes a new geracao, which refreshes DescricaoMetodo's per-thread
 * copy.
 */
#include "estimation/ModeloErosividade.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// The trend the kriging of a method works about (the network's residuals have none).
TendenciaKrigagem TendenciaDoMetodo(MetodoModelo metodo)
{
    // Ordinary and regional-altitude kriging work about a constant, and the two drift methods work
    // about a + b · altitude. The network methods, and any unlisted value, use no trend.
    switch (metodo) {
    case MetodoModelo::KrigagemOrdinaria:
    case MetodoModelo::KrigagemAltitudeRegional:
        return TendenciaKrigagem::Constante;
    case MetodoModelo::KrigagemDerivaAltitude:
    case MetodoModelo::KrigagemDerivaRegional:
        return TendenciaKrigagem::Altitude;
    case MetodoModelo::RedeKrigagem:
    case MetodoModelo::RedeKrigagemPepita:
        break;
    }
    return TendenciaKrigagem::Nenhuma;
}

constexpr double kZ90 = 1.6448536269514722; // two-sided 90 %: the 95th percentile of N(0, 1)
constexpr double kKmPorGrau = 111.195;
constexpr double kRadianosPorGrau = 3.14159265358979323846 / 180.0;
// 100 · 3600 = 360000 seconds is 100°, one past 99°59'59", the largest value that two digits of
// degrees can write.
constexpr std::int32_t kLimiteSegundos = 100 * 3600; // a coordinate text has two digits of degrees

bool NoLimiteDosTextos(Coordenada lugar)
{
    return lugar.latitudeSegundos >= 0 && lugar.latitudeSegundos < kLimiteSegundos && lugar.longitudeSegundos >= 0 &&
           lugar.longitudeSegundos < kLimiteSegundos;
}

// Why the network cannot be used by the model, in the network's own words where it has
// them: a trial estimate also catches an arithmetic that fails (minp equal to maxp).
QString ProblemaDaRede(const RedeNeural& rede)
{
    try {
        // A trial estimate at 22°, 47° and 500, so that any exception the network's arithmetic
        // raises is returned as its message.
        rede.Estima(22 * 3600, 47 * 3600, 500);
    } catch (const Exception& e) {
        return QString::fromUtf8(e.what());
    }
    // W3 has one row per output.
    if (rede.Parametros().W3.Linhas() != 1)
        return SemEstimativa(QStringLiteral("o modelo pede uma rede de uma só saída (W3 tem %1 linhas)")
                                 .arg(rede.Parametros().W3.Linhas()));
    return {};
}

// How a model's method makes an estimate, for the value's source.
QString DescreveMetodo(const DadosModelo& d)
{
    switch (d.metodo) {
    case MetodoModelo::RedeKrigagem:
    case MetodoModelo::RedeKrigagemPepita:
        // The network methods return an empty text.
        return {};
    case MetodoModelo::KrigagemOrdinaria:
        return QStringLiteral("krigagem ordinária dos fatores R das estações");
    case MetodoModelo::KrigagemDerivaAltitude:
        return QStringLiteral("krigagem dos fatores R das estações com deriva na altitude");
    case MetodoModelo::KrigagemAltitudeRegional:
        // KrigagemAltitudeRegional, like any unlisted value, takes the text after the switch.
        break;
    case MetodoModelo::KrigagemDerivaRegional:
        return QStringLiteral("krigagem dos fatores R das estações com deriva na altitude regional (o relevo médio "
                              "num raio de %1 km)")
            .arg(d.raioRegionalKm, 0, 'f', 0);
    }
    return QStringLiteral("krigagem dos fatores R das estações sobre a altitude regional (o relevo médio num raio de "
                          "%1 km)")
        .arg(d.raioRegionalKm, 0, 'f', 0);
}

// A model that cannot be built from its file, for the reason a computation gave.
EInOutError ErroNoArquivo(const QString& arquivo, const ERangeError& e)
{
    return EInOutError(QStringLiteral("Arquivo de modelo \"%1\": %2")
                           .arg(QDir::toNativeSeparators(arquivo), QString::fromUtf8(e.what()))
                           .toStdString());
}

// Why the model cannot use the network, empty when it can. A method without the network
// neither needs nor checks it, save for its size.
QString ProblemaDaRedeNoModelo(const RedeNeural& rede, bool usaRede)
{
    QString problema;
    if (usaRede)
        problema = ProblemaDaRede(rede);
    const ParametrosRede& p = rede.Parametros();
    // The size limit is checked even when the method does not use the network, but only if no
    // earlier problem was found, so the first problem found is the one kept.
    if (problema.isEmpty() &&
        (p.W1.Linhas() > RedeNeural::MaximoNeuronios || p.W2.Linhas() > RedeNeural::MaximoNeuronios))
        problema = SemEstimativa(
            QStringLiteral("o modelo aceita no máximo %1 neurônios por camada").arg(RedeNeural::MaximoNeuronios));
    return problema;
}

// EInOutError when the network at a station does not give what the model file recorded
// for it: the file belongs to other network files.
void ConfereRedeNaEstacao(const RedeNeural& rede, const DadosModelo& dados, const EstacaoModelo& e,
                          const QString& arquivo)
{
    // The network's inputs are latitude and longitude in the file's convention, followed by the
    // whole-metre altitude.
    const double entrada[3] = {ValorCoordenada(dados.convencao, e.latitudeSegundos),
                               ValorCoordenada(dados.convencao, e.longitudeSegundos), static_cast<double>(e.altitude)};
    const double valor = rede.Avalia(entrada);
    // The tolerance is relative, with a floor of 1: a recorded 5000 allows 0.005. The negated form
    // also fails on NaN.
    if (!(std::abs(valor - e.rede) <= 1e-6 * std::max(1.0, std::abs(e.rede))))
        throw EInOutError(QStringLiteral("Arquivo de modelo \"%1\": não corresponde aos arquivos da rede "
                                         "(na estação %2 a rede dá %3, o modelo registra %4)")
                              .arg(QDir::toNativeSeparators(arquivo), e.codigo)
                              .arg(valor, 0, 'f', 1)
                              .arg(e.rede, 0, 'f', 1)
                              .toStdString());
}

// A new value for Modelo::geracao at each load or change of the method's text, never 0.
std::uint64_t NovaGeracao()
{
    static std::atomic<std::uint64_t> geracoes{0};
    // The pre-increment starts at 1 and the atomic gives each caller its own value, so no
    // generation is 0.
    return ++geracoes;
}

} // namespace

double ModeloErosividade::AltitudeKrigagem(const Modelo& m, Coordenada lugar, double altitude)
{
    if (!m.regional)
        return altitude;
    const double regional = m.regional->Em(lugar.LatitudeGraus(), lugar.LongitudeGraus());
    if (!std::isfinite(regional))
        return altitude;
    // The regional altitude is pulled toward the local one by the weight: regional 600 m, local
    // 800 m and weight 0.25 give 650 m. A non-finite regional value falls back to the local
    // altitude.
    return regional + m.dados.pesoAltitudeLocal * (altitude - regional);
}

double ModeloErosividade::Superficie(const Modelo& m, const RedeNeural& rede, Coordenada coordenada,
                                     std::int32_t altitude, double& meiaLargura90)
{
    // The kriging place takes the blended altitude, while the network below takes the raw one.
    const PontoCorrecao lugar{coordenada.LatitudeGraus(), coordenada.LongitudeGraus(),
                              AltitudeKrigagem(m, coordenada, altitude)};
    double variancia = 0.0;
    double valor = 0.0;
    if (MetodoUsaRede(m.dados.metodo)) {
        const double entrada[3] = {ValorCoordenada(m.dados.convencao, coordenada.latitudeSegundos),
                                   ValorCoordenada(m.dados.convencao, coordenada.longitudeSegundos),
                                   static_cast<double>(altitude)};
        // The network's output plus the kriged residual. RedeKrigagem takes its residual from
        // correcao and RedeKrigagemPepita from krigagem.
        valor = rede.Avalia(entrada) + (m.dados.metodo == MetodoModelo::RedeKrigagem
                                            ? m.correcao.Estima(lugar, &variancia)
                                            : m.krigagem.Estima(lugar, &variancia));
    } else {
        // Once user stations are set, their kriging replaces the loaded one.
        valor = (m.krigagemUsuario ? *m.krigagemUsuario : m.krigagem).Estima(lugar, &variancia);
    }
    // For example, a variance of 250000 (standard deviation 500) with a factor of 1.2 gives 1.6449
    // · 1.2 · 500 ≈ 987.
    meiaLargura90 = kZ90 * FatorNoLugar(m, coordenada) * std::sqrt(variancia);
    return valor;
}

double ModeloErosividade::FatorNoLugar(const Modelo& m, Coordenada lugar)
{
    if (!m.mar)
        return m.dados.fatorIncerteza;
    const double peso = PesoCosta(m.mar->Em(lugar.LatitudeGraus(), lugar.LongitudeGraus()), m.dados.costaKm);
    // The factor moves linearly from the inland factor to the coastal one by PesoCosta's weight:
    // with a weight of 0.5 and factors of 1.0 and 1.6, it is 1.3.
    return m.dados.fatorIncerteza + peso * (m.dados.fatorIncertezaCosta - m.dados.fatorIncerteza);
}

void ModeloErosividade::ConfereNasEstacoes(const Modelo& m, const RedeNeural& rede, const QString& arquivo)
{
    // Each station goes through the same Superficie path as an estimate, including the blended
    // altitude and the user-free kriging.
    for (const EstacaoModelo& e : m.dados.estacoes) {
        double meiaLargura = 0.0;
        const double valor = Superficie(m, rede, e.Lugar(), e.altitude, meiaLargura);
        // With a nugget the surface is smoothed and need not pass through a station.
        if (std::isfinite(valor) && std::isfinite(meiaLargura) &&
            (m.dados.pepita > 0.0 || std::abs(valor - e.erosividade) <= ToleranciaNasEstacoes))
            continue;
        throw EInOutError(
            QStringLiteral("Arquivo de modelo \"%1\": o modelo não reproduz a estação %2 (%3): dá %4 "
                           "onde a chave \"estacao\" registra %5")
                .arg(QDir::toNativeSeparators(arquivo), e.codigo, e.nome)
                .arg(std::isfinite(valor) ? QString::number(valor, 'f', 1) : QStringLiteral("um valor não finito"))
                .arg(e.erosividade, 0, 'f', 1)
                .toStdString());
    }
}

void ModeloErosividade::Carrega(const QString& pasta, ParametrosRede parametros, const RelevoModelo* relevo)
{
    // The network is built before anything else, because both branches below end by moving it into
    // rede_.
    RedeNeural rede(std::move(parametros));

    const QString arquivo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
    // Only true absence means an older folder: a broken link, a FIFO or an unreadable file
    // under the name is a model that failed, never a reason to read the network the old way.
    if (NadaNoCaminho(arquivo)) {
        // With no model file the folder uses the network alone, and any model from an earlier load
        // is dropped.
        rede_ = std::move(rede);
        modelo_.reset();
        return;
    }

    // The model is built locally and moved into modelo_ only once every check has passed.
    Modelo m;
    m.dados = LeArquivoModelo(arquivo);
    // The relief must come before PontosDasEstacoes, because AltitudeKrigagem reads m.regional.
    if (MetodoRegional(m.dados.metodo))
        PreparaRelevo(m, relevo, arquivo);
    // Found before the station points, because ConfereRedeNaEstacao runs only when no problem was
    // recorded.
    m.problemaRede = ProblemaDaRedeNoModelo(rede, MetodoUsaRede(m.dados.metodo));
    std::vector<PontoCorrecao> pontos;
    std::vector<double> residuos;
    PontosDasEstacoes(m, rede, arquivo, pontos, residuos);
    PreparaKrigagem(m, pontos, residuos, arquivo);
    // Skipped whenever a problem is recorded, because Superficie may evaluate the network.
    if (m.problemaRede.isEmpty())
        ConfereNasEstacoes(m, rede, arquivo);
    rede_ = std::move(rede);
    // descricaoCarregada is kept so that clearing the user stations can restore it.
    m.descricaoMetodo = m.descricaoCarregada = DescreveMetodo(m.dados);
    m.pontos = std::move(pontos);
    m.valores = std::move(residuos);
    m.geracao = NovaGeracao();
    modelo_ = std::move(m);
}

void ModeloErosividade::PreparaRelevo(Modelo& m, const RelevoModelo* relevo, const QString& arquivo)
{
    // A regional method has no altitude to blend without the relief grid.
    if (!relevo || relevo->Linhas() == 0)
        throw EInOutError(QStringLiteral("Arquivo de modelo \"%1\": o método %2 precisa da grade de relevo "
                                         "(sp_alt.txt), que não foi carregada")
                              .arg(QDir::toNativeSeparators(arquivo), QLatin1String(NomeMetodo(m.dados.metodo)))
                              .toStdString());
    try {
        // A precomputed regional field is reused only when its radius equals the file's exactly.
        // Otherwise the field is computed from the relief.
        if (relevo->regionalFeita && relevo->raioRegionalFeitaKm == m.dados.raioRegionalKm)
            m.regional = AltitudeRegional::DoCampo(*relevo->regionalFeita, m.dados.raioRegionalKm);
        else
            m.regional.emplace(*relevo, m.dados.raioRegionalKm);
        // The sea distance is prepared only when costaKm > 0; otherwise m.mar stays empty and
        // FatorNoLugar returns the inland factor.
        if (m.dados.costaKm > 0.0 && relevo->marFeita)
            m.mar = DistanciaAoMar::DoCampo(*relevo->marFeita);
        else if (m.dados.costaKm > 0.0)
            m.mar.emplace(*relevo);
    } catch (const ERangeError& e) {
        // A range error from building the fields is reported as a fault of the model file, naming
        // it.
        throw ErroNoArquivo(arquivo, e);
    }
}

void ModeloErosividade::PontosDasEstacoes(Modelo& m, const RedeNeural& rede, const QString& arquivo,
                                          std::vector<PontoCorrecao>& pontos, std::vector<double>& residuos)
{
    const bool usaRede = MetodoUsaRede(m.dados.metodo);
    // Starting at +∞ and −∞ lets the first station set both bounds.
    m.altitudeMinima = std::numeric_limits<double>::infinity();
    m.altitudeMaxima = -std::numeric_limits<double>::infinity();
    for (const EstacaoModelo& e : m.dados.estacoes) {
        if (usaRede && m.problemaRede.isEmpty())
            ConfereRedeNaEstacao(rede, m.dados, e, arquivo);
        // A station's regional altitude as trained, when the file gives it (from a relief grid
        // beyond the state's); the point's weight above it as for any place.
        const double altitudeKrigagem =
            std::isnan(e.altitudeRegional)
                ? AltitudeKrigagem(m, e.Lugar(), double(e.altitude))
                : e.altitudeRegional + m.dados.pesoAltitudeLocal * (double(e.altitude) - e.altitudeRegional);
        pontos.push_back({GrausDeSegundos(e.latitudeSegundos), GrausDeSegundos(e.longitudeSegundos), altitudeKrigagem});
        // The network methods krige residuals about the network, and the others krige the
        // erosivity itself.
        residuos.push_back(usaRede ? e.erosividade - e.rede : e.erosividade);
        m.altitudeMinima = std::min(m.altitudeMinima, double(e.altitude));
        m.altitudeMaxima = std::max(m.altitudeMaxima, double(e.altitude));
    }
    const auto n = static_cast<Eigen::Index>(pontos.size());
    // Kept as arrays so that Estima can find the distance to the nearest station in one
    // expression.
    m.latitudes.resize(n);
    m.longitudes.resize(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        m.latitudes(i) = pontos[static_cast<std::size_t>(i)].latitudeGraus;
        m.longitudes(i) = pontos[static_cast<std::size_t>(i)].longitudeGraus;
    }
}

void ModeloErosividade::PreparaKrigagem(Modelo& m, const std::vector<PontoCorrecao>& pontos,
                                        const std::vector<double>& residuos, const QString& arquivo)
{
    try {
        const ParametrosCorrecao& c = m.dados.correcao;
        // RedeKrigagem prepares its own correction object. Every other method uses KrigagemDeriva,
        // with the trend of its method, the sill and ranges of the correction parameters, and the
        // model's nugget.
        if (m.dados.metodo == MetodoModelo::RedeKrigagem)
            m.correcao.Prepara(pontos, residuos, c);
        else
            m.krigagem.Prepara(
                pontos, residuos,
                {TendenciaDoMetodo(m.dados.metodo), c.variancia, m.dados.pepita, c.alcanceKm, c.alcanceAltitudeM});
    } catch (const ERangeError& e) {
        throw ErroNoArquivo(arquivo, e);
    }
}

Estimativa ModeloErosividade::Estima(Coordenada coordenada, std::int32_t altitude) const
{
    // Checked first, so the network-only path is bounded by the same range as the model.
    if (!NoLimiteDosTextos(coordenada))
        throw ERangeError("coordenada fora do intervalo de 00°00'00\" a 99°59'59\"");

    Estimativa r;
    if (!modelo_) {
        // The network alone, as folders without a model file always gave it.
        r.valor = rede_.Estima(coordenada.latitudeSegundos, coordenada.longitudeSegundos, altitude);
        if (!std::isfinite(r.valor))
            throw ERedeInvalida("Não é possível estimar a erosividade: a rede deu um valor que não é um número "
                                "finito neste lugar.");
        return r;
    }

    const Modelo& m = *modelo_;
    // A network problem recorded at load surfaces only here, at the first estimate.
    if (!m.problemaRede.isEmpty())
        throw ERedeInvalida(m.problemaRede.toStdString());
    // Carries the raw altitude and is used only for the distances below.
    const PontoCorrecao lugar{coordenada.LatitudeGraus(), coordenada.LongitudeGraus(), static_cast<double>(altitude)};
    // emplace gives Superficie an engaged optional to write the half-width into.
    r.valor = Superficie(m, rede_, coordenada, altitude, r.meiaLargura90.emplace());
    if (!std::isfinite(r.valor) || !std::isfinite(*r.meiaLargura90))
        throw ERedeInvalida("Não é possível estimar a erosividade: o modelo deu um valor que não é um número "
                            "finito neste lugar.");

    if (altitude < m.altitudeMinima || altitude > m.altitudeMaxima)
        r.avisos << QStringLiteral("altitude fora da faixa das estações (%1–%2 m)")
                        .arg(m.altitudeMinima, 0, 'f', 0)
                        .arg(m.altitudeMaxima, 0, 'f', 0);
    // Longitude is scaled by the cosine of this place's own latitude: at 23° that is about 0.9205.
    const double escalaLon = std::cos(lugar.latitudeGraus * kRadianosPorGrau);
    // The minimum is taken over squared degree differences, and the square root is taken once,
    // then converted to km.
    const double menor =
        ((m.latitudes - lugar.latitudeGraus).square() + ((m.longitudes - lugar.longitudeGraus) * escalaLon).square())
            .minCoeff();
    if (const double km = std::sqrt(menor) * kKmPorGrau; km > kDistanciaAvisoKm)
        r.avisos << QStringLiteral("a %1 km da estação mais próxima").arg(km, 0, 'f', 0);
    if (!m.usuario.empty()) {
        r.comEstacoesUsuario = true;
        // Why the value differs from the shipped surface: the user's stations near it.
        std::vector<std::pair<double, const ObservacaoUsuario*>> perto;
        for (const ObservacaoUsuario& u : m.usuario) {
            const double dLat = u.Lugar().LatitudeGraus() - lugar.latitudeGraus;
            const double dLon = (u.Lugar().LongitudeGraus() - lugar.longitudeGraus) * escalaLon;
            if (const double km = std::hypot(dLat, dLon) * kKmPorGrau; km <= kDistanciaAvisoKm)
                perto.emplace_back(km, &u);
        }
        // The user stations are ordered nearest first, so the names listed are those of the
        // closest ones.
        std::sort(perto.begin(), perto.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        constexpr std::size_t kMaximoNomes = 3;
        const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
        QStringList nomes;
        // At most three are named, each with its value, half-width and distance in Brazilian
        // Portuguese number format.
        for (std::size_t i = 0; i < std::min(perto.size(), kMaximoNomes); ++i)
            nomes << QStringLiteral("%1 (R %2 ± %3, a %4 km)")
                         .arg(perto[i].second->nome, ptBr.toString(perto[i].second->erosividade, 'f', 0),
                              ptBr.toString(perto[i].second->meiaLargura90, 'f', 0),
                              ptBr.toString(perto[i].first, 'f', 1));
        // One station gets the singular text. Several get the plural, with " e outras" appended
        // when there are more than three.
        if (perto.size() == 1)
            r.avisos << QStringLiteral("inclui a estação do usuário %1").arg(nomes.front());
        else if (!perto.empty())
            r.avisos << QStringLiteral("inclui as estações do usuário %1%2")
                            .arg(nomes.join(QStringLiteral(", ")),
                                 perto.size() > kMaximoNomes ? QStringLiteral(" e outras") : QString());
    }
    return r;
}

void ModeloErosividade::DefineEstacoesUsuario(const std::vector<ObservacaoUsuario>& estacoes)
{
    if (!modelo_) {
        // With no model, an empty list changes nothing; any user station is refused.
        if (estacoes.empty())
            return;
        throw ERangeError("as estações do usuário precisam do modelo de krigagem das estações (modelo.ini), que "
                          "esta pasta de dados não tem");
    }
    Modelo& m = *modelo_;
    if (estacoes.empty()) {
        // Clearing when nothing is set leaves the generation as it is, so the threads' cached
        // texts stay valid.
        if (m.usuario.empty())
            return;
        m.krigagemUsuario.reset();
        m.usuario.clear();
        m.descricaoMetodo = m.descricaoCarregada;
        m.geracao = NovaGeracao();
        return;
    }
    // User stations are refused for the network methods.
    if (MetodoUsaRede(m.dados.metodo))
        throw ERangeError("as estações do usuário precisam de um modelo que faça a krigagem dos valores das "
                          "estações; o desta pasta de dados parte da rede neural");
    // The loaded stations are copied, so m.pontos and m.valores stay as loaded for later calls.
    std::vector<PontoCorrecao> pontos = m.pontos;
    std::vector<double> valores = m.valores;
    // NaN keeps the model's nugget for every loaded station.
    std::vector<double> pepitas(pontos.size(), std::numeric_limits<double>::quiet_NaN());
    for (const ObservacaoUsuario& u : estacoes) {
        // The negated test also rejects a NaN or zero half-width.
        if (!(u.meiaLargura90 > 0.0) || !std::isfinite(u.meiaLargura90) || !std::isfinite(u.erosividade))
            throw ERangeError(QStringLiteral("a estação do usuário \"%1\" precisa de um valor e de uma meia "
                                             "largura positiva")
                                  .arg(u.nome)
                                  .toStdString());
        pontos.push_back({u.Lugar().LatitudeGraus(), u.Lugar().LongitudeGraus(),
                          AltitudeKrigagem(m, u.Lugar(), double(u.altitude))});
        valores.push_back(u.erosividade);
        // A 90 % half-width of 329 gives a standard deviation of 329 / 1.645 ≈ 200, and so an own
        // nugget of 40000.
        const double desvio = u.meiaLargura90 / kZ90;
        pepitas.push_back(desvio * desvio);
    }
    // Fitted into a local object, so a failure leaves the previous user stations and kriging in
    // place.
    KrigagemDeriva k;
    try {
        const ParametrosCorrecao& c = m.dados.correcao;
        k.Prepara(pontos, valores,
                  {TendenciaDoMetodo(m.dados.metodo), c.variancia, m.dados.pepita, c.alcanceKm, c.alcanceAltitudeM},
                  &pepitas);
    } catch (const ERangeError& e) {
        throw ERangeError(
            ("as estações do usuário não puderam entrar na krigagem: " + QString::fromUtf8(e.what())).toStdString());
    }
    // The model changes only after Prepara has succeeded.
    m.krigagemUsuario = std::move(k);
    m.usuario = estacoes;
    m.descricaoMetodo =
        m.descricaoCarregada +
        (estacoes.size() == 1
             ? QStringLiteral(", e de 1 estação do usuário (minhas-estacoes.csv)")
             : QStringLiteral(", e de %1 estações do usuário (minhas-estacoes.csv)").arg(estacoes.size()));
    m.geracao = NovaGeracao();
}

QString ModeloErosividade::DescricaoMetodo() const
{
    if (!modelo_)
        return {};
    // Each thread hands out its own copy of the text: the count of one string shared by all
    // the threads of a raster, changed at every cell, kept them waiting on one another.
    thread_local std::uint64_t geracao = 0;
    thread_local QString copia;
    if (geracao != modelo_->geracao) {
        const QString& texto = modelo_->descricaoMetodo;
        // Builds a new string from the characters, so each thread holds its own buffer rather than
        // sharing one. An empty text stays a null QString.
        copia = texto.isEmpty() ? QString() : QString(texto.constData(), texto.size());
        geracao = modelo_->geracao;
    }
    return copia;
}
