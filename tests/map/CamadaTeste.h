#pragma once
// Writes small "sp_lim" layers with shapelib for the map tests and benchmarks. Rings are
// given in map pixels of the state map and stored in signed geographic degrees, as a real
// layer stores them.

#include "map/TransformacaoMapa.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <shapefil.h>

#include <stdexcept>
#include <vector>

namespace camada_teste {

struct Ponto {
    double x, y;
};
using Anel = std::vector<Ponto>;
using Forma = std::vector<Anel>; // an empty shape is written as a null record

// Axis-aligned square ring from (x0, y0) to (x1, y1), map pixels.
inline Anel Quadrado(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Writes pasta/sp_lim.{shp,shx,dbf}. tipo lets a test write a layer of another type.
inline void Escreve(const QString& pasta, const std::vector<Forma>& formas, int tipo = SHPT_POLYGON,
                    const TransformacaoMapa& transformacao = TransformacaoSaoPaulo)
{
    const QByteArray base = QFile::encodeName(QDir(pasta).filePath(QStringLiteral("sp_lim")));
    SHPHandle shp = SHPCreate(base.constData(), tipo);
    DBFHandle dbf = DBFCreate(base.constData());
    if (!shp || !dbf)
        throw std::runtime_error("cannot create the test layer");
    DBFAddField(dbf, "ID", FTInteger, 9, 0);
    int id = 0;
    for (const Forma& forma : formas) {
        std::vector<int> partes;
        std::vector<double> xs, ys;
        for (const Anel& anel : forma) {
            partes.push_back(static_cast<int>(xs.size()));
            for (const Ponto& p : anel) {
                xs.push_back(-transformacao.longitude(p.x));
                ys.push_back(-transformacao.latitude(p.y));
            }
        }
        SHPObject* obj = forma.empty()
                             ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                             : SHPCreateObject(tipo, -1, static_cast<int>(partes.size()), partes.data(), nullptr,
                                               static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
        SHPWriteObject(shp, -1, obj);
        SHPDestroyObject(obj);
        DBFWriteIntegerAttribute(dbf, id, 0, id + 1);
        ++id;
    }
    SHPClose(shp);
    DBFClose(dbf);
}

} // namespace camada_teste
