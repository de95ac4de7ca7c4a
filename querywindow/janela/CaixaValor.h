#pragma once
// The value box: the current place's name and kind, its erosivity, the half-width of its 90 % interval,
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

    // lugar: the place's name and kind ("Itu (município)"), shown above the value.
    // At a station the surface's value there is shown beside the station's own, with the
    // reason the program uses the latter.
    void Mostra(const ResultadoLocal& resultado, const QString& lugar);
    void Limpa();
    // The fields changed since the value was shown: the value is greyed and said to be the
    // previous place's; motivo, when given, says why the fields have no value yet.
    void MarcaDesatualizado(const QString& motivo = QString());
    bool Desatualizado() const { return desatualizado_; }
    // The value box's own text field, where Ctrl+C copies the whole place.
    QLineEdit* Campo() const { return valor_; }

    // The source button's caption for a result: the stations' source or the estimate's.
    static QString LegendaFonte(const ResultadoLocal& resultado);
    // What the source button tells about a result's value.
    static QString TextoFonte(const ResultadoLocal& resultado);

signals:
    void FontePedida();

private:
    void Destaca(bool atual);

    QLabel* lugar_ = nullptr;
    QString textoLugar_;
    bool desatualizado_ = false;
    QLineEdit* valor_ = nullptr;
    QLabel* intervalo_ = nullptr;
    QLabel* avisos_ = nullptr;
    QLabel* superficie_ = nullptr;
    QPushButton* fonte_ = nullptr;
};
