// The shipped data folder, read through the program's own readers, and the conversion
// steps that rebuild it.

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "database/BDErosividade.h"
#include "estimation/DistribuicaoMensal.h"
#include "estimation/Matriz.h"
#include "estimation/ParametrosRede.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/Localizacao.h"
#include "location/Vizinhanca.h"
#include "map/MapaEstado.h"
#include "map/TransformacaoMapa.h"
#include "tests/estimation/RedeErosividade.h"
#include "tools/dados/FontesDados.h"
#include "tools/dados/ValidacaoMensal.h"
#include "tools/treina/Estacoes.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace {

// The three paths come from preprocessor definitions supplied by the build. Every test that reads
// the shipped folder, the stations' table or the municipalities' table goes through one of them.
const QString Dados = QStringLiteral(PLUVIAR_DADOS_DIR);
const QString TabelaEstacoes = QStringLiteral(PLUVIAR_TABELA_ESTACOES);
const QString TabelaMunicipios = QStringLiteral(PLUVIAR_TABELA_MUNICIPIOS);

// Joins a UTF-8 file name onto a folder with QDir::filePath, so the tests can build paths from
// plain literals.
QString Em(const QString& pasta, const char* nome) { return QDir(pasta).filePath(QString::fromUtf8(nome)); }

