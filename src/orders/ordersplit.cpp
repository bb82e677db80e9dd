/*
 * Supports splitting a concluded order. buildSplitList fills TbItensTmp with the order's items
 * whose product still has a wholesale price, all marked, and the window's toggles keep the marked
 * count and total in step. splitOrder confirms with the user, copies the marked rows into the
 * current order of the same kind and removes them from the concluded items. It then updates the
 * header's VBRU, or deletes the order when no item is left. The three tables are written through
 * one TableChange, and the current order takes the concluded header's choices only after that save
 * succeeds.
 */
#include "orders/ordersplit.h"

#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/prompts.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/concludedchanges.h"
#include "orders/concludedorder.h"
#include "orders/currentorder.h"
#include "orders/ordercopyback.h"
#include "orders/orderslog.h"
#include "orders/paymentterms.h"
#include "pricing/pricing.h"

#include <algorithm>

namespace vorpex {

// The counters follow marked rows only: an unmarked row is listed but adds nothing to wNumI or
// wTotal.
void TbItensTmp::append(const SplitRow &row)
{
    m_rows.push_back(row);
    if (row.marked) {
        ++m_numI;
        m_total += row.TOTAL;
    }
}

// Also resets the toggled flag, so totalText returns to its two-blank form.
void TbItensTmp::clear()
{
    m_rows.clear();
    m_numI = 0;
    m_total = 0;
    m_toggled = false;
}

// Out-of-range rows are ignored. Marking a row with TOTAL 30 raises wNumI by 1 and wTotal by 30;
// unmarking it reverses both.
void TbItensTmp::toggle(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    SplitRow &r = m_rows[std::size_t(row)];
    r.marked = !r.marked;
    m_numI += r.marked ? 1 : -1;
    m_total += r.marked ? r.TOTAL : -r.TOTAL;
    m_toggled = true;
}

// Goes through toggle so the counters stay consistent; the toggled flag is set even when no row
// changed.
void TbItensTmp::markAll(bool marked)
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].marked != marked)
            toggle(int(i));
    m_toggled = true;
}

QString TbItensTmp::itemsText() const
{
    return QStringLiteral("Nº Itens:  ") + formatNumber(m_numI, u"###,##0");
}

QString TbItensTmp::totalText() const
{
    return (m_toggled ? QStringLiteral("Total Bruto: ") : QStringLiteral("Total Bruto:  ")) +
           formatNumber(m_total, u"###,##0.00");
}

SplitList buildSplitList(CurrentOrder &current, const QString &numero, const QDate &today)
{
    SplitList list;
    TDmDados &dm = current.dm();
    // An order that cannot be read yields an empty list with no message.
    const std::optional<ConcludedOrder> order = readConcludedOrder(dm, current.kind(), numero);
    if (!order)
        return list;
    // A null CODCONDPG is looked up as code 0.
    const std::optional<PaymentPolicy> policy =
        findPolicyByCode(*dm.TbPolPrazos, qint64(order->CODCONDPG.value_or(0)));
    if (!policy) {
        list.message = OrderMessage::error(ConcludedMessages::policyMissing());
        return list;
    }
    // Loads the discounts of the order's customer and term, so PerMargem below reads that
    // account's margin.
    current.pricing().GetPerDescCli(policy->forma, order->LOJA, policy->prazoMedio,
                                    qint64(order->CODCLI.value_or(0)));
    const double margem = current.pricing().PerMargem();
    for (const ConcludedOrderItem &item : order->itens) {
        // Skipped items make the list shorter than the order, which is what splitOrder's count
        // check relies on to keep the order.
        const std::optional<double> price = wholesalePrice(dm, item.COD);
        if (!price)
            continue; // stays in the concluded order
        SplitRow row;
        row.CODIGO = item.COD;
        row.DESCRICAO = item.ESPECIF;
        row.QUANT = item.QUA.value_or(0);
        // PRECO and PREBRU take today's wholesale price, while TOTAL keeps the order's own price:
        // PRE 10 and QUA 3 give TOTAL 30 whatever the wholesale price.
        row.PRECO = row.PREBRU = *price;
        row.MARGEM = margem;
        row.TOTAL = item.PRE.value_or(0) * item.QUA.value_or(0);
        row.DAT = today;
        row.LOCAL = item.LOCAL;
        row.NUMFAB = item.NUMFAB;
        row.itemRowId = item.rowId;
        list.itens.append(row);
    }
    return list;
}

