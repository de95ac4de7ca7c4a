/*
 * Computes soil loss A = R · K · LS · C · P for one place, using either the year's R or a chosen
 * period's R. C is either typed or derived from crop stages. The inputs live in a shared
 * PlanoPerda: every edit goes through Recalcula, which stores them in the plan, recomputes through
 * Resultado and then stores or clears the plan's loss. The plan's period and stage signals, fired
 * by the monthly window's panels, re-run MostraEscolhas, which relabels, enables or disables the
 * choices. Input errors appear inline while typing, and through RelatorioErros only when Calcular
 * is pressed.
 */
#include "querywindow/perda/JanelaPerda.h"

#include "common/Excecoes.h"
#include "common/erros/RelatorioErros.h"
#include "querywindow/janela/Controles.h"
#include "querywindow/perda/PainelPeriodo.h"
#include "querywindow/perda/PlanoPerda.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A typed number, with a decimal comma or point.
double Numero(const QLineEdit* campo, const QString& fator)
{
    // Commas become points before parsing, so "0,035" and "0.035" both give 0.035. Blank or
    // unparsable text throws EConvertError naming the factor and echoing the trimmed text.
    QString texto = campo->text().trimmed();
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok || texto.isEmpty())
        throw EConvertError(
            QStringLiteral("%1: \"%2\" não é um número.").arg(fator, campo->text().trimmed()).toStdString());
    return valor;
}

QLineEdit* Campo(const QString& nome, const QString& valor, QWidget* pai)
{
    auto* campo = new QLineEdit(valor, pai);
    campo->setObjectName(nome);
    campo->setMaximumWidth(120);
    return campo;
}

QWidget* ComUnidade(QWidget* campo, const QString& unidade, QWidget* pai)
{
    auto* linha = new QWidget(pai);
    auto* leiaute = new QHBoxLayout(linha);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(campo);
    // The unit label takes the stretch, so the field keeps its capped width.
    leiaute->addWidget(new QLabel(unidade, linha), 1);
    return linha;
}

} // namespace

JanelaPerda::JanelaPerda(QString lugar, double erosividadeAnual, std::optional<double> meiaLarguraAnual,
                         const ValoresMensais& ei30, PlanoPerda& plano, QWidget* parent)
    : QDialog(parent), lugar_(std::move(lugar)), erosividadeAnual_(erosividadeAnual),
      meiaLarguraAnual_(meiaLarguraAnual), ei30_(ei30), plano_(plano)
{
    setObjectName(QStringLiteral("JanelaPerda"));
    setWindowTitle(QStringLiteral("Perda de solo (EUPS) - %1").arg(lugar_));

    auto* titulo = new QLabel(QStringLiteral("<b>A = R · K · LS · C · P</b>"), this);
    // The inputs of the last session come back as they were typed.
    const EntradasPerda entradas = plano_.Entradas();
    QFormLayout* formulario = CriaFormulario(entradas);
    auto* referencia = new QLabel(QStringLiteral("LS = 0,00984 · L<sup>0,63</sup> · S<sup>1,18</sup> "
                                                 "(Bertoni e Lombardi Neto, <i>Conservação do solo</i>, 1990)"),
                                  this);
    referencia->setObjectName(QStringLiteral("referenciaLS"));
    referencia->setWordWrap(true);
    resultado_ = new QLabel(this);
    resultado_->setObjectName(QStringLiteral("resultado"));
    resultado_->setWordWrap(true);
    resultado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultado_->setMinimumHeight(resultado_->fontMetrics().height() * 4);

    QHBoxLayout* botoes = CriaBotoes();
    Dispoe(titulo, formulario, referencia, botoes, parent);

    // The year's R unless the user chose the period's here; a period set in the monthly
    // window alone never changes which R is used.
    anual_->setChecked(true);
    cDosEstagios_->setChecked(entradas.cDosEstagios);
    // Called explicitly because setChecked emits nothing when the state does not change, and the
    // labels of both R choices and of the C box are still blank at this point.
    AtualizaEscolhas();
    // The period is restored only if the plan still holds one; otherwise the year's R stays
    // selected.
    if (entradas.rDoPeriodo && plano_.PeriodoEscolhido())
        periodo_->setChecked(true);
    // Ensures a result line is shown even when none of the calls above emitted a signal.
    Recalcula();
}

