#include "orders/ordertransmission.h"

#include "data/dmdados.h"
#include "data/table.h"
#include "orders/paymentterms.h"

namespace vorpex {

bool positionOnOrder(const TDmDados &dm, OrderKind kind, const QString &numero)
{
    Table &headers = *orderTables(dm, kind).pedidos;
    return headers.locate({QStringLiteral("NUM")}, {numero});
}

void transmitConcluded(OrderTransmitter &transmitter, const TDmDados &dm, OrderKind kind,
                       const QString &numero, const PaymentPolicy &policy)
{
    if (!positionOnOrder(dm, kind, numero))
        return;
    const OrderTables tables = orderTables(dm, kind);
    transmitter.TransmitePedido(*tables.pedidos, *tables.itensPedidos, transmissionKind(kind),
                                policy.diasEntPar, policy.diasPrimei, policy.numParc);
}

} // namespace vorpex
