#pragma once
// What the query window keeps between runs, in the application's settings: its geometry,
// the chosen map view, whether the user's own stations join the estimates, and the last
// place shown, as it was chosen, so that the next run
// can choose it again.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

struct LocalGuardado {
    enum class Origem { Estacao, Localidade, Coordenadas };
    Origem origem = Origem::Coordenadas;
    int registro = -1; // the station or locality record; -1 for typed coordinates
    QString latitude, longitude;
    std::int32_t altitude = 0;
    // Whether the altitude was typed; else the next run takes the place's own again (grid or
    // seat), so that it is not shown as typed. Settings of older runs lack it: typed.
    bool altitudeDigitada = true;
};

class PreferenciasJanela {
public:
    // Puts a window where it was, or centred at its natural size cut to the screen, so
    // that its title bar, menus and buttons are always reachable.
    static void RestauraGeometria(QWidget& janela);
    static void GuardaGeometria(const QByteArray& geometria);

    static bool VistaDeErosividade();
    static void GuardaVistaDeErosividade(bool mostra);

    // Whether estimates condition also on the user's own stations (minhas-estacoes.csv);
    // on by default, as in pluviar-cli.
    static bool UsaMinhasEstacoes();
    static void GuardaUsaMinhasEstacoes(bool usa);

    // Earlier versions kept the settings in ~/.config/pluviar-sp/pluviar.conf; the first
    // start under the application's identifier copies them, and leaves that file alone.
    static void TrazDaPastaAnterior();

    static std::optional<LocalGuardado> UltimoLocal();
    static void GuardaUltimoLocal(const LocalGuardado& local);
};
