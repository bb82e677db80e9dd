/*
 * Adds the selected catalogue row to the current order's items. It first writes the order's kind
 * code to the session, then runs the blocking checks in table order, recomputes the order total,
 * and refuses a product whose GRUPO is "800". It then looks for the code among the items: a match
 * is opened for editing, otherwise a row without LocalLoja is refused and a new row is appended
 * and filled from the list row and Pricing. In both cases beginItem is told whether the row is
 * new, fractional, and what its standard packaging is. The order window then confirms or cancels
 * the row.
 */
#include "orders/itemadder.h"

#include "data/session.h"
#include "data/table.h"
#include "orders/currentorder.h"
#include "pricing/pricing.h"

#include <QDate>

namespace vorpex {

namespace {

// One entry of the blocking table: the test on the list row, the question asked when it holds, and
// the reminder origin handed back with it.
struct BlockingCheck
{
    bool (*applies)(const Table &list, int row);
    const char16_t *question;
    int origin;
};

// Reads a text field of the list row by its field name, resolving the field index on every call.
QString textOf(const Table &list, int row, const char *name)
{
    return list.text(row, list.field(QLatin1String(name)));
}

// The checks in their order; the first that applies ends the action.
const BlockingCheck BlockingChecks[] = {
    {[](const Table &l, int r) { return l.real(r, l.field(QStringLiteral("SaldoLoja"))) <= 0; },
     u"Atenção, produto com quantidade zerada em estoque.\n"
     u"Deseja ser avisado quando o produto voltar a ter estoque ?",
     1},
    {[](const Table &l, int r) { return textOf(l, r, "InventarioLoja") == u"S"; },
     u"Atenção, produto encontra-se em inventário.\n"
     u"Deseja ser avisado quando o produto estiver disponível ?",
     2},
    {[](const Table &l, int r) { return textOf(l, r, "BloqVendaLoja") == u"S"; },
     u"Atenção, produto bloqueado para venda.\n"
     u"Deseja ser avisado quando o produto estiver desbloqueado ?",
     3},
};

} // namespace

QString notForOrdersMessage()
{
    return QStringLiteral("Este produto não pertence ao catálogo de itens da distribuidora e não "
                          "pode ser incluído no pedido.");
}

// An invalid RowRef returns the default NoItem result before the session or the items are touched.
AddItemResult addSelectedItem(CurrentOrder &order, const RowRef &item)
{
    AddItemResult result;
    if (!item.isValid())
        return result;
    const Table &list = *item.table;
    const int row = item.rowId;
    // The kind code reaches the session before any check, so it is set even when the item is then
    // refused.
    order.session().wTipoPed = kindCode(order.kind());

    // Only the first check that holds reports. For example, a row with SaldoLoja 0 that is also in
    // inventory gets origin 1, not 2.
    for (const BlockingCheck &check : BlockingChecks) {
        if (check.applies(list, row)) {
            result.outcome = AddItemResult::Outcome::Blocked;
            result.question = QString::fromUtf16(check.question);
            result.reminderOrigin = check.origin;
            return result;
        }
    }

    // The total is recomputed only once the blocking checks passed, but before the group,
    // duplicate and location tests, so it also happens when those refuse.
    order.CalculaTotal();

    if (textOf(list, row, "GRUPO") == u"800") {
        result.outcome = AddItemResult::Outcome::NotForOrders;
        result.message = OrderMessage::error(notForOrdersMessage());
        return result;
    }

    const QString code = textOf(list, row, "CODIGO").trimmed();
    const bool fractional = textOf(list, row, "FRAC") == u"S";
    const double embPadrao = list.real(row, list.field(QStringLiteral("EMBPADRAO")));
    Table &items = order.items();
    items.cancel(); // an unconfirmed row is never posted by the next append

    // The trimmed list code is matched against COD; a negative result means no item row holds it.
    const int existing = items.findRow({QStringLiteral("COD")}, {code});
    if (existing >= 0) {
        items.moveToRow(existing);
        items.edit();
        // The first argument is false for an existing row and true for the appended one below.
        order.beginItem(false, fractional, embPadrao);
        result.outcome = AddItemResult::Outcome::Duplicate;
        result.message =
            OrderMessage::information(QStringLiteral("Atenção: Item já informado nesse pedido"));
        return result;
    }

    // The location test comes after the duplicate test, so an item already in the order opens for
    // editing even when the list row has no LocalLoja.
    if (textOf(list, row, "LocalLoja").isEmpty()) {
        result.outcome = AddItemResult::Outcome::NoLocation;
        result.message = OrderMessage::plain(
            QStringLiteral(
                "Produto sem localização e não será integrado no pedido. Favor entrar em "
                "contato com o setor de cadastro para correção. Código: ") +
            code);
        return result;
    }

    Pricing &pricing = order.pricing();
    // The row is appended only after every refusal, so a refused item leaves no row in the items.
    items.append();
    items.setField(QStringLiteral("DAT"), QDate::currentDate());
    items.setField(QStringLiteral("COD"), code);
    items.setField(QStringLiteral("ESPECIF"), textOf(list, row, "ESPECIF"));
    items.setField(QStringLiteral("NUMFAB"), textOf(list, row, "NUMFAB"));
    items.setField(QStringLiteral("LOCAL"), textOf(list, row, "LOCAL"));
    items.setField(QStringLiteral("PEDIR"), QStringLiteral("SIM"));
    // PREBRU is priced from the whole list row, PRE from the code with an empty seller, and MARGEM
    // starts at 0.
    items.setField(QStringLiteral("PREBRU"), pricing.PrecoBruto(item));
    items.setField(QStringLiteral("MARGEM"), 0.0);
    items.setField(QStringLiteral("PRE"), pricing.PrecoCompra(code, QString()));
    order.beginItem(true, fractional, embPadrao);
    result.outcome = AddItemResult::Outcome::Added;
    return result;
}

} // namespace vorpex
