// A copy of the shipped folder, one file changed as a careless edit or an attack would: with
// the folder's manifest the load fails naming the file as altered since the folder was
// built; without it (an older folder) the cross-checks refuse every change they can see,
// naming the files, and no number comes out of the part at fault. A change only the
// manifest can see (a value inside every documented range) is a case of its own.

#include "estimation/RedeNeural.h"
#include "location/ManifestoPasta.h"
#include "location/PastaDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {

const QString kDados = QStringLiteral(PLUVIAR_DADOS);

QByteArray Le(const QString& arquivo)
{
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(arquivo);
    return f.readAll();
}

void Grava(const QString& arquivo, const QByteArray& texto)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(arquivo);
    ASSERT_EQ(f.write(texto), texto.size());
}

// The line of `texto` that starts with `inicio` (at the start of a line), without its '\n'.
struct Linha {
    qsizetype inicio = -1, fim = -1;
};
Linha Acha(const QByteArray& texto, const QByteArray& inicio)
{
    const qsizetype i = texto.startsWith(inicio) ? 0 : texto.indexOf("\n" + inicio) + 1;
    EXPECT_GT(i + (texto.startsWith(inicio) ? 1 : 0), 0) << inicio.constData();
    return {i, texto.indexOf('\n', i)};
}

// The changes, each on the folder's path.
using Alteracao = std::function<void(const QString& pasta)>;

// Replaces the line starting with `inicio` by `para` (empty: deletes it).
Alteracao TrocaLinha(const char* arquivo, QByteArray inicio, QByteArray para)
{
    return [=](const QString& pasta) {
        const QString caminho = QDir(pasta).filePath(QString::fromUtf8(arquivo));
        QByteArray texto = Le(caminho);
        const Linha l = Acha(texto, inicio);
        texto.replace(l.inicio, l.fim - l.inicio + 1, para.isEmpty() ? QByteArray() : para + '\n');
        Grava(caminho, texto);
    };
}

// The `campo`-th field (from 0, split by `separador`) of the line starting with `inicio`
// multiplied by `fator`.
Alteracao MultiplicaCampo(const char* arquivo, QByteArray inicio, char separador, int campo, double fator)
{
    return [=](const QString& pasta) {
        const QString caminho = QDir(pasta).filePath(QString::fromUtf8(arquivo));
        QByteArray texto = Le(caminho);
        const Linha l = Acha(texto, inicio);
        QList<QByteArray> campos = texto.mid(l.inicio, l.fim - l.inicio).split(separador);
        campos[campo] = QByteArray::number(campos[campo].toDouble() * fator, 'g', 17);
        texto.replace(l.inicio, l.fim - l.inicio, campos.join(separador));
        Grava(caminho, texto);
    };
}

// The position and altitude (fields 1 to 3) of two station lines of the model swapped.
Alteracao TrocaPosicoes(QByteArray uma, QByteArray outra)
{
    return [=](const QString& pasta) {
        const QString caminho = QDir(pasta).filePath(QStringLiteral("modelo.ini"));
        QByteArray texto = Le(caminho);
        const Linha a = Acha(texto, uma), b = Acha(texto, outra);
        QList<QByteArray> ca = texto.mid(a.inicio, a.fim - a.inicio).split(';');
        QList<QByteArray> cb = texto.mid(b.inicio, b.fim - b.inicio).split(';');
        for (int campo = 1; campo <= 3; ++campo)
            std::swap(ca[campo], cb[campo]);
        // The later line first, so that the earlier one's offsets still hold.
        const bool aPrimeiro = a.inicio < b.inicio;
        const Linha& depois = aPrimeiro ? b : a;
        const Linha& antes = aPrimeiro ? a : b;
        texto.replace(depois.inicio, depois.fim - depois.inicio, (aPrimeiro ? cb : ca).join(';'));
        texto.replace(antes.inicio, antes.fim - antes.inicio, (aPrimeiro ? ca : cb).join(';'));
        Grava(caminho, texto);
    };
}

Alteracao Reescreve(const char* arquivo, std::function<QByteArray(const QByteArray&)> como)
{
    return [=](const QString& pasta) {
        const QString caminho = QDir(pasta).filePath(QString::fromUtf8(arquivo));
        Grava(caminho, como(Le(caminho)));
    };
}

// The relief grid's rows in the other order: the same numbers, the state upside down.
QByteArray GradeInvertida(const QByteArray& texto)
{
    QList<QByteArray> linhas = texto.trimmed().split('\n');
    std::reverse(linhas.begin() + 1, linhas.end());
    return linhas.join('\n') + '\n';
}

