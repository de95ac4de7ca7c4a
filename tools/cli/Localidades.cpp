// localidades: one line per locality, in the order of ERSP.bin, with the altitude its
// seat has (or the grid's, without the seats' table), the estimate there and where the
// altitude came from.

#include "database/BDErosividade.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

namespace cli {

int Localidades(const PastaDados& d, const Opcoes& opcoes, Saida& saida)
{
    const ConsultaLocal consulta(d);
    Cabecalho(saida, QStringLiteral("nome;latitude;longitude;altitude;erosividade;origem_altitude"), opcoes, {});
    int resultado = Sucesso;
    for (std::size_t i = 0; i < d.Banco().Localidades().size(); ++i) {
        const auto& l = d.Banco().Localidades()[i];
        QString linha = Campo(l->Nome()) + u';' + Campo(l->LatitudeGMS()) + u';' + Campo(l->LongitudeGMS()) + u';';
        try {
            const ResultadoLocal r = consulta.DaLocalidade(static_cast<std::uint16_t>(i));
            linha += QString::number(r.altitude) + u';' +
                     (opcoes.exato ? QString::fromStdString(Exato(r.valor)) : FormataRelatorio(r.valor)) + u';' +
                     CodigoOrigemAltitude(r.origemAltitude);
        } catch (const std::exception& e) {
            resultado = LinhaComErro;
            linha += QStringLiteral(";erro: ") + QString::fromUtf8(e.what()).replace(u';', u',') + u';';
        }
        saida.Escreve(linha);
        saida.FimDeLinha();
    }
    return resultado;
}

int ExecutaLocalidades(const Opcoes& opcoes)
{
    PastaDados d;
    CarregaPasta(d, opcoes, PartesParaLugares(false));
    return EscreveNaSaida([&](Saida& saida) { return Localidades(d, opcoes, saida); });
}

} // namespace cli
