/*
 * Shows one place's twelve monthly EI30 values as a chart, a table and two plan panels, all built
 * from values the caller hands in. The rows are built once by MontaTabelaMensal in the
 * constructor's initialiser list and kept in tabela_. The grid, the clipboard text and the CSV
 * file are all produced from that one array, and nothing is read back from the grid. Saving asks
 * for a path through pergunta_, which starts as a modal save dialog and can be swapped with
 * DefinePerguntaArquivo. The period and stage panels get no plan from this window until LigaPlano
 * is called.
 */
#include "querywindow/mensal/JanelaMensal.h"

#include "common/erros/RelatorioErros.h"
#include "querywindow/janela/Controles.h"
#include "querywindow/perda/PainelEstagios.h"
#include "querywindow/perda/PainelPeriodo.h"
#include "report/GraficoMensal.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Any origin other than Estacao leaves the switch and gets the estimate's caveat.
QString TextoOrigem(OrigemMensal origem)
{
    switch (origem) {
    case OrigemMensal::Estacao:
        return QStringLiteral("Valores mensais da própria estação.");
    case OrigemMensal::Estimada:
        break;
    }
    return QStringLiteral("Frações do ano interpoladas das estações vizinhas e aplicadas ao R do local: "
                          "uma estimativa, não uma medida.");
}

// The file the table is saved to, asked in a dialog; empty when cancelled.
QString PerguntaCsv(QWidget* pai, const QString& sugestao)
{
    // The suggested name already carries the documents folder, so the dialog opens there.
    // setDefaultSuffix adds ".csv" when the user types a bare name such as "chuva".
    QFileDialog dialogo(pai, QStringLiteral("Salvar tabela mensal"), sugestao,
                        QStringLiteral("Texto separado por ponto e vírgula (*.csv)"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("csv"));
    // A rejected dialog and an accepted one with no file both give the empty string, which
    // SalvaCsv treats as a cancel.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().constFirst();
}

} // namespace

GraficoMensalWidget::GraficoMensalWidget(const ValoresMensais& ei30, QString titulo, QWidget* parent)
    : QWidget(parent), ei30_(ei30), titulo_(std::move(titulo))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GraficoMensalWidget::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    // Redrawn on every paint at the widget's current rectangle, so the chart rescales with the
    // layout instead of keeping a fixed size.
    DesenhaGraficoMensal(pintor, QRectF(rect()), ei30_, titulo_);
}

