#include "location/PastaDados.h"

#include "common/Coordenada.h"
#include "common/LeituraArquivo.h"
#include "database/BDErosividade.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/ConferenciaDados.h"
#include "estimation/RedeNeural.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"
#include "location/ManifestoPasta.h"
#include "location/RelevoDerivado.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <future>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The stations' monthly values of a data folder: the file its model names, or
// "mensal.txt" in a folder without a model. EInOutError for a model file that cannot be
// read, ERangeError for a model that names no monthly file.
QString ArquivoMensalDaPasta(const QString& pasta)
{
    const QString modelo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
    if (NadaNoCaminho(modelo))
        return QDir(pasta).filePath(QStringLiteral("mensal.txt"));
    const DadosModelo dados = LeArquivoModelo(modelo);
    if (dados.arquivoMensal.isEmpty())
        throw ERangeError(("O modelo " + QDir::toNativeSeparators(modelo) +
                           " não indica um arquivo de valores mensais (chave \"mensal\").")
                              .toStdString());
    return QDir(pasta).filePath(dados.arquivoMensal);
}

// The stations of the table as the cross-checks take them (the table gives no codes).
std::vector<FichaEstacao> EstacoesDaTabela(const BDErosividade& bd)
{
    std::vector<FichaEstacao> tabela;
    tabela.reserve(bd.Estacoes().size());
    for (const auto& e : bd.Estacoes()) {
        FichaEstacao f;
        f.nome = e->Nome();
        f.latitudeSegundos = SegundosDoTexto(e->LatitudeGMS(), Eixo::Latitude);
        f.longitudeSegundos = SegundosDoTexto(e->LongitudeGMS(), Eixo::Longitude);
        f.altitude = e->Altitude();
        f.erosividade = e->Erosividade();
        tabela.push_back(std::move(f));
    }
    return tabela;
}

// The grid's text and the smoothing's buffers, freed by now, go back to the system: they
// were taken by the thread that made the model, and no other thread's allocation would
// reuse them (they were a fifth of the window's peak memory).
void DevolveMemoriaLivre()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString Mensagem(const std::exception& e) { return QString::fromUtf8(e.what()); }

// What a kept failure says; empty for none.
QString Mensagem(const std::exception_ptr& falha)
{
    if (!falha)
        return {};
    try {
        std::rethrow_exception(falha);
    } catch (const std::exception& e) {
        return Mensagem(e);
    }
}

// A failure found by comparing files rather than thrown while reading one.
std::exception_ptr FalhaDoTexto(const QString& texto)
{
    return std::make_exception_ptr(EInOutError(texto.toStdString()));
}

// The names of a table's records, in its order.
template <class Registros>
std::vector<QString> Nomes(const Registros& registros)
{
    std::vector<QString> nomes;
    nomes.reserve(registros.size());
    for (const auto& registro : registros)
        nomes.push_back(registro->Nome());
    return nomes;
}

// The grid as a model of the regional altitude takes it over the state's bounds; no grid
// when the grid is empty.
std::optional<RelevoModelo> RelevoDaGrade(const GradeAltitudes& grade)
{
    if (grade.Vazia())
        return std::nullopt;
    return RelevoModelo{
        &grade, {LimitesSaoPaulo.lonMin, LimitesSaoPaulo.lonMax, LimitesSaoPaulo.latMin, LimitesSaoPaulo.latMax}};
}

// The derived relief file of a folder (RelevoDerivado.h), when the manifest vouches for it
// and for the very sp_alt.txt it was made from, and it was made for a model of radius
// `raioKm`; empty otherwise, and the text grid is read as before. A derived file that
// cannot be read is not said here: the manifest's check names it.
std::optional<RelevoDerivado> DerivadoQueServe(const QString& pasta, const std::optional<Manifesto>& manifesto,
                                               double raioKm)
{
    if (!manifesto)
        return std::nullopt;
    const ArquivoManifesto* fonte = nullptr;
    bool listado = false;
    for (const ArquivoManifesto& a : manifesto->arquivos) {
        if (a.nome == u"sp_alt.txt")
            fonte = &a;
        listado = listado || a.nome == QLatin1String(kArquivoRelevoDerivado);
    }
    if (!fonte || !listado)
        return std::nullopt;
    std::optional<RelevoDerivado> r;
    try {
        r = LeRelevoDerivado(pasta);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const LimitesRelevo l = r ? r->regional.limites : LimitesRelevo{};
    if (!r || r->sha256Fonte != fonte->sha256 || r->tamanhoFonte != fonte->tamanho || r->raioKm != raioKm ||
        l.lonMin != LimitesSaoPaulo.lonMin || l.lonMax != LimitesSaoPaulo.lonMax ||
        l.latMin != LimitesSaoPaulo.latMin || l.latMax != LimitesSaoPaulo.latMax)
        return std::nullopt;
    return r;
}

} // namespace

