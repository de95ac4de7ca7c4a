// chuva: a rain record read as it comes, its storms, EI30 per year and month, R with its
// 90 % interval, and, where the record's place is known, the map's estimate there. The
// summary goes out as "name: value" lines; --eventos writes every storm to a CSV.

#include "chuva/ComparacaoChuva.h"
#include "chuva/ErosividadeChuva.h"
#include "common/Excecoes.h"
#include "tools/cli/Cli.h"
#include "tools/cli/Fluxos.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace cli {

namespace {

// Fixed notation with `casas` decimals and no digit grouping, so Num(1234.5, 1) gives "1234.5".
QString Num(double v, int casas) { return QString::number(v, 'f', casas); }

// An empty `valor` still writes the name and ": ", so a line such as "r: " stays present when the
// record has no value for it.
void Linha(Saida& saida, const char* nome, const QString& valor)
{
    saida.Escreve(std::string_view(nome));
    saida.Escreve(std::string_view(": "));
    saida.Escreve(valor);
    saida.FimDeLinha();
}

// The storms' CSV, written as they close: the whole record is never held.
class ArquivoEventos {
public:
    // The file is opened and its header written before any storm is read, so a path that cannot be
    // written fails the command at once.
    explicit ArquivoEventos(const QString& caminho) : arquivo_(caminho)
    {
        if (!arquivo_.open(QIODevice::WriteOnly))
            Falhou();
        Escreve(QByteArray(CabecalhoEventosCsv) + '\n');
    }
    void Evento(const Tempestade& t) { Escreve(LinhaEventoCsv(t) + '\n'); }
    // QSaveFile writes to a temporary file and replaces the target only on commit; if the analysis
    // throws first, the object is destroyed uncommitted and the target file is left as it was.
    void Conclui()
    {
        if (!arquivo_.commit())
            Falhou();
    }

private:
    // A short write counts as a failure and throws.
    void Escreve(const QByteArray& b)
    {
        if (arquivo_.write(b) != b.size())
            Falhou();
    }
    // The message names the file with the platform's separators and adds Qt's reason.
    [[noreturn]] void Falhou() const
    {
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                              .arg(QDir::toNativeSeparators(arquivo_.fileName()), arquivo_.errorString())
                              .toStdString());
    }
    QSaveFile arquivo_;
};

// What was read and the rules applied: the lines before the years.
void EscreveLeitura(Saida& saida, const ResultadoChuva& r, const CriteriosChuva& c)
{
    // Indexed by the enumeration's integer value, so this array's order must follow the order of
    // the format values; the same holds for `equacoes` below.
    const char* formatos[] = {"auto", "serie", "inmet", "basculas"};
    Linha(saida, "formato", QString::fromLatin1(formatos[static_cast<int>(r.info.formato)]));
    // Seconds to whole minutes by integer division (900 gives "15"); an unknown interval of 0
    // leaves the value empty.
    Linha(saida, "intervalo_min", r.info.intervaloS > 0 ? QString::number(r.info.intervaloS / 60) : QString());
    Linha(saida, "aproximado", r.aproximado ? QStringLiteral("1") : QStringLiteral("0"));
    Linha(saida, "separacao_h", Num(c.separacaoH, 2));
    Linha(saida, "separacao_mm", Num(c.separacaoMm, 2));
    Linha(saida, "minimo_mm", Num(c.minimoMm, 2));
    Linha(saida, "minimo_15min_mm", Num(c.minimo15Mm, 2));
    const char* equacoes[] = {"brown-foster", "mcgregor", "wischmeier-smith"};
    Linha(saida, "energia", QString::fromLatin1(equacoes[static_cast<int>(c.energia)]));
    Linha(saida, "falhas_max_pct", Num(c.falhasMaxPorcento, 1));
    // Written only when a name or a code is known; Campo escapes any ';' inside them, so the one
    // ';' between the two fields is unambiguous.
    if (!r.info.estacao.nome.isEmpty() || !r.info.estacao.codigo.isEmpty())
        Linha(saida, "estacao", Campo(r.info.estacao.nome) + u';' + Campo(r.info.estacao.codigo));
    Linha(saida, "inicio", TextoDataHora(r.primeiro));
    Linha(saida, "fim", TextoDataHora(r.ultimo));
    Linha(saida, "tempestades", QString::number(r.tempestades));
    Linha(saida, "erosivas", QString::number(r.erosivas));
    Linha(saida, "tempestades_com_falha", QString::number(r.tempestadesComFalha));
}

