#pragma once
// The rain-record window: a record read off the window's thread with a progress bar that
// can be cancelled, its storms in a sortable table, bar charts of the monthly EI30 and of
// the annual sums with R and its interval, the summary with the years left out and why,
// the storms saved as CSV, the comparison with the map at the record's place, and the
// record's R kept as one of the user's own stations ("Usar como estação"). The window
// only shows what the chuva library computes.

#include "chuva/ComparacaoChuva.h"
#include "chuva/ErosividadeChuva.h"
#include "location/MinhasEstacoes.h"

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextBrowser;
class QVBoxLayout;
class QChartView;

class JanelaChuva : public QWidget {
    Q_OBJECT
public:
    // `consulta` may be null (no data folder): the comparison then says so.
    explicit JanelaChuva(const ConsultaLocal* consulta, QWidget* pai = nullptr);
    ~JanelaChuva() override;

    // Where "Salvar eventos (CSV)" and "Abrir…" ask for a file; tests put their own in.
    std::function<QString()> perguntaArquivoSalvar;
    std::function<QString()> perguntaArquivoAbrir;
    // Asks the user to confirm the station made of the record, with its name and altitude
    // to edit (the altitude empty when neither the record nor the map gives one); nothing
    // when cancelled. Empty: the dialog DialogoMinhaEstacao; tests put their own in.
    std::function<std::optional<MinhaEstacao>(const MinhaEstacao& proposta, std::optional<std::int32_t> altitude)>
        confirmaEstacao;

    // The last result for the report, one line each; empty before any.
    QStringList LinhasRelatorio() const;

signals:
    // The record's place, as the map gives it: the main window shows it and its marker.
    void LugarComparado(const ResultadoLocal& lugar);
    // A computation ended (or failed, or was cancelled).
    void Concluido();
    // The record's R was appended to the user's stations file.
    void EstacaoAcrescentada();

private:
    struct Trabalho {
        ResultadoChuva resultado;
        std::vector<Tempestade> tempestades;
        QString erro;
        bool cancelado = false;
    };
    void CriaControles();
    void CriaLinhaArquivo(QVBoxLayout* geral);
    void CriaCriterios(QVBoxLayout* geral);
    void CriaAcoes(QVBoxLayout* geral);
    void CriaAbas(QVBoxLayout* geral);
    void Calcula();
    void Cancela();
    void Recebe();
    QString TextoComparacao(const ResultadoChuva& resultado);
    void MostraTabela();
    void MostraGraficos();
    void MostraResumo();
    void SalvaEventos();
    // "Usar como estação": enabled, or disabled with a tooltip saying why.
    void AtualizaUsarEstacao();
    void UsaComoEstacao();
    void PresetMudou();
    CriteriosChuva Criterios() const;

    const ConsultaLocal* consulta_;
    QLineEdit* arquivo_ = nullptr;
    QComboBox* formato_ = nullptr;
    QComboBox* criterio_ = nullptr;
    QComboBox* energia_ = nullptr;
    QDoubleSpinBox* separacaoH_ = nullptr;
    QDoubleSpinBox* separacaoMm_ = nullptr;
    QDoubleSpinBox* minimoMm_ = nullptr;
    QDoubleSpinBox* minimo15Mm_ = nullptr;
    QDoubleSpinBox* falhasMax_ = nullptr;
    QDoubleSpinBox* balde_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QPushButton* calcular_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* salvar_ = nullptr;
    QPushButton* usarEstacao_ = nullptr;
    QLabel* estacaoAcrescentada_ = nullptr;
    QProgressBar* progresso_ = nullptr;
    QTableWidget* tabela_ = nullptr;
    QChartView* mensal_ = nullptr;
    QChartView* anual_ = nullptr;
    QTextBrowser* resumo_ = nullptr;
    QLabel* comparacao_ = nullptr;

    QFutureWatcher<std::shared_ptr<Trabalho>> vigia_;
    std::shared_ptr<std::atomic<bool>> cancelar_pedido_;
    std::shared_ptr<Trabalho> atual_;
    std::optional<ComparacaoMapa> comparado_;
    // The record's place (typed or from its header) at the last computation.
    std::optional<LugarRegistro> lugar_;
    // The last computation gave the result shown (not cancelled, not failed).
    bool calculoValido_ = false;
    QString arquivoCalculado_;
    QString criteriosCalculados_;
};
