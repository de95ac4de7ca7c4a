/*
 * Wraps the loaded parameters in a network that decides once, at construction, whether it can
 * estimate, and then evaluates in two ways. The constructor stores as problema_ either the
 * loader's failure or the first shape mismatch that ProblemaDasFormas finds. Estima refuses with
 * that sentence; Avalia takes it to be empty. Estima goes through the Matriz operations, whose
 * optional results each pass through Exige. Avalia repeats the same layers in plain doubles on
 * stack arrays.
 */
#include "estimation/RedeNeural.h"

#include "estimation/ArquivoModelo.h"
#include "estimation/FuncoesMatriz.h"

#include <cmath>
#include <optional>
#include <utility>

namespace {

QString Descreve(const char* nome, const Matriz& m)
{
    return QStringLiteral("%1 (%2 × %3)").arg(QString::fromUtf8(nome)).arg(m.Linhas()).arg(m.Colunas());
}

// Why the matrices cannot make an estimate, or an empty text when they fit together.
QString ProblemaDasFormas(const ParametrosRede& p)
{
    // tn is left out: the constructor clears it and no layer reads it.
    const std::pair<const char*, const Matriz*> todas[] = {
        {"W1", &p.W1}, {"W2", &p.W2},     {"W3", &p.W3},     {"b1", &p.b1},     {"b2", &p.b2},
        {"b3", &p.b3}, {"minp", &p.minp}, {"maxp", &p.maxp}, {"mint", &p.mint}, {"maxt", &p.maxt}};
    for (const auto& [nome, m] : todas)
        if (m->Linhas() < 1 || m->Colunas() < 1)
            return QStringLiteral("a matriz %1 está vazia").arg(QString::fromUtf8(nome));

    const auto incompativel = [](const char* a, const Matriz& ma, const char* b, const Matriz& mb) {
        return QStringLiteral("as matrizes %1 e %2 têm dimensões incompatíveis").arg(Descreve(a, ma), Descreve(b, mb));
    };
    // The checks follow the data flow (3 inputs, W1 and b1, W2 and b2, W3 and b3), so the mismatch
    // reported is the earliest layer's.
    if (p.W1.Colunas() != 3)
        return QStringLiteral("a matriz %1 deveria ter 3 colunas, uma por entrada").arg(Descreve("W1", p.W1));
    if (p.b1.Linhas() != p.W1.Linhas() || p.b1.Colunas() != 1)
        return incompativel("W1", p.W1, "b1", p.b1);
    if (p.W2.Colunas() != p.W1.Linhas())
        return incompativel("W1", p.W1, "W2", p.W2);
    if (p.b2.Linhas() != p.W2.Linhas() || p.b2.Colunas() != 1)
        return incompativel("W2", p.W2, "b2", p.b2);
    if (p.W3.Colunas() != p.W2.Linhas())
        return incompativel("W2", p.W2, "W3", p.W3);
    if (p.b3.Linhas() != p.W3.Linhas() || p.b3.Colunas() != 1)
        return incompativel("W3", p.W3, "b3", p.b3);
    // At least 3 rows, one per input; Avalia reads only rows 0 to 2.
    for (const auto& [nome, m] : {std::pair{"minp", &p.minp}, std::pair{"maxp", &p.maxp}})
        if (m->Linhas() < 3)
            return QStringLiteral("a matriz %1 deveria ter ao menos 3 linhas, uma por entrada").arg(Descreve(nome, *m));
    // One bound per output row of W3, since the output is denormalized row by row against them.
    for (const auto& [nome, m] : {std::pair{"mint", &p.mint}, std::pair{"maxt", &p.maxt}})
        if (m->Linhas() < p.W3.Linhas())
            return incompativel("W3", p.W3, nome, *m);
    return {};
}

Matriz Exige(std::optional<Matriz>&& m)
{
    // Unreachable once the shapes were checked; kept so that a change in the matrix
    // operations' contract cannot turn into a read outside a matrix.
    if (!m)
        throw ERedeInvalida(
            SemEstimativa(QStringLiteral("as dimensões das matrizes da rede não combinam")).toStdString());
    return std::move(*m);
}

} // namespace

