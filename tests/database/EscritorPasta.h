#pragma once
// A small data folder written by a test: ERSP.bin, the network's eleven matrix files, the
// altitude grid and the state's outline. The network and the grid default to the small
// ones most tests use; a test that needs its own passes them.

#include "tests/database/EscritorERSP.h"
#include "tests/map/CamadaTeste.h"

#include <QDir>
#include <QString>

#include <vector>

namespace ersp {

// A 3-1-1-1 network, row by row. The default gives, at a place (lat, lon, alt) in signed
// degrees and metres, ((3 tanh(2 tanh(a) - 0.2) + 0.05 + 1) / 2) 12000 + 2000 with
// a = 0.5 p1 + 0.25 p2 + 0.125 p3 + 0.1, each p scaled to [-1, 1] over minp..maxp.
struct RedePequena {
    std::vector<double> W1{0.5, 0.25, 0.125}, W2{2.0}, W3{3.0};
    std::vector<double> b1{0.1}, b2{-0.2}, b3{0.05}, tn{0.0};
    std::vector<double> minp{-26.0, -54.0, 0.0}, maxp{-19.0, -44.0, 2000.0};
    std::vector<double> mint{2000.0}, maxt{14000.0};
};

// The altitude grid sp_alt.txt, row by row.
struct GradePequena {
    int linhas = 2;
    int colunas = 2;
    std::vector<double> celulas{1, 2, 3, 4};
};

struct ConteudoPasta {
    std::vector<Estacao> estacoes;
    std::vector<Localidade> localidades;
    RedePequena rede{};
    GradePequena grade{};
    // The "state": by default map pixels 100 to 400 both ways (about 19.9° to 25.9° S,
    // 45.2° to 51.1° W).
    std::vector<camada_teste::Forma> contorno{{camada_teste::Quadrado(100, 100, 400, 400)}};
};

inline void GravaRede(const QString& pasta, const RedePequena& r)
{
    GravaMatriz(pasta, "W1.txt", 1, 3, r.W1);
    GravaMatriz(pasta, "W2.txt", 1, 1, r.W2);
    GravaMatriz(pasta, "W3.txt", 1, 1, r.W3);
    GravaMatriz(pasta, "b1.txt", 1, 1, r.b1);
    GravaMatriz(pasta, "b2.txt", 1, 1, r.b2);
    GravaMatriz(pasta, "b3.txt", 1, 1, r.b3);
    GravaMatriz(pasta, "tn.txt", 1, 1, r.tn);
    GravaMatriz(pasta, "minp.txt", 3, 1, r.minp);
    GravaMatriz(pasta, "maxp.txt", 3, 1, r.maxp);
    GravaMatriz(pasta, "mint.txt", 1, 1, r.mint);
    GravaMatriz(pasta, "maxt.txt", 1, 1, r.maxt);
}

// Writes every file of the folder `pasta`, which must exist.
inline void GravaPasta(const QString& pasta, const ConteudoPasta& c)
{
    Grava(QDir(pasta).filePath("ERSP.bin"), Monta(c.estacoes, c.localidades));
    GravaRede(pasta, c.rede);
    GravaMatriz(pasta, "sp_alt.txt", c.grade.linhas, c.grade.colunas, c.grade.celulas);
    camada_teste::Escreve(pasta, c.contorno);
}

} // namespace ersp
