/*
 * Holds the quotation being written. Its item rows live in TbItensOrc, while its number, running
 * totals, customer fields, remembered quantity and reopen state live in this object and are
 * announced through signals. Items are opened with addItem or startEdit, changed through the text
 * setters, and written by confirmItem or saveItem, which give the quotation its number on the
 * first write. Each write saves through a TableChange and re-enters the pending edit when the save
 * fails. close copies every item, with the customer's header values, into TbOrcGeral and empties
 * the current items in one change; reopen and copyAsNew load items back from a stored quotation.
 */
#include "quotations/currentquotation.h"

#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"
#include "data/tablechange.h"
#include "orders/ordernumber.h"
#include "pricing/pricing.h"
#include "quotations/quotationslog.h"

#include <QDate>

#include <cmath>

namespace vorpex {

namespace {

const QString Codigo = QStringLiteral("CODIGO");
const QString Preco = QStringLiteral("PRECO");
const QString Quant = QStringLiteral("QUANT");
const QString NumOrc = QStringLiteral("NUMORC");

QString textOf(const Table &t, int row, const char *name)
{
    return t.text(row, t.field(QLatin1String(name)));
}

// The number the current items already carry (items kept from an earlier run); 0 when none.
double itemsNumber(const Table &items)
{
    // Returns the first positive NUMORC in physical order; rows not yet numbered hold 0 and are
    // passed over.
    const int f = items.field(NumOrc);
    for (int row = 0; row < items.physicalRowCount(); ++row)
        if (items.real(row, f) > 0)
            return items.real(row, f);
    return 0;
}

// Row ids of the concluded rows of a quotation, in stored order.
std::vector<int> concludedRows(const Table &orcGeral, double numero)
{
    // Matches the number exactly and returns physical ids in ascending order; the vector is empty
    // when the number is not stored.
    std::vector<int> rows;
    const int f = orcGeral.field(NumOrc);
    for (int row = 0; row < orcGeral.physicalRowCount(); ++row)
        if (orcGeral.real(row, f) == numero)
            rows.push_back(row);
    return rows;
}

} // namespace

CurrentQuotation::CurrentQuotation(Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_pricing(vorpex::pricing(session))
{
    // The PRECO × QUANT calculated handlers are installed on both quotation tables as soon as this
    // object exists.
    installQuotationTotals(session.dm());
}

CurrentQuotation::~CurrentQuotation() = default;

CurrentQuotation &currentQuotation(Session &session)
{
    return session.part<CurrentQuotation>();
}

void installQuotationTotals(TDmDados &dm)
{
    // Null tables are skipped. The field indexes are resolved once, outside the handler, and the
    // handler writes the unrounded product into the first calculated value; for example, PRECO 2.5
    // × QUANT 4 gives 10.
    for (Table *t : {dm.TbItensOrc, dm.TbOrcGeral}) {
        if (!t)
            continue;
        const int preco = t->field(Preco);
        const int quant = t->field(Quant);
        t->setCalcHandler([preco, quant](const Table &table, int rowId, QVariantList &values) {
            values[0] = table.real(rowId, preco) * table.real(rowId, quant);
        });
    }
}

double nextQuotationNumber(const TDmDados &dm)
{
    const double current = itemsNumber(*dm.TbItensOrc);
    // Takes the larger of the counter's value and one past the number the kept items carry. For
    // example, a counter at 57 with kept items numbered 60 gives 61, so a new number never repeats
    // the number of the current items.
    return std::max(double(IncNumPedNew(dm, 3)), current + 1);
}

TDmDados &CurrentQuotation::dm() const
{
    return m_session.dm();
}

Table &CurrentQuotation::items() const
{
    return *m_session.dm().TbItensOrc;
}

void CurrentQuotation::setTotals(const OrderTotals &totals)
{
    m_totals = totals;
    emit totalsChanged();
}

double CurrentQuotation::CalculaTotalOR()
{
    // Recomputes the totals from every item row instead of adjusting them, then notifies
    // listeners.
    setTotals(totalsOf(items(), Preco, Quant));
    return m_totals.valor;
}

void CurrentQuotation::setCustomer(const QuotationCustomer &customer)
{
    m_customer = customer;
}

double CurrentQuotation::applicableMargin() const
{
    // A typed margin that parses to zero falls back to the account margin; any non-zero typed
    // margin, negative ones included, is used as it is.
    const double margem = typedNumber(m_customer.margem);
    return margem != 0 ? margem : m_pricing.PerMargem();
}

bool CurrentQuotation::priceEditable(const RowRef &item) const
{
    // A non-negative margin always allows the price to be edited. A negative margin allows it only
    // for a valid item that is not marked BLOQDESC or BloqDescLoja.
    if (applicableMargin() >= 0)
        return true;
    if (!item.isValid())
        return false;
    return textOf(*item.table, item.rowId, "BLOQDESC") != u"S"
        && textOf(*item.table, item.rowId, "BloqDescLoja") != u"S";
}

QString CurrentQuotation::duplicateMessage()
{
    return QStringLiteral("Atenção: Item já informado nesse Orçamento");
}

QuoteAddOutcome CurrentQuotation::addItem(const RowRef &item)
{
    if (!item.isValid())
        return QuoteAddOutcome::NoItem;
    const Table &list = *item.table;
    const int row = item.rowId;
    // Marks the session's order type as a quotation and refreshes the totals before the item is
    // examined.
    m_session.wTipoPed = QStringLiteral("OR");
    CalculaTotalOR();
    const QString code = textOf(list, row, "CODIGO").trimmed();
    m_fractional = textOf(list, row, "FRAC") == u"S";
    Table &t = items();
    t.cancel(); // an unconfirmed row is never posted by the next append

    // A code already among the items is opened for editing instead of being added twice. Its
    // current quantity goes to m_qua1, so confirming adjusts the totals by the difference.
    const int existing = t.findRow({Codigo}, {code});
    if (existing >= 0) {
        t.moveToRow(existing);
        t.edit();
        m_qua1 = t.real(Quant);
        return QuoteAddOutcome::Duplicate;
    }
    // Stock and sale blocks of the catalogue do not apply to a price offer.
    const double preco = m_pricing.PrecoVenda(code, applicableMargin());
    // The new row receives the date, code, description and price. Its quantity and NUMORC are left
    // for the edit and for confirmItem or saveItem. m_qua1 is 0 because the row is not in the
    // totals yet.
    t.append();
    t.setField(QStringLiteral("DATA"), QDate::currentDate());
    t.setField(Codigo, code);
    t.setField(QStringLiteral("ESPECIF"), textOf(list, row, "ESPECIF"));
    t.setField(Preco, preco);
    m_qua1 = 0;
    return QuoteAddOutcome::Added;
}

bool CurrentQuotation::isEditing() const
{
    // Insert and Edit both count as editing; only Browse does not.
    return items().state() != Table::State::Browse;
}

QString CurrentQuotation::quantityFormat() const
{
    return m_fractional ? QStringLiteral("##,##0.0") : QStringLiteral("##,##0");
}

void CurrentQuotation::setFractionalFromProduct(const QString &code)
{
    const Table &products = *dm().TbProdutos;
    const int row = products.findRow({Codigo}, {code});
    // A code missing from the catalogue gives a whole-number quantity.
    m_fractional = row >= 0 && textOf(products, row, "FRAC") == u"S";
}

void CurrentQuotation::prepareWindow()
{
    // Only an Edit remembers the row's quantity, because an inserted row is not in the totals yet.
    m_qua1 = items().state() == Table::State::Edit ? items().real(Quant) : 0;
}

OrderMessage CurrentQuotation::startEdit()
{
    // Editing is refused while the totals' value is zero, which also covers a quotation with no
    // items.
    if (m_totals.valor == 0)
        return OrderMessage::error(QStringLiteral("Alteração não permitida"));
    Table &t = items();
    if (t.state() == Table::State::Browse) {
        // Browsing with no current row does nothing and reports no error.
        if (t.currentRowId() < 0)
            return {};
        t.edit();
    }
    m_qua1 = t.state() == Table::State::Insert ? 0 : t.real(Quant);
    setFractionalFromProduct(t.text(Codigo));
    return {};
}

void CurrentQuotation::setQuantityText(const QString &text)
{
    if (!isEditing())
        return;
    // Ignored outside an edit, so typing never opens one.
    items().setField(Quant, typedNumber(text));
}

void CurrentQuotation::setPriceText(const QString &text)
{
    if (!isEditing())
        return;
    items().setField(Preco, typedNumber(text));
}

ItemConfirmation CurrentQuotation::confirmItem()
{
    ItemConfirmation result;
    Table &t = items();
    if (!isEditing())
        return result;
    const double qua = t.real(Quant);
    const double preco = t.real(Preco);
    // A quantity of 0 is refused, and the quantity field is named for focus; nothing is written.
    if (qua == 0) {
        result.message =
            OrderMessage::error(QStringLiteral("Quantidade inválido!"), OrderField::Quantidade);
        return result;
    }
    // The totals are worked out before writing and applied only after a successful save. An insert
    // adds price × quantity; an edit moves from the remembered m_qua1 to the new quantity at the
    // current price.
    OrderTotals after = m_totals;
    if (t.state() == Table::State::Insert)
        after.addItem(preco, qua);
    else
        after.changeQuantity(preco, m_qua1, qua);

    // The number is the object's own, else the one kept items carry, else a new one.
    double numero = m_numero;
    if (numero == 0)
        numero = itemsNumber(t); // items kept from an earlier run keep their number
    if (numero == 0)
        numero = nextQuotationNumber(dm());
    // Captures the edit so it can be re-entered if the save fails, which keeps what the user
    // typed.
    const PendingEdit pending = PendingEdit::of(t);
    // NUMORC is set before posting, so the posted row is written with its number.
    t.setField(NumOrc, numero);
    TableChange change(dm(), {&t});
    t.post();
    if (const QString error = change.save(); !error.isEmpty()) {
        pending.reenter(t);
        result.message = OrderMessage::error(error);
        return result;
    }
    // stateChanged is emitted only when the quotation receives or changes its number.
    if (m_numero != numero) {
        m_numero = numero;
        qCInfo(lcQuotations) << "current quotation numbered" << quotationNumberText(numero);
        emit stateChanged();
    }
    setTotals(after);
    m_qua1 = 0;
    result.confirmed = true;
    return result;
}

OrderMessage CurrentQuotation::saveItem()
{
    Table &t = items();
    if (!isEditing())
        return {};
    if (t.real(Quant) == 0)
        return OrderMessage::error(QStringLiteral("Quantidade inválido!"), OrderField::Quantidade);
    // Unlike confirmItem, a row that already has a number keeps it, and m_totals is not changed
    // here.
    if (t.real(NumOrc) == 0) {
        // An item saved before any confirmation still belongs to a numbered quotation.
        double numero = m_numero != 0 ? m_numero : itemsNumber(t);
        t.setField(NumOrc, numero != 0 ? numero : nextQuotationNumber(dm()));
    }
    const double numero = t.real(NumOrc);
    const PendingEdit pending = PendingEdit::of(t);
    TableChange change(dm(), {&t});
    t.post();
    if (const QString error = change.save(); !error.isEmpty()) {
        pending.reenter(t);
        return OrderMessage::error(error);
    }
    if (m_numero != numero) {
        m_numero = numero;
        emit stateChanged();
    }
    return {};
}

void CurrentQuotation::cancelItem()
{
    items().cancel();
}

OrderMessage CurrentQuotation::checkDeleteItem(bool fromKey) const
{
    // When the request comes from the key, the refusal depends on the table being empty; otherwise
    // it depends on the totals' value being zero.
    const bool refused = fromKey ? items().isEmpty() : m_totals.valor == 0;
    if (refused)
        return OrderMessage::error(QStringLiteral("Exclusão não permitida"));
    return {};
}

OrderMessage CurrentQuotation::deleteItem(int rowId)
{
    Table &t = items();
    // Any pending edit is discarded first. An id outside the physical rows returns no message and
    // changes nothing.
    t.cancel();
    if (rowId < 0 || rowId >= t.physicalRowCount())
        return {};
    OrderTotals after = m_totals;
    // The removed row's price and quantity are read before the row goes, and the totals change
    // only after the save succeeds.
    after.removeItem(t.real(rowId, t.field(Preco)), t.real(rowId, t.field(Quant)));
    TableChange change(dm(), {&t});
    t.removeRow(rowId);
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    setTotals(after);
    return {};
}

OrderMessage CurrentQuotation::deleteAllItems()
{
    Table &t = items();
    t.cancel();
    TableChange change(dm(), {&t});
    t.clear();
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    // The totals are reset only when the cleared table was written.
    setTotals(OrderTotals{});
    return {};
}

OrderMessage CurrentQuotation::applyMargin(const QString &text)
{
    // An empty or "-" margin is stored as "0,00", which applicableMargin turns into the account
    // margin.
    if (text.trimmed().isEmpty() || text.trimmed() == u"-")
        m_customer.margem = QStringLiteral("0,00");
    else
        m_customer.margem = text.trimmed();
    Table &t = items();
    const double margem = applicableMargin();
    const int codigo = t.field(Codigo);
    const int preco = t.field(Preco);
    // The item being added or changed stays pending, repriced like the others.
    const PendingEdit pending = PendingEdit::of(t);
    TableChange change(dm(), {&t});
    const int current = t.currentRowId();
    // Every stored row is repriced from the catalogue with the new margin, and typed prices are
    // overwritten.
    for (int row = 0; row < t.physicalRowCount(); ++row)
        t.setValue(row, preco, m_pricing.PrecoVenda(t.text(row, codigo).trimmed(), margem));
    if (current >= 0 && !isEditing())
        t.moveToRow(current); // moving would drop a pending edit
    // The row being added or changed is repriced through its edit buffer.
    if (isEditing())
        t.setField(Preco, m_pricing.PrecoVenda(t.text(Codigo).trimmed(), margem));
    // On a failed save the captured edit is re-entered and the error is returned.
    if (const QString error = change.save(); !error.isEmpty()) {
        pending.reenter(t);
        return OrderMessage::error(error);
    }
    qCDebug(lcQuotations) << "current quotation repriced with margin" << margem;
    return {};
}

QString CurrentQuotation::cancelReopenQuestion() const
{
    return QStringLiteral("Deseja cancelar a reabertura do orçamento ") +
           quotationNumberText(m_numero) + QStringLiteral(" ?");
}

OrderMessage CurrentQuotation::cancelReopen(const QDateTime &now)
{
    if (const OrderMessage error = deleteAllItems(); !error.isEmpty())
        return error;
    // Afterwards the object acts as a new quotation dated now, with no number.
    m_tipo = 2;
    m_dataOR = now;
    m_numero = 0;
    emit stateChanged();
    return {};
}

QString CurrentQuotation::closeQuestion()
{
    return QStringLiteral("Confirma fechamento do Orçamento?");
}

QuotationClosing CurrentQuotation::close(Prompts &prompts)
{
    QuotationClosing result;
    // Refusals are checked in this order: a pending edit, a missing customer name, then an invalid
    // validity, which also asks for focus on that field.
    if (isEditing()) {
        result.message = OrderMessage::error(
            QStringLiteral("Operação pendente! Finalize antes de fechar o Orçamento."));
        return result;
    }
    if (m_customer.cliente.trimmed().isEmpty()) {
        result.message =
            OrderMessage::error(QStringLiteral("Informe o nome do cliente"), OrderField::Cliente);
        return result;
    }
    const TypedValidity validade = TypedValidity::parse(m_customer.validade);
    if (validade.invalid()) {
        result.message = OrderMessage::error(invalidValidityMessage());
        result.focusValidity = true;
        return result;
    }
    Table &t = items();
    // With no items, nothing is closed and no message is given.
    if (t.physicalRowCount() == 0)
        return result;
    if (!prompts.confirm(closeQuestion()))
        return result;

    // Here the number the kept items carry comes before the object's own; when neither exists, a
    // new number is drawn.
    double numero = itemsNumber(t);
    if (numero == 0)
        numero = m_numero != 0 ? m_numero : nextQuotationNumber(dm());
    Table &stored = *dm().TbOrcGeral;
    TableChange change(dm(), {&stored, &t});
    // A reopened quotation replaces its stored rows; so does one whose number is already
    // stored (a reopened quotation left by a run that ended abruptly), never a second copy.
    const std::vector<int> old = concludedRows(stored, numero);
    // Removes from the last id down, so one removal never shifts the ids still to be removed.
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        stored.removeRow(*it);

    const QuotationCustomer &c = m_customer;
    // A text without any digit is stored empty, and one with digits is stored as typed: "(  )
    // -" becomes empty, while "(11) 5555" is kept with its brackets.
    const auto digitsOrEmpty = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); })
                   ? text
                   : QString();
    };
    // The returned value is the unrounded sum of PRECO × QUANT over the written rows.
    double valor = 0;
    for (int row = 0; row < t.physicalRowCount(); ++row) {
        QVariantList values(stored.storedFieldCount());
        const auto set = [&](const char *name, const QVariant &value) {
            values[stored.field(QLatin1String(name))] = value;
        };
        const double preco = t.real(row, t.field(Preco));
        const double quant = t.real(row, t.field(Quant));
        // A reopened quotation (m_tipo 1 with a valid date) writes its original date on every row;
        // otherwise each row keeps its item's own date.
        const QDate itemDate = t.date(row, t.field(QStringLiteral("DATA")));
        set("NUMORC", numero);
        set("CODIGO", t.text(row, t.field(Codigo)));
        set("ESPECIF", t.text(row, t.field(QStringLiteral("ESPECIF"))));
        set("CLIENTE", c.cliente);
        set("NOMEVEND", c.vendedor);
        set("FONEVEND", digitsOrEmpty(c.fone));
        set("DATA", m_tipo == 1 && m_dataOR.isValid() ? m_dataOR.date() : itemDate);
        set("PRECO", preco);
        set("QUANT", quant);
        set("SERVICO", QStringLiteral("N"));
        set("ENDERECO", c.endereco);
        set("FONECLIFIX", digitsOrEmpty(c.fone));
        set("FONECLICEL", digitsOrEmpty(c.celular));
        set("IDENTIDADE", c.identidade);
        set("CPF", c.cpf);
        set("PLACA", c.placa);
        set("MARCA", c.marca);
        set("MODELO", c.modelo);
        set("ANO", c.ano);
        set("COR", c.cor);
        set("NASCIMENTO", digitsOrEmpty(c.nascimento));
        set("VALIDADE", validade.typed ? QVariant(validade.date) : QVariant());
        set("EMAIL", c.email);
        set("DESCRICAO", c.descricao);
        stored.appendRow(values);
        valor += preco * quant;
    }
    // The current items are emptied in the same change, so one save writes both tables.
    t.clear();
    // The concluded file first: a run ended between the two writes leaves the quotation
    // stored and still current, never in neither file.
    if (const QString error = change.save(); !error.isEmpty()) {
        result.message = OrderMessage::error(error);
        return result;
    }
    qCInfo(lcQuotations) << "quotation" << quotationNumberText(numero) << "closed," << old.size()
                         << "stored rows replaced";
    // After success the object holds a new, unnumbered quotation. The totals are recomputed from
    // the now empty items, and only the customer name is cleared; the other customer fields keep
    // their values.
    m_tipo = 2;
    m_numero = 0;
    m_dataOR = QDateTime();
    emit stateChanged();
    CalculaTotalOR();
    m_customer.cliente.clear();
    emit customerChanged();
    result.closed = true;
    result.numero = numero;
    result.valor = valor;
    return result;
}

