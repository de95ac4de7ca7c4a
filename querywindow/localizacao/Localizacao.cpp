#include "Localizacao.h"

#include "UnMatriz.h"
#include "uConsulta.h"

#include <cmath>
#include <limits>

namespace {

// The first two characters of the decimal text of n (the run time's Copy(IntToStr(n), 1, 2)).
QString DoisPrimeiros(long long n, bool zeroAEsquerda)
{
    QString s = QString::number(n);
    if (zeroAEsquerda && s.size() < 2)
        s.prepend(u'0');
    return s.left(2);
}

[[noreturn]] void ForaDaGrade(const QString& detalhe)
{
    throw ERangeError(("  Altitude indisponível: " + detalhe + ".  ").toStdString());
}

// Round, half away from zero, for the number formats; "-0" never appears.
QString Formata(double valor, bool vazioParaZero)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const double arredondado = std::round(valor);
    if (arredondado == 0.0)
        return vazioParaZero ? QString() : QStringLiteral("0");
    return QString::number(arredondado, 'f', 0);
}

} // namespace

double GrausDoTexto(QStringView texto)
{
    const QStringView dd = ParteDaCoordenada(texto, 0);
    const QStringView mm = ParteDaCoordenada(texto, 1);
    const QStringView ss = ParteDaCoordenada(texto, 2);
    const long double graus = ConverteReal(dd);
    const long double minutos = ConverteReal(mm);
    const long double segundos = ConverteReal(ss);
    return static_cast<double>(graus + (minutos + segundos / 60.0L) / 60.0L);
}

QString TextoDeGraus(double graus)
{
    // Beyond these magnitudes there are no two-digit degrees to write, and the integer
    // conversions below would overflow.
    if (!(std::fabs(graus) < 1e15))
        throw ERangeError(QStringLiteral("  %1 graus não formam um texto de coordenada.  ").arg(graus).toStdString());
    // In extended precision every step below is exact for doubles of these magnitudes,
    // so the digits depend on the double alone.
    const long double x = graus;
    const long double inteiro = std::trunc(x);
    const long double minutosTotais = (x - inteiro) * 60.0L;
    const long double minutos = std::trunc(minutosTotais);
    const long double segundos = std::trunc((minutosTotais - minutos) * 60.0L);
    const auto g = static_cast<long long>(inteiro);
    const auto m = static_cast<int>(minutos);
    const auto s = static_cast<int>(segundos);
    if (g >= 10 && g <= 99 && m >= 0 && s >= 0) { // every place of the state; m, s < 60 here
        const char16_t texto[9] = {char16_t(u'0' + g / 10), char16_t(u'0' + g % 10), u'°',
                                   char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'\'',
                                   char16_t(u'0' + s / 10), char16_t(u'0' + s % 10), u'"'};
        return QString(reinterpret_cast<const QChar*>(texto), 9);
    }
    return DoisPrimeiros(g, false) + u'°' + DoisPrimeiros(m, true) + u'\'' + DoisPrimeiros(s, true) + u'"';
}

std::int32_t InteiroDoTexto(QStringView texto)
{
    const auto erro = [&] {
        return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    };
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i == texto.size())
        throw erro();
    std::int64_t valor = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            throw erro();
        valor = valor * 10 + (c - u'0');
        if (valor > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            throw erro();
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<std::int32_t>::max())
        throw erro();
    return static_cast<std::int32_t>(valor);
}

void TLocalizacao::DefineCoordenada(const QString& texto, bool latitude)
{
    const double v = GrausDoTexto(texto);
    if (latitude ? !limites_.LatitudeDentro(v) : !limites_.LongitudeDentro(v))
        throw ECoordNaoExiste(((latitude ? "  Latitude " : "  Longitude ") + texto + " não definida.  ").toStdString());
    (latitude ? latitude_ : longitude_) = v;
    (latitude ? txtLatitude_ : txtLongitude_) = texto;
}

void TLocalizacao::DefineLatitude(const QString& texto) { DefineCoordenada(texto, true); }

void TLocalizacao::DefineLongitude(const QString& texto) { DefineCoordenada(texto, false); }

void TLocalizacao::LatitudeDeGraus(double graus)
{
    if (!limites_.LatitudeDentro(graus))
        return;
    latitude_ = graus;
    txtLatitude_ = TextoDeGraus(graus);
}

void TLocalizacao::LongitudeDeGraus(double graus)
{
    if (!limites_.LongitudeDentro(graus))
        return;
    longitude_ = graus;
    txtLongitude_ = TextoDeGraus(graus);
}

