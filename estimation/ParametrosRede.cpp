#include "ParametrosRede.h"

#include "Excecoes.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace {

constexpr std::size_t kMaxCaracteresContagem = 32;
constexpr std::size_t kMaxCaracteresNumero = 64;
constexpr char kFimDeArquivo = '\x1A'; // Ctrl-Z

// The data files are written in Windows-1252; a token quoted in a message is shown as
// the user would see it in the file.
std::string TokenParaMensagem(std::string_view token)
{
    QStringDecoder decodificador("windows-1252");
    const QByteArray bytes(token.data(), static_cast<qsizetype>(token.size()));
    const QString texto = decodificador.isValid() ? QString(decodificador(bytes)) : QString::fromLatin1(bytes);
    return texto.toStdString();
}

[[noreturn]] void ErroInteiro(std::string_view token)
{
    throw EConvertError("'" + TokenParaMensagem(token) + "' is not a valid integer value");
}

[[noreturn]] void ErroReal(std::string_view token)
{
    throw EConvertError("'" + TokenParaMensagem(token) + "' is not a valid floating point value");
}

bool EhDigito(char c) { return static_cast<unsigned char>(c - '0') < 10; }

int ValorHexa(char c)
{
    if (EhDigito(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict C-locale conversion, whatever the process locale is.
long double ConverteC(const char* texto, char** fim)
{
#if defined(_WIN32)
    static const _locale_t c = _create_locale(LC_ALL, "C");
    return _strtold_l(texto, fim, c);
#else
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(texto, fim, c);
#endif
}

// Powers of ten that a long double holds exactly: 5^27 < 2^64.
constexpr int kMaxPotenciaExata = 27;
constexpr auto kPotencias = [] {
    struct {
        long double v[kMaxPotenciaExata + 1];
    } p{};
    long double x = 1.0L;
    for (int i = 0; i <= kMaxPotenciaExata; ++i, x *= 10.0L)
        p.v[i] = x;
    return p;
}();

class Leitor {
public:
    explicit Leitor(std::string_view texto) : p_(texto.data()), fim_(texto.data() + texto.size())
    {
        if (const void* z = std::memchr(p_, kFimDeArquivo, texto.size()))
            fim_ = static_cast<const char*>(z);
    }

    std::int32_t Contagem()
    {
        const std::string_view t = Token(kMaxCaracteresContagem);
        if (t.empty())
            return 0;
        std::size_t i = 0;
        const bool negativo = t[0] == '-';
        if (t[0] == '+' || t[0] == '-')
            ++i;
        int base = 10;
        if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
            base = 16;
            ++i;
        } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
            base = 16;
            i += 2;
        }
        if (i == t.size())
            ErroInteiro(t);
        const std::uint64_t limite = negativo ? 0x80000000u : 0x7FFFFFFFu;
        std::uint64_t valor = 0;
        for (; i < t.size(); ++i) {
            const int d = base == 16 ? ValorHexa(t[i]) : (EhDigito(t[i]) ? t[i] - '0' : -1);
            if (d < 0)
                ErroInteiro(t);
            valor = valor * static_cast<unsigned>(base) + static_cast<unsigned>(d);
            if (valor > limite)
                ErroInteiro(t);
        }
        return static_cast<std::int32_t>(negativo ? -static_cast<std::int64_t>(valor)
                                                  : static_cast<std::int64_t>(valor));
    }

    double Numero()
    {
        PulaSeparadores();
        if (p_ == fim_)
            return 0.0;

        // Most tokens (the whole altitude grid) are whole numbers of a few digits: read
        // them in one pass. Up to 19 digits fit a 64-bit integer, and its conversion to
        // double is the single rounding that the extended value would get anyway.
        {
            const char* s = p_;
            const bool negativo = *s == '-';
            if (*s == '+' || *s == '-')
                ++s;
            const char* const digitos = s;
            const char* const limite = fim_ - s > 19 ? s + 19 : fim_;
            std::uint64_t valor = 0;
            for (; s != limite && EhDigito(*s); ++s)
                valor = valor * 10 + static_cast<unsigned>(*s - '0');
            if (s != digitos && (s == fim_ || static_cast<unsigned char>(*s) <= ' ')) {
                p_ = s;
                const double d = static_cast<double>(valor);
                return negativo ? -d : d;
            }
        }

        const std::string_view t = Token(kMaxCaracteresNumero);
        if (t.empty())
            return 0.0;
        const char* s = t.data();
        const char* const fim = s + t.size();
        const bool negativo = *s == '-';
        if (*s == '+' || *s == '-')
            ++s;

        // Up to 19 significant digits are gathered exactly; past that the slow path
        // converts the token as a whole.
        std::uint64_t mantissa = 0;
        int significativos = 0;
        int digitos = 0;
        int expoente10 = 0;
        for (; s != fim && EhDigito(*s); ++s, ++digitos) {
            if (mantissa != 0 || *s != '0') {
                if (significativos < 19)
                    mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
                ++significativos;
            }
        }
        if (s != fim && *s == '.') {
            for (++s; s != fim && EhDigito(*s); ++s, ++digitos) {
                if (mantissa != 0 || *s != '0') {
                    if (significativos < 19)
                        mantissa = mantissa * 10 + static_cast<unsigned>(*s - '0');
                    ++significativos;
                }
                --expoente10;
            }
        }
        if (digitos == 0)
            ErroReal(t);
        if (s != fim && (*s == 'e' || *s == 'E')) {
            ++s;
            const bool expNegativo = s != fim && *s == '-';
            if (s != fim && (*s == '+' || *s == '-'))
                ++s;
            if (s == fim)
                ErroReal(t);
            int e = 0;
            for (; s != fim && EhDigito(*s); ++s)
                if (e < 100000) // far beyond any finite or nonzero value
                    e = e * 10 + (*s - '0');
            expoente10 += expNegativo ? -e : e;
        }
        if (s != fim)
            ErroReal(t);

        if (mantissa == 0)
            return negativo ? -0.0 : 0.0;
        if (significativos <= 19 && expoente10 >= -kMaxPotenciaExata && expoente10 <= kMaxPotenciaExata) {
            // Both operands are exact in extended precision, so one multiplication or
            // division gives the correctly rounded extended value, just as converting
            // the whole token would; then it is rounded to double like any other.
            double d;
            if (expoente10 == 0 && mantissa <= (std::uint64_t{1} << 53)) {
                d = static_cast<double>(mantissa);
            } else {
                long double v = static_cast<long double>(mantissa);
                if (expoente10 >= 0)
                    v *= kPotencias.v[expoente10];
                else
                    v /= kPotencias.v[-expoente10];
                d = static_cast<double>(v);
            }
            return negativo ? -d : d;
        }
        return Lento(t);
    }

private:
    // The next token, cut after `limite` bytes; empty at the end of the text.
    void PulaSeparadores()
    {
        while (p_ != fim_ && static_cast<unsigned char>(*p_) <= ' ')
            ++p_;
    }

    std::string_view Token(std::size_t limite)
    {
        PulaSeparadores();
        const char* const inicio = p_;
        const char* const maximo = fim_ - p_ > static_cast<std::ptrdiff_t>(limite) ? p_ + limite : fim_;
        while (p_ != maximo && static_cast<unsigned char>(*p_) > ' ')
            ++p_;
        return {inicio, static_cast<std::size_t>(p_ - inicio)};
    }

    // The token has already been checked against the number syntax.
    static double Lento(std::string_view t)
    {
        char copia[kMaxCaracteresNumero + 1];
        std::memcpy(copia, t.data(), t.size());
        copia[t.size()] = '\0';
        char* fim = nullptr;
        const long double v = ConverteC(copia, &fim);
        if (fim != copia + t.size())
            ErroReal(t);
        const double d = static_cast<double>(v);
        if (!std::isfinite(d))
            throw EOverflow("Floating point overflow");
        return d; // an underflow to a subnormal or to zero passes silently
    }

    const char* p_;
    const char* fim_;
};

} // namespace

