#include "orders/ordertotals.h"

#include "data/summarytext.h"

#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/table.h"

namespace vorpex {

double wTotalVC = 0, wQtItVC = 0, wNItVC = 0;
double wTotalPD = 0, wQtItPD = 0, wNItPD = 0;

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
    valor = valor - pre * oldQua + pre * newQua;
    quantidade = quantidade - oldQua + newQua;
}

OrderTotals runningTotals(OrderKind kind)
{
    if (kind == OrderKind::VC)
        return {wTotalVC, wQtItVC, wNItVC};
    return {wTotalPD, wQtItPD, wNItPD};
}

void setRunningTotals(OrderKind kind, const OrderTotals &totals)
{
    if (kind == OrderKind::VC) {
        wTotalVC = totals.valor;
        wQtItVC = totals.quantidade;
        wNItVC = totals.itens;
    } else {
        wTotalPD = totals.valor;
        wQtItPD = totals.quantidade;
        wNItPD = totals.itens;
    }
    emit orderTotalsNotifier().totalsChanged(kind);
}

OrderTotals totalsOf(const Table &items)
{
    const int pre = items.field(QStringLiteral("PRE"));
    const int qua = items.field(QStringLiteral("QUA"));
    OrderTotals t;
    for (int row = 0; row < items.physicalRowCount(); ++row)
        t.addItem(items.real(row, pre), items.real(row, qua));
    return t;
}

double CalculaTotal(const TDmDados &dm, OrderKind kind)
{
    const OrderTotals t = totalsOf(*orderTables(dm, kind).itens);
    setRunningTotals(kind, t);
    return t.valor;
}

double CalculaTotalVC(const TDmDados &dm)
{
    return CalculaTotal(dm, OrderKind::VC);
}

double CalculaTotalPD(const TDmDados &dm)
{
    return CalculaTotal(dm, OrderKind::PD);
}

// The main window's summary labels read the same way for orders and quotations.
QString mainWindowValueText(const OrderTotals &totals)
{
    return totalText(totals.valor);
}

QString mainWindowItemsText(const OrderTotals &totals)
{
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
    return formatNumber(totals.itens, u"##,##0.00");
}

OrderTotalsNotifier &orderTotalsNotifier()
{
    static OrderTotalsNotifier instance;
    return instance;
}

} // namespace vorpex
