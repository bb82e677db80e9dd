/*
 * Runs the product catalogue screen. It has two lists, grid1 over the whole product table and
 * grid2 over the search-result table, plus a search bar with per-mode fields and function-key
 * buttons, and the key handling that ties them together. A search builds a SearchQuery, filters
 * the browse order through ProductSearch, stores the row ids in TbFiltro and shows grid2. Each
 * list's current row and its table's cursor follow each other through two handlers that act only
 * on a difference. Selections cover runs of consecutive rows with the same trimmed CODIGO, and
 * itemChanged reports the selected row to the item views.
 */
#include "catalog/ui/catalogbrowser.h"

#include "catalog/keyrangemodel.h"
#include "catalog/productsearch.h"
#include "catalog/searchquery.h"
#include "catalog/ui/productrowdelegate.h"
#include "data/dmdados.h"
#include "data/error.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablemodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

namespace {

// Prefix of label8's text. applyRows appends the number of result rows.
const QString CountText = QStringLiteral("Quantidade de produtos selecionados: ");

// Keeps what is typed in upper case, as the search fields do.
class UpperCaseField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Keys whose text is empty (arrows, function keys) or already upper case pass through
    // unchanged. Otherwise a copy of the event with upper-cased text but the same key, modifiers,
    // auto-repeat flag and count is handed to QLineEdit.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        if (!text.isEmpty() && text != text.toUpper()) {
            QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper(), event->isAutoRepeat(),
                            ushort(event->count()));
            QLineEdit::keyPressEvent(&upper);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// static_cast: every grid passed here must have a TableModel as its model.
TableModel *listModel(const QTableView *grid)
{
    return static_cast<TableModel *>(grid->model());
}

// The list row of the row its table stands on; -1 when it has none or the list does not show it.
int listRow(const QTableView *grid)
{
    // rowOf maps the table's cursor row id to a list row.
    const TableModel *model = listModel(grid);
    return model->rowOf(model->table()->currentRowId());
}

// Out-of-range rows are ignored. The current column is kept, or column 0 when there is none.
// NoUpdate leaves the selection alone, since the SelecionarVarios functions manage it.
void setCurrentRow(QTableView *grid, int row)
{
    if (row < 0 || !grid->model() || row >= grid->model()->rowCount())
        return;
    const int column = std::max(0, grid->currentIndex().column());
    const QModelIndex index = grid->model()->index(row, column);
    grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    grid->scrollTo(index);
}

} // namespace

// m_today supplies the day used by Lancamentos.
CatalogBrowser::CatalogBrowser(Session &session, const Views &views, QWidget *searchBarParent)
    : QObject(searchBarParent)
    , m_session(session)
    , m_dm(session.dm())
    , m_views(views)
    , m_search(std::make_unique<ProductSearch>(*session.dm().TbProdutos))
    , m_today([]() { return QDate::currentDate(); })
{
    // The index for the searches is built while the user looks at the list.
    m_search->startBuilding();
    buildSearchBar(searchBarParent);
    // Filters sit on both the grid and its viewport. A click selects the whole run around the
    // clicked row and then reports the item.
    for (QTableView *grid : {m_views.grid1, m_views.grid2}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
        connect(grid, &QTableView::clicked, this, [this, grid]() {
            SelecionarVariosDuasDirecoes(grid);
            refreshItem();
        });
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, grid](int column) { titleClicked(grid, column); });
        // A double-click opens the zoom on the full list, and on the result list only when it has
        // rows.
        connect(grid, &QTableView::doubleClicked, this, [this, grid]() {
            if (grid == m_views.grid1 || m_dm.TbFiltro->rowCount() > 0)
                emit zoomRequested(false);
        });
    }
    // The full list keeps its own order: the product table's index is never changed here.
    listModel(m_views.grid1)->setOrder(QStringLiteral("CODIGO"));
    // The lists and their tables' current rows (the selected item) follow each other; only
    // this browser moves them.
    for (auto [table, grid] : {std::pair{m_dm.TbProdutos, m_views.grid1}, std::pair{m_dm.TbFiltro, m_views.grid2}}) {
        // Moves the list only when it is not already on the table's row. This matches the check in
        // the handler below, so the two handlers do not feed each other in a loop.
        connect(table, &Table::cursorMoved, grid, [grid = grid]() {
            const int row = listRow(grid);
            if (grid->currentIndex().row() != row)
                setCurrentRow(grid, row);
        });
        // An invalid index or a row id already at the cursor leaves the table alone.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                [table = table, grid = grid](const QModelIndex &current) {
                    const int rowId = current.isValid() ? listModel(grid)->rowIdAt(current.row()) : -1;
                    if (rowId >= 0 && rowId != table->currentRowId())
                        table->moveToRow(rowId);
                });
    }
}

