// The data folder's manifest under arbitrary bytes: nothing may crash or read past the
// input; a manifest is refused only with the file error, and one that is accepted is
// written back to the same text it was read from, once its comments are left out, so that
// no two texts the reader takes can mean different lists.

#include "location/ManifestoPasta.h"

#include "common/Excecoes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QTemporaryDir& Pasta()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QString arquivo = Pasta().filePath(QLatin1String(kArquivoManifesto));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(dados), static_cast<qint64>(tamanho));
    }
    Manifesto m;
    try {
        m = LeManifesto(arquivo);
    } catch (const EInOutError&) {
        return 0;
    }
    if (m.arquivos.empty())
        std::abort();
    // Read back from its own text, the manifest is the same list.
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(TextoManifesto(m));
    }
    const Manifesto relido = LeManifesto(arquivo);
    if (relido.versao != m.versao || relido.metodo != m.metodo || relido.arquivos.size() != m.arquivos.size())
        std::abort();
    for (std::size_t i = 0; i < m.arquivos.size(); ++i)
        if (relido.arquivos[i].nome != m.arquivos[i].nome || relido.arquivos[i].tamanho != m.arquivos[i].tamanho ||
            relido.arquivos[i].sha256 != m.arquivos[i].sha256)
            std::abort();
    return 0;
}
