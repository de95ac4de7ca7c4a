/*
 * Holds the help collection's path and creates the help window only when one of the Mostra
 * commands first needs it, through Garante. QPointer fields read null once the window they point
 * to is destroyed elsewhere.
 */
#include "querywindow/ajuda/Ajuda.h"

#include "querywindow/ajuda/JanelaAjuda.h"

#include <QDir>
#include <QWidget>

Ajuda::Ajuda(const QString& pastaExecutavel, QWidget* janela)
    : colecao_(QDir(pastaExecutavel).absoluteFilePath(QStringLiteral("Ajuda.qhc"))), janelaPrincipal_(janela)
{
}

Ajuda::~Ajuda()
{
    // The help window belongs to the main window when there is one; otherwise to us.
    if (!janelaPrincipal_ && janelaAjuda_)
        delete janelaAjuda_.data();
}

JanelaAjuda* Ajuda::Janela() const { return janelaAjuda_.data(); }

JanelaAjuda* Ajuda::Garante()
{
    // A null QPointer also covers a help window already destroyed, so a fresh one is built then.
    if (!janelaAjuda_)
        janelaAjuda_ = new JanelaAjuda(colecao_, janelaPrincipal_.data());
    return janelaAjuda_;
}

void Ajuda::MostraConteudo() { Garante()->MostraConteudo(); }

void Ajuda::MostraIndice() { Garante()->MostraIndice(); }

void Ajuda::MostraContexto(int contexto) { Garante()->MostraContexto(contexto); }
