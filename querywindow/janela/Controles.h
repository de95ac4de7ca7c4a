#pragma once
// Small builders the query window's panels share.

#include <QFrame>
#include <QPushButton>
#include <QString>

// A button that Enter presses only when it has the focus: no button of the window is its
// default, so Enter never closes or runs anything it was not given to.
inline QPushButton* BotaoSemPadrao(const QString& texto, const QString& nome)
{
    auto* botao = new QPushButton(texto);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

// A raised single-line frame around a panel.
inline QFrame* QuadroElevado(const QString& nome)
{
    auto* quadro = new QFrame;
    quadro->setObjectName(nome);
    quadro->setFrameStyle(QFrame::Panel | QFrame::Raised);
    quadro->setLineWidth(1);
    return quadro;
}
