#include "location/AltitudesSedes.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "location/ConsultaLocal.h"

#include <QDir>
#include <QSet>
#include <QStringList>

namespace {

// 645 lines of some 40 bytes: anything far larger is not this table.
constexpr qint64 kTamanhoMaximo = 1 << 20;

[[noreturn]] void Erro(const QString& arquivo, const QString& detalhe)
{
    throw EInOutError(QStringLiteral("Arquivo de altitudes das sedes \"%1\": %2")
                          .arg(QDir::toNativeSeparators(arquivo), detalhe)
                          .toStdString());
}

} // namespace

AltitudesSedes AltitudesSedes::Le(const QString& arquivo)
{
    // Only a regular file, and no buffer of the cap's size for a table of 15 kB.
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, kTamanhoMaximo);
    if (!conteudo.falha.isEmpty())
        Erro(arquivo, conteudo.falha);
    const QByteArray& bytes = conteudo.bytes;

    QStringList linhas = QString::fromUtf8(bytes).split(u'\n');
    if (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty() || linhas[0].trimmed().remove(QChar(0xFEFF)) != QLatin1String("codigo_ibge;nome;altitude_m"))
        Erro(arquivo, QStringLiteral("falta o cabeçalho \"codigo_ibge;nome;altitude_m\""));
    AltitudesSedes r;
    QHash<QString, qsizetype> linhaDoCodigo;
    for (qsizetype n = 1; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        const QStringList campos = linha.split(u';');
        bool codigoOk = false, altitudeOk = false;
        if (campos.size() == 3) {
            campos[0].toInt(&codigoOk);
            codigoOk = codigoOk && campos[0].size() == 7;
        }
        const int altitude = campos.size() == 3 ? campos[2].trimmed().toInt(&altitudeOk) : 0;
        const QString nome = campos.value(1).trimmed();
        if (!codigoOk || !altitudeOk || nome.isEmpty() || altitude < AltitudeMinima || altitude > AltitudeMaxima)
            Erro(arquivo, QStringLiteral("linha %1 inválida: \"%2\"").arg(n + 1).arg(linha.left(80)));
        if (r.altitudes_.contains(nome))
            Erro(arquivo, QStringLiteral("a sede \"%1\" aparece de novo na linha %2").arg(nome).arg(n + 1));
        if (linhaDoCodigo.contains(campos[0]))
            Erro(arquivo, QStringLiteral("o código %1 aparece de novo na linha %2").arg(campos[0]).arg(n + 1));
        linhaDoCodigo.insert(campos[0], n + 1);
        r.altitudes_.insert(nome, altitude);
    }
    return r;
}

std::optional<std::int32_t> AltitudesSedes::Altitude(const QString& nome) const
{
    const auto i = altitudes_.constFind(nome);
    if (i == altitudes_.cend())
        return std::nullopt;
    return *i;
}

QString ConfereSedesComLocalidades(const AltitudesSedes& sedes, const std::vector<QString>& localidades,
                                   const QString& arquivoSedes, const QString& arquivoTabela)
{
    const QString prefixo =
        QStringLiteral("Arquivo de altitudes das sedes \"%1\": ").arg(QDir::toNativeSeparators(arquivoSedes));
    QSet<QString> nomes;
    for (const QString& nome : localidades) {
        nomes.insert(nome);
        if (!sedes.Altitude(nome))
            return prefixo + QStringLiteral("falta a sede de %1, localidade de %2 (o nome deve ser o mesmo, letra a "
                                            "letra)")
                                 .arg(nome, QDir::toNativeSeparators(arquivoTabela));
    }
    for (const QString& nome : sedes.Nomes())
        if (!nomes.contains(nome))
            return prefixo + QStringLiteral("a sede \"%1\" não é uma localidade de %2")
                                 .arg(nome.left(80), QDir::toNativeSeparators(arquivoTabela));
    return {};
}

std::optional<AltitudesSedes> CarregaAltitudesSedes(const QString& pasta)
{
    const QString arquivo = QDir(pasta).filePath(QLatin1String(kArquivoAltitudesSedes));
    // Only nothing under the name is a folder without the table: a broken link is one that
    // fails.
    if (NadaNoCaminho(arquivo))
        return std::nullopt;
    return AltitudesSedes::Le(arquivo);
}
