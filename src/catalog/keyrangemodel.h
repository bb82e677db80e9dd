#pragma once

#include "data/tablemodel.h"

#include <vector>

namespace vorpex {

class Table;

// Row ids of the rows whose first field of the named ascending index equals key, ignoring
// case and nothing else, in index order (the rows of one key keep their stored order).
// One binary search over the index: the cost does not grow with the table.
std::vector<quint32> keyRange(const Table &table, const QString &indexName, const QString &key);

// A list over the rows of one key of a table's index: a list with rows of its own. Cells are
// read from the table in place, so calculated and lookup fields show what the table computes
// for each row. The table's own order, filter and current row are left alone: restricting a
// list costs a binary search, never a pass over the table.
class KeyRangeModel : public TableModel
{
    Q_OBJECT

public:
    KeyRangeModel(Table *table, const QString &indexName, const QVector<ListColumn> &columns,
                  QObject *parent = nullptr);

    // The rows of this key. The same key over unchanged rows only repaints.
    void setKey(const QString &key);
    QString key() const { return m_key; }

    // The stored or computed text of a field of a listed row; empty outside the list.
    QString text(int row, const QString &field) const;

protected:
    // A table loaded again (a data update) invalidates the row ids held here.
    void tableReset() override;

private:
    void reload();

    QString m_index;
    QString m_key;
    quint64 m_generation = 0;
};

} // namespace vorpex
