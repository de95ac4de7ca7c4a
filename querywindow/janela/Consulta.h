#pragma once
// The query window: the map with its cross-hair marker, the station and locality lists,
// the value box with its interval and source, the typed latitude, longitude and altitude,
// the report and the help. Every way of choosing a place goes through ConsultaLocal; the
// window only shows the one result it gives, and keeps the last one that succeeded.
//
// Each handler runs under RelatorioErros::Protege: an error ends it and is shown once, and
// a failed action changes nothing that the window shows about the current place.

#include "ConsultaLocal.h"
#include "PastaDados.h"
#include "URelatErosiv.h"

#include "SuperficieMapa.h"

#include <QFutureWatcher>

class PlanoPerda;
#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Ajuda;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class WidgetMapa;

// The modal windows the query window opens. An empty function opens the real window;
// tests put their own in, so that nothing blocks on a modal window.
struct JanelasModais {
    std::function<void()> sobre;
    std::function<void(const DadosRelatorio& dados)> relatorio;
    std::function<void(const QString& titulo, const QString& texto)> informacao;
    // The monthly distribution of a place: its name, annual R, twelve monthly EI30 values,
    // and whether they are a station's own.
    std::function<void(const QString& lugar, double erosividade, const ValoresMensais& ei30, bool daEstacao)> mensal;
};

class JanelaConsulta : public QMainWindow {
    Q_OBJECT
public:
    // The pointer shape over the window; it is also the state of map tracking: a release
    // on the map picks the point only while the shape is the hand.
    enum class FormaPonteiro { Padrao, Mao, Seta, Cruz };

    // pastaExecutavel: the executable's folder. The data folder is its subfolder "Dados",
    // the help collection lies beside it.
    explicit JanelaConsulta(const QString& pastaExecutavel, JanelasModais modais = {}, QWidget* parent = nullptr);
    ~JanelaConsulta() override;

    // The place whose value is shown, empty before the first one.
    const std::optional<ResultadoLocal>& LocalAtual() const { return atual_; }
    FormaPonteiro Ponteiro() const { return ponteiro_; }
    Ajuda* AjudaDoPrograma() const { return ajuda_.get(); }
    // What the report prints: the current place, its value and the marker's position.
    DadosRelatorio DadosDoRelatorio() const;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CriaControles();
    void CriaMenu();
    void Ativa();
    void HabilitaEntradas(bool habilita);
    void PreencheListas();
    void FiltraLocalidades(const QString& busca);

    void EscolheEstacao();
    void EscolheLocalidade();
    void Calcula();
    void MovePonteiro(int x, int y);
    void SoltaBotao(int x, int y);
    void RestauraCampos();
    void MostraFonte();
    void AbreRelatorio();
    void Copia();
    void ColaCoordenadas();
    void MostraMensal();
    void MostraPerda();
    void CalculaSuperficie();
    void MostraVistaErosividade(bool mostra);

    void Mostra(const ResultadoLocal& resultado);
    void MostraForaDasListas(const ResultadoLocal& resultado);
    void PosicionaMarca(QPoint pixel);
    void EscondeMarca();
    void DefinePonteiro(FormaPonteiro forma);
    void GuardaPreferencias() const;
    bool RestauraUltimoLocal();

    QString CaminhoDados() const;
    QString TextoDoCampo(const QLineEdit& campo) const;
    int ValorAltitude() const;

    QString pastaExecutavel_;
    JanelasModais modais_;
    PastaDados dados_;
    std::unique_ptr<ConsultaLocal> consulta_;
    std::optional<ResultadoLocal> atual_;
    // How the current place was chosen, so that the next run can choose it again.
    enum class Origem { Estacao, Localidade, Coordenadas };
    Origem origem_ = Origem::Coordenadas;
    int registroAtual_ = -1;
    // What the coordinate fields held before the pointer began to write over them.
    struct CamposDigitados {
        QString latitude, longitude;
        int altitude = 0;
    };
    std::optional<CamposDigitados> camposAntesDoPonteiro_;
    FormaPonteiro ponteiro_ = FormaPonteiro::Padrao;
    std::unique_ptr<Ajuda> ajuda_;
    bool ativacaoPedida_ = false;
    bool primeiraAtivacao_ = true;

    WidgetMapa* mapa_ = nullptr;
    QFrame* linhaMarcaVertical_ = nullptr;
    QFrame* linhaMarcaHorizontal_ = nullptr;
    QLabel* etiquetaLatitude_ = nullptr;
    QLabel* etiquetaLongitude_ = nullptr;
    QLabel* rotuloEstacoes_ = nullptr;
    QListWidget* listaEstacoes_ = nullptr;
    QLabel* rotuloLocalidades_ = nullptr;
    QLineEdit* buscaLocalidade_ = nullptr;
    QListWidget* listaLocalidades_ = nullptr;
    QLineEdit* caixaValor_ = nullptr;
    QLabel* rotuloIntervalo_ = nullptr;
    QLabel* rotuloAvisos_ = nullptr;
    QPushButton* botaoFonte_ = nullptr;
    QLineEdit* campoLatitude_ = nullptr;
    QLineEdit* campoLongitude_ = nullptr;
    QSpinBox* campoAltitude_ = nullptr;
    QPushButton* botaoCalcular_ = nullptr;
    QPushButton* botaoRelatorio_ = nullptr;
    QPushButton* botaoFechar_ = nullptr;
    QAction* acaoRelatorio_ = nullptr;
    QAction* acaoCopiar_ = nullptr;
    QAction* acaoColar_ = nullptr;
    QAction* acaoMensal_ = nullptr;
    QAction* acaoPerda_ = nullptr;
    // The period and the crop stages chosen in the monthly window, for the soil-loss window
    // and the report.
    PlanoPerda* plano_ = nullptr;
    QAction* acaoVistaErosividade_ = nullptr;
    QLabel* avisoCalculando_ = nullptr;
    // The map's erosivity surface, computed once per data folder on a worker thread.
    std::unique_ptr<QFutureWatcher<SuperficieMapa>> calculoSuperficie_;
};