QString SemEstimativa(const QString& causa)
{
    const QString frase = QStringLiteral("Não é possível estimar a erosividade: ") + causa;
    // A cause without a final full stop gets one; a cause that already ends in "." is left as it
    // is.
    return frase.endsWith(u'.') ? frase : frase + u'.';
}

RedeNeural::RedeNeural(ParametrosRede parametros) : p_(std::move(parametros))
{
    // tn is emptied here, so Parametros() never exposes it.
    p_.tn = Matriz();
    // A network that failed to load is empty; its loader's message says more than the
    // missing matrix would.
    if (!p_.falha.isEmpty())
        problema_ = SemEstimativa(p_.falha);
    else if (const QString formas = ProblemaDasFormas(p_); !formas.isEmpty())
        problema_ = SemEstimativa(formas);
}

double RedeNeural::Estima(std::int32_t latSegundos, std::int32_t lonSegundos, std::int32_t altitude) const
{
    if (!problema_.isEmpty())
        throw ERedeInvalida(problema_.toStdString());
    Matriz entrada;
    // A 3×1 column holds latitude, longitude and altitude, in the order the rows of minp and maxp
    // expect.
    entrada.Dimensiona(3, 1);
    entrada(0, 0) = ValorCoordenada(ConvencaoEntrada::Dobrada, latSegundos);
    entrada(1, 0) = ValorCoordenada(ConvencaoEntrada::Dobrada, lonSegundos);
    entrada(2, 0) = altitude;

    const Matriz p = NormalizaEntrada(entrada, p_.minp, p_.maxp);
    // Each hidden layer is tanh(W·x + b).
    const Matriz a1 = TangenteSigmoide(Exige(Exige(p_.W1.Multiplica(p)).Soma(p_.b1)));
    const Matriz a2 = TangenteSigmoide(Exige(Exige(p_.W2.Multiplica(a1)).Soma(p_.b2)));
    Matriz saida = Exige(Exige(p_.W3.Multiplica(a2)).Soma(p_.b3));
    // The output layer is linear and is then mapped back from −1..1 to the range of mint..maxt.
    const Matriz r = DesnormalizaSaida(Linear(saida), p_.mint, p_.maxt);
    if (r.Linhas() < 1 || r.Colunas() < 1)
        throw ERedeInvalida(SemEstimativa(QStringLiteral("a rede não produziu resultado")).toStdString());
    return r(0, 0);
}

double RedeNeural::Avalia(const double entrada[3]) const
{
    const int h1 = p_.W1.Linhas();
    const int h2 = p_.W2.Linhas();
    const double* W1 = p_.W1.Dados(); // row by row
    const double* W2 = p_.W2.Dados();
    const double* W3 = p_.W3.Dados();
    double p[3];
    // Maps minp..maxp onto −1..1. With min 0, max 1000 and an input of 250: 2·250/1000 − 1 = −0.5.
    for (int i = 0; i < 3; ++i)
        p[i] = 2.0 * (entrada[i] - p_.minp(i, 0)) / (p_.maxp(i, 0) - p_.minp(i, 0)) - 1.0;
    // h1 and h2 must be at most MaximoNeuronios, since these arrays hold no more.
    double a1[MaximoNeuronios], a2[MaximoNeuronios];
    for (int j = 0; j < h1; ++j) {
        double z = p_.b1(j, 0);
        for (int i = 0; i < 3; ++i)
            z += W1[3 * j + i] * p[i];
        a1[j] = std::tanh(z);
    }
    for (int k = 0; k < h2; ++k) {
        double z = p_.b2(k, 0);
        for (int j = 0; j < h1; ++j)
            z += W2[h1 * k + j] * a1[j];
        a2[k] = std::tanh(z);
    }
    double y = p_.b3(0, 0);
    // Only row 0 of W3 is read, which gives the first output alone.
    for (int k = 0; k < h2; ++k)
        y += W3[k] * a2[k];
    const double mint = p_.mint(0, 0), maxt = p_.maxt(0, 0);
    // y = −1 gives mint, y = 1 gives maxt and y = 0 gives their midpoint.
    return (y + 1.0) * 0.5 * (maxt - mint) + mint;
}
