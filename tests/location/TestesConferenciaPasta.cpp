// The files of a data folder checked against each other once loaded: a copy of the shipped
// folder, one file changed as a careless edit or an attack would, must be refused with the
// files and the station named, never give numbers.

#include "PastaDados.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

const QString kDados = QStringLiteral(PLUVIAR_DADOS);

struct Caso {
    const char* nome;
    const char* arquivo; // the file changed
    const char* linha;   // the start of the line changed
    const char* para;    // what replaces the whole line (with its '\n')
    bool doModelo;       // the model's check fails; else the monthly values'
    const char* trecho;  // must be in the message
};

class ConferenciaPasta : public testing::TestWithParam<Caso> {};

// The months of Campinas as shipped, January multiplied by ten.
QByteArray JaneiroVezesDez(const QByteArray& linha)
{
    QList<QByteArray> campos = linha.split(';');
    campos[6] = QByteArray::number(campos[6].toDouble() * 10.0);
    return campos.join(';');
}

TEST_P(ConferenciaPasta, ArquivosQueDiscordamSaoRecusados)
{
    QTemporaryDir pasta;
    for (const QString& nome : QDir(kDados).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(kDados).filePath(nome), pasta.filePath(nome)));
    const Caso& caso = GetParam();
    if (*caso.arquivo) {
        QFile f(pasta.filePath(QString::fromUtf8(caso.arquivo)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray texto = f.readAll();
        f.close();
        const qsizetype inicio = texto.indexOf(QByteArray("\n") + caso.linha) + 1;
        ASSERT_GT(inicio, 0) << caso.linha;
        const qsizetype fim = texto.indexOf('\n', inicio);
        const QByteArray para =
            *caso.para ? QByteArray(caso.para) : JaneiroVezesDez(texto.mid(inicio, fim - inicio)) + '\n';
        texto.replace(inicio, fim - inicio + 1, para);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }

    PastaDados dados;
    dados.Carrega(pasta.path());
    const QString falhaModelo = dados.FalhaModelo();
    const QString falhaMensal = dados.FalhaMensal();
    if (!*caso.arquivo) {
        EXPECT_EQ(falhaModelo, QString());
        EXPECT_EQ(falhaMensal, QString());
        return;
    }
    const QString& falha = caso.doModelo ? falhaModelo : falhaMensal;
    EXPECT_TRUE(falha.contains(QString::fromUtf8(caso.trecho))) << falha.toStdString();
    EXPECT_TRUE(falha.contains(pasta.filePath(QString::fromUtf8(caso.arquivo)))) << falha.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConferenciaPasta,
    testing::Values(Caso{"PastaDistribuida", "", "", "", false, ""},
                    Caso{"ErroDeDigitacaoNoR", "modelo.ini", "estacao = 83729;",
                         "estacao = 83729;82440;169500;663;66665.792884607025;7010.988608564239;Campinas\n", true,
                         "a estação Campinas tem R 6665.79"},
                    Caso{"MesesVezesDez", "mensal.txt", "83729;", "", false,
                         "os doze meses da estação 83729 (Campinas) somam"},
                    Caso{"MesesDoModeloVezesDez", "mensal.txt", "83579;", "", false,
                         "os doze meses da estação 83579 (Araxá) somam"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
