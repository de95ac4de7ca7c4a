/*
 * Reads and writes the model file, turning its "chave = valor" text into a DadosModelo and back.
 * LeArquivoModelo loads the bytes and SeparaLinhas sorts the lines into single keys and the
 * repeated station-like keys. A fixed chain of readers then fills the DadosModelo, and the order
 * matters: the header sets the method that the parameter and regional readers check against, and
 * the station reader fills the stations and the code-to-line map that the regional-altitude and
 * left-out readers depend on. Every failure goes through Leitor, which throws EInOutError, so
 * nothing is returned half-read. TextoArquivoModelo writes the same keys in a fixed order with
 * shortest-form numbers.
 */
#include "estimation/ArquivoModelo.h"

#include "common/Coordenada.h"
#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

// The only covariance the reader accepts in "correcao", and the one the writer always puts there.
constexpr char kCorrecao[] = "krigagem-matern32";

// Holds the file name, with native separators, for the messages. Every parse failure goes through
// Erro, which never returns, so a caller may use a value right after checking it as if it were
// valid.
class Leitor {
public:
    explicit Leitor(const QString& arquivo) : arquivo_(QDir::toNativeSeparators(arquivo)) {}

    // Prefixes the detail with the quoted file name and throws it as a std::string message.
    [[noreturn]] void Erro(const QString& detalhe) const
    {
        throw EInOutError(QStringLiteral("Arquivo de modelo \"%1\": %2").arg(arquivo_, detalhe).toStdString());
    }

    // The common message for a value that does not parse or breaks a rule; `linha` is the 1-based
    // line of the file.
    [[noreturn]] void ValorInvalido(const QString& chave, int linha, const QString& valor) const
    {
        Erro(QStringLiteral("valor inválido na chave \"%1\" (linha %2): \"%3\"").arg(chave).arg(linha).arg(valor));
    }

    // A text that parses as infinity or NaN is refused like a non-number, so every value returned
    // is finite.
    double Real(const QString& chave, int linha, const QString& valor) const
    {
        bool ok = false;
        const double v = valor.trimmed().toDouble(&ok); // C locale: '.' as the decimal point
        if (!ok || !std::isfinite(v))
            ValorInvalido(chave, linha, valor);
        return v;
    }

    // A number outside the range of int fails toInt's `ok`, so such a number is reported as
    // invalid rather than wrapped.
    std::int32_t Inteiro(const QString& chave, int linha, const QString& valor) const
    {
        bool ok = false;
        const int v = valor.trimmed().toInt(&ok);
        if (!ok)
            ValorInvalido(chave, linha, valor);
        return v;
    }

private:
    QString arquivo_;
};

// A value's text, already trimmed, with its 1-based line for error messages.
struct Valor {
    QString texto;
    int linha = 0;
};

// std::to_chars with no precision gives the shortest text that reads back to the same double, e.g.
// 0.1 becomes "0.1". 32 bytes hold any double in that form, and the string is built from the
// written range, since no terminator is written.
std::string Numero(double v)
{
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

} // namespace

// KrigagemDerivaRegional breaks to the final return, so every path, even an enum value outside the
// listed ones, returns a name. LeMetodo matches file text against these names, so they must stay
// distinct.
const char* NomeMetodo(MetodoModelo metodo)
{
    switch (metodo) {
    case MetodoModelo::RedeKrigagem:
        return "rede-krigagem";
    case MetodoModelo::RedeKrigagemPepita:
        return "rede-krigagem-pepita";
    case MetodoModelo::KrigagemOrdinaria:
        return "krigagem-ordinaria";
    case MetodoModelo::KrigagemDerivaAltitude:
        return "krigagem-deriva-altitude";
    case MetodoModelo::KrigagemAltitudeRegional:
        return "krigagem-altitude-regional";
    case MetodoModelo::KrigagemDerivaRegional:
        break;
    }
    return "krigagem-deriva-altitude-regional";
}

bool MetodoRegional(MetodoModelo metodo)
{
    return metodo == MetodoModelo::KrigagemAltitudeRegional || metodo == MetodoModelo::KrigagemDerivaRegional;
}

