// The map widget: size, painting the map's picture, pointer events and Enabled.

#include "map/WidgetMapa.h"
#include "tests/map/CamadaTeste.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TesteWidgetMapa : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tamanho();
    void pintaAImagemDoMapa();
    void movimentoSemBotao_data();
    void movimentoSemBotao();
    void soltarQualquerBotao_data();
    void soltarQualquerBotao();
    void desabilitadoNaoEntregaEventos();
    void escalaLevaAoMesmoPixelDoMapa();
    void vistaDeErosividadeRepinta();

private:
    QTemporaryDir dir_;
    WidgetMapa* mapa_ = nullptr;
};

void TesteWidgetMapa::init()
{
    QVERIFY(dir_.isValid());
    // The layer holds two nested squares; the checks at (120, 120) and at the scaled (61, 61)
    // expect the layer colour there, so changing these squares changes what those tests see.
    camada_teste::Escreve(dir_.path(),
                          {{camada_teste::Quadrado(100, 100, 300, 300), camada_teste::Quadrado(150, 150, 250, 250)}});
    mapa_ = new WidgetMapa;
    // A failed QVERIFY in init skips the test, so every test below can assume the folder opened
    // and the contour is loaded.
    QVERIFY(mapa_->AbrePasta(dir_.path()));
    mapa_->CarregaContorno();
    mapa_->show();
    // Waiting for exposure makes sure grab() and the synthetic mouse events reach a mapped window
    // and not a hidden one.
    QVERIFY(QTest::qWaitForWindowExposed(mapa_));
    // Whatever the platform sends on showing (an enter, a first move) is over before a
    // test starts spying.
    QCoreApplication::processEvents();
}

void TesteWidgetMapa::cleanup()
{
    delete mapa_;
    mapa_ = nullptr;
}

// At scale 1 the widget is exactly the map, 448 pixels a side, so pixels 0 to 447 are map pixels.
// Mouse tracking must be on, or moves with no button held would never reach the widget.
void TesteWidgetMapa::tamanho()
{
    QCOMPARE(mapa_->size(), QSize(448, 448));
    QVERIFY(mapa_->hasMouseTracking());
}

