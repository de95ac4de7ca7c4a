// The locality search's order: the whole name first, then names that start with the text,
// then names with a word that starts with it, then the rest, each group collated as the
// lists are.

#include "location/BuscaNomes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// State municipalities whose names hold "itu" or "são", listed out of order on purpose.
const std::vector<QString> Nomes = {
    QStringLiteral("Taquarituba"),
    QStringLiteral("Ituverava"),
    QStringLiteral("Boituva"),
    QStringLiteral("Itu"),
    QStringLiteral("Itupeva"),
    QStringLiteral("São Carlos"),
    QStringLiteral("Araçatuba"),
    QStringLiteral("Santa Rosa de Viterbo"),
    QStringLiteral("Águas de São Pedro"),
    QStringLiteral("Sales Oliveira"),
    QStringLiteral("Embu-Guaçu"),
};

QStringList Achados(const QString& busca)
{
    QStringList nomes;
    for (int i : OrdemDaBusca(Nomes, busca))
        nomes << Nomes[static_cast<std::size_t>(i)];
    return nomes;
}

struct CasoBusca {
    const char* busca;
    QStringList esperados;
};

void PrintTo(const CasoBusca& c, std::ostream* os) { *os << '"' << c.busca << '"'; }

class BuscaNomes : public testing::TestWithParam<CasoBusca> {};

TEST_P(BuscaNomes, OrdenaPorComoONomeCasa)
{
    EXPECT_EQ(Achados(QString::fromUtf8(GetParam().busca)), GetParam().esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BuscaNomes,
    testing::Values(
        // The whole name before the names it starts, and those before a name that holds it.
        CasoBusca{"itu", {"Itu", "Itupeva", "Ituverava", "Boituva", "Taquarituba"}},
        CasoBusca{" ITÚ ", {"Itu", "Itupeva", "Ituverava", "Boituva", "Taquarituba"}},
        // A word's start after a blank or a hyphen comes before the middle of a word.
        CasoBusca{"sao", {"São Carlos", "Águas de São Pedro"}}, CasoBusca{"gua", {"Embu-Guaçu", "Águas de São Pedro"}},
        CasoBusca{"s", {"Sales Oliveira", "Santa Rosa de Viterbo", "São Carlos", "Águas de São Pedro"}},
        CasoBusca{"xyz", {}}),
    [](const auto& info) { return "caso" + std::to_string(info.index); });

// An empty search hides nothing and keeps the lists' own order.
TEST(BuscaNomesVazia, TodosEmOrdemAlfabetica)
{
    EXPECT_EQ(Achados(QStringLiteral("  ")),
              (QStringList{"Águas de São Pedro", "Araçatuba", "Boituva", "Embu-Guaçu", "Itu", "Itupeva", "Ituverava",
                           "Sales Oliveira", "Santa Rosa de Viterbo", "São Carlos", "Taquarituba"}));
}

} // namespace
