#pragma once

#include "orders/concludedorder.h"

#include <QAbstractTableModel>

#include <vector>

namespace vorpex {

// The headers grid of the concluded orders window over the orders read as values; saved
// orders (FECHADO "N") are drawn in red.
class ConcludedOrdersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int ObservationColumn = 6;

    explicit ConcludedOrdersModel(OrderKind kind, QObject *parent = nullptr);

    void setOrders(std::vector<ConcludedOrder> orders);
    const std::vector<ConcludedOrder> &orders() const { return m_orders; }
    // -1 when no order has that number.
    int rowOf(const QString &numero) const;
    static int columnWidth(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    OrderKind m_kind;
    std::vector<ConcludedOrder> m_orders;
};

// The items grid: the items of the selected order.
class ConcludedItemsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(std::vector<ConcludedOrderItem> items);
    const std::vector<ConcludedOrderItem> &items() const { return m_items; }
    static int columnWidth(int column);
    // The quantity as the grid and the item's edit both show it: no grouping, decimals only
    // when it has them, so the edit reads back what it shows.
    static QString quantityText(const ConcludedOrderItem &item);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<ConcludedOrderItem> m_items;
};

} // namespace vorpex
