#include "TextoCoordenada.h"

QString TextoDeSegundos(std::int32_t segundos)
{
    const std::int32_t graus = segundos / 3600;
    const std::int32_t minutos = segundos % 3600 / 60;
    const std::int32_t resto = segundos % 60;
    return QStringLiteral("%1°%2'%3\"")
        .arg(graus, 2, 10, QLatin1Char('0'))
        .arg(minutos, 2, 10, QLatin1Char('0'))
        .arg(resto, 2, 10, QLatin1Char('0'));
}