// The choice of R, the five factors' fields with their units, and C from the stages.
QFormLayout* JanelaPerda::CriaFormulario(const EntradasPerda& entradas)
{
    anual_ = new QRadioButton(this);
    anual_->setObjectName(QStringLiteral("rAnual"));
    periodo_ = new QRadioButton(this);
    periodo_->setObjectName(QStringLiteral("rPeriodo"));
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(anual_);
    grupo->addButton(periodo_);

    k_ = Campo(QStringLiteral("k"), entradas.k, this);
    l_ = Campo(QStringLiteral("l"), entradas.l, this);
    s_ = Campo(QStringLiteral("s"), entradas.s, this);
    c_ = Campo(QStringLiteral("c"), entradas.c, this);
    p_ = Campo(QStringLiteral("p"), entradas.p, this);
    cDosEstagios_ = new QCheckBox(this);
    cDosEstagios_->setObjectName(QStringLiteral("cDosEstagios"));

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("R:"), anual_);
    formulario->addRow(QString(), periodo_);
    formulario->addRow(QStringLiteral("&K:"), ComUnidade(k_, QStringLiteral("t h MJ⁻¹ mm⁻¹ (de 0 a 0,1)"), this));
    formulario->addRow(QStringLiteral("&L:"),
                       ComUnidade(l_, QStringLiteral("m, comprimento da rampa (até 1.000)"), this));
    formulario->addRow(QStringLiteral("&S:"), ComUnidade(s_, QStringLiteral("%, declividade (de 0 a 100)"), this));
    formulario->addRow(QStringLiteral("&C:"), ComUnidade(c_, QStringLiteral("uso e manejo (de 0 a 1)"), this));
    formulario->addRow(QString(), cDosEstagios_);
    formulario->addRow(QStringLiteral("&P:"),
                       ComUnidade(p_, QStringLiteral("práticas conservacionistas (de 0 a 1)"), this));
    return formulario;
}

QHBoxLayout* JanelaPerda::CriaBotoes()
{
    auto* calcular = new QPushButton(QStringLiteral("C&alcular"), this);
    calcular->setObjectName(QStringLiteral("calcular"));
    calcular->setDefault(true);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("fechar"));
    fechar->setAutoDefault(false);
    connect(calcular, &QPushButton::clicked, this, &JanelaPerda::Calcula);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Toggling the stage box rebuilds the choices, which changes what the C field shows and
    // whether it can be edited.
    connect(cDosEstagios_, &QCheckBox::toggled, this, &JanelaPerda::AtualizaEscolhas);
    // A follows every input: no A is ever shown beside inputs it was not computed from.
    for (QLineEdit* campo : {k_, l_, s_, c_, p_})
        connect(campo, &QLineEdit::textChanged, this, &JanelaPerda::Recalcula);
    // Only anual_ is watched: in the exclusive pair, switching to either button also toggles this
    // one.
    connect(anual_, &QRadioButton::toggled, this, &JanelaPerda::Recalcula);
    // These signals come from the plan shared with the monthly window's panels, so choosing dates
    // or stages there updates this dialog.
    connect(&plano_, &PlanoPerda::periodoMudou, this, &JanelaPerda::AtualizaEscolhas);
    connect(&plano_, &PlanoPerda::estagiosMudaram, this, &JanelaPerda::AtualizaEscolhas);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(calcular);
    botoes->addWidget(fechar);
    return botoes;
}

