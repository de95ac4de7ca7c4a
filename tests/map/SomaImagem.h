#pragma once
// A picture's fingerprint for the map tests: SHA-256 of its 32-bit pixels, row by row.

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>

inline QByteArray Sha256(const QImage& imagem)
{
    const QImage rgb = imagem.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash soma(QCryptographicHash::Sha256);
    for (int y = 0; y < rgb.height(); ++y)
        soma.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
    return soma.result().toHex();
}

// The plain map of the shipped layer, as the program has always drawn it (Qt 6.4, Debian 12).
inline constexpr const char* Sha256MapaEntregue = "962cd60d1f570d959fbf77c256c6f7957b0831faecb6e768d4ab93bf548acf15";
