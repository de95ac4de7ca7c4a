// minhas-estacoes: the user's own stations, kept in the user's data folder.

#include "location/MinhasEstacoes.h"
#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

namespace cli {

// Dispatches on the first positional argument and the argument count: listar takes nothing more,
// and adicionar and remover take exactly one. Any other form, including an extra argument, ends in
// the usage Exception at the bottom.
int MinhasEstacoes(const QStringList& argumentos, const Opcoes& opcoes, Saida& saida)
{
    const QString arquivo = ArquivoMinhasEstacoes();
    const QString acao = argumentos.value(0);
    if (acao == "listar" && argumentos.size() == 1) {
        Cabecalho(saida, QLatin1String(CabecalhoMinhasEstacoes), opcoes);
        for (const MinhaEstacao& e : LeMinhasEstacoes(arquivo)) {
            saida.Escreve(Campo(e.nome) + u';' + TextoDeSegundos(e.latitudeSegundos) + u';' +
                          TextoDeSegundos(e.longitudeSegundos) + u';' + QString::number(e.altitude) + u';');
            // Erosivity and the 90% half width are always written with Exato, whatever --exato
            // says.
            saida.Escreve(Exato(e.erosividade));
            saida.Escreve(';');
            saida.Escreve(Exato(e.meiaLargura90));
            saida.Escreve(u';' + Campo(e.fonte));
            saida.FimDeLinha();
        }
        return Sucesso;
    }
    if (acao == "adicionar" && argumentos.size() == 2) {
        MinhaEstacao estacao;
        try {
            estacao = MinhaEstacaoDaLinha(argumentos[1]);
        } catch (const EConvertError& e) {
            throw EConvertError(
                QStringLiteral("a estação a adicionar: %1").arg(QString::fromUtf8(e.what())).toStdString());
        }
        AcrescentaMinhaEstacao(arquivo, estacao);
        return Sucesso;
    }
    if (acao == "remover" && argumentos.size() == 2) {
        // A false return means no station had that name; the error quotes both the name and the
        // file.
        if (!RemoveMinhaEstacao(arquivo, argumentos[1]))
            throw ERangeError(QStringLiteral("não há estação do usuário chamada \"%1\" em \"%2\"")
                                  .arg(Campo(argumentos[1]), arquivo)
                                  .toStdString());
        return Sucesso;
    }
    throw Exception("use minhas-estacoes listar, minhas-estacoes adicionar \"LINHA\" ou minhas-estacoes remover NOME "
                    "(veja pluviar-cli minhas-estacoes --help)");
}

int ExecutaMinhasEstacoes(const Opcoes& opcoes)
{
    // The user's file alone: no data folder is read.
    return EscreveNaSaida([&](Saida& saida) { return MinhasEstacoes(opcoes.argumentos, opcoes, saida); });
}

} // namespace cli
