#pragma once
// The small readers that the coordinate and the altitude fields share: a decimal digit of a
// typed text, and, over a line of pluviar-cli's UTF-8 bytes, the blanks around it and the
// digits at its start, so that the plainest forms are read without leaving the bytes.

#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace texto_digitado {

inline bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

// The blanks QStringView::trimmed takes off that are single bytes in UTF-8.
inline bool BrancoAscii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline std::string_view SemBrancos(std::string_view t)
{
    while (!t.empty() && BrancoAscii(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && BrancoAscii(t.back()))
        t.remove_suffix(1);
    return t;
}

inline bool DigitoAscii(char c) { return c >= '0' && c <= '9'; }

// Up to `maximo` digits at the start of t, as a number; how many were read goes to `lidos`.
inline std::int64_t DigitosIniciais(std::string_view t, std::size_t maximo, std::size_t& lidos)
{
    std::int64_t valor = 0;
    lidos = 0;
    while (lidos < t.size() && lidos <= maximo && DigitoAscii(t[lidos]))
        valor = valor * 10 + (t[lidos++] - '0');
    return valor;
}

inline QString DoUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace texto_digitado