CatalogBrowser::~CatalogBrowser() = default;

Prompts &CatalogBrowser::prompts() const
{
    return m_session.prompts();
}

QLineEdit *CatalogBrowser::addField(const QString &name, bool upperCase)
{
    // upperCase chooses UpperCaseField. Fields start hidden until switchMode shows them. The event
    // filter routes their keys through translateAndDispatch, so function keys work while typing.
    // The order of addField calls sets both layout order and m_fields order.
    QLineEdit *field = upperCase ? new UpperCaseField(m_fieldsArea) : new QLineEdit(m_fieldsArea);
    field->setObjectName(name);
    field->setVisible(false);
    field->installEventFilter(this);
    m_fieldsArea->layout()->addWidget(field);
    m_fields.push_back(field);
    return field;
}

void CatalogBrowser::buildSearchBar(QWidget *parent)
{
    m_searchBar = new QWidget(parent);
    m_searchBar->setObjectName(QStringLiteral("PanelBusca"));
    m_searchBar->setAutoFillBackground(true);
    // Two rows: the fields of the search mode, then the keys.
    auto *rows = new QVBoxLayout(m_searchBar);
    rows->setContentsMargins(6, 3, 6, 3);
    rows->setSpacing(2);
    auto *layout = new QHBoxLayout();
    rows->addLayout(layout);

    m_fieldsArea = new QWidget(m_searchBar);
    m_fieldsArea->setObjectName(QStringLiteral("PanelBuscaCampos"));
    auto *fields = new QHBoxLayout(m_fieldsArea);
    fields->setContentsMargins(0, 0, 0, 0);
    // Captions start hidden. switchMode shows the ones its mode needs.
    const auto caption = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(text, m_fieldsArea);
        label->setObjectName(name);
        label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        label->setVisible(false);
        m_fieldsArea->layout()->addWidget(label);
        return label;
    };
    // Its text is set by switchMode from the mode's caption.
    m_label1 = caption(QStringLiteral("Label1"), QString());
    QLineEdit *codigo = addField(QStringLiteral("EditCodigo"), false);
    // In a Qt input mask, # allows a digit or sign without requiring it, so shorter codes can
    // still be entered.
    codigo->setInputMask(QStringLiteral("#####.##"));
    codigo->setFixedWidth(90);
    addField(QStringLiteral("EditEsp"), true)->setMinimumWidth(300);
    addField(QStringLiteral("EditNDF"), true)->setMinimumWidth(200);
    addField(QStringLiteral("EditNDFAv"), true)->setMinimumWidth(200);
    addField(QStringLiteral("EditEspAv"), true);
    m_label2 = caption(QStringLiteral("Label2"), QStringLiteral("Aplicação / Característica"));
    addField(QStringLiteral("EditApl"), true);
    m_label5 = caption(QStringLiteral("Label5"), QStringLiteral("Núm. Fábrica"));
    addField(QStringLiteral("EditNDFAvF10"), true);
    m_label3 = caption(QStringLiteral("Label3"), QStringLiteral("Grupo:"));
    addField(QStringLiteral("EditGrupo"), true);
    fields->addStretch();
    layout->addWidget(m_fieldsArea, 1);

    connect(field(QStringLiteral("EditCodigo")), &QLineEdit::returnPressed, this, &CatalogBrowser::ExecutaBusca_F6);
    // textEdited fires only for user edits, not for clear() or setText(), so clearing fields
    // elsewhere does not trigger this.
    connect(field(QStringLiteral("EditCodigo")), &QLineEdit::textEdited, this, [this]() {
        // A code search always ends in the full list.
        showResultList(false);
        for (const char *name : {"EditNDF", "EditEsp", "EditApl"})
            field(QLatin1String(name))->clear();
    });
    // Return in a field either runs that mode's search or, in the first field of a pair, moves
    // focus to the next one. EditApl runs the name-and-application search and EditGrupo the
    // four-field search.
    connect(field(QStringLiteral("EditEsp")), &QLineEdit::returnPressed, this, &CatalogBrowser::buscaCompleta);
    connect(field(QStringLiteral("EditNDF")), &QLineEdit::returnPressed, this, &CatalogBrowser::buscaNumeroFabrica);
    connect(field(QStringLiteral("EditNDFAv")), &QLineEdit::returnPressed, this, &CatalogBrowser::ExecutaBusca_F9);
    connect(field(QStringLiteral("EditEspAv")), &QLineEdit::returnPressed, this,
            [this]() { field(QStringLiteral("EditApl"))->setFocus(); });
    connect(field(QStringLiteral("EditApl")), &QLineEdit::returnPressed, this, &CatalogBrowser::buscaNomeAplicacao);
    connect(field(QStringLiteral("EditNDFAvF10")), &QLineEdit::returnPressed, this,
            [this]() { field(QStringLiteral("EditGrupo"))->setFocus(); });
    connect(field(QStringLiteral("EditGrupo")), &QLineEdit::returnPressed, this, &CatalogBrowser::buscaQuatroCampos);

    // The side panel as wide as the one above the photo (set by the window's layout).
    m_searchSide = new QWidget(m_searchBar);
    m_searchSide->setObjectName(QStringLiteral("PanelBuscaLado"));
    layout->addWidget(m_searchSide);

    auto *keys = new QWidget(m_searchBar);
    keys->setObjectName(QStringLiteral("PanelTeclas"));
    keys->setAutoFillBackground(true);
    auto *keyLayout = new QHBoxLayout(keys);
    keyLayout->setContentsMargins(2, 2, 2, 2);
    keyLayout->setSpacing(2);
    // Buttons take no focus, so a click does not pull focus from the list or the fields. Code 0
    // means the button is not routed through TeclaBusca.
    const auto key = [&](const char *name, const QString &text, int code) {
        auto *button = new QPushButton(text, keys);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::NoFocus);
        keyLayout->addWidget(button);
        if (code)
            connect(button, &QPushButton::clicked, this, [this, code]() { TeclaBusca(code); });
        return button;
    };
    key("btnF5", QStringLiteral("F5-Reorganizar"), Qt::Key_F5);
    key("btnF6", QStringLiteral("F6-Código"), Qt::Key_F6);
    key("btnF7", QStringLiteral("F7-Busca Completa"), Qt::Key_F7);
    key("btnF8", QStringLiteral("F8-Num.Fáb."), Qt::Key_F8);
    key("btnF9", QStringLiteral("F9-Num.Fáb(Avan.)"), Qt::Key_F9);
    // Sends F2, which TeclaBusca and translateAndDispatch treat the same as F10.
    key("btnF10", QStringLiteral("F10-Nome + Aplicação + Núm. NF.(Av.)"), Qt::Key_F2);
    key("btnF11", QStringLiteral("F11-Grupo"), Qt::Key_F11);
    // Connected on its own, because its code is 0.
    m_newItems = key("btnLancamentosBusca", QStringLiteral("Lançamentos"), 0);
    connect(m_newItems, &QAbstractButton::clicked, this, &CatalogBrowser::Lancamentos);
    keyLayout->addStretch();
    // What the lists' fonts and colours mean, on its hint.
    auto *legend = new QLabel(QStringLiteral("LEGENDA DE ITENS"), keys);
    legend->setObjectName(QStringLiteral("lblLegenda"));
    legend->setToolTip(itemLegend());
    legend->setAccessibleName(QStringLiteral("LEGENDA DE ITENS"));
    legend->setAccessibleDescription(itemLegend());
    legend->setContentsMargins(6, 0, 6, 0);
    keyLayout->addWidget(legend);
    rows->addWidget(keys);
}

