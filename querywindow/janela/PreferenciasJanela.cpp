#include "querywindow/janela/PreferenciasJanela.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace {
const QString ChaveGeometria = QStringLiteral("janela/geometria");
const QString ChaveVista = QStringLiteral("vista/erosividade");
const QString ChaveMinhasEstacoes = QStringLiteral("estimativa/minhas-estacoes");
const QString ChaveOrigem = QStringLiteral("local/origem");
const QString ChaveRegistro = QStringLiteral("local/registro");
const QString ChaveLatitude = QStringLiteral("local/latitude");
const QString ChaveLongitude = QStringLiteral("local/longitude");
const QString ChaveAltitude = QStringLiteral("local/altitude");
const QString ChaveAltitudeDigitada = QStringLiteral("local/altitude_digitada");
} // namespace

void PreferenciasJanela::TrazDaPastaAnterior()
{
    const QString pastaAnterior = QStringLiteral("pluviar-sp");
    if (QCoreApplication::organizationName() == pastaAnterior)
        return;
    QSettings atuais;
    if (!atuais.allKeys().isEmpty())
        return;
    const QSettings anteriores(pastaAnterior, QStringLiteral("pluviar"));
    for (const QString& chave : anteriores.allKeys())
        atuais.setValue(chave, anteriores.value(chave));
}

void PreferenciasJanela::RestauraGeometria(QWidget& janela)
{
    QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect livre = tela->availableGeometry();
    // A geometry saved on a larger screen (or before a panel grew) is kept only when the
    // whole window, title bar included, still lies in the free part of the screen.
    if (janela.restoreGeometry(QSettings().value(ChaveGeometria).toByteArray()) &&
        livre.contains(janela.frameGeometry()))
        return;
    // Before the first showing the window manager's frame is not known yet: the style's
    // title bar and borders stand for it, so that the title bar is never pushed off.
    QSize moldura = janela.frameGeometry().size() - janela.geometry().size();
    if (moldura.isNull()) {
        const QStyle* estilo = janela.style();
        const int borda = estilo->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        // Window managers draw title bars taller than the style's own and may place the
        // window lower than asked: twice the style's keeps the status bar on a 600-pixel
        // screen.
        moldura = QSize(2 * borda, estilo->pixelMetric(QStyle::PM_TitleBarHeight) * 2 + 2 * borda);
    }
    const QSize tamanho = janela.sizeHint().boundedTo(livre.size() - moldura).expandedTo(janela.minimumSizeHint());
    QRect lugar = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho + moldura, livre);
    lugar.adjust(moldura.width() / 2, moldura.height() - moldura.width() / 2, -moldura.width() / 2,
                 -moldura.width() / 2);
    janela.setGeometry(lugar);
}

void PreferenciasJanela::GuardaGeometria(const QByteArray& geometria)
{
    QSettings().setValue(ChaveGeometria, geometria);
}

bool PreferenciasJanela::VistaDeErosividade() { return QSettings().value(ChaveVista, false).toBool(); }

void PreferenciasJanela::GuardaVistaDeErosividade(bool mostra) { QSettings().setValue(ChaveVista, mostra); }

bool PreferenciasJanela::UsaMinhasEstacoes() { return QSettings().value(ChaveMinhasEstacoes, true).toBool(); }

void PreferenciasJanela::GuardaUsaMinhasEstacoes(bool usa) { QSettings().setValue(ChaveMinhasEstacoes, usa); }

std::optional<LocalGuardado> PreferenciasJanela::UltimoLocal()
{
    const QSettings preferencias;
    if (!preferencias.contains(ChaveOrigem))
        return std::nullopt;
    LocalGuardado local;
    const int origem = preferencias.value(ChaveOrigem).toInt();
    if (origem < 0 || origem > static_cast<int>(LocalGuardado::Origem::Coordenadas))
        return std::nullopt;
    local.origem = static_cast<LocalGuardado::Origem>(origem);
    local.registro = preferencias.value(ChaveRegistro, -1).toInt();
    local.latitude = preferencias.value(ChaveLatitude).toString();
    local.longitude = preferencias.value(ChaveLongitude).toString();
    local.altitude = preferencias.value(ChaveAltitude).toInt();
    local.altitudeDigitada = preferencias.value(ChaveAltitudeDigitada, true).toBool();
    return local;
}

void PreferenciasJanela::GuardaUltimoLocal(const LocalGuardado& local)
{
    QSettings preferencias;
    preferencias.setValue(ChaveOrigem, static_cast<int>(local.origem));
    preferencias.setValue(ChaveRegistro, local.registro);
    preferencias.setValue(ChaveLatitude, local.latitude);
    preferencias.setValue(ChaveLongitude, local.longitude);
    preferencias.setValue(ChaveAltitude, local.altitude);
    preferencias.setValue(ChaveAltitudeDigitada, local.altitudeDigitada);
}
