#include "ConsultaLocal.h"

#include "PastaDados.h"
#include "uBD.h"
#include "uConsulta.h"

#include <cmath>
#include <string>

namespace {

void ConfereLimite(bool dentro, Eixo eixo, const QString& texto)
{
    if (!dentro)
        throw ECoordNaoExiste(
            ((eixo == Eixo::Latitude ? "Latitude " : "Longitude ") + texto + " não definida.").toStdString());
}

std::int32_t AltitudeDigitada(double altitude)
{
    if (!std::isfinite(altitude) || altitude < AltitudeMinima - 0.5 || altitude >= AltitudeMaxima + 0.5)
        throw ERangeError(QStringLiteral("Altitude %1 m fora da faixa aceita (de %2 a %3 m).")
                              .arg(altitude, 0, 'f', 0)
                              .arg(AltitudeMinima)
                              .arg(AltitudeMaxima)
                              .toStdString());
    return static_cast<std::int32_t>(std::lround(altitude));
}

// A coordinate text as the database file stores it (Windows-1252), so that records are
// compared without decoding each of them: the texts hold only digits, "°", "'" and '"'.
std::string BytesDoArquivo(const QString& texto)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(texto.size()));
    for (QChar c : texto)
        bytes.push_back(c == u'°' ? '\xB0' : static_cast<char>(c.toLatin1()));
    return bytes;
}

} // namespace

ConsultaLocal::ConsultaLocal(const PastaDados& dados, const Limites& limites, const TransformacaoMapa& transformacao)
    : dados_(dados), limites_(limites), transformacao_(transformacao)
{
}

ConsultaLocal::~ConsultaLocal() = default;

void ConsultaLocal::Conclui(ResultadoLocal& r) const
{
    r.marca = transformacao_.PixelDe({r.latitude(), r.longitude()});
    r.pixelMarca = QPoint(Arredonda(r.marca.x), Arredonda(r.marca.y));
}

void ConsultaLocal::Estima(ResultadoLocal& r) const
{
    // The first station (in file order) whose texts are the place's gives its stored value.
    const std::string lat = BytesDoArquivo(r.txtLatitude);
    const std::string lon = BytesDoArquivo(r.txtLongitude);
    for (const auto& estacao : dados_.Banco().Estacoes())
        if (estacao->LatitudeBruta() == lat && estacao->LongitudeBruta() == lon) {
            r.valor = estacao->Erosividade();
            r.fonte = FonteValor::Estacao;
            return;
        }
    if (!dados_.FalhaModelo().isEmpty())
        throw ERedeInvalida(SemEstimativa(dados_.FalhaModelo()).toStdString());
    const Estimativa estimativa = dados_.Modelo().Estima(r.latitudeSegundos, r.longitudeSegundos, r.altitude);
    r.valor = estimativa.valor;
    r.meiaLargura90 = estimativa.meiaLargura90;
    r.avisos = estimativa.avisos;
    r.fonte = FonteValor::Estimativa;
}

QString ConsultaLocal::NomeDasCoordenadas(const QString& latitude, const QString& longitude) const
{
    const std::string lat = BytesDoArquivo(latitude);
    const std::string lon = BytesDoArquivo(longitude);
    for (const auto& estacao : dados_.Banco().Estacoes())
        if (estacao->LatitudeBruta() == lat && estacao->LongitudeBruta() == lon)
            return estacao->Nome();
    for (const auto& localidade : dados_.Banco().Localidades())
        if (localidade->LatitudeBruta() == lat && localidade->LongitudeBruta() == lon)
            return localidade->Nome();
    return NomeSemLocal;
}

std::int32_t ConsultaLocal::AltitudeDaGrade(Celula celula) const
{
    return AltitudeDaCelula(dados_.GradeAltitudes(), celula);
}

ResultadoLocal ConsultaLocal::DaEstacao(std::uint16_t registro) const
{
    const RegEstacao estacao = dados_.Banco().Estacao(registro);
    ResultadoLocal r;
    r.nome = estacao.Nome();
    r.latitudeSegundos = SegundosDoTexto(estacao.LatitudeGMS(), Eixo::Latitude);
    r.longitudeSegundos = SegundosDoTexto(estacao.LongitudeGMS(), Eixo::Longitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    r.altitude = estacao.Altitude();
    // The chosen record's own value, even when an earlier station shares its coordinates.
    r.valor = estacao.Erosividade();
    r.fonte = FonteValor::Estacao;
    Conclui(r);
    return r;
}

ResultadoLocal ConsultaLocal::DaLocalidade(std::uint16_t registro) const
{
    const RegLocalidade localidade = dados_.Banco().Localidade(registro);
    ResultadoLocal r;
    r.nome = localidade.Nome();
    r.latitudeSegundos = SegundosDoTexto(localidade.LatitudeGMS(), Eixo::Latitude);
    r.longitudeSegundos = SegundosDoTexto(localidade.LongitudeGMS(), Eixo::Longitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    ConfereLimite(limites_.LatitudeDentro(r.latitude()), Eixo::Latitude, r.txtLatitude);
    ConfereLimite(limites_.LongitudeDentro(r.longitude()), Eixo::Longitude, r.txtLongitude);
    r.altitude = AltitudeDaGrade(CelulaDaLocalidade(dados_.GradeAltitudes(), r.latitude(), r.longitude(), limites_));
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
    r.altitude =
        altitude ? AltitudeDigitada(*altitude)
                 : AltitudeDaGrade(CelulaDaLocalidade(dados_.GradeAltitudes(), r.latitude(), r.longitude(), limites_));
    Conclui(r);
    if (!dados_.Interior().Contem(PontoPixel{double(r.pixelMarca.x()), double(r.pixelMarca.y())}))
        throw ECoordNaoExiste("Coordenada não definida.");
    r.nome = NomeDasCoordenadas(r.txtLatitude, r.txtLongitude);
    Estima(r);
    return r;
}

std::optional<PontoGraus> ConsultaLocal::LugarDoPixel(PontoPixel pixel) const
{
    if (!dados_.Interior().Contem(pixel))
        return std::nullopt;
    const PontoGraus graus = transformacao_.GrausDe(pixel);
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
    const Celula celula = CelulaDoMapa(graus.latitude, graus.longitude, limites_);
    // Beyond the loaded grid there is no altitude to show; a move is no place to complain.
    if (CelulaNaGrade(dados_.GradeAltitudes(), celula))
        p.altitude = AltitudeDaGrade(celula);
    return p;
}

bool ConsultaLocal::TemMensal() const { return !dados_.Mensal().Estacoes().empty(); }

ValoresMensais ConsultaLocal::Mensal(const ResultadoLocal& r) const
{
    if (!TemMensal())
        throw ERangeError("Os valores mensais não estão disponíveis nesta pasta de dados.");
    if (r.fonte == FonteValor::Estacao)
        if (const EstacaoMensal* estacao = dados_.Mensal().Estacao(r.nome))
            return estacao->ei30;
    return ErosividadeMensal(r.valor, dados_.Mensal().Fracoes(r.latitudeSegundos, r.longitudeSegundos));
}
