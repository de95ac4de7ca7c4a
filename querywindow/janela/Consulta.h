#pragma once
// The query window: the map with its cross-hair marker, the station and locality lists,
// the value box and its source button, the typed latitude, longitude and altitude, the
// report button and the help menu. Every way of choosing a place ends in the same road:
// the location state, the erosivity query, the marker and the value box.
//
// Handlers are ordinary public members named after the control and the event, so that
// the tests drive the window through them as well as through its widgets. Each one runs
// its body under RelatorioErros::Protege: an error ends the handler, is shown, and what
// the handler had already changed stays changed.

#include "Localizacao.h"
#include "ParametrosRede.h"
#include "URelatErosiv.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Ajuda;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class TBDErosividade;
class TConsulta;
class TMap;

class TFConsulta : public QMainWindow {
    Q_OBJECT
public:
    // The pointer shape over the window; it is also the state of map tracking: a release
    // on the map picks the point only while the shape is the hand.
    enum class TPonteiro { Padrao, Mao, Seta, Cruz };

    // pastaExecutavel: the executable's folder. The data folder is its subfolder "Dados",
    // the help collection and the report lie beside it.
    explicit TFConsulta(const QString& pastaExecutavel, QWidget* parent = nullptr);
    ~TFConsulta() override;

    // Modal windows go through these, so that a test can see what would be shown instead
    // of blocking on it. Each starts with the real window.
    std::function<void()> MostraSobre;                                                 // a new about box, modal
    std::function<void(const DadosRelatorio& dados)> MostraRelatorio;                  // a new report window, modal
    std::function<void(const QString& titulo, const QString& texto)> MostraInformacao; // no icon, OK

    // Handlers.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void LimpaTela();
    void PreencheListas();
    void LBEstacaoClick();
    void LBLocalidadeClick();
    void AutorClick();
    void CalculalaloClick();
    void Map1MouseMove(int x, int y);
    void Map1MouseUp(int x, int y);
    void spbAltChange();
    void BtnOkClick();
    void BtnRelatClick();
    void Contedo1Click();
    void ObterAjudaSobreClick();
    void NLTVClick();
    void QORClick();
    void Sobre1Click();
    void AjudaContexto();

    // Degrees to map pixels and to cells of the altitude grid; zero calibration until the
    // data folder opens.
    double XDaLongitude(double lon) const { return calibracao_.XDaLongitude(lon); }
    double YDaLatitude(double lat) const { return calibracao_.YDaLatitude(lat); }
    std::int32_t LinhaDaLatitude(double lat) const { return calibracao_.LinhaDaLatitude(lat, Local.Limites()); }
    std::int32_t ColunaDaLongitude(double lon) const { return calibracao_.ColunaDaLongitude(lon, Local.Limites()); }
    // Places and shows the cross-hair at map pixel (x, y).
    void PosicionaMarca(int x, int y);

    // The nine-character coordinate text a masked field holds, blanks as spaces.
    static QString TextoDoCampo(const QLineEdit& campo);
    // The altitude field's value: the integer written in it, 0 when it holds none.
    std::int32_t ValorAltitude() const;

    // What the report prints: the current place, the last result, the marker's lines.
    DadosRelatorio DadosDoRelatorio() const;

    // The current place and the results, for the report and the tests.
    TLocalizacao Local;
    double MarcaX = 0.0;
    double MarcaY = 0.0;
    std::int16_t IdxEstacao = -1;
    std::int16_t IdxLocalidade = -1;
    bool PrimeiraAtivacao = true;

    TPonteiro Ponteiro() const { return ponteiro_; }
    const TConsulta* ConsultaErosiv() const { return consultaErosiv_.get(); }
    const TBDErosividade* BDErosividade() const { return bdErosividade_.get(); }
    const ParametrosRede& Rede() const { return rede_; }
    const QString& PastaExecutavel() const { return pastaExecutavel_; }
    Ajuda* AjudaDoPrograma() const { return ajuda_.get(); }
    QString PastaDados() const;

    // Controls, named as on the form.
    QFrame* Panel3 = nullptr;
    TMap* Map1 = nullptr;
    QLabel* PanelLat = nullptr;
    QLabel* PanelLon = nullptr;
    QFrame* Ex = nullptr;
    QFrame* Ey = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* LEstacoes = nullptr;
    QListWidget* LBEstacao = nullptr;
    QLabel* LLocalidades = nullptr;
    QListWidget* LBLocalidade = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* PrecErosiv = nullptr;
    QPushButton* Autor = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* PrecLaAux = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* PrecLoAux = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* spbAlt = nullptr;
    QPushButton* Calculalalo = nullptr;
    QPushButton* BtnRelat = nullptr;
    QPushButton* BtnOk = nullptr;
    QAction* Relatrio1 = nullptr;
    QMenu* A = nullptr;
    QAction* Contedo1 = nullptr;
    QAction* ObterAjudaSobre = nullptr;
    QAction* NLTV = nullptr;
    QAction* QOR = nullptr;
    QAction* Sobre1 = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CriaControles();
    void CriaMenu();
    void HabilitaEntradas(bool habilita);
    void DefinePonteiro(TPonteiro forma);
    void LimpaSelecao(QListWidget* lista);
    void MostraValor(double valor);
    void MostraSobreModal();
    void EscolheEstacao();
    // The record index an entry of a list stands for.
    static std::uint16_t RegistroDaLinha(const QListWidget& lista, int linha);

    QString pastaExecutavel_;
    std::unique_ptr<TConsulta> consultaErosiv_;
    std::unique_ptr<TBDErosividade> bdErosividade_;
    ParametrosRede rede_;
    TMatriz gradeAltitudes_;
    TCalibracao calibracao_{};
    TPonteiro ponteiro_ = TPonteiro::Padrao;
    std::unique_ptr<Ajuda> ajuda_;
    bool ativacaoPedida_ = false;
};
