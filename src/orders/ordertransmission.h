#pragma once

#include "orders/orderkind.h"

#include <QString>

namespace vorpex {

class Table;
struct PaymentPolicy;

// Sends one concluded order to the distributor's ERP (TransmitePedido). The implementation
// comes with the ERP client; the windows hold a reference to one and call it after
// a closing the user wants transmitted, and from the concluded orders window.
class OrderTransmitter
{
public:
    virtual ~OrderTransmitter() = default;

    // Transmits the order on which wTabPedido stands (wTabItens showing its items); wtipoped
    // is "C" for VC and "P" for PD. Shows its outcome and records it in the header.
    virtual void TransmitePedido(Table &wTabPedido, Table &wTabItens, const QString &wtipoped,
                                 int DiasIntervaloEntreParcelas, int DiaPrimeiraParcela,
                                 int QtParcelas) = 0;
};

// The "C"/"P" of a kind.
inline QString transmissionKind(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("C") : QStringLiteral("P");
}

// Positions the kind's header table on the concluded order (its items table follows); false
// when the order is not among the rows the table shows.
bool positionOnOrder(const TDmDados &dm, OrderKind kind, const QString &numero);

// Transmits a concluded order just closed: positions its tables and hands the policy's
// instalments to the transmitter.
void transmitConcluded(OrderTransmitter &transmitter, const TDmDados &dm, OrderKind kind,
                       const QString &numero, const PaymentPolicy &policy);

} // namespace vorpex
