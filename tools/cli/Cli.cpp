#include "tools/cli/Cli.h"

#include "common/Coordenada.h"
#include "tools/cli/Fluxos.h"

#include "location/Localizacao.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

const QStringList NomesDosMeses = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

} // namespace

void Erro(const QString& mensagem)
{
    // A message may quote a data file or the input: a control character in it is written
    // as \xHH, as on standard output, never raw to the terminal.
    QString texto;
    texto.reserve(mensagem.size());
    for (const QChar c : mensagem) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            texto += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            texto += c;
    }
    const QByteArray bytes = ("pluviar-cli: " + texto + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

QString EcoArgumento(const QString& texto)
{
    return TextoParaMensagem(texto, 60) + (texto.size() > 60 ? QStringLiteral("…") : QString());
}

std::string Exato(double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    return std::string(buf, r.ptr);
}

QString Campo(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u';' || c == u'\\')
            r += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            r += c;
    }
    return r;
}

void EscreveTexto(std::string& linha, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    linha.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void EscreveExato(std::string& linha, double valor)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    linha.append(buf, r.ptr);
}

void EscreveRelatorio(std::string& linha, double valor)
{
    const double arredondado = std::round(valor);
    if (!std::isfinite(arredondado) || arredondado == 0.0) {
        EscreveTexto(linha, FormataRelatorio(valor)); // "0", "NAN", "INF": never in a hot loop
        return;
    }
    // A whole number: its digits are exact, as FormataRelatorio writes them.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, arredondado, std::chars_format::fixed, 0);
    linha.append(buf, r.ptr);
}

void EscreveUmaCasa(std::string& linha, double valor)
{
    // std::to_chars rounds an exact tie to even, QString::number away from zero: the output
    // has always been the latter. valor * 10 is exact in a long double (a 53-bit
    // significand times a 4-bit one), so a tie is recognised exactly.
    if (!(valor >= 0.0 && valor < 1e15)) {
        EscreveTexto(linha, QString::number(valor, 'f', 1));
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
        linha.append(buf, r.ptr);
        return;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 1);
    linha.append(buf, r.ptr);
}

void EscreveInteiro(std::string& linha, long long valor)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    linha.append(buf, r.ptr);
}

void EscreveColunasMensais(std::string& linha, const ValoresMensais& ei30, bool exato)
{
    for (double valor : ei30) {
        linha.push_back(';');
        if (exato)
            EscreveExato(linha, valor);
        else
            EscreveUmaCasa(linha, valor);
    }
}

void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes, const QString& extras)
{
    if (!opcoes.cabecalho)
        return;
    saida.Escreve(colunas + (opcoes.mensal ? u';' + NomesDosMeses.join(u';') : QString()) + extras);
    saida.FimDeLinha();
}

} // namespace cli
