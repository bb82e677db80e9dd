#pragma once

// What the concluded orders windows ("Simulação", "Gerar Orçamento") do with a concluded
// order, in core. The windows call the entry points of quotations/ui/orderactions.h, which
// ask the questions and open the simulator or the printout.

#include "orders/ordermessages.h"

#include <QString>

namespace vorpex {

class Prompts;
class Session;
struct ConcludedOrder;

// "Gerar Orçamento": a saved order is refused (orderNotClosedMessage()); otherwise, after
// "Confirma fechamento do Orçamento?", the next quotation number is taken and every item whose
// product is in the catalogue becomes a concluded quotation row at the product's resale price
// with the account's margin (PrecoVendaOrc); items priced 0 are skipped. The rows are written
// to "ORCGERAL.FDS" all or nothing.
struct OrderQuotation
{
    bool created = false;
    double numero = 0; // the new quotation's number (also when every item priced 0)
    double valor = 0;  // PRECO × QUANT over its rows
    int rows = 0;
    OrderMessage message; // the refusal or the error of a write that failed
};
OrderQuotation quotationFromOrder(Session &session, const ConcludedOrder &order, Prompts &prompts);

// "Simulação": a saved order is refused; an empty text means the simulation may be filled.
QString checkOrderSimulation(const ConcludedOrder &order);

} // namespace vorpex
