// The command line of pluviar-cli read with QCommandLineParser, on the table of commands.

#pragma once

#include "tools/cli/Cli.h"
#include "tools/cli/Comandos.h"

#include <QString>
#include <QStringList>

namespace cli {

// What the command line asks for: a text to print (a help or the version), or a command
// to run with its options.
struct Pedido {
    QString texto;
    const Comando* comando = nullptr;
    Opcoes opcoes;
};

// Reads `argumentos` (the program's name first). A usage error throws an Exception whose
// message says what is wrong and which help to read.
Pedido LeLinhaDeComando(const QStringList& argumentos);

// Puts QCommandLineParser's own messages in Portuguese; installed once, by main.
void TraduzMensagensDoParser();

} // namespace cli
