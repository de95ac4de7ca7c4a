#pragma once
// The program's help: the compiled help collection "Ajuda.qhc" (with "Ajuda.qch") beside
// the executable, shown in a help window of its own. The window is created on first use
// and reused; a missing or unreadable collection is explained inside that window.

#include <QPointer>
#include <QString>

class QWidget;
class JanelaAjuda;

class Ajuda {
public:
    // The page that answers F1 anywhere in the query window.
    static constexpr int ContextoConsulta = 7;

    Ajuda(const QString& pastaExecutavel, QWidget* janela);
    ~Ajuda();
    Ajuda(const Ajuda&) = delete;
    Ajuda& operator=(const Ajuda&) = delete;

    // The collection's path: the executable's folder followed by "Ajuda.qhc".
    QString ArquivoColecao() const { return colecao_; }

    // Opens the help window on the table of contents.
    void MostraConteudo();
    // Opens the help window on the keyword index, with no keyword typed.
    void MostraIndice();
    // Opens the help window on the page that answers the given context number.
    // An unknown context shows the contents with a note instead.
    void MostraContexto(int contexto);

    // The help window, once one of the commands above has created it (tests look at it).
    JanelaAjuda* Janela() const;

private:
    JanelaAjuda* Garante();

    QString colecao_;
    QPointer<QWidget> janelaPrincipal_;
    QPointer<JanelaAjuda> janelaAjuda_;
};
