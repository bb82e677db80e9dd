/*
 * Presents a table's rows as a Qt list model in one of three modes: following the table's visible
 * rows, an own order built from a named index plus filter, or a given list of row ids. In the two
 * own modes the listed row ids live in m_rows, and rowOf answers the reverse question from
 * m_positions, a map rebuilt lazily after every reset of the rows. Table signals drive updates: a
 * rows reset recomputes an own order or resets the view, and a changed row repaints only its list
 * row.
 */
#include "data/tablemodel.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

TableModel::TableModel(Table *table, const QVector<ListColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(columns)
{
    // m_fields runs parallel to m_columns, so fieldOf(column) reads a field number looked up once
    // here instead of by name on every paint.
    for (const ListColumn &c : columns)
        m_fields << table->field(c.field);
    connect(table, &Table::rowsReset, this, [this]() { tableReset(); });
    connect(table, &Table::rowChanged, this, [this](int rowId) {
        const int row = rowOf(rowId);
        // A changed row that the list does not show (rowOf gives -1) emits nothing; otherwise
        // every column of that single list row is marked changed.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void TableModel::tableReset()
{
    // Ordered mode rebuilds its rows from the table's current index and filter; Visible and Given
    // keep their rows and only drop the reverse map, since the ids may now sit elsewhere.
    if (m_mode == Mode::Ordered) {
        materialize();
        return;
    }
    beginResetModel();
    m_positionsValid = false;
    endResetModel();
}

void TableModel::materialize()
{
    std::vector<quint32> rows;
    // An empty order name means stored order, so three physical rows give ids 0, 1, 2.
    if (m_order.isEmpty()) {
        rows.reserve(std::size_t(m_table->physicalRowCount()));
        for (int r = 0; r < m_table->physicalRowCount(); ++r)
            rows.push_back(quint32(r));
    } else {
        rows = m_table->indexOrder(m_order);
    }
    // Filtering after ordering drops rejected ids while the rest keep the index order.
    if (m_filter)
        std::erase_if(rows, [this](quint32 row) { return !m_filter(*m_table, int(row)); });
    resetRows(std::move(rows));
}

void TableModel::resetRows(std::vector<quint32> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Any new row vector invalidates the id-to-row map; rowOf rebuilds it on its next call.
    m_positionsValid = false;
    endResetModel();
}

void TableModel::setOrder(const QString &indexName)
{
    m_mode = Mode::Ordered;
    m_order = indexName;
    materialize();
}

void TableModel::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    // In Given or Visible mode the filter is only stored; it applies once setOrder switches to
    // Ordered.
    if (m_mode == Mode::Ordered)
        materialize();
}

void TableModel::setRows(std::vector<quint32> rows)
{
    m_mode = Mode::Given;
    resetRows(std::move(rows));
}

void TableModel::followTable()
{
    m_mode = Mode::Visible;
    m_order.clear();
    m_filter = nullptr;
    // m_rows is emptied because Visible mode reads rows and positions from the table itself.
    resetRows({});
}

int TableModel::rowIdAt(int row) const
{
    if (m_mode == Mode::Visible)
        return m_table->rowIdAt(row);
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return -1;
    const int rowId = int(m_rows[std::size_t(row)]);
    // A stored id at or beyond the table's current physical row count reads as -1 instead of
    // indexing past the table.
    return rowId < m_table->physicalRowCount() ? rowId : -1;
}

int TableModel::rowOf(int rowId) const
{
    if (m_mode == Mode::Visible)
        return m_table->positionOf(rowId);
    if (!m_positionsValid) {
        // The map is sized to the physical rows, all -1, and ids out of range are skipped. With
        // m_rows = {5, 2}, positions[5] = 0 and positions[2] = 1; a repeated id keeps its last
        // list row.
        m_positions.assign(std::size_t(m_table->physicalRowCount()), -1);
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] < m_positions.size())
                m_positions[m_rows[i]] = qint32(i);
        m_positionsValid = true;
    }
    return rowId >= 0 && std::size_t(rowId) < m_positions.size() ? m_positions[std::size_t(rowId)] : -1;
}

int TableModel::findRow(const QStringList &fields, const QVariantList &values, LocateOptions options) const
{
    // In own modes the search looks only at the listed ids, in list order.
    return m_mode == Mode::Visible ? m_table->findRow(fields, values, options)
                                   : m_table->findRowIn(m_rows, fields, values, options);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_mode == Mode::Visible ? m_table->rowCount() : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString cellText(const Table &table, int rowId, int field, int maxCharacters)
{
    if (rowId < 0 || field < 0 || table.isNull(rowId, field))
        return {};
    // Numbers use the field's display format when set, else plain form; Date and DateTime both
    // print only the day, so any time part is dropped.
    switch (table.fieldType(field)) {
    case FieldType::Real:
    case FieldType::Integer: {
        const QString format = table.displayFormat(field);
        const double value = table.real(rowId, field);
        return format.isEmpty() ? formatPlainNumber(value) : formatNumber(value, format);
    }
    case FieldType::Date: return table.date(rowId, field).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return table.dateTime(rowId, field).toString(QStringLiteral("dd/MM/yyyy"));
    default: {
        QString text = table.text(rowId, field);
        if (maxCharacters > 0 && text.size() > maxCharacters)
            text.truncate(maxCharacters);
        return text;
    }
    }
}

QString TableModel::displayText(int row, int column) const
{
    return cellText(*m_table, rowIdAt(row), fieldOf(column), m_cellCharacters);
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::ToolTipRole: {
        const int rowId = rowIdAt(index.row());
        const int field = fieldOf(index.column());
        if (rowId < 0 || field < 0 || m_table->fieldType(field) != FieldType::Text)
            return {};
        const QString text = m_table->text(rowId, field);
        // Only Text fields longer than 40 characters get a tooltip, carrying the whole text.
        return text.size() > 40 ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const int field = fieldOf(index.column());
        if (field < 0)
            return {};
        const FieldType type = m_table->fieldType(field);
        const bool number = type == FieldType::Real || type == FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers answer; vertical requests and sections outside the columns give an
    // empty variant.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::UserRole) // the field, for a click on the title
        return m_columns[section].field;
    return {};
}

} // namespace vorpex
