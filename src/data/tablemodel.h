#pragma once

#include <QAbstractTableModel>
#include <QVector>

namespace vorpex {

class Table;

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

// A list over an in-memory table: rows are the table's visible rows in their order, read
// in place when painted, so a list of any length opens at once.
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Table *m_table;
    QVector<ListColumn> m_columns;
    QVector<int> m_fields;
};

} // namespace vorpex
