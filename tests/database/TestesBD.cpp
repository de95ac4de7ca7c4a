// The database file reader: layout, counts, refusals and the copies handed out.

#include "database/BDErosividade.h"
#include "tests/database/EscritorERSP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using ersp::Estacao;
using ersp::Localidade;

// Erosivities 6789.25 and 12345.5 are exact in binary, so the field tests can compare them with
// plain equality.
const Estacao Campinas{"Campinas", 6789.25, 669, "22°53'00\"", "47°04'00\""};
// The name holds characters outside ASCII that Windows-1252 still stores as one byte each, so the
// reader must decode from that code page to give the name back unchanged.
const Estacao Ubatuba{"Ubatuba – Estação Ç", 12345.5, 8, "23°26'00\"", "45°04'00\""};
const Localidade Itu{"Itu", "23°15'51\"", "47°17'57\""};

// Each test gets a fresh temporary folder and a reader that has never loaded anything.
class BD : public ::testing::Test {
protected:
    // Writes the bytes under nome in the test's folder and returns the full path, which the
    // messages checked below must repeat.
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = dir.filePath(nome);
        ersp::Grava(caminho, conteudo);
        return caminho;
    }

    QTemporaryDir dir;
    BDErosividade bd;
};

// ---- files that load, and what they hold -------------------------------------------

struct CasoCarga {
    const char* nome;
    QByteArray conteudo;
    std::size_t estacoes;
    std::size_t localidades;
};

class BDCarga : public BD, public ::testing::WithParamInterface<CasoCarga> {};

TEST_P(BDCarga, TamanhosDasTabelas)
{
    // Loads a file written from the case's bytes, then compares both table sizes with the expected
    // counts.
    bd.Carrega(Arquivo("ERSP.bin", GetParam().conteudo));
    EXPECT_EQ(bd.Estacoes().size(), GetParam().estacoes);
    EXPECT_EQ(bd.Localidades().size(), GetParam().localidades);
}

// Five zero bytes are the smallest file that loads: the ignored first byte and two zero counts.
// The first byte may be anything and 300 bytes after the last record are ignored. Erosivities 0
// and 100000 both load, so both ends of the accepted range are inclusive; the refusal cases below
// reject -0.5 and 100000.5.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, BDCarga,
    ::testing::Values(CasoCarga{"cincoBytesVazio", QByteArray(5, '\0'), 0, 0},
                      CasoCarga{"primeiroByteIgnorado", ersp::Monta({Campinas}, {Itu}, '\xFF'), 1, 1},
                      CasoCarga{"sobraNoFimIgnorada", ersp::Monta({Campinas}, {Itu}, 0, QByteArray(300, '\x07')), 1, 1},
                      CasoCarga{"soEstacoes", ersp::Monta({Campinas, Ubatuba}, {}), 2, 0},
                      CasoCarga{"soLocalidades", ersp::Monta({}, {Itu, Itu, Itu}), 0, 3},
                      CasoCarga{"erosividadesNosExtremos",
                                ersp::Monta({{"Zero", 0.0, 0, "22°00'00\"", "47°00'00\""},
                                             {"Máxima", 100000.0, 0, "22°00'00\"", "47°00'00\""}},
                                            {}),
                                2, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(BD, CamposDosRegistros)
{
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({Campinas, Ubatuba}, {Itu})));
    // Indexes start at 0, so this is Ubatuba, the second record.
    const RegEstacao e = bd.Estacao(1);
    EXPECT_EQ(e.Nome(), Ubatuba.nome); // "–" is 0x96 in Windows-1252, "Ç" 0xC7
    EXPECT_EQ(e.Erosividade(), 12345.5);
    EXPECT_EQ(e.Altitude(), 8);
    EXPECT_EQ(e.LatitudeGMS(), Ubatuba.latitude);
    EXPECT_EQ(e.LongitudeGMS(), Ubatuba.longitude);
    // The raw field is the stored Windows-1252 bytes, with the degree sign as the single byte
    // 0xB0; the literal is split because a hex escape would otherwise swallow the digits 2 and 6
    // after it.
    EXPECT_EQ(e.LatitudeBruta(), std::string("23\xB0"
                                             "26'00\""));
    const RegLocalidade l = bd.Localidade(0);
    EXPECT_EQ(l.Nome(), Itu.nome);
    EXPECT_EQ(l.LatitudeGMS(), Itu.latitude);
    EXPECT_EQ(l.LongitudeGMS(), Itu.longitude);
    // The copy holds every byte of the record, the filler after the texts included.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(e.Bytes.data()), 99), ersp::RegistroEstacao(Ubatuba));
    // 89 bytes: the 69-byte name field and two 10-byte coordinate fields.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(l.Bytes.data()), 89), ersp::RegistroLocalidade(Itu));
}

