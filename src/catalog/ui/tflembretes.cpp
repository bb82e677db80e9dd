/*
 * Lists the store's reminders from TbLembretes for one of three views and lets the user delete one
 * reminder or all of them. ReminderListModel holds only table row ids and reads every cell from
 * the table in place. refresh is the only place the ids change: it asks Reminders for the checked
 * view and the store, resets the model and selects the first row. View clicks, deletions and each
 * show requested by the program all go through refresh. Deletions, and marking reminders read on
 * close, emit countChanged so the main window can update its counter.
 */
#include "catalog/ui/tflembretes.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/table.h"
#include "data/tablemodel.h"
#include "widgets/listview.h"
#include "widgets/textroom.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vorpex {

// The rows of one view, read from the reminder table in place.
class ReminderListModel : public QAbstractTableModel
{
public:
    // Each column's field name is turned into the table's field index once, so data() does not
    // look names up. m_fields matches m_columns position by position.
    ReminderListModel(const Table &table, const QVector<ListColumn> &columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_table(table)
        , m_columns(columns)
    {
        for (const ListColumn &c : columns)
            m_fields << table.field(c.field);
    }

    // A full model reset is used because a new view or a deletion replaces the whole id list.
    void setRows(std::vector<int> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Converts a view row into a table row id. Any row outside the list, including -1 from an
    // invalid current index, gives -1.
    int rowIdAt(int row) const
    {
        return row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : -1;
    }
    QString text(int row, const QString &field) const
    {
        const int rowId = rowIdAt(row);
        // Passing 0 as the last argument returns the whole cell text, not the cut display text. An
        // unknown row gives an empty string.
        return rowId < 0 ? QString() : cellText(m_table, rowId, m_table.field(field), 0);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is a flat table, so a valid parent has no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return cellText(m_table, rowIdAt(index.row()), m_fields.value(index.column()),
                            CellCharacters);
        // A description cut with "…" is whole in the hint.
        if (role == Qt::ToolTipRole &&
            m_columns.value(index.column()).field == QLatin1String("ESPECIF"))
            return cellText(m_table, rowIdAt(index.row()), m_fields.value(index.column()), 0);
        // The store balance is right-aligned; every other cell uses the view's default alignment.
        if (role == Qt::TextAlignmentRole &&
            m_columns.value(index.column()).field == QLatin1String("SALDO_LOJA"))
            return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignRight);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the horizontal header gets titles; the vertical header has none.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_columns.value(section).title;
        return {};
    }

private:
    // The model keeps a reference, so the reminder table must live longer than the model.
    const Table &m_table;
    QVector<ListColumn> m_columns;
    QVector<int> m_fields;
    // Table row ids in the order Reminders returned them; the model's row n shows m_rows[n].
    std::vector<int> m_rows;
};

namespace {

// Starting size; the constructor widens it once the column widths are known.
constexpr QSize WindowSize(740, 413);
// Used both for the layout margins and for the width calculation, so the two always agree.
constexpr int ListMargin = 14;

// With auto-default off, Enter pressed in the grid does not press one of these buttons as the
// dialog's default.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

} // namespace

TfLembretes::TfLembretes(TDmDados &dm, Prompts &prompts, const QString &store,
                         std::function<QDate()> today, QWidget *parent)
    : FramedWindow(QStringLiteral("TfLembretes"),
                   QStringLiteral("Lembretes de Itens que voltaram a estar disponíveis"),
                   WindowSize, parent)
    , m_reminders(dm)
    , m_prompts(prompts)
    , m_store(store)
    , m_today(std::move(today))
{
    auto *excluirButton = button(QStringLiteral("btnExcPed"), QStringLiteral("Excluir"), this);
    connect(excluirButton, &QPushButton::clicked, this, &TfLembretes::excluir);
    auto *excluirTodosButton =
        button(QStringLiteral("SpeedButton1"), QStringLiteral("Excluir Todos"), this);
    connect(excluirTodosButton, &QPushButton::clicked, this, &TfLembretes::excluirTodos);

    auto *viewBox = new QGroupBox(QStringLiteral("Visualizar: "), this);
    viewBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto *viewLayout = new QHBoxLayout(viewBox);
    // Button ids 0 to 2 are cast straight to ReminderView in view() and applyView, so they must
    // stay in the enum's order.
    m_views = new QButtonGroup(this);
    const QStringList names{QStringLiteral("Disponíveis e não Lidos"), QStringLiteral("Pendentes"),
                            QStringLiteral("Todos")};
    for (int i = 0; i < names.size(); ++i) {
        auto *radio = new QRadioButton(names[i], viewBox);
        radio->setObjectName(QStringLiteral("rbVisualizar%1").arg(i));
        m_views->addButton(radio, i);
        viewLayout->addWidget(radio, 1);
    }
    m_views->button(0)->setChecked(true);
    // idClicked fires only when the user clicks. The setChecked call in applyView does not fire
    // it, so applyView does not call itself again.
    connect(m_views, &QButtonGroup::idClicked, this,
            [this](int id) { applyView(ReminderView(id)); });

    m_grid = makeListView(QStringLiteral("DBGrid1"), this);
    m_grid->setAccessibleName(QStringLiteral("Lembretes"));
    // The given widths, the default ones and the dates' as wide as their texts need.
    const QVector<ListColumn> columns = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 74},
        {QStringLiteral("ESPECIF"), QStringLiteral("Especificação"), 195},
        {QStringLiteral("GRUPONOME"), QStringLiteral("Grupo"), 100},
        {QStringLiteral("DTPEDIDO"), QStringLiteral("Pedido em"), 80},
        {QStringLiteral("DTCHEGADA"), QStringLiteral("Disponível em"), 94},
        {QStringLiteral("DTLEITURA"), QStringLiteral("Lido em"), 80},
        {QStringLiteral("SALDO_LOJA"), QStringLiteral("Estoque Loja"), 64}};
    // The model is parented to the grid, so it is deleted with the grid.
    m_model = new ReminderListModel(*dm.TbLembretes, columns, m_grid);
    m_grid->setModel(m_model);
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    TextRoom::fitColumns(m_grid, {{TextRoom::LongestCode},
                                  {},
                                  {TextRoom::LongestBrand},
                                  {},
                                  {},
                                  {},
                                  {TextRoom::LongestBalance}});
    // The given widths need more room in this font than the window was drawn with: it widens
    // until every column fits, the description at its width. The description then takes what
    // the others leave (less beside a scroll bar), so the store balance stays inside the list.
    int needed = 0;
    for (int c = 0; c < columns.size(); ++c)
        needed += m_grid->columnWidth(c);
    // With the given widths (74+195+100+80+94+80+64 = 687), the window must be at least 687 + 28
    // of margins + twice the grid's frame wide, plus whatever fitColumns added.
    widenTo(needed + 2 * ListMargin + 2 * m_grid->frameWidth());
    fillWidthWith(m_grid, 1);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(excluirButton);
    top->addWidget(excluirTodosButton);
    top->addSpacing(12);
    top->addWidget(viewBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ListMargin, HeadingHeight + 10, ListMargin, 12);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    applyTheme();
}

