// estacoes: one line per station, in the order of ERSP.bin.

#include "common/Excecoes.h"
#include "database/BDErosividade.h"
#include "location/ConsultaLocal.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

#include <cstdint>
#include <optional>
#include <string>

namespace cli {

int Estacoes(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    // A station without monthly values is said before anything is written: a partial
    // listing would pass for a whole one.
    if (opcoes.mensal)
        for (const auto& e : d.Banco().Estacoes())
            if (!d.Mensal().Estacao(e->Nome()))
                throw ERangeError(
                    ("A estação " + Campo(e->Nome()) + " não tem valores mensais em mensal.txt.").toStdString());
    // The last column is the surface's value at the station's place and altitude, which
    // the model does not force through the stored value (empty when it cannot estimate).
    Cabecalho(saida, QStringLiteral("nome;latitude;longitude;altitude;erosividade"), opcoes,
              QStringLiteral(";superficie"));
    const ConsultaLocal consulta(d);
    std::uint16_t registro = 0;
    for (const auto& e : d.Banco().Estacoes()) {
        saida.Escreve(Campo(e->Nome()) + u';' + Campo(e->LatitudeGMS()) + u';' + Campo(e->LongitudeGMS()) + u';' +
                      QString::number(e->Altitude()) + u';');
        saida.Escreve(Exato(e->Erosividade()));
        if (opcoes.mensal) {
            const EstacaoMensal* mensal = d.Mensal().Estacao(e->Nome());
            if (!mensal)
                throw ERangeError(
                    ("A estação " + Campo(e->Nome()) + " não tem valores mensais em mensal.txt.").toStdString());
            std::string colunas;
            EscreveColunasMensais(colunas, mensal->ei30, true);
            saida.Escreve(colunas);
        }
        saida.Escreve(';');
        if (const std::optional<SuperficieNaEstacao> s = consulta.DaEstacao(registro++).superficieNaEstacao)
            saida.Escreve(Exato(s->valor));
        saida.FimDeLinha();
    }
    return Sucesso;
}

int ExecutaEstacoes(const Opcoes& opcoes)
{
    PastaDados d;
    // The model and the grid give the surface's value beside each stored one; the stations'
    // own places need no inside test.
    PartesPasta partes = PartesParaLugares(opcoes.mensal);
    partes.contorno = false;
    CarregaPasta(d, opcoes, partes);
    return EscreveNaSaida([&](Saida& saida) { return Estacoes(d, opcoes, saida); });
}

} // namespace cli
