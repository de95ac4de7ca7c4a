// The user's own stations in the query window, over the shipped data folder: the Exibir
// menu's toggle gives the shipped value to the bit when off and "rede+usuario" when on; a
// damaged file is said once and leaves the shipped value; a rain record kept as a station
// ("Usar como estação") is a row the library reads back, and the window's value moves.
// The user's data and settings folders are temporary (XDG_DATA_HOME, XDG_CONFIG_HOME), set
// before anything reads them.

#include "location/MinhasEstacoes.h"
#include "location/PastaDados.h"
#include "map/WidgetMapa.h"
#include "querywindow/chuva/DialogoMinhaEstacao.h"
#include "querywindow/chuva/JanelaChuva.h"
#include "querywindow/janela/JanelaConsulta.h"
#include "querywindow/janela/MarcaMapa.h"
#include "querywindow/janela/VistaErosividade.h"
#include "tests/querywindow/ApoioJanelas.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

using apoio_janelas::Filho;

namespace {

QTemporaryDir* Usuario = nullptr; // the user's folders

// Bit for bit: the shipped surface is the same arithmetic, not a close number.
bool MesmosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void GravaArquivo(const QString& nome, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(nome).absolutePath());
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        qFatal("sem o arquivo %s", qPrintable(nome));
}

// `anos` whole years of 5-minute rows from 2001, a storm of 1, 3, 8, 5, 2, 1 mm on the
// 10th of each month, and in January of odd years one more: the years differ, so R has
// an interval.
QString Registro(const QString& pasta, int anos)
{
    const QString nome = pasta + QStringLiteral("/registro-sitio.csv");
    QByteArray texto = "data_hora;chuva_mm\n";
    const double tempestade[] = {1, 3, 8, 5, 2, 1};
    const QDateTime fim(QDate(2001 + anos, 1, 1), QTime(0, 0), Qt::UTC);
    for (QDateTime t(QDate(2001, 1, 1), QTime(0, 5), Qt::UTC); t <= fim; t = t.addSecs(300)) {
        const QDate d = t.date();
        const int k = t.time().hour() == 14 ? t.time().minute() / 5 : 0;
        double mm = 0;
        if (k >= 1 && k <= 6 && d.day() == 10)
            mm = tempestade[k - 1];
        if (k >= 1 && k <= 6 && d.day() == 20 && d.month() == 1 && d.year() % 2 == 1)
            mm = 2 * tempestade[k - 1];
        texto += t.toString(QStringLiteral("yyyy-MM-dd HH:mm;")).toLatin1() + QByteArray::number(mm) + '\n';
    }
    GravaArquivo(nome, texto);
    return nome;
}

} // namespace

class TestMinhasEstacoesJanela : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chaveDaMinhasEstacoes();
    void arquivoDanificadoDaOValorEntregue_data();
    void arquivoDanificadoDaOValorEntregue();
    void registroUsadoComoEstacao();
    void vistaParadaAntesDeOModeloMudar();

private:
    std::unique_ptr<JanelaConsulta> AbreJanela();
    // Chooses the locality in the window's list.
    void EscolheCampinas(JanelaConsulta& janela);

    QTemporaryDir programa_; // the program's folder, its Dados the shipped data folder
    PastaDados entregue_;    // the shipped surface, to compare with
    std::unique_ptr<ConsultaLocal> consulta_;
    ResultadoLocal campinas_; // the seat of Campinas on the shipped surface
    QStringList erros_;
};