void TLocalizacao::DefineAltitude(std::int32_t metros)
{
    altitude_ = metros;
    txtAltitude_ = QString::number(metros);
}

void TLocalizacao::DefineAltitudeTexto(const QString& texto)
{
    DefineAltitude(InteiroDoTexto(texto));
    txtAltitude_ = texto;
}

std::int32_t Arredonda(long double x)
{
    constexpr auto menor = std::numeric_limits<std::int32_t>::min();
    constexpr auto maior = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(x) || x <= menor)
        return menor;
    if (x >= maior)
        return maior;
    // lrint follows the current rounding mode, which is to nearest, ties to even; inside
    // the 32-bit range it is exact and, unlike nearbyint, needs no change of mode.
    return static_cast<std::int32_t>(std::lrint(x));
}

TPosicaoMarca PosicaoDaMarca(int x, int y)
{
    TPosicaoMarca p{};
    p.ExEsquerda = x + 5;
    p.EyTopo = y + 8;
    p.PanelLonEsquerda = 450 - p.ExEsquerda < 250 ? p.ExEsquerda - 60 : p.ExEsquerda;
    p.PanelLonTopo = 5;
    p.PanelLatEsquerda = p.ExEsquerda > 100 ? 5 : 390;
    p.PanelLatTopo = p.EyTopo - 5;
    return p;
}

double TCalibracao::XDaLongitude(double lon) const
{
    return Arredonda((lon - RefLon2) * (RefX1 - RefX2) / (RefLon1 - RefLon2) + RefX2);
}

double TCalibracao::YDaLatitude(double lat) const
{
    return Arredonda((lat - RefLat2) * (RefY1 - RefY2) / (RefLat1 - RefLat2) + RefY2);
}

std::int32_t TCalibracao::LinhaDaLatitude(double lat, const TLimites& limites) const
{
    return Arredonda(
        (lat - limites.LatMin) * (LinhasGrade - MargemLinA - MargemLinB) / (limites.LatMax - limites.LatMin) + 1);
}

std::int32_t TCalibracao::ColunaDaLongitude(double lon, const TLimites& limites) const
{
    return Arredonda(
        ColunasGrade -
        (lon - limites.LonMin) * (ColunasGrade - MargemColA - MargemColB) / (limites.LonMax - limites.LonMin) + 1);
}

TCelula CelulaDaLocalidade(const TMatriz& grade, double lat, double lon, const TLimites& limites)
{
    const long double linhas = grade.Linhas();
    const long double colunas = grade.Colunas();
    const long double linha = (linhas - 1) * (static_cast<long double>(lat) - limites.LatMin) /
                              (static_cast<long double>(limites.LatMax) - limites.LatMin);
    const long double coluna = (colunas - 1) * std::fabs(static_cast<long double>(lon) - limites.LonMax) /
                               std::fabs(static_cast<long double>(limites.LonMin) - limites.LonMax);
    return {Arredonda(linha), Arredonda(coluna)};
}

TCelula CelulaDoMapa(double lat, double lon, const TLimites& limites, const TCalibracao& calibracao)
{
    return {calibracao.LinhaDaLatitude(lat, limites), calibracao.ColunaDaLongitude(lon, limites)};
}

std::int32_t AltitudeDaCelula(const TMatriz& grade, TCelula celula)
{
    if (grade.Linhas() < 1 || grade.Colunas() < 1)
        ForaDaGrade(QStringLiteral("a grade de altitudes (sp_alt.txt) não foi carregada"));
    if (celula.Linha < 0 || celula.Linha >= grade.Linhas() || celula.Coluna < 0 || celula.Coluna >= grade.Colunas())
        ForaDaGrade(QStringLiteral("o ponto (linha %1, coluna %2) fica fora da grade de altitudes, que tem %3 linhas "
                                   "e %4 colunas")
                        .arg(celula.Linha)
                        .arg(celula.Coluna)
                        .arg(grade.Linhas())
                        .arg(grade.Colunas()));
    const double valor = grade(celula.Linha, celula.Coluna);
    const long double arredondado = std::nearbyint(static_cast<long double>(valor));
    if (!(arredondado >= std::numeric_limits<std::int32_t>::min() &&
          arredondado <= std::numeric_limits<std::int32_t>::max()))
        ForaDaGrade(QStringLiteral("o valor %1 da grade de altitudes (linha %2, coluna %3) não é uma altitude")
                        .arg(valor)
                        .arg(celula.Linha)
                        .arg(celula.Coluna));
    return static_cast<std::int32_t>(arredondado);
}

QString FormataValor(double valor) { return Formata(valor, true); }

QString FormataRelatorio(double valor) { return Formata(valor, false); }
