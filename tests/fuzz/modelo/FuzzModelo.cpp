// Feeds arbitrary bytes as the model file of a folder holding the shipped network. The
// load may fail only with its own file error, leaving no model; whatever it accepts must
// give, at every one of its stations, a finite value within the tolerance of the
// station's R and a finite interval, and anywhere else either a finite value or the
// model's own error: never a number that is not one.

#include "common/Excecoes.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/ModeloErosividade.h"
#include "estimation/ParametrosRede.h"
#include "estimation/RedeNeural.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

struct Pasta {
    QTemporaryDir dir;
    ParametrosRede rede;
    Pasta()
    {
        const QDir dados(QStringLiteral(PLUVIAR_DADOS));
        for (const QString& nome : dados.entryList({QStringLiteral("*.txt")}, QDir::Files))
            if (nome != QLatin1String("sp_alt.txt") && nome != QLatin1String("mensal.txt"))
                QFile::copy(dados.filePath(nome), dir.filePath(nome));
        CarregaRede(rede, dir.path());
        if (!rede.falha.isEmpty())
            std::abort();
    }
};

void ValorFinitoOuErro(const ModeloErosividade& modelo, std::int32_t lat, std::int32_t lon, std::int32_t alt)
{
    try {
        const Estimativa e = modelo.Estima({lat, lon}, alt);
        if (!std::isfinite(e.valor) || (e.meiaLargura90 && !std::isfinite(*e.meiaLargura90)))
            std::abort();
    } catch (const ERedeInvalida&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static Pasta pasta;
    {
        QFile f(pasta.dir.filePath(QLatin1String(kArquivoModelo)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho)) != qint64(tamanho))
            std::abort();
    }
    ModeloErosividade modelo;
    try {
        modelo.Carrega(pasta.dir.path(), pasta.rede);
    } catch (const EInOutError&) {
        if (modelo.TemModelo())
            std::abort();
        return 0;
    }
    if (!modelo.TemModelo())
        std::abort();
    for (const EstacaoModelo& e : modelo.Dados()->estacoes) {
        if (e.latitudeSegundos >= 100 * 3600 || e.longitudeSegundos >= 100 * 3600)
            continue; // beyond what a coordinate text can name
        const Estimativa est = modelo.Estima(e.Lugar(), e.altitude);
        if (!std::isfinite(est.valor) || !est.meiaLargura90 || !std::isfinite(*est.meiaLargura90) ||
            !(std::abs(est.valor - e.erosividade) <= ModeloErosividade::ToleranciaNasEstacoes))
            std::abort();
    }
    // Corners and the middle of the state, at its lowest and highest.
    for (const std::int32_t lat : {19 * 3600 + 38 * 60, 22 * 3600 + 30 * 60, 25 * 3600 + 23 * 60})
        for (const std::int32_t lon : {44 * 3600 + 5 * 60, 48 * 3600 + 36 * 60, 53 * 3600 + 8 * 60})
            for (const std::int32_t alt : {-100, 600, 3000})
                ValorFinitoOuErro(modelo, lat, lon, alt);
    return 0;
}
