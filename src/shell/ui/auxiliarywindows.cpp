/*
 * Connects the main window's buttons and labels to modal windows of labels, reports, calculator
 * and credits, and creates the reminders part with its own button and counter. The host-based
 * constructor finds the controls by object name, delegates to the other constructor, then sets how
 * reminder requests are sent and ties labelsChanged to the label count. A control the host does
 * not find stays null and is skipped.
 */
#include "shell/ui/auxiliarywindows.h"

#include "catalog/ui/reminderspart.h"
#include "data/dmdados.h"
#include "data/session.h"
#include "data/storefields.h"
#include "data/summarytext.h"
#include "data/table.h"
#include "orders/ordertransmission.h"
#include "orders/reminderrequest.h"
#include "reports/productreport.h"
#include "reports/ui/tfrelatorios.h"
#include "reports/ui/tfreletiquetailustrada.h"
#include "shell/ui/tfcalculadora.h"
#include "shell/ui/tfcreditos.h"
#include "services/transfers.h"
#include "widgets/parthost.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace vorpex {

// The window is the QObject parent, so this object is destroyed with the window.
AuxiliaryWindows::AuxiliaryWindows(TDmDados &dm, Prompts &prompts, std::function<QDate()> today,
                                   const Controls &controls, QWidget *window)
    : QObject(window)
    , m_dm(dm)
    , m_prompts(prompts)
    , m_controls(controls)
    , m_window(window)
{
    m_reminders = new RemindersPart(dm, prompts, std::move(today), controls.reminders,
                                    controls.reminderCount, window);
    // Only buttons that exist are enabled and connected.
    const auto wire = [this](QAbstractButton *button, void (AuxiliaryWindows::*open)()) {
        if (!button)
            return;
        button->setEnabled(true);
        connect(button, &QAbstractButton::clicked, this, open);
    };
    wire(controls.labels, &AuxiliaryWindows::openLabels);
    wire(controls.reports, &AuxiliaryWindows::openReports);
    wire(controls.calculator, &AuxiliaryWindows::openCalculator);
    wire(controls.credits, &AuxiliaryWindows::openCredits);
    // A label has no click signal; the event filter turns a mouse release on it into openLabels.
    if (controls.labelCount) {
        controls.labelCount->installEventFilter(this);
        controls.labelCount->setCursor(Qt::PointingHandCursor);
    }
}

// The braces follow Controls' field order, so SpeedButton26 lands in reminders and pnlLembretes in
// reminderCount; the date is asked of the host at each call.
AuxiliaryWindows::AuxiliaryWindows(PartHost &host)
    : AuxiliaryWindows(
          host.session().dm(), host.session().prompts(), [&host]() { return host.today(); },
          Controls{host.button(QStringLiteral("btnEtiquetas")),
                   host.label(QStringLiteral("lblItensEtiquetas")),
                   host.button(QStringLiteral("btnRelatorios")),
                   host.button(QStringLiteral("SpeedButton26")),
                   host.label(QStringLiteral("pnlLembretes")),
                   host.button(QStringLiteral("btnCalculadora")),
                   host.button(QStringLiteral("btnCreditos"))},
          host.hostWindow())
{
    Session &session = host.session();
    // The request runs on while the user goes on; a refusal is told when it comes.
    setReminderRequest([this, &session](const QString &store, const ReminderItem &item) {
        TransmissionObserver observer;
        observer.receiver = this;
        TransmiteEmailLembrete(
            m_dm, session.part<Transfers>(), session.httpCredentials,
            [&session](const QString &text) { session.prompts().error(text); }, observer, store,
            item.code, item.especif, item.groupName, item.group);
    });
    // Only this constructor ties the label count to labelsChanged; with the other one the caller
    // does it.
    connect(this, &AuxiliaryWindows::labelsChanged, this, &AuxiliaryWindows::refreshLabelCount);
}

AuxiliaryWindows::~AuxiliaryWindows() = default;

void AuxiliaryWindows::refreshLabelCount()
{
    // The text comes from the physical row count of TbEtiquetas.
    if (m_controls.labelCount)
        m_controls.labelCount->setText(labelCountText(m_dm.TbEtiquetas->physicalRowCount()));
}

void AuxiliaryWindows::setReminderRequest(
    std::function<void(const QString &, const ReminderItem &)> send)
{
    m_reminders->setRequestSender(std::move(send));
}

void AuxiliaryWindows::openLabels()
{
    const QString edition = m_dm.edition();
    // The window is on the stack and modal, so it lives only until exec returns.
    TfRelEtiquetaIlustrada window(m_dm, m_prompts, m_dm.folders().photos(edition), edition,
                                  m_window);
    // Changes are forwarded while the window is open, and labelsChanged is emitted once more after
    // it closes.
    connect(&window, &TfRelEtiquetaIlustrada::listChanged, this, &AuxiliaryWindows::labelsChanged);
    window.exec();
    emit labelsChanged();
}

void AuxiliaryWindows::openReports()
{
    // Prices show or not by the user type and the customer's current status from the store fields.
    const bool showPrices = report::productReportShowsPrices(
        m_dm.session().TipoUsu,
        report::currentCustomerStatus(m_dm, m_dm.session().storeFields().customerConditionsRow(),
                                      m_dm.edition()));
    TfRelatorios window(m_dm, m_prompts, m_dm.session().vLojaPadrao, showPrices, m_window);
    window.exec();
}

void AuxiliaryWindows::openCalculator()
{
    TfCalculadora window(m_window);
    window.exec();
}

void AuxiliaryWindows::openCredits()
{
    TfCreditos window(m_window);
    window.exec();
}

bool AuxiliaryWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse release on the label count is consumed; every other event goes on to the base
    // filter.
    if (watched == m_controls.labelCount && event->type() == QEvent::MouseButtonRelease) {
        openLabels();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorpex
