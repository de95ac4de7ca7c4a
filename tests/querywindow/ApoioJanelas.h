#pragma once
// What the window tests share: Campinas's monthly values, the capture of the general error
// report (so that no message box blocks) and the look-up of a window's named widget.

#include "common/erros/RelatorioErros.h"
#include "estimation/DistribuicaoMensal.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace apoio_janelas {

// Campinas, from Dados/mensal.txt: a summer-peaked year of 6,665.78.
inline const ValoresMensais Campinas = {1476.24, 1313.92, 547.66, 132.27, 97.50,  116.67,
                                        116.28,  49.39,   166.75, 721.06, 677.89, 1250.15};

// Captures what the general error report would show, for as long as it lives.
class Erros {
public:
    Erros()
    {
        anterior_ = RelatorioErros::InstalaDestino([this](QWidget*, const QString& t) { textos << t; });
    }
    ~Erros() { RelatorioErros::InstalaDestino(anterior_); }
    Erros(const Erros&) = delete;
    Erros& operator=(const Erros&) = delete;
    QStringList textos;

private:
    RelatorioErros::Destino anterior_;
};

// The widget named `nome` (its objectName) under `janela`; the test stops without it.
template <class T>
T* Filho(QObject& janela, const char* nome)
{
    T* filho = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!filho)
        qFatal("sem o controle %s", nome);
    return filho;
}

} // namespace apoio_janelas
