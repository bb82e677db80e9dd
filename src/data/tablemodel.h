#pragma once

#include "data/table.h"

#include <QAbstractTableModel>
#include <QVector>

#include <vector>

namespace vorpex {

// A column of a list: the table field it shows, its title and its default width.
struct ListColumn
{
    QString field;
    QString title;
    int width = 64;
    bool hidden = false;
};

// The text a list shows for one field of a row: numbers by the field's display format, dates
// day/month/year, texts cut to maxCharacters (0: whole); empty for a null value.
QString cellText(const Table &table, int rowId, int field, int maxCharacters);

// Lists cut long texts (applications) here; the whole text is in the tooltip.
constexpr int CellCharacters = 400;

// A list over an in-memory table, read in place when painted, so a list of any length opens
// at once. By default its rows are the table's visible rows in their order. A list may own
// its order and filter instead (setOrder, setRowFilter, setRows): the table's own index,
// filter and current row are then left alone, so another list or part over the same table
// never sees them change.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TableModel(Table *table, const QVector<ListColumn> &columns, QObject *parent = nullptr);

    Table *table() const { return m_table; }
    const QVector<ListColumn> &columns() const { return m_columns; }
    int fieldOf(int column) const { return m_fields.value(column, -1); }
    // The text a cell shows: numbers by the field's display format, dates day/month/year.
    QString displayText(int row, int column) const;

    // Own order: every row of the table in the order of its named index (empty: stored
    // order), passing the list's own filter when it has one.
    void setOrder(const QString &indexName);
    QString order() const { return m_order; }
    // The list's own filter (none: every row); takes effect with the own order.
    void setRowFilter(RowFilter filter);
    bool hasRowFilter() const { return bool(m_filter); }
    // Own rows, in the given order.
    void setRows(std::vector<quint32> rows);
    // Back to the table's visible rows.
    void followTable();
    bool ownsRows() const { return m_mode != Mode::Visible; }

    // The row id at a list row (-1 outside the list) and the list row of a row id (-1 when
    // not listed).
    int rowIdAt(int row) const;
    int rowOf(int rowId) const;
    // The first listed row, in the list's order, whose fields equal the values; -1 when none.
    int findRow(const QStringList &fields, const QVariantList &values, LocateOptions options = {}) const;
    // Long texts are cut in the cells (the tooltip has them whole); 0 shows them whole.
    void setCellCharacters(int characters) { m_cellCharacters = characters; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // The table changed its rows: an own order is computed again; given rows are kept unless
    // a subclass knows better.
    virtual void tableReset();
    void resetRows(std::vector<quint32> rows);

private:
    enum class Mode { Visible, Ordered, Given };
    void materialize();

    Table *m_table;
    QVector<ListColumn> m_columns;
    QVector<int> m_fields;
    Mode m_mode = Mode::Visible;
    QString m_order;
    RowFilter m_filter;
    std::vector<quint32> m_rows;
    mutable std::vector<qint32> m_positions; // row id -> list row, built on demand
    mutable bool m_positionsValid = false;
    int m_cellCharacters = CellCharacters;
};

} // namespace vorpex
