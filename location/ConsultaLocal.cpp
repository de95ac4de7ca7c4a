#include "ConsultaLocal.h"

#include "AltitudesSedes.h"
#include "ConferenciaDados.h"
#include "ContornoMapa.h"
#include "LeituraArquivo.h"
#include "ModeloErosividade.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

void ConfereLimite(bool dentro, Eixo eixo, const QString& texto)
{
    if (!dentro)
        throw ECoordNaoExiste(
            ((eixo == Eixo::Latitude ? "  Latitude " : "  Longitude ") + texto + " não definida.  ").toStdString());
}

std::int32_t AltitudeDigitada(double altitude)
{
    if (!std::isfinite(altitude) || altitude < AltitudeMinima - 0.5 || altitude >= AltitudeMaxima + 0.5)
        throw ERangeError(QStringLiteral("  Altitude %1 m fora da faixa aceita (de %2 a %3 m).  ")
                              .arg(altitude, 0, 'f', 0)
                              .arg(AltitudeMinima)
                              .arg(AltitudeMaxima)
                              .toStdString());
    return static_cast<std::int32_t>(std::lround(altitude));
}

} // namespace

QString CodigoOrigemAltitude(OrigemAltitude origem)
{
    switch (origem) {
    case OrigemAltitude::Estacao:
        return QStringLiteral("estacao");
    case OrigemAltitude::Sede:
        return QStringLiteral("sede");
    case OrigemAltitude::Digitada:
        return QStringLiteral("digitada");
    case OrigemAltitude::Grade:
        break;
    }
    return QStringLiteral("grade");
}

QString TextoOrigemAltitude(OrigemAltitude origem)
{
    switch (origem) {
    case OrigemAltitude::Estacao:
        return QStringLiteral("altitude da estação");
    case OrigemAltitude::Sede:
        return QStringLiteral("altitude oficial da sede do município (IBGE)");
    case OrigemAltitude::Digitada:
        return QStringLiteral("altitude digitada");
    case OrigemAltitude::Grade:
        break;
    }
    return QStringLiteral("altitude aproximada, lida da grade de relevo de 5'; digite a altitude real do lugar, "
                          "se a souber");
}

QString CarregaModeloDaPasta(ModeloErosividade& modelo, const QString& pasta, const ParametrosRede& rede,
                             const TMatriz* gradeAltitudes)
{
    try {
        const GradeRelevo relevo{
            gradeAltitudes,
            {LimitesSaoPaulo.LonMin, LimitesSaoPaulo.LonMax, LimitesSaoPaulo.LatMin, LimitesSaoPaulo.LatMax}};
        modelo.Carrega(pasta, rede, gradeAltitudes ? &relevo : nullptr);
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).trimmed();
    }
}

QString ArquivoMensalDaPasta(const QString& pasta)
{
    const QString modelo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
    if (NadaNoCaminho(modelo))
        return QDir(pasta).filePath(QStringLiteral("mensal.txt"));
    const DadosModelo dados = LeArquivoModelo(modelo);
    if (dados.arquivoMensal.isEmpty())
        throw ERangeError(("  O modelo " + QDir::toNativeSeparators(modelo) +
                           " não indica um arquivo de valores mensais (chave \"mensal\").  ")
                              .toStdString());
    return QDir(pasta).filePath(dados.arquivoMensal);
}

namespace {

// The stations of the table as the cross-checks take them.
std::vector<EstacaoTabela> EstacoesDaTabela(const TBDErosividade& bd)
{
    std::vector<EstacaoTabela> tabela;
    tabela.reserve(bd.Estacoes().size());
    for (const auto& e : bd.Estacoes())
        tabela.push_back({e->Nome(), SegundosDoTexto(e->LatitudeGMS(), Eixo::Latitude),
                          SegundosDoTexto(e->LongitudeGMS(), Eixo::Longitude), e->Erosividade()});
    return tabela;
}

QString Mensagem(const std::exception& e) { return QString::fromUtf8(e.what()).trimmed(); }

} // namespace

