#pragma once
// The user's own stations: places where the user measured R, kept in a file of the user's
// data folder (never in the installed data) and added to the model's kriging as extra
// observations, each with the error of its own interval. The file is UTF-8, ";"-separated,
// with the header
//   nome;latitude;longitude;altitude_m;r;meia_largura_90;fonte
// and one station a line: a name, the coordinates as pluviar-cli reads them (DD°MM'SS" or
// decimal degrees, south and west), the altitude in metres, R and the half-width of its
// 90 % interval (MJ mm h-1 ha-1 ano-1, "." or "," decimal) and where the value comes from.

#include "estimation/ModeloErosividade.h"

#include <QString>
#include <QStringView>

#include <vector>

struct MinhaEstacao : ObservacaoUsuario {
    QString fonte; // where the measured value comes from
};

inline constexpr char CabecalhoMinhasEstacoes[] = "nome;latitude;longitude;altitude_m;r;meia_largura_90;fonte";
// Far above any real list (a line takes under 200 bytes).
inline constexpr qint64 LimiteArquivoMinhasEstacoes = 4LL << 20;

// $XDG_DATA_HOME/pluviar-sp/minhas-estacoes.csv (~/.local/share/... by default).
QString ArquivoMinhasEstacoes();

// One line of the file, without its end. EConvertError, in Portuguese, naming the field
// that is wrong: seven fields; a name and a source, neither empty; coordinates as
// pluviar-cli reads them; a whole altitude from -100 to 3000 m; R and the half-width
// finite and positive.
MinhaEstacao MinhaEstacaoDaLinha(QStringView linha);
// The line that MinhaEstacaoDaLinha reads back as the same station.
QString LinhaDaMinhaEstacao(const MinhaEstacao& estacao);

// The stations of the file, in its order; none when nothing is under the name. A file that
// cannot be read, is not UTF-8, lacks the header, has a damaged line or a name twice is
// refused whole with EInOutError naming the file and the line: no station is taken from it.
std::vector<MinhaEstacao> LeMinhasEstacoes(const QString& arquivo);

// Writes the stations (header first) safely: the old file stays whole until the new one is
// complete. Creates the folder. EInOutError when it cannot.
void GravaMinhasEstacoes(const QString& arquivo, const std::vector<MinhaEstacao>& estacoes);

// Appends one station to the file (created when absent): what a window or the command line
// calls to keep a measured value. EInOutError when the file is damaged or a station of the
// same name is there already; EConvertError when the station could not be read back.
void AcrescentaMinhaEstacao(const QString& arquivo, const MinhaEstacao& estacao);

// Removes the station of this name; false when there is none.
bool RemoveMinhaEstacao(const QString& arquivo, const QString& nome);
