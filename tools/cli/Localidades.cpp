// localidades: one line per locality, in the order of ERSP.bin.

#include "Cli.h"
#include "Fluxos.h"

namespace cli {

int Localidades(const TBDErosividade& bd, Saida& saida)
{
    for (const auto& l : bd.Localidades()) {
        saida.Escreve(Campo(l->Nome()) + u';' + Campo(l->LatitudeGMS()) + u';' + Campo(l->LongitudeGMS()));
        saida.FimDeLinha();
    }
    return Sucesso;
}

} // namespace cli
