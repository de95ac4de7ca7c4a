// The figures of the help pages, recomputed from the shipped data folder through the same
// road the window and pluviar-cli take: the worked example of the page on period
// erosivity, C factor and soil loss at the municipality of Campinas, and the page on the
// model. When the model or the data change, this test names the figures the pages must
// now show.

#include "chuva/ErosividadeChuva.h"
#include "database/BDErosividade.h"
#include "estimation/PerdaSolo.h"
#include "location/ConsultaLocal.h"
#include "location/PastaDados.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

const QString Pasta = QStringLiteral(PLUVIAR_DADOS);

QString Br(double valor, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

// The texts of the page's elements that carry an id starting with "ex-".
std::map<QString, QString> FigurasDaPagina(const QString& arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    std::map<QString, QString> figuras;
    static const QRegularExpression figura(QStringLiteral("id=\"(ex-[a-z0-9-]+)\"[^>]*>([^<]*)<"));
    for (auto it = figura.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        figuras[m.captured(1)] = m.captured(2);
    }
    return figuras;
}

TEST(ExemploPerda, PaginaMostraOQueOProgramaCalcula)
{
    PastaDados dados;
    dados.Carrega(Pasta);
    ASSERT_NO_THROW(dados.Exige(ParteDados::Rede));
    ASSERT_NO_THROW(dados.Exige(ParteDados::Modelo));
    ASSERT_NO_THROW(dados.Exige(ParteDados::Mensal));
    const BDErosividade& bd = dados.Banco();
    const ConsultaLocal consulta(dados);

    std::optional<std::uint16_t> campinas;
    for (std::size_t i = 0; i < bd.Localidades().size(); ++i) {
        if (bd.Localidades()[i]->Nome() == QStringLiteral("Campinas"))
            campinas = static_cast<std::uint16_t>(i);
    }
    ASSERT_TRUE(campinas.has_value());
    const ResultadoLocal r = consulta.DaLocalidade(*campinas);
    ASSERT_TRUE(r.meiaLargura90.has_value());
    const ValoresMensais ei30 = consulta.Mensal(r);

    // A building site at Campinas: bare from 1 October 2025 to 31 January 2026, then paved.
    const ErosividadePeriodo periodo =
        CalculaErosividadePeriodo(ei30, QDate(2025, 10, 1), QDate(2026, 1, 31), r.meiaLargura90);
    const FatorC c =
        CalculaFatorC(ei30, {{QStringLiteral("Solo exposto"), 1, 10, 1.0}, {QStringLiteral("Pavimentado"), 1, 2, 0.0}});
    const FatoresEups rampa{0.0175, 100.0, 10.0, 1.0, 1.0};
    const PerdaSolo noPeriodo = CalculaPerdaSolo(periodo.valor, periodo.meiaLargura90, rampa);
    const PerdaSolo noAno = CalculaPerdaSolo(r.valor, r.meiaLargura90, {0.0175, 100.0, 10.0, c.valor, 1.0});

    const std::map<QString, QString> esperado = {
        {QStringLiteral("ex-altitude"), QString::number(r.altitude)},
        {QStringLiteral("ex-r"), Br(r.valor, 0)},
        {QStringLiteral("ex-r-intervalo"), Br(*r.meiaLargura90, 0)},
        {QStringLiteral("ex-r-periodo"), Br(periodo.valor, 0)},
        {QStringLiteral("ex-r-periodo-intervalo"), Br(*periodo.meiaLargura90, 0)},
        {QStringLiteral("ex-fracao"), Br(100.0 * periodo.fracaoAno, 1)},
        {QStringLiteral("ex-c"), Br(c.valor, 3)},
        {QStringLiteral("ex-ls"), Br(noPeriodo.ls, 2)},
        {QStringLiteral("ex-a"), Br(noPeriodo.a, 0)},
        {QStringLiteral("ex-a-intervalo"), Br(*noPeriodo.meiaLargura90, 0)},
        {QStringLiteral("ex-a-ano"), Br(noAno.a, 0)},
    };
    const QString arquivo = QStringLiteral(PLUVIAR_PAGINAS "/perda.html");
    const std::map<QString, QString> pagina = FigurasDaPagina(arquivo);
    for (const auto& [id, texto] : esperado) {
        const auto it = pagina.find(id);
        ASSERT_NE(it, pagina.end()) << "a página não tem o elemento " << id.toStdString();
        EXPECT_EQ(it->second.toStdString(), texto.toStdString()) << id.toStdString();
    }
    // The command-line lines ask for the same place, its texts quoted for the shell.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString lugar = r.txtLatitude + u';' + r.txtLongitude + u';';
    lugar.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(QStringLiteral("echo \"") + lugar + u'"'), 3) << lugar.toStdString();
}

// The page on the model: its parameters, the two values at two stations, the station left
// out and the interval's median width over the municipal seats, from the shipped folder.
TEST(PaginaModelo, MostraOQueOProgramaCalcula)
{
    PastaDados dados;
    dados.Carrega(Pasta);
    ASSERT_NO_THROW(dados.Exige(ParteDados::Rede));
    ASSERT_NO_THROW(dados.Exige(ParteDados::Modelo));
    const DadosModelo* modelo = dados.Modelo().Dados();
    ASSERT_NE(modelo, nullptr);
    const ConsultaLocal consulta(dados);
    const BDErosividade& bd = dados.Banco();

    const auto estacao = [&](const QString& nome) {
        for (std::size_t i = 0; i < bd.Estacoes().size(); ++i)
            if (bd.Estacoes()[i]->Nome() == nome)
                return consulta.DaEstacao(static_cast<std::uint16_t>(i));
        ADD_FAILURE() << "sem a estação " << nome.toStdString();
        return ResultadoLocal{};
    };
    std::map<QString, QString> esperado = {
        {QStringLiteral("ex-estacoes"), QString::number(modelo->estacoes.size())},
        {QStringLiteral("ex-raio"), Br(modelo->raioRegionalKm, 0)},
        {QStringLiteral("ex-peso"), Br(modelo->pesoAltitudeLocal, 1)},
        {QStringLiteral("ex-alcance-km"), Br(modelo->correcao.alcanceKm, 0)},
        {QStringLiteral("ex-alcance-altitude"), Br(modelo->correcao.alcanceAltitudeM, 0)},
        {QStringLiteral("ex-pepita"), Br(std::sqrt(modelo->pepita), 0)},
        {QStringLiteral("ex-fator"), Br(modelo->fatorIncerteza, 3)},
    };
    for (const auto& [prefixo, nome] :
         {std::pair{"ex-sjc", QStringLiteral("São José dos Campos")}, std::pair{"ex-uba", QStringLiteral("Ubatuba")}}) {
        const ResultadoLocal r = estacao(nome);
        ASSERT_TRUE(r.superficieNaEstacao && r.superficieNaEstacao->meiaLargura90) << nome.toStdString();
        esperado[QLatin1String(prefixo) + QStringLiteral("-estacao")] = Br(r.valor, 0);
        esperado[QLatin1String(prefixo) + QStringLiteral("-superficie")] = Br(r.superficieNaEstacao->valor, 0);
        esperado[QLatin1String(prefixo) + QStringLiteral("-intervalo")] = Br(*r.superficieNaEstacao->meiaLargura90, 0);
    }
    // The table's station the page says is left out is not among the model's.
    bool frutal = false;
    for (const EstacaoModelo& e : modelo->estacoes)
        frutal = frutal || e.nome == QStringLiteral("Frutal");
    EXPECT_FALSE(frutal);
    esperado[QStringLiteral("ex-fora")] = QStringLiteral("Frutal (MG)");

    esperado[QStringLiteral("ex-fator-costa")] = Br(modelo->fatorIncertezaCosta, 3);
    esperado[QStringLiteral("ex-costa-km")] = Br(modelo->costaKm, 0);
    // The median half-width over R at all the seats, at those of the coast and escarpment
    // (the factor at least halfway to the coast's) and at the others.
    std::vector<double> relativas, costa, interior;
    for (std::size_t i = 0; i < bd.Localidades().size(); ++i) {
        const ResultadoLocal r = consulta.DaLocalidade(static_cast<std::uint16_t>(i));
        ASSERT_TRUE(r.meiaLargura90.has_value());
        relativas.push_back(*r.meiaLargura90 / r.valor);
        const double fator = dados.Modelo().FatorIntervalo(r.Lugar());
        (2.0 * fator >= modelo->fatorIncerteza + modelo->fatorIncertezaCosta ? costa : interior)
            .push_back(relativas.back());
    }
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t meio = v.size() / 2;
        return v.size() % 2 ? v[meio] : 0.5 * (v[meio - 1] + v[meio]);
    };
    esperado[QStringLiteral("ex-ml-sedes")] = Br(100.0 * mediana(relativas), 1);
    esperado[QStringLiteral("ex-ml-costa")] = Br(100.0 * mediana(costa), 1);
    esperado[QStringLiteral("ex-ml-interior")] = Br(100.0 * mediana(interior), 1);
    esperado[QStringLiteral("ex-sedes-costa")] = QString::number(costa.size());

    const std::map<QString, QString> pagina = FigurasDaPagina(QStringLiteral(PLUVIAR_PAGINAS "/modelo.html"));
    for (const auto& [id, texto] : esperado) {
        const auto it = pagina.find(id);
        ASSERT_NE(it, pagina.end()) << "a página não tem o elemento " << id.toStdString();
        EXPECT_EQ(it->second.toStdString(), texto.toStdString()) << id.toStdString();
    }
}

} // namespace

