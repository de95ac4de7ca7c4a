#pragma once
// Reading a data file whole, safely: only a regular file is opened (a FIFO or a device
// under a data file's name would block the program or feed it for ever), and never more
// than a cap chosen for that file, checked before anything is allocated.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The caps on the data folder's files, far above what real use needs (the shipped files
// take 2.3 MB, 60 kB, 13 kB, 8 kB and, for the outline, 690 kB).
inline constexpr qint64 LimiteArquivoMatriz = 64LL << 20;   // a text matrix (the altitude grid, 2.3 MB)
inline constexpr qint64 LimiteArquivoBD = 16LL << 20;       // ERSP.bin: 65,535 records of each table fit
inline constexpr qint64 LimiteArquivoMensal = 4LL << 20;    // mensal.txt
inline constexpr qint64 LimiteArquivoModelo = 4LL << 20;    // modelo.ini
inline constexpr qint64 LimiteArquivoContorno = 64LL << 20; // each of sp_lim.shp, .shx and .dbf

struct ConteudoArquivo {
    QByteArray bytes;
    // Empty when the file was read; else why not, in Portuguese, without the file's name
    // ("o arquivo não existe", "o nome é de um FIFO, não de um arquivo comum", ...).
    QString falha;
    // Nothing at all under the name: not even a broken link.
    bool ausente = false;
};

// The whole of the regular file `arquivo` (a link to one is followed), at most `limite`
// bytes; never throws.
ConteudoArquivo LeArquivoRegular(const QString& arquivo, qint64 limite);

// A regular file read in pieces, for files too large to hold whole (a rain record of a
// century). The same checks as LeArquivoRegular when it opens; the cap counts the bytes
// read, so a file that grows while it is read stops at it.
class LeitorRegular {
public:
    LeitorRegular() = default;
    ~LeitorRegular();
    LeitorRegular(const LeitorRegular&) = delete;
    LeitorRegular& operator=(const LeitorRegular&) = delete;

    // Opens `arquivo`, at most `limite` bytes; empty when opened, else why not, in the
    // words of ConteudoArquivo::falha.
    QString Abre(const QString& arquivo, qint64 limite);
    // Up to `tamanho` bytes into `destino`: how many (0 at the end). A read error or the
    // cap passed leave the reason in Falha() and return -1.
    qint64 Le(char* destino, qint64 tamanho);
    const QString& Falha() const { return falha_; }
    // The file's size when it was opened.
    qint64 Tamanho() const { return tamanho_; }

private:
    int fd_ = -1;
    qint64 limite_ = 0;
    qint64 lidos_ = 0;
    qint64 tamanho_ = 0;
    QString falha_;
};

// Whether nothing at all is under the name (lstat finds nothing): a broken link, a loop of
// links or a folder that cannot be searched are there, and fail when read.
bool NadaNoCaminho(const QString& arquivo);

// Why a name that is not a regular file cannot be read or replaced, in Portuguese; `pasta`
// is what is said of a folder, the one case whose wording depends on the use.
QString MotivoNaoComum(mode_t modo, const QString& pasta);
