/*
 * Holds the refusal checks, messages and writes of the concluded orders window. Each write opens a
 * TableChange over the tables it touches, edits rows in memory by row id, and ends in saved().
 * saved() stores the change, logs it, and turns a store error into an OrderMessage. Each item
 * write recomputes VBRU as Σ PRE × QUA over the number's rows and drops the payment term, so the
 * term must be chosen again. When the number's header or the item row is not found, most writes
 * return an empty message without writing.
 */
#include "orders/concludedchanges.h"

#include "data/dmdados.h"
#include "data/funcoes.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/orderslog.h"
#include "orders/sellers.h"

namespace vorpex {

namespace {

QString preField(int i)
{
    // Zero-pads the one-based index to two digits: i = 0 gives PRE01, i = 9 gives PRE10.
    return QStringLiteral("PRE%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

void setField(Table &t, int row, const char *name, const QVariant &value)
{
    t.setValue(row, t.field(QLatin1String(name)), value);
}

// Rows of the items of the number, highest row first (so removing them keeps the others).
std::vector<int> itemRowsOf(const Table &items, const QString &numero)
{
    std::vector<int> rows;
    const int num = items.field(QStringLiteral("NUM"));
    // NUM is compared as exact text, so a number matches only with the same padding.
    for (int row = items.physicalRowCount() - 1; row >= 0; --row)
        if (items.text(row, num) == numero)
            rows.push_back(row);
    return rows;
}

double valueOf(const Table &items, const std::vector<int> &rows)
{
    const int pre = items.field(QStringLiteral("PRE")), qua = items.field(QStringLiteral("QUA"));
    double value = 0;
    for (int row : rows)
        value += items.real(row, pre) * items.real(row, qua);
    return value;
}

// The payment term dropped: it must be chosen again after a change of the items.
void dropTerm(Table &headers, int row)
{
    // Only CODCONDPG and PRE01 … PRE10 are zeroed; FORMAPG and CODFORMA keep the dropped term's
    // values.
    setField(headers, row, "CODCONDPG", 0.0);
    for (int i = 0; i < 10; ++i)
        headers.setValue(row, headers.field(preField(i)), 0.0);
}

OrderMessage saved(TableChange &change, const char *what, const QString &numero)
{
    // An empty string from save() means the write went through; any other text is logged and
    // returned as the error to show.
    const QString error = change.save();
    if (!error.isEmpty()) {
        qCWarning(lcOrders) << "concluded order" << numero << what << "not written:" << error;
        return OrderMessage::error(error);
    }
    qCInfo(lcOrders) << "concluded order" << numero << what;
    return {};
}

bool itemOf(const Table &items, int rowId, const QString &numero)
{
    // Guards a stale row id: it must lie within the physical rows and still carry this order's
    // NUM.
    return rowId >= 0 && rowId < items.physicalRowCount() &&
           items.text(rowId, items.field(QStringLiteral("NUM"))) == numero;
}

} // namespace

QString ConcludedMessages::alreadySent(const ConcludedOrder &order)
{
    return QStringLiteral("Pedido ") + order.NUM + QStringLiteral(" já transmitido em: ") +
           order.DTATRANSM.toString(QStringLiteral("dd/MM/yyyy"));
}

QString ConcludedQuestions::deleteOrder(const ConcludedOrder &order)
{
    return order.transmitted()
               ? QStringLiteral("ATENÇÃO: Pedido já enviado, confirma exclusão do Pedido ?")
               : QStringLiteral("Confirma exclusão do Pedido ?");
}

OrderMessage checkClosed(const ConcludedOrder &order)
{
    // Only the exact value "N" counts as saved but not finished; an empty or any other FECHADO
    // passes.
    if (order.FECHADO == u"N")
        return OrderMessage::error(ConcludedMessages::notFinished());
    return {};
}

OrderMessage checkChange(const ConcludedOrder &order)
{
    // The closed check comes first, so a saved order that was also transmitted gets the
    // not-finished message.
    if (OrderMessage refused = checkClosed(order); !refused.isEmpty())
        return refused;
    if (order.transmitted())
        return OrderMessage::error(ConcludedMessages::sentNoChange());
    return {};
}

OrderMessage checkDeleteItem(const ConcludedOrder &order)
{
    if (OrderMessage refused = checkClosed(order); !refused.isEmpty())
        return refused;
    if (order.transmitted())
        return OrderMessage::error(ConcludedMessages::sentNoDelete());
    return {};
}

OrderMessage checkSplit(const ConcludedOrder &order)
{
    if (OrderMessage refused = checkClosed(order); !refused.isEmpty())
        return refused;
    // Unlike checkChange and checkDeleteItem, this refusal names the transmission date through
    // alreadySent.
    if (order.transmitted())
        return OrderMessage::error(ConcludedMessages::alreadySent(order));
    return {};
}

OrderTerm termOfOrder(const Table &tbPolPrazos, const ConcludedOrder &order)
{
    OrderTerm term;
    // An absent CODCONDPG becomes 0 and is looked up like any code; if it is not found, the
    // message reads code 0.
    const qint64 code = qint64(order.CODCONDPG.value_or(0));
    term.policy = findPolicyByCode(tbPolPrazos, code);
    if (!term.policy)
        term.message =
            OrderMessage::error(QStringLiteral("Política de Pagamento de código ") +
                                QString::number(code) + QStringLiteral(" não localizada."));
    return term;
}

ConcludedHeaderDraft ConcludedHeaderDraft::of(const ConcludedOrder &order, const QString &prazo)
{
    // The braces follow the member order: vendedor, tipoEntrega, obs, prazo.
    return {order.NomeVend, order.NomeTpEntrega, order.OBS, prazo};
}

OrderMessage saveConcludedHeader(TDmDados &dm, OrderKind kind, const QString &numero,
                                 const ConcludedHeaderDraft &draft, const QDateTime &now)
{
    if (draft.prazo.isEmpty())
        // In the window's own error dialog, as every other refusal of this window.
        return OrderMessage::error(ConcludedMessages::termMissing(), OrderField::Prazo);
    // The term is found by its description as the list shows it, not by code. Both term checks
    // come before the row lookup, so even a missing order gets a term refusal.
    const std::optional<PaymentPolicy> policy =
        findPolicyByDescription(*dm.TbPolPrazos, draft.prazo);
    if (!policy)
        return OrderMessage::error(ConcludedMessages::policyMissing(), OrderField::Prazo);
    Table &headers = *orderTables(dm, kind).pedidos;
    const int row = concludedHeaderRow(dm, kind, numero);
    // An order no longer in the table is not an error here: nothing is written.
    if (row < 0)
        return {};

    TableChange change(dm, {&headers});
    const QString loja = headers.text(row, headers.field(QStringLiteral("LOJA")));
    // The seller and delivery type are written only when found; an unknown name leaves VEND or
    // TPENTREGA unchanged, with no message.
    if (const std::optional<QString> vend = sellerCode(*dm.TbVendedores, draft.vendedor, loja))
        setField(headers, row, "VEND", *vend);
    const Table &tipos = *dm.TbTpEntrega;
    if (const int tipo = tipos.findRow({QStringLiteral("DESCRICAO")}, {draft.tipoEntrega});
        tipo >= 0)
        setField(headers, row, "TPENTREGA",
                 tipos.real(tipo, tipos.field(QStringLiteral("CODIGO"))));
    // OBS keeps only its first 78 characters.
    setField(headers, row, "OBS", draft.obs.left(78));
    // HORA keeps the hours and minutes of now, e.g. 14:05.
    setField(headers, row, "HORA", now.time().toString(QStringLiteral("HH:mm")));
    setField(headers, row, "CODCONDPG", double(policy->codigo));
    // The payment form follows the term, so that the printout and the transmission tell the
    // same term the header holds.
    setField(headers, row, "FORMAPG", policy->forma);
    setField(headers, row, "CODFORMA", double(GetCodFormaLegado(policy->forma)));
    const Instalments days = policy->instalments();
    // The first ten instalment days go into PRE01 … PRE10 as doubles.
    for (int i = 0; i < 10; ++i)
        headers.setValue(row, headers.field(preField(i)), double(days[std::size_t(i)]));
    return saved(change, "header changed", numero);
}

OrderMessage saveConcludedItem(TDmDados &dm, OrderKind kind, const QString &numero, int itemRowId,
                               double quantidade, const QDateTime &now)
{
    // Written as !(q > 0) so that NaN is refused along with zero and negatives.
    if (!(quantidade > 0))
        return OrderMessage::error(ConcludedMessages::invalidQuantity(), OrderField::Quantidade);
    const OrderTables tables = orderTables(dm, kind);
    Table &items = *tables.itensPedidos;
    Table &headers = *tables.pedidos;
    const int header = concludedHeaderRow(dm, kind, numero);
    if (header < 0 || !itemOf(items, itemRowId, numero))
        return {};

    TableChange change(dm, {&items, &headers});
    // TOTAL is PRE × the new quantity, e.g. PRE 12.5 × 4 = 50. VBRU is then summed over every row
    // of the number, this one with its new QUA.
    const double pre = items.real(itemRowId, items.field(QStringLiteral("PRE")));
    setField(items, itemRowId, "QUA", quantidade);
    setField(items, itemRowId, "TOTAL", pre * quantidade);
    setField(headers, header, "VBRU", valueOf(items, itemRowsOf(items, numero)));
    setField(headers, header, "HORA", now.time().toString(QStringLiteral("HH:mm")));
    dropTerm(headers, header);
    return saved(change, "item quantity changed", numero);
}

ItemDeletion deleteConcludedItem(TDmDados &dm, OrderKind kind, const QString &numero, int itemRowId,
                                 const QDateTime &now)
{
    ItemDeletion result;
    const OrderTables tables = orderTables(dm, kind);
    Table &items = *tables.itensPedidos;
    Table &headers = *tables.pedidos;
    const int header = concludedHeaderRow(dm, kind, numero);
    if (header < 0 || !itemOf(items, itemRowId, numero))
        return result;

    TableChange change(dm, {&items, &headers});
    // The row goes first, and the remaining rows are found afresh afterwards, since ids taken
    // before the removal may no longer hold.
    items.removeRow(itemRowId);
    const std::vector<int> left = itemRowsOf(items, numero);
    const double value = valueOf(items, left);
    // value > 0 decides the outcome: if only items with zero PRE or QUA remain, or none at all,
    // the whole order is removed.
    if (value > 0) {
        setField(headers, header, "VBRU", value);
        setField(headers, header, "HORA", now.time().toString(QStringLiteral("HH:mm")));
        dropTerm(headers, header);
        result.message = saved(change, "item deleted", numero);
        return result;
    }
    // Nothing of value left: the order goes, with any item of no value still under it, so
    // that no item is left without its header.
    for (int row : left)
        items.removeRow(row);
    headers.removeRow(header);
    result.message = saved(change, "last item deleted, order deleted", numero);
    // After a successful write, the cancellation notice is returned as an error message so the
    // caller shows it. If the write fails, orderDeleted stays false and the write's error is
    // returned.
    if (result.message.isEmpty()) {
        result.orderDeleted = true;
        result.message = OrderMessage::error(ConcludedMessages::allItemsDeleted());
    }
    return result;
}

void removeConcludedOrder(TDmDados &dm, OrderKind kind, const QString &numero)
{
    const OrderTables tables = orderTables(dm, kind);
    // Items go highest row first, as itemRowsOf returns them. The headers are walked the same way,
    // so every header with this number is removed, not only the first.
    for (int row : itemRowsOf(*tables.itensPedidos, numero))
        tables.itensPedidos->removeRow(row);
    const Table &headers = *tables.pedidos;
    const int num = headers.field(QStringLiteral("NUM"));
    for (int row = headers.physicalRowCount() - 1; row >= 0; --row)
        if (headers.text(row, num) == numero)
            tables.pedidos->removeRow(row);
}

double concludedItemsValue(const TDmDados &dm, OrderKind kind, const QString &numero)
{
    const Table &items = *orderTables(dm, kind).itensPedidos;
    return valueOf(items, itemRowsOf(items, numero));
}

OrderMessage deleteConcludedOrder(TDmDados &dm, OrderKind kind, const QString &numero)
{
    const OrderTables tables = orderTables(dm, kind);
    // The change is opened before removeConcludedOrder edits the tables, so both tables' removals
    // are stored by one save.
    TableChange change(dm, {tables.itensPedidos, tables.pedidos});
    removeConcludedOrder(dm, kind, numero);
    return saved(change, "deleted", numero);
}

OrderMessage recomputeConcludedValue(TDmDados &dm, OrderKind kind, const QString &numero)
{
    Table &headers = *orderTables(dm, kind).pedidos;
    const int header = concludedHeaderRow(dm, kind, numero);
    // Without a header, nothing is written and no error is returned.
    if (header < 0)
        return {};
    TableChange change(dm, {&headers});
    // VBRU is set from the items in memory, even when the sum is zero.
    setField(headers, header, "VBRU", concludedItemsValue(dm, kind, numero));
    return saved(change, "value recomputed", numero);
}

} // namespace vorpex
