#include "ContornoMapa.h"

#include <QDir>
#include <QFileInfo>

ContornoMapa::ContornoMapa(const TransformacaoMapa& transformacao)
    : transformacao_(transformacao), interior_(transformacao)
{
}

bool ContornoMapa::AbrePasta(const QString& pasta)
{
    // Remembered even when it fails, so that adding the layer then names the right file.
    const QFileInfo info(pasta);
    pasta_ = info.absoluteFilePath();
    return info.isDir() && QDir(pasta_).isReadable();
}

void ContornoMapa::CarregaContorno() { DefineContorno(LeContorno(pasta_, NomeCamada)); }

void ContornoMapa::DefineContorno(ContornoEstado contorno)
{
    InteriorEstado interior(transformacao_, contorno);
    contorno_ = std::move(contorno);
    interior_ = std::move(interior);
}
