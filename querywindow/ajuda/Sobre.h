#pragma once
// The about box: a frameless modal window holding one picture that the program draws
// itself. A click anywhere on it, or any key that types a character, closes it; keys
// that type nothing (arrows, Shift, function keys) leave it open.

#include <QDialog>
#include <QImage>

class JanelaSobre : public QDialog {
    Q_OBJECT
public:
    explicit JanelaSobre(QWidget* parent = nullptr);

    // The 559 x 340 picture shown unscaled from the top-left corner of the 558 x 341 window.
    static QImage Figura();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    QImage figura_;
};
