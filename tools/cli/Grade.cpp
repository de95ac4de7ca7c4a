// grade: the erosivity of the whole state as a GeoTIFF.

#include "Cli.h"
#include "ConsultaLocal.h"
#include "Excecoes.h"
#include "Localizacao.h"
#include "ModuloGeoTiff.h"
#include "uConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cmath>
#include <cstdint>
#include <optional>

namespace cli {

// The whole state as a GeoTIFF: every cell holds what estimar answers at its centre, with
// the altitude from the grid; a cell whose centre estimar refuses holds no data.
int Grade(const Dados& d, const Opcoes& opcoes)
{
    const QString falha = !d.rede.Falha.isEmpty() ? d.rede.Falha : d.falhaModelo;
    if (!falha.isEmpty())
        throw ERedeInvalida(("  Não é possível estimar a erosividade: " + falha.trimmed() + "  ").toStdString());
    if (d.gradeAltitudes.Linhas() == 0)
        throw EInOutError("  A grade de altitudes (sp_alt.txt) não pôde ser carregada.  ");
    // The writer and GDAL are loaded only now: see ModuloGeoTiff.h.
    QLibrary modulo;
    for (const QString& pasta : {QCoreApplication::applicationDirPath(),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/pluviar-sp")}) {
        modulo.setFileName(QDir(pasta).filePath(QLatin1String(NomeModuloGeoTiff)));
        if (modulo.load())
            break;
    }
    const auto escreve = reinterpret_cast<EscreveGeoTiff>(modulo.resolve(EntradaModuloGeoTiff));
    if (!escreve)
        throw EInOutError(
            ("  Não foi possível carregar o gravador de GeoTIFF (" + modulo.errorString() + ").  ").toStdString());
    // Each cell is estimar's answer at its centre, whole seconds and the grid's altitude:
    // the same place tests (bounds, outline at the map pixel), the same station values.
    ConsultaLocal consulta(d.bd, d.modelo, d.gradeAltitudes, d.mapa);
    if (opcoes.mensal)
        consulta.DefineMensal(&d.mensal);
    const auto segundos = [](double graus) { return static_cast<std::int32_t>(std::llround(graus * 3600.0)); };
    const FuncaoDentro dentro = [&consulta, segundos](double latSul, double lonOeste) {
        return consulta.LugarAceito(segundos(latSul), segundos(lonOeste));
    };
    const FuncaoEstimativa estima = [&consulta, &opcoes, segundos](double latSul, double lonOeste) {
        EstimativaCelula celula;
        const std::optional<ResultadoLocal> r = consulta.DosSegundos(segundos(latSul), segundos(lonOeste));
        if (!r)
            return celula;
        celula.erosividade = r->valor;
        if (r->meiaLargura90)
            celula.meiaLargura90 = *r->meiaLargura90;
        if (opcoes.mensal)
            celula.mensal = consulta.Mensal(*r);
        return celula;
    };
    escreve(opcoes.saida, opcoes.passo, opcoes.mensal, dentro, estima);
    return Sucesso;
}

} // namespace cli
