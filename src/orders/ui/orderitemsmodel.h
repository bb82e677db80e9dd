#pragma once

#include "data/tablemodel.h"
#include "orders/orderkind.h"

#include <QColor>

namespace vorpex {

// Priority items are drawn black on light blue, the others black on white.
inline const QColor PriorityItemBackground(204, 238, 255);

// The current order's items as the order window's grid lists them, with the priority mark
// drawn as the row's colours.
class OrderItemsModel : public TableModel
{
    Q_OBJECT

public:
    OrderItemsModel(Table *items, OrderKind kind, QObject *parent = nullptr);

    // "Especificação", "N.Número", "Preço", "Quant.", "Total", "Núm. Fábrica", application.
    static QVector<ListColumn> columnsFor(OrderKind kind);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int m_prioridade;
};

} // namespace vorpex
