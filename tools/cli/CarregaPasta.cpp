// The data folder as the commands that answer places, list the folder or write the grid
// load it, and the run of a command that writes to standard output.

#include "common/Excecoes.h"
#include "location/MinhasEstacoes.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

namespace cli {

void CarregaPasta(PastaDados& d, const Opcoes& opcoes, const PartesPasta& partes, bool exigeGrade)
{
    d.Carrega(opcoes.pasta, partes);
    // Months that do not add up to the stations' R, or a station without them, give no
    // monthly value at all rather than numbers the folder cannot vouch for.
    if (partes.mensal)
        d.Exige(ParteDados::Mensal);
    d.Exige(ParteDados::Sedes);
    // A network that failed to load is not fatal: station places still answer, and every
    // estimate says why it cannot run, as in the window. Without the grid only the lines
    // that leave the altitude empty fail; the reason is said once, when the first line
    // needs the grid (it is read then, not before).
    if (exigeGrade)
        d.Exige(ParteDados::Grade);
    for (const QString& aviso : d.Avisos())
        Erro("aviso: " + aviso);
    // The user's own stations join every estimate unless asked not to; a damaged file, or
    // a folder whose model cannot take them, gives no number at all.
    if (partes.rede && !opcoes.semMinhasEstacoes)
        d.UsaMinhasEstacoes(LeMinhasEstacoes(ArquivoMinhasEstacoes()));
    d.AoFalharGrade(
        [](const QString& falha) { Erro("aviso: " + falha + " Linhas sem altitude não podem ser respondidas."); });
}

PartesPasta PartesParaLugares(bool mensal)
{
    PartesPasta partes;
    partes.rede = partes.grade = partes.contorno = true;
    partes.mensal = mensal;
    return partes;
}

int EscreveNaSaida(const std::function<int(Saida&)>& comando)
{
    Saida saida;
    const int codigo = comando(saida);
    saida.Fecha();
    return codigo;
}

} // namespace cli
