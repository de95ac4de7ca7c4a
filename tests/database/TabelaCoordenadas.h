#pragma once
// One table of coordinates as people type them, run through every entry point that takes
// one: the window's latitude field, a pasted place and a line of pluviar-cli. Each is a
// latitude; every entry point must read it as the same second, or refuse it.

#include <QString>

#include <vector>

namespace tabela_coordenadas {

struct Coordenada {
    const char* nome;
    QString texto;
    QString canonico; // the normalised text; empty when it must be refused
};

// The longitude the table's latitudes are paired with, in another accepted form.
inline const QString Longitude = QStringLiteral("47 03 39 W");
inline const QString LongitudeCanonica = QStringLiteral("47°03'39\"");

inline const std::vector<Coordenada> Latitudes = {
    {"grausMinutosSegundos", QStringLiteral("22°54'20\""), QStringLiteral("22°54'20\"")},
    {"semSimbolos", QStringLiteral("22 54 20"), QStringLiteral("22°54'20\"")},
    {"comDoisPontos", QStringLiteral("22:54:20"), QStringLiteral("22°54'20\"")},
    {"simbolosComLetra", QStringLiteral("22°54'20\"S"), QStringLiteral("22°54'20\"")},
    {"letraNaFrente", QStringLiteral("S 22 54 20"), QStringLiteral("22°54'20\"")},
    {"decimalNegativo", QStringLiteral("-22.9056"), QStringLiteral("22°54'20\"")},
    {"decimalComVirgula", QStringLiteral("22,9056"), QStringLiteral("22°54'20\"")},
    {"decimalComLetra", QStringLiteral("22.9056 S"), QStringLiteral("22°54'20\"")},
    {"minutosDecimais", QStringLiteral("22°54.34'"), QStringLiteral("22°54'20\"")},
    {"segundosDecimais", QStringLiteral("22 54 19.6"), QStringLiteral("22°54'20\"")},
    {"aoNorte", QStringLiteral("22.9056 N"), QString()},
    {"letraDeLongitude", QStringLiteral("22.9056 W"), QString()},
    {"minutos60", QStringLiteral("22 60 00"), QString()},
    {"nome", QStringLiteral("Campinas"), QString()},
};

} // namespace tabela_coordenadas
