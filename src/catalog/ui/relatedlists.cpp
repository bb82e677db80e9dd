/*
 * Shows three lists tied to the selected product: its factory numbers, similar items and suggested
 * items, each a KeyRangeModel over a data table. atualizar stores the item's code and re-keys all
 * three models, and each model reset puts its view on the first row. The views' key presses, key
 * releases and double clicks are filtered here. Enter or a double click makes the catalog browser
 * search for the current row, copy commands put a field on the clipboard, and search keys go to
 * the browser's TeclaBusca. The column headings get tooltips that name the current code.
 */
#include "catalog/ui/relatedlists.h"

#include "catalog/keyrangemodel.h"
#include "catalog/ui/catalogbrowser.h"
#include "catalog/ui/productrowdelegate.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "widgets/listview.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

namespace vorpex {

namespace {

// Columns and default widths of the three lists.
const QVector<ListColumn> NumFabColumns = {
    {QStringLiteral("NUMFAB"), QStringLiteral("Núm. Fábrica"), 179}};
const QVector<ListColumn> SimilarColumns = {
    {QStringLiteral("CODSIMILA"), QStringLiteral("Código"), 58},
    {QStringLiteral("ESPECIF"), QStringLiteral("Especificação"), 225},
    {QStringLiteral("GRUPO"), QStringLiteral("Marca"), 140},
    {QStringLiteral("Preco"), QStringLiteral("Preço"), 80},
    {QStringLiteral("PreAnt"), QStringLiteral("Preço Promo."), 80},
    {QStringLiteral("Saldo"), QStringLiteral("Saldo"), 80},
    {QStringLiteral("NUMFAB"), QStringLiteral("Núm. Fábrica"), 176}};
const QVector<ListColumn> SuggestedColumns = {
    {QStringLiteral("SUGERIDO"), QStringLiteral("Código"), 64},
    {QStringLiteral("ESPECIF_SUGERIDO"), QStringLiteral("Especificação"), 700}};

// The keys the dispatcher acts on, after translation.
constexpr int DispatcherKeys[] = {Qt::Key_E,      Qt::Key_F3,   Qt::Key_F4, Qt::Key_F5, Qt::Key_F6,
                                  Qt::Key_F7,     Qt::Key_F8,   Qt::Key_F9, Qt::Key_F2, Qt::Key_F11,
                                  Qt::Key_Insert, Qt::Key_Plus, Qt::Key_O};

} // namespace

RelatedLists::RelatedLists(Session &session, CatalogBrowser &browser, const Views &views,
                           QWidget *parent)
    : QObject(parent)
    , m_session(session)
    , m_browser(browser)
    , m_dispatch([&browser](int key) { browser.TeclaBusca(key); })
{
    TDmDados &dm = session.dm();
    // Each model is keyed on the named field of its table and re-keyed through setKey when the
    // item changes; its columns come from the tables above.
    m_numFab = new KeyRangeModel(dm.TbNumFab, QStringLiteral("CODIGO"), NumFabColumns, this);
    m_similares =
        new KeyRangeModel(dm.TbSimilaridades2, QStringLiteral("CODORIGINAL"), SimilarColumns, this);
    m_sugestoes =
        new KeyRangeModel(dm.TbSugestoes, QStringLiteral("COMPRADO"), SuggestedColumns, this);

    // prepare either adopts a view the window supplies or builds one with the given name under
    // parent.
    m_views.numerosFabrica =
        prepare(views.numerosFabrica, QStringLiteral("DBGrid3"), m_numFab, parent);
    m_views.similares = prepare(views.similares, QStringLiteral("DBGrid5"), m_similares, parent);
    m_views.sugestoes = prepare(views.sugestoes, QStringLiteral("DBGrid6"), m_sugestoes, parent);
    // The similar items keep the standard drawing.
    m_views.numerosFabrica->setItemDelegate(new SelectedRowDelegate(m_views.numerosFabrica));
    m_views.sugestoes->setItemDelegate(new SelectedRowDelegate(m_views.sugestoes));

    // Each copy command becomes a context-menu entry of its list; the similar list gets two
    // entries.
    addAction(m_views.numerosFabrica, QStringLiteral("CopiarNumeroFabrica"),
              QStringLiteral("Copiar Número de Fábrica"), &RelatedLists::copiarNumeroFabrica);
    addAction(m_views.sugestoes, QStringLiteral("CopiarCodigoSugerido"),
              QStringLiteral("Copiar Código do Item Sugerido"),
              &RelatedLists::copiarCodigoSugerido);
    addAction(m_views.similares, QStringLiteral("CopiarCodigoSimilar"),
              QStringLiteral("Copiar Código do Item Similar"), &RelatedLists::copiarCodigoSimilar);
    addAction(m_views.similares, QStringLiteral("CopiarNumerosFabricaSimilar"),
              QStringLiteral("Copiar Números de Fábrica do Item Similar"),
              &RelatedLists::copiarNumerosFabricaSimilar);

    m_similaresHeading = new QLabel(QStringLiteral("Itens Similares"), parent);
    m_similaresHeading->setObjectName(QStringLiteral("lblItensSimilares"));
    m_sugeridosHeading = new QLabel(QStringLiteral("Itens Sugeridos"), parent);
    m_sugeridosHeading->setObjectName(QStringLiteral("lblItensSugeridos"));
    // The filter on the headings refreshes their tooltips when the mouse enters them.
    for (QLabel *heading : {m_similaresHeading, m_sugeridosHeading})
        heading->installEventFilter(this);
    // A screen reader names each list by its heading (the factory numbers by their column).
    m_views.similares->setAccessibleName(m_similaresHeading->text());
    m_views.sugestoes->setAccessibleName(m_sugeridosHeading->text());
    m_views.numerosFabrica->setAccessibleName(QStringLiteral("Núm. Fábrica"));
}

RelatedLists::~RelatedLists() = default;

QTableView *RelatedLists::prepare(QTableView *view, const QString &name, KeyRangeModel *model,
                                  QWidget *parent)
{
    QList<int> widths;
    // Example: a supplied view whose model already has 7 columns keeps its 7 widths for the
    // similar list. A view with another column count, or with no model, takes the defaults from
    // the column tables.
    if (!view) {
        view = makeListView(name, parent);
    } else if (view->model() && view->model()->columnCount() == model->columnCount()) {
        // Widths the window already restored stay.
        for (int c = 0; c < model->columnCount(); ++c)
            widths << view->columnWidth(c);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    // Widths are set after setModel because the header takes its sections from the new model.
    view->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnWidth(c, widths.isEmpty() ? model->columns()[c].width : widths[c]);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both the view and its viewport are filtered, because key events arrive on the view and mouse
    // events on the viewport.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // Like a grid on a range, the list stands on its first row.
    connect(model, &QAbstractItemModel::modelReset, view,
            [this, view, model]() { follow(view, model); });
    return view;
}

void RelatedLists::follow(QTableView *view, KeyRangeModel *model)
{
    // An empty list has no first row, so its selection is left as it is.
    if (model->rowCount() == 0)
        return;
    // ClearAndSelect with Rows selects the whole first row and makes it current, so copy and jump
    // act on it.
    view->selectionModel()->setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollToTop();
}

void RelatedLists::addAction(QTableView *view, const QString &name, const QString &text,
                             void (RelatedLists::*command)())
{
    auto *action = new QAction(text, view);
    action->setObjectName(name);
    // command is a member pointer, so this one helper wires any of the four copy commands.
    connect(action, &QAction::triggered, this, command);
    view->addAction(action);
}

// ------------------------------------------------------------------ following the item

void RelatedLists::AtualizaSimilaridades()
{
    m_similares->setKey(selectedCode());
}

void RelatedLists::AtualizaNumerosFabrica()
{
    m_numFab->setKey(selectedCode());
}

void RelatedLists::AtualizaSugestoes()
{
    m_sugestoes->setKey(selectedCode());
}

void RelatedLists::atualizar(const RowRef &item)
{
    // m_code holds the code of the item last passed in. The three lists are then re-keyed one
    // after another.
    m_code = item.text(QStringLiteral("CODIGO"));
    AtualizaSimilaridades();
    AtualizaNumerosFabrica();
    AtualizaSugestoes();
}

QString RelatedLists::similaresHint(const QString &code)
{
    // Example: code 1234 gives a hint ending in "substituir o item 1234.".
    return QStringLiteral("Visualize aqui os itens que podem\nsubstituir o item ") + code +
           QStringLiteral(".");
}

QString RelatedLists::sugeridosHint(const QString &code)
{
    return QStringLiteral("Visualize aqui os itens que são frequentemente\ncomprados juntos com "
                          "o item ") +
           code + QStringLiteral(".");
}

// ------------------------------------------------------------------ jumps

QString RelatedLists::currentText(QTableView *view, const QString &field) const
{
    // The cast relies on prepare having given each of the three views a KeyRangeModel.
    const auto *model = static_cast<const KeyRangeModel *>(view->model());
    return model->text(view->currentIndex().row(), field);
}

void RelatedLists::buscarNumeroFabrica()
{
    const QString number = currentText(m_views.numerosFabrica, QStringLiteral("NUMFAB"));
    // Switches the browser to the advanced factory-number search, fills its field with the number
    // and runs that search through the F9 action.
    m_browser.switchMode(CatalogBrowser::Mode::NumFabAvancado);
    m_browser.field(QStringLiteral("EditNDFAv"))->setText(number);
    m_browser.ExecutaBusca_F9();
}

void RelatedLists::buscarSimilar()
{
    const QString code = currentText(m_views.similares, QStringLiteral("CODSIMILA"));
    // The similar item's code becomes a plain code search, run through the F6 action;
    // buscarSugerido does the same with the suggested code.
    m_browser.switchMode(CatalogBrowser::Mode::Codigo);
    m_browser.field(QStringLiteral("EditCodigo"))->setText(code);
    m_browser.ExecutaBusca_F6();
}

void RelatedLists::buscarSugerido()
{
    const QString code = currentText(m_views.sugestoes, QStringLiteral("SUGERIDO"));
    m_browser.switchMode(CatalogBrowser::Mode::Codigo);
    m_browser.field(QStringLiteral("EditCodigo"))->setText(code);
    m_browser.ExecutaBusca_F6();
}

void RelatedLists::jump(QTableView *view)
{
    // Any view other than the first two is taken to be the suggestions list.
    if (view == m_views.numerosFabrica)
        buscarNumeroFabrica();
    else if (view == m_views.similares)
        buscarSimilar();
    else
        buscarSugerido();
}

// ------------------------------------------------------------------ copy commands

void RelatedLists::copy(QTableView *view, const QString &field, const QString &nothingSelected)
{
    const auto *model = static_cast<const KeyRangeModel *>(view->model());
    // With no current index the row is -1; a row whose id is negative shows the message instead of
    // copying.
    const int row = view->currentIndex().row();
    if (model->rowIdAt(row) < 0) {
        m_session.prompts().information(nothingSelected);
        return;
    }
    QGuiApplication::clipboard()->setText(model->text(row, field));
}

void RelatedLists::copiarNumeroFabrica()
{
    copy(m_views.numerosFabrica, QStringLiteral("NUMFAB"),
         QStringLiteral("Não foi possível copiar o número de fábrica pois nenhum número foi "
                        "selecionado."));
}

void RelatedLists::copiarCodigoSugerido()
{
    copy(m_views.sugestoes, QStringLiteral("SUGERIDO"),
         QStringLiteral("Não foi possível copiar o código pois nenhum item sugerido foi "
                        "selecionado."));
}

void RelatedLists::copiarCodigoSimilar()
{
    copy(m_views.similares, QStringLiteral("CODSIMILA"),
         QStringLiteral("Não foi possível copiar o código pois nenhum item similar foi "
                        "selecionado."));
}

void RelatedLists::copiarNumerosFabricaSimilar()
{
    copy(m_views.similares, QStringLiteral("NUMFAB"),
         QStringLiteral("Não foi possível copiar os números de fábrica pois nenhum item similar "
                        "foi selecionado."));
}

// ------------------------------------------------------------------ keys and mouse

bool RelatedLists::listKey(QTableView *view, QKeyEvent *event)
{
    int key = event->key();
    // Left and Right page the photos of the product lists, never the columns here.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return true;
    // Enter jumps only when the list has rows, but it is consumed either way so the view does not
    // move.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (view->model()->rowCount() > 0)
            jump(view);
        return true;
    }
    // A's key-up opens the zoom; its key-down must not move the list.
    if (key == Qt::Key_A && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    // Shift+= and Plus both become Key_Plus, and F10 becomes F2, before the dispatcher lookup, so
    // the same browser command runs for either key.
    if ((key == Qt::Key_Equal && (event->modifiers() & Qt::ShiftModifier)) || key == Qt::Key_Plus)
        key = Qt::Key_Plus;
    if (key == Qt::Key_F10)
        key = Qt::Key_F2;
    // Keys outside DispatcherKeys go on to the view's own handling.
    if (std::find(std::begin(DispatcherKeys), std::end(DispatcherKeys), key) ==
        std::end(DispatcherKeys))
        return false;
    // E or O with Ctrl or Alt is not dispatched and reaches the view unchanged.
    if ((key == Qt::Key_E || key == Qt::Key_O) &&
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    m_dispatch(key);
    return true;
}

bool RelatedLists::eventFilter(QObject *watched, QEvent *event)
{
    // This Enter is the mouse entering a widget. The hint is rebuilt each time, so it names the
    // code at that moment, and returning false lets the label handle the event too.
    if (event->type() == QEvent::Enter) {
        if (watched == m_similaresHeading)
            m_similaresHeading->setToolTip(similaresHint(selectedCode()));
        else if (watched == m_sugeridosHeading)
            m_sugeridosHeading->setToolTip(sugeridosHint(selectedCode()));
        return false;
    }
    QTableView *view = nullptr;
    // A view is matched through itself or its viewport, since both carry the filter.
    for (QTableView *v : {m_views.numerosFabrica, m_views.similares, m_views.sugestoes})
        if (watched == v || watched == v->viewport())
            view = v;
    if (!view)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Only keys sent to the view itself reach listKey; a true result consumes them.
        return watched == view && listKey(view, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a release of A without Ctrl or Alt opens the zoom, and only when a zoom handler is
        // set. Auto-repeat releases are skipped, so holding A opens it once, on the final release.
        if (watched == view && key->key() == Qt::Key_A && !key->isAutoRepeat() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_zoom)
            m_zoom();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Also on an empty list, which then searches an empty value.
        if (watched == view->viewport() &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            jump(view);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vorpex