TMatriz& LeMatrizDeTexto(TMatriz& m, std::string_view texto, std::uint64_t maxElementos)
{
    Leitor leitor(texto);
    const std::int32_t linhas = leitor.Contagem();
    const std::int32_t colunas = leitor.Contagem();
    if (linhas > 0 && colunas > 0 &&
        static_cast<std::uint64_t>(linhas) * static_cast<std::uint64_t>(colunas) > maxElementos)
        throw std::bad_alloc();

    // Sized afresh rather than in place: after a failure the unread elements must be
    // 0.0, not what m held before.
    TMatriz nova;
    nova.Dimensiona(linhas, colunas);
    m = std::move(nova);

    double* elemento = m.Dados();
    const std::size_t total = static_cast<std::size_t>(m.Linhas()) * static_cast<std::size_t>(m.Colunas());
    for (std::size_t k = 0; k < total; ++k)
        elemento[k] = leitor.Numero();
    return m;
}

TMatriz& LeMatriz(TMatriz& m, const QString& arquivo)
{
    QFile arq(arquivo);
    if (!arq.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(arquivo), arq.errorString())
                              .toStdString());
    const QByteArray bytes = arq.readAll();
    if (arq.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(arquivo), arq.errorString())
                              .toStdString());
    arq.close();
    return LeMatrizDeTexto(m, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void CarregaRede(ParametrosRede& p, const QString& pastaDados)
{
    static constexpr struct {
        const char* nome;
        TMatriz ParametrosRede::*matriz;
    } kArquivos[] = {
        {"W1.txt", &ParametrosRede::W1},     {"W2.txt", &ParametrosRede::W2},
        {"W3.txt", &ParametrosRede::W3},     {"b1.txt", &ParametrosRede::b1},
        {"b2.txt", &ParametrosRede::b2},     {"b3.txt", &ParametrosRede::b3},
        {"tn.txt", &ParametrosRede::tn},     {"minp.txt", &ParametrosRede::minp},
        {"maxp.txt", &ParametrosRede::maxp}, {"mint.txt", &ParametrosRede::mint},
        {"maxt.txt", &ParametrosRede::maxt}, {"sp_alt.txt", &ParametrosRede::GradeAltitude},
    };

    const char* atual = kArquivos[0].nome;
    QString motivo;
    try {
        p = ParametrosRede();
        const QDir pasta(pastaDados);
        for (const auto& arquivo : kArquivos) {
            atual = arquivo.nome;
            LeMatriz(p.*arquivo.matriz, pasta.filePath(QLatin1String(arquivo.nome)));
        }
        return;
    } catch (const std::bad_alloc&) {
        motivo = QStringLiteral("memória insuficiente");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {
        motivo = QStringLiteral("erro desconhecido");
    }
    try {
        p.Falha = QStringLiteral("Falha ao ler o arquivo %1: %2").arg(QLatin1String(atual), motivo);
    } catch (...) {
        // Out of memory even for the message: the failure stays unexplained, but the
        // loader must still return normally.
    }
}
