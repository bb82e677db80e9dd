#pragma once

#include "catalog/reminders.h"

#include <QDate>
#include <QObject>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace vorpex {

class Prompts;
class Table;
class TDmDados;

// The back-in-stock reminders in the main window: the "Chegou !!!" button and its red counter
// (pnlLembretes), the start-up check, recording after a yes to a blocking question, and the
// reminder window. The store is always the default store.
class RemindersPart : public QObject
{
    Q_OBJECT

public:
    using RequestSender = std::function<void(const QString &store, const ReminderItem &item)>;

    // button: "Chegou !!!"; counter: the panel beside it (made by makeCounter).
    RemindersPart(TDmDados &dm, Prompts &prompts, std::function<QDate()> today,
                  QAbstractButton *button, QLabel *counter, QWidget *window);

    // The red counter with its look: white bold figures on red, no frame, hidden while 0.
    static QLabel *makeCounter(QWidget *parent);

    // The purchase-reminder request to the distributor (TransmiteEmailLembrete); none when not set.
    void setRequestSender(RequestSender send) { m_send = std::move(send); }

    // AtualizaLembretes, then AtualizaPainelLembretes: once at the end of start-up.
    void AtualizaLembretes();
    // Recounts the arrived unread reminders of the default store into the counter.
    void AtualizaPainelLembretes();
    // GravarLembrete: asks the blocking check's question about the list row; a yes records the
    // reminder, sends the request and confirms. A no does nothing.
    void GravarLembrete(const Table &list, int rowId, ReminderOrigin origin,
                        const QString &question);
    // The reminder window, modal.
    void open();

    QLabel *counter() const { return m_counter; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString store() const;

    TDmDados &m_dm;
    Prompts &m_prompts;
    std::function<QDate()> m_today;
    QLabel *m_counter;
    QWidget *m_window;
    RequestSender m_send;
};

} // namespace vorpex
