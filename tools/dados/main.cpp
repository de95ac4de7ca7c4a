// pluviar-dados: the steps of the data-folder rebuild that need more than the GIS tools.
// Run by reconstroi.sh; each step reads its sources and writes one product.
//
//   pluviar-dados contorno SEGMENTOS BASE      outline text -> BASE.shp/.shx/.dbf
//   pluviar-dados grade NUMEROS SAIDA          resampled grid -> text matrix
//   pluviar-dados ersp ESTACOES CACHE PASTA    stations + towns -> PASTA/ERSP.bin
//                                              (PASTA must already hold sp_lim)

#include "FontesDados.h"

#include "Estacoes.h"
#include "Excecoes.h"
#include "Localizacao.h"
#include "MapaEstado.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

void Diz(const QString& texto) { std::fprintf(stderr, "%s\n", texto.toUtf8().constData()); }

int Contorno(const QString& segmentos, const QString& base)
{
    const std::vector<Anel> todos = LeSegmentosContorno(segmentos);
    std::vector<Anel> aneis;
    std::size_t vertices = 0;
    for (const Anel& a : todos) {
        if (AnelForaDosLimites(a)) {
            const auto [x0, x1] = std::minmax_element(a.x.begin(), a.x.end());
            const auto [y0, y1] = std::minmax_element(a.y.begin(), a.y.end());
            Diz(QStringLiteral("contorno: anel de %1 vértices fora dos limites deixado de lado (%2..%3, %4..%5)")
                    .arg(a.x.size())
                    .arg(*x0)
                    .arg(*x1)
                    .arg(*y0)
                    .arg(*y1));
            continue;
        }
        vertices += a.x.size();
        aneis.push_back(a);
    }
    GravaContorno(aneis, base, QStringLiteral("São Paulo"));
    Diz(QStringLiteral("contorno: %1 anéis, %2 vértices").arg(aneis.size()).arg(vertices));
    return 0;
}

int Grade(const QString& numeros, const QString& saida)
{
    GravaArquivo(saida, TextoGrade(LeNumeros(numeros), LinhasGrade, ColunasGrade));
    Diz(QStringLiteral("grade: %1 x %2").arg(LinhasGrade).arg(ColunasGrade));
    return 0;
}

int Ersp(const QString& tabela, const QString& cache, const QString& pasta)
{
    // The towns shipped are those the program itself accepts: inside the bounds, and
    // inside the outline by the map core's test at the marker pixel that the window
    // computes from the degrees of the town's coordinate texts.
    MapaEstado mapa;
    if (!mapa.OpenDataFolder(pasta))
        throw EInOutError(QStringLiteral("%1: cannot be read").arg(pasta).toStdString());
    mapa.AddStateLayer();
    auto dentro = [&](const QString& lat, const QString& lon, bool* noContorno) {
        const double graus[2] = {GrausDoTexto(lat), GrausDoTexto(lon)};
        if (!LimitesSaoPaulo.LatitudeDentro(graus[0]) || !LimitesSaoPaulo.LongitudeDentro(graus[1]))
            return false;
        *noContorno =
            mapa.IsInsideState(CalibracaoSaoPaulo.XDaLongitude(graus[1]), CalibracaoSaoPaulo.YDaLatitude(graus[0]));
        return true;
    };

    std::vector<RegistroEstacao> estacoes;
    for (const Estacao& e : LeTabelaEstacoes(tabela)) {
        if (e.uf != u"SP")
            continue;
        RegistroEstacao r{e.nome, ErosividadeAnual(e.chuva), AltitudeInteira(e.altitude), TextoCoordenada(-e.latitude),
                          TextoCoordenada(-e.longitude)};
        bool noContorno = false;
        if (!dentro(r.latitude, r.longitude, &noContorno))
            throw ERangeError(QStringLiteral("station %1 lies outside the state's bounds").arg(e.nome).toStdString());
        // Coastal stations may fall just off the outline at its scale: they are real, keep them.
        if (!noContorno)
            Diz(QStringLiteral("ersp: estação %1 (%2 %3) fora do contorno nesta escala; mantida")
                    .arg(r.nome, r.latitude, r.longitude));
        estacoes.push_back(std::move(r));
    }

    std::vector<RegistroLocalidade> localidades;
    for (const LugarMarble& l : LeLugaresMarble(cache)) {
        if (l.pais != u"BR" || l.populacao < 15000 || l.latitude > 0.0 || l.longitude > 0.0)
            continue;
        RegistroLocalidade r{l.nome, TextoCoordenada(-l.latitude), TextoCoordenada(-l.longitude)};
        bool noContorno = false;
        if (dentro(r.latitude, r.longitude, &noContorno) && noContorno)
            localidades.push_back(std::move(r));
    }

    OrdenaPorNome(estacoes);
    OrdenaPorNome(localidades);
    GravaArquivo(QDir(pasta).filePath(QStringLiteral("ERSP.bin")), MontaERSP(estacoes, localidades));
    Diz(QStringLiteral("ersp: %1 estações, %2 localidades").arg(estacoes.size()).arg(localidades.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    try {
        if (a.size() == 4 && a[1] == u"contorno")
            return Contorno(a[2], a[3]);
        if (a.size() == 4 && a[1] == u"grade")
            return Grade(a[2], a[3]);
        if (a.size() == 5 && a[1] == u"ersp")
            return Ersp(a[2], a[3], a[4]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "pluviar-dados: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "uso: pluviar-dados contorno SEGMENTOS BASE\n"
                         "     pluviar-dados grade NUMEROS SAIDA\n"
                         "     pluviar-dados ersp ESTACOES CACHE PASTA\n");
    return 2;
}