void TestMinhasEstacoesJanela::initTestCase()
{
    static QTemporaryDir usuario;
    Usuario = &usuario;
    qputenv("XDG_DATA_HOME", QFile::encodeName(usuario.filePath(QStringLiteral("dados"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(usuario.filePath(QStringLiteral("config"))));
    QVERIFY(ArquivoMinhasEstacoes().startsWith(usuario.path()));
    QVERIFY(QFile::link(QStringLiteral(PLUVIAR_DADOS_ENTREGUES), programa_.filePath(QStringLiteral("Dados"))));
    RelatorioErros::InstalaDestino([this](QWidget*, const QString& texto) { erros_ << texto; });

    entregue_.Carrega(QStringLiteral(PLUVIAR_DADOS_ENTREGUES));
    consulta_ = entregue_.Consulta();
    const std::vector<QString> nomes = entregue_.NomesDasLocalidades();
    const auto campinas = std::find(nomes.begin(), nomes.end(), QStringLiteral("Campinas"));
    QVERIFY(campinas != nomes.end());
    campinas_ = consulta_->DaLocalidade(static_cast<std::uint16_t>(campinas - nomes.begin()));
    QVERIFY(!campinas_.comEstacoesUsuario);
}

void TestMinhasEstacoesJanela::init()
{
    QSettings().clear();
    QFile::remove(ArquivoMinhasEstacoes());
    erros_.clear();
}

void TestMinhasEstacoesJanela::cleanup() { QFile::remove(ArquivoMinhasEstacoes()); }

std::unique_ptr<JanelaConsulta> TestMinhasEstacoesJanela::AbreJanela()
{
    JanelasDaConsulta modais;
    modais.sobre = [] {};
    modais.relatorio = [](const DadosRelatorio&) {};
    modais.informacao = [this](const QString&, const QString& texto) { erros_ << "info:" + texto; };
    auto janela = std::make_unique<JanelaConsulta>(programa_.path(), modais);
    janela->show();
    QCoreApplication::processEvents();
    return janela;
}

void TestMinhasEstacoesJanela::EscolheCampinas(JanelaConsulta& janela)
{
    auto* lista = Filho<QListWidget>(janela, "LBLocalidade");
    const QList<QListWidgetItem*> itens = lista->findItems(QStringLiteral("Campinas"), Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    lista->scrollToItem(itens.first());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(itens.first()).center());
    QCOMPARE(janela.LocalAtual()->nome, QStringLiteral("Campinas"));
}

// A station of 9,000 ± 300 at the seat of Campinas, where the surface says about 6,900:
// on, the value moves towards it and says why; off, the shipped value to the bit; the
// choice is kept, and the map's surface follows it.
void TestMinhasEstacoesJanela::chaveDaMinhasEstacoes()
{
    GravaArquivo(ArquivoMinhasEstacoes(), QByteArray(CabecalhoMinhasEstacoes) + "\nSítio Boa Vista;" +
                                              campinas_.txtLatitude.toUtf8() + ';' + campinas_.txtLongitude.toUtf8() +
                                              ';' + QByteArray::number(campinas_.altitude) +
                                              ";9000;300;pluviógrafo próprio\n");
    auto janela = AbreJanela();
    QVERIFY2(erros_.isEmpty(), qPrintable(erros_.join('\n')));
    EscolheCampinas(*janela);
    auto* chave = Filho<QAction>(*janela, "UsarMinhasEstacoes");
    QVERIFY(chave->isChecked() && chave->isCheckable());

    const ResultadoLocal com = *janela->LocalAtual();
    QVERIFY(com.comEstacoesUsuario);
    QVERIFY2(std::abs(com.valor - 9000) < std::abs(campinas_.valor - 9000) - 1000,
             qPrintable(QString::number(com.valor)));
    QCOMPARE(Filho<QPushButton>(*janela, "Autor")->text(), QStringLiteral("Interpolação + usuário"));
    QTest::mouseClick(Filho<QPushButton>(*janela, "Autor"), Qt::LeftButton);
    QVERIFY2(erros_.last().startsWith("info:Fonte: rede+usuario.") &&
                 erros_.last().contains("Inclui a estação do usuário Sítio Boa Vista (R 9.000 ± 300"),
             qPrintable(erros_.last()));
    const DadosRelatorio relatorio = janela->DadosDoRelatorio();
    QVERIFY2(relatorio.fonte.startsWith("rede+usuario"), qPrintable(relatorio.fonte));
    QVERIFY(!relatorio.avisos.filter("Sítio Boa Vista").isEmpty());

    auto* mapa = Filho<WidgetMapa>(*janela, "Map1");
    const QPoint pixel = com.pixelMarca;
    // Toggled at once, while the first surface may still be computing: the worker is
    // stopped before the model changes under it.
    chave->trigger();
    const ResultadoLocal sem = *janela->LocalAtual();
    QVERIFY(!sem.comEstacoesUsuario);
    QVERIFY2(MesmosBits(sem.valor, campinas_.valor), qPrintable(QString::number(sem.valor, 'g', 17)));
    QVERIFY(MesmosBits(*sem.meiaLargura90, *campinas_.meiaLargura90));
    QCOMPARE(Filho<QPushButton>(*janela, "Autor")->text(), QStringLiteral("Interpolação"));
    QVERIFY(!janela->DadosDoRelatorio().fonte.contains("usuario"));
    QCOMPARE(QSettings().value("estimativa/minhas-estacoes").toBool(), false);
    // The map's surface at the place's pixel: the shipped one, then the user's.
    const PontoGraus lugar = mapa->Mapa().Transformacao().GrausDe({double(pixel.x()), double(pixel.y())});
    const float superficieSem = static_cast<float>(
        entregue_.EstimaEmGraus(lugar.latitude, lugar.longitude, PastaDados::CelulaPor::Mapa)->estimativa.valor);
    const auto superficie = [&] {
        return mapa->Mapa().Superficie() ? mapa->Mapa().Superficie()->Valor(pixel.x(), pixel.y()) : NAN;
    };
    QTRY_COMPARE_WITH_TIMEOUT(superficie(), superficieSem, 60000);

    QCOMPARE(mapa->Mapa().Estacoes().size(), entregue_.NumeroDeEstacoes());

    chave->trigger();
    QVERIFY(MesmosBits(janela->LocalAtual()->valor, com.valor));
    QTRY_VERIFY_WITH_TIMEOUT(superficie() > superficieSem + 500, 60000);
    // The user's station is a dot of the coloured map, named under the pointer.
    QCOMPARE(mapa->Mapa().Estacoes().size(), entregue_.NumeroDeEstacoes() + 1);
    QVERIFY(std::hypot(mapa->Mapa().Estacoes().back().x() - com.marca.x,
                       mapa->Mapa().Estacoes().back().y() - com.marca.y) < 1);
    QVERIFY2(erros_.filter(QRegularExpression("^(?!info:)")).isEmpty(), qPrintable(erros_.join('\n')));

    if (const QString captura = qEnvironmentVariable("PLUVIAR_CAPTURA_MINHAS"); !captura.isEmpty()) {
        Filho<QAction>(*janela, "MapaErosividade")->trigger();
        janela->resize(1100, 760);
        janela->grab().save(captura + QStringLiteral("-janela.png"));
        auto* exibir = Filho<QMenu>(*janela, "MenuExibir");
        exibir->popup(janela->mapToGlobal(QPoint(80, 30)));
        exibir->grab().save(captura + QStringLiteral("-menu.png"));
        exibir->hide();
        const QString pastaRelatorio = captura + QStringLiteral("-relatorio");
        QDir().mkpath(pastaRelatorio);
        GeraRelatorio(janela->DadosDoRelatorio(), mapa->Mapa(), pastaRelatorio);
    }
}

void TestMinhasEstacoesJanela::arquivoDanificadoDaOValorEntregue_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("dito");
    const QByteArray boa = "Boa;22°54'00\";47°03'00\";680;9000;300;medida\n";
    QTest::newRow("r negativo na linha 3")
        << QByteArray(CabecalhoMinhasEstacoes) + '\n' + boa + "Ruim;22°50'00\";47°00'00\";700;-5;300;medida\n"
        << "linha 3";
    QTest::newRow("sem cabeçalho") << boa << "linha 1";
    QTest::newRow("nome repetido") << QByteArray(CabecalhoMinhasEstacoes) + '\n' + boa + boa << "linha 3";
}

// Nothing of a damaged file reaches a value: it is said once, naming the line, and the
// window gives the shipped surface.
void TestMinhasEstacoesJanela::arquivoDanificadoDaOValorEntregue()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, dito);
    GravaArquivo(ArquivoMinhasEstacoes(), conteudo);
    auto janela = AbreJanela();
    QCOMPARE(erros_.size(), 1);
    QVERIFY2(erros_.first().contains(dito) && erros_.first().contains("modelo entregue"), qPrintable(erros_.first()));
    EscolheCampinas(*janela);
    QCOMPARE(erros_.size(), 1);
    QVERIFY(!janela->LocalAtual()->comEstacoesUsuario);
    QVERIFY(MesmosBits(janela->LocalAtual()->valor, campinas_.valor));
    QCOMPARE(Filho<QPushButton>(*janela, "Autor")->text(), QStringLiteral("Interpolação"));
}