TEST_F(BD, TextosOcupandoTodoOCampo)
{
    // Each 'ã' is one byte in Windows-1252, so 68 of them fill the name field with no filler left;
    // the 9-character latitude likewise fills its field.
    const QString nome68(68, u'ã');
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({{nome68, 1.0, 1, "22°30'00\"", "47°00'00\""}}, {})));
    EXPECT_EQ(bd.Estacao(0).Nome(), nome68);
    EXPECT_EQ(bd.Estacao(0).LatitudeGMS(), "22°30'00\"");
}

// The record at a place's whole seconds: only texts written exactly as the program writes
// them match, the first record in file order wins, and a reload replaces the index.
TEST_F(BD, RegistroNoLugar)
{
    // Whole seconds of a place, e.g. 22°53'00" gives 79200 + 3180 = 82380.
    const auto seg = [](int g, int m, int s) { return g * 3600 + m * 60 + s; };
    bd.Carrega(Arquivo("ERSP.bin",
                       ersp::Monta({{"Primeira", 1.0, 1, "22°53'00\"", "47°04'00\""},
                                    {"Repetida", 2.0, 1, "22°53'00\"", "47°04'00\""},
                                    {"Curta", 3.0, 1, "22°5'3\"", "47°04'00\""},         // not as the program writes it
                                    {"Sem aspas", 4.0, 1, "21°00'00", "47°00'00\""},     // idem
                                    {"Um algarismo", 5.0, 1, "2°00'00\"", "47°00'00\""}, // idem
                                    {"Zero à esquerda", 6.0, 1, "09°00'00\"", "99°59'59\""}},
                                   {{"Itu", "23°15'51\"", "47°17'57\""}, {"Campinas", "22°53'00\"", "47°04'00\""}})));
    ASSERT_NE(bd.EstacaoNoLugar(seg(22, 53, 0), seg(47, 4, 0)), nullptr);
    EXPECT_EQ(bd.EstacaoNoLugar(seg(22, 53, 0), seg(47, 4, 0))->Nome(), "Primeira");
    // The same place as the "Curta" record, whose text lacks the two-digit padding, so nothing
    // matches.
    EXPECT_EQ(bd.EstacaoNoLugar(seg(22, 5, 3), seg(47, 4, 0)), nullptr);
    EXPECT_EQ(bd.EstacaoNoLugar(seg(21, 0, 0), seg(47, 0, 0)), nullptr);
    EXPECT_EQ(bd.EstacaoNoLugar(seg(2, 0, 0), seg(47, 0, 0)), nullptr);
    // The padded form "09" is how the program writes it, so this record is found.
    ASSERT_NE(bd.EstacaoNoLugar(seg(9, 0, 0), seg(99, 59, 59)), nullptr);
    EXPECT_EQ(bd.EstacaoNoLugar(seg(9, 0, 0), seg(99, 59, 59))->Nome(), "Zero à esquerda");
    EXPECT_EQ(bd.EstacaoNoLugar(seg(47, 4, 0), seg(22, 53, 0)), nullptr); // axes not swapped
    ASSERT_NE(bd.LocalidadeNoLugar(seg(23, 15, 51), seg(47, 17, 57)), nullptr);
    EXPECT_EQ(bd.LocalidadeNoLugar(seg(23, 15, 51), seg(47, 17, 57))->Nome(), "Itu");
    // One second off in longitude finds nothing: the match is exact, with no tolerance.
    EXPECT_EQ(bd.LocalidadeNoLugar(seg(23, 15, 51), seg(47, 17, 58)), nullptr);

    // Reloading with empty tables must also drop the index built from the first file.
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({}, {})));
    EXPECT_EQ(bd.EstacaoNoLugar(seg(22, 53, 0), seg(47, 4, 0)), nullptr);
    EXPECT_EQ(bd.LocalidadeNoLugar(seg(23, 15, 51), seg(47, 17, 57)), nullptr);
}

