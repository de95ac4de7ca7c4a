#include "location/ManifestoPasta.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "estimation/ArquivoModelo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringList>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Nativo(const QString& arquivo) { return QDir::toNativeSeparators(arquivo); }

[[noreturn]] void Erro(const QString& arquivo, const QString& detalhe)
{
    throw EInOutError(
        QStringLiteral("Manifesto da pasta de dados \"%1\": %2").arg(Nativo(arquivo), detalhe).toStdString());
}

// A bare file name of the folder: no path, nothing that leaves it, no control character.
bool NomeSimples(const QString& nome)
{
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.size() > 255)
        return false;
    return std::none_of(nome.begin(), nome.end(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c == u';' || c.unicode() < 0x20; });
}

bool Hexadecimal(const QString& texto)
{
    return texto.size() == 64 && std::all_of(texto.begin(), texto.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

QByteArray LinhasArquivos(const std::vector<ArquivoManifesto>& arquivos)
{
    QByteArray linhas;
    for (const ArquivoManifesto& a : arquivos)
        linhas += "arquivo = " + a.sha256 + ';' + QByteArray::number(a.tamanho) + ';' + a.nome.toUtf8() + '\n';
    return linhas;
}

QString Versao(const std::vector<ArquivoManifesto>& arquivos)
{
    return QString::fromLatin1(Sha256Hex(LinhasArquivos(arquivos)).left(16));
}

// A file of the folder, read as every loader reads its files.
QByteArray ConteudoDe(const QString& arquivo)
{
    ConteudoArquivo c = LeArquivoRegular(arquivo, LimiteArquivoMatriz);
    if (!c.falha.isEmpty())
        throw EInOutError(QStringLiteral("%1: %2").arg(Nativo(arquivo), c.falha).toStdString());
    return std::move(c.bytes);
}

// The size and SHA-256 of a regular file (a link to one followed), read in pieces into one
// small buffer: hashing a folder then allocates nothing the size of its files. Empty
// sha256 when it is not a regular file or cannot be read; never reads more than
// `limite` + 1 bytes.
struct Resumo {
    qint64 tamanho = 0;
    QByteArray sha256;
    bool ausente = false;
};
Resumo ResumoDoArquivo(const QString& arquivo, qint64 limite)
{
    Resumo r;
    const QByteArray nome = QFile::encodeName(arquivo);
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.ausente = errno == ENOENT && NadaNoCaminho(arquivo);
        return r;
    }
    const auto fecha = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return r;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!contexto || EVP_DigestInit_ex(contexto.get(), EVP_sha256(), nullptr) != 1)
        return r;
    static thread_local std::vector<char> pedaco(1 << 18);
    for (;;) {
        const ssize_t n = ::read(fd, pedaco.data(), pedaco.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return r;
        if (n == 0)
            break;
        r.tamanho += n;
        if (r.tamanho > limite)
            return r;
        if (EVP_DigestUpdate(contexto.get(), pedaco.data(), static_cast<std::size_t>(n)) != 1)
            return r;
    }
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(contexto.get(), resumo, &tamanho) != 1 || tamanho != 32)
        return r;
    r.sha256 = QByteArray(reinterpret_cast<const char*>(resumo), 32).toHex();
    return r;
}

} // namespace

QString ComandoReconstroiPasta(const QString& pasta)
{
    return QStringLiteral("tools/dados/reconstroi.sh, no código-fonte do programa; dados editados de propósito "
                          "pedem um novo manifesto: pluviar-dados manifesto %1")
        .arg(Nativo(pasta));
}

QByteArray Sha256Hex(const QByteArray& bytes)
{
    // OpenSSL's SHA-256 uses the processor's SHA instructions where it has them: the files
    // of a folder (3.2 MB) hash in about a tenth of the time Qt's portable code takes,
    // which keeps the check from showing at start.
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    if (EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), resumo, &tamanho, EVP_sha256(),
                   nullptr) != 1 ||
        tamanho != 32)
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QByteArray(reinterpret_cast<const char*>(resumo), 32).toHex();
}

