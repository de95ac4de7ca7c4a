/*
 * A window that reads one rain record, finds its storms, computes the erosivity R and shows the
 * result as a summary, a table and two charts. Calcula turns the controls into OpcoesLeitura and
 * CriteriosChuva and starts AnalisaRegistro on a worker thread. When vigia_ finishes it calls
 * Recebe, which keeps the result in atual_, works out the record's place in lugar_, compares R
 * with the map and fills the three tabs. cancelar_pedido_ is an atomic flag shared with the
 * worker; calculoValido_, lugar_ and comparado_ decide whether the record can be added as a
 * station. When perguntaArquivoAbrir, perguntaArquivoSalvar or confirmaEstacao are set, they take
 * the place of the matching dialogs.
 */
#include "querywindow/chuva/JanelaChuva.h"

#include "common/Coordenada.h"
#include "common/erros/RelatorioErros.h"
#include "location/Localizacao.h"
#include "querywindow/chuva/DialogoMinhaEstacao.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>

#include <iterator>
#include <utility>

namespace {

// Brazilian Portuguese locale, used both for the numbers shown and for reading the typed latitude
// and longitude, so a comma is the decimal separator.
const QLocale Br(QLocale::Portuguese, QLocale::Brazil);

// Fixed-point text with casas decimals in the Br locale; for example, Num(1234.5, 1) gives
// "1.234,5".
QString Num(double v, int casas) { return Br.toString(v, 'f', casas); }

// A table cell that sorts by its number, not by its text.
class CelulaNumero : public QTableWidgetItem {
public:
    // The text is what the cell shows; valor_ is what it sorts by.
    CelulaNumero(double valor, const QString& texto) : QTableWidgetItem(texto), valor_(valor)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Two numeric cells compare by their numbers. Any other pair falls back to comparing text, as
    // for the plain "Erosiva" and "Falha" cells.
    bool operator<(const QTableWidgetItem& outro) const override
    {
        const auto* n = dynamic_cast<const CelulaNumero*>(&outro);
        return n ? valor_ < n->valor_ : QTableWidgetItem::operator<(outro);
    }

private:
    // The date columns store their times here as doubles, so those columns sort in time order
    // rather than by the formatted text.
    double valor_;
};

// A spin box with a range, a step, a number of decimals and a suffix, using the Br locale so that
// values are typed and shown with a comma.
QDoubleSpinBox* Numero(const QString& nome, double min, double max, double passo, int casas, const QString& sufixo)
{
    auto* caixa = new QDoubleSpinBox;
    caixa->setObjectName(nome);
    caixa->setRange(min, max);
    caixa->setSingleStep(passo);
    caixa->setDecimals(casas);
    caixa->setSuffix(sufixo);
    caixa->setLocale(Br);
    return caixa;
}

// Month abbreviations, January first. Used for the monthly chart's axis and the monthly fractions
// in the summary.
const QStringList Meses = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};

} // namespace

// Qt::Window makes this its own top-level window even when it has a parent.
JanelaChuva::JanelaChuva(const ConsultaLocal* consulta, QWidget* pai) : QWidget(pai, Qt::Window), consulta_(consulta)
{
    setObjectName(QStringLiteral("JanelaChuva"));
    setWindowTitle(QStringLiteral("Erosividade de um registro de chuva"));
    CriaControles();
    // The end of each worker run comes back here, on the GUI thread, through Recebe.
    connect(&vigia_, &QFutureWatcher<std::shared_ptr<Trabalho>>::finished, this, &JanelaChuva::Recebe);
    resize(1000, 720);
}

JanelaChuva::~JanelaChuva()
{
    // Setting the flag makes the worker stop at its next progress call, so the wait below is
    // short. Without the wait, the thread could outlive the members it reports to.
    if (cancelar_pedido_)
        cancelar_pedido_->store(true);
    vigia_.waitForFinished();
}

// The rows appear in this order, top to bottom: the file, the criteria, the actions, then the
// tabs, which take the spare height.
void JanelaChuva::CriaControles()
{
    auto* geral = new QVBoxLayout(this);
    CriaLinhaArquivo(geral);
    CriaCriterios(geral);
    CriaAcoes(geral);
    CriaAbas(geral);
}

// The record's file, typed or chosen.
void JanelaChuva::CriaLinhaArquivo(QVBoxLayout* geral)
{
    auto* linhaArquivo = new QHBoxLayout;
    arquivo_ = new QLineEdit;
    arquivo_->setObjectName(QStringLiteral("ArquivoRegistro"));
    arquivo_->setPlaceholderText(QStringLiteral("Arquivo do registro (série, INMET horário ou báscula)"));
    auto* abrir = new QPushButton(QStringLiteral("&Abrir…"));
    abrir->setObjectName(QStringLiteral("Abrir"));
    connect(abrir, &QPushButton::clicked, this, [this] {
        // perguntaArquivoAbrir, when set, takes the place of the file dialog.
        const QString nome = perguntaArquivoAbrir
                                 ? perguntaArquivoAbrir()
                                 : QFileDialog::getOpenFileName(this, QStringLiteral("Registro de chuva"), QString(),
                                                                QStringLiteral("Registros (*.csv *.txt);;Todos (*)"));
        // A dialog closed without a choice returns an empty name, and the path already typed is
        // kept.
        if (!nome.isEmpty())
            arquivo_->setText(nome);
    });
    linhaArquivo->addWidget(new QLabel(QStringLiteral("Registro:")));
    linhaArquivo->addWidget(arquivo_, 1);
    linhaArquivo->addWidget(abrir);
    geral->addLayout(linhaArquivo);
}

