/*
 * Provides two read-only table models for the concluded orders window. One lists ConcludedOrder
 * headers in eight fixed columns; the other lists the selected order's ConcludedOrderItem rows in
 * six. Each model is replaced whole by its setter, which resets it. data() maps column numbers
 * directly to struct fields, formatting dates as dd/MM/yyyy and amounts through formatNumber with
 * a mask. DisplayRole and ToolTipRole return the same text, so a cut-off cell can be read in its
 * tooltip.
 */
#include "orders/ui/concludedordersmodel.h"

#include "data/numberformat.h"

#include <QColor>

namespace vorpex {

namespace {

QString dateText(const QDate &date)
{
    // An invalid date shows as an empty cell.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString number(const std::optional<double> &value, QStringView mask)
{
    // A missing value (nullopt) shows empty, unlike a zero value, which is formatted.
    return value ? formatNumber(*value, mask) : QString();
}

} // namespace

ConcludedOrdersModel::ConcludedOrdersModel(OrderKind kind, QObject *parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
{}

void ConcludedOrdersModel::setOrders(std::vector<ConcludedOrder> orders)
{
    // A full reset, so attached views drop their selection along with the old rows.
    beginResetModel();
    m_orders = std::move(orders);
    endResetModel();
}

int ConcludedOrdersModel::rowOf(const QString &numero) const
{
    // Linear scan comparing NUM exactly, without trimming; the first match wins.
    for (std::size_t i = 0; i < m_orders.size(); ++i)
        if (m_orders[i].NUM == numero)
            return int(i);
    return -1;
}

int ConcludedOrdersModel::columnWidth(int column)
{
    // One width per column, in the order data() fills the columns.
    static const int widths[] = {62, 230, 80, 92, 84, 130, 220, 120};
    return widths[column];
}

int ConcludedOrdersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_orders.size());
}

int ConcludedOrdersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant ConcludedOrdersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_orders.size()))
        return {};
    const ConcludedOrder &o = m_orders[std::size_t(index.row())];
    // The red foreground covers every column of an order with FECHADO "N", and is checked before
    // the column switch.
    if (role == Qt::ForegroundRole && o.FECHADO == u"N")
        return QColor(Qt::red);
    if (role == Qt::TextAlignmentRole && index.column() == 3)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Apart from the foreground and alignment above, roles other than display and tooltip get an
    // invalid variant.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return o.NUM;
    case 1:
        return o.NOME;
    case 2:
        return dateText(o.DTE);
    case 3:
        // VC orders get one more digit position in the mask than PD orders.
        return number(o.VBRU, m_kind == OrderKind::VC ? u"###,##0.00" : u"##,##0.00");
    case 4:
        return dateText(o.DTATRANSM);
    case 5:
        return o.NomeVend;
    case 6:
        return o.OBS;
    case 7:
        return o.FORMAPG;
    }
    return {};
}

QVariant ConcludedOrdersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Pedido",      "Nome",     "Data",       "Valor Total",
                                         "Transmissão", "Vendedor", "Observação", "Forma Pg."};
    // Sections outside 0 to 7 give an invalid variant.
    return section >= 0 && section < 8 ? QString::fromUtf8(titles[section]) : QVariant();
}

void ConcludedItemsModel::setItems(std::vector<ConcludedOrderItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int ConcludedItemsModel::columnWidth(int column)
{
    static const int widths[] = {300, 80, 86, 66, 96, 300};
    return widths[column];
}

QString ConcludedItemsModel::quantityText(const ConcludedOrderItem &item)
{
    // A missing quantity gives an empty text.
    return item.QUA ? formatPlainNumber(*item.QUA) : QString();
}

int ConcludedItemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int ConcludedItemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant ConcludedItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const ConcludedOrderItem &i = m_items[std::size_t(index.row())];
    // Price, quantity and total (columns 2 to 4) are right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= 2 && index.column() <= 4)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return i.ESPECIF;
    case 1:
        return i.COD;
    case 2:
        return number(i.PRE, u"##,##0.00");
    case 3:
        return quantityText(i);
    case 4:
        return number(i.TOTAL, u"##,##0.00");
    case 5:
        return i.Aplicacao;
    }
    return {};
}

QVariant ConcludedItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Especificação", "N.Número", "Preço",
                                         "Quant.",        "Total",    "Aplicação"};
    return section >= 0 && section < 6 ? QString::fromUtf8(titles[section]) : QVariant();
}

} // namespace vorpex