QString ConfereModeloDaPasta(const ModeloErosividade& modelo, const TBDErosividade& bd, const QString& pasta)
{
    if (!modelo.Dados())
        return {};
    try {
        return ConfereModeloComTabela(*modelo.Dados(), QDir(pasta).filePath(QLatin1String(kArquivoModelo)),
                                      EstacoesDaTabela(bd), QDir(pasta).filePath(QStringLiteral("ERSP.bin")));
    } catch (const std::exception& e) {
        return Mensagem(e);
    }
}

QString ConfereMensalDaPasta(const DistribuicaoMensal& mensal, const TBDErosividade& bd,
                             const ModeloErosividade* modelo, const QString& pasta)
{
    try {
        return ConfereMensal(mensal, ArquivoMensalDaPasta(pasta), EstacoesDaTabela(bd),
                             QDir(pasta).filePath(QStringLiteral("ERSP.bin")), modelo ? modelo->Dados() : nullptr);
    } catch (const std::exception& e) {
        return Mensagem(e);
    }
}

ConsultaLocal::ConsultaLocal(const TBDErosividade& bd, const ModeloErosividade& modelo, const TMatriz& gradeAltitudes,
                             const ContornoMapa& mapa, const TLimites& limites, const TransformacaoMapa& transformacao)
    : bd_(bd), modelo_(modelo), grade_(gradeAltitudes), mapa_(mapa), limites_(limites), transformacao_(transformacao)
{
}

ConsultaLocal::~ConsultaLocal() = default;

void ConsultaLocal::Conclui(ResultadoLocal& r) const
{
    r.marca = transformacao_.transform({r.latitude(), r.longitude()});
    r.pixelMarca = QPoint(Arredonda(r.marca.x), Arredonda(r.marca.y));
}

void ConsultaLocal::Estima(ResultadoLocal& r, bool altitudeDigitada) const
{
    // The first station (in file order) whose texts are the place's gives its stored value,
    // unless another altitude was typed: the stored value holds at the station's own.
    QString nota;
    if (const TRegEstacao* estacao = bd_.EstacaoNoLugar(r.latitudeSegundos, r.longitudeSegundos)) {
        if (!altitudeDigitada || estacao->Altitude() == r.altitude) {
            r.valor = estacao->Erosividade();
            r.fonte = FonteValor::Estacao;
            return;
        }
        nota = QStringLiteral("Estimativa a %1 m: o valor armazenado da estação %2 vale para a altitude dela, %3 m.")
                   .arg(r.altitude)
                   .arg(estacao->Nome())
                   .arg(estacao->Altitude());
    }
    if (!falhaModelo_.isEmpty())
        throw ERedeInvalida(("  Não é possível estimar a erosividade: " + falhaModelo_.trimmed() + "  ").toStdString());
    const Estimativa estimativa = modelo_.Estima(r.latitudeSegundos, r.longitudeSegundos, r.altitude);
    r.valor = estimativa.valor;
    r.meiaLargura90 = estimativa.meiaLargura90;
    r.avisos = estimativa.avisos;
    if (!nota.isEmpty())
        r.avisos.prepend(nota);
    r.fonte = FonteValor::Estimativa;
}

ConsultaLocal::LugarNomeado ConsultaLocal::NomeDoLugar(std::int32_t latitudeSegundos,
                                                       std::int32_t longitudeSegundos) const
{
    if (const TRegEstacao* estacao = bd_.EstacaoNoLugar(latitudeSegundos, longitudeSegundos))
        return {estacao->Nome(), estacao->Altitude(), false};
    if (const TRegLocalidade* localidade = bd_.LocalidadeNoLugar(latitudeSegundos, longitudeSegundos))
        return {localidade->Nome(), std::nullopt, true};
    return {NomeSemLocal, std::nullopt, false};
}

std::int32_t ConsultaLocal::AltitudeDaGrade(TCelula celula) const { return AltitudeDaCelula(grade_, celula); }

void ConsultaLocal::AltitudePadrao(ResultadoLocal& r, const QString& localidade) const
{
    if (sedes_ && !localidade.isEmpty())
        if (const std::optional<std::int32_t> sede = sedes_->Altitude(localidade)) {
            r.altitude = *sede;
            r.origemAltitude = OrigemAltitude::Sede;
            return;
        }
    r.altitude = AltitudeDaGrade(CelulaDaLocalidade(grade_, r.latitude(), r.longitude(), limites_));
    r.origemAltitude = OrigemAltitude::Grade;
}