// The rain-record window keeps the record's R as a station: the row reads back as the
// confirmed station, and the main window's value at the record's place moves to it.
void TestMinhasEstacoesJanela::registroUsadoComoEstacao()
{
    auto janela = AbreJanela();
    Filho<QAction>(*janela, "RegistroChuva")->trigger();
    auto* chuva = janela->findChild<JanelaChuva*>();
    QVERIFY(chuva);
    auto* usar = Filho<QPushButton>(*chuva, "UsarComoEstacao");
    QVERIFY(!usar->isEnabled());
    std::optional<MinhaEstacao> proposta;
    std::optional<std::int32_t> altitudeProposta;
    chuva->confirmaEstacao = [&](const MinhaEstacao& e, std::optional<std::int32_t> altitude) {
        proposta = e;
        altitudeProposta = altitude;
        MinhaEstacao confirmada = e;
        confirmada.nome = QStringLiteral("Pluviógrafo do sítio");
        confirmada.altitude = altitude.value_or(0);
        return std::optional<MinhaEstacao>(confirmada);
    };
    QSignalSpy fim(chuva, &JanelaChuva::Concluido);
    Filho<QLineEdit>(*chuva, "ArquivoRegistro")->setText(Registro(Usuario->path(), 3));
    Filho<QLineEdit>(*chuva, "Latitude")->setText(QStringLiteral("-22,5"));
    Filho<QLineEdit>(*chuva, "Longitude")->setText(QStringLiteral("-48"));
    QTest::mouseClick(Filho<QPushButton>(*chuva, "Calcular"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(fim.count(), 1, 30000);
    // The record's place, shown in the main window from the shipped surface.
    const ResultadoLocal antes = *janela->LocalAtual();
    QCOMPARE(antes.txtLatitude, QStringLiteral("22°30'00\""));
    QVERIFY(!antes.comEstacoesUsuario);
    QVERIFY2(usar->isEnabled(), qPrintable(usar->toolTip()));

    QTest::mouseClick(usar, Qt::LeftButton);
    QVERIFY(proposta);
    // No altitude in the record: the one the map took there.
    QCOMPARE(altitudeProposta, std::optional<std::int32_t>(antes.altitude));
    const std::vector<MinhaEstacao> lidas = LeMinhasEstacoes(ArquivoMinhasEstacoes());
    QCOMPARE(lidas.size(), std::size_t(1));
    const MinhaEstacao& lida = lidas.front();
    QCOMPARE(lida.nome, QStringLiteral("Pluviógrafo do sítio"));
    QCOMPARE(lida.latitudeSegundos, 22 * 3600 + 30 * 60);
    QCOMPARE(lida.longitudeSegundos, 48 * 3600);
    QCOMPARE(lida.altitude, antes.altitude);
    QVERIFY(std::abs(lida.erosividade - proposta->erosividade) < 1e-9 * proposta->erosividade);
    QVERIFY(std::abs(lida.meiaLargura90 - proposta->meiaLargura90) < 1e-9 * proposta->meiaLargura90);
    QVERIFY(lida.meiaLargura90 > 0);
    QVERIFY2(lida.fonte.contains("registro-sitio.csv") && lida.fonte.contains("3 ano(s)"), qPrintable(lida.fonte));
    // The record's R, as the window's report line states it.
    QVERIFY2(chuva->LinhasRelatorio().join('\n').contains("R = " + FormataRelatorio(lida.erosividade) + " ± "),
             qPrintable(chuva->LinhasRelatorio().join('\n')));

    // The main window's value there now takes it, and moves towards it.
    const ResultadoLocal depois = *janela->LocalAtual();
    QCOMPARE(depois.txtLatitude, antes.txtLatitude);
    QVERIFY(depois.comEstacoesUsuario);
    QVERIFY2(std::abs(depois.valor - lida.erosividade) < std::abs(antes.valor - lida.erosividade),
             qPrintable(QStringLiteral("%1 -> %2, R %3").arg(antes.valor).arg(depois.valor).arg(lida.erosividade)));
    QVERIFY(Filho<QLabel>(*chuva, "AvisoMinhaEstacao")->text().contains("Pluviógrafo do sítio"));
    if (const QString captura = qEnvironmentVariable("PLUVIAR_CAPTURA_MINHAS"); !captura.isEmpty()) {
        chuva->resize(1000, 720);
        chuva->grab().save(captura + QStringLiteral("-chuva.png"));
        DialogoMinhaEstacao dialogo(*proposta, altitudeProposta, chuva);
        dialogo.adjustSize();
        dialogo.grab().save(captura + QStringLiteral("-dialogo.png"));
        janela->grab().save(captura + QStringLiteral("-janela-depois.png"));
    }

    // The same name twice is refused, and the file keeps its one row.
    QTest::mouseClick(usar, Qt::LeftButton);
    QCOMPARE(erros_.filter("Já há uma estação").size(), 1);
    QCOMPARE(LeMinhasEstacoes(ArquivoMinhasEstacoes()).size(), std::size_t(1));
    chuva->close();
}

// The map's worker estimates over the data folder's model: once Para returns, no estimate
// runs, so that the user's stations may change the model.
void TestMinhasEstacoesJanela::vistaParadaAntesDeOModeloMudar()
{
    WidgetMapa mapa;
    mapa.DefineContorno(entregue_.Contorno());
    MarcaMapa marca(&mapa);
    VistaErosividade vista(&mapa, &marca);
    std::atomic<int> chamadas{0};
    std::atomic<bool> parada{false};
    std::atomic<int> depois{0};
    vista.Calcula(
        [&](double latSul, double lonOeste) {
            ++chamadas;
            if (parada)
                ++depois;
            // Slow enough that the surface is far from done when it is stopped.
            double soma = 0;
            for (int i = 0; i < 20000; ++i)
                soma += std::sin(latSul + i * lonOeste);
            return 7000.0 + soma * 1e-12;
        },
        {});
    QTRY_VERIFY(chamadas > 0);
    vista.Para();
    parada = true;
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(depois.load(), 0);
    // Stopped, not finished: the map keeps the surface it had (none).
    QCoreApplication::processEvents();
    QVERIFY(!mapa.Mapa().Superficie().has_value());
}

QTEST_MAIN(TestMinhasEstacoesJanela)
#include "TestesMinhasEstacoesJanela.moc"
