/*
 * Shows a Table as a Qt table model whose columns are the ListColumn list passed in. Each list row
 * maps to a table row id through rowIdAt and positionOf. Each column's field name is resolved to a
 * field number once, at construction. The table's reset and row-change signals become a model
 * reset and a per-row dataChanged, so attached views repaint after the table changes.
 */
#include "catalog/tablemodel.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

namespace {
// Long application texts are cut for the cell; the whole text is in the tooltip.
constexpr int CellCharacters = 400;
} // namespace

TableModel::TableModel(Table *table, const QVector<ListColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(columns)
{
    // Field names become field numbers once here, in column order.
    for (const ListColumn &c : columns)
        m_fields << table->field(c.field);
    // Begin and end are paired with nothing in between. The table has already changed, so views
    // only need to drop what they hold.
    connect(table, &Table::rowsReset, this, [this]() {
        beginResetModel();
        endResetModel();
    });
    connect(table, &Table::rowChanged, this, [this](int rowId) {
        // positionOf is negative for a row this list does not show, and such a change emits
        // nothing.
        const int row = m_table->positionOf(rowId);
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString TableModel::displayText(int row, int column) const
{
    const int rowId = m_table->rowIdAt(row);
    const int field = fieldOf(column);
    // Rows outside the list, unmapped columns and null values all show as empty text.
    if (rowId < 0 || field < 0 || m_table->isNull(rowId, field))
        return {};
    switch (m_table->fieldType(field)) {
    case FieldType::Real:
    case FieldType::Integer: {
        const QString format = m_table->displayFormat(field);
        const double value = m_table->real(rowId, field);
        // An empty display format falls back to the plain number format.
        return format.isEmpty() ? formatPlainNumber(value) : formatNumber(value, format);
    }
    case FieldType::Date: return m_table->date(rowId, field).toString(QStringLiteral("dd/MM/yyyy"));
    // Date-times show the day only, the same way dates do.
    case FieldType::DateTime: return m_table->dateTime(rowId, field).toString(QStringLiteral("dd/MM/yyyy"));
    default: {
        QString text = m_table->text(rowId, field);
        // Example: a 1000-character application text shows its first 400 characters in the cell.
        if (text.size() > CellCharacters)
            text.truncate(CellCharacters);
        return text;
    }
    }
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    case Qt::ToolTipRole: {
        const int rowId = m_table->rowIdAt(index.row());
        const int field = fieldOf(index.column());
        // Only text fields get a tooltip, and only when the text is longer than 40 characters.
        if (rowId < 0 || m_table->fieldType(field) != FieldType::Text)
            return {};
        const QString text = m_table->text(rowId, field);
        return text.size() > 40 ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const FieldType type = m_table->fieldType(fieldOf(index.column()));
        const bool number = type == FieldType::Real || type == FieldType::Integer;
        // Numbers are right-aligned and everything else left-aligned, all vertically centred.
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::UserRole) // the field, for a click on the title
        return m_columns[section].field;
    return {};
}

} // namespace vorpex
