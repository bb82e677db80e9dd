/*
 * Restricts a list to the rows whose first index field equals a key, found by two binary searches
 * over the table's index order. The model keeps those row ids until the table's generation counter
 * changes.
 */
#include "catalog/keyrangemodel.h"

#include "data/column.h"
#include "data/error.h"
#include "data/table.h"

#include <algorithm>

namespace vorpex {

std::vector<quint32> keyRange(const Table &table, const QString &indexName, const QString &key)
{
    const IndexDef *def = table.indexDef(indexName);
    // Throws Error when the index is missing, descending or has no fields; only its first field is
    // compared.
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
    // Both searches rely on the index order agreeing with compare. For keys null, "ab", "AB", "ac"
    // and key "ab", first lands on the second row and last on the fourth, returning two rows.
    const auto first = std::partition_point(order.begin(), order.end(),
                                            [&](quint32 row) { return compare(row) < 0; });
    const auto last =
        std::partition_point(first, order.end(), [&](quint32 row) { return compare(row) == 0; });
    return {first, last};
}

KeyRangeModel::KeyRangeModel(Table *table, const QString &indexName,
                             const QVector<ListColumn> &columns, QObject *parent)
    : TableModel(table, columns, parent)
    , m_index(indexName)
{
    // Starts with no rows and generation 0 until setKey is called.
    setRows({});
}

void KeyRangeModel::tableReset()
{
    if (table()->generation() != m_generation)
        reload();
}

void KeyRangeModel::setKey(const QString &key)
{
    if (key == m_key && table()->generation() == m_generation) {
        // Computed fields may follow another store now: repaint what is there.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    m_key = key;
    reload();
}

void KeyRangeModel::reload()
{
    m_generation = table()->generation();
    // An empty key lists nothing and skips keyRange, so it never throws for it.
    setRows(m_key.isEmpty() ? std::vector<quint32>() : keyRange(*table(), m_index, m_key));
}

QString KeyRangeModel::text(int row, const QString &field) const
{
    const int rowId = rowIdAt(row);
    return rowId < 0 ? QString() : table()->text(rowId, table()->field(field));
}

} // namespace vorpex
