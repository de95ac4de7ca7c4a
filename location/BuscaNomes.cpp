#include "location/BuscaNomes.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

enum class Grupo { Exato, Inicio, InicioDePalavra, Meio, Nenhum };

// A word starts after anything that is not a letter or a digit: "Itu" starts a word in
// "Salto de Itu" and in "Embu-Guaçu"'s "Guaçu", never in "Boituva".
bool ComecaPalavra(const QString& chave, const QString& busca)
{
    for (qsizetype i = chave.indexOf(busca); i >= 0; i = chave.indexOf(busca, i + 1))
        if (i == 0 || !chave.at(i - 1).isLetterOrNumber())
            return true;
    return false;
}

Grupo GrupoDe(const QString& chave, const QString& busca)
{
    if (chave == busca)
        return Grupo::Exato;
    if (chave.startsWith(busca))
        return Grupo::Inicio;
    if (ComecaPalavra(chave, busca))
        return Grupo::InicioDePalavra;
    return chave.contains(busca) ? Grupo::Meio : Grupo::Nenhum;
}

} // namespace

QString ChaveDeBusca(const QString& texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_KD);
    QString chave;
    chave.reserve(decomposto.size());
    for (QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            chave.append(c.toCaseFolded());
    return chave;
}

std::vector<int> OrdemDaBusca(const std::vector<QString>& nomes, const QString& busca)
{
    const QString chave = ChaveDeBusca(busca.simplified());
    std::vector<std::pair<Grupo, int>> achados;
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        const Grupo grupo = chave.isEmpty() ? Grupo::Exato : GrupoDe(ChaveDeBusca(nomes[i]), chave);
        if (grupo != Grupo::Nenhum)
            achados.emplace_back(grupo, static_cast<int>(i));
    }
    const QCollator colacao(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::stable_sort(achados.begin(), achados.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return colacao.compare(nomes[a.second], nomes[b.second]) < 0;
    });
    std::vector<int> ordem;
    ordem.reserve(achados.size());
    for (const auto& achado : achados)
        ordem.push_back(achado.second);
    return ordem;
}
