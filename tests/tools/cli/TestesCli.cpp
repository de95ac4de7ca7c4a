// pluviar-cli end to end, on a small data folder written by the test.

#include "tests/database/EscritorPasta.h"
#include "tests/database/TabelaCoordenadas.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gdal.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <pty.h>
#include <unistd.h>

namespace {

// Path of the program under test, set at build time. Roda runs it unless it is given another
// program.
const QString Executavel = QStringLiteral(PLUVIAR_CLI_EXE);

// Outcome of one run. codigo stays -1 when the program could not be started or did not exit
// normally, so a crash never passes for an exit status. saida and erros are standard output and
// standard error, decoded as UTF-8.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
};

// The user's data folder of every run: the test's own, never the person's, whose stations
// would join the estimates.
const QString& DadosUsuario()
{
    // Both statics are built on the first call and kept for the whole test program, so every run
    // sees one folder and the user's stations written by one run are read by the next. The
    // directory is removed only when the test program exits.
    static const QTemporaryDir pasta;
    static const QString caminho = pasta.path();
    return caminho;
}
// Header of the user's station file. It has seven columns, the same seven fields that
// "minhas-estacoes adicionar" takes in one argument.
constexpr char CabecalhoArquivo[] = "nome;latitude;longitude;altitude_m;r;meia_largura_90;fonte";
// Where runs of the program keep the user's stations, inside the XDG_DATA_HOME that Roda sets.
// Tests write this file directly to hand the program a damaged one.
const QString ArquivoUsuario() { return DadosUsuario() + QStringLiteral("/pluviar-sp/minhas-estacoes.csv"); }

// Starts the program with the test's XDG_DATA_HOME and writes entrada. It then closes standard
// input, so the program sees the end of its input, and waits up to 60 s. A program that cannot
// start gives a default Resultado: codigo -1 and both texts empty.
Resultado Roda(const QStringList& argumentos, const QByteArray& entrada = {}, const QString& programa = Executavel)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("XDG_DATA_HOME"), DadosUsuario());
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    if (!p.waitForStarted())
        return {};
    p.write(entrada);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The 3-1-1-1 network of the query's tests and its value in plain double arithmetic.
double Esperado(double lat, double lon, double alt)
{
    // Each input is mapped linearly onto -1..1: latitude from -26..-19, longitude from -54..-44,
    // altitude from 0..2000 m. For example, latitude -22.5 gives 2 * 3.5 / 7 - 1 = 0. If the
    // second neuron's a2 is 0, the result is (0 + 0.05 + 1) * 0.5 * 12000 + 2000 = 8300.
    const double p[3] = {2 * (lat + 26.0) / 7.0 - 1, 2 * (lon + 54.0) / 10.0 - 1, 2 * alt / 2000.0 - 1};
    const double a1 = std::tanh(0.5 * p[0] + 0.25 * p[1] + 0.125 * p[2] + 0.1);
    const double a2 = std::tanh(2.0 * a1 - 0.2);
    return (3.0 * a2 + 0.05 + 1) * 0.5 * 12000.0 + 2000.0;
}

// Rounds half away from zero and prints no decimal places, the form answers take without --exato:
// 6789.5 gives "6790".
QString Arredondado(double v) { return QString::number(std::round(v), 'f', 0); }

// The surface's value at the Campinas station of the fixture (the network alone: no model
// file, so no interval), which a line at the station's place gives after its own value.
QString SuperficieCampinas() { return Arredondado(Esperado(-22.0 + 53 / 60.0, -47.0 + 4 / 60.0, 669)); }

// Each test gets its own temporary folder holding a "Dados" data folder written by
// ersp::GravaPasta, with two stations and one locality. The user's data folder, by contrast, is
// shared by all tests through DadosUsuario.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("Dados"));
        // Filled one member at a time: GCC 12 at -O3 takes the defaults of a designated
        // initializer's omitted members for uninitialized vectors (-Wmaybe-uninitialized).
        ersp::ConteudoPasta conteudo;
        // Each entry is name, stored value, altitude, latitude text and longitude text. The
        // Estacoes listing shows them in the order name, texts, altitude, value. Cananéia's
        // altitude of -1 and value of 0.1 pass through unchanged.
        conteudo.estacoes = {{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""},
                             {"Cananéia", 0.1, -1, "25°01'00\"", "47°56'00\""}};
        conteudo.localidades = {{"Itu", "23°15'51\"", "47°17'57\""}};
        ersp::GravaPasta(dados, conteudo);
    }

    // The extra options go between --dados and the command, so they are given as global options.
    Resultado Estimar(const QByteArray& entrada, QStringList extra = {})
    {
        return Roda(QStringList{"--dados", dados} + extra + QStringList{"estimar"}, entrada);
    }

    QTemporaryDir dir;
    // Members are initialised in declaration order, so dir already exists when filePath is called
    // here. Declaring dados before dir would call it on an unconstructed object.
    QString dados = dir.filePath("Dados");
};

TEST_F(Cli, Estacoes)
{
    // 17 significant digits are enough to tell any two doubles apart, so the surface column is
    // compared with the test's own arithmetic to the last bit rather than rounded.
    const Resultado r = Roda({"--dados", dados, "estacoes"});
    EXPECT_EQ(r.codigo, 0);
    // The last column: the surface's value at each station's place and altitude.
    EXPECT_EQ(r.saida, "Campinas;22°53'00\";47°04'00\";669;6789.25;" +
                           QString::number(Esperado(-22.0 + 53 / 60.0, -47.0 + 4 / 60.0, 669), 'g', 17) +
                           "\nCananéia;25°01'00\";47°56'00\";-1;0.1;" +
                           QString::number(Esperado(-25.0 + 1 / 60.0, -47.0 + 56 / 60.0, -1), 'g', 17) + '\n');
}

// Names are the data file's, which anyone may have written: a separator or a line end in
// one must not forge a field or a record.
TEST_F(Cli, NomesComSeparadoresSaemEscapados)
{
    // Overwrites only the fixture's ERSP.bin, with a station and a locality whose names hold
    // separators and control bytes. In the output ";" becomes \x3B, CR \x0D, LF \x0A, byte 1 \x01
    // and the backslash itself \x5C. A backslash in a listed name therefore never starts an escape
    // that was not written by the program.
    ersp::Grava(QDir(dados).filePath("ERSP.bin"),
                ersp::Monta({{"Forjada;1;2\r\nFalsa", 6789.25, 669, "22°53'00\"", "47°04'00\""}},
                            {{"Itu\\;\x01", "23°15'51\"", "47°17'57\""}}));
    const Resultado estacoes = Roda({"--dados", dados, "estacoes"});
    EXPECT_EQ(estacoes.codigo, 0);
    EXPECT_TRUE(estacoes.saida.startsWith("Forjada\\x3B1\\x3B2\\x0D\\x0AFalsa;22°53'00\";47°04'00\";669;6789.25;"))
        << estacoes.saida.toStdString();
    // A single newline in the whole output shows that the CR LF inside the name did not end a
    // record.
    EXPECT_EQ(estacoes.saida.count('\n'), 1);
    const Resultado localidades = Roda({"--dados", dados, "localidades"});
    EXPECT_EQ(localidades.codigo, 0);
    EXPECT_TRUE(localidades.saida.startsWith("Itu\\x5C\\x3B\\x01;23°15'51\";47°17'57\";"))
        << localidades.saida.toStdString();
}

TEST_F(Cli, Localidades)
{
    // Options are accepted after the command too. The fixture gives Itu no altitude; the 4 here
    // comes from the altitude grid, as the last field, "grade", says.
    const Resultado r = Roda({"localidades", "--dados", dados});
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.saida, "Itu;23°15'51\";47°17'57\";4;" +
                           Arredondado(Esperado(-23.0 + 15 / 60.0 + 51 / 3600.0, -47.0 + 17 / 60.0 + 57 / 3600.0, 4)) +
                           ";grade\n");
}

struct CasoEstimar {
    const char* nome;
    QByteArray entrada;
    QString saida; // one line, without its line end
};
class CliEstimar : public Cli, public ::testing::WithParamInterface<CasoEstimar> {};