// The ASSERT macros here return only from this helper, not from the calling test. The byte count
// is compared so that a short write is reported, not only a failed open.
void Grava(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The marker pixel the window gives a place, and the map core's answer there.
bool DentroDoContorno(const MapaEstado& mapa, const QString& lat, const QString& lon)
{
    // Longitude feeds x and latitude feeds y. Both are rounded to whole pixels, so the check lands
    // on the same pixel the marker would use, not on the exact point.
    return mapa.DentroDoEstado(Arredonda(TransformacaoSaoPaulo.x(GrausDoTexto(lon))),
                               Arredonda(TransformacaoSaoPaulo.y(GrausDoTexto(lat))));
}

bool DentroDosLimites(const QString& lat, const QString& lon)
{
    // Only the rectangular bounds are checked here, not the outline; both texts must fall inside.
    return LimitesSaoPaulo.LatitudeDentro(GrausDoTexto(lat)) && LimitesSaoPaulo.LongitudeDentro(GrausDoTexto(lon));
}

// Nine-character texts inside the bounds, names in the window's Portuguese order.
template <typename Lista>
void VerificaTabela(const Lista& registros)
{
    // Two digits, the degree sign, two digits, an apostrophe, two digits and a double quote,
    // anchored at both ends. A text with a hemisphere letter or a single-digit field does not
    // match.
    const QRegularExpression forma(QStringLiteral("^\\d\\d°\\d\\d'\\d\\d\"$"));
    // The Brazilian Portuguese collator is the ordering being checked. compare(anterior, nome) <=
    // 0 allows equal neighbours and fails as soon as a name sorts before the one that precedes it.
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    QString anterior;
    for (const auto& r : registros) {
        SCOPED_TRACE(r->Nome().toStdString());
        EXPECT_TRUE(forma.match(r->LatitudeGMS()).hasMatch());
        EXPECT_TRUE(forma.match(r->LongitudeGMS()).hasMatch());
        EXPECT_TRUE(DentroDosLimites(r->LatitudeGMS(), r->LongitudeGMS()));
        EXPECT_LE(collator.compare(anterior, r->Nome()), 0);
        anterior = r->Nome();
    }
}

// ---------------------------------------------------------------------------------------
// The shipped folder

class PastaDados : public ::testing::Test {
protected:
    // The database and the map are loaded once and shared by every PastaDados test. They live in
    // static raw pointers that TearDownTestSuite deletes; the tests only read them.
    static void SetUpTestSuite()
    {
        // The database file is loaded before the map folder is opened. The map's outline is loaded
        // only after AbrePasta has succeeded.
        bd_ = new BDErosividade;
        bd_->Carrega(Em(Dados, "ERSP.bin"));
        mapa_ = new MapaEstado;
        ASSERT_TRUE(mapa_->AbrePasta(Dados));
        mapa_->CarregaContorno();
    }
    static void TearDownTestSuite()
    {
        delete bd_;
        delete mapa_;
    }
    static BDErosividade* bd_;
    static MapaEstado* mapa_;
};
BDErosividade* PastaDados::bd_ = nullptr;
MapaEstado* PastaDados::mapa_ = nullptr;

// CarregaRede reports problems through the falha text rather than by throwing, so an empty text
// means the network loaded. The grid's size must equal the dimensions the program itself expects.
TEST_F(PastaDados, RedeEGradeCarregamSemFalha)
{
    ParametrosRede p;
    CarregaRede(p, Dados);
    EXPECT_TRUE(p.falha.isEmpty()) << p.falha.toStdString();
    const GradeAltitudes grade = CarregaGradeAltitudes(Dados);
    EXPECT_EQ(grade.Linhas(), linhasGrade);
    EXPECT_EQ(grade.Colunas(), colunasGrade);
}

// Row 0 is the northern edge and column 0 the western one: of the four corners of the
// bounds only the south-eastern lies in the Atlantic.
TEST_F(PastaDados, GradeOrientada)
{
    // The grid text is read raw here, without GradeAltitudes, so that its orientation is checked
    // on the values as stored. Index 591 is the last row and 968 the last column.
    Matriz g;
    LeMatriz(g, Em(Dados, "sp_alt.txt"));
    ASSERT_EQ(g.Linhas(), 592);
    ASSERT_EQ(g.Colunas(), 969);
    EXPECT_GT(g(0, 0), 0.0);
    EXPECT_GT(g(0, 968), 0.0);
    EXPECT_GT(g(591, 0), 0.0);
    EXPECT_LT(g(591, 968), 0.0);
    // The first cell that is not a whole number stops the test and reports its row and column.
    for (int i = 0; i < g.Linhas(); ++i)
        for (int j = 0; j < g.Colunas(); ++j)
            ASSERT_EQ(g(i, j), std::nearbyint(g(i, j))) << i << ", " << j; // whole metres
    // The Mantiqueira stands well above the western plateau.
    const GradeAltitudes grade = GradeAltitudes::DeValores(g);
    // Converts the texts to degrees, finds the grid cell for that place within the state's bounds,
    // and returns that cell's altitude. This is the same path a query takes.
    const auto altitude = [&](const char* lat, const char* lon) {
        return AltitudeDaCelula(grade, CelulaDaLocalidade(grade, GrausDoTexto(QString::fromUtf8(lat)),
                                                          GrausDoTexto(QString::fromUtf8(lon)), LimitesSaoPaulo));
    };
    EXPECT_GT(altitude("22°45'00\"", "45°36'00\""), 1000); // Campos do Jordão
    EXPECT_LT(altitude("22°07'00\"", "51°23'00\""), 600);  // Presidente Prudente
}

TEST_F(PastaDados, Estacoes)
{
    // The shipped database holds exactly 24 stations, and their texts and order must pass the same
    // checks as the localities.
    ASSERT_EQ(bd_->Estacoes().size(), 24u);
    VerificaTabela(bd_->Estacoes());
}

// Every station of the state in the source table is stored with its R factor, its
// rounded altitude and its position rounded to the second, and nothing else is stored.
TEST_F(PastaDados, EstacoesVemDaTabela)
{
    // Stations are indexed by name. emplace keeps the first of any repeated name, so
    // porNome.size() counts distinct stored names.
    std::map<QString, const RegEstacao*> porNome;
    for (const auto& r : bd_->Estacoes())
        porNome.emplace(r->Nome(), r.get());
    std::size_t deSaoPaulo = 0;
    for (const Estacao& e : LeTabelaEstacoes(TabelaEstacoes)) {
        // Rows from other states are only skipped here. Every SP row must be found in the
        // database, and deSaoPaulo counts those rows for the final comparison.
        if (e.uf != u"SP")
            continue;
        ++deSaoPaulo;
        SCOPED_TRACE(e.nome.toStdString());
        const auto it = porNome.find(e.nome);
        ASSERT_NE(it, porNome.end());
        // The stored R must be bit-identical to the trainer's ErosividadeAnual of the twelve
        // monthly rainfalls, not merely close to it.
        EXPECT_EQ(it->second->Erosividade(), ErosividadeAnual(e.chuva));
        EXPECT_EQ(it->second->Altitude(), std::nearbyint(e.altitude));
        // The table's coordinates are negated before formatting because the nine-character texts
        // carry no sign or hemisphere.
        EXPECT_EQ(it->second->LatitudeGMS(), TextoCoordenada(-e.latitude));
        EXPECT_EQ(it->second->LongitudeGMS(), TextoCoordenada(-e.longitude));
    }
    // Every SP row was found above, so equal counts leave no room for a stored station without a
    // table row.
    EXPECT_EQ(deSaoPaulo, porNome.size());
    // The equation's calibration point.
    EXPECT_NEAR(porNome.at(QStringLiteral("Campinas"))->Erosividade(), 6666.0, 1.0);
}

// At its own texts each station gives back its stored value.
TEST_F(PastaDados, ConsultaDevolveOValorDaEstacao)
{
    // The network parameters are loaded once. A fresh RedeErosividade is built for each station so
    // that no result carries over between stations.
    ParametrosRede p;
    CarregaRede(p, Dados);
    for (const auto& r : bd_->Estacoes()) {
        SCOPED_TRACE(r->Nome().toStdString());
        RedeErosividade c;
        c.Calcula(bd_->Estacoes(), r->LatitudeGMS(), r->LongitudeGMS(), r->Altitude(), p);
        // Querying at a station's own texts and altitude must select the station itself as the
        // source, and return its stored value exactly.
        EXPECT_EQ(c.Fonte(), RedeErosividade::OrigemValor::Estacao);
        EXPECT_EQ(c.erosividade, r->Erosividade());
    }
}

// The localities are the 645 municipalities, under their IBGE names, each at its seat
// rounded to the second.
TEST_F(PastaDados, LocalidadesSaoOsMunicipios)
{
    // Besides the count, the localities must pass the same text-shape, bounds and Portuguese-order
    // checks as the stations.
    ASSERT_EQ(bd_->Localidades().size(), 645u);
    VerificaTabela(bd_->Localidades());
    // emplace drops repeated names, so a map of 645 entries proves the table's names are unique.
    std::map<QString, std::pair<QString, QString>> daTabela;
    for (const Municipio& m : LeMunicipios(TabelaMunicipios))
        daTabela.emplace(m.nome, std::pair{TextoCoordenada(-m.latitude), TextoCoordenada(-m.longitude)});
    ASSERT_EQ(daTabela.size(), 645u); // names are unique
    for (const auto& r : bd_->Localidades()) {
        SCOPED_TRACE(r->Nome().toStdString());
        const auto it = daTabela.find(r->Nome());
        ASSERT_NE(it, daTabela.end());
        EXPECT_EQ(r->LatitudeGMS(), it->second.first);
        EXPECT_EQ(r->LongitudeGMS(), it->second.second);
        // Each matched entry is erased. A name stored twice would then fail to find its entry the
        // second time, and an empty map at the end means every municipality was stored.
        daTabela.erase(it);
    }
    EXPECT_TRUE(daTabela.empty());
}

// Only the two seats the README names fall off the outline at the map's scale.
TEST_F(PastaDados, SedesForaDoContorno)
{
    // The whole set of seats off the outline is compared at once, so both an extra seat and a
    // missing seat fail the test.
    std::set<QString> fora;
    for (const auto& r : bd_->Localidades())
        if (!DentroDoContorno(*mapa_, r->LatitudeGMS(), r->LongitudeGMS()))
            fora.insert(r->Nome());
    EXPECT_EQ(fora, (std::set<QString>{QStringLiteral("Caconde"), QStringLiteral("Santo Antônio da Alegria")}));
}

// The outline holds the inland stations; only the three on the coast may fall off it.
TEST_F(PastaDados, EstacoesNoContorno)
{
    // Only these three coastal stations are exempt. Every other station's marker pixel must fall
    // inside the state.
    const std::set<QString> litoral{QStringLiteral("Iguape"), QStringLiteral("Santos"), QStringLiteral("Ubatuba")};
    for (const auto& r : bd_->Estacoes()) {
        if (!litoral.count(r->Nome())) {
            EXPECT_TRUE(DentroDoContorno(*mapa_, r->LatitudeGMS(), r->LongitudeGMS())) << r->Nome().toStdString();
        }
    }
}

TEST_F(PastaDados, ContornoUmRegistroAneisNosLimites)
{
    // shapelib takes a local 8-bit base name without an extension and finds the .shp, .shx and
    // .dbf files beside it.
    const QByteArray base = QFile::encodeName(Em(Dados, "sp_lim"));
    SHPHandle shp = SHPOpen(base.constData(), "rb");
    ASSERT_NE(shp, nullptr);
    int n = 0, tipo = 0;
    SHPGetInfo(shp, &n, &tipo, nullptr, nullptr);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(tipo, SHPT_POLYGON);
    SHPObject* o = SHPReadObject(shp, 0);
    ASSERT_NE(o, nullptr);
    // The outline is one record made of several rings, so it must have more than one part.
    EXPECT_GT(o->nParts, 1);
    for (int p = 0; p < o->nParts; ++p) {
        // A part's vertices run from its start index to the next part's start, or to nVertices for
        // the last part. For example, with starts {0, 120, 130} and 140 vertices, part 2 covers
        // indices 130 to 139.
        const int de = o->panPartStart[p], ate = p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices;
        Anel a{{o->padfX + de, o->padfX + ate}, {o->padfY + de, o->padfY + ate}};
        EXPECT_FALSE(AnelForaDosLimites(a)) << "ring " << p;
        // Each ring must be closed, with its first vertex repeated as its last.
        EXPECT_EQ(a.x.front(), a.x.back());
        EXPECT_EQ(a.y.front(), a.y.back());
    }
    SHPDestroyObject(o);
    SHPClose(shp);

    DBFHandle dbf = DBFOpen(base.constData(), "rb");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFGetRecordCount(dbf), 1);
    // Field 0 of the single DBF record must hold the state's name as Windows-1252 bytes, not as
    // UTF-8.
    EXPECT_EQ(QByteArray(DBFReadStringAttribute(dbf, 0, 0)), Windows1252(QStringLiteral("São Paulo")));
    DBFClose(dbf);
}