// ------------------------------------------------------------------ from a concluded quotation

void CurrentQuotation::fillCustomerFrom(int row, const QString &validity)
{
    // Copies the header values of a stored row into the customer fields; the caller supplies the
    // validity as text.
    const Table &s = *dm().TbOrcGeral;
    QuotationCustomer &c = m_customer;
    c.endereco = textOf(s, row, "ENDERECO");
    c.fone = textOf(s, row, "FONECLIFIX");
    c.celular = textOf(s, row, "FONECLICEL");
    c.identidade = textOf(s, row, "IDENTIDADE");
    c.cpf = textOf(s, row, "CPF");
    c.placa = textOf(s, row, "PLACA");
    c.marca = textOf(s, row, "MARCA");
    c.modelo = textOf(s, row, "MODELO");
    c.ano = textOf(s, row, "ANO");
    c.cor = textOf(s, row, "COR");
    c.nascimento = textOf(s, row, "NASCIMENTO");
    c.validade = validity;
    c.email = textOf(s, row, "EMAIL");
    c.descricao = textOf(s, row, "DESCRICAO");
    c.cliente = textOf(s, row, "CLIENTE");
    // The seller and the margin keep what the window showed.
    emit customerChanged();
}

OrderMessage CurrentQuotation::replaceItems(double numero, double sourceNumber,
                                            const QDateTime *dated)
{
    const Table &s = *dm().TbOrcGeral;
    // A number with no stored rows returns an error and leaves the current items untouched.
    std::vector<int> rows = concludedRows(s, sourceNumber);
    if (rows.empty())
        return OrderMessage::error(QStringLiteral("Orçamento ") +
                                   quotationNumberText(sourceNumber) +
                                   QStringLiteral(" não localizado."));
    Table &t = items();
    // The pending edit is dropped and the current items are cleared inside the change, so the copy
    // replaces them whole.
    t.cancel();
    TableChange change(dm(), {&t});
    t.clear();
    for (int row : rows) {
        QVariantList values(t.storedFieldCount());
        const auto copy = [&](const char *name) {
            values[t.field(QLatin1String(name))] = s.value(row, s.field(QLatin1String(name)));
        };
        // Rows receive the target number. DATA is the given moment's date when one is passed, else
        // the stored date.
        values[t.field(NumOrc)] = numero;
        copy("CODIGO");
        copy("ESPECIF");
        copy("PRECO");
        copy("QUANT");
        if (dated)
            values[t.field(QStringLiteral("DATA"))] = dated->date();
        else
            copy("DATA");
        t.appendRow(values);
    }
    // Leaves the cursor on the first copied item.
    t.first();
    if (const QString error = change.save(); !error.isEmpty())
        return OrderMessage::error(error);
    return {};
}

