#include "common/LeituraArquivo.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Erro(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

QString NaoComum(mode_t modo) { return MotivoNaoComum(modo, QStringLiteral("há uma pasta no lugar do arquivo")); }

QString Grande(qint64 tamanho, qint64 limite)
{
    return QStringLiteral("o arquivo tem %1 bytes, mais que o limite de %2").arg(tamanho).arg(limite);
}

class Descritor {
public:
    explicit Descritor(int fd) : fd_(fd) {}
    ~Descritor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

bool NadaNoCaminho(const QString& arquivo)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(arquivo).constData(), &info) != 0 && errno == ENOENT;
}

namespace {

// Opens the regular file `arquivo` (a link to one is followed) of at most `limite` bytes:
// the descriptor, or -1 with the reason in `falha` (and `ausente` when nothing is there).
int AbreRegular(const QString& arquivo, qint64 limite, QString& falha, bool& ausente, struct stat& info)
{
    const QByteArray nome = QFile::encodeName(arquivo);
    if (::lstat(nome.constData(), &info) != 0) {
        const int erro = errno;
        ausente = erro == ENOENT;
        falha = erro == ENOENT   ? QStringLiteral("o arquivo não existe")
                : erro == EACCES ? QStringLiteral("sem permissão para chegar ao arquivo")
                                 : Erro(erro);
        return -1;
    }
    if (S_ISLNK(info.st_mode) && ::stat(nome.constData(), &info) != 0) {
        const int erro = errno;
        falha = erro == ENOENT  ? QStringLiteral("o nome é um link que não leva a um arquivo")
                : erro == ELOOP ? QStringLiteral("o nome é um laço de links")
                                : Erro(erro);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        falha = NaoComum(info.st_mode);
        return -1;
    }
    if (info.st_size > limite) {
        falha = Grande(info.st_size, limite);
        return -1;
    }
    // O_NONBLOCK: should the name have become a FIFO since, the open does not wait for a
    // writer; the descriptor is checked again below.
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int erro = errno;
        falha = erro == EACCES ? QStringLiteral("sem permissão para ler o arquivo") : Erro(erro);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        falha = NaoComum(info.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ConteudoArquivo LeArquivoRegular(const QString& arquivo, qint64 limite)
{
    ConteudoArquivo r;
    struct stat info {};
    const Descritor fd(AbreRegular(arquivo, limite, r.falha, r.ausente, info));
    if (fd.fd() < 0)
        return r;
    // The size may change while it is read: at most limite + 1 bytes are ever held.
    QByteArray bytes(static_cast<qsizetype>(std::min<qint64>(info.st_size, limite)) + 1, Qt::Uninitialized);
    qint64 lidos = 0;
    for (;;) {
        if (lidos == bytes.size()) {
            if (lidos > limite) {
                r.falha = Grande(lidos, limite);
                return r;
            }
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(limite + 1, lidos * 2 + 4096)));
        }
        const ssize_t n = ::read(fd.fd(), bytes.data() + lidos, static_cast<std::size_t>(bytes.size() - lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.falha = QStringLiteral("não foi possível ler o arquivo: %1").arg(Erro(errno));
            return r;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    if (lidos > limite) {
        r.falha = Grande(lidos, limite);
        return r;
    }
    bytes.resize(static_cast<qsizetype>(lidos));
    r.bytes = std::move(bytes);
    return r;
}

QString MotivoNaoComum(mode_t modo, const QString& pasta)
{
    if (S_ISDIR(modo))
        return pasta;
    if (S_ISFIFO(modo))
        return QStringLiteral("o nome é de um FIFO, não de um arquivo comum");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("o nome é de um dispositivo, não de um arquivo comum");
    if (S_ISSOCK(modo))
        return QStringLiteral("o nome é de um socket, não de um arquivo comum");
    return QStringLiteral("o nome não é de um arquivo comum");
}

LeitorRegular::~LeitorRegular()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString LeitorRegular::Abre(const QString& arquivo, qint64 limite)
{
    if (fd_ >= 0)
        ::close(fd_);
    falha_.clear();
    lidos_ = 0;
    limite_ = limite;
    bool ausente = false;
    struct stat info {};
    fd_ = AbreRegular(arquivo, limite, falha_, ausente, info);
    tamanho_ = fd_ >= 0 ? info.st_size : 0;
    return falha_;
}

qint64 LeitorRegular::Le(char* destino, qint64 tamanho)
{
    if (fd_ < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, destino, static_cast<std::size_t>(tamanho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            falha_ = QStringLiteral("não foi possível ler o arquivo: %1").arg(Erro(errno));
            return -1;
        }
        lidos_ += n;
        if (lidos_ > limite_) {
            falha_ = Grande(lidos_, limite_);
            return -1;
        }
        return n;
    }
}