// ---------------------------------------------------------------------------------------
// The database file written by the rebuild, read back by the program's reader

TEST(MontaERSP, LidoPeloLeitorDoPrograma)
{
    // 'ç' is one byte in Windows-1252, so this name is exactly 68 bytes, the longest that fits.
    // The second station also carries a negative altitude and a fractional R.
    const QString nome68(68, u'ç');
    const std::vector<RegistroEstacao> estacoes{
        {QStringLiteral("São Simão"), 7543.75, 617, QStringLiteral("21°29'00\""), QStringLiteral("47°33'00\"")},
        {nome68, 1.5, -12, QStringLiteral("25°23'25\""), QStringLiteral("53°08'34\"")},
    };
    const std::vector<RegistroLocalidade> localidades{
        {QStringLiteral("Águas de Lindóia"), QStringLiteral("22°28'35\""), QStringLiteral("46°37'58\"")},
    };
    QTemporaryDir dir;
    const QString arquivo = Em(dir.path(), "ERSP.bin");
    const QByteArray bytes = MontaERSP(estacoes, localidades);
    // 5 bytes plus 99 per station plus 89 per locality: 5 + 198 + 89 = 292 for two stations and
    // one locality.
    EXPECT_EQ(bytes.size(), 5 + 99 * 2 + 89 * 1);
    Grava(arquivo, bytes);

    BDErosividade bd;
    bd.Carrega(arquivo);
    ASSERT_EQ(bd.Estacoes().size(), 2u);
    ASSERT_EQ(bd.Localidades().size(), 1u);
    for (std::size_t i = 0; i < estacoes.size(); ++i) {
        // The reader returns the records in the order they were written, so they are matched by
        // index.
        const RegEstacao& r = *bd.Estacoes()[i];
        EXPECT_EQ(r.Nome(), estacoes[i].nome);
        EXPECT_EQ(r.Erosividade(), estacoes[i].erosividade);
        EXPECT_EQ(r.Altitude(), estacoes[i].altitude);
        EXPECT_EQ(r.LatitudeGMS(), estacoes[i].latitude);
        EXPECT_EQ(r.LongitudeGMS(), estacoes[i].longitude);
        // The raw latitude stays nine bytes, so the degree sign must have been written as one
        // Windows-1252 byte and not as two UTF-8 bytes.
        EXPECT_EQ(r.LatitudeBruta().size(), 9u);
        EXPECT_EQ(static_cast<unsigned char>(r.LatitudeBruta()[2]), 0xB0u); // the degree sign
    }
    EXPECT_EQ(bd.Localidades()[0]->Nome(), localidades[0].nome);
    EXPECT_EQ(bd.Localidades()[0]->LongitudeGMS(), localidades[0].longitude);
}

// caso becomes the suffix of the instantiated test's name. nome and latitude are the only fields
// the cases vary.
struct CasoRecusa {
    const char* caso;
    QString nome;
    QString latitude;
};

class MontaERSPRecusa : public ::testing::TestWithParam<CasoRecusa> {};

TEST_P(MontaERSPRecusa, TextoQueNaoCabe)
{
    // A single station per case. Its longitude is always a valid text, so only the case's name or
    // latitude can cause the refusal.
    const std::vector<RegistroEstacao> e{{GetParam().nome, 1.0, 1, GetParam().latitude, QStringLiteral("47°00'00\"")}};
    EXPECT_THROW(MontaERSP(e, {}), Exception);
}

// The three cases are a 69-character name (one past the 68 that fit), a name with letters
// Windows-1252 cannot encode, and a latitude of ten characters because of a trailing hemisphere
// letter.
INSTANTIATE_TEST_SUITE_P(Casos, MontaERSPRecusa,
                         ::testing::Values(CasoRecusa{"nome69", QString(69, u'a'), QStringLiteral("22°00'00\"")},
                                           CasoRecusa{"semCp1252", QStringLiteral("Łódź"),
                                                      QStringLiteral("22°00'00\"")},
                                           CasoRecusa{"texto10", QStringLiteral("Itu"), QStringLiteral("22°00'00\"S")}),
                         [](const auto& info) { return std::string(info.param.caso); });

