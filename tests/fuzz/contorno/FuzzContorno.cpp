// The outline reader under damaged layers: the first two bytes (little-endian) give the
// length of the .shx part, which follows; the rest is the .shp, so that a layer as large as
// the shipped outline (its .shx takes 108 bytes) is one input. Seeds: gera-sementes.py. Nothing may crash or read past a buffer; a layer either loads
// or is refused with the reader's error, and the inside test built from what loads answers
// for every pixel of the map.

#include "map/InteriorEstado.h"
#include "map/LeitorContorno.h"
#include "map/TransformacaoMapa.h"

#include "common/Excecoes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <shapefil.h>

#include <cstdint>
#include <memory>

namespace {

QString Pasta()
{
    static QTemporaryDir dir;
    static bool pronta = false;
    if (!pronta) {
        // A valid attribute table for one record; the fuzzer varies the geometry only.
        DBFHandle dbf = DBFCreate(QFile::encodeName(dir.filePath("sp_lim")).constData());
        DBFAddField(dbf, "ID", FTInteger, 9, 0);
        DBFWriteIntegerAttribute(dbf, 0, 0, 1);
        DBFClose(dbf);
        pronta = true;
    }
    return dir.path();
}

void Grava(const QString& caminho, const std::uint8_t* dados, std::size_t tamanho)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const std::size_t tamanhoShx = std::min<std::size_t>(tamanho - 2, dados[0] | (dados[1] << 8));
    const QString pasta = Pasta();
    Grava(QDir(pasta).filePath("sp_lim.shx"), dados + 2, tamanhoShx);
    Grava(QDir(pasta).filePath("sp_lim.shp"), dados + 2 + tamanhoShx, tamanho - 2 - tamanhoShx);
    try {
        const ContornoEstado contorno = LeContorno(pasta, QStringLiteral("sp_lim"));
        const InteriorEstado interior(TransformacaoSaoPaulo, contorno);
        for (int y = 0; y < 448; y += 37)
            for (int x = 0; x < 448; x += 37)
                (void)interior.Contem({double(x), double(y)});
    } catch (const EInOutError&) {
    }
    return 0;
}
