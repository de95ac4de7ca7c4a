// What the commands of pluviar-cli share: the options, the exit codes and
// the helpers that write their columns. Each command lives in its own file.

#pragma once

#include "chuva/ErosividadeChuva.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/PerdaSolo.h"
#include "location/ConsultaLocal.h"
#include "location/PastaDados.h"
#include "raster/GradeRaster.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

class Saida;

constexpr int Sucesso = 0;
constexpr int LinhaComErro = 1;
constexpr int ErroDeUso = 2;

// chuva: the record, how to read it, the storm rules and the place.
struct OpcoesChuva {
    QString arquivo;
    OpcoesLeitura leitura;
    CriteriosChuva criterios;
    QString eventos; // --eventos: the storms' CSV to write
    std::optional<double> latitude, longitude, altitude;
    // The rules as given: the preset, then each threshold laid over it (see CriteriosFinais).
    QString criterio = QStringLiteral("rusle");
    std::optional<double> separacaoH, separacaoMm, minimoMm, minimo15Mm, falhasMax, intervalo, balde;
};

struct Opcoes {
    QString pasta; // --dados: the data folder
    bool exato = false;
    bool mensal = false;
    bool cabecalho = false;
    bool id = false;                                // estimar, fator-c, perda: an identifier before each place
    bool semMinhasEstacoes = false;                 // the shipped surface, without the user's stations
    QString saida;                                  // grade: the GeoTIFF to write
    std::int32_t passo = PassoPadraoSegundos;       // grade: seconds of arc between cells
    std::optional<std::pair<QDate, QDate>> periodo; // estimar, perda: --periodo
    QString estagios;                               // fator-c, perda: the stages file
    // perda: the factors given; C may come from the stages instead.
    std::optional<double> k, l, s, c, p;
    OpcoesChuva chuva;
    QStringList argumentos; // the command's positional arguments
};

// The columns a command adds after estimar's own for each place: their names for the
// header (each after a ";"), how many there are (an error line leaves them empty), and
// their values for a place and its twelve monthly EI30 values (each after a ";").
struct ColunasExtras {
    QString nomes;
    int quantas = 0;
    std::function<QString(const ResultadoLocal&, const ValoresMensais&)> valores;
};

// A message on standard error, after the program's name.
void Erro(const QString& mensagem);

// An argument of the command line quoted in a message: cut to a line's worth, control
// characters escaped.
QString EcoArgumento(const QString& texto);

// Every digit of a double: the shortest text that reads back as the same value.
std::string Exato(double valor);

// A text of a data file or of the input as one field of an output line: a ';' would split
// the record and a CR, LF or NUL forge or cut one, so they, the backslash and every other
// control character are written as \xHH.
QString Campo(const QString& texto);

// A message in a line of output, long enough for any of the program's.
constexpr qsizetype MaxMensagem = 4096;

// Numbers appended to a line of output, as the program has always written them, with
// std::to_chars rather than through QString:
// every digit (the shortest text that reads back as the same double);
void EscreveExato(std::string& linha, double valor);
// the report's format, FormataRelatorio: rounded half away from zero, "0" for zero;
void EscreveRelatorio(std::string& linha, double valor);
// one decimal, an exact tie rounded away from zero (QString::number(valor, 'f', 1));
void EscreveUmaCasa(std::string& linha, double valor);
// a whole number.
void EscreveInteiro(std::string& linha, long long valor);
// a text, in UTF-8.
void EscreveTexto(std::string& linha, const QString& texto);

// The twelve monthly columns, each after a ";": every digit, or one decimal.
void EscreveColunasMensais(std::string& linha, const ValoresMensais& ei30, bool exato);

// The header line, when --cabecalho asked for it; `extras` (each after a ";") go last.
void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes, const QString& extras = {});

// What the table of commands runs (Comandos.cpp): each checks what its options must say
// together, loads what it needs and writes its output. Each returns the exit code;
// errors that end the command are exceptions.
int ExecutaEstacoes(const Opcoes& opcoes);
int ExecutaLocalidades(const Opcoes& opcoes);
int ExecutaEstimar(const Opcoes& opcoes);
int ExecutaFatorC(const Opcoes& opcoes);
int ExecutaPerda(const Opcoes& opcoes);
int ExecutaGrade(const Opcoes& opcoes);
int ExecutaChuva(const Opcoes& opcoes);
int ExecutaMinhasEstacoes(const Opcoes& opcoes);

// Loads `partes` of the folder of --dados for a command that lists it or answers places:
// a failed monthly table (when asked for), a failed seats' table and, with `exigeGrade`,
// a failed altitude grid end the run; the folder's warnings go to standard error; the
// user's stations join the model unless --sem-minhas-estacoes.
void CarregaPasta(PastaDados& d, const Opcoes& opcoes, const PartesPasta& partes, bool exigeGrade = false);
// The network, the grid and the outline, and the monthly values when `mensal`.
PartesPasta PartesParaLugares(bool mensal);
// Runs `comando` on standard output, then flushes and closes it (a failed write throws).
int EscreveNaSaida(const std::function<int(Saida&)>& comando);
// chuva's rules: the preset of --criterio with each threshold given laid over it, checked,
// and the series' interval and the bucket's depth.
void CriteriosFinais(OpcoesChuva& chuva);

// The commands' bodies, on a loaded folder.
int Estacoes(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int Localidades(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int Estimar(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int FatorCDosLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int PerdaDosLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
// minhas-estacoes listar | adicionar LINHA | remover NOME: the user's stations file.
int MinhasEstacoes(const QStringList& argumentos, const Opcoes& opcoes, Saida& saida);

// estimar's loop over the places of standard input, with a command's own columns after
// estimar's (and after the monthly ones with --mensal). With extras the monthly values are
// needed, and the folder's monthly values must be loaded.
int EstimaLugares(const PastaDados& d, const Opcoes& opcoes, Saida& saida, const ColunasExtras* extras);

// A number for the output: every digit with --exato, else `casas` decimals.
QString Numero(double valor, int casas, bool exato);

// The period's columns of estimar and perda.
ColunasExtras ColunasPeriodo(const Opcoes& opcoes);
int Grade(const PastaDados& d, const Opcoes& opcoes);
// `falhaPasta`: why the data folder could not be loaded (the comparison with the map is
// then left out), empty when it was.
int ChuvaDoRegistro(const PastaDados& d, const QString& falhaPasta, const Opcoes& opcoes, Saida& saida);

} // namespace cli
