/*
 * Reads the network's eleven matrices from text files in one folder and checks each one's size and
 * shape. LeMatriz reads a file's bytes and hands them to LeMatrizDeTexto, which reads a row count,
 * a column count and then the numbers. CarregaRede reads the files in the fixed order of its table
 * into a fresh ParametrosRede. Each shape check (FormaErrada) compares a matrix against W1 and W2
 * already read, so the order matters. CarregaRede throws nothing: on a failure it empties the
 * target and records why in falha.
 */
#include "estimation/ParametrosRede.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"
#include "estimation/TokenizadorMatriz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <iterator>
#include <new>
#include <system_error>

namespace {

// Every error about a file leaves here as one EInOutError, "name: reason".
[[noreturn]] void ErroDoArquivo(const QString& nome, const QString& motivo)
{
    throw EInOutError((nome + QStringLiteral(": ") + motivo).toStdString());
}

// The whole file, or EInOutError naming it: only a regular file, of at most
// LimiteArquivoMatriz bytes.
QByteArray Conteudo(const QString& arquivo)
{
    ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoMatriz);
    if (!conteudo.falha.isEmpty())
        ErroDoArquivo(QFileInfo(arquivo).fileName(),
                      QStringLiteral("%1 (%2)").arg(conteudo.falha, QDir::toNativeSeparators(arquivo)));
    return std::move(conteudo.bytes);
}

// Borrows the bytes without copying them, so the view is valid only while bytes lives.
std::string_view Vista(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

// Why m, matrix `k` of the loading order, does not fit the network whose earlier
// matrices are already in p; empty when it fits.
QString FormaErrada(const ParametrosRede& p, const Matriz& m, int k)
{
    struct Forma {
        std::int32_t linhas; // 0: any, at least one
        std::int32_t colunas;
        const char* porque;
    };
    // Only entries from k = 1 on use h1 and h2, which holds because W1 is read at k = 0 and W2 at
    // k = 1.
    const std::int32_t h1 = p.W1.Linhas();
    const std::int32_t h2 = p.W2.Linhas();
    static constexpr const char* kUmaPorEntrada = "uma coluna por entrada: latitude, longitude e altitude";
    static constexpr const char* kUmaSaida = "uma saída";
    // Entries follow the order of kArquivos in CarregaRede, so k indexes both tables. For example,
    // a W1 of 10 rows makes W2 need 10 columns and b1 need 10 × 1.
    const Forma formas[] = {
        {0, 3, kUmaPorEntrada},
        {0, h1, "uma coluna por linha de W1"},
        {1, h2, "uma saída e uma coluna por linha de W2"},
        {h1, 1, "uma linha por linha de W1"},
        {h2, 1, "uma linha por linha de W2"},
        {1, 1, kUmaSaida},
        {-1, -1, nullptr}, // tn is not used by the program
        {3, 1, "uma linha por entrada"},
        {3, 1, "uma linha por entrada"},
        {1, 1, kUmaSaida},
        {1, 1, kUmaSaida},
    };
    const Forma& forma = formas[k];
    if (!forma.porque)
        return {};
    // A row count of 0 in the table accepts any count of one or more.
    const bool linhasBoas = forma.linhas == 0 ? m.Linhas() >= 1 : m.Linhas() == forma.linhas;
    if (linhasBoas && m.Colunas() == forma.colunas)
        return {};
    // For example, for W2 (any rows, h1 columns) with h1 = 10, the message asks for "uma matriz de
    // 10 colunas".
    const QString pedida = forma.linhas == 0
                               ? (forma.colunas == 1 ? QStringLiteral("uma matriz de 1 coluna")
                                                     : QStringLiteral("uma matriz de %1 colunas").arg(forma.colunas))
                               : QStringLiteral("%1 × %2").arg(forma.linhas).arg(forma.colunas);
    return QStringLiteral("o arquivo declara uma matriz %1 × %2, mas a rede pede %3 (%4)")
        .arg(m.Linhas())
        .arg(m.Colunas())
        .arg(pedida, QString::fromUtf8(forma.porque));
}

} // namespace

