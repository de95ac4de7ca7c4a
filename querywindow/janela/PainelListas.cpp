/*
 * Shows the station list and the locality list with its search box, and reports the user's choice
 * as a record index. Each entry stores its record index under Qt::UserRole, so callers work with
 * records rather than rows, whatever the sorting or filtering. Every change made by the program
 * runs with the list's signals blocked, so Escolhido fires only for the user's selections and for
 * EscolhePrimeiroResultado. Filtra rebuilds the locality list on every change of the search text.
 * The event filter maps Enter and the down arrow to choices.
 */
#include "querywindow/janela/PainelListas.h"

#include "location/BuscaNomes.h"

#include <QCollator>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* RotuloNegrito(const QString& texto, const QString& nome)
{
    auto* rotulo = new QLabel(texto);
    rotulo->setObjectName(nome);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

QListWidget* NovaLista(const QString& nome, const QString& dica, int linhasVisiveis)
{
    auto* lista = new QListWidget;
    lista->setObjectName(nome);
    lista->setToolTip(dica);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setUniformItemSizes(true);
    const QFontMetrics medidas(lista->font());
    // The list is at least 26 average characters wide and tall enough for linhasVisiveis lines of
    // text.
    lista->setMinimumWidth(medidas.averageCharWidth() * 26);
    lista->setMinimumHeight(medidas.height() * linhasVisiveis);
    return lista;
}

void LimpaSelecao(QListWidget* lista)
{
    // With signals blocked, clearing emits no itemSelectionChanged.
    const QSignalBlocker bloqueio(lista);
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
}

// Fills a list with the names in Portuguese alphabetical order; each entry keeps the
// index of its record, so that the order of the file does not matter.
void PreencheLista(QListWidget* lista, const std::vector<QString>& nomes)
{
    std::vector<int> ordem(nomes.size());
    for (std::size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = static_cast<int>(i);
    QCollator colacao(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The collator sorts accented names in Portuguese order; for example "Óleo", "Ana", "Bauru"
    // come out as Ana, Bauru, Óleo, so ordem is [1, 2, 0]. The stable sort keeps file order for
    // names the collator finds equal.
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return colacao.compare(nomes[a], nomes[b]) < 0; });
    const QSignalBlocker bloqueio(lista);
    lista->clear();
    for (int indice : ordem) {
        auto* item = new QListWidgetItem(nomes[indice]);
        item->setData(Qt::UserRole, indice);
        lista->addItem(item);
    }
}

bool Enter(const QKeyEvent& tecla)
{
    return (tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter) &&
           (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QListWidgetItem* PrimeiroVisivel(const QListWidget& lista)
{
    // This returns the first entry a search left visible, or null when the list is empty or fully
    // hidden.
    for (int i = 0; i < lista.count(); ++i)
        if (!lista.item(i)->isHidden())
            return lista.item(i);
    return nullptr;
}

} // namespace

PainelListas::PainelListas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PainelListas"));
    rotuloEstacoes_ = RotuloNegrito(QStringLiteral("Es&tações:"), QStringLiteral("LEstacoes"));
    estacoes_ = NovaLista(QStringLiteral("LBEstacao"), QStringLiteral("Estações"), 4);
    rotuloEstacoes_->setBuddy(estacoes_);
    rotuloLocalidades_ = RotuloNegrito(QStringLiteral("&Localidades:"), QStringLiteral("LLocalidades"));
    busca_ = new QLineEdit;
    busca_->setObjectName(QStringLiteral("BuscaLocalidade"));
    busca_->setPlaceholderText(QStringLiteral("Buscar localidade…"));
    busca_->setClearButtonEnabled(true);
    busca_->setToolTip(QStringLiteral("Digite parte do nome; acentos e maiúsculas não importam. O nome exato vem "
                                      "primeiro, depois os que começam pelo texto. Enter escolhe o primeiro; a seta "
                                      "para baixo leva à lista."));
    localidades_ = NovaLista(QStringLiteral("LBLocalidade"), QStringLiteral("Localidades"), 4);
    rotuloLocalidades_->setBuddy(busca_);
    connect(busca_, &QLineEdit::textChanged, this, &PainelListas::Filtra);

    // Only the user's choice is announced: the program changes the selections with the
    // lists' signals blocked. A change that leaves nothing selected chooses nothing.
    connect(estacoes_, &QListWidget::itemSelectionChanged, this, [this] { AnunciaSelecao(TipoLugar::Estacao); });
    connect(localidades_, &QListWidget::itemSelectionChanged, this, [this] { AnunciaSelecao(TipoLugar::Localidade); });
    for (QWidget* w :
         {static_cast<QWidget*>(busca_), static_cast<QWidget*>(estacoes_), static_cast<QWidget*>(localidades_)})
        w->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rotuloEstacoes_);
    layout->addWidget(estacoes_, 3);
    layout->addWidget(rotuloLocalidades_);
    layout->addWidget(busca_);
    layout->addWidget(localidades_, 4);
    setTabOrder(estacoes_, busca_);
    setTabOrder(busca_, localidades_);
}

QListWidget* PainelListas::Lista(TipoLugar tipo) const { return tipo == TipoLugar::Estacao ? estacoes_ : localidades_; }

