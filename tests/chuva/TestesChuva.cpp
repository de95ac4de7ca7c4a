// Rain records: the layouts read, what cannot be read and why, storms computed by hand,
// their separation, where they fall in the calendar, gaps, and R with its interval.

#include "chuva/ErosividadeChuva.h"
#include "chuva/RegistroChuva.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

struct Lido {
    ResultadoChuva r;
    std::vector<Tempestade> tempestades;
};

Lido Le(const std::string& texto, const CriteriosChuva& c = {}, const OpcoesLeitura& o = {})
{
    Lido l;
    AnaliseChuva a(c, [&](const Tempestade& t) { l.tempestades.push_back(t); });
    LeRegistroChuvaBytes(texto, QStringLiteral("teste.csv"), o, a);
    l.r = a.Conclui();
    return l;
}

// A 5-minute series: rows "YYYY-MM-DD HH:MM;mm" for the given (minutes after `inicio`,
// mm) pairs, the minutes being each interval's end; plus a dry row at each end of 2020 so
// that the year is whole.
std::string Serie(const std::vector<std::pair<int, double>>& linhas, std::int64_t inicio = SegundosDaData(2020, 3, 1))
{
    std::string s = "data_hora;chuva_mm\n2020-01-01 00:05;0\n";
    for (const auto& [min, mm] : linhas) {
        s += TextoDataHora(inicio + std::int64_t{min} * 60).toStdString() + ';' + std::to_string(mm) + '\n';
    }
    s += "2021-01-01 00:00;0\n";
    return s;
}

// n intervals of 5 minutes from minute `de`, each with `mm`.
std::vector<std::pair<int, double>> Continua(int de, int n, double mm)
{
    std::vector<std::pair<int, double>> v;
    for (int i = 0; i < n; ++i)
        v.push_back({de + 5 * (i + 1), mm});
    return v;
}

std::vector<std::pair<int, double>> Junta(std::vector<std::pair<int, double>> a,
                                          const std::vector<std::pair<int, double>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

OpcoesLeitura CincoMinutos()
{
    OpcoesLeitura o;
    o.intervaloMin = 5;
    return o;
}

double Bf(double i) { return 0.29 * (1.0 - 0.72 * std::exp(-0.05 * i)); }

} // namespace

// Storms worked out by hand (Brown and Foster's energy; 5-minute intervals unless said).
struct CasoTempestade {
    const char* nome;
    std::vector<std::pair<int, double>> linhas;
    const char* preset;
    double chuva, i15, i30, energia;
    bool erosiva;
};
class Tempestades : public ::testing::TestWithParam<CasoTempestade> {};