Matriz& LeMatrizDeTexto(Matriz& m, std::string_view texto, const QString& nomeArquivo)
{
    try {
        TokenizadorMatriz tokens(texto);
        const std::int32_t linhas = tokens.Contagem();
        const std::int32_t colunas = tokens.Contagem();
        // Zero rows means zero numbers, whatever column count is declared.
        const std::size_t total =
            linhas == 0 ? 0 : static_cast<std::size_t>(linhas) * static_cast<std::size_t>(colunas);
        // Checked before sizing, since a dozen bytes may claim gigabytes: each number
        // takes at least two bytes, a separator and a digit.
        if (total > tokens.Restantes() / 2)
            throw EFormatoMatriz(
                QStringLiteral("o arquivo termina antes dos %1 números que declara").arg(total).toStdString(),
                tokens.PosicaoDoFim());
        // Read into a matrix of its own, so that a failure leaves m as it was.
        Matriz nova;
        nova.Dimensiona(linhas, colunas);
        tokens.Numeros(nova.Dados(), total);
        if (!tokens.Terminou())
            throw EFormatoMatriz(
                QStringLiteral("há texto além dos %1 números que o arquivo declara").arg(total).toStdString(),
                tokens.Posicao());
        m = std::move(nova);
        return m;
    } catch (const EFormatoMatriz& e) {
        // Only format errors are turned into "file: reason (linha n)", with the byte position
        // converted to a line number; other exceptions pass through unchanged.
        ErroDoArquivo(
            nomeArquivo,
            QStringLiteral("%1 (linha %2)").arg(QString::fromUtf8(e.what())).arg(LinhaDaPosicao(texto, e.Posicao())));
    }
}

Matriz& LeMatriz(Matriz& m, const QString& arquivo)
{
    // Conteudo has already thrown, naming the file, if it could not be read.
    const QByteArray bytes = Conteudo(arquivo);
    return LeMatrizDeTexto(m, Vista(bytes), QFileInfo(arquivo).fileName());
}

void CarregaRede(ParametrosRede& p, const QString& pastaDados)
{
    // Member pointers let one loop fill each field of ParametrosRede in the loading order.
    static constexpr struct {
        const char* nome;
        Matriz ParametrosRede::*matriz;
    } kArquivos[] = {
        {"W1.txt", &ParametrosRede::W1},     {"W2.txt", &ParametrosRede::W2},     {"W3.txt", &ParametrosRede::W3},
        {"b1.txt", &ParametrosRede::b1},     {"b2.txt", &ParametrosRede::b2},     {"b3.txt", &ParametrosRede::b3},
        {"tn.txt", &ParametrosRede::tn},     {"minp.txt", &ParametrosRede::minp}, {"maxp.txt", &ParametrosRede::maxp},
        {"mint.txt", &ParametrosRede::mint}, {"maxt.txt", &ParametrosRede::maxt},
    };

    // Kept outside the try so that the catches for out-of-memory and unknown errors can name the
    // file being read.
    const char* atual = kArquivos[0].nome;
    QString motivo;
    try {
        // Reading into nova leaves p untouched until all eleven files are read and checked.
        ParametrosRede nova;
        const QDir pasta(pastaDados);
        for (int k = 0; k < static_cast<int>(std::size(kArquivos)); ++k) {
            atual = kArquivos[k].nome;
            LeMatriz(nova.*kArquivos[k].matriz, pasta.filePath(QLatin1String(atual)));
            if (const QString problema = FormaErrada(nova, nova.*kArquivos[k].matriz, k); !problema.isEmpty())
                ErroDoArquivo(QLatin1String(atual), problema);
        }
        p = std::move(nova);
        return;
    } catch (const std::bad_alloc&) {
        motivo = QLatin1String(atual) + QStringLiteral(": memória insuficiente para ler o arquivo");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {
        motivo = QLatin1String(atual) + QStringLiteral(": erro desconhecido");
    }
    // On any failure p becomes an empty network whose falha holds the reason, so callers test
    // falha instead of catching.
    p = ParametrosRede();
    try {
        p.falha = motivo;
    } catch (...) {
        // Out of memory even for the message: the failure stays unexplained, but the
        // loader must still return normally.
    }
}
