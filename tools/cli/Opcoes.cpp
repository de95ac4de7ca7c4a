// Every option of pluviar-cli: its name, its value, its help and what it sets. A command's
// entry in the table (Comandos.cpp) lists the ones it takes.

#include "common/Excecoes.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Comandos.h"
#include "tools/cli/OpcoesCli.h"

#include <QRegularExpression>

#include <cmath>

namespace cli {

namespace {

// Every refused value is reported with the option as --nome first, e.g. "--k: ...".
[[noreturn]] void Recusa(const char* nome, const QString& mensagem)
{
    throw Exception((QStringLiteral("--") + QLatin1String(nome) + QStringLiteral(": ") + mensagem).toStdString());
}

// A number, with a decimal point or comma ("0.03", "0,03").
double Numero(const char* nome, const QString& texto)
{
    bool ok = false;
    const double valor = QString(texto).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        Recusa(nome, u'"' + EcoArgumento(texto) + QStringLiteral("\" não é um número"));
    return valor;
}

// A factor of perda. As with the altitude, a separator then exactly three digits after a
// whole part ("1.000", "1,000") is refused: a thousands separator and a decimal comma are
// both common, and 1.000 m read as 1 m changes A a thousandfold.
double Fator(const char* nome, const QString& texto)
{
    // The pattern needs a nonzero first digit, a separator and exactly three digits. "1.000",
    // "+1,000" and "12,500" are refused, while "0.125", "1.5" and "1000" go on to Numero.
    static const QRegularExpression ambiguo(QStringLiteral("^[+-]?[1-9][0-9]*[.,][0-9]{3}$"));
    if (ambiguo.match(texto.trimmed()).hasMatch())
        Recusa(nome, u'"' + EcoArgumento(texto) +
                         QStringLiteral("\" é ambíguo: escreva sem separador de milhar (1000) ou com outro número de "
                                        "casas decimais (1.0)"));
    return Numero(nome, texto);
}

} // namespace

// Each option holds its name without dashes, the value's name shown in help (empty for a flag such
// as help), its help text, and a function that writes the value into Opcoes.
const OpcaoCli OpcaoDados{"dados", "PASTA",
                          "Pasta de dados (ERSP.bin, matrizes da rede, sp_lim). Padrão: a pasta Dados ao lado do "
                          "executável ou, no programa instalado, em ../share/pluviar-sp/ a partir dele.",
                          [](Opcoes& o, const QString& v) { o.pasta = v; }};
// These three have no function: LeLinhaDeComando reads them by name with isSet and returns a text
// instead of running a command.
const OpcaoCli OpcaoAjuda{"help", "", "Mostra esta ajuda.", nullptr};
const OpcaoCli OpcaoAjudaCompleta{"help-all", "", "Mostra esta ajuda e a de cada comando.", nullptr};
const OpcaoCli OpcaoVersao{"version", "", "Mostra a versão.", nullptr};

// A flag's function ignores the value string it is given.
const OpcaoCli OpcaoExato{"exato", "",
                          "Escreve os números com todos os algarismos (o texto mais curto que se lê de volta como o "
                          "mesmo número), não arredondados.",
                          [](Opcoes& o, const QString&) { o.exato = true; }};
const OpcaoCli OpcaoCabecalho{"cabecalho", "", "Escreve antes de tudo uma linha com o nome de cada coluna.",
                              [](Opcoes& o, const QString&) { o.cabecalho = true; }};
const OpcaoCli OpcaoSemMinhasEstacoes{
    "sem-minhas-estacoes", "",
    "Ignora as suas estações (veja minhas-estacoes): os valores são os do modelo entregue, exatamente.",
    [](Opcoes& o, const QString&) { o.semMinhasEstacoes = true; }};
const OpcaoCli OpcaoId{"id", "",
                       "A primeira coluna de cada linha da entrada é um identificador (um texto qualquer, sem \";\"), "
                       "e latitude, longitude e altitude vêm depois dele. Ele sai como primeira coluna de cada linha "
                       "da saída, id, também nas linhas com erro.",
                       [](Opcoes& o, const QString&) { o.id = true; }};

// --mensal acts in four commands, and says in each what it adds.
namespace {
// One function serves the four --mensal options. They differ only in the help each command shows,
// and they share a name that, per Acrescenta, must take no value in all of them.
void AplicaMensal(Opcoes& o, const QString&) { o.mensal = true; }
} // namespace
const OpcaoCli OpcaoMensalLugares{
    "mensal", "",
    "Acrescenta, depois de avisos, doze colunas com a erosividade mensal (EI30, MJ mm h-1 ha-1, de janeiro a "
    "dezembro, jan;...;dez): os valores da própria estação ou, nos demais lugares, a erosividade anual repartida "
    "pelas frações mensais interpoladas das estações (arquivo mensal.txt).",
    AplicaMensal};
const OpcaoCli OpcaoMensalEstacoes{"mensal", "",
                                   "Acrescenta, depois da erosividade, doze colunas com a EI30 mensal de cada estação "
                                   "(MJ mm h-1 ha-1, de janeiro a dezembro, arquivo mensal.txt).",
                                   AplicaMensal};
const OpcaoCli OpcaoMensalGrade{"mensal", "", "Acrescenta doze bandas, com a EI30 de cada mês.", AplicaMensal};
const OpcaoCli OpcaoMensalChuva{"mensal", "",
                                "Escreve também os meses de cada ano (linhas ano_mes) e a EI30 média e a fração de R "
                                "de cada mês (linhas mes).",
                                AplicaMensal};

namespace {
// PeriodoDoTexto parses INICIO:FIM. The call with twelve equal months runs only for its checks, so
// a reversed or too long period is refused while options are read, before any place is processed;
// its result is discarded.
void AplicaPeriodo(Opcoes& o, const QString& v)
{
    o.periodo = PeriodoDoTexto(v);
    // The order of the dates and the length are checked once, here.
    CalculaErosividadePeriodo(ValoresMensais{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, o.periodo->first, o.periodo->second);
}
} // namespace
// --periodo for estimar and for perda share AplicaPeriodo and differ only in their help.
const OpcaoCli OpcaoPeriodoEstimar{"periodo", "INICIO:FIM",
                                   "Acrescenta as colunas do período entre as duas datas (AAAA-MM-DD, as duas "
                                   "incluídas): veja acima.",
                                   AplicaPeriodo};
const OpcaoCli OpcaoPeriodoPerda{"periodo", "INICIO:FIM",
                                 "R passa a ser a erosividade do período entre as duas datas (AAAA-MM-DD, as duas "
                                 "incluídas), e A a perda no período.",
                                 AplicaPeriodo};
namespace {
void AplicaEstagios(Opcoes& o, const QString& v) { o.estagios = v; }
} // namespace
// Both --estagios options only store the path; FatorC reads and checks the file.
const OpcaoCli OpcaoEstagiosFatorC{"estagios", "ARQUIVO.csv", "O arquivo dos estágios da cultura (veja acima).",
                                   AplicaEstagios};
const OpcaoCli OpcaoEstagiosPerda{"estagios", "ARQUIVO.csv",
                                  "C calculado pelos estágios da cultura desse arquivo, como em fator-c, no lugar de "
                                  "--c.",
                                  AplicaEstagios};

// K, L, S, C and P go through Fator, which refuses only text that is not a number or that looks
// like a thousands separator.
const OpcaoCli OpcaoK{"k", "K", "A erodibilidade do solo, t h MJ-1 mm-1 (de 0 a 0,1).",
                      [](Opcoes& o, const QString& v) { o.k = Fator("k", v); }};
const OpcaoCli OpcaoL{"l", "L", "O comprimento da rampa, m (acima de 0, até 1000).",
                      [](Opcoes& o, const QString& v) { o.l = Fator("l", v); }};
const OpcaoCli OpcaoS{"s", "S", "A declividade, % (de 0 a 100).",
                      [](Opcoes& o, const QString& v) { o.s = Fator("s", v); }};
const OpcaoCli OpcaoC{"c", "C", "O fator de uso e manejo (de 0 a 1), se não vier de --estagios.",
                      [](Opcoes& o, const QString& v) { o.c = Fator("c", v); }};
const OpcaoCli OpcaoP{"p", "P", "O fator de práticas conservacionistas (de 0 a 1).",
                      [](Opcoes& o, const QString& v) { o.p = Fator("p", v); }};

const OpcaoCli OpcaoSaida{"saida", "ARQUIVO.tif", "O arquivo GeoTIFF a escrever.",
                          [](Opcoes& o, const QString& v) { o.saida = v; }};
namespace {
// toInt accepts only whole numbers, so "30.5" or "30s" is refused. The accepted range is 1 to
// PassoMaximoSegundos.
void AplicaPasso(Opcoes& o, const QString& v)
{
    bool ok = false;
    o.passo = v.toInt(&ok);
    if (!ok || o.passo < 1 || o.passo > PassoMaximoSegundos)
        throw Exception(QStringLiteral("--passo deve ser um número inteiro de segundos de 1 a %1")
                            .arg(PassoMaximoSegundos)
                            .toStdString());
}
} // namespace
const OpcaoCli OpcaoPasso{"passo", "SEGUNDOS",
                          "O lado de cada célula em segundos de grau (padrão 30, cerca de 1 km; de 1 a 3600).",
                          AplicaPasso};

const OpcaoCli OpcaoFormato{"formato", "F", "auto (padrão: reconhecido pelo conteúdo), serie, inmet ou basculas.",
                            [](Opcoes& o, const QString& v) {
                                // An unknown name gives an empty optional and is refused, listing
                                // the names accepted.
                                const auto f = FormatoDoTexto(v);
                                if (!f)
                                    Recusa("formato", u'"' + EcoArgumento(v) +
                                                          QStringLiteral("\" não é auto, serie, inmet nem "
                                                                         "basculas"));
                                o.chuva.leitura.formato = *f;
                            }};
// --intervalo and --balde are stored as read. Their ranges are checked in CriteriosFinais, after
// every option is known.
const OpcaoCli OpcaoIntervalo{"intervalo", "M", "O intervalo da série em minutos (padrão: achado nos dados).",
                              [](Opcoes& o, const QString& v) { o.chuva.intervalo = Numero("intervalo", v); }};
const OpcaoCli OpcaoBalde{"balde", "MM", "A profundidade de cada basculada, mm (registro de báscula).",
                          [](Opcoes& o, const QString& v) { o.chuva.balde = Numero("balde", v); }};
const OpcaoCli OpcaoCriterio{"criterio", "C",
                             "rusle (padrão: 6 h com menos de 1,27 mm separam tempestades; erosiva com 12,7 mm ou "
                             "6,35 mm em 15 min; Renard et al., 1997) ou brasil (6 h com menos de 1,0 mm; 10 mm ou "
                             "6 mm em 15 min; Cabeda, 1976).",
                             [](Opcoes& o, const QString& v) {
                                 // The preset name is only validated here and kept as text;
                                 // CriteriosFinais turns it into criteria.
                                 if (!CriteriosDoPreset(v))
                                     Recusa("criterio",
                                            u'"' + EcoArgumento(v) + QStringLiteral("\" não é rusle nem brasil"));
                                 o.chuva.criterio = v;
                             }};
// These overrides and --falhas-max are stored as optionals, so CriteriosFinais can apply only
// those actually given on top of the preset.
const OpcaoCli OpcaoSeparacaoH{
    "separacao-h", "H", "As horas com menos de --separacao-mm que separam duas tempestades, por cima do critério.",
    [](Opcoes& o, const QString& v) { o.chuva.separacaoH = Numero("separacao-h", v); }};
const OpcaoCli OpcaoSeparacaoMm{
    "separacao-mm", "MM",
    "A chuva, em mm, abaixo da qual --separacao-h horas separam tempestades, por cima do critério.",
    [](Opcoes& o, const QString& v) { o.chuva.separacaoMm = Numero("separacao-mm", v); }};
const OpcaoCli OpcaoMinimoMm{"minimo-mm", "MM", "A chuva de uma tempestade erosiva, em mm, por cima do critério.",
                             [](Opcoes& o, const QString& v) { o.chuva.minimoMm = Numero("minimo-mm", v); }};
const OpcaoCli OpcaoMinimo15Mm{
    "minimo-15min-mm", "MM",
    "A chuva em 15 minutos que também faz uma tempestade erosiva, em mm, por cima do critério.",
    [](Opcoes& o, const QString& v) { o.chuva.minimo15Mm = Numero("minimo-15min-mm", v); }};
const OpcaoCli OpcaoEnergia{"energia", "E",
                            "brown-foster (padrão; Brown e Foster, 1987), mcgregor (McGregor et al., 1995) ou "
                            "wischmeier-smith (Wischmeier e Smith, 1978).",
                            [](Opcoes& o, const QString& v) {
                                // The equation is written straight into criterios, which
                                // CriteriosFinais later passes to CriteriosDoPreset along with the
                                // preset name.
                                const auto e = EquacaoDoTexto(v);
                                if (!e)
                                    Recusa("energia", u'"' + EcoArgumento(v) +
                                                          QStringLiteral("\" não é brown-foster, mcgregor nem "
                                                                         "wischmeier-smith"));
                                o.chuva.criterios.energia = *e;
                            }};
const OpcaoCli OpcaoFalhasMax{"falhas-max", "P", "Anos com mais de P % do tempo sem dados ficam fora do R (padrão 10).",
                              [](Opcoes& o, const QString& v) { o.chuva.falhasMax = Numero("falhas-max", v); }};
// --lat, --lon and --alt go through Numero, not Fator, so the three-digit separator check does not
// apply to them.
const OpcaoCli OpcaoLat{"lat", "G",
                        "A latitude do registro, em graus decimais (sul positivo ou com sinal de menos), para "
                        "comparar com o mapa; vai com --lon.",
                        [](Opcoes& o, const QString& v) { o.chuva.latitude = Numero("lat", v); }};
const OpcaoCli OpcaoLon{"lon", "G",
                        "A longitude do registro, em graus decimais (oeste positivo ou com sinal de menos).",
                        [](Opcoes& o, const QString& v) { o.chuva.longitude = Numero("lon", v); }};
const OpcaoCli OpcaoAlt{"alt", "M",
                        "A altitude do registro, em metros (sem ela, a do cabeçalho do INMET ou, como em estimar, a da "
                        "estação, da sede ou da grade de altitudes).",
                        [](Opcoes& o, const QString& v) { o.chuva.altitude = Numero("alt", v); }};
const OpcaoCli OpcaoEventos{"eventos", "ARQ", "Grava cada tempestade num CSV (veja acima).",
                            [](Opcoes& o, const QString& v) { o.chuva.eventos = v; }};

// The list is built once, on the first call. Its --mensal entry is OpcaoMensalLugares, which
// shares the name and flag form with the other three.
const std::vector<const OpcaoCli*>& OpcoesAceitasEmTodos()
{
    static const std::vector<const OpcaoCli*> opcoes = {
        &OpcaoDados, &OpcaoExato, &OpcaoMensalLugares, &OpcaoCabecalho, &OpcaoSemMinhasEstacoes,
        &OpcaoSaida, &OpcaoPasso};
    return opcoes;
}

// Runs after every option is applied. It starts from the preset named by --criterio, lays each
// given override over it, validates the set, and then turns the interval and bucket into reading
// settings.
void CriteriosFinais(OpcoesChuva& o)
{
    CriteriosChuva& c = o.criterios;
    c = *CriteriosDoPreset(o.criterio, c);
    // value_or keeps the preset's value for each option not given. For example, brasil with
    // --minimo-mm 8 keeps 6 h, 1.0 mm and 6 mm in 15 min, but needs 8 mm for a storm.
    c.separacaoH = o.separacaoH.value_or(c.separacaoH);
    c.separacaoMm = o.separacaoMm.value_or(c.separacaoMm);
    c.minimoMm = o.minimoMm.value_or(c.minimoMm);
    c.minimo15Mm = o.minimo15Mm.value_or(c.minimo15Mm);
    c.falhasMaxPorcento = o.falhasMax.value_or(c.falhasMaxPorcento);
    ValidaCriterios(c);
    if (const auto m = o.intervalo) {
        // The interval must be whole minutes from 1 to 60: 15 passes, while 7.5, 0 and 90 are
        // refused.
        if (*m != std::floor(*m) || *m < 1 || *m > 60)
            throw Exception("--intervalo deve ser um número inteiro de minutos de 1 a 60");
        o.leitura.intervaloMin = static_cast<int>(*m);
    }
    if (const auto b = o.balde) {
        // Written as !(> 0) so that a value comparing false, such as NaN, is refused too. For
        // example, 0.2 passes, while 0 and 12 are refused.
        if (!(*b > 0.0) || *b > 10.0)
            throw Exception("--balde deve ser a profundidade da báscula, maior que 0 e até 10 mm");
        o.leitura.baldeMm = *b;
    }
}

} // namespace cli
