/*
 * Ties the back-in-stock reminders to the main window. The constructor hooks the button's click
 * and a mouse release on the counter to open(), which runs the reminder window modally and
 * recounts. AtualizaLembretes runs the start-up refresh, reports any error, then recounts.
 * GravarLembrete records after a confirmed question and then, if a sender is set, sends the
 * request. A Reminders object is built fresh over the shared TDmDados on each call, always with
 * the session's default store and the date from the injected today().
 */
#include "catalog/ui/reminderspart.h"

#include "catalog/ui/tflembretes.h"
#include "data/dmdados.h"
#include "data/prompts.h"
#include "data/session.h"
#include "data/table.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>

namespace vorpex {

RemindersPart::RemindersPart(TDmDados &dm, Prompts &prompts, std::function<QDate()> today,
                             QAbstractButton *button, QLabel *counter, QWidget *window)
    : QObject(window)
    , m_dm(dm)
    , m_prompts(prompts)
    , m_today(std::move(today))
    , m_counter(counter)
    , m_window(window)
{
    // Enabled here, whatever state the button had when it was built.
    button->setEnabled(true);
    connect(button, &QAbstractButton::clicked, this, &RemindersPart::open);
    // The filter turns a mouse release on the counter into open(); the pointing cursor marks the
    // counter as clickable.
    m_counter->installEventFilter(this);
    m_counter->setCursor(Qt::PointingHandCursor);
}

QLabel *RemindersPart::makeCounter(QWidget *parent)
{
    auto *counter = new QLabel(parent);
    counter->setObjectName(QStringLiteral("pnlLembretes"));
    counter->setAlignment(Qt::AlignCenter);
    counter->setMinimumWidth(26);
    counter->setStyleSheet(QStringLiteral("QLabel { background: red; color: white; font-weight: "
                                          "bold; border: none; padding: 0 4px; }"));
    counter->setToolTip(QStringLiteral("Itens que voltaram a ter estoque"));
    counter->setVisible(false);
    return counter;
}

QString RemindersPart::store() const
{
    return m_dm.session().vLojaPadrao;
}

void RemindersPart::AtualizaLembretes()
{
    const QString error = Reminders(m_dm).refreshAtStartup(store(), m_today());
    if (!error.isEmpty())
        m_prompts.error(error);
    AtualizaPainelLembretes();
}

void RemindersPart::AtualizaPainelLembretes()
{
    const int count = Reminders(m_dm).arrivedUnreadCount(store());
    m_counter->setText(QString::number(count));
    // With 3 arrived unread reminders the counter shows "3"; with 0 it is hidden rather than
    // showing "0".
    m_counter->setVisible(count > 0);
}

void RemindersPart::GravarLembrete(const Table &list, int rowId, ReminderOrigin origin,
                                   const QString &question)
{
    // The question is asked even for a negative rowId; only after a yes does a missing row stop
    // the recording, silently.
    if (!m_prompts.confirm(question) || rowId < 0)
        return;
    const ReminderItem item = ReminderItem::fromRow(list, rowId);
    const QString error = Reminders(m_dm).record(store(), item, origin, m_today());
    if (!error.isEmpty()) {
        m_prompts.error(error);
        return;
    }
    // A refusal is told by the request itself; the reminder stays either way.
    if (m_send)
        m_send(store(), item);
    // The confirmation follows the send and names the recorded item's code.
    m_prompts.information(Reminders::recordedMessage(item.code));
    // A new reminder is pending: the counter does not change.
}

void RemindersPart::open()
{
    TfLembretes window(m_dm, m_prompts, store(), m_today, m_window);
    // The counter follows changes made inside the window while it is open; the recount after
    // exec() covers the state at close.
    connect(&window, &TfLembretes::countChanged, this, &RemindersPart::AtualizaPainelLembretes);
    window.exec();
    AtualizaPainelLembretes();
}

bool RemindersPart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_counter && event->type() == QEvent::MouseButtonRelease) {
        open();
        // Consumed, so the label itself never sees the release.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorpex
