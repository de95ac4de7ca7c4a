/*
 * Writes a trained network's weights, biases, scaling bounds and scaled targets as text matrices,
 * one file each. Every file goes through EscreveMatriz, which checks every value and writes the
 * file whole.
 */
#include "tools/treina/ArquivosRede.h"

#include "common/Excecoes.h"
#include "tools/treina/Rede.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QDir>
#include <QSaveFile>

namespace {

// The text is built in memory and written through QSaveFile, so the file is replaced only when
// commit succeeds; a failure throws with the file's error string.
void EscreveMatriz(const QString& arquivo, int linhas, int colunas, const double* v)
{
    std::string s = std::to_string(linhas) + ' ' + std::to_string(colunas) + '\n';
    for (int i = 0; i < linhas; ++i) {
        for (int j = 0; j < colunas; ++j) {
            const double x = v[i * colunas + j];
            if (!std::isfinite(x))
                throw ERangeError("a network parameter is not a finite number");
            // 32 bytes hold the shortest round-trip form of any double from to_chars.
            char buf[32];
            const auto fim = std::to_chars(buf, buf + sizeof buf, x).ptr;
            if (j > 0)
                s += ' ';
            s.append(buf, fim);
        }
        s += '\n';
    }
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(s.data(), static_cast<qint64>(s.size())) != static_cast<qint64>(s.size()) || !f.commit())
        throw EInOutError((arquivo + QStringLiteral(": ") + f.errorString()).toUtf8().toStdString());
}

} // namespace

void EscreveRede(const Rede& r, const std::vector<double>& alvos, const QString& pasta)
{
    const QDir d(pasta);
    // W1 is h1 × 3, one column per network input; W3 is a single row.
    EscreveMatriz(d.filePath(QStringLiteral("W1.txt")), r.h1, 3, r.W1());
    EscreveMatriz(d.filePath(QStringLiteral("W2.txt")), r.h2, r.h1, r.W2());
    EscreveMatriz(d.filePath(QStringLiteral("W3.txt")), 1, r.h2, r.W3());
    EscreveMatriz(d.filePath(QStringLiteral("b1.txt")), r.h1, 1, r.b1());
    EscreveMatriz(d.filePath(QStringLiteral("b2.txt")), r.h2, 1, r.b2());
    EscreveMatriz(d.filePath(QStringLiteral("b3.txt")), 1, 1, r.b3());

    std::vector<double> tn;
    for (double t : alvos)
        tn.push_back(2.0 * (t - r.mint) / (r.maxt - r.mint) - 1.0);
    EscreveMatriz(d.filePath(QStringLiteral("tn.txt")), 1, static_cast<int>(tn.size()), tn.data());
    EscreveMatriz(d.filePath(QStringLiteral("minp.txt")), 3, 1, r.minp.data());
    EscreveMatriz(d.filePath(QStringLiteral("maxp.txt")), 3, 1, r.maxp.data());
    EscreveMatriz(d.filePath(QStringLiteral("mint.txt")), 1, 1, &r.mint);
    EscreveMatriz(d.filePath(QStringLiteral("maxt.txt")), 1, 1, &r.maxt);
}
