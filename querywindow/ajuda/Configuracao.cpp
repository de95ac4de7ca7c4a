#include "Configuracao.h"

#include <QDesktopServices>
#include <QUrl>

namespace Configuracao {

void AbreEndereco(const QString& endereco)
{
    // The desktop decides how to open it; no handler is not our failure to report.
    (void)QDesktopServices::openUrl(QUrl(endereco));
}

} // namespace Configuracao