TfLembretes::~TfLembretes() = default;

ReminderView TfLembretes::view() const
{
    // checkedId is -1 when no button is checked; clamping turns that into view 0.
    return ReminderView(std::max(0, m_views->checkedId()));
}

int TfLembretes::rowCount() const
{
    return m_model->rowCount();
}

QString TfLembretes::cell(int row, const QString &field) const
{
    return m_model->text(row, field);
}

void TfLembretes::refresh()
{
    m_model->setRows(m_reminders.rows(view(), m_store));
    // Selecting the first row lets Excluir act without a click. An empty list leaves no current
    // index, so excluir sees -1 and does nothing.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

void TfLembretes::applyView(ReminderView v)
{
    // The button is checked only when it differs from the current one, so showEvent and tests can
    // switch the view without a click.
    if (m_views->checkedId() != int(v))
        m_views->button(int(v))->setChecked(true);
    refresh();
}

void TfLembretes::excluir()
{
    // The grid row is turned into a table row id before deleting; a missing selection stops here.
    const int row = m_model->rowIdAt(m_grid->currentIndex().row());
    if (row < 0)
        return;
    // An empty string means the deletion succeeded; otherwise the message is shown to the user.
    const QString error = m_reminders.remove(row);
    if (!error.isEmpty())
        m_prompts.error(error);
    // The view chosen stays: the list shows its rows less the one deleted.
    refresh();
    // countChanged is emitted even after an error, because the main window's counter reads the
    // reminders again.
    emit countChanged();
}

void TfLembretes::excluirTodos()
{
    // Declining the confirmation leaves the reminders and the list unchanged.
    if (!m_prompts.confirm(Reminders::removeAllQuestion()))
        return;
    // removeAll receives the checked view and the store, the same arguments refresh uses to fill
    // the list.
    const QString error = m_reminders.removeAll(view(), m_store);
    if (!error.isEmpty())
        m_prompts.error(error);
    refresh();
    emit countChanged();
}

void TfLembretes::showEvent(QShowEvent *event)
{
    FramedWindow::showEvent(event);
    // A window-system show keeps the view the user had chosen. A show requested by the program
    // always starts on arrived-and-unread, with the first row selected.
    if (event->spontaneous())
        return;
    applyView(ReminderView::ArrivedUnread);
    m_grid->setFocus();
}

void TfLembretes::done(int result)
{
    // The question is asked only when there are arrived unread reminders; otherwise closing goes
    // straight on.
    if (m_reminders.arrivedUnreadCount(m_store) > 0 &&
        m_prompts.confirm(Reminders::markReadQuestion())) {
        // The read date comes from the injected clock, not the system date, so tests can fix it.
        const QString error = m_reminders.markArrivedRead(m_today());
        if (!error.isEmpty())
            m_prompts.error(error);
        emit countChanged();
    }
    // The radio buttons are reset to the first view so the next opening starts from it.
    m_views->button(0)->setChecked(true);
    FramedWindow::done(result);
}

} // namespace vorpex
