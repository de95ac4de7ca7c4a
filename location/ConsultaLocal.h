#pragma once
// One road from a place to its value, shared by the query window and pluviar-cli: a
// station record, a locality record, typed coordinate texts or a map pixel each give one
// ResultadoLocal, or an exception that says, in Portuguese, why there is none. Nothing here
// knows about widgets; the window only shows what it is given.

#include "DistribuicaoMensal.h"
#include "Localizacao.h"
#include "TransformacaoMapa.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class PastaDados;

enum class FonteValor { Estacao, Estimativa };

// A place and its value, captured together.
struct ResultadoLocal {
    QString nome;         // station or locality name; "Não definida" for any other place
    QString txtLatitude;  // DD°MM'SS", degrees south
    QString txtLongitude; // DD°MM'SS", degrees west
    std::int32_t latitudeSegundos = 0;
    std::int32_t longitudeSegundos = 0;
    std::int32_t altitude = 0; // metres
    double valor = 0.0;        // MJ mm h-1 ha-1 ano-1
    FonteValor fonte = FonteValor::Estimativa;
    // Half-width of the 90 % interval of an estimate; empty for a station's stored value,
    // and for a data folder whose model gives none.
    std::optional<double> meiaLargura90;
    QStringList avisos; // short Portuguese warnings about the estimate
    PontoPixel marca;   // the place on the map, not rounded
    QPoint pixelMarca;  // the marker's pixel (marca rounded halves to even)

    double latitude() const { return GrausDeSegundos(latitudeSegundos); }
    double longitude() const { return GrausDeSegundos(longitudeSegundos); }
};

// What the map shows under the pointer before anything is chosen.
struct PontoSobPonteiro {
    QString txtLatitude;
    QString txtLongitude;
    std::optional<std::int32_t> altitude; // empty beyond the altitude grid
};

// The altitudes a typed place may have, metres; the state's highest point is 2,798 m.
inline constexpr std::int32_t AltitudeMinima = -100;
inline constexpr std::int32_t AltitudeMaxima = 3000;

inline const QString NomeSemLocal = QStringLiteral("Não definida");

class ConsultaLocal {
public:
    // Over a loaded data folder (its database, model, altitude grid, inside test and
    // monthly values, read as they stand at each call), which must outlive this object.
    explicit ConsultaLocal(const PastaDados& dados, const Limites& limites = LimitesSaoPaulo,
                           const TransformacaoMapa& transformacao = TransformacaoSaoPaulo);
    ~ConsultaLocal();
    ConsultaLocal(const ConsultaLocal&) = delete;
    ConsultaLocal& operator=(const ConsultaLocal&) = delete;

    // A station record: its texts, altitude and stored value.
    ResultadoLocal DaEstacao(std::uint16_t registro) const;
    // A locality record: its texts, the altitude grid's value there, the query's value.
    ResultadoLocal DaLocalidade(std::uint16_t registro) const;
    // Typed texts (SegundosDoTexto forms). Without an altitude the grid gives it, as for a
    // locality; a fractional altitude is rounded. Refused: a text that is not a coordinate,
    // a place beyond the bounds, an altitude outside AltitudeMinima–AltitudeMaxima, a place
    // outside the state's outline ("Coordenada não definida.").
    ResultadoLocal DosTextos(QStringView latitude, QStringView longitude, std::optional<double> altitude) const;
    // A map pixel: empty outside the state's outline, where nothing is picked.
    std::optional<ResultadoLocal> DoPixel(PontoPixel pixel) const;
    // The texts and altitude under the pointer; empty outside the outline.
    std::optional<PontoSobPonteiro> SobPonteiro(PontoPixel pixel) const;

    const TransformacaoMapa& Transformacao() const { return transformacao_; }

    // Whether the data folder has the stations' monthly values.
    bool TemMensal() const;
    // The twelve monthly EI30 values of a result (MJ mm h-1 ha-1, January first): a
    // station's own values, or the annual value times the monthly shares at the place.
    // ERangeError, in Portuguese, when the data folder has no monthly values.
    ValoresMensais Mensal(const ResultadoLocal& resultado) const;

private:
    // The place of a map pixel inside the outline and the bounds; empty elsewhere.
    std::optional<PontoGraus> LugarDoPixel(PontoPixel pixel) const;
    void Conclui(ResultadoLocal& r) const;
    void Estima(ResultadoLocal& r) const;
    QString NomeDasCoordenadas(const QString& latitude, const QString& longitude) const;
    std::int32_t AltitudeDaGrade(Celula celula) const;

    const PastaDados& dados_;
    Limites limites_;
    TransformacaoMapa transformacao_;
};
