// The inside test runs on every pointer move over the map, so it has to stay far below a
// frame; loading the layer happens once per run of every program that judges places
// (pluviar-cli included), drawing the picture once per layer in a program that shows it,
// painting the widget on every expose; the erosivity view computes its surface once per
// estimator and layer, off the window's thread, and draws it once per change. Each runs on a synthetic outline of the real layer's size
// (about 44,000 vertices in 80 rings) and, when present, on the shipped layer.

#include "map/MapaEstado.h"
#include "tests/map/CamadaTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#ifdef PLUVIAR_MAP_BENCH_WIDGET
#include "map/WidgetMapa.h"
#include <QApplication>
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace camada_teste;

namespace {

// A wiggly mainland of 40,050 vertices plus 79 islands of 50: 44,000 vertices, 80 rings.
std::vector<Forma> Sintetica()
{
    std::vector<Forma> formas;
    const double cx = 230, cy = 230;
    Anel continente;
    const int n = 40050;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / (n - 1);
        const double r = 150 + 40 * std::sin(3 * a) + 6 * std::sin(97 * a) + 1.5 * std::sin(1301 * a);
        continente.push_back({cx + 1.3 * r * std::cos(a), cy + 0.8 * r * std::sin(a)});
    }
    continente.back() = continente.front();
    formas.push_back({continente});
    for (int i = 0; i < 79; ++i) {
        Anel ilha;
        const double ix = 20 + (i % 20) * 21.0, iy = 420 + (i / 20) * 6.0;
        for (int k = 0; k < 50; ++k) {
            const double a = 2 * M_PI * k / 49;
            ilha.push_back({ix + 4 * std::cos(a), iy + 2 * std::sin(a)});
        }
        ilha.back() = ilha.front();
        formas.push_back({ilha});
    }
    return formas;
}

enum Camada { SinteticaCamada = 0, Real = 1 };

// Opens the requested layer; false (and the benchmark skipped) when it is not there.
bool Abre(MapaEstado& mapa, int camada, benchmark::State& estado)
{
    static QTemporaryDir dir;
    static bool escrita = false;
    QString pasta;
    if (camada == SinteticaCamada) {
        if (!escrita) {
            Escreve(dir.path(), Sintetica());
            escrita = true;
        }
        pasta = dir.path();
    } else {
        pasta = QStringLiteral(PLUVIAR_DADOS_DIR);
        if (!QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("sp_lim.shp")))) {
            estado.SkipWithError("the shipped layer is not there yet");
            return false;
        }
    }
    mapa.AbrePasta(pasta);
    mapa.CarregaContorno();
    return true;
}

void Rotula(benchmark::State& estado)
{
    estado.SetLabel(estado.range(0) == SinteticaCamada ? "synthetic 44000 vertices" : "shipped sp_lim");
}

// Whole pixels, as the pointer delivers them, swept over the whole map.
void BM_IsInsideState_Pixel(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    int k = 0;
    for (auto _ : estado) {
        const int x = k % MapaEstado::Largura;
        const int y = (k / MapaEstado::Largura) % MapaEstado::Altura;
        benchmark::DoNotOptimize(mapa.DentroDoEstado(x, y));
        k += 7919; // a prime stride visits the map in scattered order
    }
    Rotula(estado);
}
BENCHMARK(BM_IsInsideState_Pixel)->Arg(SinteticaCamada)->Arg(Real);

// Fractional pixels take the exact test over the rings.
void BM_IsInsideState_Fracao(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    int k = 0;
    for (auto _ : estado) {
        const double x = k % MapaEstado::Largura + 0.5;
        const double y = (k / MapaEstado::Largura) % MapaEstado::Altura + 0.5;
        benchmark::DoNotOptimize(mapa.DentroDoEstado(x, y));
        k += 7919;
    }
    Rotula(estado);
}
BENCHMARK(BM_IsInsideState_Fracao)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMicrosecond);

// Reading the layer alone: shapelib to rings in degrees.
void BM_LeContorno(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    for (auto _ : estado)
        benchmark::DoNotOptimize(LeContorno(mapa.Pasta(), MapaEstado::NomeCamada));
    Rotula(estado);
}
BENCHMARK(BM_LeContorno)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMillisecond);

// Loading the layer: reading it and building the inside mask, no drawing.
void BM_AddStateLayer(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    for (auto _ : estado)
        mapa.CarregaContorno();
    Rotula(estado);
}
BENCHMARK(BM_AddStateLayer)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMillisecond);

// The first picture after a load, as a window or a report asks for it.
void BM_PrimeiraImagem(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    for (auto _ : estado) {
        estado.PauseTiming();
        mapa.CarregaContorno();
        estado.ResumeTiming();
        benchmark::DoNotOptimize(mapa.Imagem().constBits());
    }
    Rotula(estado);
}
BENCHMARK(BM_PrimeiraImagem)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMillisecond);

// Drawing the view afresh, projected outline included: what the cached picture saves.
void BM_Desenha(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    QImage alvo(MapaEstado::Largura, MapaEstado::Altura, QImage::Format_RGB32);
    for (auto _ : estado) {
        QPainter pintor(&alvo);
        mapa.Desenha(pintor);
    }
    Rotula(estado);
}
BENCHMARK(BM_Desenha)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMicrosecond);

// A cheap estimate, so that what is measured is the surface's own share: visiting the map,
// the inside test and storing. The real estimator adds its own cost per pixel inside the
// state (about 58,000 pixels of the shipped outline).
double Gradiente(double latSul, double lonOeste) { return 9000.0 + 300.0 * latSul - 250.0 * lonOeste; }

void BM_CalculaSuperficie(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    for (auto _ : estado)
        benchmark::DoNotOptimize(CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), Gradiente));
    Rotula(estado);
}
BENCHMARK(BM_CalculaSuperficie)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMillisecond);

// Drawing the erosivity view afresh, as after each new surface: the ramp for every pixel,
// the outline, 150 stations and the legend.
void BM_DesenhaErosividade(benchmark::State& estado)
{
    MapaEstado mapa;
    if (!Abre(mapa, static_cast<int>(estado.range(0)), estado))
        return;
    std::vector<QPointF> estacoes;
    for (int k = 0; k < 150; ++k)
        estacoes.emplace_back(40 + (k * 37) % 380, 120 + (k * 53) % 200);
    mapa.DefineSuperficie(CalculaSuperficie(mapa.Interior(), mapa.Transformacao(), Gradiente), estacoes);
    mapa.MostraErosividade(true);
    QImage alvo(MapaEstado::Largura, MapaEstado::Altura, QImage::Format_RGB32);
    for (auto _ : estado) {
        QPainter pintor(&alvo);
        mapa.Desenha(pintor);
    }
    Rotula(estado);
}
BENCHMARK(BM_DesenhaErosividade)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMillisecond);

#ifdef PLUVIAR_MAP_BENCH_WIDGET
// A full repaint of the widget: copies the cached picture, no projection.
void BM_PintaWidgetMapa(benchmark::State& estado)
{
    WidgetMapa widget;
    if (!Abre(widget.Mapa(), static_cast<int>(estado.range(0)), estado))
        return;
    QImage alvo(MapaEstado::Largura, MapaEstado::Altura, QImage::Format_RGB32);
    for (auto _ : estado)
        widget.render(&alvo);
    Rotula(estado);
}
BENCHMARK(BM_PintaWidgetMapa)->Arg(SinteticaCamada)->Arg(Real)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef PLUVIAR_MAP_BENCH_WIDGET
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
