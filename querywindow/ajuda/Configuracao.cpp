/*
 * Resolves the help menu's web addresses from the settings file, falling back to build-time
 * defaults, and hands one to the desktop to open.
 */
#include "querywindow/ajuda/Configuracao.h"

#include "common/Excecoes.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

namespace Configuracao {

QString ChaveEndereco(PaginaWeb pagina)
{
    return pagina == PaginaWeb::NLTV ? QStringLiteral("web/nltv") : QStringLiteral("web/qor");
}

QString Endereco(PaginaWeb pagina)
{
    const QString padrao =
        pagina == PaginaWeb::NLTV ? QStringLiteral(PLUVIAR_ENDERECO_NLTV) : QStringLiteral(PLUVIAR_ENDERECO_QOR);
    // A stored value wins even when empty; trimming makes a value of only spaces count as empty
    // too.
    return QSettings().value(ChaveEndereco(pagina), padrao).toString().trimmed();
}

void AbreEndereco(const QString& endereco)
{
    const QUrl url(endereco);
    // An empty or malformed address is rejected before openUrl is tried, so each failure raises
    // the same exception.
    if (!url.isValid() || url.isEmpty() || !QDesktopServices::openUrl(url))
        throw EInOutError(QStringLiteral("Não foi possível abrir o endereço %1: nenhum navegador o abriu.")
                              .arg(endereco)
                              .toStdString());
}

} // namespace Configuracao
