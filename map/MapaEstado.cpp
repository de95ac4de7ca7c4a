/*
 * Adds to ContornoMapa's outline the view choice, the erosivity surface and the station marks, and
 * draws the picture lazily: each change that alters the view drops the cached image, and Imagem
 * redraws it through Desenha on the next call.
 */
#include "map/MapaEstado.h"

#include "common/Excecoes.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>

MapaEstado::MapaEstado(const TransformacaoMapa& transformacao) : ContornoMapa(transformacao) {}

void MapaEstado::CarregaContorno() { DefineContorno(LeContorno(Pasta(), NomeCamada)); }

void MapaEstado::DefineContorno(ContornoEstado contorno)
{
    ContornoMapa::DefineContorno(std::move(contorno));
    // The surface was computed for the old outline, so it is dropped along with the image.
    superficie_.reset();
    imagem_.reset();
}

void MapaEstado::DefineContorno(const ContornoMapa& outro)
{
    ContornoMapa::DefineContorno(outro);
    superficie_.reset();
    imagem_.reset();
}

void MapaEstado::DefineSuperficie(std::optional<SuperficieMapa> superficie, std::vector<QPointF> estacoes)
{
    superficie_ = std::move(superficie);
    estacoes_ = std::move(estacoes);
    // The plain map does not use the surface, so its picture stays valid.
    if (mostraErosividade_)
        imagem_.reset();
}

void MapaEstado::MostraErosividade(bool mostra)
{
    // Choosing the view already shown keeps the cached picture.
    if (mostra == mostraErosividade_)
        return;
    mostraErosividade_ = mostra;
    imagem_.reset();
}

std::optional<LegendaErosividade> MapaEstado::Legenda() const
{
    if (!VistaDeErosividade())
        return std::nullopt;
    return MontaLegenda(*superficie_);
}

const QImage& MapaEstado::Imagem() const
{
    if (!imagem_) {
        QImage imagem(Largura, Altura, QImage::Format_RGB32);
        QPainter pintor(&imagem);
        Desenha(pintor);
        // The painter is ended before the image is moved into the cache.
        pintor.end();
        imagem_ = std::move(imagem);
    }
    return *imagem_;
}

void MapaEstado::Desenha(QPainter& pintor) const
{
    if (VistaDeErosividade())
        DesenhaMapaErosividade(pintor, Transformacao(), Contorno(), Interior(), *superficie_, estacoes_);
    else
        DesenhaMapa(pintor, Transformacao(), Contorno());
}

void MapaEstado::ExportaImagem(const QString& arquivo) const
{
    QImageWriter escritor(arquivo, "bmp");
    // RGB888 gives the 24-bit bitmap; the cached RGB32 picture is left as it is.
    if (!escritor.write(Imagem().convertToFormat(QImage::Format_RGB888)))
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1.")
                              .arg(QDir::toNativeSeparators(arquivo))
                              .toStdString());
}
