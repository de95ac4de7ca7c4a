#pragma once
// One road from a place to its value, shared by the query window and pluviar-cli: a
// station record, a locality record, typed coordinate texts or a map pixel each give one
// ResultadoLocal, or an exception that says, in Portuguese, why there is none. Nothing here
// knows about widgets; the window only shows what it is given.

#include "common/Coordenada.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/ModeloErosividade.h"
#include "location/Localizacao.h"
#include "map/TransformacaoMapa.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class PastaDados;
struct RegEstacao;

enum class FonteValor { Estacao, Estimativa };

// Where a place's altitude comes from: the station's record, the municipal seat's official
// altitude (IBGE), the user's typing, or the 5' relief grid, which is only approximate.
enum class OrigemAltitude { Estacao, Sede, Digitada, Grade };

// The word for an origin in pluviar-cli's column: "estacao", "sede", "digitada", "grade".
QString CodigoOrigemAltitude(OrigemAltitude origem);
// The origin said to a person, after the altitude; the grid's invites the real altitude.
QString TextoOrigemAltitude(OrigemAltitude origem);

// At a station's place, the model's surface there, at the station's altitude. The
// surface does not pass through the stations (its nugget takes part of the difference
// between close stations for local noise), so a station's place has two values.
struct SuperficieNaEstacao {
    double valor = 0.0;                  // MJ mm h-1 ha-1 ano-1
    std::optional<double> meiaLargura90; // empty for a model that gives no interval
};

// A place and its value, captured together.
struct ResultadoLocal {
    QString nome;         // station or locality name; "Não definida" for any other place
    QString txtLatitude;  // DD°MM'SS", degrees south
    QString txtLongitude; // DD°MM'SS", degrees west
    std::int32_t latitudeSegundos = 0;
    std::int32_t longitudeSegundos = 0;
    std::int32_t altitude = 0; // metres
    OrigemAltitude origemAltitude = OrigemAltitude::Grade;
    double valor = 0.0; // MJ mm h-1 ha-1 ano-1
    FonteValor fonte = FonteValor::Estimativa;
    // Half-width of the 90 % interval of an estimate; empty for a station's stored value,
    // and for a data folder whose model gives none.
    std::optional<double> meiaLargura90;
    QStringList avisos; // short Portuguese warnings about the estimate
    // How an estimate was made when it is not the neural network (ModeloErosividade::
    // DescricaoMetodo); empty for a station's value and for the network.
    QString metodo;
    // The estimate took the user's own stations (minhas-estacoes.csv) as well.
    bool comEstacoesUsuario = false;
    // A station's stored value (fonte Estacao): the surface's value at the same place
    // beside it; empty for an estimate, and when the data folder cannot estimate.
    std::optional<SuperficieNaEstacao> superficieNaEstacao;
    PontoPixel marca;  // the place on the map, not rounded
    QPoint pixelMarca; // the marker's pixel (marca rounded halves to even)

    Coordenada Lugar() const { return {latitudeSegundos, longitudeSegundos}; }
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

// The two values of a station's place, each labelled, in Portuguese, for the window, the
// report and the documentation: the stored value (which the rest of the program uses, and
// why) and the surface's value with its interval. Empty when the result has no surface
// value beside it.
QStringList TextosDoisValores(const ResultadoLocal& resultado);

inline const QString NomeSemLocal = QStringLiteral("Não definida");

class ConsultaLocal {
public:
    // Over a loaded data folder (its database, model, altitude grid, inside test and
    // monthly values, read as they stand at each call), which must outlive this object.
    explicit ConsultaLocal(const PastaDados& dados, const Limites& limites = LimitesSaoPaulo,
                           const TransformacaoMapa& transformacao = TransformacaoSaoPaulo);

    // What the folder says of itself (PastaDados::Avisos), for an output that goes beyond
    // the window or the terminal, such as the report.
    const QStringList& AvisosDaPasta() const;
    ~ConsultaLocal();
    ConsultaLocal(const ConsultaLocal&) = delete;
    ConsultaLocal& operator=(const ConsultaLocal&) = delete;

