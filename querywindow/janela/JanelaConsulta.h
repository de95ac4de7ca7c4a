#pragma once
// The query window: the map with its marker, the station and locality lists, the value box,
// the typed place, the report and the help. The panels are widgets of their own; the
// window joins them, and every way of choosing a place goes through ConsultaLocal: the
// window only shows the one result it gives, and keeps the last one that succeeded.
//
// Each handler runs under RelatorioErros::Protege: an error ends it and is shown once, and
// a failed action changes nothing that the window shows about the current place.

#include "location/ConsultaLocal.h"
#include "location/MinhasEstacoes.h"
#include "location/PastaDados.h"
#include "querywindow/janela/JanelasDaConsulta.h"
#include "querywindow/janela/PreferenciasJanela.h"
#include "report/ArquivoRelatorio.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class JanelaChuva;
class Ajuda;
class CaixaValor;
class MarcaMapa;
class MenusConsulta;
class PainelEntrada;
class PainelListas;
class PlanoPerda;
class QLabel;
class QPushButton;
class BDErosividade;
class WidgetMapa;
class VistaErosividade;
enum class TipoLugar;

class JanelaConsulta : public QMainWindow {
    Q_OBJECT
public:
    // The pointer shape over the window; it is also the state of map tracking: a release
    // on the map picks the point only while the shape is the hand.
    enum class FormaPonteiro { Padrao, Mao, Seta, Cruz };

    // pastaExecutavel: the executable's folder. The data folder is its subfolder "Dados",
    // the help collection lies beside it.
    explicit JanelaConsulta(const QString& pastaExecutavel, JanelasDaConsulta janelas = {}, QWidget* parent = nullptr);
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
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CriaControles();
    QWidget* CriaColunaMapa();
    QWidget* CriaColunaListas();
    void CriaMenu();
    void Ativa();
    // The steps of Ativa: the about window on the first activation only; the wait for the
    // folder's loading, under the busy cursor, false when the folder could not be opened at
    // all (which is then said, the map and the entries disabled), else the loading's
    // failure, if any, in `falha`; the loaded folder's outline, warnings and failures shown.
    void SobreNaPrimeiraVez();
    bool EsperaCarga(std::exception_ptr& falha);
    void MostraPasta();
    void HabilitaEntradas(bool habilita);
    void PreencheListas();

    void Escolhe(TipoLugar tipo, std::uint16_t registro);
    void Calcula();
    void MovePonteiro(int x, int y);
    void SoltaBotao(int x, int y);
    void MostraFonte();
    void AbreRelatorio();
    void Copia();
    void ColaCoordenadas();
    void MostraMensal();
    void MostraPerda();
    void AbreRegistroChuva();
    // The current place's monthly values; ERangeError, saying why, when the folder has none.
    ValoresMensais MensalAtual() const;
    void CalculaSuperficie();
    void MostraVistaErosividade(bool mostra);
    // Makes the estimates take the user's own stations, or not, as the Exibir menu says:
    // the file is read again, the map's surface computed again and the current value
    // recomputed. A damaged file, or a folder whose model cannot take the stations, is
    // said once and leaves the shipped surface.
    void AplicaMinhasEstacoes();
    // The first half of it: the file read into the data folder, the map's worker stopped.
    void CarregaMinhasEstacoes();
    void MudaMinhasEstacoes(bool usa);
    // The current place's value again, chosen as it was chosen.
    void Recalcula();

    // How the current place was chosen, as the value box names it.
    enum class Escolha { Estacao, Municipio, Digitado, Mapa };
    void Mostra(const ResultadoLocal& resultado, Escolha escolha, int registro = -1);
    void MostraForaDasListas(const ResultadoLocal& resultado, Escolha escolha);
    QString NomeDoLugar(const ResultadoLocal& resultado, Escolha escolha) const;
    // The fields were edited: the value shown is calculated for them first; false, with
    // the box saying why, when they give none.
    void CalculaSeEditado();
    void CalculaAoSair();
    void DefinePonteiro(FormaPonteiro forma);
    void GuardaPreferencias() const;
    bool RestauraUltimoLocal();
    // Selects a record in its list and shows it; false when the list has no such record.
    bool MostraRegistro(TipoLugar tipo, int registro);

    QString CaminhoDados() const;

    QString pastaExecutavel_;
    JanelasDaConsulta janelas_;
    PastaDados dados_;
    // The data folder loads on a worker from construction on, while the window is built
    // and shown; the activation waits for it and says how it went. Declared after the
    // folder, so that a window closed before that waits for the worker first.
    std::future<void> carga_;
    std::unique_ptr<ConsultaLocal> consulta_;
    // The last rain-record window opened, whose result the report adds.
    QPointer<JanelaChuva> chuva_;
    std::optional<ResultadoLocal> atual_;
    // How the current place was chosen, so that the next run can choose it again.
    LocalGuardado::Origem origem_ = LocalGuardado::Origem::Coordenadas;
    int registroAtual_ = -1;
    Escolha escolha_ = Escolha::Digitado;
    // The map pixel of the last place picked on the map, to pick it again.
    PontoPixel pixelEscolhido_{};
    bool usaMinhasEstacoes_ = true;
    // The user's stations the estimates take now, drawn on the coloured map.
    std::vector<MinhaEstacao> minhasEstacoes_;
    FormaPonteiro ponteiro_ = FormaPonteiro::Padrao;
    std::unique_ptr<Ajuda> ajuda_;
    bool ativacaoPedida_ = false;
    bool primeiraAtivacao_ = true;

    WidgetMapa* mapa_ = nullptr;
    MarcaMapa* marca_ = nullptr;
    PainelListas* listas_ = nullptr;
    CaixaValor* caixa_ = nullptr;
    PainelEntrada* entrada_ = nullptr;
    QPushButton* botaoRelatorio_ = nullptr;
    QPushButton* botaoFechar_ = nullptr;
    MenusConsulta* menus_ = nullptr;
    // The period and the crop stages chosen in the monthly window, for the soil-loss window
    // and the report.
    PlanoPerda* plano_ = nullptr;
    QLabel* sobPonteiro_ = nullptr;
    QLabel* avisoPasta_ = nullptr;
    // The map's erosivity view; after the model and the grid, which its worker reads.
    std::unique_ptr<VistaErosividade> vista_;
};
