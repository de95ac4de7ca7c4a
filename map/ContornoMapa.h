#pragma once
// The state outline of a data folder and its inside test, without any picture: what the
// place layer, pluviar-cli and the raster need of the map. Qt Core only; MapaEstado adds
// the picture on top of it.
//
// A map pixel is a pixel of the 448 x 448 map, (0, 0) at the top left; its map point is
// the point PontoMapaDoPixel gives for it.

#include "map/InteriorEstado.h"
#include "map/LeitorContorno.h"
#include "map/TransformacaoMapa.h"

#include <QString>

#include <memory>

class ContornoMapa {
public:
    static constexpr int Largura = LarguraMapa;
    static constexpr int Altura = AlturaMapa;
    // Name of the state-outline layer inside the data folder.
    static inline const QString NomeCamada = QStringLiteral("sp_lim");

    explicit ContornoMapa(const TransformacaoMapa& transformacao = TransformacaoSaoPaulo);

    // Remembers the data folder (also when it fails); true when it exists and can be read.
    // Any layer already added stays until the next CarregaContorno.
    bool AbrePasta(const QString& pasta);
    const QString& Pasta() const { return pasta_; }

    // Reads "sp_lim.shp", ".shx" and ".dbf" from the data folder and makes it the state
    // layer, replacing any earlier one, and prepares the inside test. Throws EInOutError
    // naming the file when the folder was not opened, a file is missing or the layer is
    // malformed (not polygons, broken records, no shape); the previous layer stays then.
    void CarregaContorno();
    // Makes an outline already read the state layer, as CarregaContorno does with the one
    // it reads.
    void DefineContorno(ContornoEstado contorno);
    // Makes another map's layer (the data folder's) this one's, sharing it, outline and
    // inside test, rather than holding a second copy; with another transform the inside
    // test is made again for this one.
    void DefineContorno(const ContornoMapa& outro);
    bool TemCamada() const { return !camada_->contorno.empty(); }
    const ContornoEstado& Contorno() const { return camada_->contorno; }

    // The map point of a map pixel (fractions allowed).
    PontoMapa PontoMapaDoPixel(PontoPixel pixel) const { return PontoDoPixel(transformacao_, pixel); }
    PontoMapa PontoMapaDoPixel(double x, double y) const { return PontoMapaDoPixel(PontoPixel{x, y}); }

    // True when a shape of the layer holds the map point of the pixel (see InteriorEstado).
    // False without a layer.
    bool DentroDoEstado(PontoPixel pixel) const { return camada_->interior.Contem(pixel); }
    bool DentroDoEstado(double x, double y) const { return DentroDoEstado(PontoPixel{x, y}); }
    const InteriorEstado& Interior() const { return camada_->interior; }
    // The inside test, kept alive for as long as the caller holds it (a worker thread),
    // whatever layer this map takes meanwhile.
    std::shared_ptr<const InteriorEstado> InteriorCompartilhado() const { return {camada_, &camada_->interior}; }

    const TransformacaoMapa& Transformacao() const { return transformacao_; }

private:
    TransformacaoMapa transformacao_;
    QString pasta_;
    // Never null; shared between maps, never changed once made.
    struct Camada {
        ContornoEstado contorno;
        InteriorEstado interior;
    };
    std::shared_ptr<const Camada> camada_;
};
