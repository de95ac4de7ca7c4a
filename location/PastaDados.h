#pragma once
// One loaded data folder: the database (ERSP.bin), the network and its model, the altitude
// grid and the seats' altitudes, the state's outline (and the land around it, for the
// messages) and the stations' monthly values, each read once here and shared by the query
// window, pluviar-cli, the raster and the map's erosivity view. Nothing else reads the data
// files.
//
// The folder may hold less than all of it. A database or an outline that cannot be read
// ends the loading with its error; a network, a model, a grid, seats' altitudes or monthly
// values that cannot be read are left out, each keeping the exception it failed with
// (ParteDados), so that stations keep their values while every estimate says, in one
// sentence, why there is none.
//
// Checks that compare the files with one another belong in Carrega, after each part is
// read, so that every program gets them: a model or monthly values that disagree with the
// station table fail as ones that cannot be read. Before them, a folder with a manifest
// (ManifestoPasta.h) must match it file for file, or nothing of it is used.

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/GradeAltitudes.h"
#include "estimation/Matriz.h"
#include "estimation/ModeloErosividade.h"
#include "estimation/ParametrosRede.h"
#include "location/AltitudesSedes.h"
#include "location/ConsultaLocal.h"
#include "location/ManifestoPasta.h"
#include "location/MinhasEstacoes.h"
#include "location/Vizinhanca.h"
#include "map/ContornoMapa.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BDErosividade;

// The data folder does not exist or cannot be read: nothing in it can be used.
class EPastaInacessivel : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A file of the folder is not the one its manifest lists: altered, added or deleted after
// the folder was built.
class EPastaAlterada : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// The parts a program needs; a list of stations reads the database alone.
struct PartesPasta {
    bool rede = true;     // the network and its model, to estimate places
    bool grade = true;    // the altitude grid and the seats' altitudes, for places without a typed one
    bool contorno = true; // the state's outline, for the inside test
    bool mensal = true;   // the stations' monthly values
};

// The parts of a folder that may fail and leave the rest of it in use.
enum class ParteDados { Rede, Modelo, Grade, Sedes, Mensal };

// An estimate at a place, with the altitude the grid gives there.
struct LugarEstimado {
    Estimativa estimativa;
    Coordenada coordenada;     // the place rounded to whole seconds
    std::int32_t altitude = 0; // metres, from the grid
};

class PastaDados {
public:
    // How a place in degrees finds its cell of the altitude grid: as a locality (the
    // grid's own dimensions over the bounds; pluviar-cli and the raster) or as a point
    // picked on the map (the map's margins; the map's erosivity view).
    enum class CelulaPor { Localidade, Mapa };

    // Lets the process keep freed memory for its next allocations instead of returning it:
    // loading makes and drops grids of a megabyte or more, and with the C library's
    // default each one is mapped afresh and costs its page faults again (a fifth of a
    // start). Call once at the start of a program, before loading.
    static void ReusaMemoriaLiberada();

    PastaDados();
    ~PastaDados();
    PastaDados(const PastaDados&) = delete;
    PastaDados& operator=(const PastaDados&) = delete;

    // Reads the parts asked for from `pasta`, replacing whatever was loaded before (the
    // ConsultaLocal handed out keeps working on the new contents). Throws
    // EPastaInacessivel when the folder cannot be opened, EPastaAlterada when a file is not
    // the one the folder's manifest lists (EInOutError for a manifest that cannot be read),
    // and the database's or the outline's own error; the other parts' failures are kept
    // (Falha, Exige).
    void Carrega(const QString& pasta, const PartesPasta& partes = {});

    // A part that could not be used keeps the exception it failed with: its file's, or,
    // for a file that disagrees with the others, an EInOutError saying how (monthly values
    // that disagree with the station table or the model are not kept). Falha says why, in
    // Portuguese, for a warning shown once; empty when the part was used or was not asked
    // for, except the network: one not asked for fails as "a rede neural não foi
    // carregada.", as no place can then be estimated. The grid is read first when it has
    // not been yet.
    QString Falha(ParteDados parte) const;
    // Using a part: throws the exception it failed with, returns when it did not fail. The
    // network and the model are used to estimate, and throw ERedeInvalida with the one
    // sentence every estimate then fails with (SemEstimativa of Falha).
    void Exige(ParteDados parte) const;
    // Whether a place that is not a station can be estimated: neither the network nor the
    // model failed.
    bool PodeEstimar() const { return !falhaRede_ && !falhaModelo_; }
    // Runs once, with Falha(Grade), when the grid fails: at once when it has already been
    // read and failed, else when a read on demand fails; set after Carrega.
    void AoFalharGrade(std::function<void(const QString&)> aviso);

    // Makes every estimate (window, pluviar-cli, raster, map) condition also on the user's
    // stations (ModeloErosividade::DefineEstacoesUsuario); an empty list gives back the
    // loaded surface exactly. Nothing happens when the folder cannot estimate anyway.
    // ERangeError, in Portuguese, when the folder's model cannot take them (an older folder
    // without the kriging model); the surface is then left as it was. A new Carrega
    // forgets them. Not to be called while estimates run.
    void UsaMinhasEstacoes(const std::vector<MinhaEstacao>& estacoes);
    std::size_t NumeroMinhasEstacoes() const { return modelo_.NumeroEstacoesUsuario(); }

