#include "catalog/keyrangemodel.h"

#include "data/column.h"
#include "data/error.h"
#include "data/table.h"

#include <algorithm>

namespace vorpex {

std::vector<quint32> keyRange(const Table &table, const QString &indexName, const QString &key)
{
    const IndexDef *def = table.indexDef(indexName);
    if (!def || def->descending || def->fields.isEmpty())
        throw Error(
            QStringLiteral("%1: índice '%2' não serve para faixa").arg(table.name(), indexName));
    const int field = table.field(def->fields.front());
    const std::vector<quint32> &order = table.indexOrder(indexName);
    const Column &column = table.column(field);
    const QByteArray utf8 = key.toUtf8();
    const std::string_view wanted(utf8.constData(), std::size_t(utf8.size()));
    // The index puts nulls first and compares text ignoring case, as this does.
    const auto compare = [&](quint32 row) {
        return column.isNull(row) ? -1 : compareTextCaseInsensitive(column.utf8(row), wanted);
    };
    const auto first = std::partition_point(order.begin(), order.end(),
                                            [&](quint32 row) { return compare(row) < 0; });
    const auto last =
        std::partition_point(first, order.end(), [&](quint32 row) { return compare(row) == 0; });
    return {first, last};
}

KeyRangeModel::KeyRangeModel(Table *table, const QString &indexName,
                             const QVector<ListColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_index(indexName)
    , m_columns(columns)
{
    for (const ListColumn &c : columns)
        m_fields << table->field(c.field);
    // A table loaded again (a data update) invalidates the row ids held here.
    connect(table, &Table::rowsReset, this, [this]() {
        if (m_table->generation() != m_generation)
            reload();
    });
}

void KeyRangeModel::setKey(const QString &key)
{
    if (key == m_key && m_table->generation() == m_generation) {
        // Computed fields may follow another store now: repaint what is there.
        if (!m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    m_key = key;
    reload();
}

void KeyRangeModel::reload()
{
    beginResetModel();
    m_generation = m_table->generation();
    if (m_key.isEmpty())
        m_rows.clear();
    else
        m_rows = keyRange(*m_table, m_index, m_key);
    endResetModel();
}

int KeyRangeModel::rowIdAt(int row) const
{
    return row >= 0 && std::size_t(row) < m_rows.size() ? int(m_rows[std::size_t(row)]) : -1;
}

QString KeyRangeModel::text(int row, const QString &field) const
{
    const int rowId = rowIdAt(row);
    return rowId < 0 ? QString() : m_table->text(rowId, m_table->field(field));
}

QString KeyRangeModel::displayText(int row, int column) const
{
    return cellText(*m_table, rowIdAt(row), m_fields.value(column, -1), m_cellCharacters);
}

int KeyRangeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KeyRangeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant KeyRangeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int field = m_fields.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::ToolTipRole: {
        const int rowId = rowIdAt(index.row());
        if (rowId < 0 || field < 0 || m_table->fieldType(field) != FieldType::Text)
            return {};
        const QString text = m_table->text(rowId, field);
        return text.size() > 40 ? QVariant(text) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const FieldType type = m_table->fieldType(field);
        const bool number = type == FieldType::Real || type == FieldType::Integer;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant KeyRangeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::UserRole)
        return m_columns[section].field;
    return {};
}

} // namespace vorpex
