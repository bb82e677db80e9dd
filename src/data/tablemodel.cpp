#include "data/tablemodel.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

TableModel::TableModel(Table *table, const QVector<ListColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(columns)
{
    for (const ListColumn &c : columns)
        m_fields << table->field(c.field);
    connect(table, &Table::rowsReset, this, [this]() {
        beginResetModel();
        endResetModel();
    });
    connect(table, &Table::rowChanged, this, [this](int rowId) {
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

QString cellText(const Table &table, int rowId, int field, int maxCharacters)
{
    if (rowId < 0 || field < 0 || table.isNull(rowId, field))
        return {};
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
    return cellText(*m_table, m_table->rowIdAt(row), fieldOf(column), CellCharacters);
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
        if (rowId < 0 || m_table->fieldType(field) != FieldType::Text)
            return {};
        const QString text = m_table->text(rowId, field);
        return text.size() > 40 ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const FieldType type = m_table->fieldType(fieldOf(index.column()));
        const bool number = type == FieldType::Real || type == FieldType::Integer;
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
