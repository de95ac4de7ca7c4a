/*
 * Builds the confirmation form for adding a rain record's R to the user's stations. The position,
 * R with its 90 % half width and the source are shown as fixed labels; only the name and the
 * altitude can be edited. Confere runs on every edit of either field, and once when construction
 * ends, so OK is enabled only while both trimmed fields hold text. Estacao starts from a copy of
 * the proposal and replaces its name and altitude with the fields' contents. It rejects any
 * altitude that does not read as a whole number between AltitudeMinima and AltitudeMaxima.
 */
#include "querywindow/chuva/DialogoMinhaEstacao.h"

#include "common/Coordenada.h"
#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

DialogoMinhaEstacao::DialogoMinhaEstacao(const MinhaEstacao& proposta, std::optional<std::int32_t> altitude,
                                         QWidget* pai)
    : QDialog(pai), proposta_(proposta)
{
    setObjectName(QStringLiteral("DialogoMinhaEstacao"));
    setWindowTitle(QStringLiteral("Usar como estação"));
    auto* explicacao = new QLabel(
        QStringLiteral(
            "O R deste registro será acrescentado às suas estações (arquivo %1). Com Exibir > Usar minhas estações "
            "marcado, as estimativas perto dela passam a considerá-la, com o peso que o seu intervalo dá.")
            .arg(QDir::toNativeSeparators(ArquivoMinhasEstacoes())));
    // The text carries the stations file's path, so it is kept as plain text and no character in
    // the path is read as markup.
    explicacao->setTextFormat(Qt::PlainText);
    explicacao->setWordWrap(true);
    nome_ = new QLineEdit(proposta.nome);
    nome_->setObjectName(QStringLiteral("NomeEstacao"));
    // With no altitude the field starts empty, so OK stays disabled until the user types one.
    altitude_ = new QLineEdit(altitude ? QString::number(*altitude) : QString());
    altitude_->setObjectName(QStringLiteral("AltitudeEstacao"));
    altitude_->setPlaceholderText(QStringLiteral("metros"));
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("&Nome:"), nome_);
    // The hemisphere letters are fixed text. JanelaChuva builds the seconds from absolute degrees,
    // so no sign reaches this label.
    formulario->addRow(QStringLiteral("Latitude:"), new QLabel(TextoDeSegundos(proposta.latitudeSegundos) + " S"));
    formulario->addRow(QStringLiteral("Longitude:"), new QLabel(TextoDeSegundos(proposta.longitudeSegundos) + " O"));
    formulario->addRow(QStringLiteral("&Altitude (m):"), altitude_);
    formulario->addRow(QStringLiteral("R:"),
                       new QLabel(QStringLiteral("%1 ± %2 MJ mm h⁻¹ ha⁻¹ ano⁻¹ (90 %)")
                                      .arg(NumeroPtBr(proposta.erosividade), NumeroPtBr(proposta.meiaLargura90))));
    auto* fonte = new QLabel(proposta.fonte);
    fonte->setObjectName(QStringLiteral("FonteEstacao"));
    fonte->setWordWrap(true);
    formulario->addRow(QStringLiteral("Fonte:"), fonte);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Kept so that Confere can enable or disable the renamed OK button.
    ok_ = botoes->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("Acre&scentar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Both fields feed the same check, so an edit to either one can turn OK on or off.
    connect(nome_, &QLineEdit::textChanged, this, &DialogoMinhaEstacao::Confere);
    connect(altitude_, &QLineEdit::textChanged, this, &DialogoMinhaEstacao::Confere);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explicacao);
    layout->addLayout(formulario);
    layout->addWidget(botoes);
    // Sets OK's first state from the proposed name and altitude, before any edit is made.
    Confere();
}

void DialogoMinhaEstacao::Confere()
{
    // Text made only of spaces counts as empty. Whether the altitude is a valid number is checked
    // only later, in Estacao.
    ok_->setEnabled(!nome_->text().trimmed().isEmpty() && !altitude_->text().trimmed().isEmpty());
}

MinhaEstacao DialogoMinhaEstacao::Estacao() const
{
    MinhaEstacao e = proposta_;
    e.nome = nome_->text().trimmed();
    const std::optional<double> altitude = AltitudeDoTexto(altitude_->text());
    // A text read as 12.5 is rejected because it differs from its rounded value, 13. A text that
    // reads as nothing, or as a whole number outside the range, is rejected the same way.
    if (!altitude || *altitude != std::round(*altitude) || *altitude < AltitudeMinima || *altitude > AltitudeMaxima)
        throw EConvertError(QStringLiteral("A altitude da estação deve ser um número inteiro de metros de %1 a %2, "
                                           "não \"%3\".")
                                .arg(AltitudeMinima)
                                .arg(AltitudeMaxima)
                                .arg(TextoParaMensagem(altitude_->text()))
                                .toStdString());
    // The checks above leave only a whole number within the range, so this conversion changes
    // nothing.
    e.altitude = static_cast<std::int32_t>(*altitude);
    return e;
}
