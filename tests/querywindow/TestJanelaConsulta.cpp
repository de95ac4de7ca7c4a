// The query window driven as a user drives it, over a data folder written by the test:
// four stations and three localities stored out of alphabetical order, a tiny network, a
// 12 x 40 altitude grid whose cell (i, j) holds 100 i + j, and a rectangular "state"
// that leaves out everything east of 46° W.

#include "Consulta.h"

#include "Ajuda.h"
#include "JanelaAjuda.h"

#include "ParametrosRede.h"
#include "RelatorioErros.h"
#include "TMap.h"
#include "uBD.h"
#include "uConsulta.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <shapefil.h>

#include <cstring>
#include <memory>

namespace {

// Field order is the order EscreveBD writes a station record: name, value, altitude, latitude
// text, longitude text.
struct Estacao {
    const char* nome;
    double erosividade;
    qint16 altitude;
    const char* lat;
    const char* lon;
};
struct Localidade {
    const char* nome;
    const char* lat;
    const char* lon;
};

// File order on purpose: the lists show them in Portuguese alphabetical order.
const Estacao Estacoes[] = {
    {"Campinas", 6666.4, 669, "22°53'00\"", "47°05'00\""},
    {"Bauru", 5800.5, 526, "22°19'00\"", "49°04'00\""},
    {"Águas de São Pedro", 7123.4, 580, "22°36'00\"", "47°53'00\""},
    {"Assis", 6000.0, -12, "22°40'00\"", "50°25'00\""},
};
// In alphabetical order the list holds Presidente Prudente, Sorocaba, Ubatuba, so Sorocaba has
// index 1. Ubatuba, at 45°04' W, lies east of the 46° W edge of the test state.
const Localidade Localidades[] = {
    {"Sorocaba", "23°30'06\"", "47°27'29\""},
    {"Presidente Prudente", "22°07'32\"", "51°23'20\""},
    {"Ubatuba", "23°26'00\"", "45°04'00\""},
};

// Map pixels of the rectangle state: (10, 80) lies inside, on grid cell (3, 37) of the
// map look-up; (10, 300) lies inside but beyond the 12 rows; (406, 230) is east of 46° W.
const QPoint PixelDentro(10, 80);
const QPoint PixelForaDaGrade(10, 300);
const QPoint PixelFora(406, 230);

// Builds a length-prefixed text field of capacidade + 1 bytes: one length byte, the Latin-1 bytes,
// then zero padding. For "Assis" with 68 that is 0x05, the five letters and 63 zeros. Every text
// used here fits: "22°53'00\"" is exactly 9 bytes, since ° is one byte in Latin-1. The characters
// used (°, Á, ã, ç) have the same codes in Latin-1 and Windows-1252.
QByteArray Texto1252(const char* utf8, int capacidade)
{
    const QByteArray bytes = QString::fromUtf8(utf8).toLatin1();
    QByteArray campo(capacidade + 1, '\0');
    campo[0] = static_cast<char>(bytes.size());
    std::memcpy(campo.data() + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return campo;
}

template <typename T>
QByteArray Bytes(T valor)
{
    return QByteArray(reinterpret_cast<const char*>(&valor), sizeof valor); // little-endian host
}

void EscreveArquivo(const QString& caminho, const QByteArray& conteudo)
{
    // A failing QVERIFY2 in a void helper records the failure and returns from the helper only;
    // the calling test goes on.
    QFile arquivo(caminho);
    QVERIFY2(arquivo.open(QIODevice::WriteOnly), qPrintable(caminho));
    arquivo.write(conteudo);
}

// Layout: a leading byte, a quint16 station count, that many 99-byte station records (69 + 8 + 2 +
// 10 + 10), a quint16 locality count, then 89-byte locality records (69 + 10 + 10). A false flag
// writes a count of 0 and no records of that kind.
void EscreveBD(const QString& caminho, bool comEstacoes = true, bool comLocalidades = true)
{
    QByteArray bd(1, '\x7f');
    bd += Bytes<quint16>(comEstacoes ? std::size(Estacoes) : 0);
    for (const Estacao& e : Estacoes)
        if (comEstacoes)
            bd += Texto1252(e.nome, 68) + Bytes(e.erosividade) + Bytes(e.altitude) + Texto1252(e.lat, 9) +
                  Texto1252(e.lon, 9);
    bd += Bytes<quint16>(comLocalidades ? std::size(Localidades) : 0);
    for (const Localidade& l : Localidades)
        if (comLocalidades)
            bd += Texto1252(l.nome, 68) + Texto1252(l.lat, 9) + Texto1252(l.lon, 9);
    EscreveArquivo(caminho, bd);
}

void EscreveMatriz(const QString& caminho, int linhas, int colunas, const QList<double>& valores)
{
    // Text matrix: "rows cols" on the first line, then the values separated by spaces. 17
    // significant digits let every double read back exactly; for example 1, 3, {0, 0, 1} gives "1
    // 3\n0 0 1 \n".
    QByteArray texto = QByteArray::number(linhas) + ' ' + QByteArray::number(colunas) + '\n';
    for (double v : valores)
        texto += QByteArray::number(v, 'g', 17) + ' ';
    EscreveArquivo(caminho, texto + '\n');
}

// A 3-1-1-1 network whose value grows with the altitude.
void EscreveRede(const QString& dados)
{
    // The first layer weighs only the third input, the one whose bounds in minp/maxp are 0 and
    // 2000.
    EscreveMatriz(dados + "/W1.txt", 1, 3, {0, 0, 1});
    EscreveMatriz(dados + "/W2.txt", 1, 1, {1});
    EscreveMatriz(dados + "/W3.txt", 1, 1, {1});
    for (const char* b : {"/b1.txt", "/b2.txt", "/b3.txt", "/tn.txt"})
        EscreveMatriz(dados + b, 1, 1, {0});
    EscreveMatriz(dados + "/minp.txt", 3, 1, {-30, -60, 0});
    EscreveMatriz(dados + "/maxp.txt", 3, 1, {-10, -40, 2000});
    EscreveMatriz(dados + "/mint.txt", 1, 1, {1000});
    EscreveMatriz(dados + "/maxt.txt", 1, 1, {9000});
    QList<double> grade;
    // Row-major 12 x 40 grid with cell (i, j) = 100 i + j, so the tests can read a cell from an
    // altitude: 337 is cell (3, 37) and 724 is cell (7, 24).
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 40; ++j)
            grade << 100 * i + j;
    EscreveMatriz(dados + "/sp_alt.txt", 12, 40, grade);
}

void EscreveContorno(const QString& dados)
{
    const QByteArray base = QFile::encodeName(dados + "/sp_lim");
    SHPHandle shp = SHPCreate(base.constData(), SHPT_POLYGON);
    QVERIFY(shp);
    // Clockwise, as outer rings are stored.
    double x[] = {-53.2, -46.0, -46.0, -53.2, -53.2};
    double y[] = {-19.5, -19.5, -25.5, -25.5, -19.5};
    SHPObject* forma = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, nullptr);
    // Shape id -1 appends a new shape; the written object can then be freed.
    SHPWriteObject(shp, -1, forma);
    SHPDestroyObject(forma);
    SHPClose(shp);
    // The .dbf takes the same base name as the .shp, and its record 0 goes with shape 0.
    DBFHandle dbf = DBFCreate(base.constData());
    QVERIFY(dbf);
    DBFAddField(dbf, "NOME", FTString, 20, 0);
    DBFWriteStringAttribute(dbf, 0, 0, "SP");
    DBFClose(dbf);
}

