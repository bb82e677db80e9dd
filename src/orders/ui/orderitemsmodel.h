#pragma once

#include "data/tablemodel.h"
#include "orders/orderkind.h"

#include <QColor>
#include <QMap>

#include <vector>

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

    // While held the list keeps showing the rows it showed, whatever becomes of the table: an
    // order just closed stays in sight while it is transmitted. release() follows the table
    // again.
    void hold();
    void release();
    bool held() const { return m_held; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    void tableReset() override;

private:
    int m_prioridade;
    bool m_held = false;
    std::vector<std::vector<QMap<int, QVariant>>> m_heldRows; // row, column: role -> value
};

} // namespace vorpex
