#include "estimation/TokenizadorMatriz.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace {

constexpr std::size_t kMaxCaracteresContagem = 32;
constexpr std::size_t kMaxCaracteresNumero = 64;
constexpr char kFimDeArquivo = '\x1A'; // Ctrl-Z

// The data files are written in Windows-1252; a token quoted in a message is shown as
// the user would see it in the file.
QString TokenParaMensagem(std::string_view token)
{
    QStringDecoder decodificador("windows-1252");
    const QByteArray bytes(token.data(), static_cast<qsizetype>(token.size()));
    return decodificador.isValid() ? QString(decodificador(bytes)) : QString::fromLatin1(bytes);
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

// Most tokens (the whole altitude grid) are whole numbers of a few digits: this reads one
// in a single pass, moving p past it, and returns false, p untouched, for any other token.
// Up to 19 digits fit a 64-bit integer, and its conversion to double is the single
// rounding that the extended value would get anyway.
inline bool InteiroCurto(const char*& p, const char* fim, double& valor)
{
    const char* s = p;
    const bool negativo = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    const char* const digitos = s;
    const char* const limite = fim - s > 19 ? s + 19 : fim;
    std::uint64_t inteiro = 0;
    for (; s != limite && EhDigito(*s); ++s)
        inteiro = inteiro * 10 + static_cast<unsigned>(*s - '0');
    if (s == digitos || (s != fim && static_cast<unsigned char>(*s) > ' '))
        return false;
    p = s;
    const double d = static_cast<double>(inteiro);
    valor = negativo ? -d : d;
    return true;
}

// A number token taken apart: up to 19 significant digits are gathered exactly into the
// mantissa (past that the slow path converts the token as a whole), and the value is
// mantissa x 10^expoente10.
struct NumeroDecimal {
    bool negativo = false;
    std::uint64_t mantissa = 0;
    int significativos = 0;
    int expoente10 = 0;
};

inline void AcumulaDigito(NumeroDecimal& n, char c)
{
    if (n.mantissa != 0 || c != '0') {
        if (n.significativos < 19)
            n.mantissa = n.mantissa * 10 + static_cast<unsigned>(c - '0');
        ++n.significativos;
    }
}

// The exponent after an 'e', s just past it: adds it to expoente10 and moves s past its
// digits. False when the token ends before any digit.
inline bool LeExpoente(const char*& s, const char* fim, int& expoente10)
{
    const bool negativo = s != fim && *s == '-';
    if (s != fim && (*s == '+' || *s == '-'))
        ++s;
    if (s == fim)
        return false;
    int e = 0;
    for (; s != fim && EhDigito(*s); ++s)
        if (e < 100000) // far beyond any finite or nonzero value
            e = e * 10 + (*s - '0');
    expoente10 += negativo ? -e : e;
    return true;
}

// Takes a (nonempty) token apart by the number syntax; false when it does not follow it.
inline bool AnalisaNumero(std::string_view t, NumeroDecimal& n)
{
    const char* s = t.data();
    const char* const fim = s + t.size();
    n.negativo = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    int digitos = 0;
    for (; s != fim && EhDigito(*s); ++s, ++digitos)
        AcumulaDigito(n, *s);
    if (s != fim && *s == '.') {
        for (++s; s != fim && EhDigito(*s); ++s, ++digitos) {
            AcumulaDigito(n, *s);
            --n.expoente10;
        }
    }
    if (digitos == 0)
        return false;
    if (s != fim && (*s == 'e' || *s == 'E')) {
        ++s;
        if (!LeExpoente(s, fim, n.expoente10))
            return false;
    }
    return s == fim;
}

// The magnitude of a nonzero number when one extended operation gives it; false when the
// slow path must convert the token. Both operands are exact in extended precision, so one
// multiplication or division gives the correctly rounded extended value, just as
// converting the whole token would; then it is rounded to double like any other.
inline bool ValorExato(const NumeroDecimal& n, double& valor)
{
    if (n.significativos > 19 || n.expoente10 < -kMaxPotenciaExata || n.expoente10 > kMaxPotenciaExata)
        return false;
    if (n.expoente10 == 0 && n.mantissa <= (std::uint64_t{1} << 53)) {
        valor = static_cast<double>(n.mantissa);
    } else {
        long double v = static_cast<long double>(n.mantissa);
        if (n.expoente10 >= 0)
            v *= kPotencias.v[n.expoente10];
        else
            v /= kPotencias.v[-n.expoente10];
        valor = static_cast<double>(v);
    }
    return true;
}

} // namespace