// 65536 records is one more than a 16-bit count can hold, so the build refuses with a range error
// instead of writing a wrapped count.
TEST(MontaERSP, MaisDe65535Registros)
{
    const std::vector<RegistroLocalidade> muitas(
        65536, {QStringLiteral("Itu"), QStringLiteral("23°15'00\""), QStringLiteral("47°18'00\"")});
    EXPECT_THROW(MontaERSP({}, muitas), ERangeError);
}

// ---------------------------------------------------------------------------------------
// Portuguese order, as the window's lists sort

struct CasoOrdem {
    const char* caso;
    std::vector<const char*> entrada;
    std::vector<const char*> esperado;
};

class Ordem : public ::testing::TestWithParam<CasoOrdem> {};

TEST_P(Ordem, PorNome)
{
    // Every record gets the same coordinates, so only the names decide the order.
    std::vector<RegistroLocalidade> l;
    for (const char* n : GetParam().entrada)
        l.push_back({QString::fromUtf8(n), QStringLiteral("22°00'00\""), QStringLiteral("47°00'00\"")});
    OrdenaPorNome(l);
    ASSERT_EQ(l.size(), GetParam().esperado.size());
    for (std::size_t i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i].nome, QString::fromUtf8(GetParam().esperado[i])) << i;
}

