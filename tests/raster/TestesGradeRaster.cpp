// The grid over the state and the computation of its cells on several threads.

#include "raster/GradeRaster.h"
#include "tests/raster/FuncoesTeste.h"

#include "common/Excecoes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace funcoes_teste;

namespace {

// Expected grid for one step, all in whole seconds.
struct CasoGrade {
    std::int32_t passo;
    std::int32_t linhas, colunas;
    std::int32_t norte, oeste; // seconds
};

// Hand-computed from the state's bounds (70,730.83" to 91,405.54" S, 158,700.19" to
// 191,314.29" W), edges on multiples of the step.
class GradeDoEstado : public testing::TestWithParam<CasoGrade> {};

// For 30": north = ⌊70,730.83/30⌋·30 = 70,710 and south = ⌈91,405.54/30⌉·30 = 91,410, giving
// (91,410 − 70,710)/30 = 690 rows. West = ⌈191,314.29/30⌉·30 = 191,340 and east =
// ⌊158,700.19/30⌋·30 = 158,700, giving 1,088 columns.
TEST_P(GradeDoEstado, CobreOsLimitesComBordasEmMultiplosDoPasso)
{
    const CasoGrade caso = GetParam();
    const GradeRaster grade = GradeSobre(LimitesSaoPaulo, caso.passo);
    EXPECT_EQ(grade.passoSegundos, caso.passo);
    EXPECT_EQ(grade.linhas, caso.linhas);
    EXPECT_EQ(grade.colunas, caso.colunas);
    EXPECT_EQ(grade.norteSegundos, caso.norte);
    EXPECT_EQ(grade.oesteSegundos, caso.oeste);

    // Covers the bounds, by less than one step on each side.
    const double norte = grade.norteSegundos / 3600.0, oeste = grade.oesteSegundos / 3600.0;
    // Southern latitudes grow southward, so the south edge is north plus rows times step, and the
    // east edge is west minus columns times step.
    const double sul = norte + grade.linhas * grade.PassoGraus(), leste = oeste - grade.colunas * grade.PassoGraus();
    // The checks imply that latMin is the northern bound and lonMax the western one, both
    // positive.
    EXPECT_LE(norte, LimitesSaoPaulo.latMin);
    EXPECT_GT(norte + grade.PassoGraus(), LimitesSaoPaulo.latMin);
    EXPECT_GE(sul, LimitesSaoPaulo.latMax);
    EXPECT_LT(sul - grade.PassoGraus(), LimitesSaoPaulo.latMax);
    EXPECT_GE(oeste, LimitesSaoPaulo.lonMax);
    EXPECT_LE(leste, LimitesSaoPaulo.lonMin);
    EXPECT_GT(leste + grade.PassoGraus(), LimitesSaoPaulo.lonMin);

    // North-up, x east and y north, as GDAL reads it.
    const auto transformacao = grade.Geotransformacao();
    EXPECT_DOUBLE_EQ(transformacao[0], -oeste);
    EXPECT_DOUBLE_EQ(transformacao[1], caso.passo / 3600.0);
    EXPECT_EQ(transformacao[2], 0.0);
    EXPECT_DOUBLE_EQ(transformacao[3], -norte);
    EXPECT_EQ(transformacao[4], 0.0);
    EXPECT_DOUBLE_EQ(transformacao[5], -caso.passo / 3600.0);

    // Centres: half a step in from the corner, on whole seconds when the step is even.
    const double centroLinha = grade.LatitudeSulDoCentro(grade.linhas - 1) * 3600.0;
    const double centroColuna = grade.LongitudeOesteDoCentro(grade.colunas - 1) * 3600.0;
    EXPECT_NEAR(centroLinha, caso.norte + (grade.linhas - 0.5) * caso.passo, 1e-6);
    EXPECT_NEAR(centroColuna, caso.oeste - (grade.colunas - 0.5) * caso.passo, 1e-6);
    if (caso.passo % 2 == 0) {
        EXPECT_NEAR(centroLinha, std::round(centroLinha), 1e-6);
        EXPECT_NEAR(centroColuna, std::round(centroColuna), 1e-6);
    }
}

// The 3600" case has edges on whole degrees: 19° to 26° S, which is 7 rows.
INSTANTIATE_TEST_SUITE_P(Passos, GradeDoEstado,
                         testing::Values(CasoGrade{30, 690, 1088, 70710, 191340},
                                         CasoGrade{10, 2068, 3262, 70730, 191320},
                                         CasoGrade{7, 2954, 4660, 70728, 191317},
                                         CasoGrade{1, 20676, 32615, 70730, 191315},
                                         CasoGrade{3600, 7, 10, 68400, 194400}),
                         [](const auto& info) { return std::to_string(info.param.passo) + "s"; });

TEST(GradeSobre, RecusaPassosForaDaFaixaEmPortugues)
{
    // 0 and negative steps are below the range and 3601 is above it. 3600 itself is accepted, as
    // the case above shows.
    for (const std::int32_t passo : {0, -30, 3601}) {
        try {
            GradeSobre(LimitesSaoPaulo, passo);
            ADD_FAILURE() << passo;
        } catch (const ERangeError& erro) {
            EXPECT_NE(std::string(erro.what()).find("O passo da grade deve ficar entre 1 e 3600 segundos"),
                      std::string::npos);
        }
    }
    // These bounds are refused even with a valid step.
    EXPECT_THROW(GradeSobre(Limites{50.0, 44.0, 20.0, 25.0}, 30), ERangeError);
}

// A grid of 346 rows at 60", the size of a real run's blocks.
GradeRaster GradeDeTeste() { return GradeSobre(LimitesSaoPaulo, 60); }

TEST(CalculaBloco, CadaCelulaEhAEstimativaNoSeuCentroQualquerQueSejaONumeroDeThreads)
{
    const GradeRaster grade = GradeDeTeste();
    // Arguments are the first row and the row count. Valor takes the band, the row within the
    // block, and the column.
    const BlocoGrade umaThread = CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, Estima, {true, 1});
    ASSERT_EQ(umaThread.bandas, BandasComMensal);
    std::int64_t dentro = 0;
    for (std::int32_t linha = 0; linha < grade.linhas; ++linha) {
        for (std::int32_t coluna = 0; coluna < grade.colunas; ++coluna) {
            const double lat = grade.LatitudeSulDoCentro(linha), lon = grade.LongitudeOesteDoCentro(coluna);
            if (!DentroDoDisco(lat, lon)) {
                for (int banda = 0; banda < BandasComMensal; ++banda)
                    ASSERT_EQ(umaThread.Valor(banda, linha, coluna), SemDados);
                continue;
            }
            ++dentro;
            const EstimativaCelula esperada = Estima(lat, lon);
            ASSERT_EQ(umaThread.Valor(0, linha, coluna), static_cast<float>(esperada.erosividade));
            ASSERT_EQ(umaThread.Valor(1, linha, coluna),
                      std::isnan(esperada.meiaLargura90) ? SemDados : static_cast<float>(esperada.meiaLargura90));
            // Bands here count from 0, so BandasAnuais + 11 is December.
            ASSERT_EQ(umaThread.Valor(BandasAnuais + 11, linha, coluna),
                      esperada.mensal ? static_cast<float>((*esperada.mensal)[11]) : SemDados);
        }
    }
    EXPECT_GT(dentro, 10000); // the disc is well inside the grid

