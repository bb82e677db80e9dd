#pragma once

#include "orders/orderchoices.h"
#include "orders/ordertotals.h"

#include <QString>
#include <QStringList>

namespace vorpex {

// Closing ("&Fechamento do pedido") and saving ("Salvar Pedido") share one procedure.
enum class ClosingMode { Close, Save };

// What the summary window shows before a current order is closed or saved.
struct OrderSummary
{
    QString loja;           // store entry
    QString cliente;        // customer entry
    QString vendedor;       // seller name
    QString prazo;          // term description
    QString tipoEntrega;    // delivery type
    QString transportadora; // empty: no transporter line
    QString quantidade;     // total quantity, "##,##0.00"
    QString numeroItens;    // item count, "##,##0.00"
    QString total;          // order value, "###,##0.00"
    QString question;       // "Confirma fechamento do Pedido?" or "Confirma Salvamento do Pedido?"

    // The data lines, in their order; an empty line before the total.
    QStringList lines() const;
    // The lines as one text, each ending with a line break.
    QString data() const;
};

OrderSummary orderSummary(const OrderChoices &choices, const OrderTotals &totals, ClosingMode mode);

} // namespace vorpex
