// The yardstick of pluviar-cli estimar's batch path: the least any program must do with the
// same lines. Reads "latitude;longitude;altitude" lines from standard input, parses the
// three numbers (decimal degrees, metres; an empty altitude stays empty) and writes them
// back, one line each, with large reads and writes. Nothing else: no data folder, no model.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

// The number at the start of a field, or none when the field is empty or not a number.
bool Numero(std::string_view campo, double& valor)
{
    if (!campo.empty() && campo.front() == '-')
        campo.remove_prefix(1);
    const auto r = std::from_chars(campo.data(), campo.data() + campo.size(), valor);
    return r.ec == std::errc() && r.ptr == campo.data() + campo.size();
}

void Escreve(std::string& saida, double valor)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    saida.append(buf, r.ptr);
}

} // namespace

int main()
{
    std::string saida;
    std::string resto;
    static char buffer[1 << 16];
    for (;;) {
        const ssize_t lidos = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (lidos <= 0)
            break;
        resto.append(buffer, static_cast<std::size_t>(lidos));
        std::size_t inicio = 0;
        for (std::size_t fim; (fim = resto.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
            std::string_view linha(resto.data() + inicio, fim - inicio);
            std::string_view campos[3];
            for (int c = 0; c < 3; ++c) {
                const std::size_t sep = c < 2 ? linha.find(';') : linha.size();
                campos[c] = linha.substr(0, sep);
                linha.remove_prefix(sep == std::string_view::npos ? linha.size() : std::min(sep + 1, linha.size()));
            }
            for (int c = 0; c < 3; ++c) {
                double valor = 0.0;
                if (c > 0)
                    saida.push_back(';');
                if (Numero(campos[c], valor))
                    Escreve(saida, valor);
            }
            saida.push_back('\n');
        }
        resto.erase(0, inicio);
        if (saida.size() >= (1u << 16)) {
            if (std::fwrite(saida.data(), 1, saida.size(), stdout) != saida.size())
                return 2;
            saida.clear();
        }
    }
    if (std::fwrite(saida.data(), 1, saida.size(), stdout) != saida.size() || std::fflush(stdout) != 0)
        return 2;
    return 0;
}
