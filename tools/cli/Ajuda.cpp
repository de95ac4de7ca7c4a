// The help texts of pluviar-cli, made from the table of commands: the list of commands,
// each command's synopsis and each option's line come from the entries the parser reads.
// The manual page is made by help2man from --help-all, whose layout it reads: "Uso:" and
// " ou:" lines make the synopsis, "Nome:" lines followed by an indented one make
// subsections, and "  --opção  texto" lines make the options.

#include "tools/cli/Comandos.h"

#include <QStringList>

namespace cli {

namespace {

constexpr qsizetype Largura = 80;       // the width of every line the help writes
constexpr qsizetype ColunaTexto = 24;   // where an option's help begins
constexpr qsizetype ColunaComando = 20; // where a command's summary begins

constexpr char Introducao[] = "Consulta a erosividade da chuva (MJ mm h-1 ha-1 ano-1) no estado de São Paulo a partir "
                              "dos arquivos da pasta de dados do Pluviar SP.";
constexpr char OpcoesDosComandos[] =
    "Cada comando tem as suas opções, antes ou depois do nome dele, na forma --opção VALOR ou --opção=VALOR: "
    "pluviar-cli COMANDO --help as mostra.";
constexpr char Rodape[] =
    "Saída em UTF-8; em todos os comandos, um \";\", uma barra invertida ou um caractere de controle num texto sai "
    "escrito como \\xHH (\";\" como \\x3B). Código de saída: 0 quando todas as linhas deram certo, 1 quando alguma "
    "linha falhou (em grade, quando alguma célula do estado ficou sem estimativa), 2 para erro de uso, pasta de dados "
    "que não pôde ser carregada ou que não permite estimar, e erro de leitura ou de escrita (mensagem na saída de "
    "erros).";

// `texto` cut at spaces into lines of at most Largura characters, the first beginning
// after `primeira` (already written), the others indented by `recuo` spaces.
QString Quebra(const QString& texto, qsizetype recuo, qsizetype primeira = -1)
{
    QString saida;
    qsizetype coluna = primeira < 0 ? recuo : primeira;
    if (primeira < 0)
        saida = QString(recuo, u' ');
    bool inicio = true;
    for (const QString& palavra : texto.split(u' ', Qt::SkipEmptyParts)) {
        if (!inicio && coluna + 1 + palavra.size() > Largura) {
            saida += u'\n' + QString(recuo, u' ');
            coluna = recuo;
            inicio = true;
        }
        if (!inicio) {
            saida += u' ';
            ++coluna;
        }
        saida += palavra;
        coluna += palavra.size();
        inicio = false;
    }
    return saida + u'\n';
}

// One line per option: the name and value, and the help from ColunaTexto, or below them
// when they reach it.
QString LinhaDeOpcao(const OpcaoCli& opcao)
{
    QString nome = QStringLiteral("  --") + QLatin1String(opcao.nome);
    if (opcao.TemValor())
        nome += u' ' + QLatin1String(opcao.valor);
    if (nome.size() + 2 > ColunaTexto)
        return nome + u'\n' + Quebra(QString::fromUtf8(opcao.ajuda), ColunaTexto);
    return nome.leftJustified(ColunaTexto) + Quebra(QString::fromUtf8(opcao.ajuda), ColunaTexto, ColunaTexto);
}

QString Sinopse(const Comando& c)
{
    QString sinopse = QStringLiteral("pluviar-cli ") + QLatin1String(c.nome) + QStringLiteral(" [opções]");
    if (*c.argumentos)
        sinopse += u' ' + QString::fromUtf8(c.argumentos);
    return sinopse;
}

QString ListaDeOpcoes(const Comando& c)
{
    QString texto;
    for (const OpcaoCli* opcao : c.opcoes)
        texto += LinhaDeOpcao(*opcao);
    return texto + LinhaDeOpcao(OpcaoAjuda);
}

// The head of the general help: every command's synopsis, what the program does and the
// list of commands.
QString Cabeca()
{
    QString texto;
    for (const Comando& c : Comandos())
        texto += (texto.isEmpty() ? QStringLiteral("Uso: ") : QStringLiteral(" ou: ")) + Sinopse(c) + u'\n';
    texto += QStringLiteral(" ou: pluviar-cli COMANDO --help\n ou: pluviar-cli --version\n\n");
    texto += Quebra(QString::fromUtf8(Introducao), 0) + QStringLiteral("\nComandos:\n");
    for (const Comando& c : Comandos())
        texto += (QStringLiteral("  ") + QLatin1String(c.nome)).leftJustified(ColunaComando) +
                 Quebra(QString::fromUtf8(c.resumo), ColunaComando, ColunaComando);
    return texto + u'\n' + Quebra(QString::fromUtf8(OpcoesDosComandos), 0) + u'\n' +
           Quebra(QString::fromUtf8(Rodape), 0);
}

QString OpcoesGerais()
{
    return QStringLiteral("\nOpções:\n") + LinhaDeOpcao(OpcaoDados) + LinhaDeOpcao(OpcaoAjuda) +
           LinhaDeOpcao(OpcaoAjudaCompleta) + LinhaDeOpcao(OpcaoVersao);
}

} // namespace

QString AjudaGeral() { return Cabeca() + OpcoesGerais(); }

QString AjudaDoComando(const Comando& c)
{
    return QStringLiteral("Uso: ") + Sinopse(c) + u'\n' + Quebra(QString::fromUtf8(c.resumo), 0) + u'\n' +
           QString::fromUtf8(c.descricao) + QStringLiteral("\nOpções:\n") + ListaDeOpcoes(c) + u'\n' +
           Quebra(QString::fromUtf8(Rodape), 0);
}

QString AjudaCompleta()
{
    QString texto = Cabeca();
    for (const Comando& c : Comandos())
        texto += QStringLiteral("\nComando ") + QLatin1String(c.nome) + QStringLiteral(":\n  ") + Sinopse(c) +
                 QStringLiteral("\n\n") + Quebra(QString::fromUtf8(c.resumo), 2) + u'\n' +
                 QString::fromUtf8(c.descricao) + QStringLiteral("\nOpções de ") + QLatin1String(c.nome) +
                 QStringLiteral(":\n") + ListaDeOpcoes(c);
    return texto + OpcoesGerais();
}

QString TextoVersao() { return QStringLiteral("pluviar-cli " PLUVIAR_VERSAO "\n"); }

} // namespace cli