    // A station record: its texts, altitude and stored value.
    ResultadoLocal DaEstacao(std::uint16_t registro) const;
    // A locality record: its texts, its seat's altitude (the altitude grid's value there
    // when the data folder has no seat altitudes), the model's value.
    ResultadoLocal DaLocalidade(std::uint16_t registro) const;
    // Typed texts (SegundosDoTexto forms). Without an altitude: a station's own altitude
    // when the texts are a station's, a seat's when they are a locality's, else the
    // grid's; a fractional altitude is rounded. A station's coordinates with an altitude
    // other than its own give the estimate at that altitude, with a warning that says so.
    // Refused: a text that is not a coordinate,
    // a place beyond the bounds, an altitude outside AltitudeMinima–AltitudeMaxima, a place
    // outside the state's outline ("Coordenada não definida."); a place outside the state
    // says where it lies (LadoDeFora) after the first sentence.
    ResultadoLocal DosTextos(QStringView latitude, QStringView longitude, std::optional<double> altitude) const;
    // The same over UTF-8 texts (a line of pluviar-cli).
    ResultadoLocal DosTextos(std::string_view latitude, std::string_view longitude,
                             std::optional<double> altitude) const;
    // Whether typed texts of these whole seconds pass DosTextos's place tests: the bounds
    // and the outline, judged at the place's map pixel as the Calcular button judges it.
    bool LugarAceito(Coordenada lugar) const;
    // What DosTextos gives for the texts of these whole seconds with the altitude left to
    // the grid, without the texts (txtLatitude, txtLongitude and the marker stay empty; the
    // name is set for a station only). Empty where DosTextos refuses the place for being
    // outside the bounds, the outline or the loaded grid; other failures (no model) throw
    // as there. Safe to call from several threads at once: the raster asks it of every
    // cell's centre, so that each cell is what pluviar-cli estimar answers there.
    std::optional<ResultadoLocal> DosSegundos(Coordenada lugar) const;
    // A map pixel: empty outside the state's outline, where nothing is picked.
    std::optional<ResultadoLocal> DoPixel(PontoPixel pixel) const;
    // The texts and altitude under the pointer; empty outside the outline.
    std::optional<PontoSobPonteiro> SobPonteiro(PontoPixel pixel) const;

    const TransformacaoMapa& Transformacao() const { return transformacao_; }

    // A station's INMET code, from the model file's station table; empty when the folder
    // has no model file or the station is not in it.
    QString CodigoEstacao(const ResultadoLocal& estacao) const;

    // Where a place refused for lying outside the state is, as a sentence: in another state
    // ("O ponto fica em Minas Gerais, fora do estado de São Paulo."), outside Brazil ("O
    // ponto fica fora do Brasil (Paraguai)."), in the sea, or on the outline's edge, by the
    // folder's neighbours' layer; beyond it, or in an older folder without it, the
    // direction from the middle of the state's bounds ("O ponto fica a leste do estado de
    // São Paulo, fora dos seus limites."). Empty for texts that are not a coordinate pair.
    // DosTextos adds it to its refusals.
    QString LadoDeFora(QStringView latitude, QStringView longitude) const;
    QString LadoDeFora(Coordenada lugar) const;

    // Where a place lies by the nearest municipal seat, on the sphere: "a 4,2 km de
    // Campinas". Empty when the data folder has no localities.
    QString Proximidade(const ResultadoLocal& resultado) const;

    // Whether the data folder has the stations' monthly values (and they agree with its
    // station table and model).
    bool TemMensal() const;
    // The twelve monthly EI30 values of a result (MJ mm h-1 ha-1, January first): a
    // station's own values, or the annual value times the monthly shares at the place.
    // ERangeError, in Portuguese, when the data folder has no monthly values.
    ValoresMensais Mensal(const ResultadoLocal& resultado) const;

private:
    // The place of a map pixel inside the outline and the bounds; empty elsewhere.
    std::optional<PontoGraus> LugarDoPixel(PontoPixel pixel) const;
    void Conclui(ResultadoLocal& r) const;
    // DosTextos once each text is read (in order: the latitude is checked against the
    // bounds before the longitude is read).
    template <typename Texto>
    ResultadoLocal DosTextosLidos(Texto latitude, Texto longitude, std::optional<double> altitude) const;
    // The value at r's place and altitude (r.origemAltitude says whether the altitude was
    // typed); `estacao` is the station at the place (BDErosividade::EstacaoNoLugar), found
    // once by the caller, or null.
    void Estima(ResultadoLocal& r, const RegEstacao* estacao) const;
    // A station's stored value: the surface's value beside it, where the folder can estimate.
    void SuperficieDaEstacao(ResultadoLocal& r) const;
    struct LugarNomeado {
        QString nome;
        const RegEstacao* estacao = nullptr; // a station's texts: its record
        bool localidade = false;             // a locality's texts
    };
    LugarNomeado NomeDoLugar(Coordenada lugar) const;
    std::int32_t AltitudeDaGrade(Celula celula) const;
    // The altitude of a place without a typed one, and where it comes from.
    void AltitudePadrao(ResultadoLocal& r, const QString& localidade) const;

    const PastaDados& dados_;
    Limites limites_;
    TransformacaoMapa transformacao_;
};
