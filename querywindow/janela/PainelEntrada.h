#pragma once
// The typed place: latitude, longitude and altitude fields and the "&Calcular" button.
// The coordinate fields take free text in any of the forms the place layer reads (see
// SegundosDoTexto); a validator refuses characters no form uses. Enter in any field asks
// for the calculation, as the button does.

#include "location/ConsultaLocal.h"

#include <QGroupBox>

#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;
class QSpinBox;

class PainelEntrada : public QGroupBox {
    Q_OBJECT
public:
    explicit PainelEntrada(QWidget* parent = nullptr);

    QString Latitude() const;
    QString Longitude() const;
    // The altitude the user typed since a place was last shown; empty when the field still
    // holds that place's altitude, so that typed coordinates take their own place's
    // altitude (a station's, a seat's or the grid's), never the previous place's.
    std::optional<int> Altitude() const;
    // Shows a place's normalised texts and altitude. A typed altitude (origem Digitada)
    // stays typed: the next coordinates are calculated at it until the user clears the field.
    void Mostra(const QString& latitude, const QString& longitude, std::int32_t altitude, OrigemAltitude origem);
    // Where the shown altitude comes from, as the altitude field's tooltip; for a typed
    // altitude, sugerida is what the place itself would take (the grid's, a seat's).
    void MostraOrigemAltitude(const QString& origem, const QString& sugerida = QString());
    // Whether a field was edited since a place was last shown.
    bool Editado() const { return editado_; }

signals:
    void CalculoPedido();
    // A field was edited by the user: the value shown no longer belongs to the fields.
    void Editou();
    // The focus left the panel after an edit.
    void SaiuAposEdicao();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MarcaEdicao();
    // A pair pasted into one coordinate field goes into both; false when the text is not
    // a pair.
    bool ColaPar(const QString& texto);

    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QSpinBox* altitude_ = nullptr;
    // The shown altitude's origin; Digitada once the user types into the field.
    OrigemAltitude origemAltitude_ = OrigemAltitude::Grade;
    bool editado_ = false;
    QPushButton* calcular_ = nullptr;
};