// Every altitude of the grid times `fator` (metres to feet), or zero.
QByteArray GradeVezes(const QByteArray& texto, double fator)
{
    QList<QByteArray> linhas = texto.trimmed().split('\n');
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        QList<QByteArray> numeros = linhas[i].split(' ');
        for (QByteArray& n : numeros)
            n = QByteArray::number(std::round(n.toDouble() * fator));
        linhas[i] = numeros.join(' ');
    }
    return linhas.join('\n') + '\n';
}

// The lines of a text from the first to the n-th.
QByteArray Primeiras(const QByteArray& texto, int n)
{
    const QList<QByteArray> linhas = texto.split('\n');
    return linhas.mid(0, n).join('\n') + '\n';
}

enum class Parte { Modelo, Mensal, Sedes, SoManifesto };

struct Dano {
    const char* nome;
    const char* arquivo; // the file changed (or deleted, or added)
    Alteracao altera;
    Parte parte;        // what fails without the manifest
    const char* trecho; // in that failure's message
};

// The case's name, for the test's output.
void PrintTo(const Dano& dano, std::ostream* os) { *os << dano.nome; }

class DanosNaPasta : public testing::TestWithParam<Dano> {
protected:
    // A copy of the shipped folder, with its manifest or without.
    void Copia(bool comManifesto)
    {
        for (const QString& nome : QDir(kDados).entryList(QDir::Files))
            if (comManifesto || nome != QLatin1String(kArquivoManifesto)) {
                ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta_.filePath(nome)));
            }
        GetParam().altera(pasta_.path());
    }
    QTemporaryDir pasta_;
};

TEST_P(DanosNaPasta, ComManifestoAPastaERecusadaNomeandoOArquivo)
{
    Copia(true);
    PastaDados dados;
    try {
        dados.Carrega(pasta_.path());
        FAIL() << "a pasta alterada foi aceita";
    } catch (const EPastaAlterada& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        EXPECT_TRUE(mensagem.contains(QDir::toNativeSeparators(pasta_.filePath(QString::fromUtf8(GetParam().arquivo)))))
            << e.what();
        EXPECT_TRUE(mensagem.contains(QStringLiteral("depois que a pasta de dados foi montada"))) << e.what();
        EXPECT_TRUE(mensagem.contains(QStringLiteral("reconstroi.sh"))) << e.what();
    }
}

// The changes the cross-checks can see, in a folder without a manifest.
class DanosVisiveis : public DanosNaPasta {};

TEST_P(DanosVisiveis, SemManifestoAsConferenciasRecusamOQueVeem)
{
    const Dano& dano = GetParam();
    ASSERT_NE(dano.parte, Parte::SoManifesto);
    Copia(false);
    PastaDados dados;
    dados.Carrega(pasta_.path());
    ASSERT_FALSE(dados.Avisos().isEmpty());
    EXPECT_TRUE(dados.Avisos().front().contains(QStringLiteral("não pode ser verificada")));
    const QString trecho = QString::fromUtf8(dano.trecho);
    switch (dano.parte) {
    case Parte::Modelo:
        EXPECT_TRUE(dados.Falha(ParteDados::Modelo).contains(trecho)) << dados.Falha(ParteDados::Modelo).toStdString();
        EXPECT_FALSE(dados.PodeEstimar());
        EXPECT_THROW(dados.EstimaEmGraus(22.9, 47.06), ERedeInvalida);
        break;
    case Parte::Mensal:
        EXPECT_TRUE(dados.Falha(ParteDados::Mensal).contains(trecho)) << dados.Falha(ParteDados::Mensal).toStdString();
        EXPECT_TRUE(dados.Mensal().Estacoes().empty());
        break;
    case Parte::Sedes:
        EXPECT_TRUE(dados.Falha(ParteDados::Sedes).contains(trecho)) << dados.Falha(ParteDados::Sedes).toStdString();
        EXPECT_EQ(dados.Sedes(), nullptr);
        break;
    case Parte::SoManifesto:
        break;
    }
}

const Alteracao Nada = [](const QString&) {};

