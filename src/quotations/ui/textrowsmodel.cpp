/*
 * Serves a fixed set of titled columns and a whole list of text rows to Qt views as a flat,
 * read-only table. setRows swaps every row inside a model reset, so attached views reread
 * everything at once.
 */
#include "quotations/ui/textrowsmodel.h"

namespace vorpex {

TextRowsModel::TextRowsModel(const QVector<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{}

void TextRowsModel::setRows(const QVector<QStringList> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TextRowsModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has rows, so a valid parent always gets zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TextRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.value(index.column()).align);
    return {};
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section).title;
    return {};
}

} // namespace vorpex