// The format, the storm criteria and the energy equation, and the place of an INMET file.
void JanelaChuva::CriaCriterios(QVBoxLayout* geral)
{
    auto* criterios = new QGroupBox(QStringLiteral("Critérios"));
    auto* grade = new QGridLayout(criterios);
    formato_ = new QComboBox;
    formato_->setObjectName(QStringLiteral("Formato"));
    formato_->addItem(QStringLiteral("Automático"), QStringLiteral("auto"));
    formato_->addItem(QStringLiteral("Série"), QStringLiteral("serie"));
    formato_->addItem(QStringLiteral("INMET horário"), QStringLiteral("inmet"));
    formato_->addItem(QStringLiteral("Báscula"), QStringLiteral("basculas"));
    criterio_ = new QComboBox;
    criterio_->setObjectName(QStringLiteral("Criterio"));
    criterio_->addItem(QStringLiteral("RUSLE (Renard et al., 1997)"), QStringLiteral("rusle"));
    criterio_->addItem(QStringLiteral("Brasil (Cabeda, 1976)"), QStringLiteral("brasil"));
    energia_ = new QComboBox;
    energia_->setObjectName(QStringLiteral("Energia"));
    energia_->addItem(QStringLiteral("Brown e Foster (1987)"), QStringLiteral("brown-foster"));
    energia_->addItem(QStringLiteral("McGregor et al. (1995)"), QStringLiteral("mcgregor"));
    energia_->addItem(QStringLiteral("Wischmeier e Smith (1978)"), QStringLiteral("wischmeier-smith"));
    // The four storm criteria get their starting values from PresetMudou below; falhasMax_ gets a
    // fixed 10 %.
    separacaoH_ = Numero(QStringLiteral("SeparacaoH"), 0.5, 48, 0.5, 1, QStringLiteral(" h"));
    separacaoMm_ = Numero(QStringLiteral("SeparacaoMm"), 0, 50, 0.1, 2, QStringLiteral(" mm"));
    minimoMm_ = Numero(QStringLiteral("MinimoMm"), 0, 200, 0.1, 2, QStringLiteral(" mm"));
    minimo15Mm_ = Numero(QStringLiteral("Minimo15Mm"), 0, 200, 0.1, 2, QStringLiteral(" mm"));
    falhasMax_ = Numero(QStringLiteral("FalhasMax"), 0, 100, 1, 1, QStringLiteral(" %"));
    falhasMax_->setValue(10);
    balde_ = Numero(QStringLiteral("Balde"), 0, 10, 0.1, 2, QStringLiteral(" mm"));
    // At its minimum of 0 the box shows a dash instead of "0,00 mm".
    balde_->setSpecialValueText(QStringLiteral("—"));
    latitude_ = new QLineEdit;
    latitude_->setObjectName(QStringLiteral("Latitude"));
    latitude_->setPlaceholderText(QStringLiteral("do arquivo do INMET"));
    longitude_ = new QLineEdit;
    longitude_->setObjectName(QStringLiteral("Longitude"));
    longitude_->setPlaceholderText(QStringLiteral("do arquivo do INMET"));
    // Each label beside its control, three pairs to a row in reading order.
    const std::pair<const char*, QWidget*> campos[] = {
        {"Formato:", formato_},           {"Critério:", criterio_},          {"Energia:", energia_},
        {"Separação:", separacaoH_},      {"com menos de:", separacaoMm_},   {"Báscula:", balde_},
        {"Erosiva com:", minimoMm_},      {"ou em 15 min:", minimo15Mm_},    {"Falhas no ano até:", falhasMax_},
        {"Latitude (graus):", latitude_}, {"Longitude (graus):", longitude_}};
    constexpr int kParesPorLinha = 3;
    // Pair i goes in row i / 3, with its label in column 2·(i % 3) and its control in the next
    // column. For example, i = 4 ("com menos de:") lands in row 1, with the label in column 2 and
    // the control in column 3.
    for (int i = 0; i < int(std::size(campos)); ++i) {
        auto* rotulo = new QLabel(QString::fromUtf8(campos[i].first));
        rotulo->setBuddy(campos[i].second);
        grade->addWidget(rotulo, i / kParesPorLinha, 2 * (i % kParesPorLinha));
        grade->addWidget(campos[i].second, i / kParesPorLinha, 2 * (i % kParesPorLinha) + 1);
    }
    geral->addWidget(criterios);
    // Changing the criterion preset overwrites the four storm values, including any the user has
    // edited. The call below fills them from the first preset.
    connect(criterio_, &QComboBox::currentIndexChanged, this, &JanelaChuva::PresetMudou);
    PresetMudou();
}