namespace {

QString splitQuestion()
{
    return QStringLiteral("Esse processamento irá criar um novo pedido com os itens selecionados "
                          "e irá retirá-los do pedido de origem? Confirma?");
}

QString wholeOrderQuestion()
{
    return QStringLiteral("Todos os itens serão transportados para um novo pedido e o pedido de "
                          "Origem será apagado. Continua?");
}

// The concluded order's header choices in the current order's lists.
OrderChoices splitChoices(const TDmDados &dm, const ConcludedOrder &order, OrderChoices c)
{
    // Name, hyphen and the code padded to six digits: name "ABC" with CODCLI 42 gives
    // "ABC-000042".
    c.cliente = order.NOME + u'-' +
                QStringLiteral("%1").arg(qint64(order.CODCLI.value_or(0)), 6, 10, QLatin1Char('0'));
    c.vendedor = order.NomeVend;
    c.tipoEntrega = order.NomeTpEntrega;
    // With no matching policy the term choice keeps its previous value.
    if (const std::optional<PaymentPolicy> policy =
            findPolicyByCode(*dm.TbPolPrazos, qint64(order.CODCONDPG.value_or(0))))
        c.prazo = policy->descricao;
    c.obs = order.OBS;
    // Instalment days are shown only for "A PRAZO" orders; any other form leaves them cleared.
    c.parcelas.reset();
    if (order.NomeForma == u"A PRAZO") {
        OrderChoices::Instalments shown;
        for (std::size_t i = 0; i < shown.days.size(); ++i)
            shown.days[i] = int(order.PRE[i].value_or(0));
        // numParc is the position of the last non-zero day, found by scanning from the end: days
        // 30, 60, 0, 90, 0 give 4.
        for (int i = int(shown.days.size()); i > 0 && shown.numParc == 0; --i)
            if (shown.days[std::size_t(i - 1)] != 0)
                shown.numParc = i;
        c.parcelas = shown;
    }
    return c;
}

} // namespace

SplitResult splitOrder(CurrentOrder &current, const QString &numero, const TbItensTmp &itens,
                       Prompts &prompts)
{
    SplitResult result;
    if (itens.isEmpty()) {
        result.message = OrderMessage::error(
            QStringLiteral("Não há itens do pedido para dividir. Operação não permitida"));
        return result;
    }
    TDmDados &dm = current.dm();
    const OrderKind kind = current.kind();
    const std::optional<ConcludedOrder> order = readConcludedOrder(dm, kind, numero);
    // An order that cannot be read returns not done, with no message.
    if (!order)
        return result;
    if (!prompts.confirm(splitQuestion()))
        return result;
    // "Every item" only when every item of the order is listed and marked: an item whose
    // product left the catalogue stays, and so does its order.
    const bool wholeOrder = itens.allMarked() && itens.rows().size() == order->itens.size();
    if (wholeOrder && !prompts.confirm(wholeOrderQuestion()))
        return result;
    Table &current_items = current.items();
    // The replace question is asked only when the current order already has items; declining
    // leaves every table untouched.
    const bool replace = !current_items.isEmpty();
    if (replace && !prompts.confirm(replaceCurrentQuestion(kind, current_items.rowCount(),
                                                           ReplaceCaller::Split)))
        return result;

    const OrderTables tables = orderTables(dm, kind);
    Table &concluded = *tables.itensPedidos;
    Table &headers = *tables.pedidos;
    TableChange change(dm, {&current_items, &concluded, &headers});
    // Cancels a pending edit first, so no buffered row is posted into the new order.
    current_items.cancel();
    current_items.clear();
    std::vector<int> moved;
    for (const SplitRow &r : itens.rows()) {
        if (!r.marked)
            continue;
        // Fields not set below stay empty in the new row.
        QVariantList row(current_items.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            row[current_items.field(QLatin1String(name))] = value;
        };
        set("COD", r.CODIGO);
        set("PREBRU", r.PREBRU);
        set("MARGEM", r.MARGEM);
        set("PRE", r.PRECO);
        set("QUA", r.QUANT);
        set("TOTAL", r.TOTAL);
        set("DAT", r.DAT);
        set("LOCAL", r.LOCAL);
        set("PEDIR", r.PEDIR);
        set("ESPECIF", r.DESCRICAO);
        set("NUMFAB", r.NUMFAB);
        set("USUARIO", r.USUARIO);
        current_items.appendRow(row);
        // Source rows are only recorded here; they are removed after every marked row is appended.
        moved.push_back(r.itemRowId);
    }
    // Highest row first, so the rows still to remove keep their ids.
    std::sort(moved.rbegin(), moved.rend());
    const int num = concluded.field(QStringLiteral("NUM"));
    // An id is removed only if it is in range and its row still carries this order number, so a -1
    // id is skipped.
    for (int row : moved)
        if (row >= 0 && row < concluded.physicalRowCount() && concluded.text(row, num) == numero)
            concluded.removeRow(row);
    bool itemsLeft = false;
    for (int row = 0; row < concluded.physicalRowCount() && !itemsLeft; ++row)
        itemsLeft = concluded.text(row, num) == numero;
    if (itemsLeft) {
        // With items left, VBRU is recomputed from them when the header row is found.
        if (const int header = concludedHeaderRow(dm, kind, numero); header >= 0)
            headers.setValue(header, headers.field(QStringLiteral("VBRU")),
                             concludedItemsValue(dm, kind, numero));
    } else {
        removeConcludedOrder(dm, kind, numero);
    }
    // On failure the totals are recalculated, the choices are kept and done stays false.
    if (const QString error = change.save(); !error.isEmpty()) {
        qCWarning(lcOrders) << "concluded order" << numero << "not split:" << error;
        current.CalculaTotal();
        result.message = OrderMessage::error(error);
        return result;
    }
    current.CalculaTotal();
    current.setChoices(splitChoices(dm, *order, current.choices()));
    qCInfo(lcOrders) << "concluded order" << numero << "split:" << moved.size()
                     << "item(s) into the current order" << (itemsLeft ? "" : ", order deleted");
    result.done = true;
    result.orderDeleted = !itemsLeft;
    prompts.information(QStringLiteral("Processo concluido"));
    return result;
}

} // namespace vorpex
