#include "Cli.h"

#include "Fluxos.h"

#include <charconv>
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

QString ColunasMensais(const ValoresMensais& ei30, bool exato)
{
    QString colunas;
    for (double valor : ei30)
        colunas += u';' + (exato ? QString::fromStdString(Exato(valor)) : QString::number(valor, 'f', 1));
    return colunas;
}

void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes, const QString& extras)
{
    if (!opcoes.cabecalho)
        return;
    saida.Escreve(colunas + (opcoes.mensal ? u';' + NomesDosMeses.join(u';') : QString()) + extras);
    saida.FimDeLinha();
}

} // namespace cli