// A line per year, with --mensal its months, then R and its interval.
void EscreveAnosER(Saida& saida, const ResultadoChuva& r, bool mensal)
{
    for (const AnoChuva& a : r.anos) {
        // maiorSemLinhaS is in seconds and is written in hours, so 5400 gives "1.5".
        Linha(saida, "ano",
              QStringLiteral(
                  "%1;chuva_mm=%2;erosivas=%3;ei30=%4;falhas_pct=%5;maior_sem_linha_h=%6;incluido=%7;motivo=%8")
                  .arg(a.ano)
                  .arg(Num(a.chuvaMm, 1))
                  .arg(a.erosivas)
                  .arg(Num(a.ei30, 1), Num(a.falhaPorcento, 2), Num(double(a.maiorSemLinhaS) / 3600.0, 1))
                  .arg(a.incluido ? 1 : 0)
                  .arg(a.motivo));
        if (mensal) {
            // m runs from 0 to 11 and is written as m + 1 with two digits, giving "2020-03" for
            // March.
            for (std::size_t m = 0; m < 12; ++m)
                Linha(saida, "ano_mes",
                      QStringLiteral("%1-%2;chuva_mm=%3;erosivas=%4;ei30=%5")
                          .arg(a.ano)
                          .arg(m + 1, 2, 10, QLatin1Char('0'))
                          .arg(Num(a.chuvaMes[m], 1))
                          .arg(a.erosivasMes[m])
                          .arg(Num(a.ei30Mes[m], 1)));
        }
    }
    Linha(saida, "anos_completos", QString::number(r.anosCompletos));
    Linha(saida, "r", r.r ? Num(*r.r, 1) : QString());
    Linha(saida, "intervalo90", r.meiaLargura90 ? Num(*r.meiaLargura90, 1) : QString());
    Linha(saida, "intervalo90_metodo", QStringLiteral("t de Student com n-1 graus de liberdade sobre as somas anuais"));
    // The monthly averages and shares of R are written only when the record has an R.
    if (mensal && r.r) {
        for (std::size_t m = 0; m < 12; ++m)
            Linha(saida, "mes",
                  QStringLiteral("%1;ei30_medio=%2;fracao_r=%3")
                      .arg(m + 1, 2, 10, QLatin1Char('0'))
                      .arg(Num(r.ei30MedioMes[m], 1), Num(r.fracaoMes[m], 4)));
    }
}

// Where the record's place is known (given, or in the INMET header), the map's value there
// beside the record's R, or why it cannot be given.
void EscreveComparacao(Saida& saida, const PastaDados& d, QString falha, const OpcoesChuva& o, const ResultadoChuva& r)
{
    // Coordinates given on the command line win over the INMET header; an altitude given there
    // also wins over the header's. A place needs both coordinates, otherwise no comparison lines
    // at all are written.
    std::optional<LugarRegistro> lugar;
    if (o.latitude && o.longitude)
        lugar = LugarRegistro{*o.latitude, *o.longitude, o.altitude};
    else if (r.info.estacao.latitude && r.info.estacao.longitude)
        lugar = LugarRegistro{*r.info.estacao.latitude, *r.info.estacao.longitude,
                              o.altitude ? o.altitude : r.info.estacao.altitude};
    if (!lugar)
        return;
    Linha(saida, "lugar",
          Num(lugar->latitude, 6) + u';' + Num(lugar->longitude, 6) + u';' +
              (lugar->altitude ? Num(*lugar->altitude, 1) : QString()));
    // A folder failure found earlier is kept as the reason; only without one is the missing R
    // given as the reason.
    if (falha.isEmpty() && !r.r)
        falha = QStringLiteral("o registro não tem fator R");
    if (falha.isEmpty()) {
        // Any exception from the comparison becomes the mapa_falha line instead of ending the
        // command, so the summary lines already written stand.
        try {
            const ConsultaLocal consulta(d);
            const ComparacaoMapa cmp = ComparaComMapa(consulta, *lugar, *r.r);
            Linha(saida, "mapa_r", Num(cmp.local.valor, 1));
            Linha(saida, "mapa_intervalo90", cmp.local.meiaLargura90 ? Num(*cmp.local.meiaLargura90, 1) : QString());
            Linha(saida, "diferenca_pct", Num(cmp.diferencaPorcento, 1));
            Linha(saida, "dentro_intervalo_mapa",
                  cmp.dentro ? (*cmp.dentro ? QStringLiteral("1") : QStringLiteral("0")) : QString());
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
    }
    if (!falha.isEmpty())
        Linha(saida, "mapa_falha", Campo(falha));
}

} // namespace

