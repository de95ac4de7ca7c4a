// The yardstick of the window's start-up: a bare Qt window with two filled lists (as many
// rows as the shipped stations and localities), ending as soon as it is shown and its
// first events are handled.

#include "bench/janela/AtePronta.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication aplicacao(argc, argv);
    QWidget janela;
    auto* layout = new QHBoxLayout(&janela);
    for (const int linhas : {24, 645}) {
        auto* lista = new QListWidget(&janela);
        for (int i = 0; i < linhas; ++i)
            lista->addItem(QStringLiteral("Lugar %1").arg(i + 1));
        layout->addWidget(lista);
    }
    janela.show();
    return RodaAtePronta(aplicacao);
}
