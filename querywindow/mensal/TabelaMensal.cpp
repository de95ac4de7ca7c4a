/*
 * Turns twelve monthly EI30 values into a fixed twelve-row table of shares and running totals. One
 * shared formatter renders that table as tab-separated or semicolon-separated text. GravaCsv
 * writes the CSV rendering through QSaveFile, so a failed write leaves any existing file as it
 * was.
 */
#include "querywindow/mensal/TabelaMensal.h"

#include "common/Excecoes.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace {

// No grouping and one decimal: 1234.56 gives "1234,6".
QString ComVirgula(double valor) { return QString::number(valor, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }

QString Texto(const TabelaMensal& tabela, QChar separador, const QString& fimDeLinha)
{
    // Every line ends with fimDeLinha, the last one included.
    QString texto = CabecalhoTabelaMensal().join(separador) + fimDeLinha;
    for (const LinhaTabelaMensal& linha : tabela)
        texto += CamposDaLinha(linha).join(separador) + fimDeLinha;
    return texto;
}

} // namespace

TabelaMensal MontaTabelaMensal(const ValoresMensais& ei30)
{
    static const std::array<const char*, MesesDoAno> Nomes = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                                              "Maio",     "Junho",     "Julho",    "Agosto",
                                                              "Setembro", "Outubro",   "Novembro", "Dezembro"};
    ConfereValoresMensais(ei30);
    double ano = 0.0;
    for (double valor : ei30)
        ano += valor;

    TabelaMensal tabela;
    double acumulado = 0.0;
    for (int mes = 0; mes < MesesDoAno; ++mes) {
        acumulado += ei30[mes];
        // Example: 150 in January of a year totalling 1000 gives fracao 15 and acumulado 15;
        // adding 120 in February gives 12 and 27.
        tabela[mes] = {QString::fromUtf8(Nomes[mes]), ei30[mes], 100.0 * ei30[mes] / ano, 100.0 * acumulado / ano};
    }
    // The running sum can land a hair off the year's total; the table must end at 100 %.
    tabela.back().acumulado = 100.0;
    return tabela;
}

QStringList CabecalhoTabelaMensal()
{
    return {QStringLiteral("Mês"), QStringLiteral("EI30 (MJ mm h⁻¹ ha⁻¹)"), QStringLiteral("Fração do ano (%)"),
            QStringLiteral("Acumulado (%)")};
}

QStringList CamposDaLinha(const LinhaTabelaMensal& linha)
{
    return {linha.mes, ComVirgula(linha.ei30), ComVirgula(linha.fracao), ComVirgula(linha.acumulado)};
}

QString TextoTabulado(const TabelaMensal& tabela) { return Texto(tabela, QLatin1Char('\t'), QStringLiteral("\n")); }

QString TextoCsv(const TabelaMensal& tabela) { return Texto(tabela, QLatin1Char(';'), QStringLiteral("\r\n")); }

void GravaCsv(const QString& caminho, const TabelaMensal& tabela)
{
    QSaveFile arquivo(caminho);
    const QByteArray conteudo = QByteArray("\xEF\xBB\xBF") + TextoCsv(tabela).toUtf8();
    // Stops at the first failure. commit is reached only after every byte is written, and an
    // uncommitted QSaveFile discards its temporary file, so the old file stays in place.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.")
                              .arg(QDir::toNativeSeparators(caminho))
                              .toStdString());
    }
}