TEST_P(CliEstimar, UmaLinha)
{
    const Resultado r = Estimar(GetParam().entrada);
    EXPECT_EQ(r.saida, GetParam().saida + '\n');
    // The exit status is 1 whenever the expected line is an error line, and 0 otherwise: one
    // failed line is enough to change it.
    EXPECT_EQ(r.codigo, GetParam().saida.contains(";;erro: ") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, CliEstimar,
    ::testing::Values(
        CasoEstimar{"textosDeEstacao", "22°53'00\";47°04'00\";669",
                    "22°53'00\";47°04'00\";669;6789;estacao;;;digitada;" + SuperficieCampinas() + ";"},
        CasoEstimar{"grausDecimaisComSinal", "-22.5;-47,0;500",
                    "22°30'00\";47°00'00\";500;" + Arredondado(Esperado(-21.5, -47.0, 500)) + ";rede;;;digitada;;"},
        CasoEstimar{"decimalDeEstacaoAoSegundo", "22.883333;47.066667;669",
                    "22°53'00\";47°04'00\";669;6789;estacao;;;digitada;" + SuperficieCampinas() + ";"},
        CasoEstimar{"textoDigitadoNaoTruncado", "22°30'10\";47°00'00\";0",
                    "22°30'10\";47°00'00\";0;" + Arredondado(Esperado(-22.0 + 30 / 60.0 + 10 / 3600.0, -47.0, 0)) +
                        ";rede;;;digitada;;"},
        CasoEstimar{"altitudeVaziaVemDaGrade", "22°30'10\";47°00'00\";",
                    "22°30'10\";47°00'00\";2;" + Arredondado(Esperado(-22.0 + 30 / 60.0 + 10 / 3600.0, -47.0, 2)) +
                        ";rede;;;grade;;"},
        CasoEstimar{"altitudeFracionariaArredondada", "22°30'10\";47°00'00\";2.6",
                    "22°30'10\";47°00'00\";3;" + Arredondado(Esperado(-22.0 + 30 / 60.0 + 10 / 3600.0, -47.0, 3)) +
                        ";rede;;;digitada;;"},
        // Altitudes with a sign, a comma or a point at the end.
        CasoEstimar{"altitudeComVirgulaESinal", "22°30'10\";47°00'00\";+2,6",
                    "22°30'10\";47°00'00\";3;" + Arredondado(Esperado(-22.0 + 30 / 60.0 + 10 / 3600.0, -47.0, 3)) +
                        ";rede;;;digitada;;"},
        CasoEstimar{"altitudeComPontoNoFim", "22°30'10\";47°00'00\";003.",
                    "22°30'10\";47°00'00\";3;" + Arredondado(Esperado(-22.0 + 30 / 60.0 + 10 / 3600.0, -47.0, 3)) +
                        ";rede;;;digitada;;"},
        CasoEstimar{"altitudeComDoisSinais", "22.5;47;+-3",
                    "22.5;47;+-3;;erro: Altitude: \"+-3\" não é um número de metros.;;;;;"},
        CasoEstimar{"altitudeComDuasVirgulas", "22.5;47;1,5,0",
                    "22.5;47;1,5,0;;erro: Altitude: \"1,5,0\" não é um número de metros.;;;;;"},
        CasoEstimar{"foraDosLimites", "26;47;0",
                    "26;47;0;;erro: Latitude 26°00'00\" não definida. O ponto fica a sudeste do estado de São "
                    "Paulo, fora dos seus limites.;;;;;"},
        CasoEstimar{"longitudeForaDosLimites", "22.5;44°05'00\";0",
                    "22.5;44°05'00\";0;;erro: Longitude 44°05'00\" não definida. O ponto fica a leste do estado de "
                    "São Paulo, fora dos seus limites.;;;;;"},
        CasoEstimar{"foraDoContorno", "20°00'00\";47°00'00\";0",
                    "20°00'00\";47°00'00\";0;;erro: Coordenada não definida. O ponto fica a nordeste do estado de "
                    "São Paulo, fora do seu contorno.;;;;;"},
        CasoEstimar{"semSeparadores", "215;47;0",
                    "215;47;0;;erro: Latitude: \"215\" não é uma coordenada. Escreva graus, minutos e segundos "
                    "(22°54'00\" ou 22 54 00) ou graus decimais (-22.9 ou 22,9 S).;;;;;"},
        CasoEstimar{"minutos60", "22°60'00\";47;0",
                    "22°60'00\";47;0;;erro: Latitude: os minutos (60) devem ficar "
                    "entre 0 e 59.;;;;;"},
        CasoEstimar{"altitudeAlta", "22.5;47;3001",
                    "22.5;47;3001;;erro: Altitude 3001 m fora da faixa aceita (de -100 a 3000 m).;;;;;"},
        CasoEstimar{"altitudeInvalida", "22.5;47;alta",
                    "22.5;47;alta;;erro: Altitude: \"alta\" não é um número de metros.;;;;;"},
        // "1.200" could be 1.2 m or 1,200 m: refused rather than read as one of them.
        CasoEstimar{"altitudeComSeparadorDeMilhar", "22.5;47;1.200",
                    "22.5;47;1.200;;erro: Altitude: \"1.200\" é ambígua: escreva os metros sem separador de milhar "
                    "(1200) ou com uma ou duas casas decimais.;;;;;"},
        CasoEstimar{"altitudeComVirgulaDeMilhar", "22.5;47;2,500",
                    "22.5;47;2,500;;erro: Altitude: \"2,500\" é ambígua: escreva os metros sem separador de milhar "
                    "(1200) ou com uma ou duas casas decimais.;;;;;"},
        // A NUL or a CR typed in a field is shown escaped, in the echo and in the message.
        CasoEstimar{"nulNoCampo", QByteArray("22.5\0x;47;0", 11),
                    "22.5\\x00x;47;0;;erro: Latitude: \"22.5\\x00x\" não é uma coordenada. Escreva graus, minutos "
                    "e segundos (22°54'00\" ou 22 54 00) ou graus decimais (-22.9 ou 22,9 S).;;;;;"},
        CasoEstimar{"umCampo", "22.5",
                    "22.5;;;;erro: A linha deve ter três campos separados por ponto e vírgula: latitude, longitude e "
                    "altitude (que pode ficar vazia).;;;;;"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A first line with no digit where the coordinates belong is a header and is skipped; with
// --id the first column is an identifier carried to the front of its answer, failed lines
// too. Without --id the output is the one above.
struct CasoEntrada {
    const char* nome;
    // opcoes go between --dados and the command; codigo is the expected exit status.
    QStringList opcoes;
    QByteArray entrada;
    QString saida;
    int codigo;
};
class CliEntrada : public Cli, public ::testing::WithParamInterface<CasoEntrada> {};

TEST_P(CliEntrada, Saida)
{
    const Resultado r = Estimar(GetParam().entrada, GetParam().opcoes);
    EXPECT_EQ(r.saida, GetParam().saida);
    // On a mismatch, standard error is printed to show why.
    EXPECT_EQ(r.codigo, GetParam().codigo) << r.erros.toStdString();
}

const QString Estacao = "22°53'00\";47°04'00\";669";
// The Campinas station's answer: its stored value rounded to 6789, source "estacao", altitude
// typed, then the surface value.
QString RespostaEstacao() { return Estacao + ";6789;estacao;;;digitada;" + SuperficieCampinas() + ";\n"; }
// Refusal of a latitude of 26°, outside the state's bounds; with --id it appears after its
// identifier.
const char ErroForaDoEstado[] = "26;47;0;;erro: Latitude 26°00'00\" não definida. O ponto fica a sudeste do estado de "
                                "São Paulo, fora dos seus limites.;;;;;\n";

// In the id case the header line is skipped and "P\x01" comes back escaped. "P3;22.5" has too few
// fields, and its message asks for four. A line beginning with ";" has an empty identifier and is
// still answered. A line of 70000 bytes is past the 65536 limit and is refused whole, with an
// empty identifier column. --cabecalho puts "id" first in the output header. Any failed line makes
// the status 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, CliEntrada,
    ::testing::Values(
        CasoEntrada{
            "cabecalhoPulado", {}, "latitude;longitude;altitude\n" + Estacao.toUtf8() + '\n', RespostaEstacao(), 0},
        CasoEntrada{"cabecalhoComBomECrlfSemAltitude",
                    {},
                    "\xEF\xBB\xBF"
                    "Lat;Lon\r\n" +
                        Estacao.toUtf8() + "\r\n",
                    RespostaEstacao(),
                    0},
        CasoEntrada{
            "cabecalhoDepoisDeLinhaEmBranco", {}, "\nlat;lon;alt\n" + Estacao.toUtf8() + '\n', RespostaEstacao(), 0},
        // Only the first line can be a header; a coordinate with a digit is never one.
        CasoEntrada{"segundaLinhaNaoECabecalho",
                    {},
                    Estacao.toUtf8() + "\nlatitude;longitude;altitude\n",
                    RespostaEstacao() +
                        "latitude;longitude;altitude;;erro: Altitude: \"altitude\" não é um número de metros.;;;;;\n",
                    1},
        CasoEntrada{"umaCoordenadaComAlgarismo",
                    {},
                    "latitude;47;0\n",
                    "latitude;47;0;;erro: Latitude: \"latitude\" não é uma coordenada. Escreva graus, minutos e "
                    "segundos (22°54'00\" ou 22 54 00) ou graus decimais (-22.9 ou 22,9 S).;;;;;\n",
                    1},
        CasoEntrada{"id",
                    {"--id"},
                    "id;latitude;longitude;altitude\nP1;" + Estacao.toUtf8() + "\nP\x01;26;47;0\nP3;22.5\n;" +
                        Estacao.toUtf8() + '\n',
                    "P1;" + RespostaEstacao() + "P\\x01;" + ErroForaDoEstado +
                        "P3;22.5;;;;erro: A linha deve ter quatro campos separados por ponto e vírgula: "
                        "identificador, latitude, longitude e altitude (que pode ficar vazia).;;;;;\n;" +
                        RespostaEstacao(),
                    1},
        CasoEntrada{"idComCabecalhoDaSaida",
                    {"--id", "--cabecalho"},
                    "Campinas;" + Estacao.toUtf8() + '\n',
                    "id;latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos;origem_altitude;superficie;"
                    "intervalo90_superficie\nCampinas;" +
                        RespostaEstacao(),
                    0},
        CasoEntrada{"idNaLinhaLonga",
                    {"--id"},
                    QByteArray(70000, '4') + '\n',
                    ";;;;;erro: linha com mais de 65536 bytes;;;;;\n",
                    1}),
    [](const auto& info) { return std::string(info.param.nome); });

// At a terminal estimar says on standard error what it waits for, once; from a pipe it
// says nothing. The answers are the same.
TEST_F(Cli, ConviteSoNoTerminal)
{
    // openpty gives a pseudo-terminal pair. The modifier runs in the child between fork and exec
    // and makes the slave end its standard input. Output and errors stay pipes, so only the input
    // is a terminal.
    int mestre = -1;
    int escravo = -1;
    ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
    QProcess p;
    p.setChildProcessModifier([escravo] { ::dup2(escravo, STDIN_FILENO); });
    p.start(Executavel, {"--dados", dados, "estimar"});
    ::close(escravo);
    ASSERT_TRUE(p.waitForStarted());
    // A line, then Ctrl+D at the start of the next: the end of the input at a terminal.
    const QByteArray digitado = Estacao.toUtf8() + "\n\x04";
    // A short write would leave the Ctrl+D unsent and the child waiting for more input; the
    // assertion catches that before the long wait.
    ASSERT_EQ(::write(mestre, digitado.constData(), static_cast<std::size_t>(digitado.size())), digitado.size());
    ASSERT_TRUE(p.waitForFinished(60000));
    ::close(mestre);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), RespostaEstacao());
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    // The invitation is counted, not only found: it must appear once even though a whole line and
    // then the end of the input were typed.
    EXPECT_EQ(erros.count("pluviar-cli: escreva um lugar por linha, latitude;longitude;altitude"), 1)
        << erros.toStdString();
    EXPECT_TRUE(erros.contains("Ctrl+D")) << erros.toStdString();

    // The same line through a pipe gets the same answer and no invitation.
    const Resultado tubo = Estimar(Estacao.toUtf8() + '\n');
    EXPECT_EQ(tubo.saida, RespostaEstacao());
    EXPECT_FALSE(tubo.erros.contains("escreva")) << tubo.erros.toStdString();
}

// A station's coordinates with another altitude give the estimate there, and say so.
TEST_F(Cli, EstacaoEmOutraAltitudeEstima)
{
    // The altitude differs from the station's 669 m, so the network answers ("rede"). The warning
    // names the station and its own altitude.
    const Resultado r = Estimar("22°53'00\";47°04'00\";500\n");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_TRUE(r.saida.contains(";rede;")) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains("o valor armazenado da estação Campinas vale para a altitude dela, 669 m"))
        << r.saida.toStdString();
}

