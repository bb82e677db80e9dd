/*
 * Wires the main window's quotation controls to the session's current quotation. The constructor
 * creates one TfOrcamento, gives it the simulator and printer actions, enables whichever buttons
 * exist and makes the total and items labels clickable through an event filter. The labels are
 * refreshed on each totalsChanged. addSelected puts the product chosen in the main window into the
 * quotation and opens the editing window; openConcluded shows the concluded quotations modally.
 */
#include "quotations/ui/quotationwindows.h"

#include "data/prompts.h"
#include "data/session.h"
#include "orders/ordertotals.h"
#include "quotations/currentquotation.h"
#include "quotations/ui/orderactions.h"
#include "quotations/ui/quotationpreview.h"
#include "quotations/ui/tforcamento.h"
#include "quotations/ui/tforcamentosg.h"
#include "widgets/parthost.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace vorpex {

QuotationWindows::QuotationWindows(Session &session, const Controls &controls,
                                   SelectedProduct selected, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_controls(controls)
    , m_selected(std::move(selected))
    , m_window(window)
{
    CurrentQuotation &quotation = currentQuotation(session);
    m_current = new TfOrcamento(quotation, window);
    m_current->setSelectedProduct(m_selected);
    // The simulator and the printout run modally over the quotation window, not over the main
    // window.
    m_current->setSimulator([this](const RowRef &item) {
        openProductSimulation(m_session, item, m_current);
    });
    m_current->setPrinter([this](double numero, double valor) {
        askAndPreviewQuotation(m_session, numero, valor, m_current);
    });
    // Each control is optional: a missing one is skipped and stays as the host left it.
    if (m_controls.current) {
        m_controls.current->setEnabled(true);
        connect(m_controls.current, &QAbstractButton::clicked, this,
                &QuotationWindows::openCurrent);
    }
    if (m_controls.concluded) {
        m_controls.concluded->setEnabled(true);
        connect(m_controls.concluded, &QAbstractButton::clicked, this,
                &QuotationWindows::openConcluded);
    }
    for (QLabel *label : {m_controls.total, m_controls.items}) {
        if (!label)
            continue;
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
    // The signal is connected before CalculaTotalOR runs, so any totalsChanged it emits already
    // reaches the labels.
    connect(&quotation, &CurrentQuotation::totalsChanged, this, &QuotationWindows::showTotals);
    quotation.CalculaTotalOR();
}

// The product selector captures host by reference, so the host must outlive this object.
QuotationWindows::QuotationWindows(PartHost &host)
    : QuotationWindows(host.session(),
                       Controls{host.button(QStringLiteral("btnOrcamento")),
                                host.label(QStringLiteral("lblTotalOrc")),
                                host.label(QStringLiteral("lblItensOrc")),
                                host.button(QStringLiteral("btnOrcamentos"))},
                       [&host]() { return host.selectedItem(); }, host.hostWindow())
{
}

void QuotationWindows::showTotals()
{
    const OrderTotals totals = currentQuotation(m_session).totals();
    if (m_controls.total)
        m_controls.total->setText(mainWindowValueText(totals));
    if (m_controls.items)
        m_controls.items->setText(mainWindowItemsText(totals));
}

void QuotationWindows::addSelected()
{
    // Without a selector, or with nothing selected, nothing happens.
    const RowRef item = m_selected ? m_selected() : RowRef{};
    if (!item.isValid())
        return;
    CurrentQuotation &quotation = currentQuotation(m_session);
    switch (quotation.addItem(item)) {
    case QuoteAddOutcome::NoItem:
        return;
    case QuoteAddOutcome::Duplicate:
        // A duplicate is reported, but the editing window still opens on the quotation.
        m_session.prompts().information(CurrentQuotation::duplicateMessage());
        break;
    case QuoteAddOutcome::Added:
        break;
    }
    m_current->openEditing();
}

void QuotationWindows::openCurrent()
{
    m_current->openBrowsing();
}

void QuotationWindows::openConcluded()
{
    // The concluded list lives on the stack for the length of exec, which the printer lambda's
    // reference to it relies on.
    TfOrcamentosG window(m_session, m_window);
    window.setPrinter([this, &window](double numero, double valor) {
        askAndPreviewQuotation(m_session, numero, valor, &window);
    });
    window.exec();
}

bool QuotationWindows::eventFilter(QObject *watched, QEvent *event)
{
    // A release on either label opens the current quotation and is consumed there, so the label
    // never sees it.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_controls.total || watched == m_controls.items)) {
        openCurrent();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorpex
