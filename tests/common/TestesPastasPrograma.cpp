// Where the programs look for "Dados" and the help: beside themselves in a build tree, in
// the share folder once installed, beside themselves again when neither is there.

#include "common/PastasPrograma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct CasoPastas {
    const char* nome;
    bool dadosAoLado;
    bool pastaInstalada;
    bool esperaInstalada;
};

void PrintTo(const CasoPastas& c, std::ostream* os) { *os << c.nome; }

class PastaDeRecursos : public testing::TestWithParam<CasoPastas> {};

TEST_P(PastaDeRecursos, ConformeOLeiaute)
{
    QTemporaryDir prefixo;
    ASSERT_TRUE(prefixo.isValid());
    const QDir raiz(prefixo.path());
    ASSERT_TRUE(raiz.mkpath(QStringLiteral("bin")));
    const QString bin = raiz.filePath(QStringLiteral("bin"));
    const QString instalada = QDir::cleanPath(QDir(bin).filePath(QStringLiteral(PASTA_INSTALADA)));
    if (GetParam().dadosAoLado) {
        ASSERT_TRUE(QDir(bin).mkdir(QStringLiteral("Dados")));
    }
    if (GetParam().pastaInstalada) {
        ASSERT_TRUE(QDir().mkpath(instalada + QStringLiteral("/Dados")));
    }

    const QString esperada = GetParam().esperaInstalada ? instalada : QDir(bin).absolutePath();
    EXPECT_EQ(PastaRecursos(bin).toStdString(), esperada.toStdString());
    // The same with a trailing separator and through a relative detour.
    EXPECT_EQ(PastaRecursos(bin + QStringLiteral("/")).toStdString(), esperada.toStdString());
    EXPECT_EQ(PastaRecursos(bin + QStringLiteral("/../bin")).toStdString(), esperada.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Casos, PastaDeRecursos,
                         testing::Values(CasoPastas{"ArvoreDeCompilacao", true, false, false},
                                         CasoPastas{"Instalado", false, true, true},
                                         // A build tree inside an install prefix still reads its own data.
                                         CasoPastas{"AmbosPrefereAoLado", true, true, false},
                                         // Nothing found: the error will name the build-tree folder.
                                         CasoPastas{"Nenhum", false, false, false}));

} // namespace
