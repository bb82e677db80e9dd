#pragma once

#include "orders/currentorder.h"
#include "orders/ordermessages.h"
#include "orders/ordertotals.h"
#include "data/rowref.h"
#include "quotations/quotationfields.h"

#include <QDateTime>
#include <QObject>
#include <QString>

namespace vorpex {

class Pricing;
class Prompts;
class Session;
class TDmDados;
class Table;

// What the quotation key (O) did with the selected catalogue item.
enum class QuoteAddOutcome {
    NoItem,    // nothing selected
    Duplicate, // already in the quotation: that item is being edited
    Added,     // a new item is being inserted
};

// Outcome of "&Fechar Orçamento".
struct QuotationClosing
{
    bool closed = false;
    // Why it stopped (empty when the user answered no), or the error of a write that failed.
    OrderMessage message;
    bool focusValidity = false; // the message is about the validity field
    double numero = 0;          // the stored quotation's number
    double valor = 0;           // its value: PRECO × QUANT over its rows
};

// The current quotation: its item table (TbItensOrc), the customer and vehicle typed in its
// window, the item being edited, its number and the running totals (wTotalOR, wQtItOR,
// wNItOR). Every confirmed change of the items is written to "ITENSORC.FDS" at once, all or
// nothing; a closing writes the concluded quotations ("ORCGERAL.FDS") first and only then
// empties the current one, so no moment leaves the quotation in neither file. The quotation
// window is a thin view over it; the session holds one (currentQuotation(session)).
class CurrentQuotation : public QObject
{
    Q_OBJECT

public:
    explicit CurrentQuotation(Session &session, QObject *parent = nullptr);
    ~CurrentQuotation() override;

    Session &session() const { return m_session; }
    TDmDados &dm() const;
    Table &items() const;

    // --- the running totals
    OrderTotals totals() const { return m_totals; }
    void setTotals(const OrderTotals &totals);
    // CalculaTotalOR: recomputes them from the items, announces them, returns the value.
    double CalculaTotalOR();

    // --- number and reopening
    double wNumPedOR() const { return m_numero; } // 0 while the quotation has none
    QDateTime DataOR() const { return m_dataOR; }
    int TipoOrcamentoNoMomento() const { return m_tipo; } // 1 reopened, 2 otherwise
    bool reopened() const { return m_tipo == 1; }

    // --- the customer fields of the window
    const QuotationCustomer &customer() const { return m_customer; }
    void setCustomer(const QuotationCustomer &customer);
    // The margin that prices the items: the window's margin when not 0, else the settings
    // margin (TbMain.MARGEM). A margin that is not a number counts as 0.
    double applicableMargin() const;
    // Whether the price edit is open to the user: always with a margin of 0 or more; with a
    // negative margin only for a product not blocked for discounts (list row given).
    bool priceEditable(const RowRef &item) const;

    // --- the quotation key
    // Adds the list's row (the selected catalogue item) to the quotation, or opens the item
    // already there for editing. The row stays in insert or edit mode; the window confirms it.
    QuoteAddOutcome addItem(const RowRef &item);
    static QString duplicateMessage();

    // --- the item being edited
    bool isEditing() const;
    bool fractional() const { return m_fractional; }   // wFrac
    QString quantityFormat() const;                    // "##,##0.0" or "##,##0"
    double previousQuantity() const { return m_qua1; } // wQua1
    // Showing the window: wQua1 follows the item being edited.
    void prepareWindow();
    // "Alterar": refused with "Alteração não permitida" while the value is 0.
    OrderMessage startEdit();
    void setQuantityText(const QString &text);
    void setPriceText(const QString &text);
    // "&Confirma": totals, the quotation number at the first confirmed item, post and write.
    ItemConfirmation confirmItem();
    // "Gravar": post and write; the totals wait.
    OrderMessage saveItem();
    // "Cancelar", "&Retornar" and the close icons.
    void cancelItem();
    // "Excluir": the button refuses while the value is 0, the Delete key while there is no
    // item ("Exclusão não permitida"); ask OrderQuestions::deleteItem(), then deleteItem().
    OrderMessage checkDeleteItem(bool fromKey) const;
    OrderMessage deleteItem(int rowId);
    // "Excluir todos", after OrderQuestions::deleteAll().
    OrderMessage deleteAllItems();
    // Leaving the margin edit: an empty margin becomes "0,00"; every item is priced again
    // with the applicable margin and written. An item being added or changed is repriced too
    // and stays pending for "&Confirma".
    OrderMessage applyMargin(const QString &text);

    // "Cancelar Reabertura", after cancelReopenQuestion(): the reopened copy is dropped; the
    // concluded quotation stays as it was.
    OrderMessage cancelReopen(const QDateTime &now = QDateTime::currentDateTime());
    QString cancelReopenQuestion() const;

    // "&Fechar Orçamento": its checks, its question (through prompts), then the quotation is
    // stored among the concluded ones (a reopened one replaces its stored rows) and the
    // current one emptied; both files written, all or nothing. The print questions follow in
    // the window.
    QuotationClosing close(Prompts &prompts);
    static QString closeQuestion();

    // --- filled from a concluded quotation (the concluded quotations window)
    // "Reabrir", after its question: the quotation's rows become the current quotation under
    // its own number and first date.
    OrderMessage reopen(double numero);
    // "Gerar novo orçamento", after its question: a copy under the next number, dated now,
    // valid from today.
    OrderMessage copyAsNew(double numero, const QDateTime &now = QDateTime::currentDateTime());

signals:
    void totalsChanged();
    // The customer fields changed from here (filled from a concluded quotation, name cleared).
    void customerChanged();
    // The number or the reopened state changed.
    void stateChanged();

private:
    void setFractionalFromProduct(const QString &code);
    OrderMessage replaceItems(double numero, double sourceNumber, const QDateTime *dated);
    void fillCustomerFrom(int concludedRow, const QString &validity);

    Session &m_session;
    Pricing &m_pricing;
    OrderTotals m_totals;
    QuotationCustomer m_customer;
    double m_numero = 0;
    QDateTime m_dataOR;
    int m_tipo = 2;
    bool m_fractional = false;
    double m_qua1 = 0;
};

// The session's current quotation.
CurrentQuotation &currentQuotation(Session &session);

// The next quotation number: above every concluded quotation (IncNumPedNew kind 3) and above
// the number the current quotation already holds, so two quotations never share one.
double nextQuotationNumber(const TDmDados &dm);

// Sets the calculated Total (PRECO × QUANT) of the quotation tables.
void installQuotationTotals(TDmDados &dm);

} // namespace vorpex
