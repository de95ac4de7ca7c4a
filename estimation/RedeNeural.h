#pragma once
// The neural network of a data folder, held once and evaluated from whole seconds of arc:
// the estimate of a folder without a model file, and the network under the model's
// kriging of its residuals.

#include "common/Excecoes.h"
#include "estimation/ParametrosRede.h"

#include <QString>

#include <cstdint>

// The network's matrices are missing, empty or of shapes that do not fit together, so
// no estimate can be made. The message (Portuguese) names the cause.
class ERedeInvalida : public Exception {
public:
    using Exception::Exception;
};

// The one sentence every estimate that cannot run fails with: "Não é possível estimar a
// erosividade: " and the cause, with a full stop when the cause ends without one.
QString SemEstimativa(const QString& causa);

class RedeNeural {
public:
    // The double kernel (Avalia) keeps its layers on the stack.
    static constexpr int MaximoNeuronios = 16;

    RedeNeural() = default;
    // Takes the loaded parameters (the unused tn is dropped). Never throws: a network that
    // failed to load or whose shapes do not fit keeps why (Problema).
    explicit RedeNeural(ParametrosRede parametros);

    // Empty when the network can estimate; otherwise the one sentence (SemEstimativa)
    // every estimate fails with: the loader's failure, or the shapes that do not fit
    // (W1 h1×3, b1 h1×1, W2 h2×h1, b2 h2×1, W3 o×h2, b3 o×1, minp/maxp at least 3×1,
    // mint/maxt at least o×1).
    const QString& Problema() const { return problema_; }
    const ParametrosRede& Parametros() const { return p_; }

    // The value at a place (whole seconds south and west; altitude in metres) as folders
    // without a model file always gave it: each coordinate converted as its text
    // DD°MM'SS" was, -DD + (MM + SS/60)/60 in extended precision with the minus on the
    // degrees only (ValorCoordenada, ConvencaoEntrada::Dobrada), then the network in the
    // extended arithmetic of FuncoesMatriz.h, first output. ERedeInvalida when Problema()
    // is not empty; the arithmetic's own errors (EOverflow...) as they arise.
    double Estima(std::int32_t latSegundos, std::int32_t lonSegundos, std::int32_t altitude) const;

    // The first output for inputs already converted, in double precision, as the model
    // was trained: for a network without Problema(), of at most MaximoNeuronios per layer.
    double Avalia(const double entrada[3]) const;

private:
    ParametrosRede p_;
    QString problema_;
};
