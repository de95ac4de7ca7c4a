#pragma once
// "Perda de solo (EUPS)": A = R K LS C P at one place. R is the place's annual value or,
// when the user chooses it here, the period chosen in the monthly window; A follows every
// input as it changes; C is typed or comes from
// the crop's stages. LS follows Bertoni & Lombardi Neto's equation. The interval shown is
// R's alone. The window takes plain values and the shared PlanoPerda, and reads no file.

#include "estimation/PerdaSolo.h"

#include <QDialog>

#include <optional>

class PlanoPerda;
struct EntradasPerda;
class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

class JanelaPerda : public QDialog {
    Q_OBJECT
public:
    // erosividadeAnual in MJ mm h-1 ha-1 ano-1, with its 90 % half-width when it has one;
    // ei30 the place's twelve monthly values, for the period and the stages. `plano` must
    // outlive the window.
    JanelaPerda(QString lugar, double erosividadeAnual, std::optional<double> meiaLarguraAnual,
                const ValoresMensais& ei30, PlanoPerda& plano, QWidget* parent = nullptr);

public slots:
    // Computes and shows A; a factor out of range or not a number is shown through
    // RelatorioErros and leaves the previous result cleared.
    void Calcula();

private:
    QFormLayout* CriaFormulario(const EntradasPerda& entradas);
    QHBoxLayout* CriaBotoes();
    void Dispoe(QLabel* titulo, QFormLayout* formulario, QLabel* referencia, QHBoxLayout* botoes, const QWidget* pai);
    // Computes A again after any input changed; what keeps it from a value is said in its
    // place, without a message box.
    void Recalcula();
    // Computes and shows A and hands it to the plan; throws what the inputs are missing.
    void Resultado();
    void AtualizaEscolhas();
    void MostraEscolhas();

    QString lugar_;
    double erosividadeAnual_;
    std::optional<double> meiaLarguraAnual_;
    ValoresMensais ei30_;
    PlanoPerda& plano_;
    QRadioButton* anual_ = nullptr;
    QRadioButton* periodo_ = nullptr;
    QLineEdit* k_ = nullptr;
    QLineEdit* l_ = nullptr;
    QLineEdit* s_ = nullptr;
    QLineEdit* c_ = nullptr;
    QLineEdit* p_ = nullptr;
    QCheckBox* cDosEstagios_ = nullptr;
    QLabel* resultado_ = nullptr;
};
