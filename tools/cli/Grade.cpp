// grade: the erosivity of the whole state as a GeoTIFF.

#include "Cli.h"
#include "Excecoes.h"
#include "InteriorEstado.h"
#include "Localizacao.h"
#include "ModuloGeoTiff.h"
#include "uConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cmath>
#include <cstdint>

namespace cli {

// The whole state as a GeoTIFF: every cell inside the outline gets the estimate at its
// centre, with the altitude from the grid, as estimar gives it there.
int Grade(const Dados& d, const Opcoes& opcoes)
{
    const QString falha = !d.rede.falha.isEmpty() ? d.rede.falha : d.falhaModelo;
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
    const InteriorEstado& interior = d.mapa.Interior();
    const FuncaoDentro dentro = [&interior](double latSul, double lonOeste) {
        return interior.ContemPonto(PontoMapa{-lonOeste, -latSul});
    };
    const FuncaoEstimativa estima = [&d, &opcoes](double latSul, double lonOeste) {
        EstimativaCelula celula;
        const Celula naGrade = CelulaDaLocalidade(d.gradeAltitudes, latSul, lonOeste, LimitesSaoPaulo);
        if (!CelulaNaGrade(d.gradeAltitudes, naGrade))
            return celula;
        const auto latitude = static_cast<std::int32_t>(std::llround(latSul * 3600.0));
        const auto longitude = static_cast<std::int32_t>(std::llround(lonOeste * 3600.0));
        const Estimativa e = d.modelo.Estima(latitude, longitude, AltitudeDaCelula(d.gradeAltitudes, naGrade));
        celula.erosividade = e.valor;
        if (e.meiaLargura90)
            celula.meiaLargura90 = *e.meiaLargura90;
        if (opcoes.mensal)
            celula.mensal = ErosividadeMensal(e.valor, d.mensal.Fracoes(latitude, longitude));
        return celula;
    };
    escreve(opcoes.saida, opcoes.passo, opcoes.mensal, dentro, estima);
    return Sucesso;
}

} // namespace cli
