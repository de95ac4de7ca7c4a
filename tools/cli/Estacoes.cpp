// estacoes: one line per station, in the order of ERSP.bin.

#include "Cli.h"
#include "Excecoes.h"
#include "Fluxos.h"

namespace cli {

int Estacoes(const Dados& d, const Opcoes& opcoes, Saida& saida)
{
    // A station without monthly values is said before anything is written: a partial
    // listing would pass for a whole one.
    if (opcoes.mensal)
        for (const auto& e : d.bd.Estacoes())
            if (!d.mensal.Estacao(e->Nome()))
                throw ERangeError(
                    ("  A estação " + Campo(e->Nome()) + " não tem valores mensais em mensal.txt.  ").toStdString());
    Cabecalho(saida, QStringLiteral("nome;latitude;longitude;altitude;erosividade"), opcoes);
    for (const auto& e : d.bd.Estacoes()) {
        saida.Escreve(Campo(e->Nome()) + u';' + Campo(e->LatitudeGMS()) + u';' + Campo(e->LongitudeGMS()) + u';' +
                      QString::number(e->Altitude()) + u';');
        saida.Escreve(Exato(e->Erosividade()));
        if (opcoes.mensal) {
            const EstacaoMensal* mensal = d.mensal.Estacao(e->Nome());
            if (!mensal)
                throw ERangeError(
                    ("  A estação " + Campo(e->Nome()) + " não tem valores mensais em mensal.txt.  ").toStdString());
            saida.Escreve(ColunasMensais(mensal->ei30, true));
        }
        saida.FimDeLinha();
    }
    return Sucesso;
}

} // namespace cli