    // The blocks must be identical for 2, 7 and 0 threads as well.
    for (const unsigned threads : {2u, 7u, 0u}) {
        const BlocoGrade varias = CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, Estima, {true, threads});
        EXPECT_EQ(varias.valores, umaThread.valores) << threads << " threads";
    }
    // A block in the middle holds the same rows as the whole grid.
    const BlocoGrade meio = CalculaBloco(grade, 100, 50, DentroDoDisco, Estima, {false, 3});
    ASSERT_EQ(meio.bandas, BandasAnuais);
    for (std::int32_t coluna = 0; coluna < grade.colunas; ++coluna)
        ASSERT_EQ(meio.Valor(0, 10, coluna), umaThread.Valor(0, 110, coluna));
    // 300 + 47 = 347 rows overruns the 346-row grid.
    EXPECT_THROW(CalculaBloco(grade, 300, 47, DentroDoDisco, Estima), ERangeError);
}

// An estimate with state, as a query object that remembers its last result: each thread
// must get one of its own, and the grid must come out as with a shared stateless one.
TEST(CalculaBloco, FabricaDaACadaThreadASuaPropriaEstimativa)
{
    const GradeRaster grade = GradeDeTeste();
    struct Instancia {
        std::thread::id dona;
        bool semprePelaMesmaThread = true;
        std::int64_t chamadas = 0;
    };
    std::mutex trava;
    std::vector<std::shared_ptr<Instancia>> criadas;
    // The factory may be called from several threads at once, so the shared list is filled under
    // the mutex.
    const FabricaDeEstimativa fabrica = [&] {
        auto instancia = std::make_shared<Instancia>();
        {
            const std::lock_guard<std::mutex> bloqueio(trava);
            criadas.push_back(instancia);
        }
        return FuncaoEstimativa([instancia](double latSul, double lonOeste) {
            // The first call records the owning thread, and any later call from another thread
            // clears the flag.
            if (instancia->chamadas++ == 0)
                instancia->dona = std::this_thread::get_id();
            instancia->semprePelaMesmaThread =
                instancia->semprePelaMesmaThread && instancia->dona == std::this_thread::get_id();
            return Estima(latSul, lonOeste);
        });
    };
    const BlocoGrade porThread = CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, fabrica, {true, 3});
    EXPECT_EQ(porThread.valores, CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, Estima, {true, 1}).valores);
    // Three threads means exactly three calls of the factory.
    ASSERT_EQ(criadas.size(), 3u);
    std::int64_t chamadas = 0;
    for (const auto& instancia : criadas) {
        EXPECT_TRUE(instancia->semprePelaMesmaThread);
        chamadas += instancia->chamadas;
    }
    std::int64_t dentro = 0;
    for (std::int32_t linha = 0; linha < grade.linhas; ++linha)
        for (std::int32_t coluna = 0; coluna < grade.colunas; ++coluna)
            dentro += DentroDoDisco(grade.LatitudeSulDoCentro(linha), grade.LongitudeOesteDoCentro(coluna));
    EXPECT_EQ(chamadas, dentro); // every cell inside the disc, once

    // A factory that throws must make CalculaBloco throw that same error type.
    const FabricaDeEstimativa falha = []() -> FuncaoEstimativa { throw ERangeError("sem modelo"); };
    EXPECT_THROW(CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, falha, {false, 2}), ERangeError);
}

