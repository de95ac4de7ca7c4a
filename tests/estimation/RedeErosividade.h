#pragma once
// The erosivity query of the coordinate texts, kept for the tests as the reference the
// program's numbers are held to: the stored value of the station whose coordinate texts
// equal the place asked for, or else the estimate of the neural network from the texts.

#include "common/Excecoes.h"
#include "database/BDErosividade.h"
#include "estimation/Matriz.h"
#include "estimation/RedeNeural.h"

#include <QString>
#include <QStringView>

#include <cstdint>

struct ParametrosRede;

// The run time's text-to-number conversion as the coordinate texts use it: blanks before
// and after are skipped, one leading sign is allowed, then digits with at most one
// decimal separator ("." or ","), at least one digit. Anything else raises EConvertError
// "'%s' is not a valid floating point value" with the text in place of %s.
long double ConverteReal(QStringView texto);

// Piece n (0, 1 or 2) of a coordinate text: characters 1-2, 4-5 or 7-8. A text too short
// for the piece raises EConvertError "'%s' is not a valid floating point value" with the
// part of the piece it has; nothing beyond the text is read.
QStringView ParteDaCoordenada(QStringView texto, int n);

// The value of a coordinate text as the network was trained on it:
// number("-" + DD) + (number(MM) + number(SS) / 60) / 60, i.e. -DD + MM/60 + SS/3600,
// with the minus on the degrees only (the parameter files rely on this convention).
// Characters 3, 6 and 9 are not examined. A text shorter than eight characters raises the
// conversion error for its first incomplete piece; nothing beyond the text is read.
double ValorDeEntrada(QStringView texto);

class RedeErosividade {
public:
    enum class OrigemValor { Nenhuma, Estacao, Rede };

    // Erosivity of the last query that completed; 0.0 before the first.
    double erosividade = 0.0;

    // Where the last completed result came from (Nenhuma before the first query).
    OrigemValor Fonte() const { return fonte_; }

    // The first station (in list order) whose latitude and longitude texts equal the
    // arguments exactly gives its stored value; otherwise the network estimates the
    // place. On any error (a text that is not a number, an arithmetic error, matrices
    // that do not fit: ERedeInvalida) Erosividade and Fonte() keep their values.
    void Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                 const QString& longitudeTexto, std::int32_t altitude, const Matriz& W1, const Matriz& W2,
                 const Matriz& W3, const Matriz& b1, const Matriz& b2, const Matriz& b3, const Matriz& minp,
                 const Matriz& maxp, const Matriz& mint, const Matriz& maxt);

    // The same with the loaded parameters. When their loading failed, an estimate raises
    // ERedeInvalida with the loader's message (ParametrosRede::Falha); a station's place
    // still gives its stored value.
    void Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                 const QString& longitudeTexto, std::int32_t altitude, const ParametrosRede& rede);

private:
    void Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                 const QString& longitudeTexto, std::int32_t altitude, const Matriz& W1, const Matriz& W2,
                 const Matriz& W3, const Matriz& b1, const Matriz& b2, const Matriz& b3, const Matriz& minp,
                 const Matriz& maxp, const Matriz& mint, const Matriz& maxt, const QString& falhaCarga);

    OrigemValor fonte_ = OrigemValor::Nenhuma;
    Matriz entrada_; // the 3 x 1 input, kept to spare an allocation per estimate
};
