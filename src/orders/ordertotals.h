#pragma once

#include <QString>

namespace vorpex {

class Table;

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

// The totals of an item table, over all its rows. The running totals of a current order
// (wTotalVC, wQtItVC, wNItVC and their PD twins) live in its CurrentOrder.
OrderTotals totalsOf(const Table &items);
// The same over any item table: the current quotation's prices and quantities are PRECO and
// QUANT.
OrderTotals totalsOf(const Table &items, const QString &priceField, const QString &quantityField);

// Texts of the totals: in the main window, "R$ " and the value, and the item count followed by
// " Item" when the total quantity is exactly 1, else " Itens"; in the order window the value
// ("###,##0.00"), the quantity and the count ("##,##0.00").
QString mainWindowValueText(const OrderTotals &totals);
QString mainWindowItemsText(const OrderTotals &totals);
QString windowValueText(const OrderTotals &totals);
QString windowQuantityText(const OrderTotals &totals);
QString windowItemsText(const OrderTotals &totals);

} // namespace vorpex