// Calculate, cancel, the progress, saving the events and taking the record as a station.
void JanelaChuva::CriaAcoes(QVBoxLayout* geral)
{
    auto* acoes = new QHBoxLayout;
    calcular_ = new QPushButton(QStringLiteral("&Calcular"));
    calcular_->setObjectName(QStringLiteral("Calcular"));
    cancelar_ = new QPushButton(QStringLiteral("Ca&ncelar"));
    cancelar_->setObjectName(QStringLiteral("Cancelar"));
    cancelar_->setEnabled(false);
    progresso_ = new QProgressBar;
    progresso_->setObjectName(QStringLiteral("Progresso"));
    progresso_->setRange(0, 1000);
    progresso_->setValue(0);
    salvar_ = new QPushButton(QStringLiteral("&Salvar eventos (CSV)"));
    salvar_->setObjectName(QStringLiteral("SalvarEventos"));
    salvar_->setEnabled(false);
    acoes->addWidget(calcular_);
    acoes->addWidget(cancelar_);
    acoes->addWidget(progresso_, 1);
    acoes->addWidget(salvar_);
    usarEstacao_ = new QPushButton(QStringLiteral("&Usar como estação…"));
    usarEstacao_->setObjectName(QStringLiteral("UsarComoEstacao"));
    acoes->addWidget(usarEstacao_);
    geral->addLayout(acoes);
    estacaoAcrescentada_ = new QLabel;
    estacaoAcrescentada_->setObjectName(QStringLiteral("AvisoMinhaEstacao"));
    estacaoAcrescentada_->setWordWrap(true);
    estacaoAcrescentada_->setTextFormat(Qt::PlainText);
    estacaoAcrescentada_->hide();
    geral->addWidget(estacaoAcrescentada_);
    connect(usarEstacao_, &QPushButton::clicked, this,
            [this] { RelatorioErros::Protege(this, [&] { UsaComoEstacao(); }); });
    AtualizaUsarEstacao();
    connect(calcular_, &QPushButton::clicked, this, [this] { RelatorioErros::Protege(this, [&] { Calcula(); }); });
    connect(cancelar_, &QPushButton::clicked, this, &JanelaChuva::Cancela);
    connect(salvar_, &QPushButton::clicked, this, [this] { RelatorioErros::Protege(this, [&] { SalvaEventos(); }); });
}

// The summary, the storms' table and the charts.
void JanelaChuva::CriaAbas(QVBoxLayout* geral)
{
    auto* abas = new QTabWidget;
    abas->setObjectName(QStringLiteral("Abas"));
    resumo_ = new QTextBrowser;
    resumo_->setObjectName(QStringLiteral("Resumo"));
    comparacao_ = new QLabel;
    comparacao_->setObjectName(QStringLiteral("Comparacao"));
    comparacao_->setWordWrap(true);
    auto* paginaResumo = new QWidget;
    auto* colunaResumo = new QVBoxLayout(paginaResumo);
    colunaResumo->addWidget(comparacao_);
    colunaResumo->addWidget(resumo_, 1);
    abas->addTab(paginaResumo, QStringLiteral("Resumo"));

    tabela_ = new QTableWidget(0, 9);
    tabela_->setObjectName(QStringLiteral("Tempestades"));
    tabela_->setHorizontalHeaderLabels({QStringLiteral("Início"), QStringLiteral("Fim"), QStringLiteral("Chuva (mm)"),
                                        QStringLiteral("I15 (mm/h)"), QStringLiteral("I30 (mm/h)"),
                                        QStringLiteral("E (MJ/ha)"), QStringLiteral("EI30"), QStringLiteral("Erosiva"),
                                        QStringLiteral("Falha")});
    tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabela_->verticalHeader()->hide();
    abas->addTab(tabela_, QStringLiteral("Tempestades"));

    auto* graficos = new QSplitter(Qt::Vertical);
    mensal_ = new QChartView;
    mensal_->setObjectName(QStringLiteral("GraficoMensal"));
    mensal_->setRenderHint(QPainter::Antialiasing);
    anual_ = new QChartView;
    anual_->setObjectName(QStringLiteral("GraficoAnual"));
    anual_->setRenderHint(QPainter::Antialiasing);
    graficos->addWidget(mensal_);
    graficos->addWidget(anual_);
    abas->addTab(graficos, QStringLiteral("Gráficos"));
    geral->addWidget(abas, 1);
}

void JanelaChuva::PresetMudou()
{
    // The combo box holds only the preset keys added above, so the lookup is dereferenced without
    // a check.
    const CriteriosChuva c = *CriteriosDoPreset(criterio_->currentData().toString());
    separacaoH_->setValue(c.separacaoH);
    separacaoMm_->setValue(c.separacaoMm);
    minimoMm_->setValue(c.minimoMm);
    minimo15Mm_->setValue(c.minimo15Mm);
}

CriteriosChuva JanelaChuva::Criterios() const
{
    CriteriosChuva c;
    c.separacaoH = separacaoH_->value();
    c.separacaoMm = separacaoMm_->value();
    c.minimoMm = minimoMm_->value();
    c.minimo15Mm = minimo15Mm_->value();
    c.falhasMaxPorcento = falhasMax_->value();
    // The energy key likewise comes only from the items added to energia_.
    c.energia = *EquacaoDoTexto(energia_->currentData().toString());
    ValidaCriterios(c);
    return c;
}

