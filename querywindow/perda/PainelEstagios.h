#pragma once
// "Fator C da cultura": an editable table of the crop's stages (name, start DD/MM,
// soil-loss ratio 0-1), the share of the year's erosivity each one gets and the C factor
// they give, from the twelve monthly values the monthly window shows. The table is saved
// and read as a CSV file (PerdaSolo.h). Stages that give a C go to the PlanoPerda given.

#include "estimation/PerdaSolo.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class PlanoPerda;
class QLabel;
class QPushButton;
class QTableWidget;

class PainelEstagios : public QGroupBox {
    Q_OBJECT
public:
    explicit PainelEstagios(const ValoresMensais& ei30, QWidget* parent = nullptr);

    // Shows the plan's stages and keeps the plan up to date from now on.
    void LigaPlano(PlanoPerda* plano);

    // Asks for a file to read (salvar false) or write (salvar true); an empty answer
    // cancels. The default shows the file dialog; tests put their own so that nothing
    // blocks. Failures are shown through RelatorioErros.
    using PerguntaArquivo = std::function<QString(QWidget* pai, bool salvar)>;
    void DefinePerguntaArquivo(PerguntaArquivo pergunta) { pergunta_ = std::move(pergunta); }

    // The C of the stages in the table; empty while they give none.
    const std::optional<FatorC>& Fator() const { return fator_; }

public slots:
    void Adiciona();
    void Remove();
    void Abre();
    void Salva();

private:
    void Mostra(const std::vector<EstagioCultura>& estagios);
    // The table's rows as stages; EConvertError naming the row for a text that is not one.
    std::vector<EstagioCultura> Linhas() const;
    void Atualiza();

    ValoresMensais ei30_;
    PlanoPerda* plano_ = nullptr;
    PerguntaArquivo pergunta_;
    std::optional<FatorC> fator_;
    bool mostrando_ = false;
    QTableWidget* tabela_ = nullptr;
    QLabel* resultado_ = nullptr;
};
