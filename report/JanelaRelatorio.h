#pragma once
// The report window: writes the report when it first becomes active, in a private
// temporary folder made for that report, loads the page and its picture completely into
// memory, removes the folder and then shows, prints and saves the document as PDF. Opened
// modally and maximised by the query window.

#include "report/ArquivoRelatorio.h"

#include <QDialog>
#include <QString>

#include <functional>

class MapaEstado;
class QPrinter;
class QTextBrowser;
class QToolButton;

class JanelaRelatorio : public QDialog {
    Q_OBJECT
public:
    // pastaPrograma: the folder the program reads from; only a stale "Bit.bmp" there is
    // removed when the window goes. Nothing is written there.
    JanelaRelatorio(QWidget* parent, DadosRelatorio dados, const MapaEstado& mapa, QString pastaPrograma);
    // Same, with the map picture produced by the given export instead of the map core.
    JanelaRelatorio(QWidget* parent, DadosRelatorio dados, ExportaMapa exporta, QString pastaPrograma);
    ~JanelaRelatorio() override;

    // Asks the user for a printer; returns false when the user cancels. The default shows
    // QPrintDialog; tests install their own so that nothing blocks.
    using PerguntaImpressora = std::function<bool(QPrinter& impressora, QWidget* pai)>;
    void DefinePerguntaImpressora(PerguntaImpressora pergunta);

    // Prints the whole loaded document on the given printer with 2 cm margins, the job
    // named with the document's title. Prints nothing before a report was loaded.
    void ImprimeEm(QPrinter& impressora) const;

    // Asks the user where to save the PDF, proposing the given path; returns the chosen
    // path, or an empty text when the user cancels. The default shows QFileDialog; tests
    // install their own.
    using PerguntaArquivoPdf = std::function<QString(const QString& proposto, QWidget* pai)>;
    void DefinePerguntaArquivoPdf(PerguntaArquivoPdf pergunta);

    // The name proposed for the PDF: "Erosividade - PLACE.pdf", a place without a name of
    // its own given by its coordinates, with characters that no file name may hold
    // replaced by "-"; "Erosividade.pdf" before any place was chosen.
    QString NomePdfProposto() const;

    // Writes the whole loaded document as an A4 PDF with the printed page's margins. The
    // PDF is written to a temporary file beside the destination and takes its place only
    // when complete, so a failure leaves an earlier file as it was. Throws EInOutError
    // naming the file. Writes nothing before a report was loaded.
    void SalvaPdfEm(const QString& arquivo) const;

    QTextBrowser* Visor() const { return visor_; }
    bool RelatorioCarregado() const { return carregado_; }

public slots:
    void Imprime();
    void SalvaPdf();
    void Fecha();

protected:
    bool event(QEvent* evento) override;

private:
    // Runs PreparaNaAtivacao once, at the first activation or just after the first showing.
    void Ativacao();
    void PreparaNaAtivacao();

    DadosRelatorio dados_;
    ExportaMapa exporta_;
    QString pasta_;
    QTextBrowser* visor_ = nullptr;
    QToolButton* botaoImprimir_ = nullptr;
    QToolButton* botaoSalvarPdf_ = nullptr;
    QToolButton* botaoFechar_ = nullptr;
    PerguntaImpressora pergunta_;
    PerguntaArquivoPdf perguntaPdf_;
    bool ativado_ = false;
    bool carregado_ = false;
};