// The record is read and computed on a worker thread; the bar follows it, and Cancelar
// stops it at the next piece of the file.
void JanelaChuva::Calcula()
{
    // A click while a run is still going does nothing; only one worker runs at a time.
    if (vigia_.isRunning())
        return;
    const QString caminho = arquivo_->text().trimmed();
    if (caminho.isEmpty())
        throw EInOutError("Escolha o arquivo do registro de chuva.");
    OpcoesLeitura leitura;
    leitura.formato = *FormatoDoTexto(formato_->currentData().toString());
    leitura.baldeMm = balde_->value();
    // The criteria are read before any state changes, so a failure here leaves the previous result
    // and its texts as they were.
    const CriteriosChuva criterios = Criterios();
    arquivoCalculado_ = caminho;
    // Kept with the path for LinhasRelatorio, which states which criteria produced the storms.
    criteriosCalculados_ =
        QStringLiteral("separação de %1 h com menos de %2 mm; erosiva com %3 mm ou %4 mm em 15 min; energia de %5")
            .arg(Num(criterios.separacaoH, 1), Num(criterios.separacaoMm, 2), Num(criterios.minimoMm, 2),
                 Num(criterios.minimo15Mm, 2), TextoEquacao(criterios.energia));
    // A new flag for each run, shared with the worker, which holds its own reference to it.
    auto cancelar = std::make_shared<std::atomic<bool>>(false);
    cancelar_pedido_ = cancelar;
    QProgressBar* barra = progresso_;
    progresso_->setValue(0);
    calcular_->setEnabled(false);
    cancelar_->setEnabled(true);
    salvar_->setEnabled(false);
    // With no place and no valid result, the station button stays off for the whole run; atual_
    // and its tabs stay on screen until a new result replaces them.
    lugar_.reset();
    calculoValido_ = false;
    // The worker captures copies of the path, options and criteria, and the shared flag. It never
    // touches the controls and reaches the progress bar only through queued calls.
    vigia_.setFuture(QtConcurrent::run([caminho, leitura, criterios, cancelar, barra] {
        auto t = std::make_shared<Trabalho>();
        try {
            // Each storm found is appended to the run's own list. The progress callback returns
            // false once Cancela has set the flag.
            t->resultado = AnalisaRegistro(
                caminho, leitura, criterios, [&](const Tempestade& s) { t->tempestades.push_back(s); },
                [&](double fracao) {
                    // Queued to the bar's thread; the window waits for this thread before
                    // it goes, and a queued call to a deleted bar is dropped.
                    QMetaObject::invokeMethod(
                        barra, [barra, fracao] { barra->setValue(static_cast<int>(fracao * 1000)); },
                        Qt::QueuedConnection);
                    return !cancelar->load();
                });
        } catch (const ECancelada&) {
            t->cancelado = true;
        } catch (const std::exception& e) {
            t->erro = QString::fromUtf8(e.what());
        }
        return t;
    }));
    // Until a result comes, and after a failed or cancelled one, there is none to keep.
    AtualizaUsarEstacao();
}

// Only asks the worker to stop. The buttons are reset by Recebe when the worker actually ends.
void JanelaChuva::Cancela()
{
    if (cancelar_pedido_)
        cancelar_pedido_->store(true);
}

// The record's R against the map's value at its place, or why there is no comparison.
QString JanelaChuva::TextoComparacao(const ResultadoChuva& resultado)
{
    QString textoComparacao;
    // The reasons are checked in order, so only the first missing piece is named: the place, then
    // the data folder, then R.
    if (!lugar_) {
        textoComparacao = QStringLiteral("Lugar do registro desconhecido: informe a latitude e a longitude para "
                                         "comparar com o mapa.");
    } else if (!consulta_) {
        textoComparacao = QStringLiteral("Sem a pasta de dados não há comparação com o mapa.");
    } else if (!resultado.r) {
        textoComparacao = QStringLiteral("O registro não tem fator R para comparar com o mapa.");
    } else {
        try {
            // On success this also keeps the comparison in comparado_, which LinhasRelatorio and
            // UsaComoEstacao read. If it throws, comparado_ keeps the empty value Recebe gave it.
            comparado_ = ComparaComMapa(*consulta_, *lugar_, *resultado.r);
            const ComparacaoMapa& c = *comparado_;
            // The sign goes into the words, not the number: a diferencaPorcento of -12.34 reads
            // "12,3 % abaixo". The label treats this text as rich text, which is why "&gt;" is
            // used below.
            textoComparacao =
                QStringLiteral("<b>Mapa em %1, %2:</b> %3%4 MJ mm h⁻¹ ha⁻¹ ano⁻¹. O R do registro fica "
                               "%5 % %6 do mapa%7.")
                    .arg(c.local.txtLatitude, c.local.txtLongitude, FormataRelatorio(c.local.valor),
                         c.local.meiaLargura90 ? QStringLiteral(" ± ") + FormataRelatorio(*c.local.meiaLargura90)
                                               : QString(),
                         Num(std::abs(c.diferencaPorcento), 1),
                         c.diferencaPorcento >= 0 ? QStringLiteral("acima") : QStringLiteral("abaixo"),
                         c.dentro ? (*c.dentro ? QStringLiteral(", dentro do intervalo de 90 % do mapa")
                                               : QStringLiteral(", fora do intervalo de 90 % do mapa"))
                                  : QString());
            // Unlike pluviar-cli chuva, the window compares with the map it shows.
            if (c.local.comEstacoesUsuario)
                textoComparacao += QStringLiteral(" O mapa considerou as suas estações; para comparar com o modelo "
                                                  "entregue, desmarque Exibir &gt; Usar minhas estações na janela "
                                                  "principal e calcule de novo.");
            // Emitted only when the comparison succeeds, with the map point it used.
            emit LugarComparado(c.local);
        } catch (const std::exception& e) {
            textoComparacao = QString::fromUtf8(e.what());
        }
    }
    return textoComparacao;
}