int ChuvaDoRegistro(const PastaDados& d, const QString& falhaPasta, const Opcoes& opcoes, Saida& saida)
{
    const OpcoesChuva& o = opcoes.chuva;
    // Left empty without --eventos, so no file is created then.
    std::optional<ArquivoEventos> eventos;
    if (!o.eventos.isEmpty())
        eventos.emplace(o.eventos);
    const ResultadoChuva r = AnalisaRegistro(o.arquivo, o.leitura, o.criterios, [&](const Tempestade& t) {
        if (eventos)
            eventos->Evento(t);
    });
    // Committed before the summary is written: a failure to save the storms throws before any line
    // reaches standard output.
    if (eventos)
        eventos->Conclui();
    EscreveLeitura(saida, r, o.criterios);
    EscreveAnosER(saida, r, opcoes.mensal);
    EscreveComparacao(saida, d, falhaPasta, o, r);
    for (const QString& aviso : r.avisos)
        Linha(saida, "aviso", aviso);
    // The warning goes to the error stream and only when a storms file was written from hourly
    // data.
    if (r.aproximado && eventos)
        Erro(QStringLiteral("aviso: dados horários; os valores de %1 são aproximados.").arg(o.eventos));
    // Success is returned whenever the function finishes; every failure leaves it as an exception.
    return Sucesso;
}

int ExecutaChuva(const Opcoes& dadas)
{
    // Only the first argument is read, as the record's path.
    if (dadas.argumentos.isEmpty())
        throw Exception(
            "chuva precisa do arquivo do registro: pluviar-cli chuva ARQUIVO (veja pluviar-cli chuva --help)");
    Opcoes opcoes = dadas;
    opcoes.chuva.arquivo = opcoes.argumentos.first();
    CriteriosFinais(opcoes.chuva);
    // The coordinates must be given together or not at all.
    if (opcoes.chuva.latitude.has_value() != opcoes.chuva.longitude.has_value())
        throw Exception("--lat e --lon vão juntas (veja pluviar-cli chuva --help)");
    // The record needs no data folder: without one only the comparison with the map is
    // left out, and says why.
    PastaDados d;
    QString falhaPasta;
    // Any failure while loading or checking the folder is kept as text for the map comparison
    // rather than ending the command, since the record's own results need no folder.
    try {
        PartesPasta partes;
        partes.rede = partes.grade = partes.contorno = true;
        d.Carrega(opcoes.pasta, partes);
        for (const QString& aviso : d.Avisos())
            Erro("aviso: " + aviso);
        // Checked after the warnings are printed, so they still appear when the network or model
        // is missing.
        d.Exige(ParteDados::Rede);
        d.Exige(ParteDados::Modelo);
    } catch (const std::exception& e) {
        falhaPasta = QString::fromUtf8(e.what());
    }
    return EscreveNaSaida([&](Saida& saida) { return ChuvaDoRegistro(d, falhaPasta, opcoes, saida); });
}

} // namespace cli
