#pragma once

#include "orders/orderkind.h"

#include <QString>

class QWidget;

namespace vorpex {

class Session;

// The order printouts in the maximised print preview: TfRPedido for a VC order,
// TfRPedidoPao for a PD one (reports/orderreport.h lays them out).
class TfRPedido
{
public:
    // Shows the printout of the concluded order of that number and waits until the preview
    // is closed; nothing when there is no such order.
    static void preview(const Session &session, OrderKind kind, const QString &numero,
                        QWidget *parent = nullptr);
};

using TfRPedidoPao = TfRPedido;

} // namespace vorpex
