// localidades: one line per locality, in the order of ERSP.bin.

#include "Cli.h"
#include "Fluxos.h"

namespace cli {

int Localidades(const BDErosividade& bd, Saida& saida)
{
    for (const auto& l : bd.Localidades()) {
        saida.Escreve(l->Nome() + u';' + l->LatitudeGMS() + u';' + l->LongitudeGMS());
        saida.FimDeLinha();
    }
    return Sucesso;
}

} // namespace cli
