#include "PastaDados.h"

#include "ArquivoModelo.h"
#include "Localizacao.h"
#include "MapaEstado.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// The stations' monthly values of a data folder: the file its model names, or
// "mensal.txt" in a folder without a model. EInOutError for a model file that cannot be
// read, ERangeError for a model that names no monthly file.
QString ArquivoMensalDaPasta(const QString& pasta)
{
    const QString modelo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
    if (!QFileInfo::exists(modelo))
        return QDir(pasta).filePath(QStringLiteral("mensal.txt"));
    const DadosModelo dados = LeArquivoModelo(modelo);
    if (dados.arquivoMensal.isEmpty())
        throw ERangeError(("O modelo " + QDir::toNativeSeparators(modelo) +
                           " não indica um arquivo de valores mensais (chave \"mensal\").")
                              .toStdString());
    return QDir(pasta).filePath(dados.arquivoMensal);
}

} // namespace

PastaDados::PastaDados() : bd_(std::make_unique<BDErosividade>()), interior_(TransformacaoSaoPaulo) {}

PastaDados::~PastaDados() = default;

void PastaDados::Carrega(const QString& pasta, const PartesPasta& partes)
{
    const QFileInfo info(pasta);
    pasta_ = info.absoluteFilePath();
    if (!info.isDir())
        throw EPastaInacessivel(
            ("A pasta de dados " + QDir::toNativeSeparators(pasta_) + " não existe.").toStdString());
    if (!QDir(pasta_).isReadable())
        throw EPastaInacessivel(
            ("A pasta de dados " + QDir::toNativeSeparators(pasta_) + " não pode ser lida.").toStdString());

    if (partes.contorno) {
        ContornoEstado contorno = LeContorno(pasta_, MapaEstado::NomeCamada);
        InteriorEstado interior(TransformacaoSaoPaulo, contorno);
        contorno_ = std::move(contorno);
        interior_ = std::move(interior);
    }

    falhaModelo_.clear();
    if (partes.rede) {
        // A network that failed is not fatal: stations still answer, and every estimate
        // says why it cannot run. Neither is a model file that cannot be read, but then
        // the network is not used without the model it was trained for.
        CarregaRede(rede_, pasta_);
        try {
            modelo_.Carrega(pasta_, rede_);
        } catch (const std::exception& e) {
            falhaModelo_ = QString::fromUtf8(e.what());
        }
        causaSemEstimativa_ = !rede_.falha.isEmpty() ? rede_.falha : falhaModelo_;
    } else {
        causaSemEstimativa_ = QStringLiteral("a rede neural não foi carregada.");
    }

    falhaGrade_.clear();
    if (partes.grade) {
        try {
            grade_ = CarregaGradeAltitudes(pasta_);
        } catch (const std::exception& e) {
            grade_ = Matriz();
            falhaGrade_ = QString::fromUtf8(e.what());
        }
    }

    falhaMensal_.clear();
    if (partes.mensal) {
        try {
            mensal_.Carrega(ArquivoMensalDaPasta(pasta_));
        } catch (const std::exception& e) {
            falhaMensal_ = QString::fromUtf8(e.what());
        }
    }

    // Last, so that the parts above are in place (the map shows its outline) even when
    // the database cannot be read.
    bd_->Carrega(QDir(pasta_).filePath(QStringLiteral("ERSP.bin")));
}

QString PastaDados::MotivoSemEstimativa() const
{
    return PodeEstimar() ? QString() : SemEstimativa(causaSemEstimativa_);
}

std::size_t PastaDados::NumeroDeEstacoes() const { return bd_->Estacoes().size(); }

std::vector<QString> PastaDados::NomesDasEstacoes() const
{
    std::vector<QString> nomes;
    nomes.reserve(bd_->Estacoes().size());
    for (const auto& registro : bd_->Estacoes())
        nomes.push_back(registro->Nome());
    return nomes;
}

std::vector<QString> PastaDados::NomesDasLocalidades() const
{
    std::vector<QString> nomes;
    nomes.reserve(bd_->Localidades().size());
    for (const auto& registro : bd_->Localidades())
        nomes.push_back(registro->Nome());
    return nomes;
}

std::unique_ptr<ConsultaLocal> PastaDados::Consulta() const { return std::make_unique<ConsultaLocal>(*this); }

std::optional<LugarEstimado> PastaDados::EstimaEmGraus(double latSul, double lonOeste, CelulaPor regra) const
{
    if (!PodeEstimar())
        throw ERedeInvalida(MotivoSemEstimativa().toStdString());
    const Celula celula = regra == CelulaPor::Mapa ? CelulaDoMapa(latSul, lonOeste, LimitesSaoPaulo)
                                                   : CelulaDaLocalidade(grade_, latSul, lonOeste, LimitesSaoPaulo);
    if (!CelulaNaGrade(grade_, celula))
        return std::nullopt;
    LugarEstimado lugar;
    lugar.latitudeSegundos = static_cast<std::int32_t>(std::llround(latSul * 3600.0));
    lugar.longitudeSegundos = static_cast<std::int32_t>(std::llround(lonOeste * 3600.0));
    lugar.altitude = AltitudeDaCelula(grade_, celula);
    lugar.estimativa = modelo_.Estima(lugar.latitudeSegundos, lugar.longitudeSegundos, lugar.altitude);
    return lugar;
}

ValoresMensais PastaDados::MensalEstimado(const LugarEstimado& lugar) const
{
    return ErosividadeMensal(lugar.estimativa.valor, mensal_.Fracoes(lugar.latitudeSegundos, lugar.longitudeSegundos));
}
