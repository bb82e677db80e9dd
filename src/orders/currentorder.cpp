/*
 * Holds the working state of one order kind for the session: the header choices, the item being
 * edited and the running totals. The item table is not cached; it is fetched from the data module
 * on each use. Every header change goes through changeChoices, which emits choicesChanged only
 * when something really changed, and store changes also push the store code into the session. Item
 * edits follow the table's Browse, Edit and Insert states. startEdit or beginItem record the
 * quantity before the edit in m_qua1. confirmItem and saveItem post the buffer and write it
 * through a TableChange, putting the edit back if the write fails. Totals are adjusted step by
 * step on confirm and delete, or rebuilt from the table by CalculaTotal.
 */
#include "orders/currentorder.h"

#include "data/accounts.h"
#include "data/cripto.h"
#include "data/datevalue.h"
#include "data/dmdados.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/orderlists.h"
#include "orders/transporterrule.h"
#include "pricing/pricing.h"

#include <QDate>

namespace vorpex {

namespace {

// Keeps only the digit characters, in order, so punctuated and plain forms of the same number
// compare equal. A text with no digits gives an empty result.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

// The session and its pricing object are held by reference, so both must outlive this order.
CurrentOrder::CurrentOrder(Session &session, OrderKind kind, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_pricing(vorpex::pricing(session))
    , m_kind(kind)
{}

CurrentOrder::~CurrentOrder() = default;

// Both kinds are created together and owned here through unique_ptr, with no Qt parent.
CurrentOrders::CurrentOrders(Session &session)
    : m_vc(std::make_unique<CurrentOrder>(session, OrderKind::VC))
    , m_pd(std::make_unique<CurrentOrder>(session, OrderKind::PD))
{}

// Any kind other than VC yields the PD order, as CurrentOrders::of picks between only the two.
CurrentOrder &currentOrder(Session &session, OrderKind kind)
{
    return session.part<CurrentOrders>().of(kind);
}

TDmDados &CurrentOrder::dm() const
{
    return m_session.dm();
}

void CurrentOrder::setTotals(const OrderTotals &totals)
{
    m_totals = totals;
    // Emitted on every call, even when the new totals equal the old ones.
    emit totalsChanged();
}

double CurrentOrder::CalculaTotal()
{
    // Unlike the step-by-step updates in confirmItem and deleteItem, this sums the item table as
    // it stands now. It always announces the result.
    setTotals(totalsOf(items()));
    return m_totals.valor;
}

OrderTables CurrentOrder::tables() const
{
    // Resolved from the data module and the kind on every call; nothing is stored in the object.
    return orderTables(m_session.dm(), m_kind);
}

Table &CurrentOrder::items() const
{
    return *tables().itens;
}

// ------------------------------------------------------------------ header choices

void CurrentOrder::changeChoices(const std::function<void(OrderChoices &)> &change)
{
    // The snapshot lets choicesChanged fire only when the change actually altered a value. A call
    // that writes the same values emits nothing.
    const OrderChoices before = m_choices;
    change(m_choices);
    if (m_choices != before)
        emit choicesChanged();
}

void CurrentOrder::setChoices(const OrderChoices &choices)
{
    changeChoices([&](OrderChoices &c) {
        c = choices;
        // The observation is cut to ObsLength here too, so a whole set of choices can never carry
        // a longer text than setObservation allows.
        c.obs = c.obs.left(OrderChoices::ObsLength);
    });
    // Runs even when nothing changed, so afterwards the session's order store always matches the
    // chosen store's code.
    m_session.setLojaPedido(m_choices.lojaCodigo());
}

void CurrentOrder::chooseStore(const QString &entry)
{
    changeChoices([&](OrderChoices &c) {
        if (c.loja != entry)
            c.vendedor.clear(); // the seller list now holds the sellers of another store
        c.loja = entry;
    });
    m_session.setLojaPedido(m_choices.lojaCodigo());
}

OrderMessage CurrentOrder::chooseCustomer(const QString &entry)
{
    // Choosing a customer, even the same one again, empties the term and the parcel count.
    // choicesChanged fires only if one of them was set.
    changeChoices([&](OrderChoices &c) {
        c.cliente = entry;
        c.prazo.clear();
        c.parcelas.reset();
    });
    // Only user type "1" is checked against the accounts. Any other user, and any empty entry,
    // keeps the customer without a lookup.
    if (m_session.TipoUsu != u"1" || entry.isEmpty())
        return {};
    // A refusal removes the customer from the choices again and points the message at the customer
    // field.
    const auto refuse = [this](const QString &text) {
        changeChoices([](OrderChoices &c) { c.cliente.clear(); });
        return OrderMessage::error(text, OrderField::Cliente);
    };
    const Table &clientes = *dm().TbCliente;
    const std::optional<qint64> code = m_choices.clienteCodigo();
    // An entry with no numeric code gives row -1, so it is refused as not found.
    const int row = code ? clientes.findRow({QStringLiteral("CODIGO")}, {double(*code)}) : -1;
    if (row < 0)
        return refuse(QStringLiteral("Cliente não localizado"));
    // The register keeps the CNPJ with its punctuation, the account records without it.
    const QString cnpj = digitsOf(clientes.text(row, clientes.field(QStringLiteral("CGC"))));
    dm().principalAccount(); // loads the account records
    bool allowed = false;
    // The customer passes when any account company has the same digits as the register's CNPJ. For
    // example, 12.345.678/0001-90 and 12345678000190 both reduce to 12345678000190. An empty CNPJ
    // never matches, so such a customer is refused.
    for (const QString &company : Accounts::companies(*dm().TbContas))
        allowed = allowed || (!cnpj.isEmpty() && digitsOf(company) == cnpj);
    if (!allowed)
        return refuse(
            QStringLiteral("Você não tem permissão para realizar pedido para este cliente."));
    return {};
}

void CurrentOrder::chooseSeller(const QString &name)
{
    changeChoices([&](OrderChoices &c) { c.vendedor = name; });
}

void CurrentOrder::chooseTerm(const QString &descricao)
{
    changeChoices([&](OrderChoices &c) {
        // Re-choosing the same term keeps the parcel count; a different term resets it.
        if (c.prazo != descricao)
            c.parcelas.reset();
        c.prazo = descricao;
    });
}

bool CurrentOrder::chooseDeliveryType(const QString &descricao)
{
    // Worked out before the change so the same answer both clears the transporter and is returned.
    const bool needed = transporterNeeded(descricao);
    changeChoices([&](OrderChoices &c) {
        c.tipoEntrega = descricao;
        if (!needed)
            c.transportadora.clear();
    });
    return needed;
}

void CurrentOrder::chooseTransporter(const QString &fantasia)
{
    changeChoices([&](OrderChoices &c) { c.transportadora = fantasia; });
}

void CurrentOrder::setObservation(const QString &text)
{
    changeChoices([&](OrderChoices &c) { c.obs = text.left(OrderChoices::ObsLength); });
}

void CurrentOrder::clearTerm()
{
    changeChoices([](OrderChoices &c) {
        c.prazo.clear();
        c.parcelas.reset();
    });
}

void CurrentOrder::clearChoices()
{
    changeChoices([](OrderChoices &c) { c = OrderChoices{}; });
}

void LimpaFormsPedidos(Session &session, const QString &tipo)
{
    // The kind is chosen before the check, but any tipo other than "VC" or "PD" returns without
    // clearing anything.
    const OrderKind kind = tipo == u"PD" ? OrderKind::PD : OrderKind::VC;
    if (tipo != u"VC" && tipo != u"PD")
        return;
    currentOrder(session, kind).clearChoices();
}

void CurrentOrder::prepareWindow()
{
    // Defaults fill only empty choices. The seller comes from the deciphered NOMEVEND of the
    // settings record, and the store from the entry of the pricing's default store.
    changeChoices([this](OrderChoices &c) {
        if (c.vendedor.isEmpty())
            c.vendedor = decipher(dm().TbMain->text(QStringLiteral("NOMEVEND")), m_session.Sistema);
        if (c.loja.isEmpty())
            c.loja = storeEntryOf(storeEntries(*dm().TbLojas), m_pricing.LojaPadrao());
    });
    m_session.setLojaPedido(m_choices.lojaCodigo());
    // The previous quantity is reset only when no item is open, so an edit left open keeps the
    // value confirmItem needs.
    if (!isEditing())
        m_qua1 = 0;
}

// Choices and totals are left as they are; only the session's order store and the packaging texts
// are cleared.
void CurrentOrder::windowClosed()
{
    m_session.setLojaPedido(QString());
    m_packageNote.clear();
    m_packageSize.clear();
}

// ------------------------------------------------------------------ the item being edited

bool CurrentOrder::isEditing() const
{
    // Both Edit and Insert count as editing.
    return items().state() != Table::State::Browse;
}

bool CurrentOrder::editingNewItem() const
{
    return items().state() == Table::State::Insert;
}

QString CurrentOrder::quantityFormat() const
{
    return m_fractional ? QStringLiteral("##,##0.0") : QStringLiteral("##,##0");
}

void CurrentOrder::beginItem(bool newItem, bool fractional, double embPadrao)
{
    m_newItem = newItem;
    m_fractional = fractional;
    // m_qua1 is the quantity before the edit: 0 for a new item, otherwise the current row's QUA.
    // confirmItem hands it to the totals as the old quantity.
    m_qua1 = newItem ? 0 : items().real(QStringLiteral("QUA"));
    // The packaging note is shown only to user type "2" and only for a standard package larger
    // than 1. Otherwise both texts are emptied, so a note from an earlier product is not shown.
    if (m_session.TipoUsu == u"2" && embPadrao > 1) {
        m_packageNote = QStringLiteral("Item com embalagem padrão de");
        m_packageSize = formatNumber(embPadrao, u"###,##0.0");
    } else {
        m_packageNote.clear();
        m_packageSize.clear();
    }
}

void CurrentOrder::setFractionalFromProduct(const QString &code)
{
    const Table &products = *dm().TbProdutos;
    const int row = products.findRow({QStringLiteral("CODIGO")}, {code});
    // A product that is not in the table is treated as whole-number.
    m_fractional = row >= 0 && products.text(row, products.field(QStringLiteral("FRAC"))) == u"S";
}

OrderMessage CurrentOrder::startEdit()
{
    // Refused whenever the running order value is 0, whatever rows the table holds.
    if (totals().valor == 0)
        return OrderMessage::error(QStringLiteral("Alteração não permitida"));
    Table &t = items();
    // From Browse, the current row is put into edit; with no current row the call does nothing and
    // returns no message. An edit or insert that is already open is kept.
    if (t.state() == Table::State::Browse) {
        if (t.currentRowId() < 0)
            return {};
        t.edit();
    }
    m_newItem = t.state() == Table::State::Insert;
    // Read before any change, so confirmItem can move the totals from this quantity to the new
    // one.
    m_qua1 = t.real(QStringLiteral("QUA"));
    // The quantity mode follows the product being edited, not the last one added.
    setFractionalFromProduct(t.text(QStringLiteral("COD")));
    return {};
}

void CurrentOrder::setQuantityText(const QString &text)
{
    Table &t = items();
    if (t.state() == Table::State::Browse) {
        if (t.currentRowId() < 0)
            return;
        t.edit();
    }
    bool ok = false;
    // For example, a text that parses to 2.5 with PRE 10 stores QUA 2.5 and TOTAL 25. A text that
    // does not parse stores 0 for both.
    double qua = parseDecimal(text, &ok);
    if (!ok)
        qua = 0; // an empty edit is 0
    t.setField(QStringLiteral("QUA"), qua);
    t.setField(QStringLiteral("TOTAL"), t.real(QStringLiteral("PRE")) * qua);
}

int CurrentOrder::productRow(const CatalogView &view, const QString &code,
                             const Table **table) const
{
    // The view's selected row is used directly only when it is valid and its trimmed code matches.
    // Otherwise the view's list is searched, and after that the full product table. When neither
    // holds the code, table receives nullptr and -1 is returned.
    if (const Table *list = view.selected.table) {
        int row = view.selected.isValid() &&
                          view.selected.text(QStringLiteral("CODIGO")).trimmed() == code
                      ? view.selected.rowId
                      : -1;
        if (row < 0)
            row = list->findRow({QStringLiteral("CODIGO")}, {code});
        if (row >= 0) {
            *table = list;
            return row;
        }
    }
    const Table *products = dm().TbProdutos;
    const int row = products->findRow({QStringLiteral("CODIGO")}, {code});
    *table = row >= 0 ? products : nullptr;
    return row;
}

void CurrentOrder::writeDiscountSnapshotToBuffer()
{
    // Copies the current discount profile into the edit buffer, so the posted row carries the
    // discounts in force at confirmation.
    const DiscountProfile &p = m_pricing.perfil();
    Table &t = items();
    t.setField(QStringLiteral("DEGRAU"), p.wDegrau);
    t.setField(QStringLiteral("PERDEGRAU"), p.wPerDegrau);
    t.setField(QStringLiteral("DESCDIF"), p.vPerDescDifICMS);
    t.setField(QStringLiteral("DESCNEGOC"), p.vPerDescNegociado);
    t.setField(QStringLiteral("DESCFORMA"), p.wPForma);
    t.setField(QStringLiteral("DESCESPEC"), p.vPerDescEsp);
    t.setField(QStringLiteral("DESCASSO"), p.vPerDescAsso);
}

void CurrentOrder::writeDiscountSnapshot(int rowId)
{
    // Unlike the buffer version, this writes straight into a stored row by id and neither posts
    // nor saves.
    const DiscountProfile &p = m_pricing.perfil();
    Table &t = items();
    const auto set = [&](const char *name, double value) {
        t.setValue(rowId, t.field(QLatin1String(name)), value);
    };
    set("DEGRAU", p.wDegrau);
    set("PERDEGRAU", p.wPerDegrau);
    set("DESCDIF", p.vPerDescDifICMS);
    set("DESCNEGOC", p.vPerDescNegociado);
    set("DESCFORMA", p.wPForma);
    set("DESCESPEC", p.vPerDescEsp);
    set("DESCASSO", p.vPerDescAsso);
}

ItemConfirmation CurrentOrder::confirmItem(const CatalogView &view)
{
    ItemConfirmation result;
    Table &t = items();
    // Outside edit or insert, the result is unconfirmed and carries no message.
    if (!isEditing())
        return result;
    const double qua = t.real(QStringLiteral("QUA"));
    const double pre = t.real(QStringLiteral("PRE"));
    // A zero quantity or price is refused before anything is written, and the table stays in edit.
    if (qua == 0) {
        result.message =
            OrderMessage::error(QStringLiteral("Quantidade inválido!"), OrderField::Quantidade);
        return result;
    }
    if (pre == 0) {
        result.message = OrderMessage::error(QStringLiteral("Preço inválido!"), OrderField::Preco);
        return result;
    }

    const QString code = t.text(QStringLiteral("COD"));
    const Table *source = nullptr;
    const int productRowId = productRow(view, code, &source);
    // The stock check runs only for a product found in the catalogue. Its warning is returned next
    // to the result and does not stop the confirmation.
    if (productRowId >= 0) {
        const double stock = source->real(productRowId, source->field(QStringLiteral("SaldoLoja")));
        if (qua > stock)
            result.stockWarning =
                QStringLiteral("Atenção: Confirmar disponibilidade para quantidade solicitada\n\n"
                               "Quantidade Solicitada : ") +
                formatNumber(qua, u"##,##0.00") + u'\n' +
                stockLabel(m_kind, source == view.selected.table && view.resultList) +
                formatNumber(stock, u"##,##0.00");
    }

    // Captured before post, so a failed save can put the same values back into the buffer.
    const PendingEdit pending = PendingEdit::of(t);
    OrderTotals after = totals();
    const bool newItem = t.state() == Table::State::Insert;
    // A new item adds its price and quantity to the copy of the totals and also takes ESPECIF and
    // NUMFAB from the catalogue row when there is one. An edited item passes m_qua1 as the old
    // quantity.
    if (newItem) {
        after.addItem(pre, qua);
        if (productRowId >= 0) {
            t.setField(QStringLiteral("ESPECIF"),
                       source->text(productRowId, source->field(QStringLiteral("ESPECIF"))));
            t.setField(QStringLiteral("NUMFAB"),
                       source->text(productRowId, source->field(QStringLiteral("NUMFAB"))));
        }
    } else {
        after.changeQuantity(pre, m_qua1, qua);
    }
    t.setField(QStringLiteral("USUARIO"), QString());
    writeDiscountSnapshotToBuffer();

    // The change is opened before post so that its save covers the posted row.
    TableChange change(dm(), {&t});
    t.post();
    if (const QString error = change.save(); !error.isEmpty()) {
        pending.reenter(t);
        result.message = OrderMessage::error(error);
        return result;
    }
    // The running totals are replaced only after a successful save, so a failed write leaves them
    // untouched.
    setTotals(after);
    clearTerm();
    m_qua1 = 0;
    result.confirmed = true;
    return result;
}

OrderMessage CurrentOrder::saveItem()
{
    Table &t = items();
    // Unlike confirmItem, only the quantity is checked, and the totals, the discount snapshot and
    // USUARIO are not touched.
    if (!isEditing())
        return {};
    if (t.real(QStringLiteral("QUA")) == 0)
        return OrderMessage::error(QStringLiteral("Quantidade inválido!"), OrderField::Quantidade);
    const PendingEdit pending = PendingEdit::of(t);
    TableChange change(dm(), {&t});
    t.post();
    if (const QString error = change.save(); !error.isEmpty()) {
        pending.reenter(t);
        return OrderMessage::error(error);
    }
    clearTerm();
    return {};
}

void CurrentOrder::cancelItem()
{
    items().cancel();
}

OrderMessage CurrentOrder::checkDeleteItem() const
{
    if (items().isEmpty())
        return OrderMessage::error(QStringLiteral("Exclusão não permitida"));
    return {};
}

OrderMessage CurrentOrder::deleteItem(int rowId)
{
    if (const OrderMessage refused = checkDeleteItem(); !refused.isEmpty())
        return refused;
    Table &t = items();
    // A row id outside the table is ignored without a message.
    if (rowId < 0 || rowId >= t.physicalRowCount())
        return {};
    // Any open edit is cancelled first, so the row's stored PRE and QUA are subtracted rather than
    // unsaved buffer values.
    t.cancel();
    OrderTotals after = totals();
    after.removeItem(t.real(rowId, t.field(QStringLiteral("PRE"))),
                     t.real(rowId, t.field(QStringLiteral("QUA"))));
    TableChange change(dm(), {&t});
    t.removeRow(rowId);
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    setTotals(after);
    clearTerm();
    return {};
}

OrderMessage CurrentOrder::deleteAllItems()
{
    Table &t = items();
    // No refusal applies here. The totals are zeroed only after the clear has been saved.
    t.cancel();
    TableChange change(dm(), {&t});
    t.clear();
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    clearTerm();
    setTotals(OrderTotals{});
    return {};
}

OrderMessage CurrentOrder::leave()
{
    Table &t = items();
    // After the cancel, the current row is removed only when its stored QUA or PRE is 0; a row
    // with both nonzero stays.
    t.cancel();
    const int row = t.currentRowId();
    if (row < 0)
        return {};
    if (t.real(row, t.field(QStringLiteral("QUA"))) != 0 &&
        t.real(row, t.field(QStringLiteral("PRE"))) != 0)
        return {};
    TableChange change(dm(), {&t});
    t.removeRow(row);
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    // The totals may have counted the item's quantity.
    CalculaTotal();
    return {};
}

OrderMessage CurrentOrder::checkCanCloseWindow() const
{
    if (isEditing())
        return OrderMessage::error(QStringLiteral("Operação pendente! Finalize antes de sair"));
    return {};
}

OrderMessage CurrentOrder::togglePriority(int rowId)
{
    Table &t = items();
    // Ignored while an item is open or for a row id outside the table.
    if (isEditing() || rowId < 0 || rowId >= t.physicalRowCount())
        return {};
    const int f = t.field(QStringLiteral("PRIORIDADE"));
    TableChange change(dm(), {&t});
    // The mark toggles between "*" and empty; any other stored value becomes "*".
    t.setValue(rowId, f, t.text(rowId, f) == u"*" ? QString() : QStringLiteral("*"));
    t.moveToRow(rowId);
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    return {};
}

} // namespace vorpex