TEST(CalculaBloco, OErroQueSaiEhODaPrimeiraLinhaQueFalha)
{
    const GradeRaster grade = GradeDeTeste();
    const auto falhaEmDuasLinhas = [&](double latSul, double lonOeste) {
        // Two rows fail. With four threads either one may fail first in time, but the error
        // reported must be row 100's, checked over five runs.
        for (const std::int32_t linha : {101, 100}) {
            // The estimate is expected to receive exactly the centre latitude of the row, so a
            // tolerance of 1e-9 picks out the row.
            if (std::abs(latSul - grade.LatitudeSulDoCentro(linha)) < 1e-9)
                throw ERangeError("linha " + std::to_string(linha));
        }
        return Estima(latSul, lonOeste);
    };
    for (int repeticao = 0; repeticao < 5; ++repeticao) {
        try {
            CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, falhaEmDuasLinhas, {false, 4});
            FAIL();
        } catch (const ERangeError& erro) {
            EXPECT_STREQ(erro.what(), "linha 100");
        }
    }
}

TEST(CalculaBloco, OProgressoChegaDuranteOTrabalhoNaThreadDeQuemChama)
{
    const GradeRaster grade = GradeDeTeste();
    const auto chamador = std::this_thread::get_id();
    std::vector<double> fracoes;
    bool sempreNaMesmaThread = true;
    // The cells inside the disc wait until a partial progress has been reported, so the
    // reports cannot all come after the work; the wait is bounded should none ever come.
    std::mutex trava;
    std::condition_variable sinal;
    bool parcialVisto = false;
    const auto esperaProgresso = [&](double latSul, double lonOeste) {
        std::unique_lock<std::mutex> bloqueio(trava);
        // Every cell inside the disc blocks here until a report strictly between 0 and 1 arrives.
        // Work can therefore only advance if progress is delivered while cells remain; after 20 s
        // the wait gives up, so a missing report fails the checks rather than hanging.
        sinal.wait_for(bloqueio, std::chrono::seconds(20), [&] { return parcialVisto; });
        return Estima(latSul, lonOeste);
    };
    CalculaBloco(grade, 0, grade.linhas, DentroDoDisco, esperaProgresso, {false, 3}, [&](double fracao) {
        sempreNaMesmaThread = sempreNaMesmaThread && std::this_thread::get_id() == chamador;
        fracoes.push_back(fracao);
        // Only a partial fraction releases the workers: a 0 at the start or a 1 at the end does
        // not.
        if (fracao > 0.0 && fracao < 1.0) {
            const std::lock_guard<std::mutex> bloqueio(trava);
            parcialVisto = true;
            sinal.notify_all();
        }
    });
    EXPECT_TRUE(sempreNaMesmaThread);
    ASSERT_GE(fracoes.size(), 2u);
    // Fractions never go backward, the first is below one half, and the last is exactly 1.
    EXPECT_TRUE(std::is_sorted(fracoes.begin(), fracoes.end()));
    EXPECT_GE(fracoes.front(), 0.0);
    EXPECT_LT(fracoes.front(), 0.5); // the disc starts 82 rows down, a quarter of the grid
    EXPECT_EQ(fracoes.back(), 1.0);
}

} // namespace
