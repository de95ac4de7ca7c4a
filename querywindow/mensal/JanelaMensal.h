#pragma once
// "Distribuição mensal": the monthly erosivity of one place. The chart on top, the table
// under it (month, EI30, share of the year, running total), the place and its annual R in
// the title bar; beside the chart the crop's stages and their C factor, under it the
// erosivity of a period. Ctrl+C and "Copiar" put the whole table on the clipboard as tab-separated
// text; "Salvar CSV…" writes it to a file. The window takes plain values and reads no file
// or database, so whoever opens it decides where they come from.

#include "querywindow/mensal/TabelaMensal.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class PainelEstagios;
class PainelPeriodo;
class PlanoPerda;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;

// Where the twelve values come from: a station's own monthly values, or shares of the
// year interpolated from the stations and applied to the place's R.
enum class OrigemMensal { Estacao, Estimada };

// The chart as a widget: it paints with DesenhaGraficoMensal at whatever size it is given.
class GraficoMensalWidget : public QWidget {
    Q_OBJECT
public:
    GraficoMensalWidget(const ValoresMensais& ei30, QString titulo, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {560, 300}; }
    QSize minimumSizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    ValoresMensais ei30_;
    QString titulo_;
};

class JanelaMensal : public QDialog {
    Q_OBJECT
public:
    // erosividadeAnual: the R shown in the title, MJ mm h-1 ha-1 ano-1. The table's shares
    // come from the twelve values themselves. ERangeError when the values give no
    // distribution (see MontaTabelaMensal).
    JanelaMensal(QString lugar, double erosividadeAnual, const ValoresMensais& ei30, OrigemMensal origem,
                 QWidget* parent = nullptr);

    // Asks where to save the CSV; an empty answer cancels. The default shows the save-file
    // dialog; tests put their own so that nothing blocks. Failures are shown through
    // RelatorioErros, whose sink tests replace as well.
    using PerguntaArquivo = std::function<QString(QWidget* pai, const QString& sugestao)>;
    void DefinePerguntaArquivo(PerguntaArquivo pergunta);

    // Beside the chart: the crop's stages and the C factor; under it: the erosivity of a
    // period. Both show and keep the plan's choices from now on; meiaLarguraAnual is the
    // annual value's 90 % half-width (empty for a station's value). `plano` must outlive
    // the window.
    void LigaPlano(PlanoPerda& plano, std::optional<double> meiaLarguraAnual);

    const TabelaMensal& Tabela() const { return tabela_; }
    // The file name offered first: "Distribuição mensal - <lugar>.csv", in the user's
    // documents folder, with the characters that file systems refuse taken out.
    QString SugestaoDeArquivo() const;

public slots:
    void Copia();
    void SalvaCsv();

private:
    QHBoxLayout* CriaBotoes();
    void PreencheTabela();

    QString lugar_;
    TabelaMensal tabela_;
    PerguntaArquivo pergunta_;
    QTableWidget* grade_ = nullptr;
    PainelPeriodo* periodo_ = nullptr;
    PainelEstagios* estagios_ = nullptr;
    QPushButton* copiar_ = nullptr;
    QPushButton* salvar_ = nullptr;
};