std::vector<QString> ArquivosDaPasta(const QString& pasta)
{
    std::vector<QString> nomes;
    const QDir dir(pasta);
    // Hidden and special entries too: a FIFO or a link dropped in the folder is an entry
    // the manifest does not vouch for.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.isDir() && !info.isSymLink())
            continue;
        if (info.fileName() == QLatin1String(kArquivoManifesto))
            continue;
        nomes.push_back(info.fileName());
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

Manifesto ManifestoDaPasta(const QString& pasta)
{
    Manifesto m;
    for (const QString& nome : ArquivosDaPasta(pasta)) {
        if (!NomeSimples(nome))
            throw EInOutError(QStringLiteral("%1: nome de arquivo que o manifesto não aceita")
                                  .arg(Nativo(QDir(pasta).filePath(nome)))
                                  .toStdString());
        const QByteArray bytes = ConteudoDe(QDir(pasta).filePath(nome));
        m.arquivos.push_back({nome, bytes.size(), Sha256Hex(bytes)});
    }
    if (m.arquivos.empty() || m.arquivos.size() > std::size_t(MaximoArquivosManifesto))
        throw ERangeError(QStringLiteral("%1: a pasta tem %2 arquivos; o manifesto aceita de 1 a %3")
                              .arg(Nativo(pasta))
                              .arg(m.arquivos.size())
                              .arg(MaximoArquivosManifesto)
                              .toStdString());
    const QString modelo = QDir(pasta).filePath(QLatin1String(kArquivoModelo));
    m.metodo = NadaNoCaminho(modelo) ? QStringLiteral("nenhum")
                                     : QString::fromLatin1(NomeMetodo(LeArquivoModelo(modelo).metodo));
    m.versao = Versao(m.arquivos);
    return m;
}

QByteArray TextoManifesto(const Manifesto& m)
{
    QByteArray s = "# Manifesto da pasta de dados do Pluviar SP: cada arquivo da pasta, com o tamanho em\n"
                   "# bytes e o SHA-256. Os programas recusam a pasta se um arquivo mudar, faltar ou sobrar.\n"
                   "# Gravado por pluviar-dados manifesto (e por pluviar-treina treinar); quem edita os\n"
                   "# dados de propósito grava um novo manifesto com eles.\n";
    s += "formato = 1\n";
    s += "versao_dados = " + m.versao.toUtf8() + '\n';
    s += "metodo = " + m.metodo.toUtf8() + '\n';
    s += "arquivos = " + QByteArray::number(qsizetype(m.arquivos.size())) + '\n';
    s += "# arquivo = sha256;tamanho (bytes);nome\n";
    s += LinhasArquivos(m.arquivos);
    return s;
}

void GravaManifesto(const QString& pasta)
{
    const QByteArray texto = TextoManifesto(ManifestoDaPasta(pasta));
    const QString arquivo = QDir(pasta).filePath(QLatin1String(kArquivoManifesto));
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size() || !f.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(Nativo(arquivo), f.errorString()).toStdString());
}

