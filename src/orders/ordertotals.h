#pragma once

#include "orders/orderkind.h"

#include <QObject>
#include <QString>

namespace vorpex {

// The running totals of a current order: its value (sum of PRE × QUA), its total quantity
// (sum of QUA) and its number of items.
struct OrderTotals
{
    double valor = 0;
    double quantidade = 0;
    double itens = 0;

    void addItem(double pre, double qua);
    void removeItem(double pre, double qua);
    // A confirmed change of quantity: the old quantity's share replaced by the new one's.
    void changeQuantity(double pre, double oldQua, double newQua);

    bool operator==(const OrderTotals &) const = default;
};

// The process-wide running totals of the two current orders.
extern double wTotalVC, wQtItVC, wNItVC;
extern double wTotalPD, wQtItPD, wNItPD;

OrderTotals runningTotals(OrderKind kind);
// Replaces the kind's running totals and tells the windows that show them.
void setRunningTotals(OrderKind kind, const OrderTotals &totals);

// The totals of an item table, over all its rows.
OrderTotals totalsOf(const Table &items);

// Recompute the kind's running totals from its current item table, announce them and
// return the order value.
double CalculaTotalVC(const TDmDados &dm);
double CalculaTotalPD(const TDmDados &dm);
double CalculaTotal(const TDmDados &dm, OrderKind kind);

// Texts of the totals: in the main window, "R$ " and the value, and the item count followed by
// " Item" when the total quantity is exactly 1, else " Itens"; in the order window the value
// ("###,##0.00"), the quantity and the count ("##,##0.00").
QString mainWindowValueText(const OrderTotals &totals);
QString mainWindowItemsText(const OrderTotals &totals);
QString windowValueText(const OrderTotals &totals);
QString windowQuantityText(const OrderTotals &totals);
QString windowItemsText(const OrderTotals &totals);

// Tells the main window and the order windows that a kind's running totals changed.
class OrderTotalsNotifier : public QObject
{
    Q_OBJECT

signals:
    void totalsChanged(vorpex::OrderKind kind);
};

OrderTotalsNotifier &orderTotalsNotifier();

} // namespace vorpex
