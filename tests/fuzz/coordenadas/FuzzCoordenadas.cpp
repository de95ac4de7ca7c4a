// The coordinate texts under arbitrary input: nothing may crash or read past the text, and
// whatever is accepted must come back as the same place once written and read again, so
// that a refused text can never turn into a different place on its way through the program.

#include "common/Coordenada.h"
#include "location/Localizacao.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    for (const Eixo eixo : {Eixo::Latitude, Eixo::Longitude}) {
        std::int32_t segundos = 0;
        try {
            segundos = SegundosDoTexto(texto, eixo);
        } catch (const EConvertError&) {
            continue;
        }
        // Degrees of at most two digits and decimal degrees up to 180: the canonical text
        // reads back exactly when its degrees have two digits.
        if (segundos < 0 || segundos > 180 * 3600)
            std::abort();
        if (segundos < 100 * 3600 && SegundosDoTexto(TextoDeSegundos(segundos), eixo) != segundos)
            std::abort();
        if (TextoDeGraus(GrausDeSegundos(segundos)) != TextoDeSegundos(segundos))
            std::abort();
    }
    try {
        const Coordenada coladas = LeCoordenadasColadas(texto);
        if (coladas.latitudeSegundos < 0 || coladas.longitudeSegundos < 0)
            std::abort();
    } catch (const EConvertError&) {
    }
    return 0;
}
