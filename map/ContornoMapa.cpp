/*
 * Keeps the state outline and its inside test together in one immutable, shared Camada. Every
 * change builds a new Camada and swaps the pointer, so holders of the old one keep it.
 * CarregaContorno reads from the folder that AbrePasta stored.
 */
#include "map/ContornoMapa.h"

#include <QDir>
#include <QFileInfo>

ContornoMapa::ContornoMapa(const TransformacaoMapa& transformacao)
    : transformacao_(transformacao),
      camada_(std::make_shared<const Camada>(Camada{ContornoEstado(), InteriorEstado(transformacao)}))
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
    // The inside test is built before camada_ is replaced, so the swap happens only once both
    // parts exist.
    InteriorEstado interior(transformacao_, contorno);
    camada_ = std::make_shared<const Camada>(Camada{std::move(contorno), std::move(interior)});
}

void ContornoMapa::DefineContorno(const ContornoMapa& outro)
{
    // With an equal transform the layer is shared; otherwise the outline is copied and the inside
    // test rebuilt.
    if (outro.transformacao_ == transformacao_)
        camada_ = outro.camada_;
    else
        DefineContorno(ContornoEstado(outro.Contorno()));
}
