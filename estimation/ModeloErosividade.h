#pragma once
// The erosivity of a place that is not a station. With the model file of the data folder
// (ArquivoModelo.h): the method it names (the network, fed signed degrees, plus the
// kriging of its residuals; the kriging of the stations' values about a trend; or, as
// shipped, their kriging over distance and the regional altitude of AltitudeRegional.h), a
// surface continuous everywhere, with a 90 % interval and warnings where the stations
// say little. Without it: the network alone, fed the
// coordinates as the erosivity query always has, exactly the query's number, and no
// interval.

#include "common/Coordenada.h"
#include "estimation/AltitudeRegional.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/CorrecaoResiduos.h"
#include "estimation/DistanciaAoMar.h"
#include "estimation/FichaEstacao.h"
#include "estimation/KrigagemDeriva.h"
#include "estimation/ParametrosRede.h"
#include "estimation/RedeNeural.h"

#include <Eigen/Core>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct Estimativa {
    double valor = 0.0;                  // R, MJ mm/(h ha ano)
    std::optional<double> meiaLargura90; // half-width of the 90 % interval; empty without a model file
    QStringList avisos;                  // Portuguese warnings, may be empty
    bool comEstacoesUsuario = false;     // the user's own stations took part
};

// A station of the user's own (named, without a code): a measured R at a place, with the
// half-width of its 90 % interval, which sets the weight it gets.
struct ObservacaoUsuario : FichaEstacao {
    double meiaLargura90 = 0.0; // MJ mm/(h ha ano), positive
};

class ModeloErosividade {
public:
    // Beyond this distance from the nearest station a place is warned about.
    static constexpr double kDistanciaAvisoKm = 100.0;

    // A station's stored R and the model's value at its place may differ by this much
    // (rounding); more means a model that does not pass through its stations.
    static constexpr double ToleranciaNasEstacoes = 0.5;

    // Reads <pasta>/modelo.ini if present (EInOutError naming it when it is malformed or
    // does not belong to these network files) and keeps a copy of the network. Without
    // the file (nothing at all under the name): the network alone. Once loaded, the model is
    // run at every one of its stations: each must give a finite value and interval, the
    // value within ToleranciaNasEstacoes of the station's R, or EInOutError says which
    // station fails. On an error the previous state is kept. A model of the regional
    // altitude (krigagem-altitude-regional) needs the relief grid, loaded by the caller;
    // without it that model fails (EInOutError) and every other ignores it.
    void Carrega(const QString& pasta, ParametrosRede rede, const RelevoModelo* relevo = nullptr);

    // The network, the one copy every estimate reads.
    const RedeNeural& Rede() const { return rede_; }

    bool TemModelo() const { return modelo_.has_value(); }

    // Makes every later estimate condition also on the user's stations, each with its own
    // nugget: the variance of its value, (half-width / 1.645)^2, as a normal 90 % interval
    // gives it. The model's parameters are kept (nothing is retrained); the network's
    // stations keep theirs. An empty list gives back the loaded surface itself, the same
    // arithmetic to the bit. ERangeError, in Portuguese, when the folder has no model
    // that kriges the stations' values (no model file, or a method of the network) or the
    // stations cannot enter the system; the surface is then left as it was. Not to be
    // called while estimates run on other threads.
    void DefineEstacoesUsuario(const std::vector<ObservacaoUsuario>& estacoes);
    std::size_t NumeroEstacoesUsuario() const { return modelo_ ? modelo_->usuario.size() : 0; }

    // Altitude in metres. ERedeInvalida when the network cannot be used (saying why,
    // ParametrosRede::Falha included); ERangeError for a coordinate outside 0 to
    // 99°59'59". A value or an interval that is not a finite number is an ERedeInvalida,
    // never a result.
    Estimativa Estima(Coordenada lugar, std::int32_t altitude) const;

    // The factor on the kriging standard error at a place: the model's one, or, with the
    // coast's own, between the interior's and the coast's by the place's distance to the
    // sea. 0 without a model file.
    double FatorIntervalo(Coordenada lugar) const { return modelo_ ? FatorNoLugar(*modelo_, lugar) : 0.0; }

    // The model file's contents; null without one.
    const DadosModelo* Dados() const { return modelo_ ? &modelo_->dados : nullptr; }

    // How an estimate is made, in Portuguese, for a value's source ("krigagem dos fatores R
    // das estações ..."); empty when the neural network makes it (no model file, or a
    // method of the network), which the program's own words already say.
    QString DescricaoMetodo() const;

private:
    struct Modelo {
        DadosModelo dados;
        CorrecaoResiduos correcao; // rede-krigagem
        KrigagemDeriva krigagem;   // every other method
        // The same kriging with the user's stations after the network's; empty without them.
        std::optional<KrigagemDeriva> krigagemUsuario;
        std::vector<ObservacaoUsuario> usuario;
        std::vector<PontoCorrecao> pontos;        // the network's stations as the kriging sees them
        std::vector<double> valores;              // and their values
        QString descricaoCarregada;               // the method's text without the user's stations
        std::optional<AltitudeRegional> regional; // krigagem-altitude-regional
        std::optional<DistanciaAoMar> mar;        // a model with the coast's own factor
        QString problemaRede;                     // not empty: the network cannot be used, and why
        QString descricaoMetodo;                  // DescricaoMetodo(), made once at load
        std::uint64_t geracao = 0;                // which load made it, never 0
        double altitudeMinima = 0.0, altitudeMaxima = 0.0;
        Eigen::ArrayXd latitudes, longitudes; // of the stations, degrees
    };

    // The value and the interval's half-width of a loaded model at a place.
    static double Superficie(const Modelo& m, const RedeNeural& rede, Coordenada lugar, std::int32_t altitude,
                             double& meiaLargura90);
    // The interval's factor at a place: the model's one, or, with the coast's own, the
    // blend of the two by the place's distance to the sea.
    static double FatorNoLugar(const Modelo& m, Coordenada lugar);
    static void ConfereNasEstacoes(const Modelo& m, const RedeNeural& rede, const QString& arquivo);
    // The steps of Carrega: the regional altitude and the distance to the sea from the relief
    // grid; each station's place as the kriging sees it and its value (the network's
    // residual or its own R), checking the network against the file; the kriging itself.
    static void PreparaRelevo(Modelo& m, const RelevoModelo* relevo, const QString& arquivo);
    static void PontosDasEstacoes(Modelo& m, const RedeNeural& rede, const QString& arquivo,
                                  std::vector<PontoCorrecao>& pontos, std::vector<double>& residuos);
    static void PreparaKrigagem(Modelo& m, const std::vector<PontoCorrecao>& pontos,
                                const std::vector<double>& residuos, const QString& arquivo);
    // The altitude the kriging sees at a place: the point's own, or, for the regional
    // method, the regional altitude plus the point's weighted difference from it (the
    // point's own beyond the relief grid).
    static double AltitudeKrigagem(const Modelo& m, Coordenada lugar, double altitude);

    RedeNeural rede_;
    std::optional<Modelo> modelo_;
};