// Accents count only as a tie-break: Á sorts as A, so Águas comes before Americana. ç sorts as c,
// so Araç comes before Arar. Case is ignored, so itu falls between Itapeva and Ituverava. Sao
// Carlos and São Carlos both come after Santos, and only the tilde separates them.
INSTANTIATE_TEST_SUITE_P(
    Casos, Ordem,
    ::testing::Values(
        CasoOrdem{"acentoNaoPesaAntesDaLetra",
                  {"Avaré", "Águas de Lindóia", "Americana"},
                  {"Águas de Lindóia", "Americana", "Avaré"}},
        CasoOrdem{"cedilha", {"Araras", "Araçatuba", "Arujá"}, {"Araçatuba", "Araras", "Arujá"}},
        CasoOrdem{"caixaNaoPesa", {"itu", "Itapeva", "Ituverava"}, {"Itapeva", "itu", "Ituverava"}},
        CasoOrdem{"tilSoDesempata", {"São Carlos", "Santos", "Sao Carlos"}, {"Santos", "Sao Carlos", "São Carlos"}}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST(Ordem, NomesIguaisPelaPosicao)
{
    std::vector<RegistroLocalidade> l{
        {QStringLiteral("Bom Jesus"), QStringLiteral("23°00'00\""), QStringLiteral("47°00'00\"")},
        {QStringLiteral("Bom Jesus"), QStringLiteral("21°00'00\""), QStringLiteral("48°00'00\"")}};
    // The record given second, at 21°, comes out first. Equal names are therefore ordered by their
    // coordinates, not kept in input order.
    OrdenaPorNome(l);
    EXPECT_EQ(l[0].latitude, QStringLiteral("21°00'00\""));
}

// ---------------------------------------------------------------------------------------
// The altitude grid text

TEST(TextoGrade, LidoPeloLeitorDoPrograma)
{
    // The values are chosen to expose the rounding. 0.5 → 0, 1.5 → 2, 2.5 → 2, -2.5 → -2, -0.4 → 0
    // (written without a minus sign) and 449.6 → 450.
    const std::vector<double> v{0.5, 1.5, 2.5, -2.5, -0.4, 449.6};
    QTemporaryDir dir;
    const QString arquivo = Em(dir.path(), "g.txt");
    const QByteArray texto = TextoGrade(v, 2, 3);
    // The text begins with the row and column counts. The values follow row by row, separated by
    // single spaces.
    EXPECT_EQ(texto, QByteArray("2 3\n0 2 2\n-2 0 450\n")); // halves to even
    Grava(arquivo, texto);
    Matriz m;
    LeMatriz(m, arquivo);
    ASSERT_EQ(m.Linhas(), 2);
    ASSERT_EQ(m.Colunas(), 3);
    EXPECT_EQ(m(1, 2), 450.0);
}

TEST(TextoGrade, Recusa)
{
    // Three values cannot fill a 2 × 2 grid, and a NaN has no whole-number text; both are refused
    // with a range error.
    EXPECT_THROW(TextoGrade({1, 2, 3}, 2, 2), ERangeError);
    EXPECT_THROW(TextoGrade({1, NAN}, 1, 2), ERangeError);
}

TEST(AltitudeInteira, MetadesParaOPar)
{
    // Halves go to the even neighbour, so 502.5 → 502 and 643.5 → 644. Other values round
    // normally, so 2.66 → 3, and an altitude far beyond any real one is refused.
    EXPECT_EQ(AltitudeInteira(502.5), 502);
    EXPECT_EQ(AltitudeInteira(643.5), 644);
    EXPECT_EQ(AltitudeInteira(2.66), 3);
    EXPECT_THROW(AltitudeInteira(40000.0), ERangeError);
}

// ---------------------------------------------------------------------------------------
// The outline

TEST(Contorno, SegmentosFechadosELongitudesTrazidas)
{
    QTemporaryDir dir;
    const QString arquivo = Em(dir.path(), "s.txt");
    // A line starting with '>' opens a segment. The first segment gives longitudes above 180, and
    // its last point already repeats its first. The second segment uses a tab on one line and is
    // left open.
    Grava(arquivo,
          ">  Segment 0\n313 -22\n314 -22\n314 -23\n313 -22\n> Segment 1\n-47.5 -21\n-47.4\t-21\n-47.4 -21.1\n");
    const auto a = LeSegmentosContorno(arquivo);
    ASSERT_EQ(a.size(), 2u);
    // Longitudes above 180 are brought back by subtracting 360 (313 → -47). A segment that is
    // already closed keeps its four points.
    EXPECT_EQ(a[0].x, (std::vector<double>{-47, -46, -46, -47}));
    EXPECT_EQ(a[1].x.size(), 4u); // closed on its first point
    EXPECT_EQ(a[1].x.back(), -47.5);
    EXPECT_EQ(a[1].y.back(), -21.0);
}

TEST(Contorno, SegmentosMalFormados)
{
    QTemporaryDir dir;
    // Refused inputs, in order: a point before any segment header, a segment of only two points, a
    // non-numeric coordinate, a longitude of 400, and a line with three numbers.
    for (const char* texto : {"313 -22\n", "> s\n313 -22\n314 -22\n", "> s\n313 x\n314 -22\n314 -23\n",
                              "> s\n400 -22\n1 1\n2 2\n", "> s\n1 1 0\n2 2\n3 1\n"}) {
        const QString arquivo = Em(dir.path(), "s.txt");
        Grava(arquivo, texto);
        EXPECT_THROW(LeSegmentosContorno(arquivo), EConvertError) << texto;
    }
}

struct CasoAnel {
    const char* caso;
    double x0, x1, y0, y1; // signed degrees
    bool fora;
};

class AnelLimites : public ::testing::TestWithParam<CasoAnel> {};

TEST_P(AnelLimites, ForaSoQuandoNadaToca)
{
    const CasoAnel& c = GetParam();
    // The rectangle's four corners are listed in turn without repeating the first, so the bounds
    // check needs no closing point.
    const Anel a{{c.x0, c.x1, c.x1, c.x0}, {c.y0, c.y0, c.y1, c.y1}};
    EXPECT_EQ(AnelForaDosLimites(a), c.fora);
}

// A ring counts as outside only when none of it is within the bounds. A ring entirely beyond a
// side is outside. A ring that crosses a side, or whose edge sits exactly on the bound
// (tocaOLimite), is not.
INSTANTIATE_TEST_SUITE_P(Casos, AnelLimites,
                         ::testing::Values(CasoAnel{"dentro", -48, -47, -23, -22, false},
                                           CasoAnel{"ilhaDoRio", -44.0123, -43.8592, -23.1035, -23.0324, true},
                                           CasoAnel{"atravessaLeste", -44.2, -43.9, -23.1, -23.0, false},
                                           CasoAnel{"tocaOLimite", -44.083385, -43.9, -23.1, -23.0, false},
                                           CasoAnel{"aoSul", -48, -47, -26, -25.5, true},
                                           CasoAnel{"aoNorte", -48, -47, -19.5, -19, true},
                                           CasoAnel{"aOeste", -54, -53.2, -23, -22, true}),
                         [](const auto& info) { return std::string(info.param.caso); });

// Area of a ring by the shoelace formula: negative when clockwise.
double AreaComSinal(const SHPObject* o, int parte)
{
    // Sums x[i]·y[i+1] − x[i+1]·y[i] over consecutive vertices of the part. No wrap-around term is
    // added because the rings are closed. For the unit square (0,0),(1,0),(1,1),(0,1),(0,0) the
    // terms are 0, 1, 1, 0, giving area 1.
    const int de = o->panPartStart[parte], ate = parte + 1 < o->nParts ? o->panPartStart[parte + 1] : o->nVertices;
    double a = 0.0;
    for (int i = de; i + 1 < ate; ++i)
        a += o->padfX[i] * o->padfY[i + 1] - o->padfX[i + 1] * o->padfY[i];
    return a / 2.0;
}

// Whatever the winding given, the outer ring is written clockwise and the hole
// counter-clockwise, and the map core then sees the hole as outside.
TEST(Contorno, GravadoComOrientacaoDeShapefile)
{
    // Square of 2 degrees around 22 S 48 W with a hole of 1 degree, both counter-clockwise.
    const Anel fora{{-49, -47, -47, -49, -49}, {-23, -23, -21, -21, -23}};
    // The hole spans 47.5–48.5 W and 21.5–22.5 S, inside the outer square's 47–49 W and 21–23 S.
    // Both rings are given counter-clockwise on purpose.
    const Anel buraco{{-48.5, -47.5, -47.5, -48.5, -48.5}, {-22.5, -22.5, -21.5, -21.5, -22.5}};
    QTemporaryDir dir;
    GravaContorno({fora, buraco}, Em(dir.path(), "sp_lim"), QStringLiteral("São Paulo"));

    const QByteArray base = QFile::encodeName(Em(dir.path(), "sp_lim"));
    SHPHandle shp = SHPOpen(base.constData(), "rb");
    ASSERT_NE(shp, nullptr);
    SHPObject* o = SHPReadObject(shp, 0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->nParts, 2);
    // A negative area means the first part, the outer ring, was written clockwise, and a positive
    // area means the hole was written counter-clockwise.
    EXPECT_LT(AreaComSinal(o, 0), 0.0);
    EXPECT_GT(AreaComSinal(o, 1), 0.0);
    SHPDestroyObject(o);
    SHPClose(shp);

    // The written files are read back through the map core, so the winding is tested by how the
    // program actually uses it.
    MapaEstado mapa;
    ASSERT_TRUE(mapa.AbrePasta(dir.path()));
    mapa.CarregaContorno();
    const auto dentro = [&](const char* lat, const char* lon) {
        return DentroDoContorno(mapa, QString::fromUtf8(lat), QString::fromUtf8(lon));
    };
    // 48°45' W lies inside the outer square but west of the hole's edge at 48°30', so this point
    // is inside the state. 22°00' S 48°00' W is the hole's centre, and 24° S is south of the outer
    // ring.
    EXPECT_TRUE(dentro("22°45'00\"", "48°45'00\""));
    EXPECT_FALSE(dentro("22°00'00\"", "48°00'00\"")); // in the hole
    EXPECT_FALSE(dentro("24°00'00\"", "48°00'00\""));
}

TEST(Contorno, PastaInexistente)
{
    QTemporaryDir dir;
    // The target folder does not exist, and the write reports this as an input/output error even
    // with no rings to write.
    EXPECT_THROW(GravaContorno({}, Em(dir.path(), "nao/existe/sp_lim"), QStringLiteral("x")), EInOutError);
}

// The neighbours' layer as the rebuild writes it and the program reads it: each region
// with its Portuguese name and preposition (accents through Windows-1252), a region
// outside the box left out, the sea where the box has no land, and nothing said beyond it.
TEST(Vizinhos, GravadosELidosComoOProgramaOsUsa)
{
    // Builds a closed square from its south-western corner and side length in degrees.
    const auto quadrado = [](double oeste, double sul, double lado) {
        return Anel{{oeste, oeste + lado, oeste + lado, oeste, oeste}, {sul, sul, sul + lado, sul + lado, sul}};
    };
    QTemporaryDir dir;
    // Paraná and Paraguay are unit squares 3° apart. UY has no rings at all, and it is the one
    // region that is not read back.
    const std::vector<RegiaoContorno> regioes = {
        {QStringLiteral("BR.PR"), {quadrado(-52, -26, 1)}},
        {QStringLiteral("PY"), {quadrado(-55, -26, 1)}},
        {QStringLiteral("UY"), {}},
    };
    GravaVizinhos(regioes, {-56, -42, -27.5, -18}, Em(dir.path(), "sp_vizinhos"));
    // The layer is read through the same reader and constructor the program uses. The file name
    // passed in is what errors will name.
    const Vizinhanca vizinhos(LeContornoComAtributos(dir.path(), Vizinhanca::NomeCamada, Vizinhanca::Campos()),
                              QStringLiteral("sp_vizinhos.dbf"));
    ASSERT_EQ(vizinhos.Regioes().size(), 2u);

    struct Caso {
        const char* nome;
        PontoMapa ponto;
        Vizinhanca::Onde onde;
        const char* regiao;
        const char* locativo;
    };
    // The border case is 0.003° east of Paraná's eastern edge and still resolves to Paraná. The
    // sea point lies inside the box but on no square. The last point lies north of the box.
    const Caso casos[] = {
        {"no estado", {-51.5, -25.5}, Vizinhanca::Onde::Regiao, "Paraná", "no Paraná"},
        {"no país", {-54.5, -25.5}, Vizinhanca::Onde::Regiao, "Paraguai", "no Paraguai"},
        {"junto à borda", {-50.997, -25.5}, Vizinhanca::Onde::Regiao, "Paraná", "no Paraná"},
        {"no mar", {-45.0, -26.0}, Vizinhanca::Onde::Mar, "", ""},
        {"fora da caixa", {-50.0, -10.0}, Vizinhanca::Onde::Desconhecido, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Vizinhanca::Resposta r = vizinhos.Localiza(c.ponto);
        EXPECT_EQ(r.onde, c.onde);
        // An empty expected name means no region should be returned; otherwise a region must come
        // back with exactly that name and locative.
        ASSERT_EQ(r.regiao != nullptr, *c.regiao != 0);
        if (r.regiao) {
            EXPECT_EQ(r.regiao->nome, QString::fromUtf8(c.regiao));
            EXPECT_EQ(r.regiao->locativo, QString::fromUtf8(c.locativo));
            // Only Paraguay must come back typed as a country.
            EXPECT_EQ(r.regiao->tipo == RegiaoVizinha::Tipo::Pais, QString::fromUtf8(c.regiao) == u"Paraguai");
        }
    }

    // A region code the writer does not know is refused with a conversion error instead of being
    // written.
    EXPECT_THROW(GravaVizinhos({{QStringLiteral("XX"), {quadrado(-52, -26, 1)}}}, {-56, -42, -27.5, -18},
                               Em(dir.path(), "outra")),
                 EConvertError);
}

// A layer whose records do not say what they are is refused, naming its file.
TEST(Vizinhos, CamadaSemAreaOuComTipoDesconhecidoRecusada)
{
    // One closed triangle, reused by every record, so only the attributes differ between layers.
    const FormaContorno forma{{{{-52, -26}, {-51, -26}, {-51, -25}, {-52, -26}}}};
    // The three layers are: a state with no area record, an area record beside an unknown "ilha"
    // type, and an area beside a state with an empty locative.
    const std::vector<std::vector<FormaComAtributos>> camadas = {
        {{forma, {QStringLiteral("estado"), QStringLiteral("Paraná"), QStringLiteral("no Paraná")}}},
        {{forma, {QStringLiteral("area"), QString(), QString()}},
         {forma, {QStringLiteral("ilha"), QStringLiteral("Ilha"), QStringLiteral("na Ilha")}}},
        {{forma, {QStringLiteral("area"), QString(), QString()}},
         {forma, {QStringLiteral("estado"), QStringLiteral("Paraná"), QString()}}},
    };
    for (const auto& registros : camadas) {
        try {
            const Vizinhanca vizinhos(registros, QStringLiteral("sp_vizinhos.dbf"));
            // Reached only if construction accepted the layer. Exceptions of any other type escape
            // the catch and fail the test through gtest.
            ADD_FAILURE() << "aceita";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find("sp_vizinhos.dbf"), std::string::npos) << e.what();
        }
    }
}

// ---------------------------------------------------------------------------------------
// The municipalities' table

// Every IBGE name fits the record's field in the database file's encoding.
TEST(Municipios, NomesCabemNoCampoEmWindows1252)
{
    // Every name is converted to Windows-1252 bytes here and must fit in 68. This is the same
    // limit MontaERSP enforces with a refusal.
    const std::vector<Municipio> m = LeMunicipios(TabelaMunicipios);
    ASSERT_EQ(m.size(), 645u);
    for (const Municipio& municipio : m) {
        SCOPED_TRACE(municipio.nome.toStdString());
        EXPECT_TRUE(municipio.codigo.startsWith(u"35")); // the state's IBGE prefix
        EXPECT_LE(Windows1252(municipio.nome).size(), 68);
    }
}

TEST(Municipios, LeTabela)
{
    QTemporaryDir dir;
    const QString arquivo = Em(dir.path(), "m.csv");
    // The file is semicolon-separated, has a fixed header and uses decimal points. The blank line
    // between the two rows is skipped, so exactly two municipalities are read.
    Grava(arquivo, "codigo_ibge;nome;latitude;longitude\n3500303;Aguaí;-22.0572;-46.9735\n\n"
                   "3530102;Mirandópolis;-21.1313;-51.1035\n");
    const std::vector<Municipio> m = LeMunicipios(arquivo);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].codigo, QStringLiteral("3530102"));
    EXPECT_EQ(m[1].nome, QStringLiteral("Mirandópolis"));
    EXPECT_EQ(m[1].latitude, -21.1313);
    EXPECT_EQ(m[1].longitude, -51.1035);
}

