/*
 * Formats whole seconds of arc as degrees, minutes and seconds, with degrees padded to at least
 * two digits. A hand-built path serves non-negative values under 1000 degrees, and QString::arg
 * serves the rest.
 */
#include "estimation/TextoCoordenada.h"

QString TextoDeSegundos(std::int32_t segundos)
{
    const std::int32_t graus = segundos / 3600;
    const std::int32_t minutos = segundos % 3600 / 60;
    const std::int32_t resto = segundos % 60;
    // 83723 s gives 23 degrees, 923 s left, so 15 minutes and 23 seconds: 23°15'23". Five degrees
    // shows as "05".
    if (segundos >= 0 && graus < 1000) {
        // Written digit by digit: every batch line writes two of these.
        char16_t texto[10];
        qsizetype n = 0;
        // A third digit appears only from 100 degrees up; ten characters fit the longest case.
        if (graus >= 100)
            texto[n++] = static_cast<char16_t>(u'0' + graus / 100);
        texto[n++] = static_cast<char16_t>(u'0' + graus / 10 % 10);
        texto[n++] = static_cast<char16_t>(u'0' + graus % 10);
        texto[n++] = u'°';
        texto[n++] = static_cast<char16_t>(u'0' + minutos / 10);
        texto[n++] = static_cast<char16_t>(u'0' + minutos % 10);
        texto[n++] = u'\'';
        texto[n++] = static_cast<char16_t>(u'0' + resto / 10);
        texto[n++] = static_cast<char16_t>(u'0' + resto % 10);
        texto[n++] = u'"';
        return QString(reinterpret_cast<const QChar*>(texto), n);
    }
    // Negative values and values of 1000 degrees or more take this path, with the same two-digit
    // padding.
    return QStringLiteral("%1°%2'%3\"")
        .arg(graus, 2, 10, QLatin1Char('0'))
        .arg(minutos, 2, 10, QLatin1Char('0'))
        .arg(resto, 2, 10, QLatin1Char('0'));
}
