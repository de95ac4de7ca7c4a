#pragma once
// The message a call fails with, or "nenhum erro": lets a table of cases compare the
// exact Portuguese sentence of each refusal in one line.

#include <exception>
#include <functional>
#include <string>

inline std::string MensagemDeErro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nenhum erro";
}
