#pragma once

#include "orders/ordermessages.h"
#include "orders/paymentterms.h"

#include <QString>

namespace vorpex {

class CurrentOrder;
class Prompts;
struct ConcludedOrder;

// What an action of the concluded orders window may go on with once its checks and its
// question passed.
struct ActionPlan
{
    bool go = false;
    OrderMessage message; // a refusal, or the error of a write
    PaymentPolicy policy; // the order's term (transmission)
};

// "Transmitir Pedido": a saved order is refused, the user confirms, and the order's policy
// gives the instalments. An order whose policy is gone is refused ("Politica de prazo não
// localizada") rather than sent with another term's instalments.
ActionPlan prepareTransmission(CurrentOrder &current, const ConcludedOrder &order,
                               Prompts &prompts);

// "Imprimir Ped.": a saved order is refused; an order with a policy code must still find its
// policy (the customer discounts are loaded with it); VBRU is recomputed and written; then the
// user confirms.
ActionPlan preparePrint(CurrentOrder &current, const ConcludedOrder &order, Prompts &prompts);

} // namespace vorpex