TEST_P(Tempestades, ValoresFeitosAMao)
{
    const CasoTempestade& c = GetParam();
    const Lido l = Le(Serie(c.linhas), *CriteriosDoPreset(QString::fromLatin1(c.preset)));
    ASSERT_EQ(l.tempestades.size(), 1u);
    const Tempestade& t = l.tempestades[0];
    EXPECT_NEAR(t.chuvaMm, c.chuva, 1e-9);
    EXPECT_NEAR(t.i15, c.i15, 1e-9);
    EXPECT_NEAR(t.i30, c.i30, 1e-9);
    EXPECT_NEAR(t.energia, c.energia, 5e-5);
    EXPECT_NEAR(t.ei30, t.energia * t.i30, 1e-9);
    EXPECT_EQ(t.erosiva, c.erosiva);
    EXPECT_EQ(l.r.erosivas, c.erosiva ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Tempestades,
    ::testing::Values(
        // 1, 3, 8, 5, 2, 1 mm: 12, 36, 96, 60, 24, 12 mm/h; e = 0.17541, 0.25548, 0.28828,
        // 0.27960, 0.22711, 0.17541 MJ/ha/mm; the 30 minutes hold it all; 15 min: 3+8+5.
        CasoTempestade{
            "Longa", {{5, 1}, {10, 3}, {15, 8}, {20, 5}, {25, 2}, {30, 1}}, "rusle", 20, 64, 40, 5.27576, true},
        // 15 minutes of 2 mm each: shorter than 30 min, I30 is twice its depth.
        CasoTempestade{"Curta", {{5, 2}, {10, 2}, {15, 2}}, "rusle", 6, 24, 12, 6 * Bf(24), false},
        // 12.6 and 12.7 mm at 0.1 mm every 5 minutes (1.2 mm/h, e = 0.1057 MJ/ha/mm).
        CasoTempestade{"AbaixoDoTotal", Continua(0, 126, 0.1), "rusle", 12.6, 1.2, 1.2, 12.6 * Bf(1.2), false},
        CasoTempestade{"NoTotal", Continua(0, 127, 0.1), "rusle", 12.7, 1.2, 1.2, 12.7 * Bf(1.2), true},
        // 6.30 and 6.35 mm in 15 minutes, nothing else.
        CasoTempestade{
            "AbaixoDe15min", {{5, 2.1}, {10, 2.1}, {15, 2.1}}, "rusle", 6.3, 25.2, 12.6, 6.3 * Bf(25.2), false},
        CasoTempestade{"Em15min",
                       {{5, 2.1}, {10, 2.15}, {15, 2.1}},
                       "rusle",
                       6.35,
                       25.4,
                       12.7,
                       2.1 * Bf(25.2) * 2 + 2.15 * Bf(25.8),
                       true},
        // The Brazilian rules: 10 mm is erosive, and 6 mm in 15 minutes.
        CasoTempestade{"BrasilTotal", Continua(0, 100, 0.1), "brasil", 10, 1.2, 1.2, 10 * Bf(1.2), true},
        CasoTempestade{"RusleMesmoTotal", Continua(0, 100, 0.1), "rusle", 10, 1.2, 1.2, 10 * Bf(1.2), false},
        CasoTempestade{"Brasil15min", {{5, 2}, {10, 2}, {15, 2}}, "brasil", 6, 24, 12, 6 * Bf(24), true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Intervals that do not divide 15 or 30 minutes: uniform intensity within each.
TEST(Janela, IntensidadeUniformeDentroDoIntervalo)
{
    // 20-minute intervals of 6 and 12 mm: the best 30 minutes take the last half of the
    // first (3 mm) and all of the second.
    EXPECT_DOUBLE_EQ(MaiorChuvaNaJanela({{0, 1200, 6, false}, {1200, 2400, 12, false}}, 1800), 15.0);
    // 10-minute intervals of 4, 8, 2 mm: the best 15 minutes are the last half of the first
    // and the second.
    EXPECT_DOUBLE_EQ(MaiorChuvaNaJanela({{0, 600, 4, false}, {600, 1200, 8, false}, {1200, 1800, 2, false}}, 900),
                     10.0);
    // A dry stretch inside: the window never adds what is not there.
    EXPECT_DOUBLE_EQ(MaiorChuvaNaJanela({{0, 300, 5, false}, {3600, 3900, 4, false}}, 1800), 5.0);
}

// Splitting: 6 h dry, 6 h of drizzle under the threshold and just over it.
struct CasoSeparacao {
    const char* nome;
    std::vector<std::pair<int, double>> linhas;
    std::size_t tempestades;
};
class Separacao : public ::testing::TestWithParam<CasoSeparacao> {};

TEST_P(Separacao, SeisHoras)
{
    const Lido l = Le(Serie(GetParam().linhas));
    EXPECT_EQ(l.tempestades.size(), GetParam().tempestades);
    double soma = 0.0;
    for (const Tempestade& t : l.tempestades)
        soma += t.chuvaMm;
    EXPECT_NEAR(soma, l.r.anos.at(0).chuvaMm, 1e-9) << "every millimetre in one storm";
}

INSTANTIATE_TEST_SUITE_P(Casos, Separacao,
                         ::testing::Values(
                             // A storm ends at minute 10; the next begins exactly 6 h later, or 5 min sooner.
                             CasoSeparacao{"SeisHorasSecas", Junta(Continua(0, 2, 5), Continua(370, 2, 5)), 2},
                             CasoSeparacao{"QuaseSeisHorasSecas", Junta(Continua(0, 2, 5), Continua(365, 2, 5)), 1},
                             // 0.1 mm each hour for 6 h (0.6 mm), then the second storm.
                             CasoSeparacao{
                                 "GaroaAbaixo",
                                 Junta(Junta(Continua(0, 2, 5),
                                             {{70, 0.1}, {130, 0.1}, {190, 0.1}, {250, 0.1}, {310, 0.1}, {370, 0.1}}),
                                       Continua(370, 2, 5)),
                                 2},
                             // 0.1 mm every 25 minutes for 6 h (1.3 mm), then the second storm: one storm.
                             CasoSeparacao{"GaroaAcima",
                                           [] {
                                               auto v = Continua(0, 2, 5);
                                               for (int m = 35; m <= 335; m += 25)
                                                   v.push_back({m, 0.1});
                                               return Junta(v, Continua(370, 2, 5));
                                           }(),
                                           1},
                             // The tail of a storm thins below the threshold: it stays with the storm.
                             CasoSeparacao{"CaudaFica", {{5, 5}, {10, 1}, {15, 0.2}}, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A storm belongs to the day, month and year in which it starts.
struct CasoCalendario {
    const char* nome;
    int ano, mes, dia;
};
class Calendario : public ::testing::TestWithParam<CasoCalendario> {};

TEST_P(Calendario, TempestadeNoMesEAnoEmQueComeca)
{
    const CasoCalendario& c = GetParam();
    const std::int64_t inicio = SegundosDaData(c.ano, c.mes, c.dia, 23, 40);
    std::string s = "data_hora;chuva_mm\n2019-01-01 00:05;0\n";
    for (int i = 1; i <= 8; ++i)
        s += TextoDataHora(inicio + i * 300).toStdString() + ";4\n";
    s += "2022-01-01 00:00;0\n";
    const Lido l = Le(s);
    ASSERT_EQ(l.tempestades.size(), 1u);
    EXPECT_EQ(TextoDataHora(l.tempestades[0].inicio).left(10).toStdString(), QStringLiteral("%1-%2-%3")
                                                                                 .arg(c.ano)
                                                                                 .arg(c.mes, 2, 10, QLatin1Char('0'))
                                                                                 .arg(c.dia, 2, 10, QLatin1Char('0'))
                                                                                 .toStdString());
    for (const AnoChuva& a : l.r.anos) {
        for (int m = 0; m < 12; ++m) {
            const bool aqui = a.ano == c.ano && m == c.mes - 1;
            EXPECT_EQ(a.ei30Mes[static_cast<std::size_t>(m)] > 0.0, aqui) << a.ano << '-' << m + 1;
        }
    }
    // The rain itself is counted where it falls: 4 intervals before midnight.
    double ano = 0.0;
    for (const AnoChuva& a : l.r.anos)
        if (a.ano == c.ano)
            ano = a.chuvaMm;
    EXPECT_NEAR(ano, c.mes == 12 && c.dia == 31 ? 16.0 : 32.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Casos, Calendario,
                         ::testing::Values(CasoCalendario{"Meianoite", 2020, 5, 10},
                                           CasoCalendario{"FimDoMes", 2020, 1, 31},
                                           CasoCalendario{"AnoNovo", 2020, 12, 31}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(Falhas, DentroDeUmaTempestadeEAnoDeixadoDeFora)
{
    // 2020 whole, a storm with a missing interval inside; 2021 stops at the end of March.
    std::string s = "data_hora;chuva_mm\n2020-01-01 00:05;0\n"
                    "2020-02-01 10:05;5\n2020-02-01 10:10;NA\n2020-02-01 10:15;\"8,5\"\n"
                    "2021-01-10 10:05;20\n2021-03-31 23:55;0\n";
    const Lido l = Le(s);
    ASSERT_EQ(l.tempestades.size(), 2u);
    EXPECT_TRUE(l.tempestades[0].comFalha);
    EXPECT_NEAR(l.tempestades[0].chuvaMm, 13.5, 1e-9);
    EXPECT_FALSE(l.tempestades[1].comFalha);
    EXPECT_EQ(l.r.tempestadesComFalha, 1);
    ASSERT_EQ(l.r.anos.size(), 2u);
    EXPECT_TRUE(l.r.anos[0].incluido);
    EXPECT_NEAR(l.r.anos[0].falhaPorcento, 100.0 * 300 / (366 * 86400.0), 1e-9);
    EXPECT_FALSE(l.r.anos[1].incluido);
    EXPECT_TRUE(l.r.anos[1].motivo.contains(QStringLiteral("sem dados"))) << l.r.anos[1].motivo.toStdString();
    EXPECT_EQ(l.r.anosCompletos, 1);
    EXPECT_DOUBLE_EQ(*l.r.r, l.tempestades[0].ei30);
    EXPECT_FALSE(l.r.meiaLargura90.has_value());
    // The longest stretch without a row in 2020: from 10:15 on 1 February to 10:00 on
    // 10 January 2021, counted in the year it starts.
    EXPECT_EQ(l.r.anos[0].maiorSemLinhaS, SegundosDaData(2021, 1, 10, 10) - SegundosDaData(2020, 2, 1, 10, 15));
    // With a tolerance of 80 %, 2021 counts.
    CriteriosChuva c;
    c.falhasMaxPorcento = 80.0;
    EXPECT_EQ(Le(s, c).r.anosCompletos, 2);
}

TEST(Falhas, AnoSemNenhumaLinhaNaoEhSeco)
{
    const Lido l = Le("data_hora;chuva_mm\n2020-01-01 00:05;0\n2020-12-31 23:55;0\n2022-01-01 00:05;0\n"
                      "2022-12-31 23:55;0\n",
                      {}, CincoMinutos());
    ASSERT_EQ(l.r.anos.size(), 3u);
    EXPECT_FALSE(l.r.anos[1].incluido);
    EXPECT_EQ(l.r.anos[1].motivo, QStringLiteral("nenhuma linha no ano"));
    EXPECT_EQ(l.r.anosCompletos, 2);
}

// R is the mean of the annual sums; its 90 % interval, t(0.95, n-1) s / sqrt(n).
TEST(FatorR, MediaEIntervaloT)
{
    std::string s = "data_hora;chuva_mm\n";
    const double chuvas[] = {10, 20, 40};
    double somas[3];
    for (int k = 0; k < 3; ++k) {
        const int ano = 2010 + k;
        s += QStringLiteral("%1-01-01 00:05;0\n%1-02-01 10:05;%2\n%1-12-31 23:55;0\n")
                 .arg(ano)
                 .arg(chuvas[k])
                 .toStdString();
        somas[k] = chuvas[k] * Bf(chuvas[k] * 12) * 2 * chuvas[k];
    }
    const Lido l = Le(s, {}, CincoMinutos());
    ASSERT_EQ(l.r.anosCompletos, 3);
    const double media = (somas[0] + somas[1] + somas[2]) / 3;
    double q = 0;
    for (const double x : somas)
        q += (x - media) * (x - media);
    EXPECT_NEAR(*l.r.r, media, 1e-9);
    EXPECT_NEAR(*l.r.meiaLargura90, 2.919986 * std::sqrt(q / 2) / std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(l.r.fracaoMes[1], 1.0, 1e-12);
    EXPECT_TRUE(l.r.avisos.join(u' ').contains(QStringLiteral("20 anos")));
}

TEST(FatorR, QuantisDeT)
{
    // Student t, 0.95 one-sided: the printed tables.
    for (const auto& [gl, t] : std::vector<std::pair<int, double>>{
             {1, 6.313752}, {2, 2.919986}, {5, 2.015048}, {10, 1.812461}, {30, 1.697261}, {100, 1.660234}})
        EXPECT_NEAR(QuantilT(0.95, gl), t, 1e-6) << gl;
}

// Every layout the reader takes, each giving the same storm: 3 intervals of 2.5 mm ending
// at 14:05, 14:10 and 14:15 on 31 January 2020.
struct CasoFormato {
    const char* nome;
    std::string texto;
    OpcoesLeitura opcoes;
    double chuva;
};
class Formatos : public ::testing::TestWithParam<CasoFormato> {};

TEST_P(Formatos, MesmaTempestade)
{
    const Lido l = Le(GetParam().texto, {}, GetParam().opcoes);
    ASSERT_EQ(l.tempestades.size(), 1u);
    EXPECT_NEAR(l.tempestades[0].chuvaMm, GetParam().chuva, 1e-9);
    EXPECT_EQ(TextoDataHora(l.tempestades[0].inicio), QStringLiteral("2020-01-31 14:00"));
    EXPECT_EQ(TextoDataHora(l.tempestades[0].fim), QStringLiteral("2020-01-31 14:15"));
}

OpcoesLeitura Balde(double mm)
{
    OpcoesLeitura o;
    o.baldeMm = mm;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Formatos,
    ::testing::Values(
        CasoFormato{"IsoPontoEVirgula",
                    "data;chuva\n2020-01-31 14:05;2,5\n2020-01-31 14:10;2,5\n2020-01-31 14:15;2,5\n",
                    {},
                    7.5},
        CasoFormato{
            "VirgulaAspas",
            "\xEF\xBB\xBF\"datetime\",\"rain\"\r\n\"2020-01-31T14:05:00\",\"2.5\"\r\n\"2020-01-31T14:10:00\",2.5\r\n"
            "\"2020-01-31T14:15:00\",\"2.5\"\r\n",
            {},
            7.5},
        CasoFormato{
            "TabulacaoBrasileira",
            "Data/Hora\tPrecipitação (mm)\n31/01/2020 14:05\t2,5\n31/01/2020 14:10\t2,5\n31/01/2020 14:15\t2,5\n",
            {},
            7.5},
        CasoFormato{
            "DuasColunasSemCabecalho", "31/01/2020;14:05;2,5\n31/01/2020;14:10;2,5\n31/01/2020;14:15;2,5\n", {}, 7.5},
        CasoFormato{"DataEHoraComNomes",
                    "hora;data;mm\n14:05;2020-01-31;2.5\n14:10;2020-01-31;2.5\n14:15;2020-01-31;2.5\n",
                    {},
                    7.5},
        // Loggers that write only wet intervals: the interval is given.
        CasoFormato{"IntervaloDado",
                    [] {
                        std::string s =
                            "data_hora;chuva\n2020-01-31 14:05;2.5\n2020-01-31 14:10;2.5\n2020-01-31 14:15;2.5\n";
                        return s;
                    }(),
                    [] {
                        OpcoesLeitura o;
                        o.intervaloMin = 5;
                        return o;
                    }(),
                    7.5},
        // One tip of 0.5 mm a minute from 14:01 to 14:15: the first falls in its minute.
        CasoFormato{"Basculas",
                    [] {
                        std::string s = "data_hora\n";
                        for (int m = 1; m <= 15; ++m)
                            s += QStringLiteral("2020-01-31 14:%1:00\n").arg(m, 2, 10, QLatin1Char('0')).toStdString();
                        return s;
                    }(),
                    Balde(0.5), 7.5}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Formatos, ArquivoHorarioDoInmet)
{
    // The layout of the INMET portal's yearly files (Latin-1, ';', decimal comma, -9999
    // for missing), with the hours in UTC.
    const std::string texto = "REGIAO:;SE\nUF:;SP\nESTACAO:;S\xC3O PAULO - MIRANTE\nCODIGO (WMO):;A701\n"
                              "LATITUDE:;-23,49638888\nLONGITUDE:;-46,62\nALTITUDE:;785,16\n"
                              "DATA DE FUNDACAO:;25/07/06\n"
                              "Data;Hora UTC;PRECIPITA\xC7\xC3O TOTAL, HOR\xC1RIO (mm);PRESSAO ATMOSFERICA (mB);\n"
                              "2020/01/31;1700 UTC;0;921,4;\n"
                              "2020/01/31;1800 UTC;12,4;921,5;\n"
                              "2020/01/31;1900 UTC;,6;921,5;\n"
                              "2020/01/31;2000 UTC;-9999;;\n"
                              "2020/01/31;2100 UTC;0;921,5;\n";
    const Lido l = Le(texto);
    EXPECT_EQ(l.r.info.formato, FormatoRegistro::Inmet);
    EXPECT_EQ(l.r.info.intervaloS, 3600);
    EXPECT_EQ(l.r.info.estacao.codigo, QStringLiteral("A701"));
    EXPECT_EQ(l.r.info.estacao.nome, QStringLiteral("SÃO PAULO - MIRANTE"));
    EXPECT_NEAR(*l.r.info.estacao.latitude, -23.49638888, 1e-12);
    EXPECT_NEAR(*l.r.info.estacao.altitude, 785.16, 1e-12);
    EXPECT_TRUE(l.r.aproximado);
    ASSERT_EQ(l.tempestades.size(), 1u);
    const Tempestade& t = l.tempestades[0];
    // 17:00-18:00 UTC is 14:00-15:00 in Brasília.
    EXPECT_EQ(TextoDataHora(t.inicio), QStringLiteral("2020-01-31 14:00"));
    EXPECT_NEAR(t.chuvaMm, 13.0, 1e-9);
    EXPECT_TRUE(t.comFalha) << "the missing hour follows within 6 h";
    // Uniform intensity within the hour: I30 is the wettest hour's intensity, and EI30
    // carries the conversion of hourly data.
    EXPECT_NEAR(t.i30, 12.4, 1e-9);
    EXPECT_NEAR(t.energia, 12.4 * Bf(12.4) + 0.6 * Bf(0.6), 1e-9);
    EXPECT_NEAR(t.ei30, t.energia * t.i30 * 1.730, 1e-9);
    EXPECT_TRUE(l.r.avisos.join(u' ').contains(QStringLiteral("aproximados")));
}

// What cannot be read is said with the file, the line and what was expected.
struct CasoIlegivel {
    const char* nome;
    std::string texto;
    OpcoesLeitura opcoes;
    const char* mensagem;
};
class Ilegiveis : public ::testing::TestWithParam<CasoIlegivel> {};

TEST_P(Ilegiveis, MensagemClara)
{
    try {
        Le(GetParam().texto, {}, GetParam().opcoes);
        FAIL() << "read";
    } catch (const EInOutError& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains(QStringLiteral("teste.csv"))) << e.what();
        EXPECT_TRUE(m.contains(QString::fromUtf8(GetParam().mensagem))) << e.what();
    }
}

OpcoesLeitura Formato(FormatoRegistro f)
{
    OpcoesLeitura o;
    o.formato = f;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Ilegiveis,
    ::testing::Values(
        CasoIlegivel{"Vazio", "\n\n", {}, "está vazio"},
        CasoIlegivel{"Texto", "Querida,\nsegue a planilha.\n", {}, "não tem a coluna da data"},
        CasoIlegivel{"SoCabecalho", "data_hora;chuva\n", {}, "nenhuma linha de dados"},
        CasoIlegivel{"DataImpossivel",
                     "data_hora;chuva\n2020-02-30 10:00;1\n",
                     {},
                     "linha 2: \"2020-02-30 10:00\" não é uma data"},
        CasoIlegivel{
            "ChuvaTexto", "data_hora;chuva\n2020-01-01 10:00;muita\n", {}, "linha 2: \"muita\" não é uma chuva"},
        CasoIlegivel{"ChuvaNegativa", "data_hora;chuva\n2020-01-01 10:00;-3\n", {}, "chuva negativa"},
        CasoIlegivel{"ChuvaInfinita", "data_hora;chuva\n2020-01-01 10:00;1e999\n", {}, "não é uma chuva"},
        CasoIlegivel{"ForaDeOrdem", "data_hora;chuva\n2020-01-01 10:05;1\n2020-01-01 10:00;1\n", {}, "linha 3"},
        CasoIlegivel{"ForaDoPasso",
                     [] {
                         std::string s = "data_hora;chuva\n";
                         for (int i = 0; i < 1000; ++i)
                             s += TextoDataHora(SegundosDaData(2020, 1, 1) + i * 300).toStdString() + ";0\n";
                         return s + "2020-01-05 00:03;1\n";
                     }(),
                     {},
                     "linha 1002: a data e hora 2020-01-05 00:03 está fora do passo de 5 min"},
        CasoIlegivel{"AspasAbertas", "data_hora;chuva\n\"2020-01-01 10:05;1\n", {}, "aspas sem fechamento"},
        CasoIlegivel{"UmaLinhaSo", "data_hora;chuva\n2020-01-01 10:05;1\n", {}, "informe-o (--intervalo)"},
        CasoIlegivel{
            "IntervaloDe45", "data_hora;chuva\n2020-01-01 10:45;1\n2020-01-01 11:30;1\n", {}, "Acima de 30 minutos"},
        CasoIlegivel{"BasculasSemBalde", "data_hora\n2020-01-01 10:00:00\n", {}, "--balde"},
        CasoIlegivel{"SerieSemChuva", "data_hora\n2020-01-01 10:00:00\n", Formato(FormatoRegistro::Serie),
                     "coluna de chuva"},
        CasoIlegivel{"InmetSemTabela", "REGIAO:;SE\nESTACAO:;X\n", {}, "não a tabela horária"},
        CasoIlegivel{"InmetPedidoMasSerie", "data_hora;chuva\n", Formato(FormatoRegistro::Inmet),
                     "esperava-se o cabeçalho"},
        CasoIlegivel{"LinhaEnorme", std::string(70000, 'x') + "\n", {}, "linha longa demais"},
        CasoIlegivel{"Binario", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, "data"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(Arquivo, SoArquivoComumENomeNaMensagem)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    AnaliseChuva a({});
    for (const QString& nome : {fifo, dir.filePath("nada.csv"), dir.path()}) {
        try {
            LeRegistroChuva(nome, {}, a);
            ADD_FAILURE() << nome.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(nome)) << e.what();
        }
    }
}

// Read from a file in pieces: a line that straddles two pieces is read whole, and the
// progress can stop the reading.
TEST(Arquivo, PedacosECancelamento)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("serie.csv");
    std::string texto = "data_hora;chuva\n";
    const std::int64_t inicio = SegundosDaData(2020, 1, 1);
    for (int i = 1; i <= 105120; ++i)
        texto += TextoDataHora(inicio + std::int64_t{i} * 300).toStdString() + (i % 1000 == 0 ? ";13\n" : ";0\n");
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.data(), static_cast<qint64>(texto.size()));
    f.close();
    ASSERT_GT(texto.size(), 1u << 20);
    const ResultadoChuva r = AnalisaRegistro(nome, {}, {});
    EXPECT_EQ(r.erosivas, 105);
    EXPECT_EQ(r.anosCompletos, 1);
    int chamadas = 0;
    EXPECT_THROW(AnalisaRegistro(nome, {}, {}, {}, [&](double) { return ++chamadas < 2; }), ECancelada);
    EXPECT_EQ(chamadas, 2);
}

TEST(EventosCsv, ColunasELinha)
{
    Tempestade t;
    t.inicio = SegundosDaData(2020, 12, 31, 23, 40);
    t.fim = SegundosDaData(2021, 1, 1, 0, 20);
    t.chuvaMm = 20;
    t.i15 = 64;
    t.i30 = 40;
    t.energia = 5.27576;
    t.ei30 = 211.0304;
    t.erosiva = true;
    EXPECT_STREQ(CabecalhoEventosCsv, "inicio;fim;duracao_min;chuva_mm;i15_mm_h;i30_mm_h;energia_mj_ha;ei30;erosiva");
    EXPECT_EQ(LinhaEventoCsv(t), QByteArray("2020-12-31 23:40;2021-01-01 00:20;40;20.00;64.00;40.00;5.2758;211.03;1"));
}
