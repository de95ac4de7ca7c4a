/*
 * Turns the program's arguments into a Pedido in two passes. The first pass builds a parser with
 * every option of every command, so the first positional argument is taken as the command name and
 * never as an option's value. It also answers --version, --help-all and --help when no command is
 * given. The second pass rebuilds the parser with only that command's options and those accepted
 * by all commands. Another command's option is then unknown and reported with its owners, and each
 * option that is set is applied to Opcoes through its function.
 */
#include "tools/cli/LinhaDeComando.h"

#include "common/Excecoes.h"
#include "common/PastasPrograma.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTranslator>

#include <cstring>
#include <stdexcept>

namespace cli {

namespace {

// The parser's messages on a value missing or given to a flag, in the program's words.
class MensagensDoParser : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    // Only the two QCommandLineParser messages are mapped; any other text gets an empty string,
    // which leaves the parser's own wording in place.
    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (std::strcmp(contexto, "QCommandLineParser") != 0)
            return {};
        if (std::strcmp(texto, "Missing value after '%1'.") == 0)
            return QStringLiteral("falta o valor depois de %1");
        if (std::strcmp(texto, "Unexpected value after '%1'.") == 0)
            return QStringLiteral("%1 não leva valor");
        return {};
    }
};

QString Veja(const Comando* comando)
{
    return comando ? QStringLiteral(" (veja pluviar-cli %1 --help)").arg(QLatin1String(comando->nome))
                   : QStringLiteral(" (veja pluviar-cli --help)");
}

// "a", "a e b", "a, b e c".
QString Enumera(const QStringList& nomes)
{
    // Zero names give an empty string and one name gives itself; for {a, b, c} the result is "a,
    // b" + " e " + "c".
    if (nomes.size() < 2)
        return nomes.join(QString());
    return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
}

// Adds `opcoes` to the parser, each name once; --help also as -h. A name takes a value in
// every command or in none: the command is found among the arguments before it is known
// which command's options they are.
void Acrescenta(QCommandLineParser& parser, QHash<QString, bool>& nomes, const std::vector<const OpcaoCli*>& opcoes)
{
    for (const OpcaoCli* opcao : opcoes) {
        const QString nome = QLatin1String(opcao->nome);
        // A name already added by an earlier list is skipped, so an option shared by several
        // commands is registered once. A disagreement on taking a value is a table error
        // (logic_error), not a usage error.
        if (const auto dada = nomes.constFind(nome); dada != nomes.cend()) {
            if (*dada != opcao->TemValor())
                throw std::logic_error("--" + nome.toStdString() + " leva valor num comando e não em outro");
            continue;
        }
        nomes.insert(nome, opcao->TemValor());
        const QStringList nomesDaOpcao =
            opcao == &OpcaoAjuda ? QStringList{QStringLiteral("h"), nome} : QStringList{nome};
        // An empty value name registers the option as a flag.
        parser.addOption(
            QCommandLineOption(nomesDaOpcao, QString(), opcao->TemValor() ? QLatin1String(opcao->valor) : QString()));
    }
}

void PreparaParser(QCommandLineParser& parser, const std::vector<const Comando*>& comandos)
{
    // "-dados" reads as "--dados", never as -d -a -d -o -s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The map is shared by every call below, so a name that appears among the global options, a
    // command's opcoes and aceitas, and the options of all commands is added once.
    QHash<QString, bool> nomes;
    Acrescenta(parser, nomes, {&OpcaoAjuda, &OpcaoAjudaCompleta, &OpcaoVersao});
    for (const Comando* comando : comandos) {
        Acrescenta(parser, nomes, comando->opcoes);
        Acrescenta(parser, nomes, comando->aceitas);
    }
    Acrescenta(parser, nomes, OpcoesAceitasEmTodos());
}

// The option as typed: "--nome", "-nome", with any "=valor" left out.
QString ComoDigitada(const QStringList& argumentos, const QString& nome)
{
    for (const QString& a : argumentos) {
        // section(u'=', 0, 0) keeps the text before the first '=', so "--k=0,3" matches as "--k".
        // With no match, the long form "--nome" is returned.
        const QString antes = a.section(u'=', 0, 0);
        if (antes == QStringLiteral("--") + nome || antes == u'-' + nome)
            return antes;
    }
    return QStringLiteral("--") + nome;
}

// An option that `comando` does not take: another command's, or nobody's.
[[noreturn]] void RecusaOpcao(const QStringList& argumentos, const QString& nome, const Comando* comando)
{
    // Collects, without repeats, every command that lists the option in opcoes or aceitas, so the
    // message can say where it belongs.
    QStringList donos;
    for (const Comando& c : Comandos())
        for (const auto* lista : {&c.opcoes, &c.aceitas})
            for (const OpcaoCli* opcao : *lista)
                if (nome == QLatin1String(opcao->nome) && !donos.contains(QLatin1String(c.nome)))
                    donos << QLatin1String(c.nome);
    const QString digitada = EcoArgumento(ComoDigitada(argumentos, nome));
    // Owners are named only when a command is known; with no command, or with an option nobody
    // takes, the option is reported as unknown.
    if (comando && !donos.isEmpty())
        throw Exception(QStringLiteral("a opção %1 não é de %2: é uma das opções de %3")
                            .arg(digitada, QLatin1String(comando->nome), Enumera(donos))
                            .append(Veja(comando))
                            .toStdString());
    throw Exception((QStringLiteral("opção desconhecida: ") + digitada + Veja(comando)).toStdString());
}

