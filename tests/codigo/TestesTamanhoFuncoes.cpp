// The function-length scanner against the shapes clang-format gives the sources.
#include "TamanhoFuncoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A body of `n` statement lines between its braces: n + 1 lines as clang-tidy counts them.
std::string Corpo(int n, const std::string& recuo = "")
{
    // Corpo(60) puts the opening brace on one line, 60 statements after it and the closing brace
    // next: 61 lines as the scanner counts them, one over a limit of 60. Corpo(59) gives exactly
    // 60 and is not reported.
    std::string s = recuo + "{\n";
    for (int i = 0; i < n; ++i)
        s += recuo + "    f(" + std::to_string(i) + ");\n";
    return s + recuo + "}\n";
}

struct Caso {
    const char* descricao;
    std::string texto;
    std::vector<std::string> nomes; // the functions over 60 lines, in order
};

TEST(TamanhoFuncoes, AchaAsFuncoesLongasPeloNome)
{
    const std::string laco = "    for (int i = 0; i < 3; ++i) {\n" + std::string(70, '\n') + "    }\n";
    const Caso casos[] = {
        {"60 lines is the limit", "void Curta()\n" + Corpo(59), {}},
        {"61 is over", "void Longa()\n" + Corpo(60), {"Longa"}},
        {"a qualified name on a multi-line declarator",
         "int Classe::Metodo(int a,\n                   int b)\n" + Corpo(60),
         {"Classe::Metodo"}},
        {"a constructor's initializer list is not its name",
         "Janela::Janela(QWidget* pai)\n    : QWidget(pai), a_(f(1)),\n      b_(2)\n" + Corpo(60),
         {"Janela::Janela"}},
        {"a member defined in its class",
         "class C {\n    int Membro() const\n" + Corpo(60, "    ") + "};\n",
         {"Membro"}},
        {"inner blocks and blank lines count with their function",
         "int main()\n{\n" + laco + "    return 0;\n}\n",
         {"main"}},
        {"lambdas and braced lists stay inside",
         "void F()\n{\n    auto g = [] {\n" + std::string(70, '\n') + "    };\n}\nvoid G()\n" + Corpo(3),
         {"F"}},
        {"two functions, each measured alone", "void A()\n" + Corpo(40) + "\nvoid B()\n" + Corpo(40), {}},
        {"Windows line ends", "void Longa()\r\n{\r\n" + std::string(61, '\n') + "}\r\n", {"Longa"}},
    };
    // Each case is compared by the names alone, in the order found, so an extra, missing or
    // misnamed function fails with its description.
    for (const Caso& c : casos) {
        std::vector<std::string> nomes;
        for (const FuncaoLonga& f : FuncoesLongas(c.texto, 60))
            nomes.push_back(f.nome);
        EXPECT_EQ(nomes, c.nomes) << c.descricao;
    }
}

TEST(TamanhoFuncoes, ContaComoOClangTidy)
{
    // Opening brace on line 2, closing on line 63: 61 lines.
    const auto longas = FuncoesLongas("void Longa()\n" + Corpo(60), 60);
    ASSERT_EQ(longas.size(), 1u);
    EXPECT_EQ(longas[0].linha, 2u);
    EXPECT_EQ(longas[0].linhas, 61u);
}

} // namespace
