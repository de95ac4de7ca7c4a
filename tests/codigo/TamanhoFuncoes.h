#pragma once
// Finds the long function bodies of clang-formatted C++ text. The project's style puts the
// opening brace of every function, and of nothing else, alone on its line (braces after
// control statements, classes, namespaces and lambdas stay on their line), and the body
// ends at the first later line that is that indentation's closing brace. A body's length is
// counted as clang-tidy's readability-function-size does: from the line of its opening
// brace to the line of its closing one, blank and comment lines included, lambdas within
// counted as part of their function.

#include <cstddef>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

struct FuncaoLonga {
    std::string nome;   // as written at the definition: "main", "JanelaChuva::CriaControles"
    std::size_t linha;  // of the opening brace, from 1
    std::size_t linhas; // closing brace's line minus opening brace's
};

inline std::vector<FuncaoLonga> FuncoesLongas(const std::string& texto, std::size_t limite)
{
    std::vector<std::string> linhas;
    std::istringstream fluxo(texto);
    for (std::string l; std::getline(fluxo, l);)
        linhas.push_back(l.ends_with('\r') ? l.substr(0, l.size() - 1) : l);

    static const std::regex abre(R"(^(\s*)\{\s*$)");
    static const std::regex nome(R"(([A-Za-z_~][A-Za-z_0-9:~]*|operator\S+)\s*\()");
    std::vector<FuncaoLonga> longas;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(linhas[i], m, abre))
            continue;
        const std::string fecha = m[1].str() + "}";
        std::size_t fim = i + 1;
        while (fim < linhas.size() && linhas[fim] != fecha)
            ++fim;
        // The declarator is the nearest line above at the brace's indentation that is not
        // a constructor's initializer list: its first name before a parenthesis.
        const std::string recuo = m[1].str();
        std::string declarador;
        for (std::size_t k = i; k-- > 0;) {
            const std::string& l = linhas[k];
            if (l.starts_with(recuo) && l.size() > recuo.size() && l[recuo.size()] != ' ' && l[recuo.size()] != ':' &&
                l[recuo.size()] != ',') {
                declarador = l;
                break;
            }
        }
        std::smatch n;
        const std::string nomeFuncao =
            std::regex_search(declarador, n, nome) ? n[1].str() : "(sem nome, linha " + std::to_string(i + 1) + ")";
        if (fim < linhas.size() && fim - i > limite)
            longas.push_back({nomeFuncao, i + 1, fim - i});
        // Bodies do not nest at one indentation: the next search starts after this one.
        if (fim < linhas.size())
            i = fim;
    }
    return longas;
}
