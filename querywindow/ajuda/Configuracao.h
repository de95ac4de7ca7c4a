#pragma once
// The program's built-in settings, kept in one place: the two web pages of the help menu
// and the credit line for the erosivity data. There is no settings file by design.

#include <QString>

namespace Configuracao {

// "&NLTV na web": the research group that made the program.
inline const QString EnderecoNLTV = QStringLiteral("https://nltv.example.org/");
// "&QOR na web": the agronomic research institute, provider of the data.
inline const QString EnderecoQOR = QStringLiteral("https://qor.example.org/");

// Follows "Informações da erosividade da chuva para o estado de São Paulo foram
// fornecidas pelo " in the station's credit.
inline const QString CreditoDados =
    QStringLiteral("Instituto Nacional de Meteorologia (INMET), Normais Climatológicas do Brasil 1961–1990, "
                   "Brasília, DF");

// Hands the address to the desktop's default handler. Whether one opened it is not
// reported: a missing browser is not an error of this program.
void AbreEndereco(const QString& endereco);

} // namespace Configuracao
