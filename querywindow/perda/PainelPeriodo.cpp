/*
 * Shows a checkbox and two date fields, and any change to them runs Atualiza. Atualiza sums the
 * monthly EI30 between the dates with CalculaErosividadePeriodo, writes the result through
 * TextoPeriodo, and gives the linked plan that period. When the box is unticked or the calculation
 * throws, the plan gets no period instead. LigaPlano and DefineIntervaloAnual both end in
 * Atualiza, so the text always follows the latest half-width and plan.
 */
#include "querywindow/perda/PainelPeriodo.h"

#include "common/Excecoes.h"
#include "querywindow/perda/PlanoPerda.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

QString TextoPeriodo(const ErosividadePeriodo& p)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The erosivity and its half-width are rounded to whole units and the share to one decimal.
    // The "±" part appears only when a half-width exists.
    QString valor = brasil.toString(p.valor, 'f', 0);
    if (p.meiaLargura90)
        valor += QStringLiteral(" ± ") + brasil.toString(*p.meiaLargura90, 'f', 0);
    return QStringLiteral("%1 a %2: %3 MJ mm h⁻¹ ha⁻¹ (%4 % do ano)")
        .arg(p.inicio.toString(formato), p.fim.toString(formato), valor, brasil.toString(100.0 * p.fracaoAno, 'f', 1));
}

PainelPeriodo::PainelPeriodo(const ValoresMensais& ei30, std::optional<double> meiaLarguraAnual, QWidget* parent)
    : QGroupBox(QStringLiteral("Erosividade de um período"), parent), ei30_(ei30), meiaLarguraAnual_(meiaLarguraAnual)
{
    setObjectName(QStringLiteral("painelPeriodo"));
    usar_ = new QCheckBox(QStringLiteral("&De"), this);
    usar_->setObjectName(QStringLiteral("usarPeriodo"));
    // The defaults cover the current calendar year, 1 January to 31 December. Both fields stay
    // disabled until the box is ticked.
    const int ano = QDate::currentDate().year();
    const auto data = [this](const QString& nome, QDate valor) {
        auto* campo = new QDateEdit(valor, this);
        campo->setObjectName(nome);
        campo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        campo->setCalendarPopup(true);
        campo->setEnabled(false);
        return campo;
    };
    inicio_ = data(QStringLiteral("dataInicial"), QDate(ano, 1, 1));
    fim_ = data(QStringLiteral("dataFinal"), QDate(ano, 12, 31));
    resultado_ = new QLabel(this);
    resultado_->setObjectName(QStringLiteral("resultadoPeriodo"));
    resultado_->setWordWrap(true);
    resultado_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* linha = new QHBoxLayout;
    linha->addWidget(usar_);
    linha->addWidget(inicio_);
    linha->addWidget(new QLabel(QStringLiteral("a"), this));
    linha->addWidget(fim_);
    linha->addStretch(1);
    auto* leiaute = new QVBoxLayout(this);
    leiaute->addLayout(linha);
    leiaute->addWidget(resultado_);

    connect(usar_, &QCheckBox::toggled, this, &PainelPeriodo::Atualiza);
    connect(inicio_, &QDateEdit::dateChanged, this, &PainelPeriodo::Atualiza);
    connect(fim_, &QDateEdit::dateChanged, this, &PainelPeriodo::Atualiza);
    Atualiza();
}

void PainelPeriodo::DefineIntervaloAnual(std::optional<double> meiaLarguraAnual)
{
    meiaLarguraAnual_ = meiaLarguraAnual;
    Atualiza();
}

void PainelPeriodo::LigaPlano(PlanoPerda* plano)
{
    plano_ = nullptr; // no echo while the plan's period is shown
    // Setting the dates and ticking the box run Atualiza through the connected signals, but with
    // plano_ null nothing goes back to the plan. The final Atualiza then sends the plan the period
    // the panel shows, or none.
    if (plano && plano->PeriodoEscolhido()) {
        inicio_->setDate(plano->PeriodoEscolhido()->first);
        fim_->setDate(plano->PeriodoEscolhido()->second);
        usar_->setChecked(true);
    }
    plano_ = plano;
    Atualiza();
}

void PainelPeriodo::Atualiza()
{
    const bool usar = usar_->isChecked();
    inicio_->setEnabled(usar);
    fim_->setEnabled(usar);
    std::optional<Periodo> escolhido;
    if (!usar) {
        resultado_->setText(QStringLiteral("Marque para somar a erosividade entre duas datas (as duas incluídas)."));
    } else {
        try {
            const ErosividadePeriodo p =
                CalculaErosividadePeriodo(ei30_, inicio_->date(), fim_->date(), meiaLarguraAnual_);
            QString texto = TextoPeriodo(p);
            texto += p.meiaLargura90 ? QStringLiteral("; intervalo de 90 % vindo só do fator R.")
                                     : QStringLiteral("; sem intervalo, como o valor anual.");
            resultado_->setText(texto);
            // The plan receives the dates the calculation returned, not the raw field values.
            escolhido = Periodo{p.inicio, p.fim};
        } catch (const Exception& e) {
            // A period being typed is often wrong for a moment: said beside it, not in a box.
            resultado_->setText(QString::fromUtf8(e.what()));
        }
    }
    // DefinePeriodo ignores a period equal to the current one, so repeated passes emit no signal.
    if (plano_)
        plano_->DefinePeriodo(escolhido);
}