// Content refused after an accepted one (as the fuzzer and a reload feed it) leaves no
// index pointing into the emptied tables.
TEST_F(BD, ConteudoRecusadoEsvaziaOIndice)
{
    const QByteArray bom =
        ersp::Monta({{"Primeira", 1.0, 1, "22°53'00\"", "47°04'00\""}}, {{"Campinas", "22°53'00\"", "47°04'00\""}});
    // Loads from bytes held in memory; the name only appears in messages.
    bd.CarregaConteudo(bom, "bom.bin");
    // 82380 and 169440 seconds, the place of the first station and of the town.
    const std::int32_t lat = 22 * 3600 + 53 * 60, lon = 47 * 3600 + 4 * 60;
    ASSERT_NE(bd.EstacaoNoLugar(lat, lon), nullptr);
    // Dropping the last byte leaves the town's record one byte short, so the content is refused.
    EXPECT_THROW(bd.CarregaConteudo(bom.left(bom.size() - 1), "ruim.bin"), Exception);
    EXPECT_EQ(bd.EstacaoNoLugar(lat, lon), nullptr);
    EXPECT_EQ(bd.LocalidadeNoLugar(lat, lon), nullptr);
}

// The 16-bit pattern stored in the file, and the signed altitude expected from it.
class BDAltitude : public BD, public ::testing::WithParamInterface<std::pair<std::uint16_t, int>> {};

TEST_P(BDAltitude, ComSinal)
{
    Estacao e = Campinas;
    e.altitude = static_cast<std::int16_t>(GetParam().first);
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({e}, {})));
    EXPECT_EQ(bd.Estacao(0).Altitude(), GetParam().second);
}

// 0x0102 giving 258 checks the byte order, low byte first; 0xFFFF giving -1 and 0x8000 giving
// -32768 check that the field is read as signed.
INSTANTIATE_TEST_SUITE_P(Bytes, BDAltitude,
                         ::testing::Values(std::pair<std::uint16_t, int>{0xFFFF, -1},
                                           std::pair<std::uint16_t, int>{0x8000, -32768},
                                           std::pair<std::uint16_t, int>{0x7FFF, 32767},
                                           std::pair<std::uint16_t, int>{0x0102, 258}));

// A station count of 0xFFFF must read as 65535 records, not as -1 or an empty table; the file is
// 65535 × 99 bytes of records plus five.
TEST_F(BD, ContagemMaximaNaoENegativa)
{
    QByteArray conteudo = ersp::Monta({}, {});
    QByteArray registros;
    for (int i = 0; i < 65535; ++i)
        registros.append(ersp::RegistroEstacao({"E", double(i), 0, "22°00'00\"", "47°00'00\""}));
    // Built by hand: first byte, count FF FF, the records, then a zero town count.
    conteudo = QByteArray(1, '\0') + QByteArray("\xFF\xFF", 2) + registros + QByteArray(2, '\0');
    bd.Carrega(Arquivo("ERSP.bin", conteudo));
    ASSERT_EQ(bd.Estacoes().size(), 65535u);
    // Each record's erosivity equals its index, so the last value shows the records were read in
    // order up to the end.
    EXPECT_EQ(bd.Estacao(65534).Erosividade(), 65534.0);
    EXPECT_TRUE(bd.Localidades().empty());
}

TEST_F(BD, NovaCargaSubstituiAAnterior)
{
    bd.Carrega(Arquivo("a.bin", ersp::Monta({Campinas, Campinas, Campinas}, {Itu, Itu})));
    // The second load replaces both tables; towns from the first file must not survive.
    bd.Carrega(Arquivo("b.bin", ersp::Monta({Ubatuba}, {})));
    ASSERT_EQ(bd.Estacoes().size(), 1u);
    EXPECT_EQ(bd.Estacao(0).Nome(), Ubatuba.nome);
    EXPECT_TRUE(bd.Localidades().empty());
}

// ---- index errors ------------------------------------------------------------------

// The window asks for the first station to report an empty table: the user reads this.
TEST_F(BD, IndiceForaDaTabelaEmPortugues)
{
    const QString caminho = Arquivo("ERSP.bin", ersp::Monta({Campinas}, {}));
    bd.Carrega(caminho);
    EXPECT_EQ(bd.Estacao(0).Nome(), "Campinas");
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EListError& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("nenhum erro");
    };
    // Records are numbered from 1 in the message: index 1 in a one-record table reads "registro
    // 2", and the count is singular.
    EXPECT_EQ(mensagem([&] { bd.Estacao(1); }),
              "A tabela de estações do arquivo " + caminho + " não tem o registro 2: ela tem 1 registro.");
    // Index 65535 is reported as 65536, beyond the 16-bit range of the counts.
    EXPECT_EQ(mensagem([&] { bd.Estacao(65535); }),
              "A tabela de estações do arquivo " + caminho + " não tem o registro 65536: ela tem 1 registro.");
    // An empty table gets a shorter message that still names the file.
    EXPECT_EQ(mensagem([&] { bd.Localidade(0); }), "A tabela de localidades do arquivo " + caminho + " está vazia.");
    BDErosividade nuncaCarregado;
    // With no file ever loaded the message names no path.
    EXPECT_EQ(mensagem([&] { nuncaCarregado.Estacao(0); }), "A tabela de estações está vazia.");
}

