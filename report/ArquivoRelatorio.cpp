#include "report/ArquivoRelatorio.h"

#include "common/Excecoes.h"
#include "estimation/DistribuicaoMensal.h"
#include "location/Localizacao.h"
#include "map/MapaEstado.h"
#include "report/GraficoMensal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace {

const QString NomeArquivo = QStringLiteral("Relat.html");
const QString NomeFigura = QStringLiteral("imagemSP.bmp");
const QString NomeGrafico = QStringLiteral("graficoMensal.png");
// As wide as the page leaves beside the table's padding on an A4 sheet with 2 cm margins.
const QSize TamanhoGrafico(600, 300);
const QString Recuo = QStringLiteral("<TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
const QString CelulaNumero = QStringLiteral("<TD ALIGN=RIGHT>");
const QString FimCelula = QStringLiteral("</TD>");

// The program's own wording, blanks included, as for every file it cannot write.
[[noreturn]] void FalhaGravacao(const QString& caminho)
{
    throw EInOutError(
        QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(caminho)).toStdString());
}

[[noreturn]] void FalhaLeitura(const QString& caminho)
{
    throw EInOutError(
        QStringLiteral("Não foi possível ler o arquivo %1.").arg(QDir::toNativeSeparators(caminho)).toStdString());
}

