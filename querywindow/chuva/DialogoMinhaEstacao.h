#pragma once
// The confirmation before a rain record's R is kept as one of the user's own stations: the
// position, R and its interval and the source as the record gives them, with the name and
// the altitude for the user to check or change. OK needs both.

#include "location/MinhasEstacoes.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class DialogoMinhaEstacao : public QDialog {
    Q_OBJECT
public:
    // The station proposed; an altitude of nullopt leaves the field empty for the user.
    DialogoMinhaEstacao(const MinhaEstacao& proposta, std::optional<std::int32_t> altitude, QWidget* pai = nullptr);

    // The station as the dialog holds it. EConvertError, in Portuguese, for an altitude
    // that is not a whole number of metres in the accepted range.
    MinhaEstacao Estacao() const;

private:
    void Confere();

    MinhaEstacao proposta_;
    QLineEdit* nome_ = nullptr;
    QLineEdit* altitude_ = nullptr;
    QPushButton* ok_ = nullptr;
};
