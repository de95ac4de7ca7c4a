// pluviar-cli: the erosivity database and the erosivity query for scripts and batch work,
// on the same libraries as the window program. The commands, their options and their help
// are one table (Comandos.cpp); this file reads the command line against it and runs the
// command asked for.

#include "location/PastaDados.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Comandos.h"
#include "tools/cli/LinhaDeComando.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

using namespace cli;

int main(int argc, char** argv)
{
    PastaDados::ReusaMemoriaLiberada();
    QCoreApplication app(argc, argv);
    TraduzMensagensDoParser();
    // Every error that ends the run is said once, here, and ends it with the usage status.
    try {
        const Pedido pedido = LeLinhaDeComando(QCoreApplication::arguments());
        if (!pedido.comando) {
            const QByteArray texto = pedido.texto.toUtf8();
            std::fwrite(texto.constData(), 1, static_cast<std::size_t>(texto.size()), stdout);
            return std::fflush(stdout) == 0 ? Sucesso : ErroDeUso;
        }
        return pedido.comando->executa(pedido.opcoes);
    } catch (const std::exception& e) {
        Erro(QString::fromUtf8(e.what()));
        return ErroDeUso;
    }
}