void JanelaChuva::Recebe()
{
    // The buttons are reset first, whatever the outcome, so the window can be used again even
    // after a failure.
    calcular_->setEnabled(true);
    cancelar_->setEnabled(false);
    const std::shared_ptr<Trabalho> t = vigia_.result();
    // calculoValido_ is still false from Calcula, so this turns the station button off for the
    // cancelled and failed cases that return below.
    AtualizaUsarEstacao();
    // A cancelled or failed run leaves atual_, the table and the charts from the previous result;
    // only the summary text and the bar change.
    if (t->cancelado) {
        progresso_->setValue(0);
        resumo_->setPlainText(QStringLiteral("Cálculo cancelado."));
        emit Concluido();
        return;
    }
    if (!t->erro.isEmpty()) {
        progresso_->setValue(0);
        resumo_->setPlainText(t->erro);
        RelatorioErros::Mostra(this, t->erro);
        emit Concluido();
        return;
    }
    // The bar is set to full here because the last queued progress value may fall short of it.
    progresso_->setValue(progresso_->maximum());
    atual_ = t;
    calculoValido_ = true;
    comparado_.reset();
    estacaoAcrescentada_->hide();
    std::optional<LugarRegistro>& lugar = lugar_;
    lugar.reset();
    bool okLat = false, okLon = false;
    // Typed coordinates are read in the Br locale. They win only when both fields parse; otherwise
    // the station position in the file's header is used, and only that source brings an altitude.
    const double lat = Br.toDouble(latitude_->text().trimmed(), &okLat);
    const double lon = Br.toDouble(longitude_->text().trimmed(), &okLon);
    if (okLat && okLon)
        lugar = LugarRegistro{lat, lon, std::nullopt};
    else if (t->resultado.info.estacao.latitude && t->resultado.info.estacao.longitude)
        lugar = LugarRegistro{*t->resultado.info.estacao.latitude, *t->resultado.info.estacao.longitude,
                              t->resultado.info.estacao.altitude};
    // Runs after lugar_ is set, because the comparison needs the place.
    comparacao_->setText(TextoComparacao(t->resultado));
    MostraTabela();
    MostraGraficos();
    MostraResumo();
    salvar_->setEnabled(true);
    // Now that calculoValido_ and lugar_ are set, the station button can turn on.
    AtualizaUsarEstacao();
    emit Concluido();
}

void JanelaChuva::MostraTabela()
{
    // Sorting is off while the rows are filled; with it on, each setItem could move a row partway
    // through. Turning it back on re-sorts by the chosen column.
    tabela_->setSortingEnabled(false);
    tabela_->setRowCount(static_cast<int>(atual_->tempestades.size()));
    // Columns derived from the intensities are prefixed with "≈ " for approximate results; times
    // and rain totals are not.
    const QString aprox = atual_->resultado.aproximado ? QStringLiteral("≈ ") : QString();
    for (int i = 0; i < tabela_->rowCount(); ++i) {
        const Tempestade& t = atual_->tempestades[static_cast<std::size_t>(i)];
        // Times are stored as numbers, so this column sorts in time order.
        tabela_->setItem(i, 0, new CelulaNumero(double(t.inicio), TextoDataHora(t.inicio)));
        tabela_->setItem(i, 1, new CelulaNumero(double(t.fim), TextoDataHora(t.fim)));
        tabela_->setItem(i, 2, new CelulaNumero(t.chuvaMm, Num(t.chuvaMm, 1)));
        tabela_->setItem(i, 3, new CelulaNumero(t.i15, aprox + Num(t.i15, 1)));
        tabela_->setItem(i, 4, new CelulaNumero(t.i30, aprox + Num(t.i30, 1)));
        tabela_->setItem(i, 5, new CelulaNumero(t.energia, aprox + Num(t.energia, 2)));
        tabela_->setItem(i, 6, new CelulaNumero(t.ei30, aprox + Num(t.ei30, 1)));
        tabela_->setItem(i, 7, new QTableWidgetItem(t.erosiva ? QStringLiteral("sim") : QStringLiteral("não")));
        tabela_->setItem(i, 8, new QTableWidgetItem(t.comFalha ? QStringLiteral("sim") : QString()));
    }
    tabela_->setSortingEnabled(true);
}

