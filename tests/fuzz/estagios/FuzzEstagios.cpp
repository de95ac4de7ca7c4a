// The crop-stages file under arbitrary bytes: nothing may crash or read past the input;
// whatever is read must come back the same once written and read again, and stages that
// give a C factor must give one between 0 and 1.

#include "common/Excecoes.h"
#include "estimation/PerdaSolo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const QByteArray conteudo(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
    std::vector<EstagioCultura> estagios;
    try {
        estagios = EstagiosDoCsv(conteudo, QStringLiteral("f.csv"));
    } catch (const EInOutError&) {
        return 0;
    }
    try {
        const std::vector<EstagioCultura> relidos = EstagiosDoCsv(TextoEstagiosCsv(estagios), QStringLiteral("f.csv"));
        if (relidos.size() != estagios.size())
            std::abort();
        for (std::size_t i = 0; i < relidos.size(); ++i) {
            const EstagioCultura &a = estagios[i], &b = relidos[i];
            if (a.nome != b.nome || a.dia != b.dia || a.mes != b.mes ||
                (a.razao != b.razao && !(a.razao != a.razao && b.razao != b.razao)))
                std::abort();
        }
    } catch (const ERangeError&) {
        // a name the file cannot keep (a carriage return inside it)
    }
    try {
        const FatorC c = CalculaFatorC(ValoresMensais{5, 4, 3, 1, 1, 0, 0, 0, 1, 2, 3, 4}, estagios);
        if (!(c.valor >= 0.0 && c.valor <= 1.0 + 1e-12))
            std::abort();
    } catch (const ERangeError&) {
    }
    return 0;
}
