#include "chuva/ComparacaoChuva.h"

#include <cmath>

ComparacaoMapa ComparaComMapa(const ConsultaLocal& consulta, const LugarRegistro& lugar, double rRegistro)
{
    // Decimal degrees as pluviar-cli estimar reads them: a minus sign is south or west.
    const QString lat = QString::number(std::abs(lugar.latitude), 'f', 6);
    const QString lon = QString::number(std::abs(lugar.longitude), 'f', 6);
    ComparacaoMapa c{consulta.DosTextos(lat, lon, lugar.altitude), 0.0, std::nullopt};
    c.diferencaPorcento = 100.0 * (rRegistro - c.local.valor) / c.local.valor;
    if (c.local.meiaLargura90)
        c.dentro = std::abs(rRegistro - c.local.valor) <= *c.local.meiaLargura90;
    return c;
}