void PainelListas::Preenche(const std::vector<QString>& estacoes, const std::vector<QString>& localidades)
{
    const bool temLocalidades = !localidades.empty();
    // An empty locality vector hides the locality list together with its label and search box.
    for (QWidget* w : {static_cast<QWidget*>(localidades_), static_cast<QWidget*>(rotuloLocalidades_),
                       static_cast<QWidget*>(busca_)})
        w->setVisible(temLocalidades);
    // The stations are filled directly; the localities are kept and filled through Filtra, so the
    // current search text still applies.
    nomesLocalidades_ = localidades;
    PreencheLista(estacoes_, estacoes);
    // Clearing first means Filtra finds no selection to carry over into the new list.
    LimpaSelecoes();
    Filtra(busca_->text());
}

int PainelListas::PrimeiroRegistro(TipoLugar tipo) const
{
    const QListWidget* lista = Lista(tipo);
    // This returns the record of row 0, or -1 for an empty list. For localities, row 0 is the
    // first match of the current search when there is one.
    return lista->count() > 0 ? lista->item(0)->data(Qt::UserRole).toInt() : -1;
}

bool PainelListas::Seleciona(TipoLugar tipo, int registro)
{
    QListWidget* lista = Lista(tipo);
    // The row is found by its stored record index through a linear scan.
    for (int linha = 0; linha < lista->count(); ++linha) {
        if (lista->item(linha)->data(Qt::UserRole).toInt() != registro)
            continue;
        // Both lists are cleared, so at most one entry is selected across the two.
        LimpaSelecoes();
        const QSignalBlocker bloqueio(lista);
        // In single-selection mode this also selects the row; the blocker keeps Escolhido from
        // firing.
        lista->setCurrentRow(linha);
        lista->scrollToItem(lista->item(linha));
        return true;
    }
    return false;
}

void PainelListas::LimpaSelecoes()
{
    LimpaSelecao(estacoes_);
    LimpaSelecao(localidades_);
}

void PainelListas::LimpaOutra(TipoLugar tipo) { LimpaSelecao(tipo == TipoLugar::Estacao ? localidades_ : estacoes_); }

void PainelListas::AnunciaSelecao(TipoLugar tipo)
{
    const QList<QListWidgetItem*> selecionados = Lista(tipo)->selectedItems();
    if (selecionados.isEmpty())
        return;
    // With single selection, the first selected item is the only one.
    emit Escolhido(tipo, static_cast<std::uint16_t>(selecionados.first()->data(Qt::UserRole).toUInt()));
}

void PainelListas::Filtra(const QString& busca)
{
    // The matches go first, in the search's order, the rest after them hidden, so that
    // every record keeps its entry and a selection survives a new search.
    const std::vector<int> achados = OrdemDaBusca(nomesLocalidades_, busca);
    std::vector<bool> achado(nomesLocalidades_.size(), false);
    for (int i : achados)
        achado[static_cast<std::size_t>(i)] = true;
    const QList<QListWidgetItem*> selecionados = localidades_->selectedItems();
    // The selected record is remembered before clear() so that inclui can select its entry again.
    const int registroSelecionado = selecionados.isEmpty() ? -1 : selecionados.first()->data(Qt::UserRole).toInt();
    const QSignalBlocker bloqueio(localidades_);
    localidades_->clear();
    const auto inclui = [&](int indice, bool oculto) {
        auto* item = new QListWidgetItem(nomesLocalidades_[static_cast<std::size_t>(indice)]);
        item->setData(Qt::UserRole, indice);
        localidades_->addItem(item);
        // The item is hidden after addItem, because hiding takes effect through the list the item
        // belongs to.
        item->setHidden(oculto);
        if (indice == registroSelecionado) {
            localidades_->setCurrentItem(item);
            item->setSelected(true);
        }
    };
    // The matches come first, in the search's order, followed by every other record in file order,
    // hidden.
    for (int i : achados)
        inclui(i, false);
    for (std::size_t i = 0; i < achado.size(); ++i)
        if (!achado[i])
            inclui(static_cast<int>(i), true);
    // This scrolls to the best match, which sits at the top.
    if (QListWidgetItem* primeiro = PrimeiroVisivel(*localidades_))
        localidades_->scrollToItem(primeiro);
}

void PainelListas::EscolhePrimeiroResultado()
{
    QListWidgetItem* primeiro = PrimeiroVisivel(*localidades_);
    if (!primeiro)
        return;
    // Chosen as a click would choose it, announced even when it was already selected.
    LimpaSelecao(localidades_);
    localidades_->setCurrentItem(primeiro);
}

bool PainelListas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    const auto& tecla = static_cast<const QKeyEvent&>(*evento);
    if (objeto == busca_ && Enter(tecla)) {
        // An empty search has no first result: the place shown stays.
        if (!busca_->text().trimmed().isEmpty())
            EscolhePrimeiroResultado();
        return true;
    }
    // The down arrow is taken only while the locality list is visible, that is, when there are
    // localities.
    if (objeto == busca_ && tecla.key() == Qt::Key_Down && localidades_->isVisible()) {
        // The first result is chosen as the focus arrives; from there the arrows go on.
        EscolhePrimeiroResultado();
        localidades_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if ((objeto == estacoes_ || objeto == localidades_) && Enter(tecla)) {
        // The entry under the focus is the choice; Enter goes no further.
        auto* lista = static_cast<QListWidget*>(objeto);
        // Selecting an unselected current item emits the selection change and so Escolhido. An
        // entry already selected stays as it is, with no new announcement.
        if (QListWidgetItem* item = lista->currentItem(); item && !item->isSelected())
            item->setSelected(true);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