const auto kDanosVisiveis = testing::Values(
    // A neighbouring state's station, which ERSP.bin does not hold: its R against its
    // months.
    Dano{"RDeVizinhaVezes110", "modelo.ini", MultiplicaCampo("modelo.ini", "estacao = 83769;", ';', 4, 1.10),
         Parte::Modelo, "os doze meses da estação 83769 (Jacarezinho) somam"},
    Dano{"RDeVizinhaVezes101", "modelo.ini", MultiplicaCampo("modelo.ini", "estacao = 83769;", ';', 4, 1.01),
         Parte::Modelo, "os doze meses da estação 83769 (Jacarezinho) somam"},
    Dano{"ErroDeDigitacaoNoR", "modelo.ini", MultiplicaCampo("modelo.ini", "estacao = 83729;", ';', 4, 10.0),
         Parte::Modelo, "a estação Campinas tem R 6665.79"},
    // A station's altitude or position in the model.
    Dano{"AltitudeDeCampinas", "modelo.ini", MultiplicaCampo("modelo.ini", "estacao = 83729;", ';', 3, 3.0),
         Parte::Modelo, "a estação Campinas tem altitude 663 m"},
    Dano{"VizinhasTrocadas", "modelo.ini", TrocaPosicoes("estacao = 83769;", "estacao = 83681;"), Parte::Modelo,
         "está em outra posição"},
    // A station the model left out of its training, no longer named so.
    Dano{"ForaApagada", "modelo.ini", TrocaLinha("modelo.ini", "fora = 83574;", ""), Parte::Mensal,
         "a estação 83574 (Frutal)"},
    // The relief grid the model was not trained on.
    Dano{"GradeDeNorteASul", "sp_alt.txt", Reescreve("sp_alt.txt", GradeInvertida), Parte::Modelo,
         "outra grade de relevo"},
    Dano{"GradeZerada", "sp_alt.txt", Reescreve("sp_alt.txt", [](const QByteArray& t) { return GradeVezes(t, 0); }),
         Parte::Modelo, "outra grade de relevo"},
    Dano{"GradeEmPes", "sp_alt.txt",
         Reescreve("sp_alt.txt", [](const QByteArray& t) { return GradeVezes(t, 1 / 0.3048); }), Parte::Modelo,
         "outra grade de relevo"},
    Dano{"ModeloDeOutraGrade", "modelo.ini",
         TrocaLinha("modelo.ini", "grade_relevo =",
                    "grade_relevo = 0000000000000000000000000000000000000000000000000000000000000000;592;969"),
         Parte::Modelo, "outra grade de relevo"},
    // The monthly values: a station added, moved or deleted, or months that do not add up.
    Dano{"EstacaoAMaisNoMensal", "mensal.txt",
         Reescreve("mensal.txt",
                   [](const QByteArray& t) {
                       return t + "99999;Inventada;SP;-22.5;-47.5;600;1000;900;700;200;100;50;40;50;150;600;700;"
                                  "1000\n";
                   }),
         Parte::Mensal, "a estação 99999 (Inventada)"},
    Dano{"EstacaoMovidaNoMensal", "mensal.txt",
         TrocaLinha("mensal.txt", "83729;",
                    "83729;Campinas;SP;-22.95;-47.083333333333336;663.25;1476.24;1313.92;547.66;132.27;97.50;"
                    "116.67;116.28;49.39;166.75;721.06;677.89;1250.15"),
         Parte::Mensal, "a estação 83729 (Campinas) está em outra posição"},
    Dano{"VizinhaApagadaDoMensal", "mensal.txt", TrocaLinha("mensal.txt", "83769;", ""), Parte::Mensal,
         "a estação 83769 (Jacarezinho) do modelo"},
    Dano{"MesesVezesDez", "mensal.txt", MultiplicaCampo("mensal.txt", "83729;", ';', 6, 10.0), Parte::Mensal,
         "os doze meses da estação 83729 (Campinas) somam"},
    Dano{"MesesDoModeloVezesDez", "mensal.txt", MultiplicaCampo("mensal.txt", "83579;", ';', 6, 10.0), Parte::Mensal,
         "os doze meses da estação 83579 (Araxá) somam"},
    // Every key the method needs.
    Dano{"PesoDaAltitudeLocalApagado", "modelo.ini", TrocaLinha("modelo.ini", "peso_altitude_local =", ""),
         Parte::Modelo, "falta a chave \"peso_altitude_local\""},
    Dano{"PepitaApagada", "modelo.ini", TrocaLinha("modelo.ini", "pepita =", ""), Parte::Modelo,
         "falta a chave \"pepita\""},
    Dano{"GradeDoTreinoApagada", "modelo.ini", TrocaLinha("modelo.ini", "grade_relevo =", ""), Parte::Modelo,
         "falta a chave \"grade_relevo\""},
    // The seats' altitudes: one row per locality of ERSP.bin, under its name as stored.
    Dano{"SedesCortadas", "altitudes-sedes.csv",
         Reescreve("altitudes-sedes.csv", [](const QByteArray& t) { return Primeiras(t, 300); }), Parte::Sedes,
         "falta a sede de"},
    Dano{"SedeComErroDeDigitacao", "altitudes-sedes.csv",
         TrocaLinha("altitudes-sedes.csv", "3509502;", "3509502;Campinass;689"), Parte::Sedes,
         "falta a sede de Campinas,"},
    Dano{"SedeEmOutraCaixa", "altitudes-sedes.csv",
         TrocaLinha("altitudes-sedes.csv", "3509502;", "3509502;CAMPINAS;689"), Parte::Sedes,
         "falta a sede de Campinas,"},
    Dano{"SedeEmNfd", "altitudes-sedes.csv",
         TrocaLinha("altitudes-sedes.csv", "3500402;",
                    QStringLiteral("3500402;Águas da Prata;833").normalized(QString::NormalizationForm_D).toUtf8()),
         Parte::Sedes, "falta a sede de Águas da Prata,"},
    Dano{"SedeAMais", "altitudes-sedes.csv",
         Reescreve("altitudes-sedes.csv", [](const QByteArray& t) { return t + "3599999;Inventada;600\n"; }),
         Parte::Sedes, "a sede \"Inventada\" não é uma localidade"},
    Dano{"CodigoDeSedeRepetido", "altitudes-sedes.csv",
         TrocaLinha("altitudes-sedes.csv", "3500204;", "3500105;Adolfo;425"), Parte::Sedes,
         "o código 3500105 aparece de novo"});