namespace {

// The mean EI30 of each month over the complete years.
QChart* GraficoDosMeses(const ResultadoChuva& r, const QString& aprox)
{
    // One bar per value in ei30MedioMes, set against the twelve month names of Meses.
    auto* mensal = new QChart;
    mensal->setTitle(QStringLiteral("EI30 médio de cada mês nos anos completos") + aprox);
    auto* barrasMes = new QBarSet(QStringLiteral("EI30 (MJ mm h⁻¹ ha⁻¹)"));
    for (const double v : r.ei30MedioMes)
        *barrasMes << v;
    auto* serieMes = new QBarSeries;
    serieMes->append(barrasMes);
    mensal->addSeries(serieMes);
    auto* eixoMes = new QBarCategoryAxis;
    eixoMes->append(Meses);
    mensal->addAxis(eixoMes, Qt::AlignBottom);
    serieMes->attachAxis(eixoMes);
    auto* eixoMesY = new QValueAxis;
    eixoMesY->setLabelFormat(QStringLiteral("%.0f"));
    mensal->addAxis(eixoMesY, Qt::AlignLeft);
    serieMes->attachAxis(eixoMesY);
    mensal->legend()->hide();
    return mensal;
}

// R and its interval as level lines across the years, on a value axis of the category
// indices; the value axis raised to show them.
void LinhasDoR(QChart* anual, QValueAxis* eixoAnoY, const ResultadoChuva& r)
{
    // A hidden value axis at the top, spanning -0.5 to n - 0.5, puts category i's centre at x = i.
    // With 3 years it spans -0.5 to 2.5, and the lines below cross all three bars from edge to
    // edge.
    auto* eixoX = new QValueAxis;
    eixoX->setRange(-0.5, double(r.anos.size()) - 0.5);
    eixoX->hide();
    anual->addAxis(eixoX, Qt::AlignTop);
    // Each line is a horizontal dark-red segment at height y, on the hidden x axis and the bars' y
    // axis.
    const auto linha = [&](double y, const QString& nome, Qt::PenStyle estilo) {
        auto* s = new QLineSeries;
        s->setName(nome);
        s->append(-0.5, y);
        s->append(double(r.anos.size()) - 0.5, y);
        QPen caneta(Qt::darkRed);
        caneta.setWidth(2);
        caneta.setStyle(estilo);
        s->setPen(caneta);
        anual->addSeries(s);
        s->attachAxis(eixoX);
        s->attachAxis(eixoAnoY);
    };
    linha(*r.r, QStringLiteral("R"), Qt::SolidLine);
    if (r.meiaLargura90) {
        linha(*r.r - *r.meiaLargura90, QStringLiteral("intervalo de 90 %"), Qt::DashLine);
        linha(*r.r + *r.meiaLargura90, QString(), Qt::DashLine);
        // One legend entry for both ends.
        for (QLegendMarker* marcador : anual->legend()->markers(anual->series().last()))
            marcador->setVisible(false);
    }
    // The axis top is the highest of R plus its half width and each year's sum, with 8 % headroom.
    // For example, R 5000 ± 600 with a best year of 7000 gives a top of 7560.
    double maior = *r.r + r.meiaLargura90.value_or(0.0);
    for (const AnoChuva& a : r.anos)
        maior = std::max(maior, a.ei30);
    eixoAnoY->setRange(0.0, maior * 1.08);
}

// Each year's EI30 sum, the years left out of R apart, with R across them.
QChart* GraficoDosAnos(const ResultadoChuva& r, const QString& aprox)
{
    auto* anual = new QChart;
    anual->setTitle((r.r ? QStringLiteral("Soma anual de EI30; R = %1").arg(FormataRelatorio(*r.r)) +
                               (r.meiaLargura90 ? QStringLiteral(" ± %1 (90 %)").arg(FormataRelatorio(*r.meiaLargura90))
                                                : QString())
                         : QStringLiteral("Soma anual de EI30; sem fator R")) +
                    aprox);
    auto* incluidos = new QBarSet(QStringLiteral("Anos completos"));
    auto* fora = new QBarSet(QStringLiteral("Anos fora do R"));
    QStringList anos;
    // Each year adds a value to both sets, with 0 in the one it does not belong to. Every year
    // therefore shows one bar, coloured by whether it counts in R.
    for (const AnoChuva& a : r.anos) {
        anos << QString::number(a.ano);
        *incluidos << (a.incluido ? a.ei30 : 0.0);
        *fora << (a.incluido ? 0.0 : a.ei30);
    }
    auto* serieAno = new QBarSeries;
    serieAno->append(incluidos);
    serieAno->append(fora);
    anual->addSeries(serieAno);
    auto* eixoAno = new QBarCategoryAxis;
    eixoAno->append(anos);
    anual->addAxis(eixoAno, Qt::AlignBottom);
    serieAno->attachAxis(eixoAno);
    auto* eixoAnoY = new QValueAxis;
    eixoAnoY->setLabelFormat(QStringLiteral("%.0f"));
    anual->addAxis(eixoAnoY, Qt::AlignLeft);
    serieAno->attachAxis(eixoAnoY);
    // LinhasDoR dereferences r.r and needs at least one year to size its axis.
    if (r.r && !r.anos.empty())
        LinhasDoR(anual, eixoAnoY, r);
    return anual;
}

} // namespace

void JanelaChuva::MostraGraficos()
{
    const ResultadoChuva& r = atual_->resultado;
    const QString aprox = r.aproximado ? QStringLiteral(" (aproximado)") : QString();
    // The view gives up the old chart when it takes the new one.
    QChart* antigoMensal = mensal_->chart();
    mensal_->setChart(GraficoDosMeses(r, aprox));
    delete antigoMensal;
    QChart* antigoAnual = anual_->chart();
    anual_->setChart(GraficoDosAnos(r, aprox));
    delete antigoAnual;
}

