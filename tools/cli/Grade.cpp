// grade: the erosivity of the whole state as a GeoTIFF.

#include "Cli.h"
#include "Excecoes.h"
#include "InteriorEstado.h"
#include "ModuloGeoTiff.h"
#include "uConsulta.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <optional>

namespace cli {

// The whole state as a GeoTIFF: every cell inside the outline gets the estimate at its
// centre, with the altitude from the grid, as estimar gives it there.
int Grade(const PastaDados& d, const Opcoes& opcoes)
{
    if (!d.PodeEstimar())
        throw ERedeInvalida(d.MotivoSemEstimativa().toStdString());
    if (!d.TemGrade())
        throw EInOutError(d.FalhaGrade().toStdString());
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
            ("Não foi possível carregar o gravador de GeoTIFF (" + modulo.errorString() + ").").toStdString());
    const InteriorEstado& interior = d.Interior();
    const FuncaoDentro dentro = [&interior](double latSul, double lonOeste) {
        return interior.ContemPonto(PontoMapa{-lonOeste, -latSul});
    };
    const FuncaoEstimativa estima = [&d, &opcoes](double latSul, double lonOeste) {
        EstimativaCelula celula;
        const std::optional<LugarEstimado> lugar = d.EstimaEmGraus(latSul, lonOeste);
        if (!lugar)
            return celula;
        celula.erosividade = lugar->estimativa.valor;
        if (lugar->estimativa.meiaLargura90)
            celula.meiaLargura90 = *lugar->estimativa.meiaLargura90;
        if (opcoes.mensal)
            celula.mensal = d.MensalEstimado(*lugar);
        return celula;
    };
    escreve(opcoes.saida, opcoes.passo, opcoes.mensal, dentro, estima);
    return Sucesso;
}

} // namespace cli