std::size_t LinhaDaPosicao(std::string_view texto, std::size_t posicao)
{
    const std::string_view antes = texto.substr(0, posicao);
    return 1 + static_cast<std::size_t>(std::count(antes.begin(), antes.end(), '\n'));
}

TokenizadorMatriz::TokenizadorMatriz(std::string_view texto)
    : inicio_(texto.data()), p_(texto.data()), fim_(texto.data() + texto.size())
{
    if (const void* z = std::memchr(p_, kFimDeArquivo, texto.size()))
        fim_ = static_cast<const char*>(z);
}

bool TokenizadorMatriz::Terminou()
{
    PulaSeparadores();
    return p_ == fim_;
}

std::int32_t TokenizadorMatriz::Contagem()
{
    const std::string_view t = Token(kMaxCaracteresContagem);
    if (t.empty())
        throw EFormatoMatriz("o arquivo termina antes de declarar as dimensões da matriz", Posicao());
    const auto invalida = [&] {
        throw EFormatoMatriz(QStringLiteral("'%1' não é uma contagem válida de linhas ou colunas")
                                 .arg(TokenParaMensagem(t))
                                 .toStdString(),
                             PosicaoDe(t));
    };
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
        invalida();
    const std::uint64_t limite = negativo ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t valor = 0;
    for (; i < t.size(); ++i) {
        const int d = base == 16 ? ValorHexa(t[i]) : (EhDigito(t[i]) ? t[i] - '0' : -1);
        if (d < 0)
            invalida();
        valor = valor * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (valor > limite)
            invalida();
    }
    if (negativo && valor != 0)
        throw EFormatoMatriz(QStringLiteral("a contagem %1 é negativa").arg(TokenParaMensagem(t)).toStdString(),
                             PosicaoDe(t));
    return static_cast<std::int32_t>(valor);
}

void TokenizadorMatriz::Numeros(double* destino, std::size_t quantos)
{
    for (std::size_t k = 0; k < quantos; ++k) {
        PulaSeparadores();
        if (p_ == fim_)
            throw EFormatoMatriz(
                QStringLiteral("o arquivo termina antes dos %1 números que declara").arg(quantos).toStdString(),
                Posicao());
        destino[k] = Numero();
    }
}

// Called with a token ahead.
double TokenizadorMatriz::Numero()
{
    if (double d; InteiroCurto(p_, fim_, d))
        return d;
    const std::string_view t = Token(kMaxCaracteresNumero);
    NumeroDecimal n;
    if (!AnalisaNumero(t, n))
        NaoENumero(t);
    if (n.mantissa == 0)
        return n.negativo ? -0.0 : 0.0;
    if (double d; ValorExato(n, d))
        return n.negativo ? -d : d;
    return Lento(t);
}

void TokenizadorMatriz::PulaSeparadores()
{
    while (p_ != fim_ && static_cast<unsigned char>(*p_) <= ' ')
        ++p_;
}

// The next token, cut after `limite` bytes; empty at the end of the text.
std::string_view TokenizadorMatriz::Token(std::size_t limite)
{
    PulaSeparadores();
    const char* const inicio = p_;
    const char* const maximo = fim_ - p_ > static_cast<std::ptrdiff_t>(limite) ? p_ + limite : fim_;
    while (p_ != maximo && static_cast<unsigned char>(*p_) > ' ')
        ++p_;
    return {inicio, static_cast<std::size_t>(p_ - inicio)};
}

void TokenizadorMatriz::NaoENumero(std::string_view token) const
{
    throw EFormatoMatriz(QStringLiteral("'%1' não é um número válido").arg(TokenParaMensagem(token)).toStdString(),
                         PosicaoDe(token));
}

// The token has already been checked against the number syntax.
double TokenizadorMatriz::Lento(std::string_view t) const
{
    char copia[kMaxCaracteresNumero + 1];
    std::memcpy(copia, t.data(), t.size());
    copia[t.size()] = '\0';
    char* fim = nullptr;
    const long double v = ConverteC(copia, &fim);
    if (fim != copia + t.size())
        NaoENumero(t);
    const double d = static_cast<double>(v);
    // A value past the largest double would load as an infinity and poison every result
    // computed from it.
    if (!std::isfinite(d))
        throw EFormatoMatriz(QStringLiteral("o número '%1' é grande demais (excede o maior valor representável)")
                                 .arg(TokenParaMensagem(t))
                                 .toStdString(),
                             PosicaoDe(t));
    return d; // an underflow to a subnormal or to zero passes silently
}