enum class Conteudo { Completo, SemDados, SemBD, SemEstacoes, SemLocalidades };

// The executable's folder of one test, with its data folder.
class PastaTeste {
public:
    // SemDados leaves the executable folder empty, with no Dados folder at all. Every other
    // variant writes the network and the contour, and only the database varies.
    explicit PastaTeste(Conteudo conteudo = Conteudo::Completo)
    {
        if (conteudo == Conteudo::SemDados)
            return;
        QDir(dir_.path()).mkdir("Dados");
        const QString dados = Dados();
        EscreveRede(dados);
        EscreveContorno(dados);
        if (conteudo != Conteudo::SemBD)
            EscreveBD(dados + "/ERSP.bin", conteudo != Conteudo::SemEstacoes, conteudo != Conteudo::SemLocalidades);
    }
    QString Caminho() const { return dir_.path(); }
    QString Dados() const { return dir_.path() + "/Dados"; }

private:
    // The whole folder is removed with the PastaTeste, so each test starts from fresh files.
    QTemporaryDir dir_;
};

// What the window would have shown in its modal windows, in order.
QStringList* Mostrados = nullptr;

// The three modal hooks are replaced before show(), because the first activation already calls
// MostraSobre. Each hook appends a tagged line to Mostrados, and no dialog blocks.
std::unique_ptr<TFConsulta> AbreJanela(const PastaTeste& pasta)
{
    auto janela = std::make_unique<TFConsulta>(pasta.Caminho());
    janela->MostraSobre = [] { *Mostrados << "sobre"; };
    janela->MostraRelatorio = [](const DadosRelatorio& d) { *Mostrados << "relatorio:" + d.NomeLocal; };
    janela->MostraInformacao = [](const QString& titulo, const QString& texto) {
        *Mostrados << "info:" + titulo + "|" + texto;
    };
    janela->show();
    // The activation is queued by the first showing: let it run.
    QCoreApplication::processEvents();
    return janela;
}