Manifesto LeManifesto(const QString& arquivo)
{
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoManifesto);
    if (!conteudo.falha.isEmpty())
        Erro(arquivo, conteudo.falha);
    std::map<QString, std::pair<QString, int>> valores;
    Manifesto m;
    std::set<QString> nomes;
    const QStringList linhas = QString::fromUtf8(conteudo.bytes).split(u'\n');
    for (int n = 0; n < linhas.size(); ++n) {
        const QString& linha = linhas[n];
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        const qsizetype igual = linha.indexOf(QLatin1String(" = "));
        if (igual <= 0)
            Erro(arquivo, QStringLiteral("linha %1 sem \"chave = valor\"").arg(n + 1));
        const QString chave = linha.left(igual);
        const QString valor = linha.mid(igual + 3);
        if (chave == u"arquivo") {
            if (m.arquivos.size() >= std::size_t(MaximoArquivosManifesto))
                Erro(
                    arquivo,
                    QStringLiteral("mais de %1 linhas \"arquivo\" (linha %2)").arg(MaximoArquivosManifesto).arg(n + 1));
            const QStringList campos = valor.split(u';');
            bool ok = false;
            const qint64 tamanho = campos.size() == 3 ? campos[1].toLongLong(&ok) : -1;
            if (campos.size() != 3 || !Hexadecimal(campos[0]) || !ok || tamanho < 0 || !NomeSimples(campos[2]) ||
                campos[2] == QLatin1String(kArquivoManifesto))
                Erro(arquivo, QStringLiteral("linha \"arquivo\" inválida (linha %1)").arg(n + 1));
            if (!nomes.insert(campos[2]).second)
                Erro(arquivo, QStringLiteral("o arquivo %1 aparece duas vezes (linha %2)").arg(campos[2]).arg(n + 1));
            m.arquivos.push_back({campos[2], tamanho, campos[0].toLatin1()});
        } else if (chave == u"formato" || chave == u"versao_dados" || chave == u"metodo" || chave == u"arquivos") {
            if (!valores.emplace(chave, std::pair(valor, n + 1)).second)
                Erro(arquivo, QStringLiteral("chave \"%1\" repetida (linha %2)").arg(chave).arg(n + 1));
        } else {
            Erro(arquivo, QStringLiteral("chave desconhecida (linha %1)").arg(n + 1));
        }
    }
    for (const char* chave : {"formato", "versao_dados", "metodo", "arquivos"})
        if (!valores.contains(QLatin1String(chave)))
            Erro(arquivo, QStringLiteral("falta a chave \"%1\"").arg(QLatin1String(chave)));
    if (valores.at(QStringLiteral("formato")).first != u"1")
        Erro(arquivo, QStringLiteral("formato desconhecido (esperado 1)"));
    bool ok = false;
    const qsizetype quantos = valores.at(QStringLiteral("arquivos")).first.toLongLong(&ok);
    if (!ok || quantos < 1 || std::size_t(quantos) != m.arquivos.size())
        Erro(arquivo,
             QStringLiteral("a chave \"arquivos\" não confere com as %1 linhas \"arquivo\"").arg(m.arquivos.size()));
    std::sort(m.arquivos.begin(), m.arquivos.end(),
              [](const ArquivoManifesto& a, const ArquivoManifesto& b) { return a.nome < b.nome; });
    m.versao = valores.at(QStringLiteral("versao_dados")).first;
    m.metodo = valores.at(QStringLiteral("metodo")).first;
    if (m.versao != Versao(m.arquivos))
        Erro(arquivo, QStringLiteral("a versão \"%1\" não é a da lista de arquivos").arg(m.versao.left(64)));
    return m;
}

QString ConfereManifesto(const Manifesto& manifesto, const QString& pasta)
{
    const QString manifestoArquivo = Nativo(QDir(pasta).filePath(QLatin1String(kArquivoManifesto)));
    const auto alterado = [&](const QString& nome, const QString& como) {
        return QStringLiteral("O arquivo %1 %2 depois que a pasta de dados foi montada (o manifesto %3 não o "
                              "confirma). Para reconstruir a pasta: %4.")
            .arg(Nativo(QDir(pasta).filePath(nome)), como, manifestoArquivo, ComandoReconstroiPasta(pasta));
    };
    std::set<QString> listados;
    for (const ArquivoManifesto& a : manifesto.arquivos)
        listados.insert(a.nome);
    for (const QString& nome : ArquivosDaPasta(pasta))
        if (!listados.contains(nome))
            return alterado(nome, QStringLiteral("foi acrescentado"));
    for (const ArquivoManifesto& a : manifesto.arquivos) {
        const Resumo r = ResumoDoArquivo(QDir(pasta).filePath(a.nome), a.tamanho);
        if (r.ausente)
            return alterado(a.nome, QStringLiteral("foi apagado"));
        if (r.tamanho != a.tamanho || r.sha256 != a.sha256)
            return alterado(a.nome, QStringLiteral("foi alterado"));
    }
    return {};
}