// Parameters come from a table of latitude forms shared with other tests. canonico holds the
// expected canonical text, or is empty for a form that must be refused.
class CliTabelaComum : public Cli, public ::testing::WithParamInterface<tabela_coordenadas::Coordenada> {};

TEST_P(CliTabelaComum, LeComoAJanela)
{
    const auto& c = GetParam();
    // Every form is paired with the table's longitude and an empty altitude, taken from the grid,
    // so only the reading of the latitude varies.
    const Resultado r = Estimar((c.texto + ';' + tabela_coordenadas::Longitude + ";\n").toUtf8());
    if (c.canonico.isEmpty()) {
        EXPECT_TRUE(r.saida.contains(";;erro: Latitude")) << r.saida.toStdString();
        return;
    }
    EXPECT_TRUE(r.saida.startsWith(c.canonico + ';' + tabela_coordenadas::LongitudeCanonica + ';'))
        << r.saida.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formas, CliTabelaComum, ::testing::ValuesIn(tabela_coordenadas::Latitudes),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Cli, VariasLinhasSeguemAposUmErro)
{
    // The input begins with a UTF-8 byte order mark, uses CR LF and has an empty line in between.
    // The empty line gives no output line, and the error on the first line does not stop the
    // second.
    const Resultado r = Estimar("\xEF\xBB\xBF"
                                "26;47;0\r\n\r\n22°53'00\";47°04'00\";669\r\n");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.saida, "26;47;0;;erro: Latitude 26°00'00\" não definida. O ponto fica a sudeste do estado de "
                       "São Paulo, fora dos seus limites.;;;;;\n"
                       "22°53'00\";47°04'00\";669;6789;estacao;;;digitada;" +
                           SuperficieCampinas() + ";\n");
}

TEST_F(Cli, Exato)
{
    // With --exato a station's stored value is printed in full, 6789.25 rather than 6789.
    const Resultado r = Estimar("22°53'00\";47°04'00\";669\n22.5;47;500\n", {"--exato"});
    EXPECT_EQ(r.codigo, 0);
    const QStringList linhas = r.saida.split('\n');
    // Splitting text that ends in "\n" leaves an empty last element, so two answers give three
    // parts.
    ASSERT_EQ(linhas.size(), 3);
    // The station's line: its stored value, then every bit of the surface's value there.
    const QStringList estacao = linhas[0].split(';');
    ASSERT_EQ(estacao.size(), 10);
    EXPECT_EQ(estacao.mid(0, 8).join(';'), "22°53'00\";47°04'00\";669;6789.25;estacao;;;digitada");
    EXPECT_NEAR(estacao[8].toDouble(), Esperado(-22.0 + 53 / 60.0, -47.0 + 4 / 60.0, 669), 1e-9);
    EXPECT_EQ(estacao[9], QString()); // the network alone gives no interval
    const QStringList campos = linhas[1].split(';');
    ASSERT_EQ(campos.size(), 10);
    EXPECT_NEAR(campos[3].toDouble(), Esperado(-21.5, -47.0, 500), 1e-9);
    EXPECT_EQ(QString::number(campos[3].toDouble(), 'g', 17).toDouble(), campos[3].toDouble());
}

TEST_F(Cli, RedeQueNaoCarregouDizPorQue)
{
    // Deleting one of the network's files keeps the network from loading. The refused line's
    // message names that file, and the status becomes 2.
    ASSERT_TRUE(QFile::remove(QDir(dados).filePath("W2.txt")));
    const Resultado r = Estimar("22°53'00\";47°04'00\";669\n22.5;47;500\n");
    // Stations still answer, without the surface's value beside them; no estimate is
    // possible, and the exit status says so.
    EXPECT_EQ(r.codigo, 2);
    const QStringList linhas = r.saida.split('\n');
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], "22°53'00\";47°04'00\";669;6789;estacao;;;digitada;;");
    EXPECT_TRUE(linhas[1].startsWith("22.5;47;500;;erro: ")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains("W2")) << linhas[1].toStdString();
}

TEST_F(Cli, GradeDanificadaDitaUmaVezESoAsLinhasSemAltitudeFalham)
{
    // Replaces the altitude grid with one whose second line holds "nan".
    QFile grade(QDir(dados).filePath("sp_alt.txt"));
    ASSERT_TRUE(grade.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // write returns the bytes written, 14 here; a short write fails the test before the program
    // ever reads the file.
    ASSERT_EQ(grade.write("2 2\n1 nan\n3 4\n"), 14);
    grade.close();
    const Resultado r = Estimar("22.5;47;500\n22.5;47;\n23;48;\n");
    // The status is 1, not 2: the bad grid fails only the lines that need it, and the line with a
    // typed altitude is still answered.
    EXPECT_EQ(r.codigo, 1);
    const QStringList linhas = r.saida.split('\n');
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_TRUE(linhas[0].startsWith("22°30'00\";47°00'00\";500;")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith("22.5;47;;;erro: Altitude indisponível")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].startsWith("23;48;;;erro: Altitude indisponível")) << linhas[2].toStdString();
    // The warning names the file, the bad value and its line number. It appears once, although two
    // lines lacked an altitude.
    EXPECT_EQ(r.erros.count("aviso: sp_alt.txt: 'nan' não é um número válido (linha 2) Linhas sem altitude não "
                            "podem ser respondidas."),
              1)
        << r.erros.toStdString();
    // Typed altitudes never need the grid: nothing to say about it (the folder, written
    // without a manifest, says only that it cannot be verified).
    EXPECT_FALSE(Estimar("22.5;47;500\n").erros.contains("sp_alt.txt"));
}

// A folder without a manifest or without the seats' altitudes says so once, on standard
// error, whatever the command; the answers are the same.
TEST_F(Cli, PastaSemManifestoAvisaUmaVez)
{
    // Every command gets the same two warnings, once each; estacoes and localidades ignore the
    // input line. The fixture's folder has neither a manifest nor altitudes-sedes.csv.
    for (const QString comando : {"estacoes", "localidades", "estimar"}) {
        const Resultado r = Roda({"--dados", dados, comando}, "22.5;47;500\n");
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        EXPECT_EQ(r.erros.count("não pode ser verificada"), 1) << r.erros.toStdString();
        EXPECT_EQ(r.erros.count("altitudes-sedes.csv"), 1) << r.erros.toStdString();
    }
}

// A message that quotes a data file writes its control characters escaped, as standard
// output does: a crafted file cannot drive the terminal.
TEST_F(Cli, ErroPadraoEscapaCaracteresDeControle)
{
    // Writes a seats' altitude file whose name field holds an ESC sequence and whose altitude is
    // "x". localidades then ends with status 2, and the quoted name shows the ESC as \x1B.
    QFile sedes(QDir(dados).filePath("altitudes-sedes.csv"));
    ASSERT_TRUE(sedes.open(QIODevice::WriteOnly));
    sedes.write("codigo_ibge;nome;altitude_m\n3523909;Itu\x1b[31m;x\n");
    sedes.close();
    const Resultado r = Roda({"--dados", dados, "localidades"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_FALSE(r.erros.contains(QChar(0x1b))) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains("Itu\\x1B[31m")) << r.erros.toStdString();
}

struct CasoUso {
    const char* nome;
    QStringList argumentos; // "@" stands for the data folder
    const char* erro;       // part of the message on standard error
};
class CliUso : public Cli, public ::testing::WithParamInterface<CasoUso> {};

TEST_P(CliUso, CodigoDois)
{
    QStringList args = GetParam().argumentos;
    // replaceInStrings rewrites every "@" inside each argument, so "@/nada" and "--dados=@" are
    // filled in too.
    args.replaceInStrings("@", dados);
    const Resultado r = Roda(args);
    EXPECT_EQ(r.codigo, 2);
    // A usage error writes nothing to standard output.
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8(GetParam().erro))) << r.erros.toStdString();
}

