/*
 * Turns twelve monthly EI30 values into the erosivity of a period, a crop's C factor and the soil
 * loss A. SomaValida checks the months and gives the annual R that every share is divided by.
 * SomaDias walks a date range month by month, giving each day its month's EI30 over that month's
 * length. CalculaFatorC sorts the stages by their start in a fixed non-leap year and turns each
 * stage into the span up to the next start. The stage CSV reader and writer share one header
 * constant and the same rule for names.
 */
#include "estimation/PerdaSolo.h"

#include "common/Excecoes.h"
#include "common/LeituraArquivo.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Every range refusal in this file goes through here, so each one surfaces as ERangeError carrying
// its Portuguese text.
[[noreturn]] void Recusa(const QString& mensagem) { throw ERangeError(mensagem.toStdString()); }

// Brazilian formatting with six significant digits, so a value echoed in a message uses a decimal
// comma: 0.25 shows as 0,25.
QString Numero(double valor) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'g', 6); }

double SomaValida(const ValoresMensais& ei30)
{
    double ano = 0.0;
    // Each month is refused before it is added, so a NaN or a negative month never reaches the
    // sum.
    for (double v : ei30) {
        if (!std::isfinite(v) || v < 0.0)
            Recusa(QStringLiteral("Os valores mensais de EI30 precisam ser números não negativos."));
        ano += v;
    }
    // Twelve valid months can still add to zero (every month zero) or overflow to infinity; either
    // would turn every later share, a division by this sum, into nothing usable.
    if (!(ano > 0.0) || !std::isfinite(ano))
        Recusa(QStringLiteral("Os valores mensais de EI30 somam zero no ano."));
    return ano;
}

// The sum over the days from inicio to fim (both included, fim not before inicio), a
// whole month at a time: each day carries its month's EI30 over the month's days.
double SomaDias(const ValoresMensais& ei30, QDate inicio, QDate fim)
{
    double soma = 0.0;
    QDate dia = inicio;
    while (dia <= fim) {
        const QDate fimDoMes(dia.year(), dia.month(), dia.daysInMonth());
        const QDate ate = std::min(fimDoMes, fim);
        // Both ends are included. For 20/01 to 10/02/2001, the first pass counts 12 days and adds
        // ei30[0]·12/31; the second counts 10 days and adds ei30[1]·10/28.
        const qint64 dias = dia.daysTo(ate) + 1;
        soma += ei30[dia.month() - 1] * static_cast<double>(dias) / dia.daysInMonth();
        // The next pass starts on the first of the following month, so each pass covers one month
        // or what is left of it. If fim comes before inicio, the loop never runs and the sum is 0.
        dia = ate.addDays(1);
    }
    return soma;
}

// A common year for the crop calendar: any non-leap year gives the same days.
constexpr int AnoComum = 2001;

QDate DataDoEstagio(const EstagioCultura& e)
{
    // AnoComum is not a leap year, so 29/02 is invalid here and refused, as are days such as
    // 31/04.
    const QDate data(AnoComum, e.mes, e.dia);
    if (!data.isValid()) {
        Recusa(QStringLiteral("O estágio \"%1\" começa em %2/%3, um dia que não existe num ano comum.")
                   .arg(e.nome)
                   .arg(e.dia, 2, 10, QLatin1Char('0'))
                   .arg(e.mes, 2, 10, QLatin1Char('0')));
    }
    return data;
}

// The one header that EstagiosDoCsv demands and TextoEstagiosCsv writes.
const QString CabecalhoEstagios = QStringLiteral("estagio;inicio;razao");

} // namespace