// Exactly one item must match the text. The click goes to the viewport at the item's centre, so
// the list's own click handling runs as it would for a user.
void ClicaItem(QListWidget* lista, const QString& nome)
{
    const QList<QListWidgetItem*> itens = lista->findItems(nome, Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(itens.first()).center());
}

// Clearing and putting the cursor at 0 makes the typed keys fill the field from its first
// position; campoDeCoordenadaDaNoveCaracteres shows how the field lays them out.
void Digita(QLineEdit* campo, const QString& digitos)
{
    campo->clear();
    campo->setCursorPosition(0);
    QTest::keyClicks(campo, digitos);
}

// sendEvent delivers synchronously, so the map's handler has run when this returns and the tests
// can check at once, with no QTRY.
void MovePonteiro(TMap* mapa, QPoint p)
{
    QMouseEvent evento(QEvent::MouseMove, p, mapa->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mapa, &evento);
}

void SoltaBotao(TMap* mapa, QPoint p, Qt::MouseButton botao = Qt::LeftButton)
{
    // The release names its button and leaves no button held afterwards.
    QMouseEvent evento(QEvent::MouseButtonRelease, p, mapa->mapToGlobal(p), botao, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(mapa, &evento);
}

// Repeats the window's calculation from the same folder (network, database, TConsulta::Calcula),
// so the tests compare against that code path and not against fixed numbers.
double ValorEsperado(const PastaTeste& pasta, const QString& lat, const QString& lon, int altitude)
{
    ParametrosRede rede;
    CarregaRede(rede, pasta.Dados());
    TBDErosividade bd;
    bd.Carrega(pasta.Dados() + "/ERSP.bin");
    TConsulta consulta;
    consulta.Calcula(bd.Estacoes(), lat, lon, altitude, rede);
    return consulta.Erosividade;
}

} // namespace