ResultadoLocal ConsultaLocal::DaEstacao(std::uint16_t registro) const
{
    const TRegEstacao estacao = bd_.Estacao(registro);
    ResultadoLocal r;
    r.nome = estacao.Nome();
    r.latitudeSegundos = SegundosDoTexto(estacao.LatitudeGMS(), Eixo::Latitude);
    r.longitudeSegundos = SegundosDoTexto(estacao.LongitudeGMS(), Eixo::Longitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    r.altitude = estacao.Altitude();
    r.origemAltitude = OrigemAltitude::Estacao;
    // The chosen record's own value, even when an earlier station shares its coordinates.
    r.valor = estacao.Erosividade();
    r.fonte = FonteValor::Estacao;
    Conclui(r);
    return r;
}

ResultadoLocal ConsultaLocal::DaLocalidade(std::uint16_t registro) const
{
    const TRegLocalidade localidade = bd_.Localidade(registro);
    ResultadoLocal r;
    r.nome = localidade.Nome();
    r.latitudeSegundos = SegundosDoTexto(localidade.LatitudeGMS(), Eixo::Latitude);
    r.longitudeSegundos = SegundosDoTexto(localidade.LongitudeGMS(), Eixo::Longitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    ConfereLimite(limites_.LatitudeDentro(r.latitude()), Eixo::Latitude, r.txtLatitude);
    ConfereLimite(limites_.LongitudeDentro(r.longitude()), Eixo::Longitude, r.txtLongitude);
    AltitudePadrao(r, r.nome);
    Estima(r);
    Conclui(r);
    return r;
}

ResultadoLocal ConsultaLocal::DosTextos(QStringView latitude, QStringView longitude,
                                        std::optional<double> altitude) const
{
    ResultadoLocal r;
    r.latitudeSegundos = SegundosDoTexto(latitude, Eixo::Latitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    ConfereLimite(limites_.LatitudeDentro(r.latitude()), Eixo::Latitude, r.txtLatitude);
    r.longitudeSegundos = SegundosDoTexto(longitude, Eixo::Longitude);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    ConfereLimite(limites_.LongitudeDentro(r.longitude()), Eixo::Longitude, r.txtLongitude);
    if (altitude) {
        r.altitude = AltitudeDigitada(*altitude);
        r.origemAltitude = OrigemAltitude::Digitada;
    }
    Conclui(r);
    if (!mapa_.IsInsideState(r.pixelMarca.x(), r.pixelMarca.y()))
        throw ECoordNaoExiste("  Coordenada não definida.  ");
    const LugarNomeado lugar = NomeDoLugar(r.latitudeSegundos, r.longitudeSegundos);
    r.nome = lugar.nome;
    if (!altitude) {
        if (lugar.altitudeEstacao) {
            r.altitude = *lugar.altitudeEstacao;
            r.origemAltitude = OrigemAltitude::Estacao;
        } else {
            AltitudePadrao(r, lugar.localidade ? r.nome : QString());
        }
    }
    Estima(r, altitude.has_value());
    return r;
}

bool ConsultaLocal::LugarAceito(std::int32_t latitudeSegundos, std::int32_t longitudeSegundos) const
{
    const double latitude = GrausDeSegundos(latitudeSegundos);
    const double longitude = GrausDeSegundos(longitudeSegundos);
    if (!limites_.LatitudeDentro(latitude) || !limites_.LongitudeDentro(longitude))
        return false;
    const PontoPixel marca = transformacao_.transform({latitude, longitude});
    return mapa_.IsInsideState(Arredonda(marca.x), Arredonda(marca.y));
}

std::optional<ResultadoLocal> ConsultaLocal::DosSegundos(std::int32_t latitudeSegundos,
                                                         std::int32_t longitudeSegundos) const
{
    if (!LugarAceito(latitudeSegundos, longitudeSegundos))
        return std::nullopt;
    ResultadoLocal r;
    r.latitudeSegundos = latitudeSegundos;
    r.longitudeSegundos = longitudeSegundos;
    const TCelula celula = CelulaDaLocalidade(grade_, r.latitude(), r.longitude(), limites_);
    if (!CelulaNaGrade(grade_, celula))
        return std::nullopt;
    r.altitude = AltitudeDaGrade(celula);
    if (const TRegEstacao* estacao = bd_.EstacaoNoLugar(latitudeSegundos, longitudeSegundos))
        r.nome = estacao->Nome();
    Estima(r);
    return r;
}

std::optional<PontoGraus> ConsultaLocal::LugarDoPixel(PontoPixel pixel) const
{
    if (!mapa_.IsInsideState(pixel.x, pixel.y))
        return std::nullopt;
    const PontoGraus graus = transformacao_.toMapCoordinates(pixel);
    if (!limites_.LatitudeDentro(graus.latitude) || !limites_.LongitudeDentro(graus.longitude))
        return std::nullopt;
    return graus;
}

std::optional<ResultadoLocal> ConsultaLocal::DoPixel(PontoPixel pixel) const
{
    const std::optional<PontoGraus> lugar = LugarDoPixel(pixel);
    if (!lugar)
        return std::nullopt;
    const PontoGraus& graus = *lugar;
    ResultadoLocal r;
    r.nome = NomeSemLocal;
    r.txtLatitude = TextoDeGraus(graus.latitude);
    r.txtLongitude = TextoDeGraus(graus.longitude);
    r.latitudeSegundos = SegundosDoTexto(r.txtLatitude, Eixo::Latitude);
    r.longitudeSegundos = SegundosDoTexto(r.txtLongitude, Eixo::Longitude);
    r.altitude = AltitudeDaGrade(CelulaDoMapa(graus.latitude, graus.longitude, limites_));
    Estima(r);
    Conclui(r);
    return r;
}

std::optional<PontoSobPonteiro> ConsultaLocal::SobPonteiro(PontoPixel pixel) const
{
    const std::optional<PontoGraus> lugar = LugarDoPixel(pixel);
    if (!lugar)
        return std::nullopt;
    const PontoGraus& graus = *lugar;
    PontoSobPonteiro p;
    p.txtLatitude = TextoDeGraus(graus.latitude);
    p.txtLongitude = TextoDeGraus(graus.longitude);
    const TCelula celula = CelulaDoMapa(graus.latitude, graus.longitude, limites_);
    // Beyond the loaded grid there is no altitude to show; a move is no place to complain.
    if (CelulaNaGrade(grade_, celula))
        p.altitude = AltitudeDaGrade(celula);
    return p;
}

ValoresMensais ConsultaLocal::Mensal(const ResultadoLocal& r) const
{
    if (!TemMensal())
        throw ERangeError("  Os valores mensais não estão disponíveis nesta pasta de dados.  ");
    if (r.fonte == FonteValor::Estacao) {
        // A station's months are its own or none: shares interpolated from the others would
        // pass for measured ones under the label of the station.
        if (const EstacaoMensal* estacao = mensal_->Estacao(r.nome))
            return estacao->ei30;
        throw ERangeError(("  A estação " + r.nome + " não tem valores mensais na pasta de dados.  ").toStdString());
    }
    return ErosividadeMensal(r.valor, mensal_->Fracoes(r.latitudeSegundos, r.longitudeSegundos));
}

QString ConsultaLocal::Proximidade(const ResultadoLocal& r) const
{
    constexpr double RaioTerraKm = 6371.0;
    constexpr double Radiano = 3.14159265358979323846 / 180.0;
    const double lat1 = -r.latitude() * Radiano;
    const double lon1 = -r.longitude() * Radiano;
    double menor = std::numeric_limits<double>::infinity();
    QString nome;
    for (const auto& localidade : bd_.Localidades()) {
        const double lat2 = -GrausDeSegundos(SegundosDoTexto(localidade->LatitudeGMS(), Eixo::Latitude)) * Radiano;
        const double lon2 = -GrausDeSegundos(SegundosDoTexto(localidade->LongitudeGMS(), Eixo::Longitude)) * Radiano;
        // Haversine: exact enough at a few kilometres, where the law of cosines is not.
        const double a = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                         std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
        const double km = 2 * RaioTerraKm * std::asin(std::min(1.0, std::sqrt(a)));
        if (km < menor) {
            menor = km;
            nome = localidade->Nome();
        }
    }
    if (nome.isEmpty())
        return {};
    return QStringLiteral("a %1 km de %2").arg(NumeroPtBr(menor, 1), nome);
}
