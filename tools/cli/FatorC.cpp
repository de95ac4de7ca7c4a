// fator-c: the C factor of a crop, from the stages of a file, at each place read from
// standard input: each stage's soil-loss ratio weighted by the share of the place's
// yearly erosivity that falls in it.

#include "common/Excecoes.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

namespace cli {

int FatorCDosLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    // Read and checked before any place: a bad file is a usage error, not a failed line.
    const std::vector<EstagioCultura> estagios = LeEstagiosCsv(opcoes.estagios);
    CalculaFatorC(ValoresMensais{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, estagios);

    ColunasExtras extras;
    extras.nomes = QStringLiteral(";fator_c");
    for (std::size_t i = 0; i < estagios.size(); ++i)
        extras.nomes += QStringLiteral(";fracao_estagio_%1").arg(i + 1);
    extras.quantas = static_cast<int>(estagios.size()) + 1;
    const bool exato = opcoes.exato;
    extras.valores = [&estagios, exato](const ResultadoLocal&, const ValoresMensais& ei30) {
        const FatorC c = CalculaFatorC(ei30, estagios);
        QString colunas = u';' + Numero(c.valor, 4, exato);
        // The shares in the file's order; the computation sorts the stages by their start.
        for (const EstagioCultura& e : estagios) {
            for (const ParcelaEstagio& p : c.parcelas) {
                if (p.estagio.dia == e.dia && p.estagio.mes == e.mes)
                    colunas += u';' + Numero(p.fracao, 4, exato);
            }
        }
        return colunas;
    };
    return EstimaLugares(d, opcoes, saida, &extras);
}

int ExecutaFatorC(const Opcoes& opcoes)
{
    if (opcoes.estagios.isEmpty())
        throw Exception("fator-c precisa de --estagios ARQUIVO.csv (veja pluviar-cli fator-c --help)");
    PastaDados d;
    CarregaPasta(d, opcoes, PartesParaLugares(true));
    return EscreveNaSaida([&](Saida& saida) { return FatorCDosLugares(d, opcoes, saida); });
}

} // namespace cli
