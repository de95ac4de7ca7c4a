#include "JanelaPerda.h"

#include "Excecoes.h"
#include "PainelPeriodo.h"
#include "PlanoPerda.h"
#include "RelatorioErros.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A typed number, with a decimal comma or point.
double Numero(const QLineEdit* campo, const QString& fator)
{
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
    anual_ = new QRadioButton(this);
    anual_->setObjectName(QStringLiteral("rAnual"));
    periodo_ = new QRadioButton(this);
    periodo_->setObjectName(QStringLiteral("rPeriodo"));
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(anual_);
    grupo->addButton(periodo_);

    k_ = Campo(QStringLiteral("k"), QString(), this);
    l_ = Campo(QStringLiteral("l"), QString(), this);
    s_ = Campo(QStringLiteral("s"), QString(), this);
    c_ = Campo(QStringLiteral("c"), QStringLiteral("1"), this);
    p_ = Campo(QStringLiteral("p"), QStringLiteral("1"), this);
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

    auto* calcular = new QPushButton(QStringLiteral("C&alcular"), this);
    calcular->setObjectName(QStringLiteral("calcular"));
    calcular->setDefault(true);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("fechar"));
    fechar->setAutoDefault(false);
    connect(calcular, &QPushButton::clicked, this, &JanelaPerda::Calcula);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cDosEstagios_, &QCheckBox::toggled, this, &JanelaPerda::AtualizaEscolhas);
    connect(&plano_, &PlanoPerda::periodoMudou, this, &JanelaPerda::AtualizaEscolhas);
    connect(&plano_, &PlanoPerda::estagiosMudaram, this, &JanelaPerda::AtualizaEscolhas);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(calcular);
    botoes->addWidget(fechar);
    auto* leiaute = new QVBoxLayout(this);
    leiaute->addWidget(titulo);
    leiaute->addLayout(formulario);
    leiaute->addWidget(referencia);
    leiaute->addWidget(resultado_);
    leiaute->addStretch(1);
    leiaute->addLayout(botoes);

    anual_->setChecked(true);
    AtualizaEscolhas();
    if (plano_.PeriodoEscolhido())
        periodo_->setChecked(true);
}

void JanelaPerda::AtualizaEscolhas()
{
    // Reached from the plan's signals: nothing may leave towards the event loop.
    RelatorioErros::Protege(this, [this] { MostraEscolhas(); });
}

void JanelaPerda::MostraEscolhas()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QString anual = QStringLiteral("do ano: %1").arg(brasil.toString(erosividadeAnual_, 'f', 0));
    if (meiaLarguraAnual_)
        anual += QStringLiteral(" ± ") + brasil.toString(*meiaLarguraAnual_, 'f', 0);
    anual_->setText(anual + QStringLiteral(" MJ mm h⁻¹ ha⁻¹ ano⁻¹"));

    const auto& escolhido = plano_.PeriodoEscolhido();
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
    if (!plano_.Estagios().empty())
        fator = CalculaFatorC(ei30_, plano_.Estagios());
    cDosEstagios_->setEnabled(fator.has_value());
    if (!fator)
        cDosEstagios_->setChecked(false);
    cDosEstagios_->setText(
        fator ? QStringLiteral("C dos estágios da cultura: %1").arg(brasil.toString(fator->valor, 'f', 3))
              : QStringLiteral("C dos estágios da cultura (inclua-os na janela Distribuição mensal)"));
    c_->setEnabled(!cDosEstagios_->isChecked());
    if (cDosEstagios_->isChecked())
        c_->setText(brasil.toString(fator->valor, 'f', 3));
    resultado_->clear();
}

void JanelaPerda::Calcula()
{
    resultado_->clear();
    RelatorioErros::Protege(this, [this] {
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        FatoresEups fatores;
        fatores.k = Numero(k_, QStringLiteral("K"));
        fatores.l = Numero(l_, QStringLiteral("L"));
        fatores.s = Numero(s_, QStringLiteral("S"));
        fatores.p = Numero(p_, QStringLiteral("P"));
        if (cDosEstagios_->isChecked())
            fatores.c = CalculaFatorC(ei30_, plano_.Estagios()).valor; // every digit, not the shown three
        else
            fatores.c = Numero(c_, QStringLiteral("C"));

        double r = erosividadeAnual_;
        std::optional<double> meia = meiaLarguraAnual_;
        QString unidade = QStringLiteral("t ha⁻¹ ano⁻¹");
        if (periodo_->isChecked() && plano_.PeriodoEscolhido()) {
            const auto& [inicio, fim] = *plano_.PeriodoEscolhido();
            const ErosividadePeriodo p = CalculaErosividadePeriodo(ei30_, inicio, fim, meiaLarguraAnual_);
            r = p.valor;
            meia = p.meiaLargura90;
            unidade =
                QStringLiteral("t ha⁻¹ de %1 a %2")
                    .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")), fim.toString(QStringLiteral("dd/MM/yyyy")));
        }
        const PerdaSolo perda = CalculaPerdaSolo(r, meia, fatores);
        QString texto = QStringLiteral("LS = %1<br><b>A = %2")
                            .arg(brasil.toString(perda.ls, 'f', 2), brasil.toString(perda.a, 'f', 1));
        if (perda.meiaLargura90)
            texto += QStringLiteral(" ± ") + brasil.toString(*perda.meiaLargura90, 'f', 1);
        texto += QStringLiteral(" ") + unidade + QStringLiteral("</b><br>");
        texto += perda.meiaLargura90
                     ? QStringLiteral("O intervalo de 90 % vem só da incerteza de R; K, LS, C e P são tomados como "
                                      "exatos, e a incerteza real de A é maior.")
                     : QStringLiteral("Sem intervalo: o R desta estação é o valor guardado, sem intervalo.");
        resultado_->setText(texto);
    });
}