OrderMessage CurrentQuotation::reopen(double numero)
{
    if (const OrderMessage error = replaceItems(numero, numero, nullptr); !error.isEmpty())
        return error;
    const Table &s = *dm().TbOrcGeral;
    // front() always has a row here, because replaceItems returns an error when the number has
    // none.
    const int first = concludedRows(s, numero).front();
    m_numero = numero;
    m_tipo = 1;
    // The first stored row's date, at midnight, becomes the reopen date that close writes back,
    // and m_tipo 1 marks the reopen.
    m_dataOR = QDateTime(s.date(first, s.field(QStringLiteral("DATA"))), QTime(0, 0));
    fillCustomerFrom(first, validityText(s.date(first, s.field(QStringLiteral("VALIDADE")))));
    emit stateChanged();
    CalculaTotalOR();
    qCInfo(lcQuotations) << "quotation" << quotationNumberText(numero) << "reopened";
    return OrderMessage::information(QStringLiteral("Orçamento ") + quotationNumberText(numero) +
                                     QStringLiteral(" reaberto com sucesso."));
}

OrderMessage CurrentQuotation::copyAsNew(double numero, const QDateTime &now)
{
    // The current quotation is replaced whole, so its own number is free for the copy.
    const double novo = IncNumPedNew(dm(), 3);
    // Every copied item is dated now.
    if (const OrderMessage error = replaceItems(novo, numero, &now); !error.isEmpty())
        return error;
    const Table &s = *dm().TbOrcGeral;
    m_numero = novo;
    // The copy is a new quotation (m_tipo 2) that carries the source's customer fields, with
    // today's date as its validity.
    m_tipo = 2;
    m_dataOR = now;
    fillCustomerFrom(concludedRows(s, numero).front(), validityText(now.date()));
    emit stateChanged();
    CalculaTotalOR();
    qCInfo(lcQuotations) << "quotation" << quotationNumberText(numero) << "copied as"
                         << quotationNumberText(novo);
    return OrderMessage::information(QStringLiteral("Novo orçamento gerado com sucesso."));
}

} // namespace vorpex
