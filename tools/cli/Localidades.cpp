// localidades: one line per locality, in the order of ERSP.bin.

#include "Cli.h"
#include "Fluxos.h"
#include "uBD.h"

namespace cli {

int Localidades(const PastaDados& d, Saida& saida)
{
    for (const auto& l : d.Banco().Localidades()) {
        saida.Escreve(l->Nome() + u';' + l->LatitudeGMS() + u';' + l->LongitudeGMS());
        saida.FimDeLinha();
    }
    return Sucesso;
}

} // namespace cli
