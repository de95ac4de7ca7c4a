// grade: the erosivity of the whole state as a GeoTIFF.

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "estimation/RedeNeural.h"
#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"
#include "raster/ModuloGeoTiff.h"
#include "tools/cli/Cli.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>

namespace cli {

namespace {

// The writer and GDAL are loaded only now: see ModuloGeoTiff.h. It ships in a package of
// its own, so its absence is an install choice: then say which package brings it.
EscreveGeoTiff CarregaGravador(QLibrary& modulo)
{
    bool presente = false;
    for (const QString& pasta : {QCoreApplication::applicationDirPath(),
                                 QCoreApplication::applicationDirPath() + QStringLiteral("/" PLUVIAR_PASTA_MODULOS)}) {
        const QDir dir(pasta);
        presente = presente || !dir.entryList({u'*' + QLatin1String(NomeModuloGeoTiff) + u'*'}, QDir::Files).isEmpty();
        modulo.setFileName(dir.filePath(QLatin1String(NomeModuloGeoTiff)));
        if (modulo.load())
            break;
    }
    if (!presente)
        throw EInOutError("O comando grade precisa do gravador de GeoTIFF, que não está instalado: instale o "
                          "pacote " PLUVIAR_PACOTE_GEOTIFF " (por exemplo, com sudo apt install " PLUVIAR_PACOTE_GEOTIFF
                          ").");
    const auto escreve = reinterpret_cast<EscreveGeoTiff>(modulo.resolve(EntradaModuloGeoTiff));
    if (!escreve)
        throw EInOutError(
            ("Não foi possível carregar o gravador de GeoTIFF (" + modulo.errorString() + ").").toStdString());
    return escreve;
}

} // namespace

// The whole state as a GeoTIFF: every cell inside the outline gets the estimate at its
// centre, with the altitude from the grid, as estimar gives it there.
int Grade(const PastaDados& d, const Opcoes& opcoes)
{
    d.Exige(ParteDados::Rede);
    d.Exige(ParteDados::Modelo);
    d.Exige(ParteDados::Grade);
    QLibrary modulo;
    const EscreveGeoTiff escreve = CarregaGravador(modulo);
    // Each cell is estimar's answer at its centre, whole seconds and the grid's altitude:
    // the same place tests (bounds, outline at the map pixel), the same station values.
    const ConsultaLocal consulta(d);
    const FuncaoDentro dentro = [&consulta](double latSul, double lonOeste) {
        return consulta.LugarAceito(Coordenada::DeGraus(latSul, lonOeste));
    };
    // A cell the model cannot estimate (a value that is not a finite number) holds no data,
    // and the run ends with a failure status saying how many there were.
    std::atomic<std::int64_t> semEstimativa{0};
    QString motivo;
    std::mutex guardaMotivo;
    const FuncaoEstimativa estima = [&](double latSul, double lonOeste) {
        EstimativaCelula celula;
        std::optional<ResultadoLocal> r;
        try {
            r = consulta.DosSegundos(Coordenada::DeGraus(latSul, lonOeste));
        } catch (const ERedeInvalida& falha) {
            if (semEstimativa++ == 0) {
                const std::lock_guard trava(guardaMotivo);
                motivo = QString::fromUtf8(falha.what());
            }
            return celula;
        }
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
    // The file's own description names only the grid: the user's stations are said here.
    if (const std::size_t minhas = d.NumeroMinhasEstacoes(); minhas > 0)
        Erro(QStringLiteral("aviso: a grade usou também %1 estação(ões) do usuário (minhas-estacoes.csv); "
                            "--sem-minhas-estacoes dá a do modelo entregue.")
                 .arg(minhas));
    if (semEstimativa > 0) {
        Erro(QStringLiteral("%1 células ficaram sem dados: %2").arg(semEstimativa.load()).arg(motivo));
        return LinhaComErro;
    }
    return Sucesso;
}

int ExecutaGrade(const Opcoes& opcoes)
{
    if (opcoes.saida.isEmpty())
        throw Exception("grade precisa de --saida ARQUIVO.tif (veja pluviar-cli grade --help)");
    PastaDados d;
    CarregaPasta(d, opcoes, PartesParaLugares(opcoes.mensal), true);
    return Grade(d, opcoes);
}

} // namespace cli