bool MetodoUsaRede(MetodoModelo metodo)
{
    return metodo == MetodoModelo::RedeKrigagem || metodo == MetodoModelo::RedeKrigagemPepita;
}

// Built once on first call. LeParametros checks each entry's key against these ends, both
// included, before any value is stored.
const std::vector<FaixaParametro>& FaixasParametros()
{
    static const std::vector<FaixaParametro> faixas = {
        {"variancia", 1.0, 1e10, "(MJ mm h-1 ha-1 ano-1)²"},
        {"alcance_km", 1.0, 2000.0, "km"},
        {"alcance_altitude_m", 1.0, 10000.0, "m"},
        {"fator_incerteza", 0.1, 10.0, ""},
    };
    return faixas;
}

// Dobrada puts the minus on the degrees alone: 83730 s gives 83730 / 3600 = 23 degrees, 83730 / 60
// % 60 = 15 minutes and 30 seconds left, so -23 + (15 + 30/60)/60 = -22.741666..., where Assinada
// gives the negated whole, about -23.258.
double ValorCoordenada(ConvencaoEntrada convencao, std::int32_t segundos)
{
    if (convencao == ConvencaoEntrada::Assinada)
        return -GrausDeSegundos(segundos);
    // As the erosivity query converts a text DD°MM'SS": in extended precision, the minus
    // on the degrees alone.
    const long double graus = -static_cast<long double>(segundos / 3600);
    // The integer divisions and remainders are done in int before the conversion, so only whole
    // minutes and seconds enter the long double sum.
    const long double minutos = segundos / 60 % 60;
    const long double resto = segundos % 60;
    // The sum is rounded to double only once, at the end.
    return static_cast<double>(graus + (minutos + resto / 60.0L) / 60.0L);
}

namespace {

// The file's lines by key: the single keys, and the lines of the keys that repeat.
struct LinhasModelo {
    // Single keys map to their value; the repeated keys keep their lines in file order.
    std::map<QString, Valor> valores;
    std::vector<Valor> estacoes, fora, regional;

