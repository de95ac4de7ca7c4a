// estacoes: one line per station, in the order of ERSP.bin.

#include "Cli.h"
#include "Excecoes.h"
#include "Fluxos.h"
#include "uBD.h"

namespace cli {

int Estacoes(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    Cabecalho(saida, QStringLiteral("nome;latitude;longitude;altitude;erosividade"), opcoes);
    for (const auto& e : d.Banco().Estacoes()) {
        saida.Escreve(e->Nome() + u';' + e->LatitudeGMS() + u';' + e->LongitudeGMS() + u';' +
                      QString::number(e->Altitude()) + u';');
        saida.Escreve(Exato(e->Erosividade()));
        if (opcoes.mensal) {
            const EstacaoMensal* mensal = d.Mensal().Estacao(e->Nome());
            if (!mensal)
                throw ERangeError(("A estação " + e->Nome() + " não tem valores mensais em mensal.txt.").toStdString());
            saida.Escreve(ColunasMensais(mensal->ei30, true));
        }
        saida.FimDeLinha();
    }
    return Sucesso;
}

} // namespace cli
