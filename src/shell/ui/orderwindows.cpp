/*
 * Builds one TfPedido per order kind, VC and PD, kept for the run and wired to its ERP
 * transmitter, its printer and the catalogue's reordering, and keeps each kind's button and
 * summary labels in step with the current order's totals. slot() picks the array index of a kind
 * and key() the "VC" or "PD" suffix that both names the host's controls and is stored as the
 * session's order type. The concluded orders and the online order history open as modal windows
 * made at each click.
 */
#include "shell/ui/orderwindows.h"

#include "catalog/ui/catalogbrowser.h"
#include "data/prompts.h"
#include "data/session.h"
#include "orders/currentorder.h"
#include "orders/erpordertransmitter.h"
#include "orders/ordertotals.h"
#include "orders/ui/tfconsultahisped.h"
#include "orders/ui/tfpedido.h"
#include "orders/ui/tfpedidosant.h"
#include "quotations/ui/orderactions.h"
#include "reports/ui/tfrpedido.h"
#include "services/transfers.h"
#include "widgets/parthost.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace vorpex {

namespace {

int slot(OrderKind kind)
{
    // VC takes index 0 and any other kind index 1.
    return kind == OrderKind::VC ? 0 : 1;
}

QString key(OrderKind kind)
{
    return kind == OrderKind::VC ? QStringLiteral("VC") : QStringLiteral("PD");
}

// Sends a concluded order of the kind to the ERP on a worker (TransmitePedido).
TfPedido::TransmitHook orderTransmitter(Session &session, OrderKind kind)
{
    // A new transmitter is built at each call; the session is held by reference and must outlive
    // the hook.
    return [&session, kind](const QString &numero, const PaymentPolicy &policy,
                            const TransmissionObserver &observer) {
        ErpOrderTransmitter transmitter(
            session.dm(),
            ErpOrderTransmitter::viaErp(session.part<Transfers>(), session.httpCredentials),
            [&session](const QString &text) { session.prompts().error(text); },
            [&session](const QString &text) { session.prompts().information(text); });
        return transmitConcluded(transmitter, kind, numero, policy, observer);
    };
}

} // namespace

OrderWindows::OrderWindows(PartHost &host, CatalogBrowser &catalog)
    : QObject(host.hostWindow())
    , m_host(host)
    , m_session(host.session())
{
    // The view reads the catalogue at call time, so the order window always sees the present
    // selection.
    const auto view = [&catalog]() {
        return CatalogView{catalog.selectedItem(), catalog.resultListShown()};
    };
    for (OrderKind kind : {OrderKind::VC, OrderKind::PD}) {
        CurrentOrder &current = currentOrder(m_session, kind);
        // Made once and parented to the host window; open() reuses it.
        auto *window = new TfPedido(current, view, host.hostWindow());
        window->setTransmitter(orderTransmitter(m_session, kind));
        // The preview is parented to the order window.
        window->setPrinter([this, kind, window](const QString &numero) {
            TfRPedido::preview(m_session, kind, numero, window);
        });
        connect(window, &TfPedido::catalogueReorderRequested, &catalog,
                &CatalogBrowser::orderByCode);
        m_windows[slot(kind)] = window;

        Controls &c = m_controls[slot(kind)];
        // Names such as "btnPedidoVC" or "lblTotalPD".
        c.current = host.button(QStringLiteral("btnPedido") + key(kind));
        c.total = host.label(QStringLiteral("lblTotal") + key(kind));
        c.items = host.label(QStringLiteral("lblItens") + key(kind));
        if (c.current) {
            c.current->setEnabled(true);
            connect(c.current, &QAbstractButton::clicked, this, [this, kind]() { open(kind); });
        }
        // The two summary labels open the window like the button.
        for (QLabel *label : {c.total, c.items})
            if (label) {
                label->installEventFilter(this);
                label->setCursor(Qt::PointingHandCursor);
            }
        connect(&current, &CurrentOrder::totalsChanged, this, [this, kind] { showTotals(kind); });
        // The labels are filled once now; later they follow totalsChanged.
        showTotals(kind);

        if (QAbstractButton *concluded = host.button(QStringLiteral("btnConcluidos") + key(kind))) {
            concluded->setEnabled(true);
            connect(concluded, &QAbstractButton::clicked, this,
                    [this, kind]() { openConcluded(kind); });
        }
    }
    if (QAbstractButton *online = host.button(QStringLiteral("btnConsultaOnLine"))) {
        online->setEnabled(true);
        connect(online, &QAbstractButton::clicked, this, &OrderWindows::openOnlineQuery);
    }
}

TfPedido *OrderWindows::window(OrderKind kind) const
{
    return m_windows[slot(kind)];
}

const OrderWindows::Controls &OrderWindows::controls(OrderKind kind) const
{
    return m_controls[slot(kind)];
}

void OrderWindows::showTotals(OrderKind kind)
{
    // Either label may be missing and is then skipped.
    const OrderTotals totals = currentOrder(m_session, kind).totals();
    if (QLabel *total = controls(kind).total)
        total->setText(mainWindowValueText(totals));
    if (QLabel *items = controls(kind).items)
        items->setText(mainWindowItemsText(totals));
}

void OrderWindows::open(OrderKind kind)
{
    // The session's order type is set before the window opens, so code reading it sees the kind
    // now open.
    m_session.wTipoPed = key(kind);
    window(kind)->open();
}

// "Concluídos V&C" and "Concluídos P&D": the concluded orders window of the kind, modally.
void OrderWindows::openConcluded(OrderKind kind)
{
    // The hooks capture this stack window by reference, so they are valid only while exec runs.
    TfPedidosAnt window(m_session, kind, m_host.hostWindow());
    ConcludedWindowHooks hooks;
    hooks.transmit = orderTransmitter(m_session, kind);
    hooks.print = [this, kind, &window](const QString &numero) {
        TfRPedido::preview(m_session, kind, numero, &window);
    };
    hooks.simulation = [this, &window](const ConcludedOrder &order) {
        openOrderSimulation(m_session, order, &window);
    };
    hooks.quotation = [this, &window](const ConcludedOrder &order) {
        generateQuotationFromOrder(m_session, order, &window);
    };
    window.setHooks(hooks);
    window.exec();
    showTotals(kind); // a copy back or a split fills the current order
}

void OrderWindows::openOnlineQuery()
{
    TfConsultaHisPed window(m_session.dm(), m_session.part<Transfers>(), m_session.httpCredentials,
                            m_host.hostWindow());
    // Errors of the query go to the session's prompts.
    window.setErrorDialog([this](const QString &text) { m_session.prompts().error(text); });
    window.exec();
}

bool OrderWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The first kind whose total or item label was released opens and consumes the event;
    // everything else goes to the base filter.
    if (event->type() == QEvent::MouseButtonRelease)
        for (OrderKind kind : {OrderKind::VC, OrderKind::PD})
            if (watched == controls(kind).total || watched == controls(kind).items) {
                open(kind);
                return true;
            }
    return QObject::eventFilter(watched, event);
}

} // namespace vorpex
