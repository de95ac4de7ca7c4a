#pragma once
// The program's built-in settings, kept in one place: the two web pages of the help menu
// and the source of the stations' erosivity.

#include <QString>

namespace Configuracao {

// "&NLTV na web": the research group that made the program.
inline const QString EnderecoNLTV = QStringLiteral("https://nltv.example.org/");
// "&QOR na web": the agronomic research institute, provider of the data.
inline const QString EnderecoQOR = QStringLiteral("https://qor.example.org/");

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

// Hands the address to the desktop's default handler. Whether one opened it is not
// reported: a missing browser is not an error of this program.
void AbreEndereco(const QString& endereco);

} // namespace Configuracao
