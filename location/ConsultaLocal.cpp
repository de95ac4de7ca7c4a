#include "location/ConsultaLocal.h"

#include "common/Coordenada.h"
#include "database/BDErosividade.h"
#include "estimation/ArquivoModelo.h"
#include "estimation/RedeNeural.h"
#include "location/AltitudesSedes.h"
#include "location/PastaDados.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

QStringList TextosDoisValores(const ResultadoLocal& r)
{
    if (r.fonte != FonteValor::Estacao || !r.superficieNaEstacao)
        return {};
    const SuperficieNaEstacao& s = *r.superficieNaEstacao;
    QString superficie = QStringLiteral("Superfície do modelo neste ponto: %1").arg(FormataRelatorio(s.valor));
    if (s.meiaLargura90)
        superficie += QStringLiteral(" ± %1 (intervalo de 90 %)").arg(FormataRelatorio(*s.meiaLargura90));
    const double diferenca = 100.0 * (s.valor - r.valor) / r.valor;
    superficie += QStringLiteral(", %1 % em relação ao valor da estação. É o valor que o mapa, a grade GeoTIFF e "
                                 "qualquer outro ponto usam: a superfície não passa exatamente pelas estações, "
                                 "porque parte da diferença entre estações próximas é tratada como variação local.")
                      .arg((diferenca >= 0 ? QStringLiteral("+") : QString()) + NumeroPtBr(diferenca, 1));
    return {QStringLiteral("Valor armazenado da estação: %1 (normais climatológicas do INMET, 1961–1990, pela "
                           "equação de Lombardi Neto e Moldenhauer, 1992). É o valor que o programa usa neste lugar "
                           "(relatório, valores mensais, período e perda de solo), por ser o dado da própria "
                           "estação.")
                .arg(FormataRelatorio(r.valor)),
            superficie};
}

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

void ConsultaLocal::Estima(ResultadoLocal& r, const RegEstacao* estacao) const
{
    // The first station (in file order) whose texts are the place's gives its stored value,
    // unless another altitude was typed: the stored value holds at the station's own.
    QString nota;
    if (estacao) {
        if (r.origemAltitude != OrigemAltitude::Digitada || estacao->Altitude() == r.altitude) {
            r.valor = estacao->Erosividade();
            r.fonte = FonteValor::Estacao;
            SuperficieDaEstacao(r);
            return;
        }
        nota = QStringLiteral("Estimativa a %1 m: o valor armazenado da estação %2 vale para a altitude dela, %3 m.")
                   .arg(r.altitude)
                   .arg(estacao->Nome())
                   .arg(estacao->Altitude());
    }
    dados_.Exige(ParteDados::Modelo);
    const Estimativa estimativa = dados_.Modelo().Estima(r.Lugar(), r.altitude);
    r.valor = estimativa.valor;
    r.meiaLargura90 = estimativa.meiaLargura90;
    r.avisos = estimativa.avisos;
    // The grid's own sea-level shore is no altitude the user should be warned about: the
    // stations' lowest lies a few metres above it.
    if (r.origemAltitude == OrigemAltitude::Grade && r.altitude == 0)
        r.avisos.removeIf(
            [](const QString& aviso) { return aviso.startsWith(QStringLiteral("altitude fora da faixa")); });
    r.metodo = dados_.Modelo().DescricaoMetodo();
    r.comEstacoesUsuario = estimativa.comEstacoesUsuario;
    if (!nota.isEmpty())
        r.avisos.prepend(nota);
    r.fonte = FonteValor::Estimativa;
}

void ConsultaLocal::SuperficieDaEstacao(ResultadoLocal& r) const
{
    // A folder that cannot estimate still gives its stations' values, as it always has;
    // only the value beside them is missing then.
    if (!dados_.PodeEstimar())
        return;
    const Estimativa e = dados_.Modelo().Estima(r.Lugar(), r.altitude);
    r.superficieNaEstacao = SuperficieNaEstacao{e.valor, e.meiaLargura90};
}