TEST(Municipios, Recusa)
{
    QTemporaryDir dir;
    const QString arquivo = Em(dir.path(), "m.csv");
    // Refused inputs, in order: an empty file, a header with the wrong first column, a row with
    // three fields, a decimal comma, and an empty name. A missing file is an input/output error
    // instead.
    for (const char* texto : {"", "codigo;nome;latitude;longitude\n", "codigo_ibge;nome;latitude;longitude\n1;A;-22\n",
                              "codigo_ibge;nome;latitude;longitude\n1;A;-22,5;-47\n",
                              "codigo_ibge;nome;latitude;longitude\n1;;-22;-47\n"}) {
        Grava(arquivo, texto);
        EXPECT_THROW(LeMunicipios(arquivo), EConvertError) << texto;
    }
    EXPECT_THROW(LeMunicipios(Em(dir.path(), "falta.csv")), EInOutError);
}

// ---------------------------------------------------------------------------------------
// The stations' monthly erosivity

// Summed in order, the months give the trainer's R factor to the last bit, for every
// station of the table.
TEST(EI30Mensal, SomaEhOFatorR)
{
    for (const Estacao& e : LeTabelaEstacoes(TabelaEstacoes)) {
        // std::accumulate adds January through December in order, starting from 0.0. EXPECT_EQ
        // then demands the same double as ErosividadeAnual, so both must sum the months in the
        // same order.
        const auto ei30 = EI30Mensal(e.chuva);
        EXPECT_EQ(std::accumulate(ei30.begin(), ei30.end(), 0.0), ErosividadeAnual(e.chuva)) << e.nome.toStdString();
    }
    // An empty rainfall list and a negative month are both refused.
    EXPECT_THROW(EI30Mensal({}), ERangeError);
    EXPECT_THROW(EI30Mensal({1, -1}), ERangeError);
}

