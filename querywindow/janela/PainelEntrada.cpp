/*
 * Builds the group box where the user types latitude, longitude and altitude, and turns the user's
 * keys and edits into signals for the window. User edits set editado_ and emit Editou; Mostra
 * clears the flag when the window shows a calculated place. Mostra blocks the spin box's signals
 * while it sets the value, so only the user's typing marks the altitude as Digitada. One event
 * filter on the three fields handles several things: Enter asks for the calculation, pasting a
 * coordinate pair fills both fields, and leaving the panel after an edit emits SaiuAposEdicao.
 * Altitude() gives a value only when the user typed one since the last Mostra.
 */
#include "querywindow/janela/PainelEntrada.h"

#include "common/Coordenada.h"
#include "location/ConsultaLocal.h"
#include "location/Localizacao.h"
#include "querywindow/janela/Controles.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QValidator>

namespace {

// Accepts what SegundosDoTexto reads; text on its way there is let in, a character no
// form uses is refused as it is typed.
class ValidadorCoordenada : public QValidator {
public:
    ValidadorCoordenada(Eixo eixo, QObject* pai) : QValidator(pai), eixo_(eixo) {}

    // Length and characters are checked first, so bad input is refused at once. A text that
    // SegundosDoTexto cannot yet read is Intermediate: QLineEdit keeps it, so a half-typed form
    // such as "22 5" stays editable.
    State validate(QString& texto, int&) const override
    {
        static const QString Permitidos = QStringLiteral("0123456789 .,+-°º'\"′″’”:dDsSnNoOwWlLeE");
        // Text over 40 characters is refused before any parsing.
        if (texto.size() > 40)
            return Invalid;
        for (QChar c : texto)
            if (!Permitidos.contains(c))
                return Invalid;
        try {
            // The parsed value is thrown away; only whether parsing succeeds matters.
            SegundosDoTexto(texto, eixo_);
            return Acceptable;
        } catch (const std::exception&) {
            return Intermediate;
        }
    }

private:
    Eixo eixo_;
};

QLineEdit* CampoCoordenada(const QString& nome, const QString& dica, Eixo eixo)
{
    auto* campo = new QLineEdit;
    campo->setObjectName(nome);
    campo->setValidator(new ValidadorCoordenada(eixo, campo));
    campo->setToolTip(dica);
    const QFontMetrics medidas(campo->font());
    // The minimum width fits a full degrees-minutes-seconds text plus four average characters of
    // room.
    campo->setMinimumWidth(medidas.horizontalAdvance(QStringLiteral("00°00'00\"")) + 4 * medidas.averageCharWidth());
    return campo;
}

QLabel* Rotulo(const QString& texto, const QString& nome)
{
    auto* rotulo = new QLabel(texto);
    rotulo->setObjectName(nome);
    return rotulo;
}

const QString DicaFormas = QStringLiteral("\nExemplos: 22°54'20\", 22 54 20, -22.9056, 22,9056 S");

} // namespace

PainelEntrada::PainelEntrada(QWidget* parent) : QGroupBox(QStringLiteral(" Valores de entrada:"), parent)
{
    setObjectName(QStringLiteral("GroupBox2"));
    QFont negrito = font();
    negrito.setBold(true);
    setFont(negrito);
    latitude_ = CampoCoordenada(QStringLiteral("PrecLaAux"), QStringLiteral("Latitude (graus ao sul)") + DicaFormas,
                                Eixo::Latitude);
    longitude_ = CampoCoordenada(QStringLiteral("PrecLoAux"), QStringLiteral("Longitude (graus a oeste)") + DicaFormas,
                                 Eixo::Longitude);
    altitude_ = new QSpinBox;
    altitude_->setObjectName(QStringLiteral("spbAlt"));
    altitude_->setRange(AltitudeMinima, AltitudeMaxima);
    altitude_->setSuffix(QStringLiteral(" m"));
    altitude_->setToolTip(QStringLiteral("Altitude em metros; digite outra e tecle Enter para calcular nela"));
    calcular_ = BotaoSemPadrao(QStringLiteral("&Calcular"), QStringLiteral("Calculalalo"));
    // Its hint is not shown as a tooltip; screen readers still get it.
    calcular_->setAccessibleDescription(QStringLiteral("Calcular interpolação"));
    connect(calcular_, &QPushButton::clicked, this, &PainelEntrada::CalculoPedido);
    // Any value change reaching this lambda comes from the user, because Mostra blocks these
    // signals. It marks the altitude as typed so that Altitude() returns it.
    connect(altitude_, &QSpinBox::valueChanged, this, [this] {
        origemAltitude_ = OrigemAltitude::Digitada;
        MarcaEdicao();
    });
    for (QLineEdit* campo : {latitude_, longitude_})
        connect(campo, &QLineEdit::textEdited, this, &PainelEntrada::MarcaEdicao);

    auto* rotuloLatitude = Rotulo(QStringLiteral("Latit&ude:"), QStringLiteral("Label18"));
    auto* rotuloLongitude = Rotulo(QStringLiteral("L&ongitude:"), QStringLiteral("Label17"));
    auto* rotuloAltitude = Rotulo(QStringLiteral("&Altitude:"), QStringLiteral("Label2"));
    rotuloLatitude->setBuddy(latitude_);
    rotuloLongitude->setBuddy(longitude_);
    rotuloAltitude->setBuddy(altitude_);
    auto* layout = new QGridLayout(this);
    layout->addWidget(rotuloLatitude, 0, 0, 1, 2);
    layout->addWidget(latitude_, 1, 0);
    layout->addWidget(Rotulo(QStringLiteral("S"), QStringLiteral("RotuloSul")), 1, 1);
    layout->addWidget(rotuloLongitude, 0, 2, 1, 2);
    layout->addWidget(longitude_, 1, 2);
    layout->addWidget(Rotulo(QStringLiteral("O"), QStringLiteral("RotuloOeste")), 1, 3);
    layout->addWidget(rotuloAltitude, 0, 4);
    layout->addWidget(altitude_, 1, 4);
    layout->addWidget(calcular_, 1, 5);
    // These are the narrow columns that hold the "S" and "O" hemisphere labels.
    layout->setColumnMinimumWidth(1, 14);
    layout->setColumnMinimumWidth(3, 14);
    layout->setColumnStretch(6, 1);
    // Only the box's title is bold.
    QFont normal = negrito;
    normal.setBold(false);
    // Setting each child's font stops it inheriting the box's bold; the layout has already adopted
    // the children, so findChildren finds them all.
    for (QWidget* filho : findChildren<QWidget*>())
        filho->setFont(normal);
    for (QWidget* campo :
         {static_cast<QWidget*>(latitude_), static_cast<QWidget*>(longitude_), static_cast<QWidget*>(altitude_)})
        campo->installEventFilter(this);
    setTabOrder(latitude_, longitude_);
    setTabOrder(longitude_, altitude_);
    setTabOrder(altitude_, calcular_);
}

