#pragma once
// The value box: the erosivity of the current place, the half-width of its 90 % interval,
// the unit, the warnings about the estimate (on a line that is always reserved, so that
// nothing below moves when one appears) and the button that tells the value's source.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
struct ResultadoLocal;

class CaixaValor : public QWidget {
    Q_OBJECT
public:
    explicit CaixaValor(QWidget* parent = nullptr);

    void Mostra(const ResultadoLocal& resultado);
    void Limpa();
    // The value box's own text field, where Ctrl+C copies the whole place.
    QLineEdit* Campo() const { return valor_; }

    // The source button's caption for a result: the stations' source or the estimate's.
    static QString LegendaFonte(const ResultadoLocal& resultado);
    // What the source button tells about a result's value.
    static QString TextoFonte(const ResultadoLocal& resultado);

signals:
    void FontePedida();

private:
    QLineEdit* valor_ = nullptr;
    QLabel* intervalo_ = nullptr;
    QLabel* avisos_ = nullptr;
    QPushButton* fonte_ = nullptr;
};
