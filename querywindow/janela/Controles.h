#pragma once
// Small builders the windows share.

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <QString>
#include <algorithm>

// A button that Enter presses only when it has the focus: no button of the window is its
// default, so Enter never closes or runs anything it was not given to.
inline QPushButton* BotaoSemPadrao(const QString& texto, const QString& nome, QWidget* pai = nullptr)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

// A dialog's body: its contents scroll on a short screen while its buttons stay in view
// below them.
inline void ConteudoRolavel(QWidget* janela, QWidget* conteudo, QLayout* botoes)
{
    auto* rolagem = new QScrollArea(janela);
    rolagem->setObjectName(QStringLiteral("rolagem"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    auto* leiaute = new QVBoxLayout(janela);
    leiaute->addWidget(rolagem, 1);
    leiaute->addLayout(botoes);
}

// Moves and, if need be, shrinks a shown window so that all of it, frame included, lies in
// the free part of its screen: a dialog centred over a tall parent may otherwise hang off
// a small screen's edge.
inline void CabeNaTela(QWidget* janela)
{
    const QScreen* tela = janela->screen();
    if (!tela)
        return;
    const QRect livre = tela->availableGeometry();
    const QSize moldura = janela->frameGeometry().size() - janela->size();
    const QSize tamanho = janela->size().boundedTo(livre.size() - moldura);
    if (tamanho != janela->size())
        janela->resize(tamanho);
    const QRect quadro = janela->frameGeometry();
    const int x = std::clamp(quadro.left(), livre.left(), std::max(livre.left(), livre.right() + 1 - quadro.width()));
    const int y = std::clamp(quadro.top(), livre.top(), std::max(livre.top(), livre.bottom() + 1 - quadro.height()));
    if (x != quadro.left() || y != quadro.top())
        janela->move(x, y);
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

// Return and Enter click the focused push button, in every window of the program, as Space
// does. A button marked by SemEnter takes neither: Fechar, so that a stray Return never
// closes the program. Installed once on the application by the query window.
class EnterClicaBotao : public QObject {
public:
    using QObject::QObject;

    static void SemEnter(QPushButton* botao) { botao->setProperty("semEnter", true); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<const QKeyEvent*>(evento);
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
            (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* botao = qobject_cast<QPushButton*>(objeto);
        if (!botao || !botao->hasFocus())
            return false;
        if (!botao->property("semEnter").toBool() && botao->isEnabled())
            botao->click();
        return true;
    }
};