void PastaDados::ReusaMemoriaLiberada()
{
#ifdef __GLIBC__
    // Blocks below 8 MB (the grid's text and every buffer of a load) come from the heap and
    // go back to it, and the heap keeps up to 16 MB free; a larger block (a raster's band, a
    // printed page) is still mapped and unmapped on its own, so that a long session does
    // not sit on the memory of its largest moment.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

PastaDados::ParteModelo PastaDados::CarregaModelo(const QString& pasta, GradeSobDemanda* grade,
                                                  const std::optional<Manifesto>& manifesto)
{
    // A network that failed is not fatal: stations still answer, and every estimate says
    // why it cannot run. Neither is a model file that cannot be read, but then the network
    // is not used without the model it was trained for.
    ParteModelo parte;
    ParametrosRede rede;
    CarregaRede(rede, pasta);
    if (!rede.falha.isEmpty())
        parte.falhaRede = FalhaDoTexto(rede.falha);
    try {
        // A model of the regional altitude is made from the relief grid, which is then read
        // now rather than on demand (and the model fails without it).
        std::optional<RelevoModelo> relevo;
        const QString arquivoModelo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
        std::optional<RelevoDerivado> derivado;
        const std::optional<DadosModelo> dados =
            grade && !NadaNoCaminho(arquivoModelo) ? std::optional(LeArquivoModelo(arquivoModelo)) : std::nullopt;
        if (dados && MetodoRegional(dados->metodo)) {
            derivado = DerivadoQueServe(pasta, manifesto, dados->raioRegionalKm);
            if (derivado)
                std::call_once(grade->lida, [grade, &derivado] {
                    grade->grade = derivado->grade;
                    grade->feita = true;
                });
            const GradeSobDemanda& lida = LeGrade(*grade);
            // The grid's own reason, not only that the model lacks it.
            if (lida.falha)
                throw EInOutError(("O modelo " + QDir::toNativeSeparators(arquivoModelo) +
                                   " precisa da grade de relevo, que não pôde ser lida: " + Mensagem(lida.falha))
                                      .toStdString());
            relevo = RelevoDaGrade(lida.grade);
            if (relevo && derivado) {
                relevo->regionalFeita = &derivado->regional;
                relevo->raioRegionalFeitaKm = derivado->raioKm;
                relevo->marFeita = &derivado->mar;
            }
        }
        parte.modelo.Carrega(pasta, std::move(rede), relevo ? &*relevo : nullptr);
    } catch (const std::exception&) {
        parte.falha = std::current_exception();
    }
    return parte;
}

PastaDados::PastaDados() : bd_(std::make_unique<BDErosividade>()), grade_(std::make_unique<GradeSobDemanda>()) {}

PastaDados::~PastaDados() = default;

void PastaDados::Carrega(const QString& pasta, const PartesPasta& partes)
{
    AbrePasta(pasta);
    // The manifest is read first: one that is there and cannot be read fails the folder.
    // Its files are hashed on this thread once the outline, the seats and the months are
    // read, while the model is still being made on the other (see below).
    const std::optional<Manifesto> manifesto = LeManifestoDaPasta();

    // The network and its model, made from the relief grid when it works on the regional
    // altitude, are the longest part of a load (the grid's text and its smoothing): they are
    // made on a second thread while this one reads the outline, the seats and the months.
    // Nothing is replaced before the outline has been read.
    auto grade = std::make_unique<GradeSobDemanda>();
    if (partes.grade)
        grade->pasta = pasta_;
    std::future<ParteModelo> modelo;
    if (partes.rede)
        modelo = std::async(std::launch::async, CarregaModelo, pasta_, partes.grade ? grade.get() : nullptr,
                            std::cref(manifesto));

    // An outline that cannot be read is said after the manifest's verdict: a file altered
    // since the folder was built is named as such, not by its symptom.
    const std::exception_ptr falhaContorno = partes.contorno ? LeContorno() : nullptr;
    LeSedes(partes);
    LeMensal(partes);

    // The grid's SHA-256, for a model that records the grid it was trained on: the
    // manifest's once it is confirmed, or the file's own in a folder without one.
    QString alterado, sha256Grade;
    if (manifesto) {
        alterado = ConfereManifesto(*manifesto, pasta_);
        for (const ArquivoManifesto& a : manifesto->arquivos)
            if (a.nome == u"sp_alt.txt")
                sha256Grade = QString::fromLatin1(a.sha256);
    }

    RecebeModelo(modelo.valid() ? std::optional(modelo.get()) : std::nullopt);
    grade_ = std::move(grade);
    DevolveMemoriaLivre();
    if (!alterado.isEmpty())
        throw EPastaAlterada(alterado.toStdString());
    if (falhaContorno)
        std::rethrow_exception(falhaContorno);

    // Last, so that the parts above are in place (the map shows its outline) even when
    // the database cannot be read.
    bd_->Carrega(QDir(pasta_).filePath(QStringLiteral("ERSP.bin")));
    ConfereModelo(partes, manifesto, sha256Grade);
    ConfereSedes(partes);
    ConfereMensalLido(partes);
}

void PastaDados::RecebeModelo(std::optional<ParteModelo> feito)
{
    if (!feito) {
        falhaRede_ = FalhaDoTexto(QStringLiteral("a rede neural não foi carregada."));
        falhaModelo_ = nullptr;
        return;
    }
    falhaRede_ = std::move(feito->falhaRede);
    modelo_ = std::move(feito->modelo);
    falhaModelo_ = std::move(feito->falha);
}

void PastaDados::AbrePasta(const QString& pasta)
{
    const QFileInfo info(pasta);
    pasta_ = info.absoluteFilePath();
    if (!info.isDir())
        throw EPastaInacessivel(
            ("A pasta de dados " + QDir::toNativeSeparators(pasta_) + " não existe.").toStdString());
    if (!QDir(pasta_).isReadable())
        throw EPastaInacessivel(
            ("A pasta de dados " + QDir::toNativeSeparators(pasta_) + " não pode ser lida.").toStdString());
}

std::optional<Manifesto> PastaDados::LeManifestoDaPasta()
{
    const QString arquivoManifesto = QDir(pasta_).filePath(QLatin1String(kArquivoManifesto));
    avisos_.clear();
    if (!NadaNoCaminho(arquivoManifesto))
        return LeManifesto(arquivoManifesto);
    avisos_ << QStringLiteral("a pasta de dados %1 não tem manifesto (%2): é de uma versão anterior "
                              "e não pode ser verificada.")
                   .arg(QDir::toNativeSeparators(pasta_), QLatin1String(kArquivoManifesto));
    return std::nullopt;
}

std::exception_ptr PastaDados::LeContorno()
{
    try {
        contorno_.AbrePasta(pasta_);
        contorno_.CarregaContorno();
        // An older folder has no neighbours' layer: its messages name no region.
        vizinhanca_ = Vizinhanca();
        const QString base = QDir(pasta_).filePath(Vizinhanca::NomeCamada);
        if (!NadaNoCaminho(base + QStringLiteral(".shp")))
            vizinhanca_ = Vizinhanca(LeContornoComAtributos(pasta_, Vizinhanca::NomeCamada, Vizinhanca::Campos()),
                                     base + QStringLiteral(".dbf"));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void PastaDados::LeSedes(const PartesPasta& partes)
{
    falhaSedes_ = nullptr;
    sedes_.reset();
    if (!partes.grade)
        return;
    // Without the seats' altitudes (or with a damaged table) a locality takes the grid's
    // altitude, as it always did.
    try {
        sedes_ = CarregaAltitudesSedes(pasta_);
    } catch (const std::exception&) {
        falhaSedes_ = std::current_exception();
    }
}

void PastaDados::LeMensal(const PartesPasta& partes)
{
    // The monthly values are read for the model's cross-check too, even when no month is
    // asked for.
    falhaMensal_ = nullptr;
    mensal_ = DistribuicaoMensal();
    if (!partes.mensal && !partes.rede)
        return;
    try {
        mensal_.Carrega(ArquivoMensalDaPasta(pasta_));
    } catch (const std::exception&) {
        mensal_ = DistribuicaoMensal();
        falhaMensal_ = std::current_exception();
    }
}

// A model that disagrees with the station table fails as one that cannot be read; monthly
// values that disagree with the table or the model are not kept, so that no month is given
// that the folder cannot vouch for.
void PastaDados::ConfereModelo(const PartesPasta& partes, const std::optional<Manifesto>& manifesto,
                               QString sha256Grade)
{
    if (!partes.rede || falhaModelo_ || !modelo_.Dados())
        return;
    const QString arquivoTabela = QDir(pasta_).filePath(QStringLiteral("ERSP.bin"));
    const QString arquivoModelo = QDir(pasta_).filePath(QLatin1String(kArquivoModelo));
    const QString arquivoGrade = QDir(pasta_).filePath(QStringLiteral("sp_alt.txt"));
    const DadosModelo& dadosModelo = *modelo_.Dados();
    QString falha;
    bool discordaDoMensal = false;
    try {
        falha = ConfereModeloComTabela(dadosModelo, arquivoModelo, EstacoesDaTabela(*bd_), arquivoTabela);
        if (falha.isEmpty() && MetodoRegional(dadosModelo.metodo) && partes.grade && !manifesto) {
            // Only an older folder with a regional model pays for this second reading.
            const ConteudoArquivo grade = LeArquivoRegular(arquivoGrade, LimiteArquivoMatriz);
            if (grade.falha.isEmpty())
                sha256Grade = QString::fromLatin1(Sha256Hex(grade.bytes));
        }
        if (falha.isEmpty() && MetodoRegional(dadosModelo.metodo) && partes.grade)
            falha = ConfereGradeDoModelo(dadosModelo, arquivoModelo, sha256Grade, Grade().Linhas(), Grade().Colunas(),
                                         arquivoGrade);
        // A station added, moved or deleted in the monthly file or in the model: which
        // one is wrong cannot be told, so neither gives a number.
        if (falha.isEmpty() && !falhaMensal_ && !dadosModelo.arquivoMensal.isEmpty()) {
            falha = ConfereModeloComMensal(dadosModelo, arquivoModelo, mensal_,
                                           QDir(pasta_).filePath(dadosModelo.arquivoMensal));
            discordaDoMensal = !falha.isEmpty();
        }
    } catch (const std::exception&) {
        falhaModelo_ = std::current_exception();
        return;
    }
    if (falha.isEmpty())
        return;
    falhaModelo_ = FalhaDoTexto(falha);
    if (discordaDoMensal) {
        mensal_ = DistribuicaoMensal();
        falhaMensal_ = FalhaDoTexto(QStringLiteral("Os valores mensais não podem ser usados: ") + falha);
    }
}

void PastaDados::ConfereSedes(const PartesPasta& partes)
{
    // The seats' table holds one row for each locality of the table, under its name as
    // stored: a seat missing, misspelt or added would silently take the grid's altitude.
    if (sedes_ && !falhaSedes_) {
        const QString falha = ConfereSedesComLocalidades(*sedes_, NomesDasLocalidades(),
                                                         QDir(pasta_).filePath(QLatin1String(kArquivoAltitudesSedes)),
                                                         QDir(pasta_).filePath(QStringLiteral("ERSP.bin")));
        if (!falha.isEmpty()) {
            sedes_.reset();
            falhaSedes_ = FalhaDoTexto(falha);
        }
    } else if (partes.grade && !falhaSedes_) {
        avisos_.push_back(QStringLiteral("a pasta de dados não tem %1: a altitude de cada localidade vem da grade de "
                                         "relevo, aproximada.")
                              .arg(QLatin1String(kArquivoAltitudesSedes)));
    }
}

void PastaDados::ConfereMensalLido(const PartesPasta& partes)
{
    if ((!partes.mensal && !partes.rede) || falhaMensal_)
        return;
    QString falha;
    try {
        falha = ConfereMensal(mensal_, ArquivoMensalDaPasta(pasta_), EstacoesDaTabela(*bd_),
                              QDir(pasta_).filePath(QStringLiteral("ERSP.bin")),
                              partes.rede && modelo_.TemModelo() ? modelo_.Dados() : nullptr);
    } catch (const std::exception& e) {
        falha = Mensagem(e);
    }
    if (!falha.isEmpty()) {
        mensal_ = DistribuicaoMensal();
        falhaMensal_ = FalhaDoTexto(QStringLiteral("Os valores mensais não podem ser usados: ") + falha);
    }
}

void PastaDados::UsaMinhasEstacoes(const std::vector<MinhaEstacao>& estacoes)
{
    if (!PodeEstimar())
        return;
    modelo_.DefineEstacoesUsuario(std::vector<ObservacaoUsuario>(estacoes.begin(), estacoes.end()));
}

PastaDados::GradeSobDemanda& PastaDados::GradeLida() const { return LeGrade(*grade_); }

PastaDados::GradeSobDemanda& PastaDados::LeGrade(GradeSobDemanda& g)
{
    std::call_once(g.lida, [&g] {
        if (g.pasta.isEmpty())
            return;
        try {
            g.grade = CarregaGradeAltitudes(g.pasta);
        } catch (const std::exception&) {
            g.grade = GradeAltitudes();
            g.falha = std::current_exception();
        }
        g.feita = true;
        if (g.falha && g.aviso)
            g.aviso(Mensagem(g.falha));
    });
    return g;
}

const GradeAltitudes& PastaDados::Grade() const { return GradeLida().grade; }

void PastaDados::AoFalharGrade(std::function<void(const QString&)> aviso)
{
    // A grid already read (a model of the regional altitude reads it while loading) says
    // its failure now: it would otherwise never be said.
    if (grade_->feita && grade_->falha && aviso)
        aviso(Mensagem(grade_->falha));
    grade_->aviso = std::move(aviso);
}

const std::exception_ptr& PastaDados::FalhaDe(ParteDados parte) const
{
    switch (parte) {
    case ParteDados::Rede:
        return falhaRede_;
    case ParteDados::Modelo:
        return falhaModelo_;
    case ParteDados::Grade:
        return GradeLida().falha;
    case ParteDados::Sedes:
        return falhaSedes_;
    case ParteDados::Mensal:
        break;
    }
    return falhaMensal_;
}

QString PastaDados::Falha(ParteDados parte) const { return Mensagem(FalhaDe(parte)); }

void PastaDados::Exige(ParteDados parte) const
{
    const std::exception_ptr& falha = FalhaDe(parte);
    if (!falha)
        return;
    if (parte == ParteDados::Rede || parte == ParteDados::Modelo)
        throw ERedeInvalida(SemEstimativa(Mensagem(falha)).toStdString());
    std::rethrow_exception(falha);
}

std::size_t PastaDados::NumeroDeEstacoes() const { return bd_->Estacoes().size(); }

std::vector<QString> PastaDados::NomesDasEstacoes() const { return Nomes(bd_->Estacoes()); }

std::vector<QString> PastaDados::NomesDasLocalidades() const { return Nomes(bd_->Localidades()); }

std::unique_ptr<ConsultaLocal> PastaDados::Consulta() const { return std::make_unique<ConsultaLocal>(*this); }

std::optional<LugarEstimado> PastaDados::EstimaEmGraus(double latSul, double lonOeste, CelulaPor regra) const
{
    // The network's reason before the model's, when both failed.
    Exige(ParteDados::Rede);
    Exige(ParteDados::Modelo);
    const GradeAltitudes& grade = Grade();
    const Celula celula = regra == CelulaPor::Mapa ? CelulaDoMapa(latSul, lonOeste, LimitesSaoPaulo)
                                                   : CelulaDaLocalidade(grade, latSul, lonOeste, LimitesSaoPaulo);
    if (!CelulaNaGrade(grade, celula))
        return std::nullopt;
    LugarEstimado lugar;
    lugar.coordenada = Coordenada::DeGraus(latSul, lonOeste);
    lugar.altitude = AltitudeDaCelula(grade, celula);
    lugar.estimativa = modelo_.Estima(lugar.coordenada, lugar.altitude);
    return lugar;
}

ValoresMensais PastaDados::MensalEstimado(const LugarEstimado& lugar) const
{
    return ErosividadeMensal(lugar.estimativa.valor, mensal_.Fracoes(lugar.coordenada));
}