JanelaMensal::JanelaMensal(QString lugar, double erosividadeAnual, const ValoresMensais& ei30, OrigemMensal origem,
                           QWidget* parent)
    : QDialog(parent), lugar_(std::move(lugar)), tabela_(MontaTabelaMensal(ei30))
{
    setObjectName(QStringLiteral("JanelaMensal"));
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // R is rounded to a whole number in Brazilian format, so 7345.6 shows as "7.346".
    setWindowTitle(QStringLiteral("Distribuição mensal - %1 (R = %2 MJ mm h⁻¹ ha⁻¹ ano⁻¹)")
                       .arg(lugar_, brasil.toString(erosividadeAnual, 'f', 0)));

    auto* grafico = new GraficoMensalWidget(ei30, QStringLiteral("Erosividade mensal - %1").arg(lugar_), this);
    grafico->setObjectName(QStringLiteral("grafico"));

    auto* rotuloOrigem = new QLabel(TextoOrigem(origem), this);
    rotuloOrigem->setObjectName(QStringLiteral("origem"));
    rotuloOrigem->setWordWrap(true);

    // There are twelve rows and one column per header title, which keeps the grid in step with the
    // four texts PreencheTabela writes per row.
    grade_ = new QTableWidget(MesesDoAno, CabecalhoTabelaMensal().size(), this);
    grade_->setObjectName(QStringLiteral("tabela"));
    grade_->setHorizontalHeaderLabels(CabecalhoTabelaMensal());
    grade_->verticalHeader()->hide();
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    PreencheTabela();

    QHBoxLayout* botoes = CriaBotoes();

    periodo_ = new PainelPeriodo(ei30, std::nullopt, this);
    estagios_ = new PainelEstagios(ei30, this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(grafico, 3);
    topo->addWidget(estagios_, 2);

    // Everything but the buttons scrolls: on a short screen (1024 x 600, large fonts) the
    // table's last months and the buttons stay in reach.
    auto* conteudo = new QWidget;
    auto* leiauteConteudo = new QVBoxLayout(conteudo);
    leiauteConteudo->setContentsMargins(0, 0, 0, 0);
    leiauteConteudo->addLayout(topo, 1);
    leiauteConteudo->addWidget(rotuloOrigem);
    leiauteConteudo->addWidget(periodo_);
    leiauteConteudo->addWidget(grade_);
    ConteudoRolavel(this, conteudo, botoes);
    // The chart gives way first on a short screen: the table keeps all twelve months.
    QSize tamanho(1040, 840);
    // A window without a parent measures against the primary screen. For example, an available
    // area of 1024 x 600 bounds 1040 x 840 to 973 x 570, since each side is scaled by 0.95 and
    // rounded.
    if (const QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() * 0.95);
    resize(tamanho);
    // Set last as the default; DefinePerguntaArquivo may replace it at any time before a save.
    pergunta_ = PerguntaCsv;
}

// Copy, save and close, and the window-wide copy shortcut.
QHBoxLayout* JanelaMensal::CriaBotoes()
{
    copiar_ = BotaoSemPadrao(QStringLiteral("&Copiar"), QStringLiteral("copiar"), this);
    salvar_ = BotaoSemPadrao(QStringLiteral("&Salvar CSV…"), QStringLiteral("salvarCsv"), this);
    auto* fechar = BotaoSemPadrao(QStringLiteral("&Fechar"), QStringLiteral("fechar"), this);
    connect(copiar_, &QPushButton::clicked, this, &JanelaMensal::Copia);
    connect(salvar_, &QPushButton::clicked, this, &JanelaMensal::SalvaCsv);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    // The whole table goes out, whatever cell has the focus: a single figure copied alone
    // would lose its month and its unit.
    auto* acaoCopiar = new QAction(QStringLiteral("Copiar"), this);
    acaoCopiar->setObjectName(QStringLiteral("acaoCopiar"));
    acaoCopiar->setShortcut(QKeySequence::Copy);
    // With the window context, Ctrl+C fires from whichever child has the focus, including the
    // grid.
    acaoCopiar->setShortcutContext(Qt::WindowShortcut);
    connect(acaoCopiar, &QAction::triggered, this, &JanelaMensal::Copia);
    addAction(acaoCopiar);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(copiar_);
    botoes->addWidget(salvar_);
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    return botoes;
}

void JanelaMensal::PreencheTabela()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    for (int mes = 0; mes < MesesDoAno; ++mes) {
        // Cells go through QLocale, which adds a thousands separator, unlike CamposDaLinha: 1234.5
        // shows as "1.234,5" here but copies as "1234,5".
        const LinhaTabelaMensal& linha = tabela_[mes];
        const QStringList textos = {linha.mes, brasil.toString(linha.ei30, 'f', 1),
                                    brasil.toString(linha.fracao, 'f', 1), brasil.toString(linha.acumulado, 'f', 1)};
        for (int coluna = 0; coluna < textos.size(); ++coluna) {
            auto* item = new QTableWidgetItem(textos[coluna]);
            // Every number has exactly one decimal, so right alignment lines up the decimal
            // commas.
            item->setTextAlignment(coluna == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(mes, coluna, item);
        }
    }
    grade_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grade_->setWordWrap(false);
    // One line of text per month; the style's default row is twice that and would crowd
    // out the chart.
    grade_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grade_->verticalHeader()->setDefaultSectionSize(grade_->fontMetrics().height() + 6);
    // Tall enough for all twelve months, so the table never needs its own scroll bar.
    int altura = grade_->horizontalHeader()->sizeHint().height() + 2 * grade_->frameWidth();
    for (int mes = 0; mes < MesesDoAno; ++mes)
        altura += grade_->rowHeight(mes);
    grade_->setMinimumHeight(altura);
    grade_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void JanelaMensal::LigaPlano(PlanoPerda& plano, std::optional<double> meiaLarguraAnual)
{
    // Both panels receive the same plan by address, which is why the header requires the plan to
    // outlive the window.
    periodo_->DefineIntervaloAnual(meiaLarguraAnual);
    periodo_->LigaPlano(&plano);
    estagios_->LigaPlano(&plano);
}

void JanelaMensal::DefinePerguntaArquivo(PerguntaArquivo pergunta) { pergunta_ = std::move(pergunta); }

QString JanelaMensal::SugestaoDeArquivo() const
{
    QString nome = QStringLiteral("Distribuição mensal - %1.csv").arg(lugar_);
    // Refused characters are dropped, not replaced, so "Foz/PR" becomes "FozPR".
    for (const QChar proibido : QStringLiteral("\\/:*?\"<>|"))
        nome.remove(proibido);
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents folder, the bare file name is offered.
    return pasta.isEmpty() ? nome : QDir(pasta).filePath(nome);
}

// Copies tabela_ rather than the grid's selection, so the header, all twelve months and the
// decimal-comma texts always go out together.
void JanelaMensal::Copia() { QGuiApplication::clipboard()->setText(TextoTabulado(tabela_)); }

void JanelaMensal::SalvaCsv()
{
    // Both the question and GravaCsv run inside Protege, so an EInOutError from a failed write is
    // reported through RelatorioErros instead of leaving the slot.
    RelatorioErros::Protege(this, [this] {
        const QString caminho = pergunta_(this, SugestaoDeArquivo());
        if (!caminho.isEmpty())
            GravaCsv(caminho, tabela_);
    });
}
