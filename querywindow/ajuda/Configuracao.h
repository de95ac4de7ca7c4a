#pragma once
// The program's built-in settings, kept in one place: the two web pages of the help menu
// and the source of the stations' erosivity.

#include <QString>

namespace Configuracao {

// The two web pages of the help menu: "&NLTV na web" (the research group that made the
// program) and "&QOR na web" (the agronomic research institute, provider of the data).
// The project has no addresses of its own to ship: a distributor sets them at build time
// (CMake options PLUVIAR_ENDERECO_NLTV and PLUVIAR_ENDERECO_QOR) or in the settings file
// (keys "web/nltv" and "web/qor"), which wins. Empty: the menu item is disabled.
enum class PaginaWeb { NLTV, QOR };
QString Endereco(PaginaWeb pagina);
// The settings key of a page, for the hint of a disabled item.
QString ChaveEndereco(PaginaWeb pagina);

// The source of a station's value: the caption of the source button and what it tells.
inline const QString FonteEstacoes = QStringLiteral("INMET");
// The source line of the report.
inline const QString FonteRelatorioEstacao =
    QStringLiteral("fator R da estação, calculado das normais mensais de chuva do INMET de 1961–1990 "
                   "(Lombardi Neto & Moldenhauer, 1992)");
inline const QString FonteRelatorioEstimativa =
    QStringLiteral("estimativa do Pluviar SP: rede neural corrigida pelas estações (krigagem dos resíduos)");
inline const QString TextoFonteEstacoes =
    QStringLiteral("O valor de uma estação é um fator R calculado pelo Pluviar SP a partir das normais "
                   "climatológicas mensais de chuva de 1961–1990 do Instituto Nacional de Meteorologia (INMET), "
                   "com a equação de Lombardi Neto & Moldenhauer (1992): EI30 mensal = 67,355 (r²/P)^0,85, "
                   "somado nos doze meses.");

// Hands the address to the desktop's default handler; EInOutError, in Portuguese, when
// nothing opened it (no browser, say).
void AbreEndereco(const QString& endereco);

} // namespace Configuracao
