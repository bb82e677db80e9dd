#pragma once

#include "orders/orderkind.h"

#include <QObject>

class QAbstractButton;
class QLabel;

namespace vorpex {

class CatalogBrowser;
class PartHost;
class Session;
class TfPedido;

// The main window's order windows behind their controls: "Pedido atual &VC" and "&PD" with
// their two summary labels each (the current orders, created once and shown again so the
// header choices persist), "Concluídos V&C" and "P&D" (the concluded orders), and "Consulta
// OnLine". The summary labels follow the running totals. The catalogue is the one the order
// windows add from and reorder.
class OrderWindows : public QObject
{
    Q_OBJECT

public:
    OrderWindows(PartHost &host, CatalogBrowser &catalog);

    TfPedido *window(OrderKind kind) const;
    // The current order of the kind, as a click on its button or labels opens it.
    void open(OrderKind kind);
    void openConcluded(OrderKind kind);
    void openOnlineQuery();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Controls
    {
        QAbstractButton *current = nullptr;
        QLabel *total = nullptr;
        QLabel *items = nullptr;
    };
    const Controls &controls(OrderKind kind) const;
    void showTotals(OrderKind kind);

    PartHost &m_host;
    Session &m_session;
    Controls m_controls[2];
    TfPedido *m_windows[2] = {};
};

} // namespace vorpex
