#include "Cli.h"

#include "Fluxos.h"

#include "Localizacao.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

const QStringList NomesDosMeses = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

} // namespace

void Erro(const QString& mensagem)
{
    const QByteArray bytes = ("pluviar-cli: " + mensagem + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

std::string Exato(double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    return std::string(buf, r.ptr);
}

QString SemBrancos(const char* mensagem) { return QString::fromUtf8(mensagem).trimmed(); }

void EscreveExato(Saida& saida, double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    saida.Escreve(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void EscreveRelatorio(Saida& saida, double valor)
{
    const double arredondado = std::round(valor);
    if (!std::isfinite(arredondado) || arredondado == 0.0) {
        saida.Escreve(FormataRelatorio(valor)); // "0", "NAN", "INF": never in a hot loop
        return;
    }
    // A whole number: its digits are exact, as FormataRelatorio writes them.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, arredondado, std::chars_format::fixed, 0);
    saida.Escreve(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void EscreveUmaCasa(Saida& saida, double valor)
{
    // std::to_chars rounds an exact tie to even, QString::number away from zero: the output
    // has always been the latter. valor * 10 is exact in a long double (a 53-bit
    // significand times a 4-bit one), so a tie is recognised exactly.
    if (!(valor >= 0.0 && valor < 1e15)) {
        saida.Escreve(QString::number(valor, 'f', 1));
        return;
    }
    const long double dez = static_cast<long double>(valor) * 10.0L;
    const long double inteiro = std::floor(dez);
    char buf[64];
    if (dez - inteiro == 0.5L) {
        const auto decimos = static_cast<long long>(inteiro) + 1;
        auto r = std::to_chars(buf, buf + sizeof buf, decimos / 10);
        *r.ptr++ = '.';
        *r.ptr++ = static_cast<char>('0' + decimos % 10);
        saida.Escreve(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
        return;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 1);
    saida.Escreve(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void EscreveInteiro(Saida& saida, long long valor)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    saida.Escreve(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void EscreveColunasMensais(Saida& saida, const ValoresMensais& ei30, bool exato)
{
    for (double valor : ei30) {
        saida.Escreve(';');
        if (exato)
            EscreveExato(saida, valor);
        else
            EscreveUmaCasa(saida, valor);
    }
}

void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes)
{
    if (!opcoes.cabecalho)
        return;
    saida.Escreve(colunas + (opcoes.mensal ? u';' + NomesDosMeses.join(u';') : QString()));
    saida.FimDeLinha();
}

} // namespace cli
