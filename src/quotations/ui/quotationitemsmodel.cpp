/*
 * A list model over the current quotation's items that appends a pending row while the items table
 * is in Insert state, reading that row's cells from the edit buffer. Its application column shows
 * the catalogue's APLICAC for the item's code, cached per code. showPending keeps the view's row
 * count in step with the insert state through begin/end insert or remove calls. tableReset
 * resynchronises the pending flag and clears the cache when the table is reset.
 */
#include "quotations/ui/quotationitemsmodel.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

QVector<ListColumn> QuotationItemsModel::itemColumns()
{
    return {{QStringLiteral("ESPECIF"), QStringLiteral("Especificação"), 300},
            {QStringLiteral("CODIGO"), QStringLiteral("N.Número"), 80},
            {QStringLiteral("PRECO"), QStringLiteral("Preço"), 90},
            {QStringLiteral("QUANT"), QStringLiteral("Quant."), 70},
            {QStringLiteral("Total"), QStringLiteral("Total"), 90},
            {QStringLiteral("Aplicacao"), QStringLiteral("Aplicação"), 300}};
}

QuotationItemsModel::QuotationItemsModel(Table *items, const Table *products, QObject *parent)
    : TableModel(items, itemColumns(), parent)
    , m_products(products)
    , m_aplicacao(int(itemColumns().size()) - 1)
{}

QString QuotationItemsModel::applicationOf(const QString &code) const
{
    // Without a catalogue, every application is empty.
    if (!m_products)
        return {};
    const auto known = m_applications.constFind(code);
    if (known != m_applications.constEnd())
        return *known;
    const int row = m_products->findRow({QStringLiteral("CODIGO")}, {code});
    const QString text =
        row < 0 ? QString() : m_products->text(row, m_products->field(QStringLiteral("APLICAC")));
    // A missing product is cached as empty too, so its code is not searched again until tableReset
    // clears the cache.
    m_applications.insert(code, text);
    return text;
}

bool QuotationItemsModel::adding() const
{
    return table()->state() == Table::State::Insert;
}

int QuotationItemsModel::pendingRow() const
{
    // The pending row always sits one past the stored rows.
    return m_pendingShown ? TableModel::rowCount() : -1;
}

void QuotationItemsModel::showPending()
{
    const int stored = TableModel::rowCount();
    // An insert that began adds the row at index stored, and one that ended removes it. While
    // still inserting, the whole row is refreshed because the buffer may have changed.
    if (adding() && !m_pendingShown) {
        beginInsertRows({}, stored, stored);
        m_pendingShown = true;
        endInsertRows();
    } else if (!adding() && m_pendingShown) {
        beginRemoveRows({}, stored, stored);
        m_pendingShown = false;
        endRemoveRows();
    } else if (m_pendingShown) {
        emit dataChanged(index(stored, 0), index(stored, columnCount() - 1));
    }
}

void QuotationItemsModel::tableReset()
{
    // The cache is cleared so that applications are read again from the catalogue after any reset.
    m_applications.clear();
    // Posting the item stores it: the stored row takes the place of the pending one.
    m_pendingShown = adding();
    TableModel::tableReset();
}

int QuotationItemsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return TableModel::rowCount() + (m_pendingShown ? 1 : 0);
}

QVariant QuotationItemsModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == m_aplicacao &&
        (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const Table &t = *table();
        const int rowId = rowIdAt(index.row());
        // The pending row takes its code from the edit buffer and a stored row from its row id. A
        // negative row id yields an empty code.
        const QString code = index.row() == pendingRow()
                                 ? (adding() ? t.text(QStringLiteral("CODIGO")) : QString())
                                 : (rowId < 0 ? QString() : t.text(rowId, t.field(QStringLiteral("CODIGO"))));
        const QString text = applicationOf(code.trimmed());
        if (role == Qt::ToolTipRole)
            return text.size() > 40 ? QVariant(text) : QVariant();
        return text.left(CellCharacters);
    }
    if (!index.isValid() || index.row() != pendingRow())
        return TableModel::data(index, role);
    if (role == Qt::DisplayRole)
        return pendingText(index.column());
    if (role == Qt::TextAlignmentRole)
        return TableModel::data(index, role); // by the column's field alone
    // The pending row answers no other role.
    return {};
}

// The pending item's cell, from the edit buffer, formatted as the stored rows are.
QString QuotationItemsModel::pendingText(int column) const
{
    const Table &t = *table();
    // Outside insert state or the column range, the cell is blank.
    if (!adding() || column < 0 || column >= columns().size())
        return {};
    const QString name = columns()[column].field;
    const int field = fieldOf(column);
    const auto number = [&](double value) {
        const QString format = t.displayFormat(field);
        return format.isEmpty() ? formatPlainNumber(value) : formatNumber(value, format);
    };
    // The pending item has no stored total, so it is computed as PRECO × QUANT; for example, 12.5
    // × 4 shows 50 in the column's format.
    if (name == u"Total")
        return number(t.real(QStringLiteral("PRECO")) * t.real(QStringLiteral("QUANT")));
    // A null field shows blank rather than 0.
    if (t.isNull(name))
        return {};
    const FieldType type = t.fieldType(field);
    if (type == FieldType::Real || type == FieldType::Integer)
        return number(t.real(name));
    return t.text(name).left(CellCharacters);
}

} // namespace vorpex
