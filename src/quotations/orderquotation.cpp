/*
 * Turns a concluded order into a stored quotation, and checks whether its simulation may start.
 * Both refuse an order whose FECHADO reads "N". quotationFromOrder asks the closing question
 * through prompts and takes the next number. It then appends one ORCGERAL row per item inside a
 * single TableChange on TbOrcGeral, so the save either writes every row or returns its error. The
 * OrderQuotation it returns carries the number, the value and the row count.
 */
#include "quotations/orderquotation.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/concludedorder.h"
#include "pricing/pricing.h"
#include "quotations/currentquotation.h"
#include "quotations/quotationfields.h"
#include "quotations/quotationslog.h"
#include "quotations/simulation.h"

namespace vorpex {

namespace {

// An order counts as saved, and so not finished, only when FECHADO, trimmed, is exactly "N"; any
// other value, empty included, lets it through.
bool saved(const ConcludedOrder &order)
{
    return order.FECHADO.trimmed() == u"N";
}

} // namespace

QString checkOrderSimulation(const ConcludedOrder &order)
{
    return saved(order) ? orderNotClosedMessage() : QString();
}

OrderQuotation quotationFromOrder(Session &session, const ConcludedOrder &order, Prompts &prompts)
{
    OrderQuotation result;
    if (saved(order)) {
        result.message = OrderMessage::error(orderNotClosedMessage());
        return result;
    }
    // A "no" returns created false with an empty message, which the caller can tell apart from the
    // refusal above.
    if (!prompts.confirm(CurrentQuotation::closeQuestion()))
        return result;
    TDmDados &dm = session.dm();
    installQuotationTotals(dm);
    const Pricing &prices = pricing(session);
    const Table &products = *dm.TbProdutos;
    Table &stored = *dm.TbOrcGeral;
    // The number is taken before the loop, so it is reported even when every item is skipped and
    // no row is written.
    result.numero = nextQuotationNumber(dm);
    TableChange change(dm, {&stored});
    for (const ConcludedOrderItem &item : order.itens) {
        const QString code = item.COD.trimmed();
        if (products.findRow({QStringLiteral("CODIGO")}, {code}) < 0)
            continue;
        const double preco = prices.PrecoVendaOrc(code);
        if (preco == 0)
            continue;
        const double quant = item.QUA.value_or(0);
        QVariantList values(stored.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            values[stored.field(QLatin1String(name))] = value;
        };
        set("NUMORC", result.numero);
        set("CODIGO", code);
        set("ESPECIF", item.ESPECIF);
        set("CLIENTE", order.NOME);
        set("DATA", item.DAT.isValid() ? QVariant(item.DAT) : QVariant());
        set("PRECO", preco);
        set("QUANT", quant);
        stored.appendRow(values);
        result.valor += preco * quant;
        ++result.rows;
    }
    if (const QString error = change.save(); !error.isEmpty()) {
        result.message = OrderMessage::error(error);
        return result;
    }
    result.created = true;
    qCInfo(lcQuotations) << "order" << order.NUM << "exported as quotation"
                         << quotationNumberText(result.numero) << "with" << result.rows << "rows";
    return result;
}

} // namespace vorpex