    const QString& Pasta() const { return pasta_; }
    // What every output says once about the folder, one sentence each: that it has no
    // manifest (an older folder, read as before but not verified), that it has no seats'
    // altitudes (the grid gives a locality's). Empty for a complete folder its manifest
    // vouches for.
    const QStringList& Avisos() const { return avisos_; }
    const BDErosividade& Banco() const { return *bd_; }
    // The network, held once by the model.
    const RedeNeural& Rede() const { return modelo_.Rede(); }
    const ModeloErosividade& Modelo() const { return modelo_; }
    // The altitude grid, read the first time a place needs it (thread-safe): a batch of
    // places with typed altitudes, or of stations, never reads it. Empty when it could not
    // be read (Falha) or was not asked for.
    const GradeAltitudes& Grade() const;
    bool TemGrade() const { return !Grade().Vazia(); }
    const ContornoMapa& Contorno() const { return contorno_; }
    const InteriorEstado& Interior() const { return contorno_.Interior(); }
    // The states and countries around the state, read with the outline when the folder has
    // them (sp_vizinhos); empty for an older folder. A layer that is there and cannot be
    // read fails the loading as the outline does.
    const Vizinhanca& Vizinhos() const { return vizinhanca_; }
    // The seats' official altitudes; null when the folder has none (the grid then gives a
    // locality's altitude, as it always did) or they could not be used (Falha).
    const AltitudesSedes* Sedes() const { return sedes_ ? &*sedes_ : nullptr; }
    const DistribuicaoMensal& Mensal() const { return mensal_; }

    // The names in the database, in file order, and how many stations it has.
    std::size_t NumeroDeEstacoes() const;
    std::vector<QString> NomesDasEstacoes() const;
    std::vector<QString> NomesDasLocalidades() const;

    // The place query over this folder: its database, model, grid, inside test and monthly
    // values. It reads this object, which must outlive it.
    std::unique_ptr<ConsultaLocal> Consulta() const;

    // The estimate at a place in degrees south and west (rounded to whole seconds), with
    // the grid's altitude at its cell; empty beyond the grid. ERedeInvalida when the
    // folder cannot estimate (Exige). Safe to call from several threads at once.
    std::optional<LugarEstimado> EstimaEmGraus(double latSul, double lonOeste,
                                               CelulaPor regra = CelulaPor::Localidade) const;
    // The twelve monthly EI30 values of an estimate: its R times the monthly shares there.
    // ERangeError when there are no monthly values.
    ValoresMensais MensalEstimado(const LugarEstimado& lugar) const;

private:
    // The steps of Carrega, in its order.
    // The folder's absolute path, when the folder can be opened (EPastaInacessivel).
    void AbrePasta(const QString& pasta);
    // The folder's manifest; none, with a warning, in an older folder.
    std::optional<Manifesto> LeManifestoDaPasta();
    // The outline and the land around it; their error is said after the manifest's.
    std::exception_ptr LeContorno();
    void LeSedes(const PartesPasta& partes);
    void LeMensal(const PartesPasta& partes);
    // The files checked against one another, once the station table is read.
    void ConfereModelo(const PartesPasta& partes, const std::optional<Manifesto>& manifesto, QString sha256Grade);
    void ConfereSedes(const PartesPasta& partes);
    void ConfereMensalLido(const PartesPasta& partes);

    const std::exception_ptr& FalhaDe(ParteDados parte) const;

    QString pasta_;
    QStringList avisos_;
    std::unique_ptr<BDErosividade> bd_;
    std::exception_ptr falhaRede_;
    ModeloErosividade modelo_;
    std::exception_ptr falhaModelo_;
    // The grid read on demand; replaced whole by each Carrega.
    struct GradeSobDemanda {
        QString pasta; // empty: not asked for
        std::once_flag lida;
        GradeAltitudes grade;
        std::exception_ptr falha;
        std::function<void(const QString&)> aviso;
        bool feita = false; // read (set inside the once, before the aviso runs)
    };
    GradeSobDemanda& GradeLida() const;
    // Reads the grid the first time (once, from any thread).
    static GradeSobDemanda& LeGrade(GradeSobDemanda& grade);
    struct ParteModelo {
        std::exception_ptr falhaRede;
        ModeloErosividade modelo;
        std::exception_ptr falha;
    };
    // The network and the model of a folder; the grid (null when not asked for) is read
    // when the model needs it.
    // The relief's derived file is used when the folder's manifest vouches for it.
    static ParteModelo CarregaModelo(const QString& pasta, GradeSobDemanda* grade,
                                     const std::optional<Manifesto>& manifesto);
    // Takes the network and the model made on the other thread; none when not asked for.
    void RecebeModelo(std::optional<ParteModelo> feito);
    std::unique_ptr<GradeSobDemanda> grade_;
    std::optional<AltitudesSedes> sedes_;
    std::exception_ptr falhaSedes_;
    ContornoMapa contorno_;
    Vizinhanca vizinhanca_;
    DistribuicaoMensal mensal_;
    std::exception_ptr falhaMensal_;
};