void ConfereLeitura(const QCommandLineParser& parser, bool ok, const QStringList& argumentos, const Comando* comando)
{
    // Unknown options are handled before the parse result, so an option that belongs elsewhere
    // gets RecusaOpcao's message rather than the parser's generic error text.
    if (!parser.unknownOptionNames().isEmpty())
        RecusaOpcao(argumentos, parser.unknownOptionNames().first(), comando);
    if (!ok)
        throw Exception((parser.errorText() + Veja(comando)).toStdString());
    // An option given twice would silently keep its last value.
    QSet<QString> dadas;
    // optionNames lists each occurrence, so a name seen twice means something like --k 0.1 --k 0.2
    // and is refused.
    for (const QString& nome : parser.optionNames()) {
        if (dadas.contains(nome))
            throw Exception(QStringLiteral("a opção %1 foi dada mais de uma vez")
                                .arg(EcoArgumento(ComoDigitada(argumentos, nome)))
                                .append(Veja(comando))
                                .toStdString());
        dadas.insert(nome);
    }
}

QString ListaDeComandos()
{
    QStringList nomes;
    for (const Comando& c : Comandos())
        nomes << QLatin1String(c.nome);
    // Turns the final " e " into " ou ", e.g. "a, b e c" into "a, b ou c".
    return Enumera(nomes).replace(QStringLiteral(" e "), QStringLiteral(" ou "));
}

// The command named first among the positional arguments, once every option of every
// command is known: its options' values are never taken for it.
const Comando* LeComando(const QStringList& argumentos, Pedido& pedido)
{
    std::vector<const Comando*> todos;
    for (const Comando& c : Comandos())
        todos.push_back(&c);
    QCommandLineParser parser;
    PreparaParser(parser, todos);
    // The parse result is not checked yet: the command name is found first so that ConfereLeitura
    // can point to that command's help.
    const bool ok = parser.parse(argumentos);
    const QString nome = parser.positionalArguments().value(0);
    const Comando* comando = AchaComando(nome);
    ConfereLeitura(parser, ok, argumentos, comando);
    // --version takes precedence over --help-all, which takes precedence over --help. --help with
    // a command is left to the second pass, which prints that command's own help.
    if (parser.isSet(QStringLiteral("version")))
        pedido.texto = TextoVersao();
    else if (parser.isSet(QStringLiteral("help-all")))
        pedido.texto = AjudaCompleta();
    else if (!comando && parser.isSet(QStringLiteral("help")))
        pedido.texto = AjudaGeral();
    else if (!comando)
        throw Exception(
            ((nome.isEmpty() ? QStringLiteral("falta o comando") : "comando desconhecido: " + EcoArgumento(nome)) +
             " (" + ListaDeComandos() + "; veja pluviar-cli --help)")
                .toStdString());
    return comando;
}

} // namespace

void TraduzMensagensDoParser()
{
    // Static, so the translator outlives every use of the address installed in the application.
    static MensagensDoParser mensagens;
    QCoreApplication::installTranslator(&mensagens);
}

Pedido LeLinhaDeComando(const QStringList& argumentos)
{
    Pedido pedido;
    const Comando* comando = LeComando(argumentos, pedido);
    // A filled texto means help or the version was asked for; the second pass is skipped.
    if (!pedido.texto.isEmpty())
        return pedido;
    QCommandLineParser parser;
    PreparaParser(parser, {comando});
    // This parse sees only this command's options and those of all commands, so an option of
    // another command is refused here with its owners named.
    ConfereLeitura(parser, parser.parse(argumentos), argumentos, comando);
    if (parser.isSet(QStringLiteral("help"))) {
        pedido.texto = AjudaDoComando(*comando);
        return pedido;
    }
    // mid(1) drops the command name. Positional arguments beyond the command's count are refused,
    // naming the first extra one.
    const QStringList posicionais = parser.positionalArguments().mid(1);
    if (posicionais.size() > comando->posicionais)
        throw Exception(("argumento desconhecido: " + EcoArgumento(posicionais[comando->posicionais]) + Veja(comando))
                            .toStdString());
    pedido.comando = comando;
    // The default folder is set before the options are applied, so --dados, when the command lists
    // it, replaces it.
    pedido.opcoes.pasta = QDir(PastaRecursos()).filePath(QStringLiteral("Dados"));
    pedido.opcoes.argumentos = posicionais;
    // Only the command's own opcoes set values. Names in aceitas or among the options of all
    // commands pass the parser but change nothing here.
    for (const OpcaoCli* opcao : comando->opcoes)
        if (parser.isSet(QLatin1String(opcao->nome)))
            opcao->aplica(pedido.opcoes, parser.value(QLatin1String(opcao->nome)));
    return pedido;
}

} // namespace cli