ErosividadePeriodo CalculaErosividadePeriodo(const ValoresMensais& ei30, QDate inicio, QDate fim,
                                             std::optional<double> meiaLarguraAnual)
{
    if (!inicio.isValid() || !fim.isValid())
        Recusa(QStringLiteral("O período precisa de duas datas válidas."));
    if (fim < inicio) {
        Recusa(QStringLiteral("A data final (%1) é anterior à inicial (%2).")
                   .arg(fim.toString(QStringLiteral("dd/MM/yyyy")), inicio.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    // Both ends count, so a period of a single day has dias = 1.
    const qint64 dias = inicio.daysTo(fim) + 1;
    // Checked before the months are validated and walked, so a huge span is refused without
    // looping over its months.
    if (dias > DiasMaximosPeriodo)
        Recusa(QStringLiteral("O período passa de 100 anos (%1 dias).").arg(dias));
    const double ano = SomaValida(ei30);

    ErosividadePeriodo p;
    p.inicio = inicio;
    p.fim = fim;
    p.dias = dias;
    p.valor = SomaDias(ei30, inicio, fim);
    // A whole calendar year gives valor == ano and a fraction of 1, a leap year too, because its
    // February spreads over 29 days.
    p.fracaoAno = p.valor / ano;
    // The half-width scales by the same fraction: an annual ±500 over a fraction of 0.25 gives
    // ±125.
    if (meiaLarguraAnual)
        p.meiaLargura90 = *meiaLarguraAnual * p.fracaoAno;
    return p;
}

std::pair<QDate, QDate> PeriodoDoTexto(const QString& texto)
{
    // The pattern checks only the shape, so 2023-02-30 matches. QDate::fromString then refuses it
    // as invalid, and both kinds of bad text reach the same message.
    static const QRegularExpression forma(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}):(\\d{4}-\\d{2}-\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    const auto recusa = [&] {
        // Echoed as typed, cut to a line's worth: a period is 21 characters.
        throw EConvertError(QStringLiteral("\"%1\" não é um período AAAA-MM-DD:AAAA-MM-DD com datas que existem.")
                                .arg(texto.size() > 64 ? texto.left(64) + QStringLiteral("…") : texto)
                                .toStdString());
    };
    if (!m.hasMatch())
        recusa();
    const QDate inicio = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QDate fim = QDate::fromString(m.captured(2), QStringLiteral("yyyy-MM-dd"));
    if (!inicio.isValid() || !fim.isValid())
        recusa();
    return {inicio, fim};
}

FatorC CalculaFatorC(const ValoresMensais& ei30, std::vector<EstagioCultura> estagios)
{
    if (estagios.empty())
        Recusa(QStringLiteral("Informe ao menos um estágio da cultura."));
    const double ano = SomaValida(ei30);
    // Every stage is validated before the sort, so DataDoEstagio in the comparator cannot throw
    // partway through the sort.
    for (const EstagioCultura& e : estagios) {
        DataDoEstagio(e);
        if (!std::isfinite(e.razao) || e.razao < 0.0 || e.razao > 1.0) {
            Recusa(QStringLiteral("A razão de perda de solo do estágio \"%1\" (%2) precisa estar entre 0 e 1.")
                       .arg(e.nome, Numero(e.razao)));
        }
    }
    // The sort is stable, so stages with equal starts keep their entered order, and the duplicate
    // check below names them in that order.
    std::stable_sort(estagios.begin(), estagios.end(), [](const EstagioCultura& a, const EstagioCultura& b) {
        return DataDoEstagio(a) < DataDoEstagio(b);
    });
    FatorC c;
    const std::size_t n = estagios.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QDate inicio = DataDoEstagio(estagios[i]);
        // (i + 1) % n wraps the last stage onto the first. With a single stage it wraps onto
        // itself, proximo == inicio, and the stage covers the whole year.
        QDate proximo = DataDoEstagio(estagios[(i + 1) % n]);
        // The wrap is excluded here because a single stage meets its own start there.
        if (i + 1 < n && proximo == inicio) {
            Recusa(QStringLiteral("Os estágios \"%1\" e \"%2\" começam no mesmo dia.")
                       .arg(estagios[i].nome, estagios[i + 1].nome));
        }
        // With starts 01/03 and 15/10, the stage from 15/10/2001 meets 01/03/2001, moves to
        // 01/03/2002 and ends on 28/02/2002.
        if (proximo <= inicio)
            proximo = proximo.addYears(1); // the last stage runs into the next year
        const QDate fim = proximo.addDays(-1);
        ParcelaEstagio parcela;
        parcela.estagio = estagios[i];
        parcela.inicio = inicio;
        parcela.fim = fim;
        // Together the stages cover exactly one non-leap year from the first start, so the
        // fractions add up to 1 up to rounding, and valor stays within 0 to 1.
        parcela.fracao = SomaDias(ei30, inicio, fim) / ano;
        parcela.contribuicao = parcela.estagio.razao * parcela.fracao;
        c.valor += parcela.contribuicao;
        c.parcelas.push_back(std::move(parcela));
    }
    return c;
}

EstagioCultura EstagioDosTextos(const QString& nome, const QString& inicio, const QString& razao)
{
    static const QRegularExpression formaData(QStringLiteral("^(\\d{1,2})/(\\d{1,2})$"));
    EstagioCultura e;
    e.nome = nome.trimmed();
    // ';' is the CSV separator, so a name holding it could not be written to a stages file.
    if (e.nome.contains(QLatin1Char(';')))
        throw EConvertError(
            QStringLiteral("O nome do estágio \"%1\" não pode conter ponto e vírgula.").arg(e.nome).toStdString());
    // Only the shape DD/MM is checked here; 31/02 passes and is refused later by CalculaFatorC.
    const QRegularExpressionMatch data = formaData.match(inicio.trimmed());
    if (!data.hasMatch())
        throw EConvertError(QStringLiteral("\"%1\" não é uma data DD/MM.").arg(inicio).toStdString());
    e.dia = data.captured(1).toInt();
    e.mes = data.captured(2).toInt();
    QString numero = razao.trimmed();
    // "0,25" and "0.25" both read as 0.25. The 0–1 range is left to CalculaFatorC.
    numero.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    e.razao = numero.toDouble(&ok);
    if (!ok || numero.isEmpty())
        throw EConvertError(QStringLiteral("\"%1\" não é um número válido.").arg(razao).toStdString());
    return e;
}

QString TextoInicio(const EstagioCultura& e)
{
    // Day 5 of month 3 gives "05/03".
    return QStringLiteral("%1/%2").arg(e.dia, 2, 10, QLatin1Char('0')).arg(e.mes, 2, 10, QLatin1Char('0'));
}

std::vector<EstagioCultura> EstagiosDoCsv(const QByteArray& conteudo, const QString& nomeArquivo)
{
    QByteArray bytes = conteudo;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString texto = QString::fromUtf8(bytes);
    // Lines split on LF alone; the CR of a CR LF line is stripped below, so both kinds of line
    // ends read.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    std::vector<EstagioCultura> estagios;
    bool cabecalho = false;
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        if (linha.trimmed().isEmpty())
            continue;
        const auto erro = [&](const QString& detalhe) {
            return EInOutError(
                QStringLiteral("O arquivo %1, linha %2: %3").arg(nomeArquivo).arg(i + 1).arg(detalhe).toStdString());
        };
        // The first non-blank line must be the header and nothing else, apart from surrounding
        // spaces.
        if (!cabecalho) {
            if (linha.trimmed() != CabecalhoEstagios)
                throw erro(QStringLiteral("esperava-se o cabeçalho \"%1\".").arg(CabecalhoEstagios));
            cabecalho = true;
            continue;
        }
        // A trailing ';' makes a fourth, empty field and is refused.
        const QStringList campos = linha.split(QLatin1Char(';'));
        if (campos.size() != 3)
            throw erro(QStringLiteral("%1 campos, 3 esperados.").arg(campos.size()));
        try {
            estagios.push_back(EstagioDosTextos(campos[0], campos[1], campos[2]));
        } catch (const EConvertError& e) {
            // The conversion message is wrapped with the file and line, so each failure leaves as
            // EInOutError.
            throw erro(QString::fromUtf8(e.what()));
        }
    }
    // A file that is empty or holds only blank lines never reached the header.
    if (!cabecalho) {
        throw EInOutError(QStringLiteral("O arquivo %1 está vazio; esperava-se o cabeçalho \"%2\".")
                              .arg(nomeArquivo, CabecalhoEstagios)
                              .toStdString());
    }
    return estagios;
}

std::vector<EstagioCultura> LeEstagiosCsv(const QString& caminho)
{
    // A crop's stages fit in a few hundred bytes; a bigger file is not one. Only a regular
    // file: a FIFO chosen by mistake would hold the window for ever.
    constexpr qint64 Limite = 1 << 20;
    // The limit is 1 MiB. A failed read is reported through lido.falha, not thrown.
    const ConteudoArquivo lido = LeArquivoRegular(caminho, Limite);
    if (!lido.falha.isEmpty()) {
        throw EInOutError(QStringLiteral("O arquivo %1 não pôde ser lido: %2.")
                              .arg(QDir::toNativeSeparators(caminho), lido.falha)
                              .toStdString());
    }
    const QByteArray& conteudo = lido.bytes;
    // Messages show the path with the platform's separators.
    return EstagiosDoCsv(conteudo, QDir::toNativeSeparators(caminho));
}

QByteArray TextoEstagiosCsv(const std::vector<EstagioCultura>& estagios)
{
    QString texto = CabecalhoEstagios + QStringLiteral("\r\n");
    for (const EstagioCultura& e : estagios) {
        // The name rule is checked on write as well, since a ';' or a line break would break the
        // line apart.
        if (e.nome.contains(QLatin1Char(';')) || e.nome.contains(QLatin1Char('\n')) ||
            e.nome.contains(QLatin1Char('\r'))) {
            Recusa(QStringLiteral("O nome do estágio \"%1\" não pode conter ponto e vírgula nem quebra de linha.")
                       .arg(e.nome));
        }
        texto += QStringLiteral("%1;%2;%3\r\n")
                     .arg(e.nome, TextoInicio(e),
                          QString::number(e.razao, 'g', 17).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    return texto.toUtf8();
}

void GravaEstagiosCsv(const QString& caminho, const std::vector<EstagioCultura>& estagios)
{
    // The byte-order mark that EstagiosDoCsv strips on reading.
    const QByteArray conteudo = QByteArray("\xEF\xBB\xBF") + TextoEstagiosCsv(estagios);
    QSaveFile arquivo(caminho);
    // Failing to open, a short write and a failed commit all give one message. Without commit,
    // QSaveFile leaves any existing file as it was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.")
                              .arg(QDir::toNativeSeparators(caminho))
                              .toStdString());
    }
}

void ValidaFatores(const FatoresEups& f)
{
    // NaN fails every comparison, so std::isfinite is what refuses it. Only L takes minAberto: L =
    // 0 is refused, while 0 is accepted for K, S, C and P.
    const auto fora = [](double v, double min, double max, bool minAberto) {
        return !std::isfinite(v) || v > max || (minAberto ? v <= min : v < min);
    };
    if (fora(f.k, 0.0, 0.1, false))
        Recusa(QStringLiteral("K (%1) precisa estar entre 0 e 0,1 t h MJ⁻¹ mm⁻¹.").arg(Numero(f.k)));
    if (fora(f.l, 0.0, 1000.0, true))
        Recusa(QStringLiteral("L (%1) precisa ser maior que 0 e no máximo 1.000 m.").arg(Numero(f.l)));
    if (fora(f.s, 0.0, 100.0, false))
        Recusa(QStringLiteral("S (%1) precisa estar entre 0 e 100 %.").arg(Numero(f.s)));
    if (fora(f.c, 0.0, 1.0, false))
        Recusa(QStringLiteral("C (%1) precisa estar entre 0 e 1.").arg(Numero(f.c)));
    if (fora(f.p, 0.0, 1.0, false))
        Recusa(QStringLiteral("P (%1) precisa estar entre 0 e 1.").arg(Numero(f.p)));
}

double FatorLS(double comprimentoM, double declividadePorcento)
{
    // With L = 100 m and S = 10 %: 100^0.63 ≈ 18.20 and 10^1.18 ≈ 15.14, so LS ≈ 0.00984 · 275.4 ≈
    // 2.71. An S of 0 gives an LS of 0.
    return 0.00984 * std::pow(comprimentoM, 0.63) * std::pow(declividadePorcento, 1.18);
}

PerdaSolo CalculaPerdaSolo(double r, std::optional<double> meiaLarguraR, const FatoresEups& fatores)
{
    ValidaFatores(fatores);
    if (!std::isfinite(r) || r < 0.0)
        Recusa(QStringLiteral("A erosividade (%1) precisa ser um número não negativo.").arg(Numero(r)));
    PerdaSolo perda;
    perda.ls = FatorLS(fatores.l, fatores.s);
    // Kept as one product so that A and its half-width scale by the same factor. For R = 7000 ±
    // 700, K = 0.03, LS = 2.71, C = 0.2, P = 1: the product is 0.01626, A ≈ 113.8 and the
    // half-width ≈ 11.4.
    const double produto = fatores.k * perda.ls * fatores.c * fatores.p;
    perda.a = r * produto;
    if (meiaLarguraR)
        perda.meiaLargura90 = *meiaLarguraR * produto;
    return perda;
}