void TesteWidgetMapa::pintaAImagemDoMapa()
{
    // A widget pixel and a picture pixel show the same spot.
    const QImage tela = mapa_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both sides are converted to RGB32 so that QCOMPARE compares the pixels and not the image
    // formats; equality means the picture is painted one to one with no offset.
    QCOMPARE(tela, mapa_->Mapa().Imagem().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(tela.pixelColor(120, 120), MapaEstado::CorCamada);
}

void TesteWidgetMapa::movimentoSemBotao_data()
{
    QTest::addColumn<QPoint>("ponto");
    QTest::newRow("inside") << QPoint(120, 120);
    // Not (0, 0): QTest takes a null point for the widget's centre.
    QTest::newRow("left edge") << QPoint(0, 1);
    QTest::newRow("top edge") << QPoint(1, 0);
    // 447 is the last pixel on each axis of a 448-pixel widget.
    QTest::newRow("bottom right") << QPoint(447, 447);
}

void TesteWidgetMapa::movimentoSemBotao()
{
    QFETCH(QPoint, ponto);
    // The spy is made after init's processEvents, so moves left over from showing the window are
    // not counted.
    QSignalSpy movimentos(mapa_, &WidgetMapa::PonteiroMoveu);
    QTest::mouseMove(mapa_, ponto);
    // QTRY_VERIFY keeps processing events until the signal arrives, because delivery of the
    // synthetic move may be queued.
    QTRY_VERIFY(!movimentos.isEmpty());
    // The signal carries the map pixel as two ints, x then y; at scale 1 they equal the widget
    // point.
    QCOMPARE(movimentos.last().at(0).toInt(), ponto.x());
    QCOMPARE(movimentos.last().at(1).toInt(), ponto.y());
}

void TesteWidgetMapa::soltarQualquerBotao_data()
{
    QTest::addColumn<Qt::MouseButton>("botao");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TesteWidgetMapa::soltarQualquerBotao()
{
    QFETCH(Qt::MouseButton, botao);
    QSignalSpy solturas(mapa_, &WidgetMapa::BotaoSoltou);
    const QPoint ponto(210, 37);
    QTest::mousePress(mapa_, botao, {}, ponto);
    QTest::mouseRelease(mapa_, botao, {}, ponto);
    // Exactly one signal per press and release, whichever button; its arguments are the button,
    // then x and y.
    QTRY_COMPARE(solturas.size(), 1);
    QCOMPARE(solturas.at(0).at(0).value<Qt::MouseButton>(), botao);
    QCOMPARE(solturas.at(0).at(1).toInt(), ponto.x());
    QCOMPARE(solturas.at(0).at(2).toInt(), ponto.y());
}

void TesteWidgetMapa::desabilitadoNaoEntregaEventos()
{
    // A disabled Qt widget gets no mouse events, so neither signal can fire. processEvents below
    // flushes anything queued before the counts are read.
    mapa_->setEnabled(false);
    QSignalSpy movimentos(mapa_, &WidgetMapa::PonteiroMoveu);
    QSignalSpy solturas(mapa_, &WidgetMapa::BotaoSoltou);
    QTest::mouseMove(mapa_, QPoint(120, 120));
    QTest::mouseClick(mapa_, Qt::LeftButton, {}, QPoint(130, 130));
    QCoreApplication::processEvents();
    QCOMPARE(movimentos.size(), 0);
    QCOMPARE(solturas.size(), 0);

    // And they come back once enabled.
    mapa_->setEnabled(true);
    // After re-enabling, a single click yields one release signal again.
    QTest::mouseClick(mapa_, Qt::LeftButton, {}, QPoint(130, 130));
    QTRY_COMPARE(solturas.size(), 1);
}

// Half the size: the picture is drawn at half scale in the largest square that fits, and
// the pointer reaches the same map pixels; beside the square nothing is reported.
void TesteWidgetMapa::escalaLevaAoMesmoPixelDoMapa()
{
    // The largest square in 224 x 300 is 224 a side, so the scale is 224 / 448 = 0.5.
    mapa_->resize(224, 300);
    QCOMPARE(mapa_->Escala(), 0.5);
    QSignalSpy movimentos(mapa_, &WidgetMapa::PonteiroMoveu);
    // The widget point (61, 41) at scale 0.5 is the map pixel (61 / 0.5, 41 / 0.5) = (122, 82).
    QTest::mouseMove(mapa_, QPoint(61, 41));
    QTRY_VERIFY(!movimentos.isEmpty());
    QCOMPARE(movimentos.last().at(0).toInt(), 122);
    QCOMPARE(movimentos.last().at(1).toInt(), 82);
    movimentos.clear();
    // y = 260 lies below the 224-pixel square, so no map pixel is under the pointer and the spy
    // stays empty.
    QTest::mouseMove(mapa_, QPoint(100, 260));
    QCoreApplication::processEvents();
    QVERIFY(movimentos.isEmpty());
    const QImage tela = mapa_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At half scale the widget pixel (61, 61) shows the map pixel (122, 122), inside the layer as
    // (120, 120) is.
    QCOMPARE(tela.pixelColor(61, 61), MapaEstado::CorCamada);
}

namespace {
class ContaPinturas : public QObject {
public:
    int pinturas = 0;

protected:
    // Counts paint events and returns false, so the widget still paints every event it gets.
    bool eventFilter(QObject*, QEvent* evento) override
    {
        pinturas += evento->type() == QEvent::Paint;
        return false;
    }
};

QImage Tela(WidgetMapa* mapa) { return mapa->grab().toImage().convertToFormat(QImage::Format_RGB32); }
} // namespace

void TesteWidgetMapa::vistaDeErosividadeRepinta()
{
    // A surface whose value is the negated second argument of the lambda, computed over the map's
    // interior with the map's own transform.
    const SuperficieMapa superficie = CalculaSuperficie(mapa_->Mapa().Interior(), mapa_->Mapa().Transformacao(),
                                                        [](double, double lonOeste) { return -lonOeste; });
    ContaPinturas contador;
    mapa_->installEventFilter(&contador);
    mapa_->DefineSuperficie(superficie);
    mapa_->MostraErosividade(true);
    QTRY_VERIFY(contador.pinturas > 0);
    // The grab still equals Imagem(), so Imagem() itself changes with the erosivity view, and
    // (120, 120) no longer shows the plain layer colour.
    QCOMPARE(Tela(mapa_), mapa_->Mapa().Imagem().convertToFormat(QImage::Format_RGB32));
    QVERIFY(Tela(mapa_).pixelColor(120, 120) != MapaEstado::CorCamada);

    // A new surface while the view is shown, here none: the plain map again.
    contador.pinturas = 0;
    mapa_->DefineSuperficie(std::nullopt);
    QTRY_VERIFY(contador.pinturas > 0);
    QCOMPARE(Tela(mapa_).pixelColor(120, 120), MapaEstado::CorCamada);

    contador.pinturas = 0;
    mapa_->DefineSuperficie(superficie);
    // A surface set while the view is off, then the view turned off: the plain map again, whatever
    // surface is held.
    mapa_->MostraErosividade(false);
    QTRY_VERIFY(contador.pinturas > 0);
    QCOMPARE(Tela(mapa_), mapa_->Mapa().Imagem().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(Tela(mapa_).pixelColor(120, 120), MapaEstado::CorCamada);
}

int main(int argc, char** argv)
{
    // Without a platform chosen in the environment the tests use the offscreen one, so they run
    // with no display; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before the test object or any widget is made.
    QApplication app(argc, argv);
    TesteWidgetMapa teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "TestesWidgetMapa.moc"