QString PainelEntrada::Latitude() const { return latitude_->text(); }
QString PainelEntrada::Longitude() const { return longitude_->text(); }
std::optional<int> PainelEntrada::Altitude() const
{
    // An emptied field gives the altitude back to the place.
    if (origemAltitude_ != OrigemAltitude::Digitada || altitude_->cleanText().trimmed().isEmpty())
        return std::nullopt;
    return altitude_->value();
}

void PainelEntrada::Mostra(const QString& latitude, const QString& longitude, std::int32_t altitude,
                           OrigemAltitude origem)
{
    latitude_->setText(latitude);
    longitude_->setText(longitude);
    // The blocker keeps setValue from reaching the valueChanged lambda, which would mark the
    // altitude as typed and the panel as edited.
    const QSignalBlocker bloqueio(altitude_);
    altitude_->setValue(altitude);
    // The origin is set after the value, so a typed altitude shown back keeps its Digitada origin.
    origemAltitude_ = origem;
    editado_ = false;
    // Typing into the focused latitude replaces the place shown, never extends its text.
    if (latitude_->hasFocus())
        latitude_->selectAll();
}

void PainelEntrada::MostraOrigemAltitude(const QString& origem, const QString& sugerida)
{
    QString dica = QStringLiteral("Altitude em metros: ") + origem;
    if (!sugerida.isEmpty())
        dica += QStringLiteral(" (o lugar teria ") + sugerida + QStringLiteral("; apague o campo para usá-la)");
    altitude_->setToolTip(dica + QStringLiteral("; digite outra e tecle Enter para calcular nela"));
}

void PainelEntrada::MarcaEdicao()
{
    editado_ = true;
    emit Editou();
}

bool PainelEntrada::ColaPar(const QString& texto)
{
    // One coordinate is the field's own business; only a pair is split.
    Coordenada par{};
    try {
        par = LeCoordenadasColadas(texto);
    } catch (const std::exception&) {
        return false;
    }
    // The fields get the normalised texts. setText does not emit textEdited, so MarcaEdicao is
    // called by hand below.
    latitude_->setText(TextoDeSegundos(par.latitudeSegundos));
    longitude_->setText(TextoDeSegundos(par.longitudeSegundos));
    MarcaEdicao();
    return true;
}

bool PainelEntrada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto& tecla = static_cast<const QKeyEvent&>(*evento);
        // Enter or Return counts only with no modifier other than the keypad flag; Shift+Enter and
        // similar combinations pass through.
        if ((tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) &&
            (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A spin box takes what was typed only when it is interpreted; an emptied one
            // keeps its empty text, which gives the altitude back to the place.
            if (!altitude_->cleanText().trimmed().isEmpty())
                altitude_->interpretText();
            // The key is consumed even when the button is disabled, so Enter does nothing else in
            // these fields.
            if (calcular_->isEnabled())
                emit CalculoPedido();
            return true;
        }
        // If the clipboard holds a pair, both fields are filled and the key is eaten. Otherwise
        // the event goes on and the field pastes normally through its validator.
        if ((objeto == latitude_ || objeto == longitude_) && tecla.matches(QKeySequence::Paste) &&
            ColaPar(QApplication::clipboard()->text()))
            return true;
    }
    // Leaving the typed place for another part of the window calculates it, so that no
    // value stays beside coordinates it does not belong to. Moving between the fields does
    // not; neither does a window or a menu taking the focus for a moment.
    if (evento->type() == QEvent::FocusOut && editado_) {
        const auto razao = static_cast<const QFocusEvent*>(evento)->reason();
        QWidget* novo = QApplication::focusWidget();
        // The focus must land on another widget outside this panel, in the same window. A focus
        // loss caused by window activation or a popup does not count.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && novo && novo != this &&
            !isAncestorOf(novo) && novo->window() == window())
            emit SaiuAposEdicao();
    }
    return QGroupBox::eventFilter(objeto, evento);
}
