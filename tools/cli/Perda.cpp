// perda: the soil loss A = R K LS C P at each place read from standard input, R the
// place's yearly erosivity or, with --periodo, the period's; C typed or from the stages of
// a file. LS by Bertoni & Lombardi Neto's equation; the interval is R's alone.

#include "common/Excecoes.h"
#include "location/Localizacao.h"
#include "tools/cli/Cli.h"

namespace cli {

int PerdaDosLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    std::vector<EstagioCultura> estagios;
    if (!opcoes.estagios.isEmpty()) {
        estagios = LeEstagiosCsv(opcoes.estagios);
        CalculaFatorC(ValoresMensais{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, estagios);
    }
    FatoresEups fatores{*opcoes.k, *opcoes.l, *opcoes.s, opcoes.c.value_or(1.0), *opcoes.p};
    ValidaFatores(fatores);

    ColunasExtras extras;
    extras.nomes = QStringLiteral(";erosividade_usada;ls;fator_c;perda;intervalo90_perda");
    extras.quantas = 5;
    const bool exato = opcoes.exato;
    const auto periodo = opcoes.periodo;
    extras.valores = [=, &estagios](const ResultadoLocal& r, const ValoresMensais& ei30) {
        double erosividade = r.valor;
        std::optional<double> meia = r.meiaLargura90;
        if (periodo) {
            const ErosividadePeriodo p = CalculaErosividadePeriodo(ei30, periodo->first, periodo->second, meia);
            erosividade = p.valor;
            meia = p.meiaLargura90;
        }
        FatoresEups local = fatores;
        if (!estagios.empty())
            local.c = CalculaFatorC(ei30, estagios).valor;
        const PerdaSolo perda = CalculaPerdaSolo(erosividade, meia, local);
        return u';' + (exato ? Numero(erosividade, 0, true) : FormataRelatorio(erosividade)) + u';' +
               Numero(perda.ls, 3, exato) + u';' + Numero(local.c, 4, exato) + u';' + Numero(perda.a, 2, exato) + u';' +
               (perda.meiaLargura90 ? Numero(*perda.meiaLargura90, 2, exato) : QString());
    };
    return EstimaLugares(d, opcoes, saida, &extras);
}

int ExecutaPerda(const Opcoes& opcoes)
{
    if (!opcoes.k || !opcoes.l || !opcoes.s || !opcoes.p)
        throw Exception("perda precisa de --k, --l, --s e --p, e de --c ou --estagios (veja pluviar-cli perda --help)");
    if (opcoes.c.has_value() == !opcoes.estagios.isEmpty())
        throw Exception("perda precisa de --c ou de --estagios, um dos dois (veja pluviar-cli perda --help)");
    PastaDados d;
    CarregaPasta(d, opcoes, PartesParaLugares(true));
    return EscreveNaSaida([&](Saida& saida) { return PerdaDosLugares(d, opcoes, saida); });
}

} // namespace cli