class TestJanelaConsulta : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any window opens: it points Mostrados at this object's list and sends
    // every error report there with an "erro:" prefix.
    void initTestCase()
    {
        Mostrados = &mostrados_;
        RelatorioErros::InstalaDestino([](QWidget*, const QString& texto) { *Mostrados << "erro:" + texto; });
    }
    // Runs before each test and before each data row.
    void init() { mostrados_.clear(); }

    void inicioMostraAPrimeiraEstacao()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // The about box shows once, on the first activation, which also clears PrimeiraAtivacao
        // and leaves no override cursor.
        QCOMPARE(mostrados_, QStringList{"sobre"});
        QVERIFY(!janela->PrimeiraAtivacao);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        QStringList estacoes;
        for (int i = 0; i < janela->LBEstacao->count(); ++i)
            estacoes << janela->LBEstacao->item(i)->text();
        // A byte-wise sort would put "Águas de São Pedro" last; here it comes first.
        QCOMPARE(estacoes, (QStringList{"Águas de São Pedro", "Assis", "Bauru", "Campinas"}));
        QCOMPARE(janela->LBEstacao->currentRow(), 0);
        QVERIFY(janela->LBLocalidade->selectedItems().isEmpty());
        // Selecting by program ran no locality handler.
        QCOMPARE(janela->IdxLocalidade, -1);

        // Record 2 of the file, with its own value.
        QCOMPARE(janela->Local.NomeLocal, QString("Águas de São Pedro"));
        QCOMPARE(janela->Local.TxtLatitude(), QString("22°36'00\""));
        QCOMPARE(janela->PrecLaAux->text(), QString("22°36'00\""));
        QCOMPARE(janela->PrecLoAux->text(), QString("47°53'00\""));
        QCOMPARE(janela->spbAlt->value(), 580);
        // The stored 7123.4 shows rounded as "7123", and 5800.5 later shows as "5801".
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));
        QCOMPARE(janela->Autor->text(), QString("Aurelio Brandt"));
        QCOMPARE(janela->PanelLat->text(), QString("22°36'00\""));
        QVERIFY(janela->Ex->isVisible() && janela->Ey->isVisible() && janela->PanelLat->isVisible());
        QCOMPARE(janela->Ex->x(), qRound(janela->MarcaX) + 5);
        QCOMPARE(janela->Ey->y(), qRound(janela->MarcaY) + 8);
        QVERIFY(janela->Calculalalo->isEnabled() && janela->Relatrio1->isEnabled() && janela->Map1->isEnabled());
        // Fixed size, with the 746 x 553 client area below the menu bar.
        QCOMPARE(janela->centralWidget()->size(), QSize(746, 553));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(janela->minimumSize(), janela->maximumSize());

        // The about box is not shown again by a later showing.
        janela->hide();
        // Hiding and showing again does not repeat the first-activation work.
        janela->show();
        QCoreApplication::processEvents();
        QCOMPARE(mostrados_, QStringList{"sobre"});
    }

    void estacaoEscolhidaPeloTeclado()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Down from "Águas de São Pedro" to "Assis": stored altitude -12.
        QTest::keyClick(janela->LBEstacao, Qt::Key_Down);
        QCOMPARE(janela->Local.NomeLocal, QString("Assis"));
        QCOMPARE(janela->IdxEstacao, 1);
        QCOMPARE(janela->Local.TxtAltitude(), QString("-12"));
        QCOMPARE(janela->Local.Altitude(), -12);
        QCOMPARE(janela->spbAlt->value(), 0);
        QCOMPARE(janela->PrecErosiv->text(), QString("6000"));

        // Bauru is index 2; its 5800.5 rounds up to "5801". filter matches "erro:" anywhere in a
        // line, so no error was reported at all.
        ClicaItem(janela->LBEstacao, "Bauru");
        QCOMPARE(janela->PrecErosiv->text(), QString("5801"));
        QCOMPARE(janela->Local.TxtLongitude(), QString("49°04'00\""));
        QVERIFY(mostrados_.filter("erro:").isEmpty());
    }

    void localidadeBuscaAAltitudeNaGrade()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Choosing a locality clears the station selection and takes the altitude from the grid:
        // cell (7, 24) gives 100 · 7 + 24 = 724.
        ClicaItem(janela->LBLocalidade, "Sorocaba");

        QCOMPARE(janela->Local.NomeLocal, QString("Sorocaba"));
        QCOMPARE(janela->IdxLocalidade, 1);
        QVERIFY(janela->LBEstacao->selectedItems().isEmpty());
        // Row Round(11 * 0.6711) = 7, column Round(39 * 0.6275) = 24.
        QCOMPARE(janela->Local.Altitude(), 724);
        QCOMPARE(janela->spbAlt->value(), 724);
        const double valor = ValorEsperado(pasta, "23°30'06\"", "47°27'29\"", 724);
        // The values are compared exactly, because the window and ValorEsperado run the same
        // computation on the same files.
        QCOMPARE(janela->ConsultaErosiv()->Erosividade, valor);
        QCOMPARE(janela->PrecErosiv->text(), FormataValor(valor));
        QVERIFY(!janela->PrecErosiv->text().isEmpty());
        QCOMPARE(janela->Autor->text(), QString("Interpolação"));
        QCOMPARE(janela->PanelLon->text(), QString("47°27'29\""));

        // The text shown depends on the source of the value: interpolation for a locality, the
        // station's own credit once Campinas is chosen.
        QTest::mouseClick(janela->Autor, Qt::LeftButton);
        QCOMPARE(mostrados_.last(), QString("info:Informação|Interpolação realizada utilizando Rede Neural Artificial. "
                                            "Maiores informações consultar o sistema de Ajuda do programa."));
        ClicaItem(janela->LBEstacao, "Campinas");
        QTest::mouseClick(janela->Autor, Qt::LeftButton);
        QVERIFY(mostrados_.last().startsWith(
            "info:Informação|Informações da erosividade da chuva para o estado de São Paulo foram "
            "fornecidas pelo "));
    }

    void localidadeSemGradeTerminaComErro()
    {
        PastaTeste pasta;
        // Without the altitude grid the locality choice reports one error, and the fields keep the
        // station chosen at start.
        QFile::remove(pasta.Dados() + "/sp_alt.txt");
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        ClicaItem(janela->LBLocalidade, "Sorocaba");
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(mostrados_.first().startsWith("erro:"));
        // The fields still show the station chosen at start.
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));
        QCOMPARE(janela->Autor->text(), QString("Aurelio Brandt"));
    }

    void calcularRecusaForaDosLimites_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("mensagem");
        // Digits are typed as degrees, minutes and seconds, two each: "193850" is 19°38'50". The
        // message texts keep their padding spaces.
        QTest::newRow("latitude ao norte") << "193850"
                                           << "470000"
                                           << "  Latitude 19°38'50\" não definida.  ";
        QTest::newRow("latitude ao sul") << "252326"
                                         << "470000"
                                         << "  Latitude 25°23'26\" não definida.  ";
        QTest::newRow("longitude a leste") << "220000"
                                           << "440500"
                                           << "  Longitude 44°05'00\" não definida.  ";
        // An empty field leaves two blanks where the degrees go, and reading them as a number
        // gives this conversion message.
        QTest::newRow("latitude vazia") << ""
                                        << "470000"
                                        << "'  ' is not a valid floating point value.";
    }
    void calcularRecusaForaDosLimites()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, mensagem);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        Digita(janela->PrecLaAux, latitude);
        Digita(janela->PrecLoAux, longitude);
        QTest::mouseClick(janela->Calculalalo, Qt::LeftButton);

        // A refused calculation reports only its own message. It clears both list selections but
        // keeps the place, its value and the marker.
        QCOMPARE(mostrados_, QStringList{"erro:" + mensagem});
        QVERIFY(janela->LBEstacao->selectedItems().isEmpty());
        QVERIFY(janela->LBLocalidade->selectedItems().isEmpty());
        QCOMPARE(janela->Local.NomeLocal, QString("Águas de São Pedro"));
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));
        QVERIFY(janela->Ex->isVisible());
    }

    void campoDeCoordenadaDaNoveCaracteres_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("texto");
        // TextoDoCampo always gives nine characters: digits where typed, blanks where not, and
        // typed spaces and a sign each take a position.
        QTest::newRow("completo") << "223010"
                                  << "22°30'10\"";
        QTest::newRow("vazio") << ""
                               << "  °  '  \"";
        QTest::newRow("brancos digitados") << "22 5 0"
                                           << "22° 5' 0\"";
        QTest::newRow("sinal") << "-2"
                               << "-2°  '  \"";
    }
    void campoDeCoordenadaDaNoveCaracteres()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, texto);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        Digita(janela->PrecLaAux, teclas);
        QCOMPARE(TFConsulta::TextoDoCampo(*janela->PrecLaAux), texto);
    }

    void calcularGuardaOsBrancos()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        // "22 5 0" reads as 22°05'00", that is 22 + 5/60 degrees. The panel shows the text as
        // typed, the place the text rebuilt from degrees.
        Digita(janela->PrecLaAux, "22 5 0");
        Digita(janela->PrecLoAux, "480000");
        QTest::mouseClick(janela->Calculalalo, Qt::LeftButton);
        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        // " 5" and " 0" read as 5 and 0; the panel keeps the text as typed.
        QCOMPARE(janela->PanelLat->text(), QString("22° 5' 0\""));
        QCOMPARE(janela->Local.TxtLatitude(), TextoDeGraus(22.0 + 5.0 / 60));
    }

    void calcularForaDoContorno()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        // 45° W is east of the contour's 46° W edge. The point is refused with the "Coordenada não
        // definida" message, the marker and panels are hidden and the value becomes a single
        // space.
        Digita(janela->PrecLaAux, "220000");
        Digita(janela->PrecLoAux, "450000");
        QTest::mouseClick(janela->Calculalalo, Qt::LeftButton);

        QCOMPARE(mostrados_, QStringList{"erro:  Coordenada não definida.  "});
        QVERIFY(!janela->Ex->isVisible() && !janela->Ey->isVisible());
        QVERIFY(!janela->PanelLat->isVisible() && !janela->PanelLon->isVisible());
        QCOMPARE(janela->PrecErosiv->text(), QString(" "));
        // The refused point is the current place all the same; its name is the previous one.
        QCOMPARE(janela->Local.TxtLongitude(), QString("45°00'00\""));
        QCOMPARE(janela->Local.NomeLocal, QString("Águas de São Pedro"));
        QCOMPARE(janela->Autor->text(), QString("Aurelio Brandt"));
    }

    void calcularGuardaOTextoDigitado()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        Digita(janela->PrecLaAux, "223010");
        Digita(janela->PrecLoAux, "480000");
        janela->spbAlt->setValue(600);
        QTest::mouseClick(janela->Calculalalo, Qt::LeftButton);

        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        // The field and panel keep "22°30'10\"", while the place's text, rebuilt from the stored
        // degrees, reads 22°30'09".
        QCOMPARE(janela->PrecLaAux->text(), QString("22°30'10\""));
        QCOMPARE(janela->PanelLat->text(), QString("22°30'10\""));
        QCOMPARE(janela->Local.TxtLatitude(), QString("22°30'09\""));
        QCOMPARE(janela->Local.Altitude(), 600);
        QCOMPARE(janela->Autor->text(), QString("Interpolação"));
        QCOMPARE(janela->PrecErosiv->text(), FormataValor(ValorEsperado(pasta, "22°30'10\"", "48°00'00\"", 600)));
        QVERIFY(janela->Ex->isVisible());
        QCOMPARE(janela->Ex->x(), qRound(janela->XDaLongitude(48.0)) + 5);

        // A station's own texts give its stored value, named as an interpolation.
        Digita(janela->PrecLaAux, "225300");
        Digita(janela->PrecLoAux, "470500");
        QTest::mouseClick(janela->Calculalalo, Qt::LeftButton);
        QCOMPARE(janela->PrecErosiv->text(), QString("6666"));
        QCOMPARE(janela->Autor->text(), QString("Interpolação"));
    }

    void altitudeNegativaOuIncompletaValeZero_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("valor");
        QTest::newRow("negativa") << "-5" << 0;
        QTest::newRow("so o sinal") << "-" << 0;
        QTest::newRow("positiva") << "812" << 812;
    }
    void altitudeNegativaOuIncompletaValeZero()
    {
        QFETCH(QString, digitado);
        QFETCH(int, valor);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // Selecting all first makes the typed text replace the current value. ValorAltitude gives
        // 0 for a negative number and for a lone sign.
        janela->spbAlt->setFocus();
        janela->spbAlt->selectAll();
        QTest::keyClicks(janela->spbAlt, digitado);
        QCOMPARE(janela->ValorAltitude(), valor);
    }

    void ponteiroDentroEFora()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        const QString latAntes = janela->Local.TxtLatitude();

        // Inside the state the pointer becomes a hand. The fields follow it, and the spin box
        // shows grid cell (3, 37) = 337, but the chosen place and its value stay as they were.
        MovePonteiro(janela->Map1, PixelDentro);
        QCOMPARE(janela->Ponteiro(), TFConsulta::TPonteiro::Mao);
        QCOMPARE(janela->cursor().shape(), Qt::PointingHandCursor);
        const double lat = janela->Map1->ScreenToMapPoint(PixelDentro.x(), PixelDentro.y()).Latitude();
        QCOMPARE(janela->PrecLaAux->text(), TextoDeGraus(lat));
        QCOMPARE(janela->spbAlt->value(), 337); // grid cell (3, 37)
        // A move never changes the place.
        QCOMPARE(janela->Local.TxtLatitude(), latAntes);
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));

        // Outside the contour the pointer is an arrow and every field is zeroed.
        MovePonteiro(janela->Map1, PixelFora);
        QCOMPARE(janela->Ponteiro(), TFConsulta::TPonteiro::Seta);
        QCOMPARE(janela->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(janela->PrecLaAux->text(), QString("00°00'00\""));
        QCOMPARE(janela->PrecLoAux->text(), QString("00°00'00\""));
        QCOMPARE(janela->spbAlt->value(), 0);

        // Beyond the loaded grid a move shows 0 and says nothing.
        MovePonteiro(janela->Map1, PixelForaDaGrade);
        QCOMPARE(janela->Ponteiro(), TFConsulta::TPonteiro::Mao);
        QCOMPARE(janela->spbAlt->value(), 0);
        QVERIFY(mostrados_.isEmpty());

        // A release over the arrow picks nothing.
        MovePonteiro(janela->Map1, PixelFora);
        SoltaBotao(janela->Map1, PixelFora);
        QCOMPARE(janela->Local.NomeLocal, QString("Águas de São Pedro"));
    }

    void escolhaNoMapa_data()
    {
        QTest::addColumn<Qt::MouseButton>("botao");
        QTest::newRow("esquerdo") << Qt::LeftButton;
        QTest::newRow("direito") << Qt::RightButton;
    }
    void escolhaNoMapa()
    {
        QFETCH(Qt::MouseButton, botao);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        MovePonteiro(janela->Map1, PixelDentro);
        // Both buttons pick, as escolhaNoMapa_data sets. A pick names the place "Não definida",
        // clears both lists, leaves IdxEstacao at 0, uses altitude 337 and turns the pointer into
        // a cross.
        SoltaBotao(janela->Map1, PixelDentro, botao);

        QVERIFY2(mostrados_.isEmpty(), qPrintable(mostrados_.join('\n')));
        QCOMPARE(janela->Local.NomeLocal, QString("Não definida"));
        QVERIFY(janela->LBEstacao->selectedItems().isEmpty());
        QVERIFY(janela->LBLocalidade->selectedItems().isEmpty());
        QCOMPARE(janela->IdxEstacao, 0);
        QCOMPARE(janela->Local.Altitude(), 337);
        QCOMPARE(janela->Autor->text(), QString("Interpolação"));
        QCOMPARE(janela->Ponteiro(), TFConsulta::TPonteiro::Cruz);
        // The marker stands on the picked pixel.
        QCOMPARE(janela->Ex->x(), PixelDentro.x() + 5);
        QCOMPARE(janela->Ey->y(), PixelDentro.y() + 8);
        QCOMPARE(janela->PanelLat->text(), janela->Local.TxtLatitude());
        const double valor = ValorEsperado(pasta, janela->Local.TxtLatitude(), janela->Local.TxtLongitude(), 337);
        QCOMPARE(janela->PrecErosiv->text(), FormataValor(valor));

        // Over the cross a second release picks nothing; a move inside leaves the place.
        const QString latEscolhida = janela->Local.TxtLatitude();
        // No move comes before this release, so the pointer is still the cross and nothing is
        // picked or reported. In escolhaForaDaGradeTerminaComErro a move first makes it a hand,
        // and the same release reports an error.
        SoltaBotao(janela->Map1, PixelForaDaGrade);
        QVERIFY(mostrados_.isEmpty());
        MovePonteiro(janela->Map1, PixelForaDaGrade);
        QCOMPARE(janela->Local.TxtLatitude(), latEscolhida);
        QCOMPARE(janela->Local.NomeLocal, QString("Não definida"));
    }

    void escolhaForaDaGradeTerminaComErro()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        mostrados_.clear();
        MovePonteiro(janela->Map1, PixelForaDaGrade);
        // A pick beyond the grid reports one error; the pointer stays a hand and the old value
        // stays.
        SoltaBotao(janela->Map1, PixelForaDaGrade);
        QCOMPARE(mostrados_.size(), 1);
        QVERIFY(mostrados_.first().startsWith("erro:"));
        QCOMPARE(janela->Ponteiro(), TFConsulta::TPonteiro::Mao);
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));
    }

    void semPastaDeDados()
    {
        PastaTeste pasta(Conteudo::SemDados);
        auto janela = AbreJanela(pasta);
        // The about box still comes first, then the folder error. After that only BtnOk and
        // Contedo1 stay enabled, and OK hides the window.
        QCOMPARE(mostrados_, (QStringList{"sobre", "erro:Erro ao abrir a pasta Dados."}));
        QCOMPARE(janela->LBEstacao->count(), 0);
        QCOMPARE(janela->LBLocalidade->count(), 0);
        QVERIFY(!janela->Map1->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*>{janela->Calculalalo, janela->BtnRelat, janela->LBEstacao,
                                                          janela->LBLocalidade, janela->PrecErosiv, janela->Autor,
                                                          janela->PrecLaAux, janela->PrecLoAux, janela->spbAlt})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!janela->Relatrio1->isEnabled());
        QVERIFY(janela->BtnOk->isEnabled());
        QVERIFY(janela->Contedo1->isEnabled());
        QTest::mouseClick(janela->BtnOk, Qt::LeftButton);
        QVERIFY(!janela->isVisible());
    }

    void semBancoDeDados()
    {
        PastaTeste pasta(Conteudo::SemBD);
        auto janela = AbreJanela(pasta);
        const QString arquivo = QDir(pasta.Caminho()).absolutePath() + "/Dados/ERSP.bin";
        // A missing database reports its absolute path and shows no about box. The other controls
        // stay enabled, the map layer is loaded, and PrimeiraAtivacao stays set.
        QCOMPARE(mostrados_, QStringList{"erro:   O arquivo " + arquivo + " não existe.   "});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(janela->LBEstacao->count(), 0);
        QVERIFY(janela->Calculalalo->isEnabled() && janela->spbAlt->isEnabled());
        QVERIFY(janela->Map1->Mapa().TemCamada());
        QVERIFY(janela->PrimeiraAtivacao);
    }

    void bancoSemLocalidades()
    {
        PastaTeste pasta(Conteudo::SemLocalidades);
        auto janela = AbreJanela(pasta);
        QCOMPARE(mostrados_, QStringList{"sobre"});
        // With no localities the list and its label are hidden, while the first station still
        // shows its value.
        QVERIFY(!janela->LBLocalidade->isVisible() && !janela->LLocalidades->isVisible());
        QCOMPARE(janela->PrecErosiv->text(), QString("7123"));
    }

    void bancoSemEstacoes()
    {
        PastaTeste pasta(Conteudo::SemEstacoes);
        auto janela = AbreJanela(pasta);
        // The database's own index error; no place is shown and no about box.
        QCOMPARE(mostrados_,
                 QStringList{"erro:   A tabela de estações do arquivo " + pasta.Dados() + "/ERSP.bin está vazia.   "});
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(janela->LBEstacao->count(), 0);
        QCOMPARE(janela->LBLocalidade->count(), 3);
        QVERIFY(janela->Local.NomeLocal.isEmpty());
    }

    void enterFecha_data()
    {
        QTest::addColumn<QString>("foco");
        QTest::newRow("latitude") << "PrecLaAux";
        QTest::newRow("altitude") << "spbAlt";
        QTest::newRow("estacoes") << "LBEstacao";
        QTest::newRow("valor") << "PrecErosiv";
    }
    void enterFecha()
    {
        QFETCH(QString, foco);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        QWidget* controle = janela->findChild<QWidget*>(foco);
        QVERIFY(controle);
        QVERIFY(janela->isVisible());
        // Return in any of these controls hides the window.
        QTest::keyClick(controle, Qt::Key_Return);
        QVERIFY(!janela->isVisible());
    }

    void altRAbreORelatorio()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        // The Alt shortcuts reach the window only while it is active, so the test waits for
        // activation.
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        mostrados_.clear();
        QTest::keyClick(janela.get(), Qt::Key_R, Qt::AltModifier);
        // Alt+R and the button each report on the current place, one line each.
        QTRY_COMPARE(mostrados_, QStringList{"relatorio:Águas de São Pedro"});
        QTest::mouseClick(janela->BtnRelat, Qt::LeftButton);
        QCOMPARE(mostrados_.size(), 2);
    }

    void rotulosLevamAoCampo_data()
    {
        QTest::addColumn<Qt::Key>("tecla");
        QTest::addColumn<QString>("campo");
        // The row name is the label text, with & before the mnemonic letter; Alt with that letter
        // moves the focus to the label's field.
        QTest::newRow("Latit&ude") << Qt::Key_U << "PrecLaAux";
        QTest::newRow("L&ongitude") << Qt::Key_O << "PrecLoAux";
        QTest::newRow("&Altitude") << Qt::Key_A << "spbAlt";
    }
    void rotulosLevamAoCampo()
    {
        QFETCH(Qt::Key, tecla);
        QFETCH(QString, campo);
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        // Focus is put elsewhere first, so the move to the field can be seen.
        janela->BtnOk->setFocus();
        QTest::keyClick(janela.get(), tecla, Qt::AltModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), campo);
    }

    void f1PedeAAjudaDaJanela()
    {
        PastaTeste pasta;
        auto janela = AbreJanela(pasta);
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
        janela->spbAlt->setFocus();
        // No help window exists before F1; pressing F1 in the altitude field creates one and shows
        // it.
        QVERIFY(!janela->AjudaDoPrograma()->Janela());
        QTest::keyClick(janela->spbAlt, Qt::Key_F1);
        QVERIFY(janela->AjudaDoPrograma()->Janela());
        QVERIFY(janela->AjudaDoPrograma()->Janela()->isVisible());
    }

private:
    // Mostrados points here from initTestCase on, so every window hook and error report writes
    // into this list.
    QStringList mostrados_;
};

QTEST_MAIN(TestJanelaConsulta)
#include "TestJanelaConsulta.moc"
