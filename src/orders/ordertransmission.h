#pragma once

#include "orders/orderkind.h"
#include "services/transfers.h"

#include <QString>

#include <functional>

class QObject;

namespace vorpex {

struct PaymentPolicy;

// What a window sees of a transmission in flight.
struct TransmissionObserver
{
    QObject *receiver = nullptr; // nothing is called once it is gone
    std::function<void(const TransferProgress &)> progress;
    // After the outcome was shown (at once when nothing was sent); not after a cancel.
    std::function<void()> finished;
};

// Sends one concluded order to the distributor's ERP (TransmitePedido). The windows hold a
// reference to one and call it after a closing the user wants transmitted, and from the
// concluded orders window.
class OrderTransmitter
{
public:
    virtual ~OrderTransmitter() = default;

    // Transmits the concluded order of that kind and number (wtipoped, "C" for VC and "P" for
    // PD, follows from the kind) once, whatever ends the program meanwhile. Shows its outcome
    // and records it in the header, then calls the observer's finished(). The handle cancels
    // the transfer: nothing more is shown or written, and the order stays untransmitted (and
    // in transmission: the next try asks the ERP whether it arrived).
    virtual TransferHandle TransmitePedido(OrderKind kind, const QString &numero,
                                           int DiasIntervaloEntreParcelas, int DiaPrimeiraParcela,
                                           int QtParcelas,
                                           const TransmissionObserver &observer) = 0;
};

// The "C"/"P" of a kind.
inline QString transmissionKind(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("C") : QStringLiteral("P");
}

// Transmits a concluded order just closed, with the policy's instalments.
TransferHandle transmitConcluded(OrderTransmitter &transmitter, OrderKind kind,
                                 const QString &numero, const PaymentPolicy &policy,
                                 const TransmissionObserver &observer);

} // namespace vorpex