void JanelaPerda::Dispoe(QLabel* titulo, QFormLayout* formulario, QLabel* referencia, QHBoxLayout* botoes,
                         const QWidget* pai)
{
    // The factors and the result scroll, the buttons stay: on a short screen with large
    // fonts the window still fits.
    auto* conteudo = new QWidget(this);
    auto* leiauteConteudo = new QVBoxLayout(conteudo);
    leiauteConteudo->setContentsMargins(0, 0, 0, 0);
    leiauteConteudo->addWidget(titulo);
    leiauteConteudo->addLayout(formulario);
    leiauteConteudo->addWidget(referencia);
    leiauteConteudo->addWidget(resultado_);
    leiauteConteudo->addStretch(1);
    ConteudoRolavel(this, conteudo, botoes);
    // The window is at least its content's size plus 30 x 60 pixels, and never more than 95 % of
    // the screen's available area.
    if (const QScreen* tela = pai ? pai->screen() : QGuiApplication::primaryScreen())
        resize(sizeHint()
                   .expandedTo(conteudo->sizeHint() + QSize(30, 60))
                   .boundedTo(tela->availableGeometry().size() * 0.95));
}

void JanelaPerda::Recalcula()
{
    EntradasPerda entradas{.k = k_->text(),
                           .l = l_->text(),
                           .s = s_->text(),
                           .c = cDosEstagios_->isChecked() ? plano_.Entradas().c : c_->text(),
                           .p = p_->text(),
                           .rDoPeriodo = periodo_->isChecked(),
                           .cDosEstagios = cDosEstagios_->isChecked()};
    // The plan is updated before computing, so inputs are kept even while they do not yet parse.
    plano_.DefineEntradas(std::move(entradas));
    // While the fields are being typed, what is missing is said in the result's place
    // rather than in a message box for every key.
    try {
        Resultado();
    } catch (const std::exception& e) {
        // Clearing the plan's loss keeps the plan from holding an A for inputs that no longer give
        // one.
        plano_.DefinePerda(std::nullopt);
        // Escaped because the label renders the italic markup; a typed "<" echoed in the message
        // would otherwise be read as HTML.
        resultado_->setText(QStringLiteral("<i>%1</i>").arg(QString::fromUtf8(e.what()).toHtmlEscaped()));
    }
}

void JanelaPerda::AtualizaEscolhas()
{
    // Reached from the plan's signals: nothing may leave towards the event loop.
    RelatorioErros::Protege(this, [this] { MostraEscolhas(); });
}

void JanelaPerda::MostraEscolhas()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Example: R 7345.6 with half-width 812.3 reads "do ano: 7.346 ± 812 MJ mm h⁻¹ ha⁻¹ ano⁻¹".
    QString anual = QStringLiteral("do ano: %1").arg(brasil.toString(erosividadeAnual_, 'f', 0));
    if (meiaLarguraAnual_)
        anual += QStringLiteral(" ± ") + brasil.toString(*meiaLarguraAnual_, 'f', 0);
    anual_->setText(anual + QStringLiteral(" MJ mm h⁻¹ ha⁻¹ ano⁻¹"));

    const auto& escolhido = plano_.PeriodoEscolhido();
    // Without a chosen period, the period choice is disabled, and if it was selected the year's R
    // takes its place.
    periodo_->setEnabled(escolhido.has_value());
    if (escolhido) {
        const ErosividadePeriodo p =
            CalculaErosividadePeriodo(ei30_, escolhido->first, escolhido->second, meiaLarguraAnual_);
        periodo_->setText(QStringLiteral("do período ") + TextoPeriodo(p));
    } else {
        periodo_->setText(QStringLiteral("do período (escolha as datas na janela Distribuição mensal)"));
        if (periodo_->isChecked())
            anual_->setChecked(true);
    }

    std::optional<FatorC> fator;
    // CalculaFatorC is called only with at least one stage; an empty stage list disables and
    // unchecks the box.
    if (!plano_.Estagios().empty())
        fator = CalculaFatorC(ei30_, plano_.Estagios());
    cDosEstagios_->setEnabled(fator.has_value());
    if (!fator)
        cDosEstagios_->setChecked(false);
    cDosEstagios_->setText(
        fator ? QStringLiteral("C dos estágios da cultura: %1").arg(brasil.toString(fator->valor, 'f', 3))
              : QStringLiteral("C dos estágios da cultura (inclua-os na janela Distribuição mensal)"));
    c_->setEnabled(!cDosEstagios_->isChecked());
    // When the box is checked, fator is present, because an empty fator unchecks the box above.
    // The else branch restores the typed C only when the field shows something other than the
    // plan's C and that text was put there by setText rather than by typing.
    if (cDosEstagios_->isChecked()) {
        // Blocked so that writing the field does not fire Recalcula through textChanged; a single
        // Recalcula runs at the end instead.
        const QSignalBlocker bloqueio(c_);
        c_->setText(brasil.toString(fator->valor, 'f', 3));
    } else if (c_->text() != plano_.Entradas().c && !c_->isModified()) {
        // Back from the stages: the typed C returns.
        const QSignalBlocker bloqueio(c_);
        c_->setText(plano_.Entradas().c);
    }
    // Runs afterwards so that the shown A reflects the choices just changed.
    Recalcula();
}

