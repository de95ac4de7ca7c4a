/*
 * Builds the crop-stage panel: a four-column table whose last column only the code fills, a label
 * for C, and four buttons. Every edit, insertion, removal or file read ends in Atualiza, which
 * parses the rows through Linhas, computes C with CalculaFatorC from the monthly EI30, and writes
 * each stage's share and the result. The flag mostrando_ is raised around every change the code
 * makes to the table, so that cellChanged does not re-enter Atualiza. Once a plan is linked, each
 * Atualiza hands it the stages, or an empty list when they give no C.
 */
#include "querywindow/perda/PainelEstagios.h"

#include "common/Excecoes.h"
#include "common/erros/RelatorioErros.h"
#include "querywindow/janela/Controles.h"
#include "querywindow/perda/PlanoPerda.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column order of the table; Colunas is the count, passed to the table's constructor.
enum Coluna { ColunaNome, ColunaInicio, ColunaRazao, ColunaFracao, Colunas };

} // namespace

PainelEstagios::PainelEstagios(const ValoresMensais& ei30, QWidget* parent)
    : QGroupBox(QStringLiteral("Fator C da cultura"), parent), ei30_(ei30)
{
    setObjectName(QStringLiteral("painelEstagios"));
    tabela_ = new QTableWidget(0, Colunas, this);
    tabela_->setObjectName(QStringLiteral("estagios"));
    tabela_->setHorizontalHeaderLabels({QStringLiteral("Estágio"), QStringLiteral("Início (DD/MM)"),
                                        QStringLiteral("Razão (0–1)"), QStringLiteral("EI30 (%)")});
    tabela_->verticalHeader()->hide();
    tabela_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabela_->horizontalHeader()->setSectionResizeMode(ColunaNome, QHeaderView::Stretch);
    resultado_ = new QLabel(this);
    resultado_->setObjectName(QStringLiteral("fatorC"));
    resultado_->setWordWrap(true);
    resultado_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* adicionar = BotaoSemPadrao(QStringLiteral("&Incluir estágio"), QStringLiteral("incluirEstagio"), this);
    auto* remover = BotaoSemPadrao(QStringLiteral("&Excluir estágio"), QStringLiteral("excluirEstagio"), this);
    auto* abrir = BotaoSemPadrao(QStringLiteral("&Abrir estágios…"), QStringLiteral("abrirEstagios"), this);
    auto* salvar = BotaoSemPadrao(QStringLiteral("Sal&var estágios…"), QStringLiteral("salvarEstagios"), this);
    connect(adicionar, &QPushButton::clicked, this, &PainelEstagios::Adiciona);
    connect(remover, &QPushButton::clicked, this, &PainelEstagios::Remove);
    connect(abrir, &QPushButton::clicked, this, &PainelEstagios::Abre);
    connect(salvar, &QPushButton::clicked, this, &PainelEstagios::Salva);
    // cellChanged also fires for items the code sets, so mostrando_ lets only the user's edits
    // recompute.
    connect(tabela_, &QTableWidget::cellChanged, this, [this] {
        if (!mostrando_)
            Atualiza();
    });

    auto* botoes = new QGridLayout;
    botoes->addWidget(adicionar, 0, 0);
    botoes->addWidget(remover, 0, 1);
    botoes->addWidget(abrir, 1, 0);
    botoes->addWidget(salvar, 1, 1);
    auto* leiaute = new QVBoxLayout(this);
    leiaute->addWidget(tabela_, 1);
    leiaute->addWidget(resultado_);
    leiaute->addLayout(botoes);

    // The default question is a modal dialog: save mode accepts a new name and adds .csv when none
    // is typed, while open mode needs an existing file. A cancel or an empty selection returns an
    // empty string, which Abre and Salva take as a cancel.
    pergunta_ = [](QWidget* pai, bool gravar) {
        QFileDialog dialogo(
            pai, gravar ? QStringLiteral("Salvar estágios da cultura") : QStringLiteral("Abrir estágios da cultura"),
            QString(), QStringLiteral("Texto separado por ponto e vírgula (*.csv)"));
        dialogo.setAcceptMode(gravar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialogo.setFileMode(gravar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialogo.setDefaultSuffix(QStringLiteral("csv"));
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return QString();
        return dialogo.selectedFiles().constFirst();
    };
    // With no rows yet, this only writes the invitation under the table.
    Atualiza();
}

void PainelEstagios::LigaPlano(PlanoPerda* plano)
{
    // plano_ stays null while the plan's stages are shown, so Mostra's Atualiza sends nothing
    // back. Atualiza then gives the plan what the table holds. An empty plan therefore leaves the
    // table as it was and receives the table's stages.
    plano_ = nullptr;
    if (plano && !plano->Estagios().empty())
        Mostra(plano->Estagios());
    plano_ = plano;
    Atualiza();
}

void PainelEstagios::Mostra(const std::vector<EstagioCultura>& estagios)
{
    // Rebuilding fires cellChanged for each item; those are silenced, and a single Atualiza at the
    // end fills the share column that is left empty here.
    mostrando_ = true;
    tabela_->setRowCount(0);
    for (const EstagioCultura& e : estagios) {
        const int linha = tabela_->rowCount();
        tabela_->insertRow(linha);
        tabela_->setItem(linha, ColunaNome, new QTableWidgetItem(e.nome));
        tabela_->setItem(linha, ColunaInicio, new QTableWidgetItem(TextoInicio(e)));
        // The ratio is written in Brazilian form with up to six significant digits, e.g. 0.25
        // becomes "0,25", so Linhas can read it back.
        tabela_->setItem(linha, ColunaRazao,
                         new QTableWidgetItem(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(e.razao, 'g', 6)));
    }
    mostrando_ = false;
    Atualiza();
}

std::vector<EstagioCultura> PainelEstagios::Linhas() const
{
    std::vector<EstagioCultura> estagios;
    // A cell that was never set reads as an empty text rather than a null item.
    const auto texto = [this](int linha, int coluna) {
        const QTableWidgetItem* item = tabela_->item(linha, coluna);
        return item ? item->text() : QString();
    };
    for (int linha = 0; linha < tabela_->rowCount(); ++linha) {
        try {
            estagios.push_back(
                EstagioDosTextos(texto(linha, ColunaNome), texto(linha, ColunaInicio), texto(linha, ColunaRazao)));
        } catch (const EConvertError& e) {
            // The error is rethrown with the 1-based row, e.g. a bad third row gives "Estágio 3:
            // …".
            throw EConvertError(
                QStringLiteral("Estágio %1: %2").arg(linha + 1).arg(QString::fromUtf8(e.what())).toStdString());
        }
    }
    return estagios;
}

void PainelEstagios::Atualiza()
{
    // Cleared first, so any failure below leaves Fator() empty and the plan gets no stages.
    fator_.reset();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    std::vector<EstagioCultura> estagios;
    mostrando_ = true;
    // Each pass puts fresh read-only items in the share column, so no share from an earlier result
    // stays behind on a row that now fails.
    for (int linha = 0; linha < tabela_->rowCount(); ++linha) {
        auto* fracao = new QTableWidgetItem;
        fracao->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        fracao->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tabela_->setItem(linha, ColunaFracao, fracao);
    }
    if (tabela_->rowCount() == 0) {
        resultado_->setText(QStringLiteral("Inclua os estágios da cultura: o dia em que cada um começa e a sua razão "
                                           "de perda de solo."));
    } else {
        try {
            estagios = Linhas();
            fator_ = CalculaFatorC(ei30_, estagios);
            // Shares are matched to rows by start day and month, not by position. When two rows
            // start on the same day, each of them gets the share of the last matching parcel. For
            // example, a fraction of 0.4 is shown as "40,0".
            for (int linha = 0; linha < tabela_->rowCount(); ++linha) {
                for (const ParcelaEstagio& p : fator_->parcelas) {
                    if (p.estagio.dia == estagios[linha].dia && p.estagio.mes == estagios[linha].mes)
                        tabela_->item(linha, ColunaFracao)->setText(brasil.toString(100.0 * p.fracao, 'f', 1));
                }
            }
            // The C is shown to three decimals, e.g. 0.1234 becomes "0,123".
            resultado_->setText(QStringLiteral("C = %1 (soma das razões ponderadas pela fração do EI30 de cada "
                                               "estágio)")
                                    .arg(brasil.toString(fator_->valor, 'f', 3)));
        } catch (const Exception& e) {
            // A row being typed is often incomplete for a moment: said under the table.
            resultado_->setText(QString::fromUtf8(e.what()));
        }
    }
    mostrando_ = false;
    // The plan only ever receives stages that gave a C. DefineEstagios emits estagiosMudaram on
    // every call, even when the list is the same.
    if (plano_)
        plano_->DefineEstagios(fator_ ? estagios : std::vector<EstagioCultura>{});
}

void PainelEstagios::Adiciona()
{
    // The defaults, 01/01 and ratio 1, let the new row count at once, before the user types
    // anything.
    mostrando_ = true;
    const int linha = tabela_->rowCount();
    tabela_->insertRow(linha);
    tabela_->setItem(linha, ColunaNome, new QTableWidgetItem);
    tabela_->setItem(linha, ColunaInicio, new QTableWidgetItem(QStringLiteral("01/01")));
    tabela_->setItem(linha, ColunaRazao, new QTableWidgetItem(QStringLiteral("1")));
    mostrando_ = false;
    Atualiza();
    // The name is what the user types next: the focus and the editor go there.
    tabela_->setCurrentCell(linha, ColunaNome);
    tabela_->setFocus(Qt::OtherFocusReason);
    tabela_->editItem(tabela_->item(linha, ColunaNome));
}

void PainelEstagios::Remove()
{
    // currentRow is -1 when no row is current, and then nothing is removed.
    const int linha = tabela_->currentRow();
    if (linha < 0)
        return;
    tabela_->removeRow(linha);
    Atualiza();
}

void PainelEstagios::Abre()
{
    // Mostra runs only after a successful read, so a file that fails leaves the table as it was.
    // The error is reported through Protege.
    RelatorioErros::Protege(this, [this] {
        const QString caminho = pergunta_(this, false);
        if (!caminho.isEmpty())
            Mostra(LeEstagiosCsv(caminho));
    });
}

void PainelEstagios::Salva()
{
    RelatorioErros::Protege(this, [this] {
        // The rows are parsed before the dialog opens, so a bad row is reported without asking for
        // a file, and nothing is written.
        const std::vector<EstagioCultura> estagios = Linhas();
        const QString caminho = pergunta_(this, true);
        if (!caminho.isEmpty())
            GravaEstagiosCsv(caminho, estagios);
    });
}
