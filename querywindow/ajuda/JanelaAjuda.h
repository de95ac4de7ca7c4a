#pragma once
// The help window: the help collection's table of contents and keyword index on the left,
// the page on the right. When the collection cannot be opened it says so in the page area
// and keeps the two lists empty.

#include <QString>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

class JanelaAjuda : public QWidget {
    Q_OBJECT
public:
    // arquivoColecao: the ".qhc" collection file. It is opened read-only and never created.
    JanelaAjuda(const QString& arquivoColecao, QWidget* parent = nullptr);
    ~JanelaAjuda() override;

    // True when the collection opened and holds at least one page.
    bool Disponivel() const { return disponivel_; }

    // The contents, on the start page (the one registered as "conteudo").
    void MostraConteudo();
    // The keyword index, with the search field empty and focused.
    void MostraIndice();
    // Shows the page registered for the context number (identifier "contexto.N");
    // false when there is none (the contents are shown then).
    bool MostraContexto(int contexto);

    // What is shown now (tests look at these).
    QUrl PaginaAtual() const;
    QString AbaAtual() const; // "Conteúdo" or "Índice"
    QTextBrowser* Pagina() const { return pagina_; }
    QLineEdit* BuscaIndice() const { return busca_; }

private:
    void AbreColecao();
    void CriaAbaConteudo();
    void CriaAbaIndice();
    // The page with its Back and Forward buttons.
    QWidget* LadoDaPagina();
    void AbrePagina(const QUrl& url);
    void MarcaNoConteudo();
    void MostraAviso(const QString& html);
    void Apresenta();

    QString arquivo_;
    QHelpEngine* motor_ = nullptr;
    QTabWidget* abas_ = nullptr;
    QLineEdit* busca_ = nullptr;
    QTextBrowser* pagina_ = nullptr;
    bool disponivel_ = false;
};
