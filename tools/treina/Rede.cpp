/*
 * Implements the 3-h1-h2-1 tanh network and its fit. Layout maps each parameter block to an offset
 * in one flat weight vector, and Propaga runs the forward pass, adding the backward pass for the
 * output's gradient when asked. Problema holds the scaled training pairs with the penalised
 * squared-error cost, and minimises it by Levenberg-Marquardt, solving each damped system with
 * ResolveCholesky. Treina takes the scaling ranges from the data, scales the pairs and minimises
 * from several seeded random starts, keeping the lowest final cost; Rede::Preve scales an input
 * the same way and unscales the output.
 */
#include "tools/treina/Rede.h"

#include "common/Excecoes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Offsets of the parameter blocks inside Rede::pesos.
struct Layout {
    // Blocks follow each other in the order of Rede.h's accessors. For h1 = 6, h2 = 3: W1 at
    // 0..17, b1 at 18..23, W2 at 24..41, b2 at 42..44, W3 at 45..47, b3 at 48, total 49.
    int h1, h2;
    int W1() const { return 0; }
    int b1() const { return 3 * h1; }
    int W2() const { return 4 * h1; }
    int b2() const { return 4 * h1 + h2 * h1; }
    int W3() const { return 4 * h1 + h2 * h1 + h2; }
    int b3() const { return 4 * h1 + h2 * h1 + 2 * h2; }
    int total() const { return b3() + 1; }
};

// Maps [lo, hi] onto [-1, 1]: lo = 0, hi = 1000, v = 250 gives -0.5. Needs hi > lo, which Treina
// checks; values outside the training range land beyond [-1, 1].
double Escala(double v, double lo, double hi) { return 2.0 * (v - lo) / (hi - lo) - 1.0; }

// Output on the scaled input p; when `grad` is given, also dy/dw for every parameter.
double Propaga(const Layout& L, const std::vector<double>& w, const Entrada& p, double* grad)
{
    std::vector<double> a1(L.h1), a2(L.h2);
    for (int j = 0; j < L.h1; ++j) {
        double z = w[L.b1() + j];
        for (int i = 0; i < 3; ++i)
            z += w[L.W1() + 3 * j + i] * p[i];
        a1[j] = std::tanh(z);
    }
    for (int k = 0; k < L.h2; ++k) {
        double z = w[L.b2() + k];
        for (int j = 0; j < L.h1; ++j)
            z += w[L.W2() + L.h1 * k + j] * a1[j];
        a2[k] = std::tanh(z);
    }
    double y = w[L.b3()];
    for (int k = 0; k < L.h2; ++k)
        y += w[L.W3() + k] * a2[k];
    // Backpropagation of y alone: tanh' = 1 - tanh², so dy/dz2[k] = W3[k] (1 - a2[k]²). d1 gathers
    // dy/da1[j] over every k before the first layer's tanh' is applied. grad needs L.total()
    // entries, and each of them is written.
    if (grad) {
        grad[L.b3()] = 1.0;
        std::vector<double> d1(L.h1, 0.0);
        for (int k = 0; k < L.h2; ++k) {
            grad[L.W3() + k] = a2[k];
            const double d2 = w[L.W3() + k] * (1.0 - a2[k] * a2[k]);
            grad[L.b2() + k] = d2;
            for (int j = 0; j < L.h1; ++j) {
                grad[L.W2() + L.h1 * k + j] = d2 * a1[j];
                d1[j] += d2 * w[L.W2() + L.h1 * k + j];
            }
        }
        for (int j = 0; j < L.h1; ++j) {
            const double d = d1[j] * (1.0 - a1[j] * a1[j]);
            grad[L.b1() + j] = d;
            for (int i = 0; i < 3; ++i)
                grad[L.W1() + 3 * j + i] = d * p[i];
        }
    }
    return y;
}

// Solves A x = b in place for a symmetric positive definite A (n x n, row by row) by
// Cholesky; false when A is not positive definite.
bool ResolveCholesky(std::vector<double>& A, std::vector<double>& b, int n)
{
    // Overwrites A's lower triangle with the Cholesky factor L; only lower entries are read. !(d >
    // 0) also rejects a NaN pivot.
    for (int j = 0; j < n; ++j) {
        double d = A[j * n + j];
        for (int k = 0; k < j; ++k)
            d -= A[j * n + k] * A[j * n + k];
        if (!(d > 0.0))
            return false;
        d = std::sqrt(d);
        A[j * n + j] = d;
        for (int i = j + 1; i < n; ++i) {
            double s = A[i * n + j];
            for (int k = 0; k < j; ++k)
                s -= A[i * n + k] * A[j * n + k];
            A[i * n + j] = s / d;
        }
    }
    // Forward substitution, L y = b.
    for (int i = 0; i < n; ++i) {
        double s = b[i];
        for (int k = 0; k < i; ++k)
            s -= A[i * n + k] * b[k];
        b[i] = s / A[i * n + i];
    }
    // Back substitution, L^T x = y, reading L by columns; b ends holding x.
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < n; ++k)
            s -= A[k * n + i] * b[k];
        b[i] = s / A[i * n + i];
    }
    return true;
}

// A uniform draw in [-1, 1) built from the generator's raw bits: the standard
// distributions are implementation-defined, and the files must not change with the
// standard library.
double Uniforme(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-52 - 1.0; }

class Problema {
public:
    // The penalty mask is 1 on every W1, W2 and W3 entry and 0 on the biases. p_ and t_ are
    // references, so the vectors passed in must outlive the Problema.
    Problema(const Layout& L, const std::vector<Entrada>& p, const std::vector<double>& t, double penalidade)
        : L_(L), p_(p), t_(t), penalidade_(penalidade), penalizado_(L.total(), 0.0)
    {
        for (int i = 0; i < L.b1(); ++i)
            penalizado_[L.W1() + i] = 1.0;
        for (int i = 0; i < L.h2 * L.h1; ++i)
            penalizado_[L.W2() + i] = 1.0;
        for (int i = 0; i < L.h2; ++i)
            penalizado_[L.W3() + i] = 1.0;
    }

    double Custo(const std::vector<double>& w) const
    {
        double c = 0.0;
        for (std::size_t n = 0; n < p_.size(); ++n) {
            const double e = Propaga(L_, w, p_[n], nullptr) - t_[n];
            c += e * e;
        }
        for (int i = 0; i < L_.total(); ++i)
            c += penalidade_ * penalizado_[i] * w[i] * w[i];
        return c;
    }

    // Levenberg-Marquardt from w; returns the final cost.
    double Minimiza(std::vector<double>& w, int maxIteracoes) const
    {
        // g = J^T e + penalty·w and JtJ + penalty·mask are half the gradient and the Gauss-Newton
        // Hessian of Custo, so w - delta is the damped Gauss-Newton step. mu carries over between
        // iterations.
        const int P = L_.total();
        std::vector<double> JtJ(P * P), g(P), jn(P), A, delta, tentativa(P);
        double custo = Custo(w);
        double mu = 1e-3;
        for (int it = 0; it < maxIteracoes; ++it) {
            std::fill(JtJ.begin(), JtJ.end(), 0.0);
            std::fill(g.begin(), g.end(), 0.0);
            for (std::size_t n = 0; n < p_.size(); ++n) {
                const double e = Propaga(L_, w, p_[n], jn.data()) - t_[n];
                for (int a = 0; a < P; ++a) {
                    g[a] += jn[a] * e;
                    // Only the lower triangle is summed here; the loop below mirrors it into the
                    // upper one.
                    for (int b = 0; b <= a; ++b)
                        JtJ[a * P + b] += jn[a] * jn[b];
                }
            }
            for (int a = 0; a < P; ++a) {
                g[a] += penalidade_ * penalizado_[a] * w[a];
                JtJ[a * P + a] += penalidade_ * penalizado_[a];
                for (int b = 0; b < a; ++b)
                    JtJ[b * P + a] = JtJ[a * P + b];
            }
            bool melhorou = false;
            // A failed step, whether A is not positive definite or the cost does not fall, raises
            // mu tenfold. From 1e-3, three failures reach 1, and an accepted step then leaves 0.1
            // for the next iteration. Past 1e12 the search gives up.
            while (mu < 1e12) {
                A = JtJ;
                for (int a = 0; a < P; ++a)
                    A[a * P + a] += mu;
                delta.assign(g.begin(), g.end());
                if (ResolveCholesky(A, delta, P)) {
                    for (int a = 0; a < P; ++a)
                        tentativa[a] = w[a] - delta[a];
                    const double novo = Custo(tentativa);
                    if (novo < custo) {
                        // A decrease of at most 1e-12 of the cost is still kept but ends the
                        // minimisation, as does reaching maxIteracoes.
                        const bool estagnou = custo - novo <= 1e-12 * custo;
                        w.swap(tentativa);
                        custo = novo;
                        mu = std::max(mu * 0.1, 1e-12);
                        melhorou = !estagnou;
                        break;
                    }
                }
                mu *= 10.0;
            }
            if (!melhorou)
                break;
        }
        return custo;
    }

private:
    Layout L_;
    const std::vector<Entrada>& p_;
    const std::vector<double>& t_;
    double penalidade_;
    std::vector<double> penalizado_;
};

} // namespace

