#include "tests/estimation/RedeErosividade.h"

#include "estimation/FuncoesMatriz.h"
#include "estimation/ParametrosRede.h"

#include <QStringEncoder>

#include <array>
#include <cstring>
#include <optional>

namespace {

[[noreturn]] void ErroDeConversao(QStringView texto)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(texto).toStdString());
}

bool EBranco(QChar c) { return c.unicode() <= u' '; }

// A coordinate text encoded as the records store it (at most the nine bytes a field
// holds). Empty optional: the text cannot equal any record's text, because it is too long
// or has a character that Windows-1252 cannot write.
struct TextoCodificado {
    std::array<char, RegEstacao::CapacidadeCoordenada> bytes{};
    std::size_t tamanho = 0;
    std::string_view Vista() const { return {bytes.data(), tamanho}; }
};

std::optional<TextoCodificado> Codifica1252(const QString& texto)
{
    if (static_cast<std::size_t>(texto.size()) > RegEstacao::CapacidadeCoordenada)
        return std::nullopt;
    TextoCodificado r;
    bool simples = true;
    for (QChar c : texto) {
        // Windows-1252 agrees with Unicode below 0x80 and from 0xA0 to 0xFF; only the
        // rest needs the codec. Coordinate texts practically never leave that range.
        const char16_t u = c.unicode();
        if (u >= 0x100 || (u >= 0x80 && u < 0xA0)) {
            simples = false;
            break;
        }
        r.bytes[r.tamanho++] = static_cast<char>(u);
    }
    if (simples)
        return r;

    QStringEncoder codificador("windows-1252");
    if (!codificador.isValid())
        return std::nullopt;
    const QByteArray bytes = codificador(texto);
    // An unwritable character becomes a substitute byte that could equal a record's
    // byte by chance; such a text matches no record.
    if (codificador.hasError() || static_cast<std::size_t>(bytes.size()) > r.bytes.size())
        return std::nullopt;
    r.tamanho = static_cast<std::size_t>(bytes.size());
    std::memcpy(r.bytes.data(), bytes.constData(), r.tamanho);
    return r;
}

QString Descreve(const char* nome, const Matriz& m)
{
    return QStringLiteral("%1 (%2 × %3)").arg(QString::fromUtf8(nome)).arg(m.Linhas()).arg(m.Colunas());
}

// Why the matrices cannot make an estimate, or an empty text when they fit together:
// W1 h1×3, b1 h1×1, W2 h2×h1, b2 h2×1, W3 o×h2, b3 o×1, minp/maxp at least 3×1 and
// mint/maxt at least o×1, every count at least 1.
QString ProblemaDaRede(const Matriz& W1, const Matriz& W2, const Matriz& W3, const Matriz& b1, const Matriz& b2,
                       const Matriz& b3, const Matriz& minp, const Matriz& maxp, const Matriz& mint, const Matriz& maxt)
{
    const std::pair<const char*, const Matriz*> todas[] = {
        {"W1", &W1}, {"W2", &W2},     {"W3", &W3},     {"b1", &b1},     {"b2", &b2},
        {"b3", &b3}, {"minp", &minp}, {"maxp", &maxp}, {"mint", &mint}, {"maxt", &maxt}};
    for (const auto& [nome, m] : todas)
        if (m->Linhas() < 1 || m->Colunas() < 1)
            return QStringLiteral("a matriz %1 está vazia").arg(QString::fromUtf8(nome));

    const auto incompativel = [](const char* a, const Matriz& ma, const char* b, const Matriz& mb) {
        return QStringLiteral("as matrizes %1 e %2 têm dimensões incompatíveis").arg(Descreve(a, ma), Descreve(b, mb));
    };
    if (W1.Colunas() != 3)
        return QStringLiteral("a matriz %1 deveria ter 3 colunas, uma por entrada").arg(Descreve("W1", W1));
    if (b1.Linhas() != W1.Linhas() || b1.Colunas() != 1)
        return incompativel("W1", W1, "b1", b1);
    if (W2.Colunas() != W1.Linhas())
        return incompativel("W1", W1, "W2", W2);
    if (b2.Linhas() != W2.Linhas() || b2.Colunas() != 1)
        return incompativel("W2", W2, "b2", b2);
    if (W3.Colunas() != W2.Linhas())
        return incompativel("W2", W2, "W3", W3);
    if (b3.Linhas() != W3.Linhas() || b3.Colunas() != 1)
        return incompativel("W3", W3, "b3", b3);
    for (const auto& [nome, m] : {std::pair{"minp", &minp}, std::pair{"maxp", &maxp}})
        if (m->Linhas() < 3)
            return QStringLiteral("a matriz %1 deveria ter ao menos 3 linhas, uma por entrada").arg(Descreve(nome, *m));
    for (const auto& [nome, m] : {std::pair{"mint", &mint}, std::pair{"maxt", &maxt}})
        if (m->Linhas() < W3.Linhas())
            return incompativel("W3", W3, nome, *m);
    return {};
}