// Changes inside every documented range, a model deleted, a file added: only the manifest
// sees them.
const auto kDanosSoDoManifesto = testing::Values(
    Dano{"PepitaZero", "modelo.ini", TrocaLinha("modelo.ini", "pepita =", "pepita = 0"), Parte::SoManifesto, ""},
    Dano{"ModeloApagado", "modelo.ini", [](const QString& pasta) { QFile::remove(QDir(pasta).filePath("modelo.ini")); },
         Parte::SoManifesto, ""},
    Dano{"ArquivoAcrescentado", "mensal2.txt",
         [](const QString& pasta) {
             QFile::copy(QDir(pasta).filePath("mensal.txt"), QDir(pasta).filePath("mensal2.txt"));
         },
         Parte::SoManifesto, ""});

const auto kNomeDoDano = [](const auto& info) { return std::string(info.param.nome); };
INSTANTIATE_TEST_SUITE_P(Visiveis, DanosNaPasta, kDanosVisiveis, kNomeDoDano);
INSTANTIATE_TEST_SUITE_P(SoDoManifesto, DanosNaPasta, kDanosSoDoManifesto, kNomeDoDano);
INSTANTIATE_TEST_SUITE_P(Danos, DanosVisiveis, kDanosVisiveis, kNomeDoDano);

// The shipped folder vouches for itself: its manifest lists every file, each matches, and
// the cross-checks find nothing; without the manifest it says once that it cannot be
// verified, and gives the same numbers.
TEST(PastaDistribuida, ConfereESemManifestoSoAvisa)
{
    PastaDados dados;
    dados.Carrega(kDados);
    EXPECT_TRUE(dados.Avisos().isEmpty()) << dados.Avisos().join(u'\n').toStdString();
    for (const ParteDados parte :
         {ParteDados::Rede, ParteDados::Modelo, ParteDados::Grade, ParteDados::Sedes, ParteDados::Mensal})
        EXPECT_EQ(dados.Falha(parte), QString()) << static_cast<int>(parte);
    const auto campinas = dados.EstimaEmGraus(22.9, 47.06);
    ASSERT_TRUE(campinas);

    QTemporaryDir pasta;
    for (const QString& nome : QDir(kDados).entryList(QDir::Files))
        if (nome != QLatin1String(kArquivoManifesto)) {
            ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta.filePath(nome)));
        }
    PastaDados antiga;
    antiga.Carrega(pasta.path());
    ASSERT_EQ(antiga.Avisos().size(), 1);
    EXPECT_TRUE(antiga.Avisos().front().contains(QStringLiteral("não tem manifesto")));
    const auto mesmo = antiga.EstimaEmGraus(22.9, 47.06);
    ASSERT_TRUE(mesmo);
    EXPECT_EQ(mesmo->estimativa.valor, campinas->estimativa.valor);

    // Rebuilt by the data tool's own function, the manifest is the shipped one byte for byte.
    EXPECT_EQ(TextoManifesto(ManifestoDaPasta(kDados)), Le(QDir(kDados).filePath(kArquivoManifesto)));
}

// A manifest that cannot be trusted fails the folder, naming it.
TEST(ManifestoRuim, ERecusadoComONome)
{
    const QByteArray bom = Le(QDir(kDados).filePath(kArquivoManifesto));
    QByteArray versaoErrada = bom;
    versaoErrada.replace("versao_dados = ", "versao_dados = 0");
    for (const QByteArray& texto :
         {QByteArray("formato = 1\n"), versaoErrada, QByteArray(bom).replace("arquivo = ", "arquivo=")}) {
        QTemporaryDir pasta;
        for (const QString& nome : QDir(kDados).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta.filePath(nome)));
        Grava(pasta.filePath(kArquivoManifesto), texto);
        PastaDados dados;
        try {
            dados.Carrega(pasta.path());
            FAIL() << "manifesto ruim aceito";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(QDir::toNativeSeparators(pasta.filePath(kArquivoManifesto))))
                << e.what();
        }
    }
}

} // namespace