// ---- files that are refused: both tables stay empty --------------------------------

TEST_F(BD, ArquivoInexistente)
{
    // A good file loads first, so the test also checks that a failed load empties the tables it
    // held.
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({Campinas}, {Itu})));
    // A path with a space, a ".." step and non-ASCII letters; the message must repeat it exactly
    // as given.
    const QString caminho = dir.path() + "/sub pasta/../Não há/ERSP.bin";
    try {
        bd.Carrega(caminho);
        FAIL() << "sem erro";
    } catch (const EArquivoNaoExiste& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "O arquivo " + caminho + " não existe.");
    }
    EXPECT_TRUE(bd.Estacoes().empty());
    EXPECT_TRUE(bd.Localidades().empty());
}

TEST_F(BD, PastaNoLugarDoArquivo)
{
    bd.Carrega(Arquivo("ERSP.bin", ersp::Monta({Campinas}, {Itu})));
    // A folder exists under the file's name but cannot be read as one: an I/O error, not a missing
    // file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta.bin"));
    const QString caminho = dir.filePath("pasta.bin");
    try {
        bd.Carrega(caminho);
        FAIL() << "sem erro";
    } catch (const EArquivoNaoExiste&) {
        FAIL() << "a pasta existe";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(caminho)) << e.what();
    }
    EXPECT_TRUE(bd.Estacoes().empty());
    EXPECT_TRUE(bd.Localidades().empty());
}

// A folder that cannot be searched hides the file from a plain existence test; the file
// is there, only unreachable, and is not reported as missing. So is a file that cannot be
// read.
TEST_F(BD, SemPermissaoNaoEInexistente)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("fechada"));
    const QString pasta = dir.filePath("fechada");
    const QString caminho = Arquivo("fechada/ERSP.bin", ersp::Monta({Campinas}, {Itu}));
    // Without execute permission the folder cannot be searched; protegida records whether that
    // actually hides the file from this account.
    ASSERT_TRUE(QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const bool protegida = !QFileInfo::exists(caminho);
    QString mensagemPasta;
    try {
        bd.Carrega(caminho);
    } catch (const EArquivoNaoExiste& e) {
        mensagemPasta = "não existe: " + QString::fromUtf8(e.what());
    } catch (const EInOutError& e) {
        mensagemPasta = QString::fromUtf8(e.what());
    }
    // Search permission comes back before the second attempt, so that attempt reaches the file and
    // fails only on its own read permission.
    ASSERT_TRUE(QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(caminho, QFileDevice::WriteOwner));
    const bool ilegivel = !QFileInfo(caminho).isReadable();
    QString mensagemArquivo;
    try {
        bd.Carrega(caminho);
    } catch (const EArquivoNaoExiste& e) {
        mensagemArquivo = "não existe: " + QString::fromUtf8(e.what());
    } catch (const EInOutError& e) {
        mensagemArquivo = QString::fromUtf8(e.what());
    }
    // Checked only after both loads, once the folder's search permission is restored, so a skipped
    // run leaves the folder reachable.
    if (!protegida || !ilegivel)
        GTEST_SKIP() << "permissions do not bind this user";
    EXPECT_EQ(mensagemPasta, "Não foi possível ler o arquivo " + caminho +
                                 ": sem permissão para chegar a ele (uma pasta do caminho não pode ser aberta).");
    EXPECT_EQ(mensagemArquivo, "Não foi possível ler o arquivo " + caminho + ": sem permissão de leitura.");
    EXPECT_TRUE(bd.Estacoes().empty());
}

struct CasoRecusa {
    const char* nome;
    // Called when the test runs, so each case builds its bytes then.
    std::function<QByteArray()> conteudo;
    const char* trecho; // must appear in the message besides the path
};

class BDRecusa : public BD, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(BDRecusa, NomeiaOArquivoEDeixaTudoVazio)
{
    // A good file loads first, so the check at the end shows the refusal emptied tables that were
    // full.
    bd.Carrega(Arquivo("bom.bin", ersp::Monta({Campinas}, {Itu})));
    const QString caminho = Arquivo("ERSP.bin", GetParam().conteudo());
    try {
        bd.Carrega(caminho);
        FAIL() << "sem erro";
    } catch (const EInOutError& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        EXPECT_TRUE(mensagem.contains(caminho)) << e.what();
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(GetParam().trecho))) << e.what();
    }
    EXPECT_TRUE(bd.Estacoes().empty());
    EXPECT_TRUE(bd.Localidades().empty());
}

