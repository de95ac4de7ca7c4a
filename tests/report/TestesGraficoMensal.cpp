// The monthly chart read back from its pixels: the bars are told from the grid and the
// text by their colour (blue well above red), so each month's bar is found, measured and
// compared with its value, without knowing where the layout puts it.

#include "common/Excecoes.h"
#include "report/GraficoMensal.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Monthly EI30 of three stations of Dados/mensal.txt, peaking in January, March and
// December, so the tallest bar is checked at the first, a middle and the last slot.
const EI30DoAno Campinas = {1476.24, 1313.92, 547.66, 132.27, 97.50,  116.67,
                            116.28,  49.39,   166.75, 721.06, 677.89, 1250.15};
const EI30DoAno Iguape = {1212.33, 916.73, 1380.25, 747.22, 493.77, 401.72,
                          289.39,  242.29, 371.06,  507.30, 537.23, 817.19};
const EI30DoAno Itapeva = {878.54, 839.09, 428.10, 148.11, 424.07, 304.10,
                           130.32, 144.65, 323.05, 477.69, 623.04, 1082.91};

bool PixelDeBarra(QRgb cor) { return qBlue(cor) - qRed(cor) > 30; }

struct Barra {
    int esquerda = 0, direita = 0; // columns, inclusive
    int altura = 0;                // bar pixels in its tallest column
    int luminancia = 0;            // half-way up its centre column, clear of the blended edges
};

// Runs of adjacent columns holding bar pixels, left to right.
std::vector<Barra> Barras(const QImage& figura)
{
    std::vector<int> contagens(figura.width(), 0), bases(figura.width(), -1);
    for (int x = 0; x < figura.width(); ++x) {
        for (int y = 0; y < figura.height(); ++y) {
            if (PixelDeBarra(figura.pixel(x, y))) {
                ++contagens[x];
                bases[x] = y;
            }
        }
    }
    std::vector<Barra> barras;
    for (int x = 0; x < figura.width(); ++x) {
        if (contagens[x] == 0)
            continue;
        if (x == 0 || contagens[x - 1] == 0)
            barras.push_back({x, x, 0, 0});
        barras.back().direita = x;
        barras.back().altura = std::max(barras.back().altura, contagens[x]);
    }
    for (Barra& barra : barras) {
        const int centro = (barra.esquerda + barra.direita) / 2;
        barra.luminancia = qGray(figura.pixel(centro, bases[centro] - contagens[centro] / 2));
    }
    return barras;
}

int MesDoMaior(const EI30DoAno& valores)
{
    return static_cast<int>(std::max_element(valores.begin(), valores.end()) - valores.begin());
}

struct CasoGrafico {
    const char* nome;
    EI30DoAno ei30;
    QSize tamanho;
};

class GraficoMensal : public testing::TestWithParam<CasoGrafico> {};