int NumeroPesos(int h1, int h2) { return Layout{h1, h2}.total(); }

double Rede::Preve(const Entrada& x) const
{
    Entrada p;
    for (int i = 0; i < 3; ++i)
        p[i] = Escala(x[i], minp[i], maxp[i]);
    const double y = Propaga(Layout{h1, h2}, pesos, p, nullptr);
    // Undoes the target's scaling: y = 0 with mint = 2000, maxt = 10000 gives 6000.
    return (y + 1.0) * 0.5 * (maxt - mint) + mint;
}

Rede Treina(const std::vector<Entrada>& x, const std::vector<double>& t, const Hiperparametros& h,
            const OpcoesTreino& opcoes)
{
    if (x.size() != t.size() || x.size() < 2)
        throw ERangeError("training needs at least two stations");
    // !(penalidade >= 0) also rejects NaN.
    if (h.h1 < 1 || h.h2 < 1 || !(h.penalidade >= 0.0) || opcoes.reinicios < 1)
        throw ERangeError("layer sizes and restarts must be positive, the penalty not negative");

    Rede r;
    r.h1 = h.h1;
    r.h2 = h.h2;
    for (int i = 0; i < 3; ++i) {
        r.minp[i] = r.maxp[i] = x[0][i];
        for (const Entrada& e : x) {
            r.minp[i] = std::min(r.minp[i], e[i]);
            r.maxp[i] = std::max(r.maxp[i], e[i]);
        }
        // A single-valued input would make Escala divide by zero.
        if (!(r.maxp[i] > r.minp[i]))
            throw ERangeError("an input takes a single value in the training data");
    }
    r.mint = *std::min_element(t.begin(), t.end());
    r.maxt = *std::max_element(t.begin(), t.end());
    if (!(r.maxt > r.mint))
        throw ERangeError("the target takes a single value in the training data");

    std::vector<Entrada> p(x.size());
    std::vector<double> ts(t.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        for (int i = 0; i < 3; ++i)
            p[n][i] = Escala(x[n][i], r.minp[i], r.maxp[i]);
        ts[n] = Escala(t[n], r.mint, r.maxt);
    }

    const Layout L{h.h1, h.h2};
    const Problema problema(L, p, ts, h.penalidade);
    // One generator serves every restart, so each start depends on the draws before it, and a
    // given seed always gives the same starts.
    std::mt19937_64 gerador(opcoes.semente);
    double melhor = std::numeric_limits<double>::infinity();
    for (int k = 0; k < opcoes.reinicios; ++k) {
        // Inputs and hidden activations lie in [-1, 1]: draw each layer's weights so that
        // its sums start in the sigmoid's sensitive range.
        std::vector<double> w(L.total());
        // W1 and b1 are contiguous (4·h1 entries) and share the unit range.
        for (int i = 0; i < L.b1() + L.h1; ++i)
            w[L.W1() + i] = Uniforme(gerador);
        // The second layer sums h1 terms, so its weights and biases shrink by 1/sqrt(h1): 0.408
        // for h1 = 6.
        const double s2 = 1.0 / std::sqrt(static_cast<double>(h.h1));
        for (int i = 0; i < L.h2 * L.h1 + L.h2; ++i)
            w[L.W2() + i] = s2 * Uniforme(gerador);
        const double s3 = 1.0 / std::sqrt(static_cast<double>(h.h2));
        // h2 + 1 entries: W3 and then b3.
        for (int i = 0; i <= L.h2; ++i)
            w[L.W3() + i] = s3 * Uniforme(gerador);
        const double custo = problema.Minimiza(w, opcoes.maxIteracoes);
        // Strict comparison: a tie keeps the earlier restart.
        if (custo < melhor) {
            melhor = custo;
            r.pesos = std::move(w);
        }
    }
    return r;
}