// Creates the file anew: whatever stands at the path is unlinked first (a planted link
// included, not its target) and the creation is exclusive, so that nothing that appears at
// the path in between is followed either: the open fails instead.
std::unique_ptr<QFile> CriaNovo(const QString& caminho)
{
    QFile::remove(caminho);
    auto arquivo = std::make_unique<QFile>(caminho);
    if (!arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        FalhaGravacao(caminho);
    return arquivo;
}

// The characters Windows-1252 holds beyond ASCII and Latin-1's upper half (bytes 0x80 to
// 0x9F).
bool EmWindows1252(char32_t caractere)
{
    static constexpr std::array<char32_t, 27> Extras = {
        0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
        0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    if (caractere < 0x80 || (caractere >= 0xA0 && caractere <= 0xFF))
        return true;
    return std::find(Extras.begin(), Extras.end(), caractere) != Extras.end();
}

// Text written between tags: a name holding "<" or "&" shows as typed. A character the
// page's code page lacks (a superscript minus in a warning, say) would be written as "?";
// as a numeric reference it survives.
QString EscapaTexto(const QString& texto)
{
    QString escapado;
    escapado.reserve(texto.size());
    for (const auto caractere : texto.toUcs4()) {
        const auto c = static_cast<char32_t>(caractere);
        if (c == U'&')
            escapado += QStringLiteral("&amp;");
        else if (c == U'<')
            escapado += QStringLiteral("&lt;");
        else if (c == U'>')
            escapado += QStringLiteral("&gt;");
        else if (EmWindows1252(c))
            escapado += QString::fromUcs4(&c, 1);
        else
            escapado += QStringLiteral("&#%1;").arg(static_cast<quint32>(c));
    }
    return escapado;
}

// A value between double quotes: the picture's path.
QString EscapaAtributo(const QString& texto)
{
    return EscapaTexto(texto).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// The unit after a value, as the value line writes it but with its blank before "ano".
QString Unidade() { return QStringLiteral("MJ mm h<sup>-1</sup> ha<sup>-1</sup> ano<sup>-1</sup>"); }

QString ComVirgula(double valor) { return NumeroPtBr(valor, 1); }

// A row under the value whose text, however long, keeps to the indent of the rows above:
// the text goes in the second cell of a table inside the row's cell, the first holding
// the eight blanks of Recuo, so that it starts where theirs does and wraps there (the
// page's viewer ignores a paragraph's margin inside a table).
void LinhaAlinhada(ArquivoRelatorio& relatorio, const QString& conteudo)
{
    relatorio.Linha(QStringLiteral("<TR>"));
    relatorio.Linha(QStringLiteral("<TD><TABLE CELLPADDING=0 CELLSPACING=0><TR><TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                   "&nbsp;&nbsp;</TD><TD>") +
                    conteudo + QStringLiteral("</TD></TR></TABLE></TD>"));
    relatorio.Linha(QStringLiteral("</TR>"));
}

// An erosivity as the report's value line writes R: whole, without a thousands separator.
QString Erosividade(double valor) { return FormataRelatorio(valor); }

// Checked before the file is created, so that values the page cannot show leave no page.
void ConfereDados(const DadosRelatorio& dados)
{
    if (dados.meiaLargura90 && !(std::isfinite(*dados.meiaLargura90) && *dados.meiaLargura90 >= 0.0)) {
        throw ERangeError(
            QStringLiteral("A meia-largura do intervalo de 90 % precisa ser um número não negativo.").toStdString());
    }
    if (!dados.mensal)
        return;
    ConfereValoresMensais(*dados.mensal);
}

// The interval, the source and the warnings, each in a row of its own under the value.
void DetalhesDoValor(ArquivoRelatorio& relatorio, const DadosRelatorio& dados)
{
    if (dados.meiaLargura90) {
        LinhaAlinhada(relatorio, QStringLiteral("<B>Intervalo de 90&nbsp;%: </B>±&nbsp;") +
                                     Erosividade(*dados.meiaLargura90) + QLatin1Char(' ') + Unidade() +
                                     QStringLiteral("<BR>(estimativa; calibrado deixando cada estação de fora)"));
    }
    if (const auto& p = dados.periodo) {
        const QString formato = QStringLiteral("dd/MM/yyyy");
        QString valor = Erosividade(p->valor);
        if (p->meiaLargura90)
            valor += QStringLiteral("&nbsp;±&nbsp;") + Erosividade(*p->meiaLargura90);
        // The share goes on a line of its own, indented as the interval's note is.
        LinhaAlinhada(
            relatorio,
            QStringLiteral("<B>Período de %1 a %2: </B>%3 MJ mm h<sup>-1</sup> ha<sup>-1</sup>"
                           "<BR>(%4&nbsp;% do ano%5)")
                .arg(p->inicio.toString(formato), p->fim.toString(formato), valor, ComVirgula(100.0 * p->fracaoAno),
                     p->meiaLargura90 ? QStringLiteral("; intervalo de 90&nbsp;% só do fator R") : QString()));
    }
    if (!dados.fonte.isEmpty())
        LinhaAlinhada(relatorio, QStringLiteral("<B>Fonte: </B>") + EscapaTexto(dados.fonte));
    if (!dados.notaValor.isEmpty())
        LinhaAlinhada(relatorio, QStringLiteral("<B>Qual valor: </B>") + EscapaTexto(dados.notaValor));
    if (dados.valorSuperficie) {
        QString valor = Erosividade(*dados.valorSuperficie);
        if (dados.meiaSuperficie)
            valor += QStringLiteral("&nbsp;±&nbsp;") + Erosividade(*dados.meiaSuperficie);
        LinhaAlinhada(relatorio, QStringLiteral("<B>Superfície neste ponto: </B>") + valor + QLatin1Char(' ') +
                                     Unidade() +
                                     QStringLiteral("<BR>(a estimativa que o mapa e a grade mostram aqui)"));
    }
    for (const QString& aviso : dados.avisos)
        LinhaAlinhada(relatorio, QStringLiteral("<B>Aviso: </B>") + EscapaTexto(aviso));
}

// Numbers of the soil-loss section, with the decimals the soil-loss window shows.
QString Decimal(double valor, int casas) { return NumeroPtBr(valor, casas); }

void PerdaRelatorioSecao(ArquivoRelatorio& relatorio, const PerdaRelatorio& p)
{
    Paragrafo(relatorio);
    relatorio.Linha(QStringLiteral("<FONT SIZE=3><B>PERDA DE SOLO (EUPS):</B></FONT>"));
    relatorio.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    QString r = Erosividade(p.r);
    if (p.meiaLarguraR)
        r += QStringLiteral("&nbsp;±&nbsp;") + Erosividade(*p.meiaLarguraR);
    LinhaAlinhada(relatorio, QStringLiteral("<B>R %1: </B>%2").arg(EscapaTexto(p.textoR), r));
    LinhaAlinhada(relatorio,
                  QStringLiteral("<B>K: </B>%1 t h MJ<sup>-1</sup> mm<sup>-1</sup>").arg(Decimal(p.fatores.k, 4)));
    LinhaAlinhada(
        relatorio,
        QStringLiteral("<B>L: </B>%1 m; <B>S: </B>%2&nbsp;%").arg(Decimal(p.fatores.l, 1), Decimal(p.fatores.s, 1)));
    LinhaAlinhada(relatorio, QStringLiteral("<B>LS: </B>") + Decimal(p.perda.ls, 2));
    if (p.estagios.empty()) {
        LinhaAlinhada(relatorio, QStringLiteral("<B>C: </B>") + Decimal(p.fatores.c, 3));
    } else {
        QString estagios;
        for (const EstagioCultura& e : p.estagios)
            estagios +=
                QStringLiteral("<BR>%1/%2: %3 (razão de perda %4)")
                    .arg(e.dia, 2, 10, QLatin1Char('0'))
                    .arg(e.mes, 2, 10, QLatin1Char('0'))
                    .arg(EscapaTexto(e.nome.isEmpty() ? QStringLiteral("sem nome") : e.nome), Decimal(e.razao, 2));
        LinhaAlinhada(relatorio,
                      QStringLiteral("<B>C dos estágios da cultura: </B>") + Decimal(p.fatores.c, 3) + estagios);
    }
    LinhaAlinhada(relatorio, QStringLiteral("<B>P: </B>") + Decimal(p.fatores.p, 2));
    QString a = Decimal(p.perda.a, 1);
    if (p.perda.meiaLargura90)
        a += QStringLiteral("&nbsp;±&nbsp;") + Decimal(*p.perda.meiaLargura90, 1);
    LinhaAlinhada(relatorio, QStringLiteral("<B>A = R · K · LS · C · P: </B>%1 %2").arg(a, EscapaTexto(p.unidade)));
    if (p.perda.meiaLargura90)
        LinhaAlinhada(relatorio, QStringLiteral("(intervalo de 90&nbsp;% só da incerteza de R)"));
    relatorio.Linha(QStringLiteral("</TABLE>"));
}

// The rain record's own R, after the monthly section: its lines as the window gives them.
void RegistroChuvaRelatorio(ArquivoRelatorio& relatorio, const QStringList& linhas)
{
    Paragrafo(relatorio);
    relatorio.Linha(QStringLiteral("<FONT SIZE=3><B>REGISTRO DE CHUVA:</B></FONT>"));
    relatorio.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    for (const QString& linha : linhas)
        LinhaAlinhada(relatorio, EscapaTexto(linha));
    relatorio.Linha(QStringLiteral("</TABLE>"));
}

// The chart and a table of the months: EI30, share of the year and running share. The
// shares come from the twelve values themselves, so that the table ends at 100 %.
void DistribuicaoMensalRelatorio(ArquivoRelatorio& relatorio, const std::array<double, 12>& ei30,
                                 const QString& nomeLocal)
{
    static const std::array<const char*, 12> Meses = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                                      "Maio",     "Junho",     "Julho",    "Agosto",
                                                      "Setembro", "Outubro",   "Novembro", "Dezembro"};
    const QString titulo = nomeLocal.isEmpty() ? QStringLiteral("Erosividade mensal")
                                               : QStringLiteral("Erosividade mensal - %1").arg(nomeLocal);
    // The map fills the first printed page; the chart and its table go together on the next.
    relatorio.Linha(QStringLiteral("<P STYLE=\"page-break-before: always\">"));
    relatorio.Linha(QStringLiteral("<FONT SIZE=3><B>DISTRIBUIÇÃO MENSAL:</B></FONT>"));
    relatorio.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    relatorio.Linha(QStringLiteral("<TR>"));
    relatorio.Linha(QStringLiteral("<TD>"));
    GraficoRelatorio(relatorio, ei30, titulo);
    relatorio.Linha(QStringLiteral("</TD>"));
    relatorio.Linha(QStringLiteral("</TR>"));
    relatorio.Linha(QStringLiteral("</TABLE>"));

    double ano = 0.0;
    for (double valor : ei30)
        ano += valor;
    relatorio.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    relatorio.Linha(QStringLiteral("<TR>"));
    relatorio.Linha(Recuo + QStringLiteral("<B>Mês</B>") + FimCelula);
    relatorio.Linha(CelulaNumero + QStringLiteral("<B>EI30 (MJ mm h<sup>-1</sup> ha<sup>-1</sup>)</B>") + FimCelula);
    relatorio.Linha(CelulaNumero + QStringLiteral("<B>% do ano</B>") + FimCelula);
    relatorio.Linha(CelulaNumero + QStringLiteral("<B>% acumulado</B>") + FimCelula);
    relatorio.Linha(QStringLiteral("</TR>"));
    double acumulado = 0.0;
    for (std::size_t mes = 0; mes < ei30.size(); ++mes) {
        acumulado += ei30[mes];
        // The running sum can land a hair off the year's total; the last row must read 100.
        const double percentualAcumulado = mes + 1 == ei30.size() ? 100.0 : 100.0 * acumulado / ano;
        relatorio.Linha(QStringLiteral("<TR>"));
        relatorio.Linha(Recuo + QString::fromUtf8(Meses[mes]) + FimCelula);
        relatorio.Linha(CelulaNumero + ComVirgula(ei30[mes]) + FimCelula);
        relatorio.Linha(CelulaNumero + ComVirgula(100.0 * ei30[mes] / ano) + FimCelula);
        relatorio.Linha(CelulaNumero + ComVirgula(percentualAcumulado) + FimCelula);
        relatorio.Linha(QStringLiteral("</TR>"));
    }
    relatorio.Linha(QStringLiteral("</TABLE>"));
}

// The place on the coloured map: a red cross, 13 pixels across, inside a white halo, so
// that it shows on every colour of the ramp.
void DesenhaCruz(QImage& figura, QPointF centro)
{
    QPainter pintor(&figura);
    pintor.setRenderHint(QPainter::Antialiasing, true);
    const QLineF bracos[2] = {QLineF(centro + QPointF(-6, -6), centro + QPointF(6, 6)),
                              QLineF(centro + QPointF(-6, 6), centro + QPointF(6, -6))};
    pintor.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLines(bracos, 2);
    pintor.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    pintor.drawLines(bracos, 2);
}

// When and by which version, at the foot of the page.
void Rodape(ArquivoRelatorio& relatorio, const QDateTime& gerado)
{
    Paragrafo(relatorio);
    relatorio.Linha(QStringLiteral("<FONT SIZE=2>Gerado em %1 às %2 pelo Pluviar SP %3</FONT>")
                        .arg(gerado.toString(QStringLiteral("dd/MM/yyyy")), gerado.toString(QStringLiteral("HH:mm")),
                             QStringLiteral(PLUVIAR_VERSAO)));
}

} // namespace

ArquivoRelatorio::ArquivoRelatorio(const QString& pasta)
{
    pasta_ = QDir::toNativeSeparators(QDir(pasta).absolutePath());
    if (!pasta_.endsWith(QDir::separator()))
        pasta_ += QDir::separator();
}

ArquivoRelatorio::~ArquivoRelatorio() = default;

QString ArquivoRelatorio::Caminho() const { return pasta_ + NomeArquivo; }

void ArquivoRelatorio::Abre()
{
    // An earlier report is replaced, never appended to.
    arquivo_ = CriaNovo(Caminho());
}

void ArquivoRelatorio::Linha(const QString& texto)
{
    if (!arquivo_)
        FalhaGravacao(Caminho());
    QStringEncoder codificador("windows-1252");
    const QByteArray bytes = codificador.encode(texto + QStringLiteral("\r\n"));
    if (arquivo_->write(bytes) != bytes.size())
        FalhaGravacao(Caminho());
}

void ArquivoRelatorio::Fecha()
{
    if (!arquivo_)
        return;
    // A full disk shows up only when the buffer goes out.
    const bool gravou = arquivo_->flush();
    arquivo_->close();
    arquivo_.reset();
    if (!gravou)
        FalhaGravacao(Caminho());
}

ExportaMapa ExportacaoDo(const MapaEstado& mapa)
{
    return [&mapa](const QString& arquivo) { mapa.ExportaImagem(arquivo); };
}

QString TituloRelatorio() { return QStringLiteral("Erosividade da Chuva para o Estado de São Paulo"); }

void AbreRelatorio(ArquivoRelatorio& relatorio, const QString& titulo)
{
    relatorio.Abre();
    relatorio.Linha(QStringLiteral("<HTML>"));
    relatorio.Linha(QStringLiteral("<HEAD>"));
    relatorio.Linha(QStringLiteral("<META NAME=\"Author\" CONTENT=\"Pluviar SP\">"));
    relatorio.Linha(QStringLiteral("<TITLE>") + titulo + QStringLiteral("</TITLE>"));
    relatorio.Linha(QStringLiteral("</HEAD>"));
    relatorio.Linha(QStringLiteral("<HR>"));
    relatorio.Linha(QStringLiteral(
        "<BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000FF\" VLINK=\"#800080\" ALINK=\"#FF0000\">"));
    relatorio.Linha(
        QStringLiteral("<CENTER><FONT FACE=\"Arial\"><FONT SIZE=+1><B>RELATÓRIO</B></FONT></FONT></CENTER>"));
    relatorio.Linha(QStringLiteral("<CENTER><FONT FACE=\"Arial\"><FONT SIZE=3><B>") + titulo +
                    QStringLiteral("</B></FONT></FONT></CENTER>"));
    relatorio.Linha(QStringLiteral("<HR>"));
    Paragrafo(relatorio);
}

void Paragrafo(ArquivoRelatorio& relatorio) { relatorio.Linha(QStringLiteral("<P>")); }

void MapaRelatorio(ArquivoRelatorio& relatorio, const ExportaMapa& exporta, int exEsquerda, int eyTopo, bool cruz)
{
    const QString caminho = relatorio.Pasta() + NomeFigura;
    // The full path: the current directory is not ours to rely on. An earlier picture (or
    // a link in its place) goes first, so the export writes a file of its own.
    QFile::remove(caminho);
    exporta(caminho);

    QImage figura; // released on every way out, errors included
    if (!figura.load(caminho, "BMP"))
        FalhaLeitura(caminho);
    if (figura.format() == QImage::Format_Indexed8 || figura.format() == QImage::Format_Mono ||
        figura.format() == QImage::Format_MonoLSB) {
        figura.convertTo(QImage::Format_RGB32); // a painter cannot draw on a palette
    }
    if (cruz) {
        // A place off the picture (none chosen yet: the marker's lines at the corner) gets
        // no stray arm of a cross at the edge.
        const QPointF centro(exEsquerda - 5 + 0.5, eyTopo - 8 + 0.5);
        if (QRectF(figura.rect()).contains(centro))
            DesenhaCruz(figura, centro);
    } else {
        // The marker's lines sit at x + 5 and y + 8 of the marked pixel, so this 6 x 6 box
        // is centred on the place. No antialiasing: a crisp black dot.
        QPainter pintor(&figura);
        pintor.setRenderHint(QPainter::Antialiasing, false);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(Qt::black);
        // Filled as a path: the raster engine's own aliased ellipse loses the top row.
        QPainterPath disco;
        disco.addEllipse(QRectF(exEsquerda - 8, eyTopo - 11, 6, 6));
        pintor.drawPath(disco);
    }
    const QString altura = QString::number(figura.height()).left(4);
    const QString largura = QString::number(figura.width()).left(4);
    {
        const auto arquivo = CriaNovo(caminho);
        if (!figura.save(arquivo.get(), "BMP") || !arquivo->flush())
            FalhaGravacao(caminho);
    }

    relatorio.Linha(QStringLiteral("<CENTER><IMG SRC=\"") + EscapaAtributo(caminho) + QStringLiteral("\" HEIGHT=") +
                    altura + QStringLiteral(" WIDTH=") + largura + QStringLiteral("></CENTER>"));
}

void GraficoRelatorio(ArquivoRelatorio& relatorio, const std::array<double, 12>& ei30, const QString& titulo)
{
    const QString caminho = relatorio.Pasta() + NomeGrafico;
    const QImage figura = ImagemGraficoMensal(ei30, titulo, TamanhoGrafico);
    {
        const auto arquivo = CriaNovo(caminho);
        if (!figura.save(arquivo.get(), "PNG") || !arquivo->flush())
            FalhaGravacao(caminho);
    }
    relatorio.Linha(QStringLiteral("<CENTER><IMG SRC=\"") + EscapaAtributo(caminho) + QStringLiteral("\" HEIGHT=") +
                    QString::number(figura.height()) + QStringLiteral(" WIDTH=") + QString::number(figura.width()) +
                    QStringLiteral("></CENTER>"));
}

void FechaRelatorio(ArquivoRelatorio& relatorio)
{
    relatorio.Linha(QStringLiteral("</BODY>"));
    relatorio.Linha(QStringLiteral("</HTML>"));
    relatorio.Fecha();
}

namespace {

// The place: its name, kind, reference, coordinates and altitude.
void LocalizacaoRelatorio(ArquivoRelatorio& r, const DadosRelatorio& dados)
{
    r.Linha(QStringLiteral("<FONT SIZE=3><B>LOCALIZAÇÃO:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Localidade: </B>") + EscapaTexto(dados.nomeLocal) + FimCelula);
    r.Linha(QStringLiteral("</TR>"));
    if (!dados.tipoLocal.isEmpty())
        LinhaAlinhada(r, QStringLiteral("<B>Tipo: </B>") + EscapaTexto(dados.tipoLocal));
    if (!dados.proximidade.isEmpty())
        LinhaAlinhada(r, QStringLiteral("<B>Referência: </B>") + EscapaTexto(dados.proximidade));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Latitude: </B>") + EscapaTexto(dados.txtLatitude) + FimCelula);
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Longitude: </B>") + EscapaTexto(dados.txtLongitude) + FimCelula);
    r.Linha(QStringLiteral("</TR>"));
    // The rows above stay as they always were; the hemispheres and the datum come as a
    // row of their own, for a reader who pastes the place into a GIS.
    if (!dados.txtLatitude.isEmpty() && !dados.txtLongitude.isEmpty())
        LinhaAlinhada(r, QStringLiteral("<B>Coordenadas: </B>") + EscapaTexto(dados.txtLatitude) +
                             QStringLiteral("&nbsp;S, ") + EscapaTexto(dados.txtLongitude) +
                             QStringLiteral("&nbsp;O (datum SIRGAS 2000)"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(
        Recuo + QStringLiteral("<B>Altitude: </B>") + EscapaTexto(dados.txtAltitude) + QStringLiteral(" m") +
        (dados.origemAltitude.isEmpty() ? QString() : QStringLiteral(" (") + EscapaTexto(dados.origemAltitude) + u')') +
        QStringLiteral("</TD>"));
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("</TABLE>"));
}

// The erosivity with its details, and the soil loss when there is one.
void ValorRelatorio(ArquivoRelatorio& r, const DadosRelatorio& dados)
{
    r.Linha(QStringLiteral("<FONT SIZE=3><B>VALOR DA EROSIVIDADE:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + FormataRelatorio(dados.erosividade) +
            QStringLiteral(" MJ mm h<sup>-1</sup> ha<sup>-1</sup>ano<sup>-1</sup></TD>"));
    r.Linha(QStringLiteral("</TR>"));
    DetalhesDoValor(r, dados);
    r.Linha(QStringLiteral("</TABLE>"));
    if (dados.perda)
        PerdaRelatorioSecao(r, *dados.perda);
}

void MapaLocalizacaoRelatorio(ArquivoRelatorio& r, const DadosRelatorio& dados, const ExportaMapa& exporta)
{
    r.Linha(QStringLiteral("<FONT SIZE=3><B>MAPA DE LOCALIZAÇÃO:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(QStringLiteral("<TD>"));
    // The cross on the plain map too: a small dot is lost on a printed page.
    MapaRelatorio(r, exporta, dados.exEsquerda, dados.eyTopo, true);
    r.Linha(QStringLiteral("</TD>"));
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("</TABLE>"));
    r.Linha(FimCelula);
}

} // namespace

void GeraRelatorio(const DadosRelatorio& dados, const MapaEstado& mapa, const QString& pasta)
{
    GeraRelatorio(dados, ExportacaoDo(mapa), pasta);
}

void GeraRelatorio(const DadosRelatorio& dados, const ExportaMapa& exporta, const QString& pasta)
{
    ConfereDados(dados);
    ArquivoRelatorio r(pasta);
    AbreRelatorio(r, TituloRelatorio());
    LocalizacaoRelatorio(r, dados);
    Paragrafo(r);
    Paragrafo(r);
    ValorRelatorio(r, dados);
    Paragrafo(r);
    Paragrafo(r);
    MapaLocalizacaoRelatorio(r, dados, exporta);
    if (dados.mensal)
        DistribuicaoMensalRelatorio(r, *dados.mensal, dados.nomeLocal);
    if (!dados.registroChuva.isEmpty())
        RegistroChuvaRelatorio(r, dados.registroChuva);
    if (dados.gerado.isValid())
        Rodape(r, dados.gerado);
    FechaRelatorio(r);
}