// Presidente Prudente, worked by hand from its normals: P = 1360.7 mm; January,
// r = 218.2 mm: r^2 / P = 34.9903, ^0.85 = 20.5284, x 67.355 = 1382.69; August,
// r = 41.8 mm: r^2 / P = 1.28407, ^0.85 = 1.23681, x 67.355 = 83.305.
TEST(EI30Mensal, UmaEstacaoAMao)
{
    const std::array<double, 12> chuva{218.2, 160.2, 133.2, 65.9, 75, 57.5, 45.2, 41.8, 84.2, 148.4, 137, 194.1};
    const auto ei30 = EI30Mensal(chuva);
    // The tolerances match the digits of the hand results: ±0.005 around 1382.69 and ±0.0005
    // around 83.305.
    EXPECT_NEAR(ei30[0], 1382.69, 0.005);
    EXPECT_NEAR(ei30[7], 83.305, 0.0005);
}

class MensalTxt : public ::testing::Test {
protected:
    // The shipped monthly file is loaded once and shared by every MensalTxt test;
    // TearDownTestSuite deletes it.
    static void SetUpTestSuite()
    {
        distribuicao_ = new DistribuicaoMensal;
        distribuicao_->Carrega(Em(Dados, "mensal.txt"));
    }
    static void TearDownTestSuite() { delete distribuicao_; }
    static DistribuicaoMensal* distribuicao_;
};
DistribuicaoMensal* MensalTxt::distribuicao_ = nullptr;

