/*
 * Copies a concluded order back into the current order of its kind. copyBackConcluded reads the
 * order, asks the user to confirm the process and, when the current order already holds items,
 * their replacement. It then loads the order's customer discounts and rebuilds each item at the
 * product's current wholesale price. A saved order (FECHADO "N") is reactivated: the change then
 * also covers both concluded tables, and the order is removed from them. Every table in the change
 * is saved together; only after a successful save can the header choices be imported.
 */
#include "orders/ordercopyback.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/concludedchanges.h"
#include "orders/concludedorder.h"
#include "orders/currentorder.h"
#include "orders/orderlists.h"
#include "orders/orderslog.h"
#include "orders/paymentterms.h"
#include "pricing/pricing.h"

namespace vorpex {

// The product is found by CODIGO. Any non-blank text in Exp_OkLoja counts as the promotion mark,
// which selects PreAtaPro: a mark of " " trims to empty, so PreAta is used.
std::optional<double> wholesalePrice(const TDmDados &dm, const QString &codigo)
{
    const Table &products = *dm.TbProdutos;
    const int row = products.findRow({QStringLiteral("CODIGO")}, {codigo});
    if (row < 0)
        return std::nullopt;
    const bool promotion =
        !products.text(row, products.field(QStringLiteral("Exp_OkLoja"))).trimmed().isEmpty();
    return products.real(
        row, products.field(promotion ? QStringLiteral("PreAtaPro") : QStringLiteral("PreAta")));
}

// The kind and caller choose the name: VC gives "Venda Casada", PD from the split gives "Venda Pão
// Diário", and PD from copy back gives "Pão Diário".
QString replaceCurrentQuestion(OrderKind kind, int count, ReplaceCaller caller)
{
    const bool vc = kind == OrderKind::VC;
    const bool split = caller == ReplaceCaller::Split;
    const QString name =
        vc ? QStringLiteral("Venda Casada")
           : (split ? QStringLiteral("Venda Pão Diário") : QStringLiteral("Pão Diário"));
    // The copy of a VC order asks with its own spelling.
    const QString replace =
        vc && !split ? QStringLiteral("substitução") : QStringLiteral("substição");
    // The count is zero-padded to at least three digits, so 7 items read "007". The width is a
    // minimum, so 1234 items stay "1234".
    return QStringLiteral("Existe um pedido \"") + name + QStringLiteral("\" em aberto com ") +
           QStringLiteral("%1").arg(count, 3, 10, QLatin1Char('0')) +
           QStringLiteral(" item(s) informado(s). Confirma ") + replace +
           QStringLiteral(" do pedido atual?");
}

// Nothing is loaded when the order has no payment code, the code is 0 or below, or no policy in
// TbPolPrazos has it. A missing customer code is passed as 0.
void loadOrderDiscounts(CurrentOrder &current, const ConcludedOrder &order)
{
    const qint64 code = qint64(order.CODCONDPG.value_or(0));
    if (code <= 0)
        return;
    const std::optional<PaymentPolicy> policy = findPolicyByCode(*current.dm().TbPolPrazos, code);
    if (!policy)
        return;
    current.pricing().GetPerDescCli(policy->forma, order.LOJA, policy->prazoMedio,
                                    qint64(order.CODCLI.value_or(0)));
}

namespace {

// The header choices of the order in the current order's lists.
OrderChoices importedChoices(const TDmDados &dm, const ConcludedOrder &order,
                             const OrderChoices &now)
{
    // Starting from the current choices keeps every field this function does not set.
    OrderChoices c = now;
    // The code is padded to six digits so it can be compared with the tail of a customerEntry
    // text, such as 123 against "ACME-000123". When no entry matches, cliente stays empty.
    const QString code =
        QStringLiteral("%1").arg(qint64(order.CODCLI.value_or(0)), 6, 10, QLatin1Char('0'));
    c.cliente.clear();
    for (const QString &entry : customerEntries(*dm.TbCliente))
        if (!entry.isEmpty() && entry.right(6) == code) {
            c.cliente = entry;
            break;
        }
    c.vendedor = order.NomeVend;
    c.tipoEntrega = order.NomeTpEntrega;
    c.obs = order.OBS;
    const Table &transp = *dm.TbTransp;
    // An empty TRAN, or one no longer in TbTransp, leaves the transporter choice empty.
    const int row =
        order.TRAN.isEmpty() ? -1 : transp.findRow({QStringLiteral("TRAN")}, {order.TRAN});
    c.transportadora =
        row < 0 ? QString() : transp.text(row, transp.field(QStringLiteral("FANTASIA")));
    return c;
}

} // namespace

CopyBackResult copyBackConcluded(CurrentOrder &current, const QString &numero, Prompts &prompts,
                                 const QDate &today)
{
    CopyBackResult result;
    TDmDados &dm = current.dm();
    const OrderKind kind = current.kind();
    const std::optional<ConcludedOrder> order = readConcludedOrder(dm, kind, numero);
    if (!order)
        return result;
    // Only the exact text "N" reactivates the order; any other value, empty included, makes a
    // copy.
    const bool reactivate = order->FECHADO == u"N";
    if (!prompts.confirm(
            QStringLiteral("Confirma Processo de ") +
            (reactivate ? QStringLiteral("REATIVACAO") : QStringLiteral("SALVAR COMO")) +
            QStringLiteral(" ?")))
        return result;
    Table &items = current.items();
    // The replacement question is asked only when the current order already has items.
    const bool replace = !items.isEmpty();
    if (replace &&
        !prompts.confirm(replaceCurrentQuestion(kind, items.rowCount(), ReplaceCaller::CopyBack)))
        return result;

    // The discounts are loaded first. The margin is then read once and stored on every copied
    // item.
    loadOrderDiscounts(current, *order);
    const double margem = current.pricing().PerMargem();

    const OrderTables tables = orderTables(dm, kind);
    // The change lists its tables before any of them is edited, so its save covers the clearing,
    // the appended rows and, for a reactivation, the removal from both concluded tables.
    TableChange change = reactivate ? TableChange(dm, {&items, tables.itensPedidos, tables.pedidos})
                                    : TableChange(dm, {&items});
    items.cancel();
    if (replace)
        items.clear();
    int skipped = 0;
    for (const ConcludedOrderItem &item : order->itens) {
        // A product missing from the catalogue is only counted for the log; the user is not told.
        const std::optional<double> price = wholesalePrice(dm, item.COD);
        if (!price) {
            ++skipped; // the product has left the catalogue
            continue;
        }
        // The row is sized to the stored fields; any field not set below stays null.
        QVariantList row(items.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            row[items.field(QLatin1String(name))] = value;
        };
        // A missing quantity counts as 0. PREBRU and PRE both take the wholesale price, with no
        // discount, so a price of 2.5 and a quantity of 4 give a TOTAL of 10.
        const double qua = item.QUA.value_or(0);
        set("COD", item.COD);
        set("PREBRU", *price);
        set("PRE", *price);
        set("MARGEM", margem);
        set("QUA", qua);
        set("TOTAL", *price * qua);
        set("DAT", today);
        set("LOCAL", item.LOCAL);
        set("ESPECIF", item.ESPECIF);
        set("NUMFAB", item.NUMFAB);
        set("PEDIR", QStringLiteral("SIM"));
        set("USUARIO", QString());
        items.appendRow(row);
    }
    // The removal sits inside the same change, so it is saved together with the new items.
    if (reactivate)
        removeConcludedOrder(dm, kind, numero);
    // On failure the totals are still recalculated from what the items table now holds, and done
    // stays false.
    if (const QString error = change.save(); !error.isEmpty()) {
        qCWarning(lcOrders) << "concluded order" << numero << "not copied back:" << error;
        current.CalculaTotal();
        result.message = OrderMessage::error(error);
        return result;
    }
    current.CalculaTotal();
    qCInfo(lcOrders) << "concluded order" << numero << (reactivate ? "reactivated" : "copied")
                     << "into the current order," << skipped
                     << "item(s) no longer in the catalogue";
    result.done = true;
    result.reactivated = reactivate;

    // The header import comes after the save and is not part of the change.
    if (prompts.confirm(QStringLiteral("Importar informações do cabeçalho ?"))) {
        const OrderChoices c = importedChoices(dm, *order, current.choices());
        current.setChoices(c);
        const OrderMessage refused = current.chooseCustomer(c.cliente);
        prompts.show(refused.kind, refused.text);
    }
    // This is shown after every successful copy, whether or not the header was imported.
    prompts.information(QStringLiteral("Processo concluído"));
    return result;
}

} // namespace vorpex