[[noreturn]] void RedeInvalida(const QString& problema) { throw ERedeInvalida(SemEstimativa(problema).toStdString()); }

Matriz Exige(std::optional<Matriz>&& m)
{
    // Unreachable once the shapes were checked; kept so that a change in the matrix
    // operations' contract cannot turn into a read outside a matrix.
    if (!m)
        RedeInvalida(QStringLiteral("as dimensões das matrizes da rede não combinam"));
    return std::move(*m);
}

} // namespace

QStringView ParteDaCoordenada(QStringView texto, int n)
{
    const qsizetype inicio = 3 * static_cast<qsizetype>(n);
    if (texto.size() < inicio + 2)
        ErroDeConversao(texto.size() > inicio ? texto.sliced(inicio) : QStringView());
    return texto.sliced(inicio, 2);
}

long double ConverteReal(QStringView texto)
{
    qsizetype i = 0;
    qsizetype fim = texto.size();
    while (i < fim && EBranco(texto[i]))
        ++i;
    while (fim > i && EBranco(texto[fim - 1]))
        --fim;
    bool negativo = false;
    if (i < fim && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    long double valor = 0.0L;
    long double escala = 1.0L;
    bool algumDigito = false;
    bool separador = false;
    for (; i < fim; ++i) {
        const char16_t c = texto[i].unicode();
        if (c >= u'0' && c <= u'9') {
            algumDigito = true;
            if (separador) {
                escala /= 10.0L;
                valor += (c - u'0') * escala;
            } else {
                valor = valor * 10.0L + (c - u'0');
            }
        } else if ((c == u'.' || c == u',') && !separador) {
            separador = true;
        } else {
            ErroDeConversao(texto);
        }
    }
    if (!algumDigito)
        ErroDeConversao(texto);
    return negativo ? -valor : valor;
}

double ValorDeEntrada(QStringView texto)
{
    const auto digito = [&](qsizetype i) { return texto[i].unicode() - u'0'; };
    const auto digitos = [&](qsizetype i) { return unsigned(digito(i)) <= 9 && unsigned(digito(i + 1)) <= 9; };
    // The common case, six plain digits, reads the same numbers without the general
    // conversion's trimming and sign handling.
    if (texto.size() >= 8 && digitos(0) && digitos(3) && digitos(6)) {
        const long double graus = -(10 * digito(0) + digito(1));
        const long double minutos = 10 * digito(3) + digito(4);
        const long double segundos = 10 * digito(6) + digito(7);
        return static_cast<double>(graus + (minutos + segundos / 60.0L) / 60.0L);
    }
    const QStringView dd = ParteDaCoordenada(texto, 0);
    const QStringView mm = ParteDaCoordenada(texto, 1);
    const QStringView ss = ParteDaCoordenada(texto, 2);
    // The degrees are converted as one text with the minus in front, as the network's
    // training data were: a piece that already holds a sign is then not a number.
    const char16_t menosGraus[3] = {u'-', dd[0].unicode(), dd[1].unicode()};
    const long double graus = ConverteReal(QStringView(menosGraus, 3));
    const long double minutos = ConverteReal(mm);
    const long double segundos = ConverteReal(ss);
    return static_cast<double>(graus + (minutos + segundos / 60.0L) / 60.0L);
}

void RedeErosividade::Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                              const QString& longitudeTexto, std::int32_t altitude, const Matriz& W1, const Matriz& W2,
                              const Matriz& W3, const Matriz& b1, const Matriz& b2, const Matriz& b3,
                              const Matriz& minp, const Matriz& maxp, const Matriz& mint, const Matriz& maxt)
{
    Calcula(estacoes, latitudeTexto, longitudeTexto, altitude, W1, W2, W3, b1, b2, b3, minp, maxp, mint, maxt,
            QString());
}