void JanelaChuva::MostraResumo()
{
    const ResultadoChuva& r = atual_->resultado;
    const QString aprox = r.aproximado ? QStringLiteral("≈ ") : QString();
    QString h;
    if (r.aproximado)
        h += QStringLiteral("<p><b>Dados horários: todos os valores são aproximados.</b></p>");
    // Texts from the file are escaped before they go into the HTML.
    if (!r.info.estacao.nome.isEmpty())
        h += QStringLiteral("<p>Estação %1 (%2).</p>")
                 .arg(r.info.estacao.nome.toHtmlEscaped(), r.info.estacao.codigo.toHtmlEscaped());
    // intervaloS is in seconds and divided as an integer, so 600 gives "10 min". A value of zero
    // or less is shown as "báscula".
    h += QStringLiteral("<p>Registro de %1 a %2, intervalo de %3. %4 tempestades, %5 erosivas.</p>")
             .arg(TextoDataHora(r.primeiro), TextoDataHora(r.ultimo),
                  r.info.intervaloS > 0 ? QStringLiteral("%1 min").arg(r.info.intervaloS / 60)
                                        : QStringLiteral("báscula"))
             .arg(r.tempestades)
             .arg(r.erosivas);
    if (r.r) {
        h += QStringLiteral("<p><b>R = %1%2 MJ mm h⁻¹ ha⁻¹ ano⁻¹</b>%3, média de %4 ano(s) completo(s); intervalo "
                            "de 90 % pela distribuição t de Student sobre as somas anuais.</p>")
                 .arg(aprox, FormataRelatorio(*r.r),
                      r.meiaLargura90 ? QStringLiteral(" ± ") + FormataRelatorio(*r.meiaLargura90) : QString())
                 .arg(r.anosCompletos);
    }
    // Warnings are plain text placed into HTML, so they are escaped.
    for (const QString& aviso : r.avisos)
        h += QStringLiteral("<p>Aviso: %1</p>").arg(aviso.toHtmlEscaped());
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th>Ano</th><th>Chuva "
                        "(mm)</th><th>Erosivas</th><th>EI30</th><th>Sem dados</th><th>Maior trecho sem linhas</th>"
                        "<th>No R</th></tr>");
    for (const AnoChuva& a : r.anos) {
        // The longest stretch without lines is converted from seconds to hours: 5400 s shows as
        // "1,5 h". Excluded years show their reason after "não:".
        h += QStringLiteral(
                 "<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td><td "
                 "align=\"right\">%4</td><td align=\"right\">%5 %</td><td align=\"right\">%6 h</td><td>%7</td></tr>")
                 .arg(a.ano)
                 .arg(Num(a.chuvaMm, 1))
                 .arg(a.erosivas)
                 .arg(aprox + Num(a.ei30, 0), Num(a.falhaPorcento, 1), Num(double(a.maiorSemLinhaS) / 3600.0, 1),
                      a.incluido ? QStringLiteral("sim") : QStringLiteral("não: ") + a.motivo.toHtmlEscaped());
    }
    h += QStringLiteral("</table>");
    if (r.r) {
        h += QStringLiteral("<p>Frações mensais de R: ");
        QStringList partes;
        // Each month's fraction of R is shown as a percentage: 0.083 gives "8,3 %".
        for (std::size_t m = 0; m < 12; ++m)
            partes << QStringLiteral("%1 %2 %").arg(Meses[static_cast<qsizetype>(m)], Num(100.0 * r.fracaoMes[m], 1));
        h += partes.join(QStringLiteral("; ")) + QStringLiteral(".</p>");
    }
    resumo_->setHtml(h);
}

QStringList JanelaChuva::LinhasRelatorio() const
{
    // Empty until a calculation has succeeded. The lines are plain text, so units use "h-1" and
    // nothing is escaped.
    if (!atual_)
        return {};
    const ResultadoChuva& r = atual_->resultado;
    const QString aprox = r.aproximado ? QStringLiteral("≈ ") : QString();
    QStringList linhas;
    linhas << QStringLiteral("Arquivo: %1").arg(QDir::toNativeSeparators(arquivoCalculado_));
    linhas << QStringLiteral("De %1 a %2: %3 tempestades, %4 erosivas (%5).")
                  .arg(TextoDataHora(r.primeiro), TextoDataHora(r.ultimo))
                  .arg(r.tempestades)
                  .arg(r.erosivas)
                  .arg(criteriosCalculados_);
    linhas << (r.r ? QStringLiteral(
                         "R = %1%2%3 MJ mm h-1 ha-1 ano-1, média de %4 ano(s) completo(s) (intervalo de 90 % "
                         "pela distribuição t de Student).")
                         .arg(aprox, FormataRelatorio(*r.r),
                              r.meiaLargura90 ? QStringLiteral(" ± ") + FormataRelatorio(*r.meiaLargura90) : QString())
                         .arg(r.anosCompletos)
                   : QStringLiteral("Sem fator R: nenhum ano completo."));
    // Each excluded year gets its own line with its reason; included years are not listed.
    for (const AnoChuva& a : r.anos) {
        if (!a.incluido)
            linhas << QStringLiteral("Ano %1 fora do R: %2.").arg(a.ano).arg(a.motivo);
    }
    for (const QString& aviso : r.avisos)
        linhas << QStringLiteral("Aviso: ") + aviso;
    if (comparado_) {
        const ComparacaoMapa& c = *comparado_;
        // Unlike the window's text, the difference keeps its sign here, for example "-12,3 %".
        linhas << QStringLiteral("Mapa em %1, %2: %3%4; diferença de %5 %%6.")
                      .arg(c.local.txtLatitude, c.local.txtLongitude, FormataRelatorio(c.local.valor),
                           c.local.meiaLargura90 ? QStringLiteral(" ± ") + FormataRelatorio(*c.local.meiaLargura90)
                                                 : QString(),
                           Num(c.diferencaPorcento, 1),
                           c.dentro ? (*c.dentro ? QStringLiteral(", dentro do intervalo do mapa")
                                                 : QStringLiteral(", fora do intervalo do mapa"))
                                    : QString());
    }
    return linhas;
}

