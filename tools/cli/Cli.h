// What the commands of pluviar-cli share: the options, the exit codes and
// the helpers that write their columns. Each command lives in its own file.

#pragma once

#include "DistribuicaoMensal.h"
#include "GradeRaster.h"
#include "PastaDados.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace cli {

class Saida;

constexpr int Sucesso = 0;
constexpr int LinhaComErro = 1;
constexpr int ErroDeUso = 2;

extern const char* const TextoAjuda;

struct Opcoes {
    bool exato = false;
    bool mensal = false;
    bool cabecalho = false;
    QString saida;                            // grade: the GeoTIFF to write
    std::int32_t passo = PassoPadraoSegundos; // grade: seconds of arc between cells
};

// A message on standard error, after the program's name.
void Erro(const QString& mensagem);

// Every digit of a double: the shortest text that reads back as the same value.
std::string Exato(double valor);

// The twelve monthly columns, each after a ";".
QString ColunasMensais(const ValoresMensais& ei30, bool exato);

// The header line, when --cabecalho asked for it.
void Cabecalho(Saida& saida, const QString& colunas, const Opcoes& opcoes);

// The commands. Each returns the exit code; errors that end the command are exceptions.
int Estacoes(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int Localidades(const PastaDados& d, Saida& saida);
int Estimar(const PastaDados& d, const Opcoes& opcoes, Saida& saida);
int Grade(const PastaDados& d, const Opcoes& opcoes);

} // namespace cli
