// The relief grid's derived file: the shipped folder gives the very same bits with it as
// from its text grid, and a derived file that is missing, damaged, made from another grid
// or for another radius, or not vouched for by a manifest is never used.

#include "location/RelevoDerivado.h"

#include "common/Excecoes.h"
#include "location/LeituraGradeAltitudes.h"
#include "location/ManifestoPasta.h"
#include "location/PastaDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Copies the shipped data folder, with or without its derived file.
void CopiaPastaDistribuida(const QString& destino)
{
    const QDir origem(QStringLiteral(PLUVIAR_DADOS));
    for (const QString& nome : origem.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(origem.filePath(nome), QDir(destino).filePath(nome))) << nome.toStdString();
}

QString Caminho(const QTemporaryDir& dir, const char* nome) { return QDir(dir.path()).filePath(nome); }

// Every value of sp_alt.txt (after its first line, the dimensions) raised by `metros` (a grid the model's checks would refuse, but
// whose derived fields differ everywhere from the shipped grid's).
void ElevaGrade(const QString& pasta, int metros)
{
    QFile f(QDir(pasta).filePath(QStringLiteral("sp_alt.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray saida;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QByteArray& linha = linhas[n];
        if (n == 0) { // the grid's dimensions
            saida += linha + '\n';
            continue;
        }
        QList<QByteArray> valores;
        for (const QByteArray& v : linha.split(' '))
            valores << (v.trimmed().isEmpty() ? v : QByteArray::number(v.trimmed().toInt() + metros));
        saida += valores.join(' ') + '\n';
    }
    saida.chop(1);
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(saida);
}

// The bits of the estimates at places over the state, from the grid's altitude and from a
// typed one, with their intervals.
std::vector<std::uint64_t> Bits(const PastaDados& dados)
{
    std::vector<std::uint64_t> bits;
    for (double lat = 19.8; lat < 25.3; lat += 0.37)
        for (double lon = 44.2; lon < 53.1; lon += 0.41) {
            if (const auto lugar = dados.EstimaEmGraus(lat, lon)) {
                bits.push_back(std::bit_cast<std::uint64_t>(lugar->estimativa.valor));
                bits.push_back(std::bit_cast<std::uint64_t>(lugar->estimativa.meiaLargura90.value_or(-1.0)));
                bits.push_back(static_cast<std::uint64_t>(lugar->altitude));
            }
            const Estimativa e = dados.Modelo().Estima(
                {static_cast<std::int32_t>(lat * 3600), static_cast<std::int32_t>(lon * 3600)}, 640);
            bits.push_back(std::bit_cast<std::uint64_t>(e.valor));
            bits.push_back(std::bit_cast<std::uint64_t>(e.meiaLargura90.value_or(-1.0)));
        }
    return bits;
}

std::vector<std::uint64_t> BitsDaPasta(const QString& pasta)
{
    PastaDados dados;
    dados.Carrega(pasta);
    EXPECT_NO_THROW(dados.Exige(ParteDados::Rede));
    EXPECT_NO_THROW(dados.Exige(ParteDados::Modelo));
    return Bits(dados);
}

// The bits of the shipped folder read from its text grid alone.
const std::vector<std::uint64_t>& BitsDoTexto()
{
    static const std::vector<std::uint64_t> bits = [] {
        QTemporaryDir dir;
        CopiaPastaDistribuida(dir.path());
        QFile::remove(Caminho(dir, kArquivoRelevoDerivado));
        GravaManifesto(dir.path());
        return BitsDaPasta(dir.path());
    }();
    return bits;
}

TEST(RelevoDerivado, APastaDistribuidaOTrazEDaOsMesmosBitsQueOTexto)
{
    ASSERT_TRUE(QFile::exists(QDir(QStringLiteral(PLUVIAR_DADOS)).filePath(kArquivoRelevoDerivado)))
        << "a pasta distribuída deve trazer o arquivo derivado (pluviar-dados relevo)";
    const std::vector<std::uint64_t> comDerivado = BitsDaPasta(QStringLiteral(PLUVIAR_DADOS));
    ASSERT_GT(comDerivado.size(), 1000u);
    EXPECT_EQ(comDerivado, BitsDoTexto());
}

TEST(RelevoDerivado, AGradeLidaEAMesmaDoTexto)
{
    const auto derivado = LeRelevoDerivado(QStringLiteral(PLUVIAR_DADOS));
    ASSERT_TRUE(derivado);
    const GradeAltitudes texto = CarregaGradeAltitudes(QStringLiteral(PLUVIAR_DADOS));
    ASSERT_EQ(derivado->grade.Linhas(), texto.Linhas());
    ASSERT_EQ(derivado->grade.Colunas(), texto.Colunas());
    for (std::int32_t i = 0; i < texto.Linhas(); ++i)
        for (std::int32_t j = 0; j < texto.Colunas(); ++j)
            ASSERT_EQ(derivado->grade.Metros(i, j), texto.Metros(i, j)) << i << ", " << j;
}

// A derived file the program must not use, made in a copy of the shipped folder whose
// manifest is then written afresh (so that only the derived file's own checks stand
// between it and the estimates).
struct Caso {
    const char* nome;
    std::function<void(const QTemporaryDir&)> prepara;
    bool comManifesto = true;
};

const Caso kCasos[] = {
    {"ausente", [](const QTemporaryDir& d) { QFile::remove(Caminho(d, kArquivoRelevoDerivado)); }},
    {"de_outra_grade",
     [](const QTemporaryDir& d) {
         // Made from a raised grid, then the shipped grid put back.
         QFile::copy(Caminho(d, "sp_alt.txt"), Caminho(d, "original.txt"));
         ElevaGrade(d.path(), 300);
         GravaRelevoDerivado(d.path(), 50.0);
         QFile::remove(Caminho(d, "sp_alt.txt"));
         QFile::rename(Caminho(d, "original.txt"), Caminho(d, "sp_alt.txt"));
     }},
    {"de_outro_raio", [](const QTemporaryDir& d) { GravaRelevoDerivado(d.path(), 30.0); }},
    {"truncado", [](const QTemporaryDir& d) { QFile(Caminho(d, kArquivoRelevoDerivado)).resize(100000); }},
    {"sem_marca",
     [](const QTemporaryDir& d) {
         QFile f(Caminho(d, kArquivoRelevoDerivado));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write("XXXXXXXX");
     }},
    {"sem_manifesto",
     [](const QTemporaryDir& d) {
         QFile::copy(Caminho(d, "sp_alt.txt"), Caminho(d, "original.txt"));
         ElevaGrade(d.path(), 300);
         GravaRelevoDerivado(d.path(), 50.0);
         QFile::remove(Caminho(d, "sp_alt.txt"));
         QFile::rename(Caminho(d, "original.txt"), Caminho(d, "sp_alt.txt"));
     },
     false},
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class DerivadoQueNaoServe : public ::testing::TestWithParam<Caso> {};

TEST_P(DerivadoQueNaoServe, OTextoDaOsValores)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CopiaPastaDistribuida(dir.path());
    GetParam().prepara(dir);
    QFile::remove(Caminho(dir, kArquivoManifesto));
    if (GetParam().comManifesto)
        GravaManifesto(dir.path());
    EXPECT_EQ(BitsDaPasta(dir.path()), BitsDoTexto());
}

INSTANTIATE_TEST_SUITE_P(Casos, DerivadoQueNaoServe, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(RelevoDerivado, UmArquivoDanificadoERecusadoAoLer)
{
    QTemporaryDir dir;
    CopiaPastaDistribuida(dir.path());
    ASSERT_TRUE(QFile(Caminho(dir, kArquivoRelevoDerivado)).resize(100000));
    EXPECT_THROW(LeRelevoDerivado(dir.path()), EInOutError);
}

TEST(RelevoDerivado, UmaGradeQueNaoEDeMetrosInteirosNaoOGera)
{
    QTemporaryDir dir;
    CopiaPastaDistribuida(dir.path());
    QFile f(Caminho(dir, "sp_alt.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray texto = f.readAll();
    f.close();
    texto.replace(texto.indexOf(' ', texto.indexOf('\n')), 1, ".5 ");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
    f.close();
    QFile::remove(Caminho(dir, kArquivoRelevoDerivado));
    EXPECT_THROW(GravaRelevoDerivado(dir.path(), 50.0), EInOutError);
    EXPECT_FALSE(QFile::exists(Caminho(dir, kArquivoRelevoDerivado)));
}

} // namespace
