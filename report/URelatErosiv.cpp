#include "URelatErosiv.h"

#include "Excecoes.h"
#include "Localizacao.h"
#include "MapaEstado.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringEncoder>

namespace {

const QString NomeArquivo = QStringLiteral("Relat.html");
const QString NomeFigura = QStringLiteral("imagemSP.bmp");
const QString Recuo = QStringLiteral("<TD>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

// The program's own wording, blanks included, as for every file it cannot write.
[[noreturn]] void FalhaGravacao(const QString& caminho)
{
    throw EInOutError(QStringLiteral("   Não foi possível gravar o arquivo %1.   ")
                          .arg(QDir::toNativeSeparators(caminho))
                          .toStdString());
}

[[noreturn]] void FalhaLeitura(const QString& caminho)
{
    throw EInOutError(QStringLiteral("   Não foi possível ler o arquivo %1.   ")
                          .arg(QDir::toNativeSeparators(caminho))
                          .toStdString());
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

// Text written between tags: a name holding "<" or "&" shows as typed.
QString EscapaTexto(QString texto)
{
    texto.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    texto.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    texto.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return texto;
}

// A value between double quotes: the picture's path.
QString EscapaAtributo(const QString& texto)
{
    return EscapaTexto(texto).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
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
    return [&mapa](const QString& arquivo) { mapa.ExportMapPicture(arquivo); };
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

void MapaRelatorio(ArquivoRelatorio& relatorio, const ExportaMapa& exporta, int exEsquerda, int eyTopo)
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
    {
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

void FechaRelatorio(ArquivoRelatorio& relatorio)
{
    relatorio.Linha(QStringLiteral("</BODY>"));
    relatorio.Linha(QStringLiteral("</HTML>"));
    relatorio.Fecha();
}

void GeraRelatorio(const DadosRelatorio& dados, const MapaEstado& mapa, const QString& pasta)
{
    GeraRelatorio(dados, ExportacaoDo(mapa), pasta);
}

void GeraRelatorio(const DadosRelatorio& dados, const ExportaMapa& exporta, const QString& pasta)
{
    ArquivoRelatorio r(pasta);
    const QString fimCelula = QStringLiteral("</TD>");
    AbreRelatorio(r, TituloRelatorio());
    r.Linha(QStringLiteral("<FONT SIZE=3><B>LOCALIZAÇÃO:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Localidade: </B>") + EscapaTexto(dados.NomeLocal) + fimCelula);
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Latitude: </B>") + EscapaTexto(dados.TxtLatitude) + fimCelula);
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Longitude: </B>") + EscapaTexto(dados.TxtLongitude) + fimCelula);
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + QStringLiteral("<B>Altitude: </B>") + EscapaTexto(dados.TxtAltitude) + QStringLiteral(" m</TD>"));
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("</TABLE>"));
    Paragrafo(r);
    Paragrafo(r);
    r.Linha(QStringLiteral("<FONT SIZE=3><B>VALOR DA EROSIVIDADE:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(Recuo + FormataRelatorio(dados.Erosividade) +
            QStringLiteral(" MJ mm h<sup>-1</sup> ha<sup>-1</sup>ano<sup>-1</sup></TD>"));
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("</TABLE>"));
    Paragrafo(r);
    Paragrafo(r);
    r.Linha(QStringLiteral("<FONT SIZE=3><B>MAPA DE LOCALIZAÇÃO:</B></FONT>"));
    r.Linha(QStringLiteral("<TABLE CELLPADDING=3>"));
    r.Linha(QStringLiteral("<TR>"));
    r.Linha(QStringLiteral("<TD>"));
    MapaRelatorio(r, exporta, dados.ExEsquerda, dados.EyTopo);
    r.Linha(QStringLiteral("</TD>"));
    r.Linha(QStringLiteral("</TR>"));
    r.Linha(QStringLiteral("</TABLE>"));
    r.Linha(fimCelula);
    FechaRelatorio(r);
}