// Each message is matched as a substring, so the rest of its wording may change. The long argument
// is echoed cut short, ending in an ellipsis. In the last case "--" turns "-Nada" into the name to
// remove, which is then not found.
INSTANTIATE_TEST_SUITE_P(
    Argumentos, CliUso,
    ::testing::Values(
        CasoUso{"semComando", {"--dados", "@"}, "falta o comando"},
        CasoUso{"comandoDesconhecido", {"--dados", "@", "estimativa"}, "comando desconhecido"},
        CasoUso{"opcaoDesconhecida", {"--rapido", "estacoes"}, "--rapido"},
        CasoUso{"dadosSemPasta", {"estacoes", "--dados"}, "--dados"},
        CasoUso{"pastaInexistente", {"--dados", "@/nada", "estacoes"}, "não existe."},
        CasoUso{"minhasEstacoesSemAcao", {"minhas-estacoes"}, "minhas-estacoes listar"},
        CasoUso{"minhasEstacoesAcaoDesconhecida", {"minhas-estacoes", "apagar", "A"}, "remover NOME"},
        CasoUso{
            "adicionarLinhaDanificada", {"minhas-estacoes", "adicionar", "A;22;47;600;9000;0;x"}, "meia_largura_90"},
        CasoUso{"removerQueNaoHa", {"minhas-estacoes", "remover", "Nenhuma"}, "não há estação"},
        // A repeated option would silently keep its last value.
        CasoUso{"opcaoRepetida",
                {"--dados", "@", "--mensal", "estimar", "--mensal"},
                "a opção --mensal foi dada mais de uma vez"},
        CasoUso{"dadosRepetido", {"--dados", "@", "--dados=@", "estacoes"}, "a opção --dados foi dada mais de uma vez"},
        // An argument is echoed cut to a line's worth.
        CasoUso{"argumentoLongoCortado",
                {"estacoes", QString(100000, u'x')},
                "argumento desconhecido: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx… "},
        // An option no command takes, and one of another command: each names the help to read.
        CasoUso{"opcaoDesconhecidaDoComando",
                {"--dados", "@", "estacoes", "--rapido"},
                "opção desconhecida: --rapido (veja pluviar-cli estacoes --help)"},
        CasoUso{"opcaoDeOutroComando",
                {"--dados", "@", "estimar", "--saida=x.tif", "--eventos", "e.csv"},
                "a opção --eventos não é de estimar: é uma das opções de chuva (veja pluviar-cli estimar --help)"},
        CasoUso{"opcaoCurtaDesconhecida", {"--dados", "@", "estimar", "-x"}, "opção desconhecida: -x (veja"},
        CasoUso{"flagComValor", {"--dados", "@", "estimar", "--mensal=1"}, "--mensal não leva valor"},
        // "--" ends the options: a name that begins with "-" reaches the command.
        CasoUso{"nomeComTracoDepoisDeFimDasOpcoes",
                {"minhas-estacoes", "remover", "--", "-Nada"},
                "não há estação do usuário chamada \"-Nada\""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Cli, SemContornoNaoEstima)
{
    // Without the outline file, estimar refuses to start: status 2 and no answer line at all,
    // unlike a per-line error.
    ASSERT_TRUE(QFile::remove(QDir(dados).filePath("sp_lim.shp")));
    const Resultado r = Estimar("22.5;47;0\n");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_TRUE(r.erros.contains("sp_lim")) << r.erros.toStdString();
}

TEST_F(Cli, PastaPadraoAoLadoDoExecutavel)
{
    // The copy sits in the test's folder next to the fixture's "Dados". Run without --dados, it
    // still lists that folder's locality, Itu.
    const QString copia = dir.filePath("pluviar-cli");
    ASSERT_TRUE(QFile::copy(Executavel, copia));
    // Gives the copy the original's permissions, execute bits included, so that it can be started.
    QFile(copia).setPermissions(QFile::permissions(Executavel));
    const Resultado r = Roda({"localidades"}, {}, copia);
    EXPECT_EQ(r.codigo, 0);
    EXPECT_TRUE(r.saida.startsWith("Itu;23°15'51\";47°17'57\";")) << r.saida.toStdString();
}

// The user's own stations on the shipped data: a station of 9,000 ± 300 about 4 km from a
// place where the surface gives about 7,000.
class CliMinhasEstacoes : public ::testing::Test {
protected:
    // Runs share the user's folder through DadosUsuario. Removing the user's file after each test
    // keeps a station added here from reaching the next test.
    void TearDown() override { QFile::remove(ArquivoUsuario()); }
    // Two places: one with a typed altitude of 624 m, one with an empty altitude taken from the
    // grid. --exato keeps full digits, so whole outputs can be compared byte for byte.
    static Resultado Estimar(QStringList extra = {})
    {
        return Roda(QStringList{"--dados", QStringLiteral(PLUVIAR_DADOS_ENTREGUES), "--exato"} + extra +
                        QStringList{"estimar"},
                    "22°30'00\";47°30'00\";624\n22.5;47.6;\n");
    }
    static void Grava(const QByteArray& bytes)
    {
        // A failed ASSERT in this void helper returns only from Grava; the calling test goes on
        // and reports the failure.
        ASSERT_TRUE(QDir().mkpath(DadosUsuario() + "/pluviar-sp"));
        QFile f(ArquivoUsuario());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

TEST_F(CliMinhasEstacoes, AcrescentarMoveOValorETirarDevolveOsMesmosBytes)
{
    const Resultado antes = Estimar();
    ASSERT_EQ(antes.codigo, 0) << antes.erros.toStdString();
    // Field 3 of the first line is the estimate at the typed place.
    const double valorAntes = antes.saida.split(';')[3].toDouble();
    ASSERT_NEAR(valorAntes, 7000.0, 350.0);

    // The station has value 9000 and half-width 300; listar then echoes the same seven fields.
    const Resultado adicionada =
        Roda({"minhas-estacoes", "adicionar", "Sítio Teste;22°32'00\";47°31'00\";620;9000;300;medição"});
    ASSERT_EQ(adicionada.codigo, 0) << adicionada.erros.toStdString();
    EXPECT_EQ(Roda({"minhas-estacoes", "listar"}).saida, "Sítio Teste;22°32'00\";47°31'00\";620;9000;300;medição\n");
    const Resultado com = Estimar();
    ASSERT_EQ(com.codigo, 0) << com.erros.toStdString();
    const QStringList campos = com.saida.split('\n')[0].split(';');
    // The station must pull the estimate more than halfway toward 9000. With 7000 before, that
    // means above 8000.
    EXPECT_GT(campos[3].toDouble(), valorAntes + 0.5 * (9000.0 - valorAntes)) << com.saida.toStdString();
    // The source is labelled "rede+usuario", and the warnings column names the station.
    EXPECT_EQ(campos[4], "rede+usuario");
    EXPECT_TRUE(campos[6].contains("Sítio Teste")) << com.saida.toStdString();

    const Resultado sem = Estimar({"--sem-minhas-estacoes"});
    EXPECT_EQ(sem.codigo, 0);
    // With --sem-minhas-estacoes the output is byte-identical to the run before the station was
    // added; removing the station restores it as well.
    EXPECT_EQ(sem.saida, antes.saida);
    ASSERT_EQ(Roda({"minhas-estacoes", "remover", "Sítio Teste"}).codigo, 0);
    EXPECT_EQ(Estimar().saida, antes.saida);
}

TEST_F(CliMinhasEstacoes, ArquivoDanificadoNaoDaNenhumNumero)
{
    Grava(QByteArray(CabecalhoArquivo) + "\nA;22;47;600;9000;300;x\nB;22;47;600;noventa;300;x\n");
    const Resultado r = Estimar();
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    EXPECT_TRUE(r.erros.contains("linha 3")) << r.erros.toStdString();
    EXPECT_EQ(Estimar({"--sem-minhas-estacoes"}).codigo, 0);
}

TEST_F(CliMinhasEstacoes, PastaSemModeloDeKrigagemRecusaAsEstacoes)
{
    const QTemporaryDir dir;
    ersp::ConteudoPasta conteudo;
    conteudo.estacoes = {{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""}};
    ersp::GravaPasta(dir.path(), conteudo);
    Grava(QByteArray(CabecalhoArquivo) + "\nA;22;47;600;9000;300;x\n");
    // With a user station present, this folder, which has no modelo.ini, makes estimate refuse and
    // name that file. Leaving the user's stations out lets the same folder answer.
    const Resultado r = Roda({"--dados", dir.path(), "estimar"}, "22.5;47.5;600\n");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.saida.isEmpty());
    EXPECT_TRUE(r.erros.contains("modelo.ini")) << r.erros.toStdString();
    EXPECT_EQ(Roda({"--dados", dir.path(), "--sem-minhas-estacoes", "estimar"}, "22.5;47.5;600\n").codigo, 0);
}

TEST(CliAjuda, EmPortugues)
{
    const Resultado r = Roda({"--help"});
    EXPECT_EQ(r.codigo, 0);
    // The help opens with one usage line per command, starting with estacoes and localidades.
    EXPECT_TRUE(r.saida.startsWith("Uso: pluviar-cli estacoes [opções]\n ou: pluviar-cli localidades [opções]\n"));
    EXPECT_TRUE(r.saida.contains("estimar"));
}

TEST(CliAjuda, Versao)
{
    const Resultado r = Roda({"--version"});
    EXPECT_EQ(r.codigo, 0);
    // The version text must be exactly the program's name and the version the build defines.
    EXPECT_EQ(r.saida, QStringLiteral("pluviar-cli " PLUVIAR_VERSAO "\n"));
}

// The "--name" of every option line of a help text ("  --name VALUE  text").
QSet<QString> OpcoesListadas(const QString& ajuda)
{
    // Only lines that begin with exactly two spaces and then "--" count, so an option named in
    // more deeply indented text is not taken as listed. MultilineOption makes ^ match at the start
    // of every line.
    static const QRegularExpression linha(QStringLiteral("^  --([a-z0-9-]+)"), QRegularExpression::MultilineOption);
    QSet<QString> nomes;
    for (auto m = linha.globalMatch(ajuda); m.hasNext();)
        nomes.insert(m.next().captured(1));
    return nomes;
}

struct CasoAjuda {
    const char* comando;
    QStringList opcoes;  // what its help lists, --help included
    QStringList citadas; // options of other commands its text may name
};
class CliAjudaDoComando : public ::testing::TestWithParam<CasoAjuda> {};

// Each command's help lists its own options and no other command's, and the parser takes
// every option the help lists: both come from the same table.
TEST_P(CliAjudaDoComando, ListaSoAsSuasOpcoesEOParserAsAceita)
{
    const CasoAjuda& caso = GetParam();
    const Resultado r = Roda({caso.comando, "--help"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.saida.startsWith(QStringLiteral("Uso: pluviar-cli ") + caso.comando + " [opções]"))
        << r.saida.toStdString();
    const QSet<QString> listadas = OpcoesListadas(r.saida);
    EXPECT_EQ(listadas, QSet<QString>(caso.opcoes.begin(), caso.opcoes.end())) << r.saida.toStdString();
    // Nowhere in the text, not only in the list, is another command's option named.
    static const QRegularExpression opcao(QStringLiteral("--([a-z][a-z0-9-]*)"));
    for (auto m = opcao.globalMatch(r.saida); m.hasNext();) {
        const QString nome = m.next().captured(1);
        // A name found in the text but not listed passes only if the case's citadas allows it.
        EXPECT_TRUE(listadas.contains(nome) || caso.citadas.contains(nome))
            << caso.comando << " cita --" << nome.toStdString();
    }
    // "-h" given before the command prints the same text.
    EXPECT_EQ(Roda({"-h", caso.comando}).saida, r.saida);
    // The same lines in the manual page's text, after the command's own heading.
    const QString completa = Roda({"--help-all"}).saida;
    // The help's option list is the text after "Opções:" up to the first blank line. --help-all
    // must contain it verbatim under "Opções de" plus the command.
    const QString lista = r.saida.section(QStringLiteral("\nOpções:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    EXPECT_TRUE(completa.contains(QStringLiteral("\nOpções de ") + caso.comando + ":\n" + lista + '\n'));
    for (const QString& nome : caso.opcoes) {
        if (nome == "help")
            continue;
        // The value the help names stands for the value: refused or not, the option is known.
        static const QRegularExpression comValor(QStringLiteral("^  --([a-z0-9-]+) (\\S+)"),
                                                 QRegularExpression::MultilineOption);
        // The data folder does not exist, so these runs fail. Only messages about an unknown
        // option, a wrong command, a missing value or an unwanted value count as failures here. An
        // option that takes a value gets the word that follows it on its help line.
        QStringList argumentos{"--dados", "/nao/existe", caso.comando, "--" + nome};
        for (auto m = comValor.globalMatch(r.saida); m.hasNext();) {
            const auto achada = m.next();
            if (achada.captured(1) == nome)
                argumentos << achada.captured(2);
        }
        const Resultado uso = Roda(argumentos);
        EXPECT_FALSE(uso.erros.contains("desconhecid") || uso.erros.contains("não é de") ||
                     uso.erros.contains("falta o valor") || uso.erros.contains("não leva valor"))
            << argumentos.join(' ').toStdString() << ": " << uso.erros.toStdString();
    }
}

// The name generator drops "-" because parameter names may hold only letters, digits and
// underscores: "fator-c" becomes "fatorc". The help of minhas-estacoes may mention
// --sem-minhas-estacoes without listing it.
INSTANTIATE_TEST_SUITE_P(
    Comandos, CliAjudaDoComando,
    ::testing::Values(
        CasoAjuda{"estacoes", {"mensal", "cabecalho", "sem-minhas-estacoes", "dados", "help"}, {}},
        CasoAjuda{"localidades", {"exato", "cabecalho", "sem-minhas-estacoes", "dados", "help"}, {}},
        CasoAjuda{
            "estimar", {"periodo", "id", "exato", "mensal", "cabecalho", "sem-minhas-estacoes", "dados", "help"}, {}},
        CasoAjuda{
            "fator-c", {"estagios", "id", "exato", "mensal", "cabecalho", "sem-minhas-estacoes", "dados", "help"}, {}},
        CasoAjuda{"perda",
                  {"k", "l", "s", "c", "p", "estagios", "periodo", "id", "exato", "mensal", "cabecalho",
                   "sem-minhas-estacoes", "dados", "help"},
                  {}},
        CasoAjuda{"grade", {"saida", "passo", "mensal", "sem-minhas-estacoes", "dados", "help"}, {}},
        CasoAjuda{"chuva",
                  {"formato", "intervalo", "balde", "criterio", "separacao-h", "separacao-mm", "minimo-mm",
                   "minimo-15min-mm", "energia", "falhas-max", "lat", "lon", "alt", "eventos", "mensal", "dados",
                   "help"},
                  {}},
        CasoAjuda{"minhas-estacoes", {"cabecalho", "help"}, {"sem-minhas-estacoes"}}),
    [](const auto& info) { return QString(info.param.comando).remove('-').toStdString(); });

// The general help lists every command with one line and the program's own options.
TEST(CliAjuda, GeralListaOsComandos)
{
    const Resultado r = Roda({"--help"});
    ASSERT_EQ(r.codigo, 0);
    const QString comandos = r.saida.section(QStringLiteral("\nComandos:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    // The eight command lines sit between "Comandos:" and the next blank line. The last line's
    // newline belongs to that blank line, hence 7.
    EXPECT_EQ(comandos.count(u'\n'), 7) << "uma linha por comando:\n" << comandos.toStdString();
    for (const char* nome :
         {"estacoes", "localidades", "estimar", "fator-c", "perda", "grade", "chuva", "minhas-estacoes"})
        EXPECT_TRUE(comandos.contains(
            QRegularExpression(QStringLiteral("^  %1 +\\S").arg(nome), QRegularExpression::MultilineOption)))
            << nome;
    // The general help lists only the program's own options.
    EXPECT_EQ(OpcoesListadas(r.saida), (QSet<QString>{"dados", "help", "help-all", "version"}));
}

// On the shipped data folder every station's own texts give its stored value, as choosing
// it in the window does; only the coastal stations that the outline leaves just outside
// the coast are refused, as the Calcular button refuses them.
TEST(CliDadosEntregues, CadaEstacaoDaSeuValorArmazenado)
{
    const QString dados = QStringLiteral(PLUVIAR_DADOS_ENTREGUES);
    const Resultado estacoes = Roda({"--dados", dados, "estacoes"});
    ASSERT_EQ(estacoes.codigo, 0) << estacoes.erros.toStdString();
    const QStringList linhas = estacoes.saida.split('\n', Qt::SkipEmptyParts);
    // The shipped data have 24 stations. Each listing line has six fields: name, latitude,
    // longitude, altitude, stored value and surface value.
    ASSERT_EQ(linhas.size(), 24);

    QByteArray entrada;
    for (const QString& linha : linhas) {
        const QStringList c = linha.split(';');
        ASSERT_EQ(c.size(), 6) << linha.toStdString();
        // Only the texts and the altitude go back in, as a user would type them.
        entrada += (c[1] + ';' + c[2] + ';' + c[3] + '\n').toUtf8();
    }
    const Resultado r = Roda({"--dados", dados, "--exato", "estimar"}, entrada);
    const QStringList saidas = r.saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saidas.size(), linhas.size()) << r.erros.toStdString();

    const QStringList costeiras = {"Iguape", "Santos", "Ubatuba"};
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QStringList estacao = linhas[i].split(';');
        const QStringList saida = saidas[i].split(';');
        SCOPED_TRACE(linhas[i].toStdString() + " -> " + saidas[i].toStdString());
        ASSERT_EQ(saida.size(), 10);
        // A refusal lands in the source column, index 4.
        if (saida[4] == "erro: Coordenada não definida. O ponto fica na borda do estado de São Paulo, fora do seu "
                        "contorno na escala do mapa.") {
            EXPECT_TRUE(costeiras.contains(estacao[0]));
            continue;
        }
        // With --exato the stored value comes back exactly as the listing prints it, text for
        // text.
        EXPECT_EQ(saida[3], estacao[4]);
        EXPECT_EQ(saida[4], "estacao");
        EXPECT_EQ(saida[5], QString()); // a stored value has no interval
        // Beside it, the surface's value there, the same as the listing's last column, and
        // its interval: two labelled values, one story.
        EXPECT_EQ(saida[8], estacao[5]);
        // The surface's interval is present and positive.
        EXPECT_GT(saida[9].toDouble(), 0.0);
    }
}

// On the shipped data folder a locality takes its seat's official altitude and says so,
// and its texts typed without an altitude give the same line.
TEST(CliDadosEntregues, LocalidadeUsaAAltitudeDaSede)
{
    const QString dados = QStringLiteral(PLUVIAR_DADOS_ENTREGUES);
    const Resultado r = Roda({"--dados", dados, "--cabecalho", "localidades"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    // A header plus one line per locality; every one of them ends with the origin "sede".
    ASSERT_EQ(linhas.size(), 646);
    EXPECT_EQ(linhas[0], "nome;latitude;longitude;altitude;erosividade;origem_altitude");
    QStringList campinas;
    for (const QString& linha : linhas) {
        EXPECT_TRUE(linha.endsWith(";sede") || linha == linhas[0]) << linha.toStdString();
        if (linha.startsWith("Campinas;"))
            campinas = linha.split(';');
    }
    ASSERT_EQ(campinas.size(), 6);
    // Campinas's seat is at 689 m, not the 669 m of the Campinas station.
    EXPECT_EQ(campinas[3], "689");
    const Resultado digitada = Roda({"--dados", dados, "estimar"}, (campinas[1] + ';' + campinas[2] + ";\n").toUtf8());
    // Typing the locality's texts with no altitude gives the seat's 689 m and the origin "sede".
    // The interval column, whose value this test does not know, is taken from the answer itself.
    EXPECT_EQ(digitada.saida, campinas[1] + ';' + campinas[2] + ";689;" + campinas[4] + ";rede;" +
                                  digitada.saida.section(';', 5, 5) + ";;sede;;\n");
}

// The monthly columns: a station's own twelve values, anywhere else the annual value
// spread by the stations' shares; a header names every column.
TEST_F(Cli, Mensal)
{
    // Without mensal.txt, --mensal refuses the run with status 2 and names the file.
    const Resultado semArquivo = Estimar("22.5;47;500\n", {"--mensal"});
    EXPECT_EQ(semArquivo.codigo, 2);
    EXPECT_TRUE(semArquivo.erros.contains("mensal.txt")) << semArquivo.erros.toStdString();

    // Campinas's months add up to its stored year: 1000 + 900 + 800 + 700 + 600 + 500 + 400 + 300
    // + 200 + 100 + 50 + 1239.25 = 6789.25. Cananéia's year of 0.1 lies in January alone.
    ersp::Grava(QDir(dados).filePath("mensal.txt"),
                "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n"
                "1;Campinas;SP;-22.883333;-47.066667;669;1000;900;800;700;600;500;400;300;200;100;50;1239.25\n"
                "2;Cananéia;SP;-25.016667;-47.933333;-1;0.1;0;0;0;0;0;0;0;0;0;0;0\n");
    const Resultado r =
        Estimar("22°53'00\";47°04'00\";669\n22°30'00\";47°00'00\";500\n", {"--mensal", "--cabecalho", "--exato"});
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], "latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos;"
                         "jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez;origem_altitude;superficie;"
                         "intervalo90_superficie");
    // The station's line gives its own twelve values verbatim, between the warnings and the
    // altitude origin.
    EXPECT_TRUE(linhas[1].startsWith(
        "22°53'00\";47°04'00\";669;6789.25;estacao;;;1000;900;800;700;600;500;400;300;200;100;50;1239.25;digitada;"))
        << linhas[1].toStdString();
    const QStringList campos = linhas[2].split(';');
    // 7 leading columns, 12 months and 3 trailing columns make 22.
    ASSERT_EQ(campos.size(), 22);
    EXPECT_EQ(campos[19], "digitada");
    double soma = 0;
    for (int mes = 7; mes < 19; ++mes) {
        EXPECT_GE(campos[mes].toDouble(), 0.0);
        soma += campos[mes].toDouble();
    }
    // At a place that is not a station, the months spread the annual value, so they sum back to
    // it.
    EXPECT_NEAR(soma, campos[3].toDouble(), 1e-6);

    const Resultado estacoes = Roda({"--dados", dados, "--mensal", "estacoes"});
    EXPECT_EQ(estacoes.codigo, 0);
    // estacoes --mensal puts the twelve values right after the stored value.
    EXPECT_TRUE(estacoes.saida.startsWith("Campinas;22°53'00\";47°04'00\";669;6789.25;1000;900;"))
        << estacoes.saida.toStdString();
}

// The period, the crop's C and the soil loss, at the station whose monthly values are
// known (their year: 6,789.25), with every column named under --cabecalho.
class CliPerda : public Cli {
protected:
    // Only Campinas is in this mensal.txt, so Cananéia has no monthly values. The stages file uses
    // CR LF: Pousio from 01/02 with ratio 0, Plantio from 01/01 with ratio 1.
    void SetUp() override
    {
        Cli::SetUp();
        ersp::Grava(QDir(dados).filePath("mensal.txt"),
                    "codigo;nome;uf;latitude;longitude;altitude;jan;fev;mar;abr;mai;jun;jul;ago;set;out;nov;dez\n"
                    "1;Campinas;SP;-22.883333;-47.066667;669;1000;900;800;700;600;500;400;300;200;100;50;1239.25\n");
        ersp::Grava(estagios, "estagio;inicio;razao\r\nPousio;01/02;0\r\nPlantio;01/01;1\r\n");
    }
    // The columns of the one answer line after the header.
    QStringList Campos(const QStringList& argumentos, QString* cabecalho = nullptr)
    {
        // Every run asks for the header and for full digits, and answers the single Campinas line.
        const Resultado r =
            Roda(QStringList{"--dados", dados, "--cabecalho", "--exato"} + argumentos, "22°53'00\";47°04'00\";669\n");
        EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
        const QStringList linhas = r.saida.split('\n', Qt::SkipEmptyParts);
        // Anything other than a header plus one answer gives an empty list, which the callers'
        // size assertions then reject.
        if (linhas.size() != 2)
            return {};
        if (cabecalho)
            *cabecalho = linhas[0];
        // The header and the answer must have the same number of fields.
        EXPECT_EQ(linhas[0].count(';'), linhas[1].count(';'));
        return linhas[1].split(';');
    }
    // The stages file lives in the test's folder, outside the data folder.
    QString estagios = dir.filePath("estagios.csv");
};

TEST_F(CliPerda, PeriodoAtravessaOAno)
{
    QString cabecalho;
    const QStringList c = Campos({"estimar", "--periodo", "2024-12-15:2025-01-15"}, &cabecalho);
    EXPECT_EQ(cabecalho, "latitude;longitude;altitude;erosividade;fonte;intervalo90;avisos;periodo_inicio;"
                         "periodo_fim;erosividade_periodo;fracao_ano;intervalo90_periodo;origem_altitude;superficie;"
                         "intervalo90_superficie");
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(c[7], "2024-12-15");
    EXPECT_EQ(c[8], "2025-01-15");
    // Both ends are counted. 15 to 31 December is 17 of its 31 days, and 1 to 15 January is 15 of
    // 31. So 17/31 * 1239.25 + 15/31 * 1000 ≈ 679.6 + 483.9 = 1163.5, and fracao_ano is that over
    // 6789.25, about 0.171.
    const double valor = 17.0 / 31.0 * 1239.25 + 15.0 / 31.0 * 1000.0;
    EXPECT_NEAR(c[9].toDouble(), valor, 1e-9);
    EXPECT_NEAR(c[10].toDouble(), valor / 6789.25, 1e-12);
    EXPECT_EQ(c[11], QString()); // a station's stored value has no interval
}

TEST_F(CliPerda, FatorCNaOrdemDoArquivo)
{
    QString cabecalho;
    const QStringList c = Campos({"fator-c", "--estagios", estagios}, &cabecalho);
    EXPECT_TRUE(cabecalho.endsWith(
        ";avisos;fator_c;fracao_estagio_1;fracao_estagio_2;origem_altitude;superficie;intervalo90_superficie"))
        << cabecalho.toStdString();
    ASSERT_EQ(c.size(), 13);
    // Plantio (ratio 1) runs from 1 January to 1 February and so takes January's 1000; Pousio
    // (ratio 0) takes the remaining 5789.25. C = 1 * 1000/6789.25 ≈ 0.147. The fractions follow
    // the file's order, not the calendar's.
    EXPECT_NEAR(c[7].toDouble(), 1000.0 / 6789.25, 1e-12);
    EXPECT_NEAR(c[8].toDouble(), 5789.25 / 6789.25, 1e-12); // Pousio, first in the file
    EXPECT_NEAR(c[9].toDouble(), 1000.0 / 6789.25, 1e-12);
}

TEST_F(CliPerda, PerdaDoAnoDoPeriodoEDosEstagios)
{
    // The LS the test expects for L = 100 and S = 10: 0.00984 * 10^2.44, about 2.71.
    const double ls = 0.00984 * std::pow(10.0, 2.44);
    QString cabecalho;
    // "0,5" is read with a comma as the decimal separator.
    QStringList c = Campos({"perda", "--k", "0.03", "--l", "100", "--s", "10", "--c", "0,5", "--p", "1"}, &cabecalho);
    EXPECT_TRUE(cabecalho.endsWith(";avisos;erosividade_usada;ls;fator_c;perda;intervalo90_perda;origem_altitude;"
                                   "superficie;intervalo90_superficie"));
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(c[7], "6789.25");
    EXPECT_NEAR(c[8].toDouble(), ls, 1e-12);
    // The loss is R * K * LS * C * P, with P = 1.
    EXPECT_NEAR(c[10].toDouble(), 6789.25 * 0.03 * ls * 0.5, 1e-9);

    // With the January period and the stages, the R used is January's 1000 while C stays the
    // stages' weighting over the year, 1000/6789.25. Here the values are given with "=".
    c = Campos({"perda", "--k=0.03", "--l=100", "--s=10", "--estagios", estagios, "--p=1", "--periodo",
                "2025-01-01:2025-01-31"});
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(c[7], "1000");
    EXPECT_NEAR(c[9].toDouble(), 1000.0 / 6789.25, 1e-12);
    EXPECT_NEAR(c[10].toDouble(), 1000.0 * 0.03 * ls * 1000.0 / 6789.25, 1e-9);
}

// A station without monthly values is refused before anything is written.
TEST_F(CliPerda, EstacaoSemValoresMensais)
{
    // Cananéia is not in this fixture's mensal.txt, so even Campinas's line is withheld.
    const Resultado r = Roda({"--dados", dados, "--mensal", "estacoes"});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.saida, QString());
    EXPECT_TRUE(r.erros.contains("Cananéia não tem valores mensais")) << r.erros.toStdString();
}

// A failed line keeps every column, empty.
TEST_F(CliPerda, LinhaComErroMantemAsColunas)
{
    const Resultado r = Roda(
        {"--dados", dados, "perda", "--k", "0.03", "--l", "100", "--s", "10", "--c", "1", "--p", "1"}, "95;47;1\n");
    EXPECT_EQ(r.codigo, 1);
    // 6 + 5 + 1 + 2 = 14 separators make 15 columns, the width of a successful perda line, all of
    // them empty after the error.
    EXPECT_EQ(r.saida.count(';'), 6 + 5 + 1 + 2) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains("erro: ")) << r.saida.toStdString();
}

struct CasoUsoPerda {
    const char* nome;
    QStringList argumentos;
    const char* mensagem;
};
// Derived from CliPerda for its mensal.txt and its stages file.
class CliPerdaUso : public CliPerda, public ::testing::WithParamInterface<CasoUsoPerda> {};

TEST_P(CliPerdaUso, CodigoDoisComMensagem)
{
    QStringList argumentos = GetParam().argumentos;
    // The placeholder is replaced by the path of the fixture's stages file.
    argumentos.replaceInStrings("@ESTAGIOS@", estagios);
    const Resultado r = Roda(QStringList{"--dados", dados} + argumentos, "22°53'00\";47°04'00\";1\n");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_EQ(r.saida, QString());
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8(GetParam().mensagem))) << r.erros.toStdString();
}

// 2025-02-30 is not a real day, so the format message appears. The long period value is echoed cut
// short, ending with an ellipsis and a quote.
INSTANTIATE_TEST_SUITE_P(
    Casos, CliPerdaUso,
    ::testing::Values(
        CasoUsoPerda{"FimAntesDoInicio", {"estimar", "--periodo", "2025-02-01:2025-01-31"}, "anterior"},
        CasoUsoPerda{"PeriodoMalEscrito", {"estimar", "--periodo", "2025-02-30:2025-03-01"}, "AAAA-MM-DD"},
        CasoUsoPerda{"FatorCSemEstagios", {"fator-c"}, "--estagios"},
        CasoUsoPerda{"EstagiosQueNaoExistem", {"fator-c", "--estagios", "/nao/existe.csv"}, "/nao/existe.csv"},
        CasoUsoPerda{"KAlto", {"perda", "--k", "0.2", "--l", "100", "--s", "10", "--c", "1", "--p", "1"}, "K (0,2)"},
        CasoUsoPerda{"SemP", {"perda", "--k", "0.02", "--l", "100", "--s", "10", "--c", "1"}, "--p"},
        CasoUsoPerda{
            "CEEstagios",
            {"perda", "--k", "0.02", "--l", "9", "--s", "1", "--c", "1", "--p", "1", "--estagios", "@ESTAGIOS@"},
            "um dos dois"},
        CasoUsoPerda{"FatorEmEstimar", {"estimar", "--k", "0.02"}, "fator-c e perda"},
        CasoUsoPerda{"NaoNumero", {"perda", "--l", "cem"}, "--l"},
        // 1.000 m written with a thousands separator would be read as 1 m: refused as the
        // altitude refuses it, in every factor.
        CasoUsoPerda{"LComMilhar",
                     {"perda", "--k", "0.02", "--l", "1.000", "--s", "10", "--c", "1", "--p", "1"},
                     "--l: \"1.000\" é ambíguo"},
        CasoUsoPerda{"SComMilhar",
                     {"perda", "--k", "0.02", "--l", "100", "--s=12,500", "--c", "1", "--p", "1"},
                     "--s: \"12,500\" é ambíguo"},
        CasoUsoPerda{"KRepetido",
                     {"perda", "--k", "0.02", "--l", "100", "--s", "10", "--c", "1", "--p", "1", "--k", "0.03"},
                     "a opção --k foi dada mais de uma vez"},
        CasoUsoPerda{"PeriodoLongoCortado", {"estimar", "--periodo", QString(126 * 1024, u'9')}, "99999…\""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The raster of the whole state: each cell holds what estimar answers at the cell's centre
// with the grid's altitude; usage errors end with status 2 and write nothing.
TEST(CliGrade, CelulaIgualAEstimarNoCentro)
{
    const QString dados = QStringLiteral(PLUVIAR_DADOS_ENTREGUES);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("r.tif");
    // A step of 600 arcseconds gives cells of 1/6 degree.
    const Resultado r = Roda({"--dados", dados, "grade", "--saida", arquivo, "--passo", "600"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.isEmpty()) << "sem terminal, sem barra de progresso";

    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(QFile::encodeName(arquivo).constData(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    // gt[1] is the cell width in degrees; the file holds two bands.
    EXPECT_NEAR(gt[1], 600 / 3600.0, 1e-12);
    EXPECT_EQ(GDALGetRasterCount(ds), 2);
    // The cell around Campinas (22°54' S, 47°05' W).
    const int coluna = static_cast<int>((-47.0833 - gt[0]) / gt[1]);
    const int linha = static_cast<int>((-22.9 - gt[3]) / gt[5]);
    float valor = 0;
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, coluna, linha, 1, 1, &valor, 1, 1, GDT_Float32, 0, 0),
              CE_None);
    // The cell centre is at index + 0.5, negated because estimar reads these positive numbers as
    // south and west.
    const double latCentro = -(gt[3] + (linha + 0.5) * gt[5]);
    const double lonCentro = -(gt[0] + (coluna + 0.5) * gt[1]);
    GDALClose(ds);

    // With the altitude left empty, estimar takes the grid's altitude, as the raster does.
    const Resultado estimar =
        Roda({"--dados", dados, "--exato", "estimar"},
             (QString::number(latCentro, 'f', 6) + ';' + QString::number(lonCentro, 'f', 6) + ";\n").toUtf8());
    const QStringList campos = estimar.saida.trimmed().split(';');
    ASSERT_GE(campos.size(), 4) << estimar.saida.toStdString();
    EXPECT_NEAR(valor, campos[3].toDouble(), 1e-3); // float32 of the same number

    // Four usage errors: the folder "nada" does not exist, a step of 0, an unknown option, and no
    // --saida.
    for (const QStringList& args : {QStringList{"grade", "--saida", dir.filePath("nada/r.tif")},
                                    QStringList{"grade", "--saida", arquivo, "--passo", "0"},
                                    QStringList{"grade", "--rapido", "--saida", arquivo}, QStringList{"grade"}}) {
        const Resultado erro = Roda(QStringList{"--dados", dados} + args);
        EXPECT_EQ(erro.codigo, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(erro.erros.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("nada/r.tif")));

    // A grid past the size cap is refused with its figure before a cell is computed (at 1"
    // with the monthly bands it would take 36 GB).
    const Resultado grande =
        Roda({"--dados", dados, "grade", "--saida", dir.filePath("g.tif"), "--passo", "1", "--mensal"});
    EXPECT_EQ(grande.codigo, 2);
    EXPECT_TRUE(grande.erros.contains("MB, mais que o limite de 2048 MB")) << grande.erros.toStdString();
    // Only r.tif remains: the refused grid left no file, hidden or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r.tif"});
}

// Every cell of a coarse raster of the shipped data against estimar at its centre: data
// exactly where estimar answers (the same bounds and outline test, cell for cell), and there
// the same number.
TEST(CliGrade, MascaraIgualAEstimarCelulaACelula)
{
    const QString dados = QStringLiteral(PLUVIAR_DADOS_ENTREGUES);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("r.tif");
    // 300 arcseconds, that is cells of 5 minutes.
    constexpr int Passo = 300;
    const Resultado r = Roda({"--dados", dados, "grade", "--saida", arquivo, "--passo", QString::number(Passo)});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();

    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(QFile::encodeName(arquivo).constData(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    double gt[6];
    ASSERT_EQ(GDALGetGeoTransform(ds, gt), CE_None);
    const int linhas = GDALGetRasterYSize(ds);
    const int colunas = GDALGetRasterXSize(ds);
    std::vector<float> valores(static_cast<std::size_t>(linhas) * colunas);
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, colunas, linhas, valores.data(), colunas, linhas,
                           GDT_Float32, 0, 0),
              CE_None);
    GDALClose(ds);

    // The corner in whole seconds, south and west; llround keeps it whole despite floating-point
    // error.
    const long long norte = std::llround(-gt[3] * 3600.0);
    const long long oeste = std::llround(-gt[0] * 3600.0);
    // Formats seconds as degrees, minutes and seconds: 70350 gives 19°32'30".
    const auto texto = [](long long s) {
        return QString::asprintf("%02lld°%02lld'%02lld\"", s / 3600, s % 3600 / 60, s % 60);
    };
    QByteArray entrada;
    // Cell centres in row order, the order of valores. Each row moves Passo seconds south and each
    // column Passo seconds east, plus half a cell. Passo is even, so every centre falls on a whole
    // second.
    for (int l = 0; l < linhas; ++l)
        for (int c = 0; c < colunas; ++c)
            entrada +=
                (texto(norte + l * Passo + Passo / 2) + ';' + texto(oeste - c * Passo - Passo / 2) + ";\n").toUtf8();
    const Resultado estimar = Roda({"--dados", dados, "--exato", "estimar"}, entrada);
    const QStringList saida = estimar.saida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saida.size(), linhas * colunas) << estimar.erros.toStdString();

    int comDados = 0;
    for (int k = 0; k < saida.size(); ++k) {
        const QStringList campos = saida[k].split(';');
        ASSERT_GE(campos.size(), 5) << saida[k].toStdString();
        const bool responde = !campos[3].isEmpty();
        const float celula = valores[static_cast<std::size_t>(k)];
        // -9999 marks cells without data; a cell must hold data exactly when estimar answered at
        // its centre.
        ASSERT_EQ(celula != -9999.0f, responde)
            << "célula " << k / colunas << ", " << k % colunas << ": " << saida[k].toStdString();
        if (responde) {
            // Exact equality: the cell holds the float of the same double.
            EXPECT_EQ(celula, static_cast<float>(campos[3].toDouble())) << saida[k].toStdString();
            ++comDados;
        }
    }
    EXPECT_GT(comDados, linhas * colunas / 3); // the state is really there
}

// Forms the command line has always taken: options before or after the command, "=" or a
// space before the value, and options every command took, which change nothing where
// they do not act.
struct CasoForma {
    const char* nome;
    QStringList argumentos; // "@" stands for the data folder, "#" for the stages file
    QStringList iguais;     // the same answer
};
// Derived from CliPerda so that the "#" placeholder has a stages file and the fixture has monthly
// values.
class CliFormas : public CliPerda, public ::testing::WithParamInterface<CasoForma> {};

TEST_P(CliFormas, DaoAMesmaResposta)
{
    const auto roda = [&](QStringList argumentos) {
        // The anchors limit substitution to a whole "@", a whole "#" or a trailing "=@".
        argumentos.replaceInStrings(QRegularExpression("^@$"), dados);
        argumentos.replaceInStrings(QRegularExpression("^#$"), estagios);
        argumentos.replaceInStrings(QRegularExpression("=@$"), '=' + dados);
        return Roda(argumentos, "22°53'00\";47°04'00\";669\n22.5;47;500\n");
    };
    const Resultado esperado = roda(GetParam().argumentos);
    // The first form of each pair must itself succeed with some output; the second must then match
    // it byte for byte.
    ASSERT_EQ(esperado.codigo, 0) << esperado.erros.toStdString();
    ASSERT_FALSE(esperado.saida.isEmpty());
    const Resultado r = roda(GetParam().iguais);
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_EQ(r.saida, esperado.saida);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CliFormas,
    ::testing::Values(
        CasoForma{"opcoesDepoisDoComando", {"--dados", "@", "--exato", "estimar"}, {"estimar", "--exato", "--dados=@"}},
        CasoForma{"valoresComIgual",
                  {"--dados", "@", "perda", "--k", "0.03", "--l", "100", "--s", "10", "--c", "1", "--p", "1"},
                  {"perda", "--k=0.03", "--l=100", "--dados=@", "--s=10", "--c=1", "--p=1"}},
        CasoForma{"exatoEmEstacoes", {"--dados", "@", "estacoes"}, {"--dados", "@", "--exato", "estacoes"}},
        CasoForma{"mensalEmLocalidades",
                  {"--dados", "@", "--cabecalho", "localidades"},
                  {"--dados", "@", "--mensal", "--cabecalho", "localidades"}},
        CasoForma{"saidaEPassoEmEstimar",
                  {"--dados", "@", "estimar"},
                  {"--dados", "@", "--saida", "r.tif", "--passo=60", "estimar"}},
        CasoForma{"fatoresEmFatorC",
                  {"--dados", "@", "fator-c", "--estagios", "#"},
                  {"--dados", "@", "fator-c", "--estagios", "#", "--k", "0.03", "--p", "1"}},
        CasoForma{"cabecalhoEmMinhasEstacoes",
                  {"minhas-estacoes", "listar", "--cabecalho"},
                  {"--dados", "@", "--cabecalho", "minhas-estacoes", "--exato", "listar"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Output that cannot be written is an error, not a silent success.
TEST_F(Cli, SaidaCheiaFalhaComMensagem)
{
    // On Linux every write to /dev/full fails for lack of space.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "sem /dev/full";
    QProcess p;
    // Standard output goes to /dev/full, so the program must notice its failed write and end with
    // status 2 and a message.
    p.setStandardOutputFile("/dev/full");
    p.start(Executavel, {"--dados", dados, "estimar"});
    ASSERT_TRUE(p.waitForStarted());
    p.write("22.5;47;500\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("não foi possível escrever a saída"));
}

// Each answer leaves as soon as it exists, and a line too long to hold is refused
// without reading it into memory.
TEST_F(Cli, RespondeLinhaALinhaComMemoriaLimitada)
{
    QProcess p;
    p.start(Executavel, {"--dados", dados, "estimar"});
    ASSERT_TRUE(p.waitForStarted());
    p.write("22°53'00\";47°04'00\";669\n");
    // The first answer is read while standard input is still open, so it must have been written
    // before the program saw the end of its input.
    ASSERT_TRUE(p.waitForReadyRead(60000));
    QByteArray saida = p.readLine();
    // readLine may return part of a line, so reading continues until the newline arrives.
    while (!saida.endsWith('\n') && p.waitForReadyRead(60000))
        saida += p.readLine();
    EXPECT_EQ(QString::fromUtf8(saida),
              "22°53'00\";47°04'00\";669;6789;estacao;;;digitada;" + SuperficieCampinas() + ";\n");
    // A 200000-byte line, past the 65536-byte limit, followed by a valid line. The first becomes
    // an error line with empty fields, the second is still answered, and the status is 1.
    p.write(QByteArray(200000, '4') + "\n22°53'00\";47°04'00\";669\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              ";;;;erro: linha com mais de 65536 bytes;;;;;\n22°53'00\";47°04'00\";669;6789;estacao;;;digitada;" +
                  SuperficieCampinas() + ";\n");
}

} // namespace

// chuva on a year of 5-minute rows: the storms' CSV with its exact columns, R and the map
// at the place given.
TEST(CliChuva, UmAnoDeCincoMinutos)
{
    QTemporaryDir dir;
    const QString registro = dir.filePath("registro.csv");
    const QString eventos = dir.filePath("eventos.csv");
    {
        QFile f(registro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("data_hora;chuva_mm\n");
        // Every row of 2021; a 20 mm storm of 1, 3, 8, 5, 2, 1 mm on the 10th of each month.
        const QDateTime inicio(QDate(2021, 1, 1), QTime(0, 5), Qt::UTC);
        const double storm[] = {1, 3, 8, 5, 2, 1};
        // 288 five-minute rows a day for 365 days, 105120 rows in all.
        for (int i = 0; i < 365 * 288; ++i) {
            const QDateTime t = inicio.addSecs(300LL * i);
            // On the 10th, from 14:05 to 14:30, minute / 5 is 1 to 6 and picks the storm's values.
            // 14:00 and 14:35 to 14:55 give 0 or 7 to 11 and write 0, and 99 marks every other
            // row.
            const int k = t.date().day() == 10 && t.time().hour() == 14 ? t.time().minute() / 5 : 99;
            f.write(t.toString(QStringLiteral("yyyy-MM-dd HH:mm;")).toLatin1() +
                    (k >= 1 && k <= 6 ? QByteArray::number(storm[k - 1]) : QByteArray("0")) + '\n');
        }
    }
    const Resultado r = Roda({"--dados", QStringLiteral(PLUVIAR_DADOS_ENTREGUES), "chuva", registro, "--eventos",
                              eventos, "--lat", "-22.9", "--lon", "-47.06", "--mensal"});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    QFile f(eventos);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 13);
    EXPECT_EQ(linhas[0],
              QStringLiteral("inicio;fim;duracao_min;chuva_mm;i15_mm_h;i30_mm_h;energia_mj_ha;ei30;erosiva"));
    // 20 mm in 30 minutes. The peak 15 minutes hold 3 + 8 + 5 = 16 mm, or 64 mm/h; the 30 minutes
    // hold all 20 mm, or 40 mm/h. EI30 = 5.2758 * 40 = 211.03.
    EXPECT_EQ(linhas[1], QStringLiteral("2021-01-10 14:00;2021-01-10 14:30;30;20.00;64.00;40.00;5.2758;211.03;1"));
    // Twelve storms, one a month, give R = 12 * 211.03 ≈ 2532.4 and a January share of 1/12,
    // 0.0833.
    for (const char* linha : {"formato: serie", "intervalo_min: 5", "tempestades: 12", "erosivas: 12",
                              "anos_completos: 1", "r: 2532.4", "mes: 01;ei30_medio=211.0;fracao_r=0.0833"})
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(linha) + u'\n')) << linha << '\n' << r.saida.toStdString();
    // Only the presence of the map lines is checked, since their values come from the shipped
    // data; dentro_intervalo_mapa must be 0.
    for (const char* nome : {"\nmapa_r: ", "\nmapa_intervalo90: ", "\ndiferenca_pct: ", "\ndentro_intervalo_mapa: 0"})
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(nome))) << nome;
}

struct CasoChuvaUso {
    const char* nome;
    QStringList argumentos;
    const char* mensagem;
};
class CliChuvaUso : public ::testing::TestWithParam<CasoChuvaUso> {};

TEST_P(CliChuvaUso, CodigoDoisComMensagem)
{
    // These runs get no --dados.
    const Resultado r = Roda(GetParam().argumentos);
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.saida.isEmpty()) << r.saida.toStdString();
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8(GetParam().mensagem))) << r.erros.toStdString();
}

// x.csv is never created, yet each case expects its option's message, not one about the file.
INSTANTIATE_TEST_SUITE_P(
    Casos, CliChuvaUso,
    ::testing::Values(CasoChuvaUso{"SemArquivo", {"chuva"}, "chuva precisa do arquivo"},
                      CasoChuvaUso{"ArquivoQueNaoExiste", {"chuva", "/nao/existe.csv"}, "/nao/existe.csv"},
                      CasoChuvaUso{"Criterio", {"chuva", "x.csv", "--criterio", "europa"}, "rusle nem brasil"},
                      CasoChuvaUso{"Energia", {"chuva", "x.csv", "--energia", "kinnell"}, "brown-foster"},
                      CasoChuvaUso{"Formato", {"chuva", "x.csv", "--formato", "xlsx"}, "basculas"},
                      CasoChuvaUso{"SoLatitude", {"chuva", "x.csv", "--lat", "-22"}, "--lat e --lon"},
                      CasoChuvaUso{"Separacao", {"chuva", "x.csv", "--separacao-h", "0"}, "0,5 a 48 horas"},
                      CasoChuvaUso{"Intervalo", {"chuva", "x.csv", "--intervalo", "7.5"}, "--intervalo"},
                      CasoChuvaUso{"OpcaoEmOutroComando", {"estimar", "--eventos", "e.csv"}, "opções de chuva"}),
    [](const auto& info) { return std::string(info.param.nome); });
