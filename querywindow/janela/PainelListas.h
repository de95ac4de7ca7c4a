#pragma once
// The station and locality lists with the locality search. A person's choice in either
// list (pointer, arrows, Enter) is announced once, as the record it stands for; what the
// program selects itself is never announced.
//
// Keyboard: Enter in the search picks the first match (nothing while it is empty), Down moves into the results, Enter
// in a list picks its current entry.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

enum class TipoLugar { Estacao, Localidade };

class PainelListas : public QWidget {
    Q_OBJECT
public:
    explicit PainelListas(QWidget* parent = nullptr);

    // Fills the lists in Portuguese alphabetical order; entry i of a list stands for
    // record i of its names. Without localities their list and search are hidden.
    void Preenche(const std::vector<QString>& estacoes, const std::vector<QString>& localidades);
    // Selects a record's entry without announcing it, clearing the other list; false when
    // the list has no such record.
    bool Seleciona(TipoLugar tipo, int registro);
    // Clears both selections (a place chosen outside the lists), or the other list's.
    void LimpaSelecoes();
    void LimpaOutra(TipoLugar tipo);
    // The record of a list's first entry; -1 for an empty list.
    int PrimeiroRegistro(TipoLugar tipo) const;

signals:
    void Escolhido(TipoLugar tipo, std::uint16_t registro);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QListWidget* Lista(TipoLugar tipo) const;
    void Filtra(const QString& busca);
    void AnunciaSelecao(TipoLugar tipo);
    void EscolhePrimeiroResultado();

    QLabel* rotuloEstacoes_ = nullptr;
    QListWidget* estacoes_ = nullptr;
    QLabel* rotuloLocalidades_ = nullptr;
    QLineEdit* busca_ = nullptr;
    QListWidget* localidades_ = nullptr;
    std::vector<QString> nomesLocalidades_;
};