// The bytes without their last menos bytes.
QByteArray Cortado(const QByteArray& b, int menos) { return b.left(b.size() - menos); }

// Takes a copy, so the shared DuasDeCada stays unchanged for the other cases.
QByteArray ComByte(QByteArray b, int posicao, char valor)
{
    b[posicao] = valor;
    return b;
}

// 381 bytes: 3 header bytes, two 99-byte stations, the 2-byte town count and two 89-byte towns.
const QByteArray DuasDeCada = ersp::Monta({Campinas, Ubatuba}, {Itu, Itu});

// The two stations and two towns, with the second station's value replaced.
QByteArray ComValor(double valor)
{
    // Only the erosivity changes; the name stays, so the messages can show it.
    Estacao estranha = Ubatuba;
    estranha.erosividade = valor;
    return ersp::Monta({Campinas, estranha}, {Itu, Itu});
}
// The second station's name length byte: 3 header bytes plus the first station's 99.
constexpr int InicioEstacao2 = 3 + 99;
// 292: header, both stations, the town count and the first town; this is the second town's name
// length byte.
constexpr int InicioLocalidade2 = 3 + 2 * 99 + 2 + 89;

// In a station, offset 79 is the latitude's length byte (69 + 8 + 2) and 89 the longitude's; in a
// town, 79 is the longitude's (69 + 10). Lengths 69, 10 and 255 exceed the 68- and 9-byte
// capacities. The expected messages write numbers with a point for thousands and a comma for
// decimals, as in "100.000,5".
INSTANTIATE_TEST_SUITE_P(
    Arquivos, BDRecusa,
    ::testing::Values(
        CasoRecusa{"vazio", [] { return QByteArray(); }, "incompleto"},
        CasoRecusa{"semContagemDeLocalidades", [] { return QByteArray(3, '\0'); }, "incompleto"},
        CasoRecusa{"quatroBytes", [] { return QByteArray(4, '\0'); }, "incompleto"},
        CasoRecusa{"ultimaEstacaoSemUmByte", [] { return ersp::Monta({Campinas}, {}).left(3 + 98); }, "incompleto"},
        CasoRecusa{"contagemMaximaSemRegistros", [] { return QByteArray("\0\xFF\xFF\0\0", 5); }, "incompleto"},
        CasoRecusa{"ultimaLocalidadeSemUmByte", [] { return Cortado(DuasDeCada, 1); }, "incompleto"},
        CasoRecusa{"nomeDeEstacaoLongo", [] { return ComByte(DuasDeCada, InicioEstacao2, 69); },
                   "registro 2 da tabela de estações"},
        CasoRecusa{"latitudeDeEstacaoLonga", [] { return ComByte(DuasDeCada, InicioEstacao2 + 79, 10); },
                   "registro 2 da tabela de estações"},
        CasoRecusa{"longitudeDeEstacaoLonga", [] { return ComByte(DuasDeCada, 3 + 89, '\xFF'); },
                   "registro 1 da tabela de estações"},
        CasoRecusa{"nomeDeLocalidadeLongo", [] { return ComByte(DuasDeCada, InicioLocalidade2, 69); },
                   "registro 2 da tabela de localidades"},
        CasoRecusa{"longitudeDeLocalidadeLonga", [] { return ComByte(DuasDeCada, InicioLocalidade2 + 79, 10); },
                   "registro 2 da tabela de localidades"},
        // A station value that is not an erosivity would be shown as NAN, INF or a
        // 300-digit number.
        CasoRecusa{"erosividadeNaN", [] { return ComValor(std::numeric_limits<double>::quiet_NaN()); },
                   "a erosividade do registro 2 da tabela de estações (Ubatuba – Estação Ç) não é um número finito; "
                   "ela deve ficar entre 0 e 100.000."},
        CasoRecusa{"erosividadeInfinita", [] { return ComValor(std::numeric_limits<double>::infinity()); },
                   "registro 2 da tabela de estações (Ubatuba – Estação Ç) não é um número finito"},
        CasoRecusa{"erosividadeEnorme", [] { return ComValor(-1e300); },
                   "a erosividade do registro 2 da tabela de estações (Ubatuba – Estação Ç) vale -1E+300; ela deve "
                   "ficar entre 0 e 100.000."},
        CasoRecusa{"erosividadeNegativa", [] { return ComValor(-0.5); }, "(Ubatuba – Estação Ç) vale -0,5;"},
        CasoRecusa{"erosividadeAcimaDoMaximo", [] { return ComValor(100000.5); },
                   "(Ubatuba – Estação Ç) vale 100.000,5;"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