// The shipped file is what the rebuild writes from the station table.
TEST_F(MensalTxt, ReconstruidoDaTabela)
{
    QFile f(Em(Dados, "mensal.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison, so any change to the station table or to the writer shows up
    // here.
    EXPECT_EQ(f.readAll(), TextoMensal(LeTabelaEstacoes(TabelaEstacoes)));
}

// All 87 stations, in the table's order; each year sums to the station's R, and for the
// stations of the state to the value stored in the database file, within the two-decimal
// rounding of the twelve months.
TEST_F(MensalTxt, CadaAnoSomaOFatorR)
{
    // The table and the monthly file are compared by index, so they must list the same stations in
    // the same order.
    const std::vector<Estacao> tabela = LeTabelaEstacoes(TabelaEstacoes);
    const std::vector<EstacaoMensal>& mensal = distribuicao_->Estacoes();
    ASSERT_EQ(mensal.size(), 87u);
    ASSERT_EQ(tabela.size(), mensal.size());
    BDErosividade bd;
    bd.Carrega(Em(Dados, "ERSP.bin"));
    std::map<QString, double> armazenado;
    for (const auto& r : bd.Estacoes())
        armazenado.emplace(r->Nome(), r->Erosividade());
    for (std::size_t i = 0; i < tabela.size(); ++i) {
        SCOPED_TRACE(tabela[i].nome.toStdString());
        EXPECT_EQ(mensal[i].codigo, tabela[i].codigo);
        EXPECT_EQ(mensal[i].latitude, tabela[i].latitude);
        EXPECT_EQ(mensal[i].altitude, tabela[i].altitude);
        // Each month is stored rounded to two decimals, an error of at most 0.005, so twelve
        // months can drift by at most 12 × 0.005 = 0.06 from the exact R.
        EXPECT_NEAR(mensal[i].Erosividade(), ErosividadeAnual(tabela[i].chuva), 12 * 0.005);
        if (tabela[i].uf == u"SP") {
            // at() throws if an SP station is missing from the database file, and gtest reports
            // that as a failure of this test.
            EXPECT_NEAR(mensal[i].Erosividade(), armazenado.at(mensal[i].nome), 12 * 0.005);
        }
    }
    // Every station of the list is found by its name.
    for (const auto& r : bd.Estacoes())
        EXPECT_NE(distribuicao_->Estacao(r->Nome()), nullptr) << r->Nome().toStdString();
}

// Over the whole state (and at each station's own texts) the shares are a distribution.
TEST_F(MensalTxt, FracoesEmTodoOEstado)
{
    // Converts a degree text to whole seconds of arc, rounding to the nearest second. For example,
    // 22°30'00" → 22.5 × 3600 = 81000.
    const auto segundos = [](const QString& texto) {
        return static_cast<std::int32_t>(std::lround(GrausDoTexto(texto) * 3600.0));
    };
    // Every share must be non-negative, and the twelve must sum to 1 within 1e-12.
    const auto verifica = [](const ValoresMensais& f) {
        for (double v : f)
            EXPECT_GE(v, 0.0);
        EXPECT_NEAR(std::accumulate(f.begin(), f.end(), 0.0), 1.0, 1e-12);
    };
    // The grid runs in 0.25° steps over positive, sign-free degrees, like the texts. The products
    // are truncated to whole seconds by the cast.
    for (double lat = 19.65; lat <= 25.4; lat += 0.25)
        for (double lon = 44.1; lon <= 53.15; lon += 0.25)
            verifica(
                distribuicao_->Fracoes({static_cast<std::int32_t>(lat * 3600), static_cast<std::int32_t>(lon * 3600)}));
    BDErosividade bd;
    bd.Carrega(Em(Dados, "ERSP.bin"));
    for (const auto& r : bd.Estacoes()) {
        SCOPED_TRACE(r->Nome().toStdString());
        const ValoresMensais f = distribuicao_->Fracoes({segundos(r->LatitudeGMS()), segundos(r->LongitudeGMS())});
        verifica(f);
        // At a station's own position the interpolated shares must equal that station's shares to
        // within 1e-15.
        const ValoresMensais propria = distribuicao_->Estacao(r->Nome())->Fracoes();
        for (int m = 0; m < 12; ++m) // a station's place gives its own shares
            EXPECT_NEAR(f[m], propria[m], 1e-15) << m;
    }
}

// Leaving each station of the state out, the interpolation must do better than the
// state's mean shares, the baseline the README compares it with.
TEST_F(MensalTxt, ValidacaoMelhorQueAMediaDoEstado)
{
    const std::vector<EstacaoMensal>& estacoes = distribuicao_->Estacoes();
    std::vector<ValoresMensais> observadas;
    // Only SP stations are observed, matching the state passed to LooFracoes, so both methods are
    // scored on the same stations.
    for (const EstacaoMensal& e : estacoes)
        if (e.uf == u"SP")
            observadas.push_back(e.Fracoes());
    const QString sp = QStringLiteral("SP");
    const ErroFracoes idw = MedeFracoes(observadas, LooFracoes(estacoes, sp, MetodoFracoes::DistanciaInversa));
    const ErroFracoes media = MedeFracoes(observadas, LooFracoes(estacoes, sp, MetodoFracoes::MediaDoEstado));
    // The interpolation must beat the state mean on the mean error and also on each method's worst
    // month.
    EXPECT_LT(idw.medio, media.medio);
    EXPECT_LT(idw.porMes[idw.piorMes], media.porMes[media.piorMes]);
    // The band is meant to hold 90 % of the true shares: neither far too narrow nor too wide.
    EXPECT_GT(idw.cobertura, 80.0);
    EXPECT_LT(idw.cobertura, 97.0);
}

TEST(ValidacaoMensal, MedeEmPontosPercentuais)
{
    // Shares are fractions, and errors come out in percentage points. The second prediction is 10
    // points low in January and 10 points high in April.
    ValoresMensais a{}, b{};
    a[0] = 1.0;
    b[0] = 0.9;
    b[3] = 0.1;
    // The second prediction's band holds January's true share but not April's.
    FaixaMensal certa{a, a, a}, errada{b, b, b};
    errada.inferior[0] = 0.8;
    errada.superior[0] = 1.0;
    // Over 2 × 12 = 24 cells: the total absolute error is 20, so the mean is 20/24. January's mean
    // is 10/2 = 5 and the maximum is 10. RMSE is √(200/24), biases are −5 and +5, and 23 of 24
    // cells lie inside their band.
    const ErroFracoes e = MedeFracoes({a, a}, {certa, errada});
    EXPECT_NEAR(e.porMes[0], 5.0, 1e-12);
    EXPECT_NEAR(e.medio, 20.0 / 24.0, 1e-12);
    EXPECT_NEAR(e.maximo, 10.0, 1e-12);
    EXPECT_NEAR(e.rmse, std::sqrt(200.0 / 24.0), 1e-12);
    EXPECT_NEAR(e.vies[0], -5.0, 1e-12);
    EXPECT_NEAR(e.vies[3], 5.0, 1e-12);
    EXPECT_NEAR(e.cobertura, 100.0 * 23.0 / 24.0, 1e-12);
    // January and April tie as the worst month, so either index is accepted.
    EXPECT_TRUE(e.piorMes == 0 || e.piorMes == 3);
    // A prediction list of a different length from the observations is refused.
    EXPECT_THROW(MedeFracoes({a}, {}), ERangeError);
}

// With one station's pattern shared by all, every method predicts it exactly.
TEST(ValidacaoMensal, PadraoUnicoSemErro)
{
    // Four stations at different places share one monthly pattern. Three are in SP and one is in
    // MG.
    std::vector<EstacaoMensal> estacoes;
    for (int i = 0; i < 4; ++i) {
        EstacaoMensal e;
        e.codigo = QString::number(i);
        e.uf = i < 3 ? QStringLiteral("SP") : QStringLiteral("MG");
        e.latitude = -21.0 - i;
        e.longitude = -47.0 - 0.5 * i;
        e.ei30 = {30, 20, 10, 5, 0, 0, 0, 0, 5, 10, 20, 30};
        estacoes.push_back(e);
    }
    for (MetodoFracoes m :
         {MetodoFracoes::MediaDoEstado, MetodoFracoes::EstacaoMaisProxima, MetodoFracoes::DistanciaInversa}) {
        // One prediction per SP station left out, so three in all.
        const auto previstas = LooFracoes(estacoes, QStringLiteral("SP"), m);
        ASSERT_EQ(previstas.size(), 3u);
        // {3, shares} builds three copies of the shared pattern, one for each prediction.
        const ErroFracoes e = MedeFracoes({3, estacoes[0].Fracoes()}, previstas);
        EXPECT_LT(e.maximo, 1e-12);
        // When the prediction is exact, its band holds the true share in every cell.
        EXPECT_EQ(e.cobertura, 100.0);
    }
    // MG holds a single station here, and for it the call is refused with a range error.
    EXPECT_THROW(LooFracoes(estacoes, QStringLiteral("MG"), MetodoFracoes::MediaDoEstado), ERangeError);
}

} // namespace