ConsultaLocal::LugarNomeado ConsultaLocal::NomeDoLugar(Coordenada lugar) const
{
    if (const RegEstacao* estacao = dados_.Banco().EstacaoNoLugar(lugar.latitudeSegundos, lugar.longitudeSegundos))
        return {estacao->Nome(), estacao, false};
    if (const RegLocalidade* localidade =
            dados_.Banco().LocalidadeNoLugar(lugar.latitudeSegundos, lugar.longitudeSegundos))
        return {localidade->Nome(), nullptr, true};
    return {NomeSemLocal, nullptr, false};
}

// The 5' grid averages sea and shore on the coast: a place inside the state's outline is
// land, and land the grid puts below the sea stands at its level.
std::int32_t ConsultaLocal::AltitudeDaGrade(Celula celula) const
{
    return std::max(0, AltitudeDaCelula(dados_.Grade(), celula));
}

void ConsultaLocal::AltitudePadrao(ResultadoLocal& r, const QString& localidade) const
{
    if (dados_.Sedes() && !localidade.isEmpty())
        if (const std::optional<std::int32_t> sede = dados_.Sedes()->Altitude(localidade)) {
            r.altitude = *sede;
            r.origemAltitude = OrigemAltitude::Sede;
            return;
        }
    r.altitude = AltitudeDaGrade(CelulaDaLocalidade(dados_.Grade(), r.latitude(), r.longitude(), limites_));
    r.origemAltitude = OrigemAltitude::Grade;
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
    r.origemAltitude = OrigemAltitude::Estacao;
    // The chosen record's own value, even when an earlier station shares its coordinates.
    r.valor = estacao.Erosividade();
    r.fonte = FonteValor::Estacao;
    SuperficieDaEstacao(r);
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
    AltitudePadrao(r, r.nome);
    Estima(r, dados_.Banco().EstacaoNoLugar(r.latitudeSegundos, r.longitudeSegundos));
    Conclui(r);
    return r;
}

ResultadoLocal ConsultaLocal::DosTextos(QStringView latitude, QStringView longitude,
                                        std::optional<double> altitude) const
{
    return DosTextosLidos(latitude, longitude, altitude);
}

ResultadoLocal ConsultaLocal::DosTextos(std::string_view latitude, std::string_view longitude,
                                        std::optional<double> altitude) const
{
    return DosTextosLidos(latitude, longitude, altitude);
}