TEST_P(GraficoMensal, BarrasMedemOsValoresEOMaiorEOMaisEscuro)
{
    const CasoGrafico& caso = GetParam();
    const QImage figura = ImagemGraficoMensal(caso.ei30, QStringLiteral("Erosividade mensal"), caso.tamanho);
    ASSERT_EQ(figura.size(), caso.tamanho);

    const std::vector<Barra> barras = Barras(figura);
    ASSERT_EQ(barras.size(), 12u);
    const int maior = MesDoMaior(caso.ei30);
    int maisAlta = 0, maisEscura = 0;
    for (int mes = 0; mes < 12; ++mes) {
        if (barras[mes].altura > barras[maisAlta].altura)
            maisAlta = mes;
        if (barras[mes].luminancia < barras[maisEscura].luminancia)
            maisEscura = mes;
    }
    EXPECT_EQ(maisAlta, maior);
    EXPECT_EQ(maisEscura, maior);

    // Heights on one linear scale from a common baseline, to within the edge pixels.
    const double escala = barras[maior].altura / caso.ei30[maior];
    for (int mes = 0; mes < 12; ++mes)
        EXPECT_NEAR(barras[mes].altura, caso.ei30[mes] * escala, 2.0) << "mês " << mes;
    // Bars stand in month order at an even spacing.
    for (int mes = 1; mes < 12; ++mes) {
        const int passo = barras[mes].esquerda - barras[mes - 1].esquerda;
        EXPECT_NEAR(passo, barras[1].esquerda - barras[0].esquerda, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Estacoes, GraficoMensal,
                         testing::Values(CasoGrafico{"Campinas", Campinas, QSize(640, 320)},
                                         CasoGrafico{"Iguape", Iguape, QSize(640, 320)},
                                         CasoGrafico{"Itapeva", Itapeva, QSize(640, 320)},
                                         CasoGrafico{"CampinasGrande", Campinas, QSize(1600, 900)},
                                         CasoGrafico{"CampinasEstreito", Campinas, QSize(360, 240)}),
                         [](const testing::TestParamInfo<CasoGrafico>& info) { return info.param.nome; });

TEST(GraficoMensalTexto, TituloEEixosSaoDesenhados)
{
    const QImage figura = ImagemGraficoMensal(Campinas, QStringLiteral("Erosividade mensal - Campinas"), {640, 320});
    const std::vector<Barra> barras = Barras(figura);
    ASSERT_FALSE(barras.empty());
    // Dark text above the bars (the title) and left of the first bar (axis numbers and unit).
    int escurosNoTitulo = 0, escurosAEsquerda = 0;
    for (int y = 0; y < figura.height(); ++y) {
        for (int x = 0; x < figura.width(); ++x) {
            if (qGray(figura.pixel(x, y)) > 100 || PixelDeBarra(figura.pixel(x, y)))
                continue;
            if (y < figura.height() / 10)
                ++escurosNoTitulo;
            if (x < barras.front().esquerda - 10)
                ++escurosAEsquerda;
        }
    }
    EXPECT_GT(escurosNoTitulo, 100);
    EXPECT_GT(escurosAEsquerda, 200);
}

TEST(GraficoMensalValores, MesesSemValorValidoFicamSemBarra)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const EI30DoAno ei30 = {100, 0, nan, -50, 400, inf, 200, 300, 0, 0, 50, 10};
    const std::vector<Barra> barras = Barras(ImagemGraficoMensal(ei30, QStringLiteral("t"), {640, 320}));
    ASSERT_EQ(barras.size(), 6u);
    EXPECT_EQ(std::max_element(barras.begin(), barras.end(),
                               [](const Barra& a, const Barra& b) { return a.altura < b.altura; }) -
                  barras.begin(),
              1); // the 400 of May, second bar drawn

    EXPECT_TRUE(Barras(ImagemGraficoMensal(EI30DoAno{}, QStringLiteral("vazio"), {640, 320})).empty());
}

TEST(GraficoMensalArea, DesenhaSoDentroDaAreaDada)
{
    QImage pagina(800, 600, QImage::Format_RGB32);
    const QRgb fundo = qRgb(0x12, 0x34, 0x56);
    pagina.fill(fundo);
    const QRect area(100, 150, 500, 260);
    {
        QPainter pintor(&pagina);
        DesenhaGraficoMensal(pintor, QRectF(area), Campinas, QStringLiteral("Erosividade mensal"));
    }
    int dentroMudados = 0;
    for (int y = 0; y < pagina.height(); ++y) {
        for (int x = 0; x < pagina.width(); ++x) {
            if (area.contains(x, y))
                dentroMudados += pagina.pixel(x, y) != fundo;
            else
                ASSERT_EQ(pagina.pixel(x, y), fundo) << x << "," << y;
        }
    }
    EXPECT_EQ(dentroMudados, area.width() * area.height());

    // Areas too small for a plot draw what fits and nothing more.
    QImage minima(20, 12, QImage::Format_RGB32);
    minima.fill(fundo);
    QPainter pintor(&minima);
    DesenhaGraficoMensal(pintor, QRectF(0, 0, 20, 12), Campinas, QStringLiteral("Erosividade mensal"));
    DesenhaGraficoMensal(pintor, QRectF(5, 5, 0, 0), Campinas, QStringLiteral("Erosividade mensal"));
}

TEST(GraficoMensalArea, TamanhoVazioEErro)
{
    EXPECT_THROW(ImagemGraficoMensal(Campinas, QStringLiteral("t"), QSize(0, 100)), ERangeError);
    EXPECT_THROW(ImagemGraficoMensal(Campinas, QStringLiteral("t"), QSize()), ERangeError);
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application; no window is opened.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