namespace {

// The worked example on rain records: the storms of the USGS record shipped with the help,
// read and computed as pluviar-cli chuva does, under both presets.
TEST(ExemploChuva, PaginaMostraOQueOProgramaCalcula)
{
    const QString registro = QStringLiteral(PLUVIAR_PAGINAS "/usgs-05408480-maio-2016.csv");
    std::vector<Tempestade> tempestades;
    const ResultadoChuva rusle = AnalisaRegistro(registro, {}, *CriteriosDoPreset(QStringLiteral("rusle")),
                                                 [&](const Tempestade& t) { tempestades.push_back(t); });
    const ResultadoChuva brasil = AnalisaRegistro(registro, {}, *CriteriosDoPreset(QStringLiteral("brasil")));
    ASSERT_EQ(tempestades.size(), 2u);
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qsizetype linhas = f.readAll().count('\n') - 1;

    const auto data = [](std::int64_t t) {
        const DataCivil d = DataDosSegundos(t);
        return QStringLiteral("%1/%2/%3 %4:%5")
            .arg(d.dia, 2, 10, QLatin1Char('0'))
            .arg(d.mes, 2, 10, QLatin1Char('0'))
            .arg(d.ano)
            .arg(d.hora, 2, 10, QLatin1Char('0'))
            .arg(d.minuto, 2, 10, QLatin1Char('0'));
    };
    std::map<QString, QString> esperado = {
        {QStringLiteral("ex-chuva-linhas"), QString::number(linhas)},
        {QStringLiteral("ex-chuva-tempestades"), QString::number(rusle.tempestades)},
        {QStringLiteral("ex-chuva-erosivas-rusle"), QString::number(rusle.erosivas)},
        {QStringLiteral("ex-chuva-erosivas-brasil"), QString::number(brasil.erosivas)},
    };
    for (int k = 0; k < 2; ++k) {
        const Tempestade& t = tempestades[static_cast<std::size_t>(k)];
        const QString p = QStringLiteral("ex-chuva-t%1-").arg(k + 1);
        esperado[p + QStringLiteral("inicio")] = data(t.inicio);
        esperado[p + QStringLiteral("fim")] = data(t.fim);
        esperado[p + QStringLiteral("chuva")] = Br(t.chuvaMm, 2);
        esperado[p + QStringLiteral("i15")] = Br(t.i15, 2);
        esperado[p + QStringLiteral("i30")] = Br(t.i30, 2);
        esperado[p + QStringLiteral("e")] = Br(t.energia, 3);
        esperado[p + QStringLiteral("ei30")] = Br(t.ei30, 2);
    }
    const std::map<QString, QString> pagina = FigurasDaPagina(QStringLiteral(PLUVIAR_PAGINAS "/chuva.html"));
    for (const auto& [id, texto] : esperado) {
        const auto it = pagina.find(id);
        ASSERT_NE(it, pagina.end()) << "a página não tem o elemento " << id.toStdString();
        EXPECT_EQ(it->second.toStdString(), texto.toStdString()) << id.toStdString();
    }
}

} // namespace