void JanelaChuva::SalvaEventos()
{
    if (!atual_)
        return;
    // perguntaArquivoSalvar, when set, takes the place of the save dialog; an empty name means no
    // file and nothing is written.
    const QString nome = perguntaArquivoSalvar ? perguntaArquivoSalvar()
                                               : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar eventos"),
                                                                              QString(), QStringLiteral("CSV (*.csv)"));
    if (nome.isEmpty())
        return;
    // A header line, then one line per storm found, erosive or not, each ending in a line break.
    QByteArray texto = QByteArray(CabecalhoEventosCsv) + '\n';
    for (const Tempestade& t : atual_->tempestades)
        texto += LinhaEventoCsv(t) + '\n';
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched. A failure is thrown as EInOutError.
    QSaveFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto) != texto.size() || !arquivo.commit())
        throw EInOutError(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(nome)).toStdString());
}

void JanelaChuva::AtualizaUsarEstacao()
{
    QString motivo;
    // The reasons are checked in order, and the first that applies becomes the tooltip of the
    // disabled button; with no reason, the button is enabled and explains what it does.
    if (!atual_ || !calculoValido_ || vigia_.isRunning())
        motivo = QStringLiteral("Calcule primeiro o R do registro.");
    else if (!atual_->resultado.r)
        motivo = QStringLiteral("O registro não tem nenhum ano completo, e portanto não tem fator R.");
    else if (!atual_->resultado.meiaLargura90)
        motivo = QStringLiteral("Com um só ano completo o R não tem intervalo de 90 %, que dá o peso da estação.");
    else if (!lugar_)
        motivo = QStringLiteral("O lugar do registro é desconhecido: informe a latitude e a longitude e calcule de "
                                "novo.");
    usarEstacao_->setEnabled(motivo.isEmpty());
    usarEstacao_->setToolTip(motivo.isEmpty()
                                 ? QStringLiteral("Acrescenta o R deste registro e o seu intervalo às suas estações, "
                                                  "que as estimativas passam a considerar.")
                                 : motivo);
}

namespace {

// A text of the stations file holds neither its separator nor a line break.
QString TextoDeCampo(QString texto)
{
    // For example, "Posto A; centro\n" becomes "Posto A, centro": the semicolon turns into a
    // comma, control characters into spaces, and simplified trims and collapses the spaces.
    texto.replace(u';', u',');
    for (QChar& c : texto)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return texto.simplified();
}

} // namespace

void JanelaChuva::UsaComoEstacao()
{
    // The same conditions that enable the button, checked again, so a call while it is disabled
    // does nothing.
    if (!atual_ || !calculoValido_ || !atual_->resultado.r || !atual_->resultado.meiaLargura90 || !lugar_)
        return;
    const ResultadoChuva& r = atual_->resultado;
    MinhaEstacao e;
    const QString arquivo = QFileInfo(arquivoCalculado_).fileName();
    // Without a station name in the file, the file name without its last suffix is used:
    // "serie.2020.csv" gives "serie.2020".
    e.nome = TextoDeCampo(r.info.estacao.nome.isEmpty() ? QFileInfo(arquivoCalculado_).completeBaseName()
                                                        : r.info.estacao.nome);
    // The place as the comparison with the map read it.
    e.latitudeSegundos = SegundosDoTexto(QString::number(std::abs(lugar_->latitude), 'f', 6), Eixo::Latitude);
    e.longitudeSegundos = SegundosDoTexto(QString::number(std::abs(lugar_->longitude), 'f', 6), Eixo::Longitude);
    e.erosividade = *r.r;
    e.meiaLargura90 = *r.meiaLargura90;
    e.fonte = TextoDeCampo(QStringLiteral("registro de chuva %1, %2 ano(s) completo(s)%3")
                               .arg(arquivo)
                               .arg(r.anosCompletos)
                               .arg(r.aproximado ? QStringLiteral(", dados horários (aproximado)") : QString()));
    // The record's own altitude, else the one the map took there.
    std::optional<std::int32_t> altitude;
    // (an absurd or missing number in the header is not offered: the user types one)
    if (lugar_->altitude && std::abs(*lugar_->altitude) < 1e6)
        altitude = static_cast<std::int32_t>(std::lround(*lugar_->altitude));
    else if (comparado_)
        altitude = comparado_->local.altitude;
    std::optional<MinhaEstacao> confirmada;
    // confirmaEstacao, when set, takes the place of the dialog and returns the confirmed station
    // or nothing.
    if (confirmaEstacao) {
        confirmada = confirmaEstacao(e, altitude);
    } else {
        DialogoMinhaEstacao dialogo(e, altitude, this);
        if (dialogo.exec() == QDialog::Accepted)
            confirmada = dialogo.Estacao();
    }
    if (!confirmada)
        return;
    const QString destino = ArquivoMinhasEstacoes();
    // The notice and the signal below come only after AcrescentaMinhaEstacao returns.
    AcrescentaMinhaEstacao(destino, *confirmada);
    estacaoAcrescentada_->setText(
        QStringLiteral("A estação \"%1\" (R %2 ± %3) foi acrescentada às suas estações, em %4. As estimativas a "
                       "consideram enquanto Exibir > Usar minhas estações estiver marcado na janela principal.")
            .arg(confirmada->nome, FormataRelatorio(confirmada->erosividade),
                 FormataRelatorio(confirmada->meiaLargura90), QDir::toNativeSeparators(destino)));
    estacaoAcrescentada_->show();
    emit EstacaoAcrescentada();
}
