/*
 * Passes a policy's instalment interval, first-instalment day and instalment count to the
 * transmitter, in the order TransmitePedido takes them.
 */
#include "orders/ordertransmission.h"

#include "orders/paymentterms.h"

namespace vorpex {

TransferHandle transmitConcluded(OrderTransmitter &transmitter, OrderKind kind,
                                 const QString &numero, const PaymentPolicy &policy,
                                 const TransmissionObserver &observer)
{
    return transmitter.TransmitePedido(kind, numero, policy.diasEntPar, policy.diasPrimei,
                                       policy.numParc, observer);
}

} // namespace vorpex
