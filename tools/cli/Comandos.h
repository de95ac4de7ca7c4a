// The commands of pluviar-cli as one table: each command's name, its one-line summary, its
// synopsis, its description and its options, and the function that runs it. The parser
// and every help text are made from this table, so the help cannot name an option the
// parser refuses, nor leave out one it takes.

#pragma once

#include "tools/cli/Cli.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace cli {

// One option: its name without the dashes, the name of its value in the help (empty for
// a flag), its help (one paragraph; the help wraps it) and what it sets. `aplica`
// receives the value as typed and throws an Exception with the message when it is not
// acceptable.
struct OpcaoCli {
    const char* nome;
    const char* valor;
    const char* ajuda;
    void (*aplica)(Opcoes& opcoes, const QString& valor);

    bool TemValor() const { return *valor != '\0'; }
};

struct Comando {
    const char* nome;
    const char* resumo;     // one line in the list of commands
    const char* argumentos; // what the synopsis shows after the name, before [opções]
    const char* descricao;  // the columns and the rules, indented by two spaces
    std::vector<const OpcaoCli*> opcoes;
    // The positional arguments after the command's name it takes at most.
    int posicionais;
    // Runs the command once its options are read: checks what they must say together,
    // loads what it needs and writes its output. Returns the exit code; throws on errors
    // that end the run.
    int (*executa)(const Opcoes& opcoes);
    // Options of other commands it took before each command had its own list, and still
    // takes without acting on them (see OpcoesAceitasEmTodos).
    std::vector<const OpcaoCli*> aceitas = {};
};

// Every command, in the order of the help.
const std::vector<Comando>& Comandos();
const Comando* AchaComando(QStringView nome);

// Options that every command took before each command had its own list: accepted
// wherever they change nothing, so that a script passing them to all its calls still runs.
// They are not shown in the help of a command they do not act on.
const std::vector<const OpcaoCli*>& OpcoesAceitasEmTodos();

// The options of the program itself, valid without a command.
extern const OpcaoCli OpcaoDados;
extern const OpcaoCli OpcaoAjuda;
extern const OpcaoCli OpcaoAjudaCompleta;
extern const OpcaoCli OpcaoVersao;

// The help texts, made from the table.
QString AjudaGeral();
QString AjudaDoComando(const Comando& comando);
// The general help followed by every command's, for the manual page.
QString AjudaCompleta();
QString TextoVersao();

} // namespace cli
