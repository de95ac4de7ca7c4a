#include "estimation/ArquivoModelo.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr char kCorrecao[] = "krigagem-matern32";

class Leitor {
public:
    explicit Leitor(const QString& arquivo) : arquivo_(QDir::toNativeSeparators(arquivo)) {}

    [[noreturn]] void Erro(const QString& detalhe) const
    {
        throw EInOutError(QStringLiteral("Arquivo de modelo \"%1\": %2").arg(arquivo_, detalhe).toStdString());
    }

    [[noreturn]] void ValorInvalido(const QString& chave, int linha, const QString& valor) const
    {
        Erro(QStringLiteral("valor inválido na chave \"%1\" (linha %2): \"%3\"").arg(chave).arg(linha).arg(valor));
    }

    double Real(const QString& chave, int linha, const QString& valor) const
    {
        bool ok = false;
        const double v = valor.trimmed().toDouble(&ok); // C locale: '.' as the decimal point
        if (!ok || !std::isfinite(v))
            ValorInvalido(chave, linha, valor);
        return v;
    }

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

struct Valor {
    QString texto;
    int linha = 0;
};

std::string Numero(double v)
{
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

} // namespace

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

double ValorCoordenada(ConvencaoEntrada convencao, std::int32_t segundos)
{
    if (convencao == ConvencaoEntrada::Assinada)
        return -(static_cast<double>(segundos) / 3600.0);
    // As the erosivity query converts a text DD°MM'SS": in extended precision, the minus
    // on the degrees alone.
    const long double graus = -static_cast<long double>(segundos / 3600);
    const long double minutos = segundos / 60 % 60;
    const long double resto = segundos % 60;
    return static_cast<double>(graus + (minutos + resto / 60.0L) / 60.0L);
}

DadosModelo LeArquivoModelo(const QString& arquivo)
{
    const Leitor leitor(arquivo);
    const ConteudoArquivo conteudo = LeArquivoRegular(arquivo, LimiteArquivoModelo);
    if (!conteudo.falha.isEmpty())
        leitor.Erro(conteudo.falha);
    const QByteArray& bytes = conteudo.bytes;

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
    std::map<QString, Valor> valores;
    std::vector<Valor> linhasEstacao, linhasFora, linhasRegional;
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
        if (chave == QLatin1String("estacao")) {
            if (linhasEstacao.size() >= std::size_t(MaximoEstacoesModelo))
                leitor.Erro(
                    QStringLiteral("mais de %1 linhas \"estacao\" (linha %2)").arg(MaximoEstacoesModelo).arg(n + 1));
            linhasEstacao.push_back(valor);
        } else if (chave == QLatin1String("altitude_regional")) {
            if (linhasRegional.size() >= std::size_t(MaximoEstacoesModelo))
                leitor.Erro(QStringLiteral("mais de %1 linhas \"altitude_regional\" (linha %2)")
                                .arg(MaximoEstacoesModelo)
                                .arg(n + 1));
            linhasRegional.push_back(valor);
        } else if (chave == QLatin1String("fora")) {
            if (linhasFora.size() >= std::size_t(MaximoEstacoesModelo))
                leitor.Erro(
                    QStringLiteral("mais de %1 linhas \"fora\" (linha %2)").arg(MaximoEstacoesModelo).arg(n + 1));
            linhasFora.push_back(valor);
        } else if (!kChaves.contains(chave) && !kOpcionais.contains(chave))
            leitor.Erro(QStringLiteral("chave desconhecida \"%1\" (linha %2)").arg(chave).arg(n + 1));
        else if (!valores.emplace(chave, valor).second)
            leitor.Erro(QStringLiteral("chave \"%1\" repetida (linha %2)").arg(chave).arg(n + 1));
    }
    for (const QString& chave : kChaves)
        if (!valores.contains(chave))
            leitor.Erro(QStringLiteral("falta a chave \"%1\"").arg(chave));
    const auto real = [&](const char* chave) {
        const Valor& v = valores.at(QLatin1String(chave));
        return leitor.Real(QLatin1String(chave), v.linha, v.texto);
    };
    const auto texto = [&](const char* chave) { return valores.at(QLatin1String(chave)).texto; };

