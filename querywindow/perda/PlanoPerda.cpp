/*
 * Holds the plan's state and stores it in the application's QSettings: the period as two
 * yyyy-MM-dd texts, the stages as an array, and the soil-loss window's typed inputs in a group.
 * Restaura reads the three parts one after another and sets each through its own Define method. A
 * part that is absent or unreadable is skipped, and the other parts are still restored. The last
 * computed loss, perda_, is never stored.
 */
#include "querywindow/perda/PlanoPerda.h"

#include <QSettings>

namespace {
// Guarda and Restaura both depend on these keys; renaming one loses what earlier runs saved under
// it.
const QString ChaveInicio = QStringLiteral("plano/inicio");
const QString ChaveFim = QStringLiteral("plano/fim");
const QString GrupoEstagios = QStringLiteral("plano/estagios");
const QString GrupoPerda = QStringLiteral("perda");
const QString FormatoData = QStringLiteral("yyyy-MM-dd");
} // namespace

void PlanoPerda::DefinePeriodo(std::optional<Periodo> periodo)
{
    // An equal period emits nothing. DefineEstagios has no such check and emits on every call.
    if (periodo == periodo_)
        return;
    periodo_ = std::move(periodo);
    emit periodoMudou();
}

void PlanoPerda::DefineEstagios(std::vector<EstagioCultura> estagios)
{
    estagios_ = std::move(estagios);
    emit estagiosMudaram();
}

void PlanoPerda::Guarda() const
{
    QSettings preferencias;
    // No period is stored as two empty texts. These read back as invalid dates, so Restaura leaves
    // the period unset.
    preferencias.setValue(ChaveInicio, periodo_ ? periodo_->first.toString(FormatoData) : QString());
    preferencias.setValue(ChaveFim, periodo_ ? periodo_->second.toString(FormatoData) : QString());
    // The old array is removed first, so a shorter list keeps no entries from a longer earlier
    // one.
    preferencias.remove(GrupoEstagios);
    preferencias.beginWriteArray(GrupoEstagios, static_cast<int>(estagios_.size()));
    for (std::size_t i = 0; i < estagios_.size(); ++i) {
        preferencias.setArrayIndex(static_cast<int>(i));
        preferencias.setValue(QStringLiteral("nome"), estagios_[i].nome);
        preferencias.setValue(QStringLiteral("dia"), estagios_[i].dia);
        preferencias.setValue(QStringLiteral("mes"), estagios_[i].mes);
        preferencias.setValue(QStringLiteral("razao"), estagios_[i].razao);
    }
    preferencias.endArray();
    preferencias.beginGroup(GrupoPerda);
    preferencias.setValue(QStringLiteral("k"), entradas_.k);
    preferencias.setValue(QStringLiteral("l"), entradas_.l);
    preferencias.setValue(QStringLiteral("s"), entradas_.s);
    preferencias.setValue(QStringLiteral("c"), entradas_.c);
    preferencias.setValue(QStringLiteral("p"), entradas_.p);
    preferencias.setValue(QStringLiteral("rDoPeriodo"), entradas_.rDoPeriodo);
    preferencias.setValue(QStringLiteral("cDosEstagios"), entradas_.cDosEstagios);
    preferencias.endGroup();
}

void PlanoPerda::Restaura()
{
    QSettings preferencias;
    const QDate inicio = QDate::fromString(preferencias.value(ChaveInicio).toString(), FormatoData);
    const QDate fim = QDate::fromString(preferencias.value(ChaveFim).toString(), FormatoData);
    // A start after the end is skipped, just like an unparsable date.
    if (inicio.isValid() && fim.isValid() && inicio <= fim)
        DefinePeriodo(Periodo{inicio, fim});

    std::vector<EstagioCultura> estagios;
    bool legiveis = true;
    const int n = preferencias.beginReadArray(GrupoEstagios);
    // The loop stops at the first bad entry, and a single bad entry discards the whole list. The
    // day is checked against the month's length in 2001, a non-leap year, so 29/02 is refused. For
    // example, month 4 allows up to 30, so day 31 fails.
    for (int i = 0; i < n && legiveis; ++i) {
        preferencias.setArrayIndex(i);
        bool okDia = false, okMes = false, okRazao = false;
        EstagioCultura e;
        e.nome = preferencias.value(QStringLiteral("nome")).toString();
        e.dia = preferencias.value(QStringLiteral("dia")).toInt(&okDia);
        e.mes = preferencias.value(QStringLiteral("mes")).toInt(&okMes);
        e.razao = preferencias.value(QStringLiteral("razao")).toDouble(&okRazao);
        legiveis = okDia && okMes && okRazao && e.mes >= 1 && e.mes <= 12 && e.dia >= 1 &&
                   e.dia <= QDate(2001, e.mes, 1).daysInMonth() && e.razao >= 0.0 && e.razao <= 1.0;
        estagios.push_back(e);
    }
    preferencias.endArray();
    // An empty stored list leaves the current stages alone, and no estagiosMudaram is emitted.
    if (legiveis && !estagios.empty())
        DefineEstagios(std::move(estagios));

    // Without the group, which means the inputs were never saved, the inputs keep their defaults:
    // k, l and s are empty, and c and p are "1".
    if (preferencias.childGroups().contains(GrupoPerda)) {
        preferencias.beginGroup(GrupoPerda);
        EntradasPerda e;
        e.k = preferencias.value(QStringLiteral("k")).toString();
        e.l = preferencias.value(QStringLiteral("l")).toString();
        e.s = preferencias.value(QStringLiteral("s")).toString();
        // A missing c or p key falls back to the struct's "1". A missing k, l or s reads as an
        // empty text.
        e.c = preferencias.value(QStringLiteral("c"), e.c).toString();
        e.p = preferencias.value(QStringLiteral("p"), e.p).toString();
        e.rDoPeriodo = preferencias.value(QStringLiteral("rDoPeriodo"), false).toBool();
        e.cDosEstagios = preferencias.value(QStringLiteral("cDosEstagios"), false).toBool();
        preferencias.endGroup();
        entradas_ = std::move(e);
    }
}
