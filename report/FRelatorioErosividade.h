#pragma once
// The report window: writes the report when it first becomes active, loads the page and
// its picture completely into memory, deletes "Relat.html" and then shows and prints the
// document. Opened modally and maximised by the query window.

#include "URelatErosiv.h"

#include <QDialog>
#include <QString>

#include <functional>

class MapaEstado;
class QPrinter;
class QTextBrowser;
class QToolButton;

class TFRelatorioErosividade : public QDialog {
    Q_OBJECT
public:
    TFRelatorioErosividade(QWidget* parent, DadosRelatorio dados, const MapaEstado& mapa, QString pastaExecutavel);
    // Same, with the map picture produced by the given export instead of the map core.
    TFRelatorioErosividade(QWidget* parent, DadosRelatorio dados, ExportaMapa exporta, QString pastaExecutavel);
    ~TFRelatorioErosividade() override;

    // Asks the user for a printer; returns false when the user cancels. The default shows
    // QPrintDialog; tests install their own so that nothing blocks.
    using PerguntaImpressora = std::function<bool(QPrinter& impressora, QWidget* pai)>;
    void DefinePerguntaImpressora(PerguntaImpressora pergunta);

    // Prints the whole loaded document on the given printer with 2 cm margins, the job
    // named with the document's title. Prints nothing before a report was loaded.
    void ImprimeEm(QPrinter& impressora) const;

    QTextBrowser* Viewer() const { return viewer_; }
    bool RelatorioCarregado() const { return carregado_; }

public slots:
    void ToolButton1Click();
    void BFecharClick();

protected:
    bool event(QEvent* evento) override;

private:
    // Runs FormActivate once, at the first activation or just after the first showing.
    void Ativacao();
    void FormActivate();

    DadosRelatorio dados_;
    ExportaMapa exporta_;
    QString pasta_;
    QTextBrowser* viewer_ = nullptr;
    QToolButton* toolButton1_ = nullptr;
    QToolButton* bFechar_ = nullptr;
    PerguntaImpressora pergunta_;
    bool ativado_ = false;
    bool carregado_ = false;
};