void RedeErosividade::Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                              const QString& longitudeTexto, std::int32_t altitude, const ParametrosRede& rede)
{
    Calcula(estacoes, latitudeTexto, longitudeTexto, altitude, rede.W1, rede.W2, rede.W3, rede.b1, rede.b2, rede.b3,
            rede.minp, rede.maxp, rede.mint, rede.maxt, rede.falha);
}

void RedeErosividade::Calcula(const BDErosividade::ListaEstacoes& estacoes, const QString& latitudeTexto,
                              const QString& longitudeTexto, std::int32_t altitude, const Matriz& W1, const Matriz& W2,
                              const Matriz& W3, const Matriz& b1, const Matriz& b2, const Matriz& b3,
                              const Matriz& minp, const Matriz& maxp, const Matriz& mint, const Matriz& maxt,
                              const QString& falhaCarga)
{
    // Station match: the texts are encoded once and compared with the records' bytes.
    if (!estacoes.empty()) {
        const auto lat = Codifica1252(latitudeTexto);
        const auto lon = lat ? Codifica1252(longitudeTexto) : std::nullopt;
        if (lat && lon) {
            const std::string_view latitude = lat->Vista();
            const std::string_view longitude = lon->Vista();
            // A coordinate text has nine bytes; its first eight, read as one word,
            // reject almost every station at once, inside the text the record hands out.
            const bool porPalavra = latitude.size() >= sizeof(std::uint64_t);
            std::uint64_t chave = 0;
            if (porPalavra)
                std::memcpy(&chave, latitude.data(), sizeof chave);
            for (const auto& estacao : estacoes) {
                const std::string_view campo = estacao->LatitudeBruta();
                if (campo.size() != latitude.size())
                    continue;
                if (porPalavra) {
                    std::uint64_t palavra;
                    std::memcpy(&palavra, campo.data(), sizeof palavra);
                    if (palavra != chave)
                        continue;
                }
                if (campo == latitude && estacao->LongitudeBruta() == longitude) {
                    erosividade = estacao->Erosividade();
                    fonte_ = OrigemValor::Estacao;
                    return;
                }
            }
        }
    }

    // Network estimate. The texts are converted before the shapes are checked, so that a
    // text that is not a number is reported as such whatever the state of the network.
    const double latitude = ValorDeEntrada(latitudeTexto);
    const double longitude = ValorDeEntrada(longitudeTexto);
    // A network that failed to load is empty; its loader's message says more than the
    // missing matrix would.
    if (!falhaCarga.isEmpty())
        RedeInvalida(falhaCarga);
    if (const QString problema = ProblemaDaRede(W1, W2, W3, b1, b2, b3, minp, maxp, mint, maxt); !problema.isEmpty())
        RedeInvalida(problema);

    if (entrada_.Linhas() != 3 || entrada_.Colunas() != 1)
        entrada_.Dimensiona(3, 1);
    entrada_(0, 0) = latitude;
    entrada_(1, 0) = longitude;
    entrada_(2, 0) = altitude;

    const Matriz p = NormalizaEntrada(entrada_, minp, maxp);
    const Matriz a1 = TangenteSigmoide(Exige(Exige(W1.Multiplica(p)).Soma(b1)));
    const Matriz a2 = TangenteSigmoide(Exige(Exige(W2.Multiplica(a1)).Soma(b2)));
    Matriz saida = Exige(Exige(W3.Multiplica(a2)).Soma(b3));
    const Matriz r = DesnormalizaSaida(Linear(saida), mint, maxt);
    if (r.Linhas() < 1 || r.Colunas() < 1)
        RedeInvalida(QStringLiteral("a rede não produziu resultado"));

    erosividade = r(0, 0);
    fonte_ = OrigemValor::Rede;
}
