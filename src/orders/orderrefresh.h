#pragma once

#include "orders/ordermessages.h"

#include <QStringList>

namespace vorpex {

class CurrentOrder;

// Outcome of a refresh of the current order.
struct RefreshResult
{
    bool ran = false;     // the items were repriced and written
    bool stopped = false; // a check refused (message, possibly empty after a "no" answer)
    OrderMessage message; // why it stopped, or the error of a write that failed
    QStringList timing;   // the diagnostic messages, when they are on
};

// AtualizaPedido: reloads the customer's discount profile for the chosen store, customer and
// payment term, and reprices every item (PrecoCompra with the seller's code), writing the item
// file. It does nothing unless a seller, a customer and a store are chosen, and a transporter
// when the delivery type needs one. A representative (user type "2") also gets the customer's
// status light and the transporter rule (which may ask prompts.confirm).
RefreshResult AtualizaPedido(CurrentOrder &order, Prompts &prompts);

} // namespace vorpex
