#pragma once

#include "data/tablemodel.h"

#include <QAbstractTableModel>
#include <QVector>

#include <vector>

namespace vorpex {

class Table;

// Row ids of the rows whose first field of the named ascending index equals key, ignoring
// case and nothing else, in index order (the rows of one key keep their stored order).
// One binary search over the index: the cost does not grow with the table.
std::vector<quint32> keyRange(const Table &table, const QString &indexName, const QString &key);

// A list over the rows of one key of a table's index. Cells are read from the table in
// place, so calculated and lookup fields show what the table computes for each row. The
// table's own order, filter and current row are left alone: restricting a list costs a
// binary search, never a pass over the table.
class KeyRangeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    KeyRangeModel(Table *table, const QString &indexName, const QVector<ListColumn> &columns,
                  QObject *parent = nullptr);

    Table *table() const { return m_table; }
    const QVector<ListColumn> &columns() const { return m_columns; }

    // The rows of this key. The same key over unchanged rows only repaints.
    void setKey(const QString &key);
    QString key() const { return m_key; }

    // Long texts are cut in the cells (the tooltip has them whole); 0 shows them whole.
    void setCellCharacters(int characters) { m_cellCharacters = characters; }

    int rowIdAt(int row) const;
    // The stored or computed text of a field of a listed row; empty outside the list.
    QString text(int row, const QString &field) const;
    // The text a cell shows: numbers by the field's display format, dates day/month/year.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void reload();

    Table *m_table;
    QString m_index;
    QVector<ListColumn> m_columns;
    QVector<int> m_fields;
    QString m_key;
    quint64 m_generation = 0;
    int m_cellCharacters = CellCharacters;
    std::vector<quint32> m_rows;
};

} // namespace vorpex