// Linear lookup by object name, returning nullptr for an unknown name. Callers dereference the
// result directly, so every name used must match one passed to addField.
QLineEdit *CatalogBrowser::field(const QString &name) const
{
    for (QLineEdit *f : m_fields)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

bool CatalogBrowser::resultListShown() const
{
    return m_views.lists->currentWidget() == m_views.grid2;
}

Table *CatalogBrowser::selectedTable() const
{
    return resultListShown() ? m_dm.TbFiltro : m_dm.TbProdutos;
}

RowRef CatalogBrowser::selectedItem() const
{
    const Table *table = selectedTable();
    return RowRef{table, table->currentRowId()};
}

// Trimmed CODIGO of a row, or empty for a negative row id. Two neighbouring list rows belong to
// the same run when these strings are equal.
QString CatalogBrowser::runCode(const Table &table, int rowId) const
{
    return rowId < 0 ? QString() : table.text(rowId, table.field(QStringLiteral("CODIGO"))).trimmed();
}

void CatalogBrowser::refreshItem()
{
    emit itemChanged(selectedItem());
}

void CatalogBrowser::showResultList(bool shown)
{
    // Going back to the full list also hides the result count.
    m_views.lists->setCurrentWidget(shown ? m_views.grid2 : m_views.grid1);
    if (!shown)
        m_views.label8->setVisible(false);
}

// ------------------------------------------------------------------ modes

void CatalogBrowser::switchMode(Mode mode)
{
    // Every field is hidden first. Then the chosen mode's fields are cleared and shown, its
    // caption is set, and focus goes to its first field. A mode with no entry in specs leaves all
    // fields hidden and m_label1 as it was.
    m_mode = mode;
    struct Spec
    {
        Mode mode;
        const char *caption;
        std::vector<const char *> fields;
    };
    static const Spec specs[] = {
        {Mode::Codigo, "Código:", {"EditCodigo"}},
        {Mode::Completa, "Nome + Aplicação + Núm. Fábrica + Grupo:", {"EditEsp"}},
        {Mode::NumFab, "Número de Fábrica:", {"EditNDF"}},
        {Mode::NumFabAvancado, "Número de Fábrica(Avan.):", {"EditNDFAv"}},
        {Mode::NomeAplicacao, "Nome:", {"EditEspAv", "EditApl", "EditNDFAvF10", "EditGrupo"}},
    };
    // Only the combined name mode shows the Aplicação, Núm. Fábrica and Grupo captions.
    const bool combined = mode == Mode::NomeAplicacao;
    m_label2->setVisible(combined);
    m_label5->setVisible(combined);
    m_label3->setVisible(combined);
    for (QLineEdit *f : m_fields)
        f->setVisible(false);
    for (const Spec &entry : specs) {
        if (entry.mode != mode)
            continue;
        m_label1->setText(QString::fromUtf8(entry.caption));
        m_label1->setVisible(true);
        for (const char *name : entry.fields) {
            QLineEdit *f = field(QLatin1String(name));
            f->clear();
            f->setVisible(true);
        }
        field(QLatin1String(entry.fields.front()))->setFocus();
    }
}

// Hides captions and fields but keeps their texts. Focus goes to whichever list is showing.
void CatalogBrowser::LimparBuscas()
{
    for (QLabel *label : {m_label1, m_label2, m_label5, m_label3})
        label->setVisible(false);
    for (QLineEdit *f : m_fields)
        f->setVisible(false);
    (resultListShown() ? m_views.grid2 : m_views.grid1)->setFocus();
}

// Back to the full list in CODIGO order, with the cursor on its first row, no search mode and the
// first product's run selected. TbFiltro is refilled with the whole browse order.
void CatalogBrowser::Reorganizar()
{
    showResultList(false);
    m_dm.TbFiltro->setRowIds(m_dm.browseOrder());
    TableModel *full = listModel(m_views.grid1);
    full->setOrder(QStringLiteral("CODIGO"));
    // On an empty list rowIdAt(0) is negative and the cursor is not moved.
    if (const int first = full->rowIdAt(0); first >= 0)
        m_dm.TbProdutos->moveToRow(first);
    m_mode = Mode::None;
    LimparBuscas();
    setCurrentRow(m_views.grid1, listRow(m_views.grid1));
    // std::max keeps a valid current index even when the cursor row is not shown (listRow -1 gives
    // row 0).
    m_views.grid1->setCurrentIndex(full->index(std::max(0, listRow(m_views.grid1)), 0));
    m_views.grid1->setFocus();
    SelecionarVarios(m_views.grid1);
    refreshItem();
}

void CatalogBrowser::restrictToProduct(const QString &code)
{
    TableModel *full = listModel(m_views.grid1);
    // Only the first restriction stores the order, so restrictions in a row still restore the
    // order that was in place before the first one.
    if (!m_restoreOrder)
        m_restoreOrder = full->order();
    // Through the code index: a million-row list is not walked for one product.
    full->setRows(keyRange(*m_dm.TbProdutos, QStringLiteral("CODIGO"), code));
    setCurrentRow(m_views.grid1, listRow(m_views.grid1));
}

// Does nothing without a restriction. std::exchange empties m_restoreOrder as it takes the order,
// so the next restriction stores a fresh one.
void CatalogBrowser::liftProductRestriction()
{
    if (!m_restoreOrder)
        return;
    listModel(m_views.grid1)->setOrder(*std::exchange(m_restoreOrder, std::nullopt));
    setCurrentRow(m_views.grid1, listRow(m_views.grid1));
}

void CatalogBrowser::orderByCode()
{
    listModel(m_views.grid1)->setOrder(QStringLiteral("CODIGO"));
    // The result list keeps its own current row, so only the full list is repositioned.
    if (!resultListShown())
        setCurrentRow(m_views.grid1, listRow(m_views.grid1));
}

// F6 search: find the typed code in the full list, sorted by CODIGO. When the code is missing the
// error is shown and the lists stay as they were, except that the full list's order is now CODIGO.
void CatalogBrowser::ExecutaBusca_F6()
{
    for (const char *name : {"EditNDF", "EditEsp", "EditApl"})
        field(QLatin1String(name))->clear();
    Table &products = *m_dm.TbProdutos;
    TableModel *full = listModel(m_views.grid1);
    full->setOrder(QStringLiteral("CODIGO"));
    const QString code = field(QStringLiteral("EditCodigo"))->text().trimmed();
    const int row = full->findRow({QStringLiteral("CODIGO")}, {code}, LocateOptions{true, false});
    if (row < 0) {
        prompts().error(QStringLiteral("Código não cadastrado."));
        return;
    }
    showResultList(false);
    products.moveToRow(row);
    m_views.grid1->setFocus();
    SelecionarVarios(m_views.grid1);
    refreshItem();
}

void CatalogBrowser::applyRows(std::vector<quint32> rows)
{
    // Replaces the result table's rows, then shows how many there are.
    m_dm.TbFiltro->setRowIds(std::move(rows));
    m_views.label8->setText(CountText + QString::number(m_dm.TbFiltro->rowCount()));
    m_views.label8->setVisible(true);
}

// Results keep the browse order, because the filter runs over browseOrder. The first result
// becomes current and its run is selected. On an empty result the item views are refreshed only
// when clearPanelsWhenEmpty is set, and the message comes after that.
void CatalogBrowser::showResult(const SearchQuery &query, bool clearPanelsWhenEmpty, const QString &emptyMessage)
{
    applyRows(m_search->filter(m_dm.browseOrder(), query));
    showResultList(true);
    m_dm.TbFiltro->first();
    setCurrentRow(m_views.grid2, m_dm.TbFiltro->position());
    SelecionarVarios(m_views.grid2);
    m_views.grid2->setFocus();
    if (m_dm.TbFiltro->rowCount() > 0 || clearPanelsWhenEmpty)
        refreshItem(); // with nothing selected the item views clear themselves
    if (m_dm.TbFiltro->rowCount() == 0)
        prompts().error(emptyMessage);
}

void CatalogBrowser::buscaCompleta()
{
    QLineEdit *edit = field(QStringLiteral("EditEsp"));
    // Only a fully empty text is rejected. Example: a text of one space splits into two empty
    // words, and each becomes a clause with the pattern "%%".
    if (edit->text().isEmpty()) {
        prompts().error(QStringLiteral("Preencha o campo de busca com pelo menos uma palavra."));
        edit->setFocus();
        return;
    }
    showResult(SearchQuery::completeSearch(edit->text()), true, QStringLiteral("Busca não encontrou nenhum registro."));
}

// F8 is a lookup, not a filter. It moves to the first row whose NUMFAB matches the typed text
// inside whichever list is showing. The full list is switched to NUMFAB order even when the result
// list is the one searched.
void CatalogBrowser::buscaNumeroFabrica()
{
    for (const char *name : {"EditCodigo", "EditEsp", "EditApl"})
        field(QLatin1String(name))->clear();
    Table &products = *m_dm.TbProdutos;
    TableModel *full = listModel(m_views.grid1);
    full->setOrder(QStringLiteral("NUMFAB"));
    const QString typed = field(QStringLiteral("EditNDF"))->text();
    const LocateOptions prefix{true, true};
    if (resultListShown()) {
        // In the result list the typed text is used as it is; the full-list branch below trims it.
        const int row = m_dm.TbFiltro->findRow({QStringLiteral("NUMFAB")}, {typed}, prefix);
        if (row < 0) {
            prompts().error(QStringLiteral("Número de fábrica não encontrado. Tecle F5 para "
                                           "Reorganizar e pesquise novamente."));
            return;
        }
        m_dm.TbFiltro->moveToRow(row);
        m_views.grid2->setFocus();
        SelecionarVarios(m_views.grid2);
    } else {
        const int row = full->findRow({QStringLiteral("NUMFAB")}, {typed.trimmed()}, prefix);
        if (row < 0) {
            prompts().error(QStringLiteral("Número de fábrica não encontrado."));
            return;
        }
        products.moveToRow(row);
        m_views.grid1->setFocus();
        SelecionarVarios(m_views.grid1);
    }
    refreshItem();
}

// F9 filters on the factory number with the words in the typed order. It then tries to land on a
// result whose NUMFAB matches the trimmed text, and otherwise on the first result.
void CatalogBrowser::ExecutaBusca_F9()
{
    QLineEdit *edit = field(QStringLiteral("EditNDFAv"));
    if (edit->text().isEmpty()) {
        prompts().error(QStringLiteral("Preencha o valor para busca"));
        edit->setFocus();
        return;
    }
    applyRows(m_search->filter(m_dm.browseOrder(), SearchQuery::advancedFactoryNumber(edit->text())));
    Table &result = *m_dm.TbFiltro;
    if (result.rowCount() > 0 && !result.locate({QStringLiteral("NUMFAB")}, {edit->text().trimmed()}, LocateOptions{true, true}))
        result.first();
    showResultList(true);
    setCurrentRow(m_views.grid2, result.position());
    SelecionarVarios(m_views.grid2);
    m_views.grid2->setFocus();
    // Unlike showResult, the item views are refreshed even when nothing was found.
    refreshItem();
    if (result.rowCount() == 0)
        prompts().error(
            QStringLiteral("Busca pelo Número de Fábrica não encontrou nenhum registro."));
}

// The number and group fields are cleared first, so only name and application apply. One of the
// two may be empty; its pattern is then "%%".
void CatalogBrowser::buscaNomeAplicacao()
{
    field(QStringLiteral("EditNDFAvF10"))->clear();
    field(QStringLiteral("EditGrupo"))->clear();
    const QString name = field(QStringLiteral("EditEspAv"))->text();
    const QString application = field(QStringLiteral("EditApl"))->text();
    if (name.isEmpty() && application.isEmpty()) {
        prompts().error(QStringLiteral(
            "Preencha pelo menos o campo de nome ou aplicação/característica para busca."));
        field(QStringLiteral("EditEspAv"))->setFocus();
        return;
    }
    // An empty result here leaves the item views as they were.
    showResult(SearchQuery::nameAndApplication(name, application), false,
               QStringLiteral("Busca não encontrou nenhum registro."));
}

// Any one of the four fields is enough. Empty ones still add a clause with the pattern "%%".
void CatalogBrowser::buscaQuatroCampos()
{
    const QString name = field(QStringLiteral("EditEspAv"))->text();
    const QString application = field(QStringLiteral("EditApl"))->text();
    const QString number = field(QStringLiteral("EditNDFAvF10"))->text();
    const QString group = field(QStringLiteral("EditGrupo"))->text();
    if (name.isEmpty() && application.isEmpty() && number.isEmpty() && group.isEmpty()) {
        prompts().error(QStringLiteral("Preencha pelo menos um dos quatro campos para busca."));
        field(QStringLiteral("EditEspAv"))->setFocus();
        return;
    }
    showResult(SearchQuery::fourFields(name, application, group, number), true,
               QStringLiteral("Busca não encontrou nenhum registro."));
}

// New items are those registered in the last 90 days before m_today. Example: on 2 March, items
// registered since 3 December are shown. The count goes on the button instead of label8. An empty
// result shows the message and then returns to the full list through Reorganizar.
void CatalogBrowser::Lancamentos()
{
    applyRows(m_search->filter(m_dm.browseOrder(), SearchQuery::newItems(m_today().addDays(-90))));
    m_views.label8->setVisible(false);
    const int count = m_dm.TbFiltro->rowCount();
    m_newItems->setText(QStringLiteral("Lançamentos: ") + QString::number(count));
    LimparBuscas();
    showResultList(true);
    m_dm.TbFiltro->first();
    setCurrentRow(m_views.grid2, m_dm.TbFiltro->position());
    m_views.grid2->setFocus();
    if (count == 0) {
        prompts().error(QStringLiteral("Busca não encontrou nenhum registro."));
        Reorganizar();
        return;
    }
    SelecionarVarios(m_views.grid2);
    refreshItem();
}

void CatalogBrowser::grupos()
{
    // Without a groups window the F11 key does nothing.
    if (!m_groupsWindow)
        return;
    const QString group = selectedItem().text(QStringLiteral("GRUPO"));
    QString grupo, montadora, segmento;
    // The window starts from the selected item's GRUPO. It fills the three filters and returns
    // true to apply them; on false the lists stay and only the item is refreshed.
    if (m_groupsWindow(group, &grupo, &montadora, &segmento)) {
        applyRows(m_search->filter(m_dm.browseOrder(), SearchQuery::groups(grupo, montadora, segmento)));
        showResultList(true);
        m_dm.TbFiltro->first();
        setCurrentRow(m_views.grid2, m_dm.TbFiltro->position());
        LimparBuscas();
        m_views.grid2->setFocus();
        SelecionarVarios(m_views.grid2);
    }
    refreshItem();
}

// ------------------------------------------------------------------ labels list

void CatalogBrowser::incluirEtiqueta()
{
    const RowRef item = selectedItem();
    // An invalid item (no row under the cursor) adds nothing.
    if (!item.isValid())
        return;
    const Table &source = *item.table;
    const int row = item.rowId;
    const auto value = [&](const char *name) { return source.value(row, source.field(QLatin1String(name))); };
    const QString code = source.text(row, source.field(QStringLiteral("CODIGO")));
    Table &labels = *m_dm.TbEtiquetas;
    // Each code is listed at most once.
    if (labels.findRow({QStringLiteral("CODIGO")}, {code}) >= 0) {
        prompts().error(QStringLiteral("O item selecionado já se encontra na lista de etiquetas."));
        return;
    }
    labels.append();
    labels.setField(QStringLiteral("CODIGO"), code);
    labels.setField(QStringLiteral("DESCRICAO"), value("ESPECIF"));
    labels.setField(QStringLiteral("APLICAC"), value("APLICAC"));
    labels.setField(QStringLiteral("GRUPO"), value("GRUPO"));
    labels.setField(QStringLiteral("NUMFAB"), value("NUMFAB"));
    labels.post();
    try {
        m_dm.saveUserTable(&labels);
    } catch (const Error &e) {
        // Not saved: the row is taken back so the list matches its file.
        labels.removeRow(labels.findRow({QStringLiteral("CODIGO")}, {code}));
        prompts().error(e.message());
        return;
    }
    emit labelsChanged();
    prompts().information(QStringLiteral("O item ") + code +
                          QStringLiteral(" foi incluido na lista de etiquetas com sucesso."));
}

// ------------------------------------------------------------------ the dispatcher

void CatalogBrowser::TeclaBusca(int key)
{
    // F3, F4, Insert, Plus and O belong to the main window and are passed on through
    // windowKeyPressed.
    switch (key) {
    case Qt::Key_E: incluirEtiqueta(); break;
    case Qt::Key_F5: Reorganizar(); break;
    case Qt::Key_F6: switchMode(Mode::Codigo); break;
    case Qt::Key_F7: switchMode(Mode::Completa); break;
    case Qt::Key_F8: switchMode(Mode::NumFab); break;
    case Qt::Key_F9: switchMode(Mode::NumFabAvancado); break;
    case Qt::Key_F2:
    case Qt::Key_F10: switchMode(Mode::NomeAplicacao); break;
    case Qt::Key_F11: grupos(); break;
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_Insert:
    case Qt::Key_Plus:
    case Qt::Key_O: emit windowKeyPressed(key); break;
    default: break;
    }
}

// Returns true when the key was used here and must not reach the widget. Example: in a search
// field a typed E or O returns false and goes into the text, while in a list E adds the label.
bool CatalogBrowser::translateAndDispatch(QObject *source, QKeyEvent *event)
{
    const bool inList = source == m_views.grid1 || source == m_views.grid2;
    int key = event->key();
    // 1. Shift with "=" is the keypad plus; 2. so is R in the lists.
    if ((key == Qt::Key_Equal && (event->modifiers() & Qt::ShiftModifier)) || key == Qt::Key_Plus)
        key = Qt::Key_Plus;
    if (inList && key == Qt::Key_R)
        key = Qt::Key_Plus;
    // 3. Left and Right page the photos in the lists, never the columns.
    if (inList && (key == Qt::Key_Left || key == Qt::Key_Right))
        return true;
    // 4. E and O are typed into the search fields.
    if (!inList && (key == Qt::Key_E || key == Qt::Key_O))
        return false;
    // 5. F10 is F2.
    if (key == Qt::Key_F10)
        key = Qt::Key_F2;
    static const int handled[] = {Qt::Key_E, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                                  Qt::Key_F9, Qt::Key_F2, Qt::Key_F11, Qt::Key_Insert, Qt::Key_Plus, Qt::Key_O};
    // Any key outside this set reaches the widget untouched.
    if (std::find(std::begin(handled), std::end(handled), key) == std::end(handled))
        return false;
    // Ctrl or Alt with E or O is left to shortcuts and captions.
    if ((key == Qt::Key_E || key == Qt::Key_O) && event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    TeclaBusca(key);
    return true;
}

bool CatalogBrowser::eventFilter(QObject *watched, QEvent *event)
{
    // Non-null only for the grids themselves. Viewport events fall through to the base filter.
    auto *grid = qobject_cast<QTableView *>(watched);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Moves to the edge of the current run first. The view's own Up or Down then goes one row
        // further.
        if (grid && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier)
            moveByProduct(grid, key->key()); // the list's own move then lands on the next product
        if (grid && key->key() == Qt::Key_A)
            return true; // the zoom opens on key-up; the list must not jump to an "A" row
        if (grid && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (grid == m_views.grid1 || m_dm.TbFiltro->rowCount() > 0)
                emit zoomRequested(false);
            return true;
        }
        if (translateAndDispatch(watched, key))
            return true;
    } else if (event->type() == QEvent::KeyRelease && grid) {
        // Keys after which the item views are refreshed once the key is released.
        static const int moves[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Up, Qt::Key_Down};
        const int released = static_cast<QKeyEvent *>(event)->key();
        if (released == Qt::Key_Right || released == Qt::Key_Left)
            emit photoPageRequested(released == Qt::Key_Right ? 1 : -1);
        // Only the plain letter: Alt+A and Ctrl+A belong to captions and the system.
        if (released == Qt::Key_A && !(static_cast<QKeyEvent *>(event)->modifiers() &
                                       (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            emit zoomRequested(true);
        // After any key release in a list the run around the current row is selected again, for
        // example when the view's Up lands on the last row of the previous run.
        SelecionarVariosDuasDirecoes(grid);
        if (std::find(std::begin(moves), std::end(moves), static_cast<QKeyEvent *>(event)->key()) != std::end(moves))
            refreshItem();
    } else if (event->type() == QEvent::FocusIn && grid) {
        SelecionarVariosDuasDirecoes(grid);
    }
    return QObject::eventFilter(watched, event);
}

// ------------------------------------------------------------------ runs of rows

void CatalogBrowser::SelecionarVarios(QTableView *grid)
{
    // Selects from the current row forward to the end of its run. Example: rows 4 to 6 share code
    // "123.45". Current row 4 selects rows 4 to 6 across all columns, and current row 5 selects
    // rows 5 to 6 only.
    auto *selection = grid->selectionModel();
    if (!selection || !grid->model())
        return;
    selection->clearSelection();
    const TableModel &list = *listModel(grid);
    const Table &table = *list.table();
    const int start = listRow(grid);
    if (start < 0)
        return;
    const QString code = runCode(table, list.rowIdAt(start));
    int end = start;
    while (end + 1 < list.rowCount() && runCode(table, list.rowIdAt(end + 1)) == code)
        ++end;
    const QAbstractItemModel *model = grid->model();
    selection->select(QItemSelection(model->index(start, 0), model->index(end, model->columnCount() - 1)),
                      QItemSelectionModel::Select);
}

// Extends the selection both ways. With rows 4 to 6 sharing a code, current row 5 selects rows 4
// to 6.
void CatalogBrowser::SelecionarVariosDuasDirecoes(QTableView *grid)
{
    auto *selection = grid->selectionModel();
    if (!selection || !grid->model())
        return;
    const TableModel &list = *listModel(grid);
    const Table &table = *list.table();
    const int current = listRow(grid);
    if (current < 0)
        return;
    const QString code = runCode(table, list.rowIdAt(current));
    int start = current, end = current;
    while (end + 1 < list.rowCount() && runCode(table, list.rowIdAt(end + 1)) == code)
        ++end;
    while (start > 0 && runCode(table, list.rowIdAt(start - 1)) == code)
        --start;
    const QAbstractItemModel *model = grid->model();
    selection->clearSelection();
    selection->select(QItemSelection(model->index(start, 0), model->index(end, model->columnCount() - 1)),
                      QItemSelectionModel::Select);
}

// Example: rows 4 to 6 share a code and row 4 is current. Down moves here to 6, and the view's own
// Down then reaches 7, the next product. Up from 5 moves here to 4, and the view then goes to 3.
void CatalogBrowser::moveByProduct(QTableView *grid, int key)
{
    const TableModel &list = *listModel(grid);
    const Table &table = *list.table();
    int pos = listRow(grid);
    if (pos < 0)
        return;
    const QString code = runCode(table, list.rowIdAt(pos));
    if (key == Qt::Key_Down) {
        while (pos + 1 < list.rowCount() && runCode(table, list.rowIdAt(pos + 1)) == code)
            ++pos;
    } else {
        while (pos > 0 && runCode(table, list.rowIdAt(pos - 1)) == code)
            --pos;
    }
    setCurrentRow(grid, pos);
}

void CatalogBrowser::titleClicked(QTableView *grid, int column)
{
    static const QStringList sortable = {QStringLiteral("ESPECIF"), QStringLiteral("APLICAC"), QStringLiteral("CODIGO"),
                                         QStringLiteral("NUMFAB")};
    const auto *model = grid->model();
    // The field name comes from TableModel::headerData's UserRole.
    const QString field = model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
    if (!sortable.contains(field))
        return;
    TableModel *list = listModel(grid);
    // Only the full list is reordered, and a field without an index gets one first. The result
    // list keeps its order and only has its selection refreshed.
    if (grid == m_views.grid1) {
        // The list takes the clicked field's order; a field without an index gets one. The
        // table's own order stays as it is.
        Table &table = *list->table();
        if (!table.indexDef(field))
            table.addIndex(IndexDef{field, {field}, false});
        list->setOrder(field);
    }
    setCurrentRow(grid, listRow(grid));
    SelecionarVarios(grid);
}

} // namespace vorpex
