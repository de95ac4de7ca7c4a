// The altitude grid as the programs hold it gives, cell for cell, the altitude and the
// refusal of the general text matrix reader: whole metres go into 16 bits, anything else
// keeps its exact value.

#include "location/LeituraGradeAltitudes.h"

#include "common/Excecoes.h"
#include "location/Localizacao.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a cell into either its altitude as text or the message of any std::exception, so an
// accepted cell and a refused cell can both be compared with one EXPECT_EQ between the two grids.
std::string Altitude(const auto& grade, Celula celula)
{
    try {
        return std::to_string(AltitudeDaCelula(grade, celula));
    } catch (const std::exception& e) {
        return e.what();
    }
}

// One text fed to both readers, named by nome so that each instance has a readable test name.
struct CasoTexto {
    const char* nome;
    std::string texto;
    bool emMetrosInteiros; // held in 16 bits (for a text both readers accept)
};
class TextoDaGrade : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(TextoDaGrade, MesmaAltitudeOuMesmaRecusaQueOLeitorGeral)
{
    const std::string& texto = GetParam().texto;
    std::string recusaGeral;
    // Declared outside the try so that the loop below can read it; it stays default-constructed
    // when the general reader refuses.
    GradeAltitudes geral;
    // The general reader runs first, and only its EInOutError message is kept; an empty
    // recusaGeral stands for acceptance.
    try {
        geral = GradeAltitudesExatasDeTexto(texto);
    } catch (const EInOutError& e) {
        recusaGeral = e.what();
    }
    try {
        const GradeAltitudes grade = GradeAltitudesDeTexto(texto);
        // If the 16-bit reader accepts, the general reader must have accepted too. If the 16-bit
        // reader throws, the catch below requires the same message, so a text refused only by it
        // compares against an empty recusaGeral.
        ASSERT_TRUE(recusaGeral.empty()) << "aceitou o que o leitor geral recusa: " << recusaGeral;
        EXPECT_EQ(grade.EmMetrosInteiros(), GetParam().emMetrosInteiros);
        ASSERT_EQ(grade.Linhas(), geral.Linhas());
        ASSERT_EQ(grade.Colunas(), geral.Colunas());
        // The loops run from -1 through Linhas() and Colunas(), one cell past each edge, so the
        // out-of-grid refusals must match as well as every real cell.
        for (std::int32_t i = -1; i <= grade.Linhas(); ++i)
            for (std::int32_t j = -1; j <= grade.Colunas(); ++j)
                EXPECT_EQ(Altitude(grade, {i, j}), Altitude(geral, {i, j})) << i << ", " << j;
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.what(), recusaGeral);
    }
}

// The cases span whole metres at and past the 16-bit limits, halves, signs and exponents, a
// truncated long token, short and overlong bodies, and degenerate or huge sizes. Each case's nome
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Textos, TextoDaGrade,
    ::testing::Values(CasoTexto{"metrosInteiros", "2 3\n800 -10 0\r\n1200 655 -0\n", true},
                      CasoTexto{"limitesDe16Bits", "1 2 -32768 32767", true},
                      CasoTexto{"contagemHexaEControlZ", "$2 0x1\n5\n6\x1A lixo", true},
                      CasoTexto{"zerosAEsquerda", "1 1\n0000000000000042\n", true},
                      CasoTexto{"alemDe16Bits", "1 2 32768 -40000", false},
                      CasoTexto{"fracaoArredondadaParaPar", "1 3 2.5 -3.5 7.0", false},
                      CasoTexto{"sinalMaisEExpoente", "1 2 +5 1e2", false},
                      CasoTexto{"valorQueNaoEAltitude", "1 1 1e12", false},
                      CasoTexto{"tokenLongoCortadoEm64", "1 2 " + std::string(63, '0') + "12", false},
                      CasoTexto{"naoNumero", "2 2\n1 nan\n3 4\n", false}, CasoTexto{"letraColada", "1 2 5a 6", false},
                      CasoTexto{"curta", "2 2\r\n500 600\r\n700", false},
                      CasoTexto{"linhaAMais", "2 2\n500 600\n700 800\n900 1000\n", false},
                      CasoTexto{"vazia", "0 0\n", false}, CasoTexto{"semColunas", "3 0\n", false},
                      CasoTexto{"enorme", "50000 50000\n", false}, CasoTexto{"semNada", "", false}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
