#include "location/MinhasEstacoes.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCampos = 7;

[[noreturn]] void Recusa(const QString& motivo) { throw EConvertError(motivo.toStdString()); }

double PositivoDoTexto(QStringView texto, const char* campo)
{
    bool ok = false;
    const double valor = texto.trimmed().toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(valor) || !(valor > 0.0))
        Recusa(QStringLiteral("%1 deve ser um número positivo, não \"%2\"")
                   .arg(QLatin1String(campo), TextoParaMensagem(texto)));
    return valor;
}

QString NumeroCurto(double valor) { return QString::number(valor, 'g', QLocale::FloatingPointShortest); }

QString Local(const QString& arquivo) { return QDir::toNativeSeparators(arquivo); }

} // namespace

QString ArquivoMinhasEstacoes()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("pluviar-sp/minhas-estacoes.csv"));
}

MinhaEstacao MinhaEstacaoDaLinha(QStringView linha)
{
    const QList<QStringView> campos = linha.split(u';');
    if (campos.size() != kCampos)
        Recusa(QStringLiteral("a linha deve ter %1 campos separados por ponto e vírgula (%2), não %3")
                   .arg(kCampos)
                   .arg(QLatin1String(CabecalhoMinhasEstacoes))
                   .arg(campos.size()));
    MinhaEstacao e;
    e.nome = campos[0].trimmed().toString();
    if (e.nome.isEmpty())
        Recusa(QStringLiteral("falta o nome da estação"));
    e.latitudeSegundos = SegundosDoTexto(campos[1], Eixo::Latitude);
    e.longitudeSegundos = SegundosDoTexto(campos[2], Eixo::Longitude);
    const std::optional<double> altitude = AltitudeDoTexto(campos[3]);
    if (!altitude)
        Recusa(QStringLiteral("falta a altitude (altitude_m)"));
    if (!(*altitude >= AltitudeMinima && *altitude <= AltitudeMaxima) || *altitude != std::round(*altitude))
        Recusa(QStringLiteral("a altitude deve ser um número inteiro de metros de %1 a %2, não \"%3\"")
                   .arg(AltitudeMinima)
                   .arg(AltitudeMaxima)
                   .arg(TextoParaMensagem(campos[3])));
    e.altitude = static_cast<std::int32_t>(*altitude);
    e.erosividade = PositivoDoTexto(campos[4], "r");
    e.meiaLargura90 = PositivoDoTexto(campos[5], "meia_largura_90");
    e.fonte = campos[6].trimmed().toString();
    if (e.fonte.isEmpty())
        Recusa(QStringLiteral("falta a fonte do valor"));
    return e;
}

QString LinhaDaMinhaEstacao(const MinhaEstacao& e)
{
    return QStringList{e.nome,
                       TextoDeSegundos(e.latitudeSegundos),
                       TextoDeSegundos(e.longitudeSegundos),
                       QString::number(e.altitude),
                       NumeroCurto(e.erosividade),
                       NumeroCurto(e.meiaLargura90),
                       e.fonte}
        .join(u';');
}

std::vector<MinhaEstacao> LeMinhasEstacoes(const QString& arquivo)
{
    const QString nome = Local(arquivo);
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoMinhasEstacoes);
    if (conteudo.ausente)
        return {};
    if (!conteudo.falha.isEmpty())
        throw EInOutError(QStringLiteral("O arquivo de estações do usuário \"%1\" não pode ser lido: %2")
                              .arg(nome, conteudo.falha)
                              .toStdString());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8(conteudo.bytes);
    if (utf8.hasError())
        throw EInOutError(
            QStringLiteral("O arquivo de estações do usuário \"%1\" não está em UTF-8.").arg(nome).toStdString());
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    const QList<QStringView> linhas = QStringView(texto).split(u'\n');
    std::vector<MinhaEstacao> estacoes;
    bool cabecalho = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QStringView linha = linhas[i];
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        const auto erro = [&](const QString& motivo) {
            return EInOutError(QStringLiteral("O arquivo de estações do usuário \"%1\", linha %2: %3. Nenhuma "
                                              "estação dele foi usada.")
                                   .arg(nome)
                                   .arg(i + 1)
                                   .arg(motivo)
                                   .toStdString());
        };
        if (!cabecalho) {
            if (linha.trimmed() != QLatin1String(CabecalhoMinhasEstacoes))
                throw erro(QStringLiteral("o cabeçalho deve ser %1").arg(QLatin1String(CabecalhoMinhasEstacoes)));
            cabecalho = true;
            continue;
        }
        try {
            MinhaEstacao e = MinhaEstacaoDaLinha(linha);
            if (std::any_of(estacoes.begin(), estacoes.end(), [&](const MinhaEstacao& o) { return o.nome == e.nome; }))
                throw EConvertError(
                    QStringLiteral("a estação \"%1\" aparece mais de uma vez").arg(e.nome).toStdString());
            estacoes.push_back(std::move(e));
        } catch (const EConvertError& e) {
            throw erro(QString::fromUtf8(e.what()));
        }
    }
    if (!cabecalho && !texto.trimmed().isEmpty())
        throw EInOutError(QStringLiteral("O arquivo de estações do usuário \"%1\" não tem o cabeçalho %2.")
                              .arg(nome, QLatin1String(CabecalhoMinhasEstacoes))
                              .toStdString());
    return estacoes;
}

void GravaMinhasEstacoes(const QString& arquivo, const std::vector<MinhaEstacao>& estacoes)
{
    const QString nome = Local(arquivo);
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EInOutError(QStringLiteral("A pasta do arquivo \"%1\" não pôde ser criada.").arg(nome).toStdString());
    QByteArray bytes = QByteArray(CabecalhoMinhasEstacoes) + '\n';
    for (const MinhaEstacao& e : estacoes)
        bytes += LinhaDaMinhaEstacao(e).toUtf8() + '\n';
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        throw EInOutError(QStringLiteral("O arquivo de estações do usuário \"%1\" não pôde ser gravado: %2")
                              .arg(nome, saida.errorString())
                              .toStdString());
}

void AcrescentaMinhaEstacao(const QString& arquivo, const MinhaEstacao& estacao)
{
    // What is written must read back as this station: a ";" or a line break in a text
    // would split it.
    const MinhaEstacao relida = MinhaEstacaoDaLinha(LinhaDaMinhaEstacao(estacao));
    if (relida.nome != estacao.nome || relida.fonte != estacao.fonte)
        throw EConvertError("o nome e a fonte não podem ter ponto e vírgula, quebra de linha nem espaços nas pontas");
    std::vector<MinhaEstacao> estacoes = LeMinhasEstacoes(arquivo);
    if (std::any_of(estacoes.begin(), estacoes.end(), [&](const MinhaEstacao& o) { return o.nome == estacao.nome; }))
        throw EInOutError(QStringLiteral("Já há uma estação do usuário chamada \"%1\" em \"%2\".")
                              .arg(estacao.nome, Local(arquivo))
                              .toStdString());
    estacoes.push_back(relida);
    GravaMinhasEstacoes(arquivo, estacoes);
}

bool RemoveMinhaEstacao(const QString& arquivo, const QString& nome)
{
    std::vector<MinhaEstacao> estacoes = LeMinhasEstacoes(arquivo);
    const auto fim =
        std::remove_if(estacoes.begin(), estacoes.end(), [&](const MinhaEstacao& e) { return e.nome == nome; });
    if (fim == estacoes.end())
        return false;
    estacoes.erase(fim, estacoes.end());
    GravaMinhasEstacoes(arquivo, estacoes);
    return true;
}