    // at() is used only for required keys, whose presence SeparaLinhas has already checked.
    const QString& Texto(const char* chave) const { return valores.at(QLatin1String(chave)).texto; }
    const Valor* Opcional(const char* chave) const
    {
        const auto it = valores.find(QLatin1String(chave));
        return it == valores.end() ? nullptr : &it->second;
    }
};

// Trimming each line also drops a trailing '\r' from CRLF files. The key ends at the first '=', so
// a value may itself contain '='. Blank lines and '#' comments are skipped but still counted, so
// every line number in a message is the file's own.
LinhasModelo SeparaLinhas(const Leitor& leitor, const QByteArray& bytes)
{
    static const QStringList kChaves = {QStringLiteral("formato"),
                                        QStringLiteral("data_treino"),
                                        QStringLiteral("convencao"),
                                        QStringLiteral("correcao"),
                                        QStringLiteral("variancia"),
                                        QStringLiteral("alcance_km"),
                                        QStringLiteral("alcance_altitude_m"),
                                        QStringLiteral("fator_incerteza"),
                                        QStringLiteral("estacoes")};
    static const QStringList kOpcionais = {QStringLiteral("mensal"),
                                           QStringLiteral("metodo"),
                                           QStringLiteral("pepita"),
                                           QStringLiteral("raio_regional_km"),
                                           QStringLiteral("peso_altitude_local"),
                                           QStringLiteral("grade_relevo"),
                                           QStringLiteral("costa_km"),
                                           QStringLiteral("fator_incerteza_costa")};
    LinhasModelo m;
    const std::pair<const char*, std::vector<Valor>*> repetidas[] = {
        {"estacao", &m.estacoes}, {"altitude_regional", &m.regional}, {"fora", &m.fora}};
    const QStringList linhas = QString::fromUtf8(bytes).split(u'\n');
    for (int n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            leitor.Erro(QStringLiteral("linha %1 sem \"chave = valor\": \"%2\"").arg(n + 1).arg(linha));
        const QString chave = linha.left(igual).trimmed();
        const Valor valor{linha.mid(igual + 1).trimmed(), n + 1};
        const auto repetida = std::find_if(std::begin(repetidas), std::end(repetidas),
                                           [&](const auto& r) { return chave == QLatin1String(r.first); });
        if (repetida != std::end(repetidas)) {
            // The cap is tested before the push, so each repeated key holds at most
            // MaximoEstacoesModelo lines, and the next one is refused with its line number before
            // any more memory is taken.
            if (repetida->second->size() >= std::size_t(MaximoEstacoesModelo))
                leitor.Erro(QStringLiteral("mais de %1 linhas \"%2\" (linha %3)")
                                .arg(MaximoEstacoesModelo)
                                .arg(QLatin1String(repetida->first))
                                .arg(n + 1));
            repetida->second->push_back(valor);
        } else if (!kChaves.contains(chave) && !kOpcionais.contains(chave))
            leitor.Erro(QStringLiteral("chave desconhecida \"%1\" (linha %2)").arg(chave).arg(n + 1));
        else if (!m.valores.emplace(chave, valor).second)
            leitor.Erro(QStringLiteral("chave \"%1\" repetida (linha %2)").arg(chave).arg(n + 1));
    }
    // Missing required keys are sought only after every line is read, so a malformed or unknown
    // line earlier in the file is reported first.
    for (const QString& chave : kChaves)
        if (!m.valores.contains(chave))
            leitor.Erro(QStringLiteral("falta a chave \"%1\"").arg(chave));
    return m;
}

// Compares the exact text to each method's NomeMetodo word. Since Erro never returns, no value is
// needed after the loop.
MetodoModelo LeMetodo(const Leitor& leitor, const Valor& metodo)
{
    for (MetodoModelo m : {MetodoModelo::RedeKrigagem, MetodoModelo::RedeKrigagemPepita,
                           MetodoModelo::KrigagemOrdinaria, MetodoModelo::KrigagemDerivaAltitude,
                           MetodoModelo::KrigagemAltitudeRegional, MetodoModelo::KrigagemDerivaRegional})
        if (metodo.texto == QLatin1String(NomeMetodo(m)))
            return m;
    leitor.Erro(QStringLiteral("método desconhecido \"%1\" na chave \"metodo\" (linha %2; esperado "
                               "rede-krigagem, rede-krigagem-pepita, krigagem-ordinaria, "
                               "krigagem-deriva-altitude, krigagem-altitude-regional ou "
                               "krigagem-deriva-altitude-regional)")
                    .arg(metodo.texto)
                    .arg(metodo.linha));
}

// The format, the training date, the monthly file, the convention, the method and the
// correction.
void LeCabecalho(const Leitor& leitor, const LinhasModelo& m, DadosModelo& d)
{
    // The format is compared as text, so "1.0" or "01" is refused.
    if (const QString& formato = m.Texto("formato"); formato != QLatin1String("1"))
        leitor.Erro(QStringLiteral("formato \"%1\" desconhecido na chave \"formato\" (esperado 1)").arg(formato));
    d.dataTreino = m.Texto("data_treino");
    // Rejecting a leading '.' also refuses "." and "..", so together with the separator checks the
    // name cannot leave the model's folder.
    if (const Valor* mensal = m.Opcional("mensal")) {
        // A bare file name: the model describes its own folder and nothing outside it.
        if (mensal->texto.isEmpty() || mensal->texto.contains(u'/') || mensal->texto.contains(u'\\') ||
            mensal->texto.startsWith(u'.'))
            leitor.Erro(QStringLiteral("a chave \"mensal\" deve ser o nome de um arquivo da mesma pasta (linha %1)")
                            .arg(mensal->linha));
        d.arquivoMensal = mensal->texto;
    }
    if (m.Texto("convencao") == QLatin1String("assinada"))
        d.convencao = ConvencaoEntrada::Assinada;
    else if (m.Texto("convencao") == QLatin1String("dobrada"))
        d.convencao = ConvencaoEntrada::Dobrada;
    else
        leitor.Erro(
            QStringLiteral("convenção desconhecida \"%1\" na chave \"convencao\" (esperada assinada ou dobrada)")
                .arg(m.Texto("convencao")));
    // When the key is absent, the method stays at DadosModelo's default, RedeKrigagem.
    if (const Valor* metodo = m.Opcional("metodo"))
        d.metodo = LeMetodo(leitor, *metodo);
    if (m.Texto("correcao") != QLatin1String(kCorrecao))
        leitor.Erro(QStringLiteral("correção desconhecida \"%1\" na chave \"correcao\" (esperada %2)")
                        .arg(m.Texto("correcao"), QLatin1String(kCorrecao)));
}

// The covariance's parameters, the uncertainty factor and the nugget.
void LeParametros(const Leitor& leitor, const LinhasModelo& m, DadosModelo& d)
{
    // at() cannot throw here, since every key read this way is a required one.
    const auto real = [&](const char* chave) {
        const Valor& v = m.valores.at(QLatin1String(chave));
        return leitor.Real(QLatin1String(chave), v.linha, v.texto);
    };
    // All four ranges are checked before any value is stored. semAltitude reads d.metodo, so
    // LeCabecalho must have run first: alcance_altitude_m = 0 passes with krigagem-ordinaria but
    // is refused with rede-krigagem, whose minimum is 1.
    for (const FaixaParametro& faixa : FaixasParametros()) {
        const Valor& v = m.valores.at(QLatin1String(faixa.chave));
        const double x = real(faixa.chave);
        // Only the old method needs an altitude range; the others may do without one (0).
        const bool semAltitude = QLatin1String(faixa.chave) == QLatin1String("alcance_altitude_m") &&
                                 d.metodo != MetodoModelo::RedeKrigagem && x == 0.0;
        if (!(x >= faixa.minimo && x <= faixa.maximo) && !semAltitude)
            leitor.Erro(QStringLiteral("valor %1 fora da faixa aceita na chave \"%2\" (linha %3): de %4 a %5 %6")
                            .arg(v.texto, QLatin1String(faixa.chave))
                            .arg(v.linha)
                            .arg(QString::number(faixa.minimo), QString::number(faixa.maximo),
                                 QString::fromUtf8(faixa.unidade)));
    }
    // Each value is parsed a second time; the text is the same, so the result equals the one
    // range-checked above.
    d.correcao.variancia = real("variancia");
    d.correcao.alcanceKm = real("alcance_km");
    d.correcao.alcanceAltitudeM = real("alcance_altitude_m");
    d.fatorIncerteza = real("fator_incerteza");
    // A nugget must be at least 0, and with rede-krigagem it may only be 0; "-0" passes both
    // tests, since -0.0 >= 0.0 and -0.0 == 0.0.
    if (const Valor* pepita = m.Opcional("pepita")) {
        d.pepita = leitor.Real(QStringLiteral("pepita"), pepita->linha, pepita->texto);
        if (!(d.pepita >= 0.0) || (d.metodo == MetodoModelo::RedeKrigagem && d.pepita != 0.0))
            leitor.ValorInvalido(QStringLiteral("pepita"), pepita->linha, pepita->texto);
    } else if (d.metodo != MetodoModelo::RedeKrigagem) {
        // A nugget deleted would silently become none: every method that has one states it.
        leitor.Erro(QStringLiteral("falta a chave \"pepita\" (método %1)").arg(QLatin1String(NomeMetodo(d.metodo))));
    }
}

// A number key of the regional methods alone, within [minimo, maximo] (`faixa` in words).
// Its value, or nullopt when the key is absent.
std::optional<double> RealRegional(const Leitor& leitor, const LinhasModelo& m, bool regional, const char* chave,
                                   double minimo, double maximo, const char* faixa)
{
    // Returns nullopt only when the key is absent and leaves that case to the caller. A present
    // key is an error with a non-regional method, as is a value outside [minimo, maximo].
    const Valor* v = m.Opcional(chave);
    if (!v)
        return std::nullopt;
    const double x = leitor.Real(QLatin1String(chave), v->linha, v->texto);
    if (!regional || !(x >= minimo && x <= maximo))
        leitor.Erro(
            QStringLiteral("valor %1 não aceito na chave \"%2\" (linha %3): %4, só com os métodos da altitude regional")
                .arg(v->texto, QLatin1String(chave))
                .arg(v->linha)
                .arg(QString::fromUtf8(faixa)));
    return x;
}

// The value must have exactly three ';' fields: 64 lowercase hexadecimal digits, untrimmed, then
// rows and columns, each an int of at least 2. With any other field count both ok flags stay
// false, so the test fails. campos[0] always exists, since split returns at least one field.
void LeGradeRelevo(const Leitor& leitor, const Valor& relevo, bool regional, DadosModelo& d)
{
    const QStringList campos = relevo.texto.split(u';');
    bool linhasOk = false, colunasOk = false;
    const bool hexadecimal = campos.size() == 3 && campos[0].size() == 64 &&
                             std::all_of(campos[0].begin(), campos[0].end(),
                                         [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
    if (campos.size() == 3) {
        d.relevoLinhas = campos[1].toInt(&linhasOk);
        d.relevoColunas = campos[2].toInt(&colunasOk);
    }
    if (!regional || !hexadecimal || !linhasOk || !colunasOk || d.relevoLinhas < 2 || d.relevoColunas < 2)
        leitor.Erro(QStringLiteral("valor não aceito na chave \"grade_relevo\" (linha %1): sha256;linhas;colunas "
                                   "da grade de relevo, só com os métodos da altitude regional")
                        .arg(relevo.linha));
    d.relevoSha256 = campos[0];
}

// The regional altitude's radius, weight and relief grid, which its methods need, and the
// coast's factor: both keys or neither, with a regional method alone (the distance to the
// sea is read from its relief grid).
void LeChavesRegionais(const Leitor& leitor, const LinhasModelo& m, DadosModelo& d)
{
    // Uses d.metodo, so it runs after LeCabecalho. Radius, weight and grid are required only for
    // the regional methods, and RealRegional refuses each of them with any other method.
    const bool regional = MetodoRegional(d.metodo);
    if (const auto raio = RealRegional(leitor, m, regional, "raio_regional_km", 1.0, 500.0, "de 1 a 500 km"))
        d.raioRegionalKm = *raio;
    else if (regional)
        leitor.Erro(QStringLiteral("falta a chave \"raio_regional_km\" (métodos da altitude regional)"));
    if (const auto peso = RealRegional(leitor, m, regional, "peso_altitude_local", 0.0, 1.0, "de 0 a 1"))
        d.pesoAltitudeLocal = *peso;
    else if (regional)
        leitor.Erro(QStringLiteral("falta a chave \"peso_altitude_local\" (métodos da altitude regional)"));
    if (const Valor* relevo = m.Opcional("grade_relevo"))
        LeGradeRelevo(leitor, *relevo, regional, d);
    else if (regional)
        leitor.Erro(QStringLiteral("falta a chave \"grade_relevo\" (métodos da altitude regional: a grade de "
                                   "relevo do treino)"));

    const Valor* fatorCosta = m.Opcional("fator_incerteza_costa");
    // Negating both presences makes the test true exactly when one of the two keys is present
    // without the other.
    if (!m.Opcional("costa_km") != !fatorCosta)
        leitor.Erro(QStringLiteral("as chaves \"costa_km\" e \"fator_incerteza_costa\" vêm juntas"));
    // When costa_km is present the pair test above guarantees fatorCosta is not null, and
    // RealRegional has already refused it with a non-regional method.
    if (const auto costa = RealRegional(leitor, m, regional, "costa_km", 1.0, 200.0, "de 1 a 200 km")) {
        d.costaKm = *costa;
        d.fatorIncertezaCosta =
            leitor.Real(QStringLiteral("fator_incerteza_costa"), fatorCosta->linha, fatorCosta->texto);
        if (!(d.fatorIncertezaCosta >= 0.1 && d.fatorIncertezaCosta <= 10.0))
            leitor.Erro(QStringLiteral("valor %1 fora da faixa aceita na chave \"fator_incerteza_costa\" (linha %2): "
                                       "de 0.1 a 10")
                            .arg(fatorCosta->texto)
                            .arg(fatorCosta->linha));
    }
}

// Needs at least seven fields. The name takes the sixth field on, joined again with ';', so a name
// may contain ';'. Parse errors come before range errors: latitude must lie in [0, 324000)
// seconds, longitude in [0, 648000), and the code must not be empty.
EstacaoModelo LeEstacao(const Leitor& leitor, const Valor& v)
{
    const QString chave = QStringLiteral("estacao");
    const QStringList campos = v.texto.split(u';');
    if (campos.size() < 7)
        leitor.ValorInvalido(chave, v.linha, v.texto);
    EstacaoModelo e;
    e.codigo = campos[0].trimmed();
    e.latitudeSegundos = leitor.Inteiro(chave, v.linha, campos[1]);
    e.longitudeSegundos = leitor.Inteiro(chave, v.linha, campos[2]);
    e.altitude = leitor.Inteiro(chave, v.linha, campos[3]);
    e.erosividade = leitor.Real(chave, v.linha, campos[4]);
    e.rede = leitor.Real(chave, v.linha, campos[5]);
    e.nome = campos.mid(6).join(u';').trimmed();
    if (e.latitudeSegundos < 0 || e.latitudeSegundos >= 90 * 3600 || e.longitudeSegundos < 0 ||
        e.longitudeSegundos >= 180 * 3600 || e.altitude < AltitudeMinimaEstacao || e.altitude > AltitudeMaximaEstacao ||
        e.codigo.isEmpty())
        leitor.ValorInvalido(chave, v.linha, v.texto);
    // Real has already refused a non-finite value, so this only bounds the finite range, with its
    // own message naming the station.
    if (!(e.erosividade >= 0.0 && e.erosividade <= ErosividadeMaximaModelo))
        leitor.Erro(QStringLiteral("erosividade %1 fora da faixa de 0 a %2 na estação %3 (chave \"estacao\", "
                                   "linha %4)")
                        .arg(campos[4].trimmed())
                        .arg(ErosividadeMaximaModelo)
                        .arg(e.codigo)
                        .arg(v.linha));
    return e;
}

// The training stations, as many as the key "estacoes" says, no code nor position twice;
// `linhaDoCodigo` gets each code's line.
void LeEstacoes(const Leitor& leitor, const LinhasModelo& m, std::map<QString, int>& linhaDoCodigo, DadosModelo& d)
{
    // The count must be at least 2 and equal the number of "estacao" lines: "estacoes = 3" with
    // two lines is refused, quoting the count as written.
    const Valor& contagem = m.valores.at(QStringLiteral("estacoes"));
    const std::int32_t esperadas = leitor.Inteiro(QStringLiteral("estacoes"), contagem.linha, contagem.texto);
    if (esperadas < 2 || static_cast<std::size_t>(esperadas) != m.estacoes.size())
        leitor.Erro(QStringLiteral("a chave \"estacoes\" diz %1, mas há %2 linhas \"estacao\" (ao menos 2)")
                        .arg(contagem.texto)
                        .arg(m.estacoes.size()));
    // Positions are compared to the whole second as (latitude, longitude) pairs, and the map
    // remembers the first line to name both in the message.
    std::map<std::pair<std::int32_t, std::int32_t>, int> linhaDaPosicao;
    for (const Valor& v : m.estacoes) {
        EstacaoModelo e = LeEstacao(leitor, v);
        // linhaDoCodigo keeps each training code's line so that LeEstacoesFora can catch a
        // left-out code that repeats one of them.
        if (const auto [it, nova] = linhaDoCodigo.emplace(e.codigo, v.linha); !nova)
            leitor.Erro(QStringLiteral("a estação %1 aparece duas vezes (chave \"estacao\", linhas %2 e %3)")
                            .arg(e.codigo)
                            .arg(it->second)
                            .arg(v.linha));
        if (const auto [it, nova] = linhaDaPosicao.emplace(std::pair(e.latitudeSegundos, e.longitudeSegundos), v.linha);
            !nova)
            leitor.Erro(QStringLiteral("duas estações na mesma posição (chave \"estacao\", linhas %1 e %2)")
                            .arg(it->second)
                            .arg(v.linha));
        d.estacoes.push_back(std::move(e));
    }
}

// The stations' own regional altitudes: all of them or none, with a regional method alone.
void LeAltitudesRegionais(const Leitor& leitor, const LinhasModelo& m, DadosModelo& d)
{
    // With no lines, every station keeps a NaN regional altitude.
    if (m.regional.empty())
        return;
    const QString chaveRegional = QStringLiteral("altitude_regional");
    // Needs d.estacoes filled, so it runs after LeEstacoes. An equal count, with the duplicate
    // test below, means each station gets exactly one value.
    if (!MetodoRegional(d.metodo) || m.regional.size() != d.estacoes.size())
        leitor.Erro(QStringLiteral("as linhas \"altitude_regional\" são %1 para %2 estações (uma por estação, só "
                                   "com os métodos da altitude regional)")
                        .arg(m.regional.size())
                        .arg(d.estacoes.size()));
    // The codes are already unique, so no emplace here is dropped.
    std::map<QString, std::size_t> indice;
    for (std::size_t i = 0; i < d.estacoes.size(); ++i)
        indice.emplace(d.estacoes[i].codigo, i);
    for (const Valor& v : m.regional) {
        const QStringList campos = v.texto.split(u';');
        if (campos.size() != 2)
            leitor.ValorInvalido(chaveRegional, v.linha, v.texto);
        const auto i = indice.find(campos[0].trimmed());
        const double metros = leitor.Real(chaveRegional, v.linha, campos[1]);
        // A value already set is not NaN, so a code given twice is refused on its second line. The
        // metre bounds are the station altitude limits, compared as doubles.
        if (i == indice.end() || !std::isnan(d.estacoes[i->second].altitudeRegional) ||
            !(metros >= AltitudeMinimaEstacao && metros <= AltitudeMaximaEstacao))
            leitor.Erro(QStringLiteral("linha %1 da chave \"altitude_regional\" não aceita: \"%2\" (o código de "
                                       "uma estação do modelo, uma vez só, e metros de %3 a %4)")
                            .arg(v.linha)
                            .arg(v.texto)
                            .arg(AltitudeMinimaEstacao)
                            .arg(AltitudeMaximaEstacao));
        d.estacoes[i->second].altitudeRegional = metros;
    }
}

// Without a ';', indexOf gives -1: left(-1) and mid(0) both return the whole text, and the test
// below then refuses the line, as it does a leading ';'. The name may be empty.
void LeEstacoesFora(const Leitor& leitor, const LinhasModelo& m, std::map<QString, int>& linhaDoCodigo, DadosModelo& d)
{
    for (const Valor& v : m.fora) {
        const qsizetype separador = v.texto.indexOf(u';');
        EstacaoFora e{v.texto.left(separador).trimmed(), v.texto.mid(separador + 1).trimmed()};
        if (separador <= 0 || e.codigo.isEmpty())
            leitor.ValorInvalido(QStringLiteral("fora"), v.linha, v.texto);
        if (const auto [it, nova] = linhaDoCodigo.emplace(e.codigo, v.linha); !nova)
            leitor.Erro(
                QStringLiteral("a estação %1 aparece duas vezes (chaves \"estacao\" e \"fora\", linhas %2 e %3)")
                    .arg(e.codigo)
                    .arg(it->second)
                    .arg(v.linha));
        d.fora.push_back(std::move(e));
    }
}

} // namespace

// The readers run in this order because each uses what the previous ones stored: the method, then
// the stations, then their codes.
DadosModelo LeArquivoModelo(const QString& arquivo)
{
    const Leitor leitor(arquivo);
    // A read that fails or exceeds LimiteArquivoModelo bytes comes back as a non-empty message,
    // reported with the file name.
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoModelo);
    if (!conteudo.falha.isEmpty())
        leitor.Erro(conteudo.falha);
    const LinhasModelo linhas = SeparaLinhas(leitor, conteudo.bytes);
    DadosModelo d;
    LeCabecalho(leitor, linhas, d);
    LeParametros(leitor, linhas, d);
    LeChavesRegionais(leitor, linhas, d);
    std::map<QString, int> linhaDoCodigo;
    LeEstacoes(leitor, linhas, linhaDoCodigo, d);
    LeAltitudesRegionais(leitor, linhas, d);
    LeEstacoesFora(leitor, linhas, linhaDoCodigo, d);
    return d;
}

// Writes the keys in a fixed order, always including "metodo". The nugget is written for every
// method but rede-krigagem, the regional keys only for the regional methods, and the coast pair
// only when costaKm is positive. With Numero's shortest form, equal data give equal bytes.
QByteArray TextoArquivoModelo(const DadosModelo& d)
{
    std::string s = MetodoUsaRede(d.metodo)
                        ? "# Modelo de erosividade do Pluviar SP: a rede neural mais a krigagem dos seus resíduos\n"
                          "# nas estações, com a incerteza calibrada deixando uma estação de fora.\n"
                        : "# Modelo de erosividade do Pluviar SP: krigagem dos valores das estações, com a\n"
                          "# incerteza calibrada deixando uma estação de fora.\n";
    s += "# Gravado por pluviar-treina treinar.\n";
    // Appends one "nome = valor" line to `s`.
    const auto chave = [&s](const char* nome, const std::string& valor) {
        s += nome;
        s += " = ";
        s += valor;
        s += '\n';
    };
    chave("formato", "1");
    chave("data_treino", d.dataTreino.toStdString());
    chave("metodo", NomeMetodo(d.metodo));
    chave("convencao", d.convencao == ConvencaoEntrada::Assinada ? "assinada" : "dobrada");
    chave("correcao", kCorrecao);
    chave("variancia", Numero(d.correcao.variancia));
    if (d.metodo != MetodoModelo::RedeKrigagem)
        chave("pepita", Numero(d.pepita));
    chave("alcance_km", Numero(d.correcao.alcanceKm));
    chave("alcance_altitude_m", Numero(d.correcao.alcanceAltitudeM));
    if (MetodoRegional(d.metodo)) {
        chave("raio_regional_km", Numero(d.raioRegionalKm));
        chave("peso_altitude_local", Numero(d.pesoAltitudeLocal));
        chave("grade_relevo", d.relevoSha256.toStdString() + ';' + std::to_string(d.relevoLinhas) + ';' +
                                  std::to_string(d.relevoColunas));
    }
    chave("fator_incerteza", Numero(d.fatorIncerteza));
    // A positive costaKm marks the coast pair as present, matching DadosModelo's default of 0 for
    // a model with one factor.
    if (d.costaKm > 0.0) {
        chave("costa_km", Numero(d.costaKm));
        chave("fator_incerteza_costa", Numero(d.fatorIncertezaCosta));
    }
    if (!d.arquivoMensal.isEmpty())
        chave("mensal", d.arquivoMensal.toStdString());
    chave("estacoes", std::to_string(d.estacoes.size()));
    s += "# estacao = codigo;latitude (segundos S);longitude (segundos O);altitude (m);R;rede;nome\n";
    for (const EstacaoModelo& e : d.estacoes)
        chave("estacao", e.codigo.toStdString() + ';' + std::to_string(e.latitudeSegundos) + ';' +
                             std::to_string(e.longitudeSegundos) + ';' + std::to_string(e.altitude) + ';' +
                             Numero(e.erosividade) + ';' + Numero(e.rede) + ';' + e.nome.toStdString());
    // Once any station has a regional altitude, a line is written for every station, since the
    // reader requires one per station or none.
    if (std::any_of(d.estacoes.begin(), d.estacoes.end(),
                    [](const EstacaoModelo& e) { return !std::isnan(e.altitudeRegional); })) {
        s += "# altitude_regional = codigo;metros (o relevo médio em volta da estação, da mesma fonte e pela mesma\n"
             "# regra dos lugares, numa grade que vai além do estado)\n";
        for (const EstacaoModelo& e : d.estacoes)
            chave("altitude_regional", e.codigo.toStdString() + ';' + Numero(e.altitudeRegional));
    }
    // Left-out stations are written after the training ones, one "fora" line each, in their stored
    // order.
    if (!d.fora.empty()) {
        s += "# fora = codigo;nome (estações da tabela deixadas de fora do treino)\n";
        for (const EstacaoFora& e : d.fora)
            chave("fora", e.codigo.toStdString() + ';' + e.nome.toStdString());
    }
    return QByteArray::fromStdString(s);
}