    if (const Valor& formato = valores.at(QStringLiteral("formato")); formato.texto != QLatin1String("1"))
        leitor.Erro(QStringLiteral("formato \"%1\" desconhecido na chave \"formato\" (esperado 1)").arg(formato.texto));
    DadosModelo d;
    d.dataTreino = texto("data_treino");
    if (const auto mensal = valores.find(QStringLiteral("mensal")); mensal != valores.end()) {
        // A bare file name: the model describes its own folder and nothing outside it.
        if (mensal->second.texto.isEmpty() || mensal->second.texto.contains(u'/') ||
            mensal->second.texto.contains(u'\\') || mensal->second.texto.startsWith(u'.'))
            leitor.Erro(QStringLiteral("a chave \"mensal\" deve ser o nome de um arquivo da mesma pasta (linha %1)")
                            .arg(mensal->second.linha));
        d.arquivoMensal = mensal->second.texto;
    }
    if (texto("convencao") == QLatin1String("assinada"))
        d.convencao = ConvencaoEntrada::Assinada;
    else if (texto("convencao") == QLatin1String("dobrada"))
        d.convencao = ConvencaoEntrada::Dobrada;
    else
        leitor.Erro(
            QStringLiteral("convenção desconhecida \"%1\" na chave \"convencao\" (esperada assinada ou dobrada)")
                .arg(texto("convencao")));
    if (const auto metodo = valores.find(QStringLiteral("metodo")); metodo != valores.end()) {
        bool conhecido = false;
        for (MetodoModelo m : {MetodoModelo::RedeKrigagem, MetodoModelo::RedeKrigagemPepita,
                               MetodoModelo::KrigagemOrdinaria, MetodoModelo::KrigagemDerivaAltitude,
                               MetodoModelo::KrigagemAltitudeRegional, MetodoModelo::KrigagemDerivaRegional})
            if (metodo->second.texto == QLatin1String(NomeMetodo(m))) {
                d.metodo = m;
                conhecido = true;
            }
        if (!conhecido)
            leitor.Erro(QStringLiteral("método desconhecido \"%1\" na chave \"metodo\" (linha %2; esperado "
                                       "rede-krigagem, rede-krigagem-pepita, krigagem-ordinaria, "
                                       "krigagem-deriva-altitude, krigagem-altitude-regional ou "
                                       "krigagem-deriva-altitude-regional)")
                            .arg(metodo->second.texto)
                            .arg(metodo->second.linha));
    }
    if (texto("correcao") != QLatin1String(kCorrecao))
        leitor.Erro(QStringLiteral("correção desconhecida \"%1\" na chave \"correcao\" (esperada %2)")
                        .arg(texto("correcao"), QLatin1String(kCorrecao)));
    for (const FaixaParametro& faixa : FaixasParametros()) {
        const Valor& v = valores.at(QLatin1String(faixa.chave));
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
    d.correcao.variancia = real("variancia");
    d.correcao.alcanceKm = real("alcance_km");
    d.correcao.alcanceAltitudeM = real("alcance_altitude_m");
    d.fatorIncerteza = real("fator_incerteza");
    if (const auto pepita = valores.find(QStringLiteral("pepita")); pepita != valores.end()) {
        d.pepita = leitor.Real(QStringLiteral("pepita"), pepita->second.linha, pepita->second.texto);
        if (!(d.pepita >= 0.0) || (d.metodo == MetodoModelo::RedeKrigagem && d.pepita != 0.0))
            leitor.ValorInvalido(QStringLiteral("pepita"), pepita->second.linha, pepita->second.texto);
    } else if (d.metodo != MetodoModelo::RedeKrigagem) {
        // A nugget deleted would silently become none: every method that has one states it.
        leitor.Erro(QStringLiteral("falta a chave \"pepita\" (método %1)").arg(QLatin1String(NomeMetodo(d.metodo))));
    }
    // The regional altitude's keys belong to its method alone, which needs the radius.
    const bool regional = MetodoRegional(d.metodo);
    if (const auto raio = valores.find(QStringLiteral("raio_regional_km")); raio != valores.end()) {
        d.raioRegionalKm = leitor.Real(QStringLiteral("raio_regional_km"), raio->second.linha, raio->second.texto);
        if (!regional || !(d.raioRegionalKm >= 1.0 && d.raioRegionalKm <= 500.0))
            leitor.Erro(QStringLiteral("valor %1 não aceito na chave \"raio_regional_km\" (linha %2): de 1 a 500 km, "
                                       "só com os métodos da altitude regional")
                            .arg(raio->second.texto)
                            .arg(raio->second.linha));
    } else if (regional) {
        leitor.Erro(QStringLiteral("falta a chave \"raio_regional_km\" (métodos da altitude regional)"));
    }
    if (const auto peso = valores.find(QStringLiteral("peso_altitude_local")); peso != valores.end()) {
        d.pesoAltitudeLocal =
            leitor.Real(QStringLiteral("peso_altitude_local"), peso->second.linha, peso->second.texto);
        if (!regional || !(d.pesoAltitudeLocal >= 0.0 && d.pesoAltitudeLocal <= 1.0))
            leitor.Erro(QStringLiteral("valor %1 não aceito na chave \"peso_altitude_local\" (linha %2): de 0 a 1, "
                                       "só com os métodos da altitude regional")
                            .arg(peso->second.texto)
                            .arg(peso->second.linha));
    } else if (regional) {
        leitor.Erro(QStringLiteral("falta a chave \"peso_altitude_local\" (métodos da altitude regional)"));
    }
    if (const auto relevo = valores.find(QStringLiteral("grade_relevo")); relevo != valores.end()) {
        const QStringList campos = relevo->second.texto.split(u';');
        bool linhasOk = false, colunasOk = false;
        const bool hexadecimal = campos.size() == 3 && campos[0].size() == 64 &&
                                 std::all_of(campos[0].begin(), campos[0].end(), [](QChar c) {
                                     return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                                 });
        if (campos.size() == 3) {
            d.relevoLinhas = campos[1].toInt(&linhasOk);
            d.relevoColunas = campos[2].toInt(&colunasOk);
        }
        if (!regional || !hexadecimal || !linhasOk || !colunasOk || d.relevoLinhas < 2 || d.relevoColunas < 2)
            leitor.Erro(QStringLiteral("valor não aceito na chave \"grade_relevo\" (linha %1): sha256;linhas;colunas "
                                       "da grade de relevo, só com os métodos da altitude regional")
                            .arg(relevo->second.linha));
        d.relevoSha256 = campos[0];
    } else if (regional) {
        leitor.Erro(QStringLiteral("falta a chave \"grade_relevo\" (métodos da altitude regional: a grade de "
                                   "relevo do treino)"));
    }
    // The coast's factor: both keys or neither, with a regional method alone (the distance
    // to the sea is read from its relief grid).
    const auto costa = valores.find(QStringLiteral("costa_km"));
    const auto fatorCosta = valores.find(QStringLiteral("fator_incerteza_costa"));
    if ((costa == valores.end()) != (fatorCosta == valores.end()))
        leitor.Erro(QStringLiteral("as chaves \"costa_km\" e \"fator_incerteza_costa\" vêm juntas"));
    if (costa != valores.end()) {
        d.costaKm = leitor.Real(QStringLiteral("costa_km"), costa->second.linha, costa->second.texto);
        if (!regional || !(d.costaKm >= 1.0 && d.costaKm <= 200.0))
            leitor.Erro(QStringLiteral("valor %1 não aceito na chave \"costa_km\" (linha %2): de 1 a 200 km, só com "
                                       "os métodos da altitude regional")
                            .arg(costa->second.texto)
                            .arg(costa->second.linha));
        d.fatorIncertezaCosta =
            leitor.Real(QStringLiteral("fator_incerteza_costa"), fatorCosta->second.linha, fatorCosta->second.texto);
        if (!(d.fatorIncertezaCosta >= 0.1 && d.fatorIncertezaCosta <= 10.0))
            leitor.Erro(QStringLiteral("valor %1 fora da faixa aceita na chave \"fator_incerteza_costa\" (linha %2): "
                                       "de 0.1 a 10")
                            .arg(fatorCosta->second.texto)
                            .arg(fatorCosta->second.linha));
    }

    const Valor& contagem = valores.at(QStringLiteral("estacoes"));
    const std::int32_t esperadas = leitor.Inteiro(QStringLiteral("estacoes"), contagem.linha, contagem.texto);
    if (esperadas < 2 || static_cast<std::size_t>(esperadas) != linhasEstacao.size())
        leitor.Erro(QStringLiteral("a chave \"estacoes\" diz %1, mas há %2 linhas \"estacao\" (ao menos 2)")
                        .arg(contagem.texto)
                        .arg(linhasEstacao.size()));
    const QString chaveEstacao = QStringLiteral("estacao");
    std::map<QString, int> linhaDoCodigo;
    std::map<std::pair<std::int32_t, std::int32_t>, int> linhaDaPosicao;
    for (const Valor& v : linhasEstacao) {
        const QStringList campos = v.texto.split(u';');
        if (campos.size() < 7)
            leitor.ValorInvalido(chaveEstacao, v.linha, v.texto);
        EstacaoModelo e;
        e.codigo = campos[0].trimmed();
        e.latitudeSegundos = leitor.Inteiro(chaveEstacao, v.linha, campos[1]);
        e.longitudeSegundos = leitor.Inteiro(chaveEstacao, v.linha, campos[2]);
        e.altitude = leitor.Inteiro(chaveEstacao, v.linha, campos[3]);
        e.erosividade = leitor.Real(chaveEstacao, v.linha, campos[4]);
        e.rede = leitor.Real(chaveEstacao, v.linha, campos[5]);
        e.nome = campos.mid(6).join(u';').trimmed();
        if (e.latitudeSegundos < 0 || e.latitudeSegundos >= 90 * 3600 || e.longitudeSegundos < 0 ||
            e.longitudeSegundos >= 180 * 3600 || e.altitude < AltitudeMinimaEstacao ||
            e.altitude > AltitudeMaximaEstacao || e.codigo.isEmpty())
            leitor.ValorInvalido(chaveEstacao, v.linha, v.texto);
        if (!(e.erosividade >= 0.0 && e.erosividade <= ErosividadeMaximaModelo))
            leitor.Erro(QStringLiteral("erosividade %1 fora da faixa de 0 a %2 na estação %3 (chave \"estacao\", "
                                       "linha %4)")
                            .arg(campos[4].trimmed())
                            .arg(ErosividadeMaximaModelo)
                            .arg(e.codigo)
                            .arg(v.linha));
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
    // The stations' own regional altitudes: all of them or none, with a regional method alone.
    if (!linhasRegional.empty()) {
        const QString chaveRegional = QStringLiteral("altitude_regional");
        if (!regional || linhasRegional.size() != d.estacoes.size())
            leitor.Erro(QStringLiteral("as linhas \"altitude_regional\" são %1 para %2 estações (uma por estação, só "
                                       "com os métodos da altitude regional)")
                            .arg(linhasRegional.size())
                            .arg(d.estacoes.size()));
        std::map<QString, std::size_t> indice;
        for (std::size_t i = 0; i < d.estacoes.size(); ++i)
            indice.emplace(d.estacoes[i].codigo, i);
        for (const Valor& v : linhasRegional) {
            const QStringList campos = v.texto.split(u';');
            if (campos.size() != 2)
                leitor.ValorInvalido(chaveRegional, v.linha, v.texto);
            const auto i = indice.find(campos[0].trimmed());
            const double metros = leitor.Real(chaveRegional, v.linha, campos[1]);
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
    for (const Valor& v : linhasFora) {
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
    return d;
}

QByteArray TextoArquivoModelo(const DadosModelo& d)
{
    std::string s = MetodoUsaRede(d.metodo)
                        ? "# Modelo de erosividade do Pluviar SP: a rede neural mais a krigagem dos seus resíduos\n"
                          "# nas estações, com a incerteza calibrada deixando uma estação de fora.\n"
                        : "# Modelo de erosividade do Pluviar SP: krigagem dos valores das estações, com a\n"
                          "# incerteza calibrada deixando uma estação de fora.\n";
    s += "# Gravado por pluviar-treina treinar.\n";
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
    if (std::any_of(d.estacoes.begin(), d.estacoes.end(),
                    [](const EstacaoModelo& e) { return !std::isnan(e.altitudeRegional); })) {
        s += "# altitude_regional = codigo;metros (o relevo médio em volta da estação, da mesma fonte e pela mesma\n"
             "# regra dos lugares, numa grade que vai além do estado)\n";
        for (const EstacaoModelo& e : d.estacoes)
            chave("altitude_regional", e.codigo.toStdString() + ';' + Numero(e.altitudeRegional));
    }
    if (!d.fora.empty()) {
        s += "# fora = codigo;nome (estações da tabela deixadas de fora do treino)\n";
        for (const EstacaoFora& e : d.fora)
            chave("fora", e.codigo.toStdString() + ';' + e.nome.toStdString());
    }
    return QByteArray::fromStdString(s);
}
