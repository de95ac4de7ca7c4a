// Qt's own texts come out in Portuguese once the program's catalogues are installed: the
// translations package is present, its folder is the one Qt reports, the names are right.

#include "app/TextosQt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

struct CasoTexto {
    const char* contexto;
    const char* ingles;
    const char* portugues;
};

void PrintTo(const CasoTexto& c, std::ostream* os) { *os << c.contexto << " / " << c.ingles; }

class TextoDoQt : public testing::TestWithParam<CasoTexto> {};

TEST_P(TextoDoQt, EmPortugues)
{
    EXPECT_EQ(QCoreApplication::translate(GetParam().contexto, GetParam().ingles).toStdString(), GetParam().portugues);
}

INSTANTIATE_TEST_SUITE_P(Casos, TextoDoQt,
                         testing::Values(
                             // A message box's standard button.
                             CasoTexto{"QPlatformTheme", "Cancel", "Cancelar"},
                             // The file dialog of "Salvar PDF…".
                             CasoTexto{"QFileDialog", "Look in:", "Procurar em:"},
                             // The help window's search.
                             CasoTexto{"QHelpSearchQueryWidget", "Search", "Pesquisar"}));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    const int instalados = TraduzTextosDoQt(aplicacao);
    testing::InitGoogleTest(&argc, argv);
    if (instalados != 2) {
        std::fprintf(stderr, "catálogos instalados: %d de 2\n", instalados);
        return 1;
    }
    return RUN_ALL_TESTS();
}