void JanelaPerda::Calcula()
{
    // The result and the plan's loss are cleared first, so a failure reported by Protege leaves no
    // earlier A on show.
    resultado_->clear();
    plano_.DefinePerda(std::nullopt);
    RelatorioErros::Protege(this, [this] { Resultado(); });
}

void JanelaPerda::Resultado()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    FatoresEups fatores;
    fatores.k = Numero(k_, QStringLiteral("K"));
    fatores.l = Numero(l_, QStringLiteral("L"));
    fatores.s = Numero(s_, QStringLiteral("S"));
    fatores.p = Numero(p_, QStringLiteral("P"));
    // The stage C is recomputed from the plan here rather than parsed from the field.
    if (cDosEstagios_->isChecked())
        fatores.c = CalculaFatorC(ei30_, plano_.Estagios()).valor; // every digit, not the shown three
    else
        fatores.c = Numero(c_, QStringLiteral("C"));

    double r = erosividadeAnual_;
    std::optional<double> meia = meiaLarguraAnual_;
    QString unidade = QStringLiteral("t ha⁻¹ ano⁻¹");
    QString textoR = QStringLiteral("do ano");
    // The period's R is used only while the choice is selected and the plan still has dates;
    // otherwise the annual R and its half-width stand.
    if (periodo_->isChecked() && plano_.PeriodoEscolhido()) {
        const auto& [inicio, fim] = *plano_.PeriodoEscolhido();
        const ErosividadePeriodo p = CalculaErosividadePeriodo(ei30_, inicio, fim, meiaLarguraAnual_);
        r = p.valor;
        meia = p.meiaLargura90;
        const QString datas =
            QStringLiteral("de %1 a %2")
                .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")));
        // A period's loss is given per hectare over the chosen dates, not per year, so the unit
        // carries the dates in dd/MM/yyyy form.
        unidade = QStringLiteral("t ha⁻¹ ") + datas;
        textoR = QStringLiteral("do período ") + datas;
    }
    const PerdaSolo perda = CalculaPerdaSolo(r, meia, fatores);
    QString texto =
        QStringLiteral("LS = %1<br><b>A = %2").arg(brasil.toString(perda.ls, 'f', 2), brasil.toString(perda.a, 'f', 1));
    // The ± part appears only when CalculaPerdaSolo returns a half-width.
    if (perda.meiaLargura90)
        texto += QStringLiteral(" ± ") + brasil.toString(*perda.meiaLargura90, 'f', 1);
    texto += QStringLiteral(" ") + unidade + QStringLiteral("</b><br>");
    texto += perda.meiaLargura90
                 ? QStringLiteral("O intervalo de 90 % vem só da incerteza de R; K, LS, C e P são tomados como "
                                  "exatos, e a incerteza real de A é maior.")
                 : QStringLiteral("Sem intervalo: o R desta estação é o valor guardado, sem intervalo.");
    resultado_->setText(texto);
    // Reached only when nothing above threw, so the plan holds a loss only for inputs that
    // produced the text just shown.
    plano_.DefinePerda(PerdaCalculada{.lugar = lugar_,
                                      .erosividadeAnual = erosividadeAnual_,
                                      .r = r,
                                      .meiaLarguraR = meia,
                                      .textoR = textoR,
                                      .fatores = fatores,
                                      .cDosEstagios = cDosEstagios_->isChecked(),
                                      .perda = perda,
                                      .unidade = unidade});
}
