/*
 * Keeps a current order's value, quantity and item count, either step by step or by summing an
 * item table, and formats them for the main and order windows.
 */
#include "orders/ordertotals.h"

#include "data/summarytext.h"

#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

void OrderTotals::addItem(double pre, double qua)
{
    valor += pre * qua;
    quantidade += qua;
    itens += 1;
}

void OrderTotals::removeItem(double pre, double qua)
{
    valor -= pre * qua;
    quantidade -= qua;
    itens -= 1;
}

void OrderTotals::changeQuantity(double pre, double oldQua, double newQua)
{
    // The item count stays the same: PRE 5 going from QUA 2 to 3 raises valor by 5 and quantidade
    // by 1.
    valor = valor - pre * oldQua + pre * newQua;
    quantidade = quantidade - oldQua + newQua;
}

OrderTotals totalsOf(const Table &items)
{
    return totalsOf(items, QStringLiteral("PRE"), QStringLiteral("QUA"));
}

OrderTotals totalsOf(const Table &items, const QString &priceField, const QString &quantityField)
{
    const int pre = items.field(priceField);
    const int qua = items.field(quantityField);
    OrderTotals t;
    // Sums over physicalRowCount rather than rowCount.
    for (int row = 0; row < items.physicalRowCount(); ++row)
        t.addItem(items.real(row, pre), items.real(row, qua));
    return t;
}

// The main window's summary labels read the same way for orders and quotations.
QString mainWindowValueText(const OrderTotals &totals)
{
    return totalText(totals.valor);
}

QString mainWindowItemsText(const OrderTotals &totals)
{
    // The count is truncated to int before the text is built.
    return itemCountText(int(totals.itens), totals.quantidade);
}

QString windowValueText(const OrderTotals &totals)
{
    return formatNumber(totals.valor, u"###,##0.00");
}

QString windowQuantityText(const OrderTotals &totals)
{
    return formatNumber(totals.quantidade, u"##,##0.00");
}

QString windowItemsText(const OrderTotals &totals)
{
    // The count is formatted with two decimals, like the quantity.
    return formatNumber(totals.itens, u"##,##0.00");
}

} // namespace vorpex
