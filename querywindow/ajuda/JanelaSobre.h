#pragma once
// The about box: a frameless window holding one picture that the program draws itself,
// with a close button in its corner. A click anywhere on it, or any key that types a
// character, closes it; keys that type nothing (arrows, Shift, function keys) leave it
// open.
//
// Shown at start with MostraAoIniciar, it greets without blocking: the window below works
// at once, and the box goes by itself after a few seconds, or at the first click or key
// anywhere in the program. It never keeps the keyboard: a platform that activates it
// anyway gets the window below activated back, so what is typed goes to the window.

#include <QDialog>
#include <QImage>

class JanelaSobre : public QDialog {
    Q_OBJECT
public:
    explicit JanelaSobre(QWidget* parent = nullptr);

    // Shows a box over the parent that does not block it and deletes itself when it goes.
    static JanelaSobre* MostraAoIniciar(QWidget* parent, int milissegundos = 6000);

    // The 559 x 340 picture shown unscaled from the top-left corner of the 558 x 341 window.
    static QImage Figura();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QImage figura_;
    bool fechaComQualquerEvento_ = false;
};
