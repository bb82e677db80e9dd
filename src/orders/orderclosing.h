#pragma once

#include "orders/orderchoices.h"
#include "orders/ordermessages.h"
#include "orders/ordersummary.h"
#include "orders/paymentterms.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpex {

class CurrentOrder;

// Outcome of closing or saving the current order.
struct ClosingResult
{
    ClosingMode mode = ClosingMode::Close;
    bool concluded = false;
    // Why it stopped (empty when the user answered no), or the error of a write that failed.
    OrderMessage message;
    QString numero;       // the concluded order's number, six digits
    PaymentPolicy policy; // its payment term: instalments for the transmission
    OrderSummary summary; // what the summary window showed, once it was reached
    QStringList timing;   // the diagnostic messages, when they are on

    // Only a closing offers printing (OrderQuestions::print()) and then transmission
    // (OrderQuestions::transmit()); a saved order is neither.
    bool offersPrintAndTransmission() const { return concluded && mode == ClosingMode::Close; }
};

// What the writing of a closing takes from its checks.
struct ClosingPlan
{
    ClosingMode mode = ClosingMode::Close;
    QString seller;       // the seller's code at the order's store
    OrderChoices choices; // the header as checked
    PaymentPolicy policy;
    qint64 customer = 0;
    QString nome, cnpj;   // the customer's, for user types "1" and "2"
    double tipoEntrega = 0;
    QString tran;         // the transporter's code, when the delivery needs one
    OrderSummary summary; // what the summary window showed
};

// Outcome of the checks of a closing: passed, or why not (an empty message when the user
// answered no).
struct ClosingCheck
{
    bool passed = false;
    OrderMessage message;
    ClosingPlan plan;
};

// The checks of a closing, in their fixed order, split where the price refresh
// (AtualizaPedido, which writes the repriced items) comes between them. Neither writes a
// table or a file: they read the order and the catalogue, ask the user (the store question,
// the summary window, the transporter rule) and set the run's values (the order's store, the
// loaded customer's discounts, the customer conditions in force).
ClosingCheck checkBeforeRefresh(CurrentOrder &order, ClosingMode mode, Prompts &prompts);
ClosingCheck checkAfterRefresh(CurrentOrder &order, ClosingCheck checked, Prompts &prompts);
// The writing of a checked closing: numbers the order and moves it into the concluded
// tables, all three files or none (see concludeOrder).
ClosingResult writeClosing(CurrentOrder &order, const ClosingPlan &plan,
                           const QDateTime &now = QDateTime::currentDateTime());

// Closes ("&Fechamento do pedido") or saves ("Salvar Pedido", which first asks
// OrderQuestions::save()) the current order: runs its checks in their fixed order, each
// refusal returning its message; refreshes the prices; asks the summary window; then numbers
// the order (IncNumPedNew) and moves it into the concluded tables: the items of value above 0
// with today's date (for PD with the product's promotion mark), then the header (FECHADO "S"
// closed, "N" saved), then the current items emptied. The three files are written in that
// order; if one cannot be written, all three tables go back to what they held and the error
// is returned. On success the running totals are zero and the header choices cleared.
ClosingResult concludeOrder(CurrentOrder &order, ClosingMode mode, Prompts &prompts,
                            const QDateTime &now = QDateTime::currentDateTime());
// The same, calling beforeWriting once every check has passed, just before the order leaves
// the current tables (a window keeps showing it from there on).
ClosingResult concludeOrder(CurrentOrder &order, ClosingMode mode, Prompts &prompts,
                            const std::function<void()> &beforeWriting,
                            const QDateTime &now = QDateTime::currentDateTime());

// The account-status refusal of a closing for the principal account's row of the customer
// conditions; empty when the account may order. Exposed for the other order windows.
QString accountStatusMessage(CurrentOrder &order);

} // namespace vorpex
