#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace vorpex {

// A read-only list of text rows with titled columns: the lists of value documents (the
// concluded quotations and their items), filled whole each time they are read again.
class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        int width = 80;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit TextRowsModel(const QVector<Column> &columns, QObject *parent = nullptr);

    const QVector<Column> &columns() const { return m_columns; }
    void setRows(const QVector<QStringList> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<Column> m_columns;
    QVector<QStringList> m_rows;
};

} // namespace vorpex
