#pragma once
// The land around the state: the neighbouring states and countries of a box around it,
// so that a place refused for lying outside the state can say where it is instead (in
// Minas Gerais, in the sea, in Paraguay).
//
// Layer "sp_vizinhos" of the data folder (.shp, .shx, .dbf), polygons in signed degrees,
// with the text fields TIPO, NOME and LOCATIVO (Windows-1252):
//   TIPO "area"    the box the layer covers (at least one record): inside it, a place on
//                  no region's land is in the sea;
//   TIPO "estado"  a Brazilian state: NOME "Minas Gerais", LOCATIVO "em Minas Gerais";
//   TIPO "pais"    a country: NOME "Paraguai" (LOCATIVO as for a state).
// The regions are clipped to the box and simplified (a hundred metres), so a place within
// a few hundred metres of a region's edge counts as in it.

#include "map/LeitorContorno.h"

#include <QString>

#include <vector>

struct RegiaoVizinha {
    enum class Tipo { Estado, Pais };
    Tipo tipo = Tipo::Estado;
    QString nome;     // "Minas Gerais", "Paraguai"
    QString locativo; // "em Minas Gerais", "no Paraguai"
};

class Vizinhanca {
public:
    // What a place is: beyond the box (or no layer), on a region's land, or in the sea.
    enum class Onde { Desconhecido, Regiao, Mar };
    struct Resposta {
        Onde onde = Onde::Desconhecido;
        const RegiaoVizinha* regiao = nullptr; // set for Onde::Regiao
    };

    // Empty: every place is Desconhecido (an older data folder without the layer).
    Vizinhanca() = default;
    // From the records of the layer (LeContornoComAtributos with TIPO, NOME, LOCATIVO).
    // EInOutError, in Portuguese naming `arquivo`, for a TIPO other than the three, a
    // region without a name or a locative, or no "area" record.
    Vizinhanca(const std::vector<FormaComAtributos>& registros, const QString& arquivo);

    // The layer's name inside the data folder and the fields it is read with.
    static inline const QString NomeCamada = QStringLiteral("sp_vizinhos");
    static QStringList Campos();

    bool Vazia() const { return areas_.empty(); }
    const std::vector<RegiaoVizinha>& Regioes() const { return regioes_; }

    // Where a point lies (x longitude, y latitude, signed degrees).
    Resposta Localiza(const PontoMapa& ponto) const;

private:
    struct Caixa {
        double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
        bool Contem(const PontoMapa& p, double margem = 0.0) const
        {
            return p.x >= xMin - margem && p.x <= xMax + margem && p.y >= yMin - margem && p.y <= yMax + margem;
        }
    };
    struct Terra {
        FormaContorno forma;
        Caixa caixa;
        std::size_t regiao = 0; // index into regioes_
    };
    std::vector<RegiaoVizinha> regioes_;
    std::vector<Terra> terras_;
    std::vector<FormaContorno> areas_;
};