template <typename Texto>
ResultadoLocal ConsultaLocal::DosTextosLidos(Texto latitude, Texto longitude, std::optional<double> altitude) const
{
    ResultadoLocal r;
    r.latitudeSegundos = SegundosDoTexto(latitude, Eixo::Latitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    // A place outside the state says where it lies, when the longitude can be read.
    const auto foraDoEstado = [&](const QString& inicio, std::optional<std::int32_t> longitudeSegundos) {
        const QString onde =
            longitudeSegundos ? QLatin1Char(' ') + LadoDeFora({r.latitudeSegundos, *longitudeSegundos}) : QString();
        return ECoordNaoExiste((inicio + onde).toStdString());
    };
    if (!limites_.LatitudeDentro(r.latitude())) {
        std::optional<std::int32_t> longitudeLida;
        try {
            longitudeLida = SegundosDoTexto(longitude, Eixo::Longitude);
        } catch (const std::exception&) {
        }
        throw foraDoEstado("Latitude " + r.txtLatitude + " não definida.", longitudeLida);
    }
    r.longitudeSegundos = SegundosDoTexto(longitude, Eixo::Longitude);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    if (!limites_.LongitudeDentro(r.longitude()))
        throw foraDoEstado("Longitude " + r.txtLongitude + " não definida.", r.longitudeSegundos);
    if (altitude) {
        r.altitude = AltitudeDigitada(*altitude);
        r.origemAltitude = OrigemAltitude::Digitada;
    }
    Conclui(r);
    if (!dados_.Contorno().DentroDoEstado(r.pixelMarca.x(), r.pixelMarca.y()))
        throw foraDoEstado(QStringLiteral("Coordenada não definida."), r.longitudeSegundos);
    const LugarNomeado lugar = NomeDoLugar(r.Lugar());
    r.nome = lugar.nome;
    if (!altitude) {
        if (lugar.estacao) {
            r.altitude = lugar.estacao->Altitude();
            r.origemAltitude = OrigemAltitude::Estacao;
        } else {
            AltitudePadrao(r, lugar.localidade ? r.nome : QString());
        }
    }
    Estima(r, lugar.estacao);
    return r;
}

bool ConsultaLocal::LugarAceito(Coordenada lugar) const
{
    const double latitude = lugar.LatitudeGraus();
    const double longitude = lugar.LongitudeGraus();
    if (!limites_.LatitudeDentro(latitude) || !limites_.LongitudeDentro(longitude))
        return false;
    const PontoPixel marca = transformacao_.PixelDe({latitude, longitude});
    return dados_.Contorno().DentroDoEstado(Arredonda(marca.x), Arredonda(marca.y));
}

std::optional<ResultadoLocal> ConsultaLocal::DosSegundos(Coordenada lugar) const
{
    if (!LugarAceito(lugar))
        return std::nullopt;
    ResultadoLocal r;
    r.latitudeSegundos = lugar.latitudeSegundos;
    r.longitudeSegundos = lugar.longitudeSegundos;
    const Celula celula = CelulaDaLocalidade(dados_.Grade(), r.latitude(), r.longitude(), limites_);
    if (!CelulaNaGrade(dados_.Grade(), celula))
        return std::nullopt;
    r.altitude = AltitudeDaGrade(celula);
    const RegEstacao* estacao = dados_.Banco().EstacaoNoLugar(lugar.latitudeSegundos, lugar.longitudeSegundos);
    if (estacao)
        r.nome = estacao->Nome();
    Estima(r, estacao);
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
    r.latitudeSegundos = SegundosTruncadosDeGraus(graus.latitude);
    r.longitudeSegundos = SegundosTruncadosDeGraus(graus.longitude);
    r.txtLatitude = TextoDeSegundos(r.latitudeSegundos);
    r.txtLongitude = TextoDeSegundos(r.longitudeSegundos);
    // The cell typed coordinates take, so that a click and the same texts typed agree.
    AltitudePadrao(r, QString());
    Estima(r, dados_.Banco().EstacaoNoLugar(r.latitudeSegundos, r.longitudeSegundos));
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
    const std::int32_t latitude = SegundosTruncadosDeGraus(graus.latitude);
    const std::int32_t longitude = SegundosTruncadosDeGraus(graus.longitude);
    p.txtLatitude = TextoDeSegundos(latitude);
    p.txtLongitude = TextoDeSegundos(longitude);
    // The cell a click here would take (that of the texts shown), not the map's own.
    const Celula celula =
        CelulaDaLocalidade(dados_.Grade(), GrausDeSegundos(latitude), GrausDeSegundos(longitude), limites_);
    // Beyond the loaded grid there is no altitude to show; a move is no place to complain.
    if (CelulaNaGrade(dados_.Grade(), celula))
        p.altitude = AltitudeDaGrade(celula);
    return p;
}

bool ConsultaLocal::TemMensal() const { return !dados_.Mensal().Estacoes().empty(); }

ValoresMensais ConsultaLocal::Mensal(const ResultadoLocal& r) const
{
    if (!TemMensal())
        throw ERangeError("Os valores mensais não estão disponíveis nesta pasta de dados.");
    if (r.fonte == FonteValor::Estacao) {
        // A station's months are its own or none: shares interpolated from the others would
        // pass for measured ones under the label of the station.
        if (const EstacaoMensal* estacao = dados_.Mensal().Estacao(r.nome))
            return estacao->ei30;
        throw ERangeError(("A estação " + r.nome + " não tem valores mensais na pasta de dados.").toStdString());
    }
    return ErosividadeMensal(r.valor, dados_.Mensal().Fracoes(r.Lugar()));
}

QString ConsultaLocal::LadoDeFora(QStringView latitude, QStringView longitude) const
{
    try {
        return LadoDeFora(
            Coordenada{SegundosDoTexto(latitude, Eixo::Latitude), SegundosDoTexto(longitude, Eixo::Longitude)});
    } catch (const std::exception&) {
        return {};
    }
}

QString ConsultaLocal::LadoDeFora(Coordenada lugar) const
{
    const double sul = lugar.LatitudeGraus();
    const double oeste = lugar.LongitudeGraus();
    const Vizinhanca& vizinhos = dados_.Vizinhos();
    if (!vizinhos.Vazia()) {
        const PontoMapa ponto{-oeste, -sul};
        // Inside the outline itself, refused by the map pixel it falls on; or on the coast
        // with the state in a pixel next to its own, as the coastal stations are at the
        // outline's scale: on the state's edge, not in the sea.
        const QString borda = QStringLiteral("O ponto fica na borda do estado de São Paulo, fora do seu contorno na "
                                             "escala do mapa.");
        if (dados_.Interior().ContemPonto(ponto))
            return borda;
        const Vizinhanca::Resposta onde = vizinhos.Localiza(ponto);
        if (onde.onde == Vizinhanca::Onde::Mar) {
            const PontoPixel pixel = transformacao_.PixelDe({sul, oeste});
            const double x = std::round(pixel.x), y = std::round(pixel.y);
            for (double dy = -1; dy <= 1; ++dy)
                for (double dx = -1; dx <= 1; ++dx)
                    if (dados_.Contorno().DentroDoEstado(x + dx, y + dy))
                        return borda;
            return QStringLiteral("O ponto fica no mar, fora do estado de São Paulo.");
        }
        if (onde.onde == Vizinhanca::Onde::Regiao) {
            if (onde.regiao->tipo == RegiaoVizinha::Tipo::Pais)
                return QStringLiteral("O ponto fica fora do Brasil (%1).").arg(onde.regiao->nome);
            return QStringLiteral("O ponto fica %1, fora do estado de São Paulo.").arg(onde.regiao->locativo);
        }
    }
    // Beyond the land the folder knows (or an older folder without it): the direction, in
    // degrees north and east of the middle of the bounds, the east-west ones shrunk by the
    // latitude so that the angle is the one on the ground.
    constexpr double Radiano = 3.14159265358979323846 / 180.0;
    const double norte = (limites_.latMin + limites_.latMax) / 2 - sul;
    const double leste = ((limites_.lonMin + limites_.lonMax) / 2 - oeste) * std::cos(sul * Radiano);
    static const char* const Lados[] = {"a leste", "a nordeste", "ao norte", "a noroeste",
                                        "a oeste", "a sudoeste", "ao sul",   "a sudeste"};
    const double angulo = std::atan2(norte, leste) / Radiano; // 0 east, 90 north
    const int setor = static_cast<int>(std::lround((angulo < 0 ? angulo + 360 : angulo) / 45.0)) % 8;
    const bool nosLimites = limites_.LatitudeDentro(sul) && limites_.LongitudeDentro(oeste);
    return QStringLiteral("O ponto fica %1 do estado de São Paulo, %2.")
        .arg(QString::fromUtf8(Lados[setor]),
             nosLimites ? QStringLiteral("fora do seu contorno") : QStringLiteral("fora dos seus limites"));
}

QString ConsultaLocal::CodigoEstacao(const ResultadoLocal& estacao) const
{
    const DadosModelo* modelo = dados_.Falha(ParteDados::Modelo).isEmpty() ? dados_.Modelo().Dados() : nullptr;
    if (!modelo)
        return {};
    for (const EstacaoModelo& e : modelo->estacoes)
        if (e.latitudeSegundos == estacao.latitudeSegundos && e.longitudeSegundos == estacao.longitudeSegundos &&
            e.nome == estacao.nome)
            return e.codigo;
    return {};
}

QString ConsultaLocal::Proximidade(const ResultadoLocal& r) const
{
    constexpr double RaioTerraKm = 6371.0;
    constexpr double Radiano = 3.14159265358979323846 / 180.0;
    const double lat1 = -r.latitude() * Radiano;
    const double lon1 = -r.longitude() * Radiano;
    double menor = std::numeric_limits<double>::infinity();
    QString nome;
    for (const auto& localidade : dados_.Banco().Localidades()) {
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

const QStringList& ConsultaLocal::AvisosDaPasta() const { return dados_.Avisos(); }
