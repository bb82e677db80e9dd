/*
 * Connects an operation running on a worker to the TfrmAtualizando window on this object's thread.
 * Each public call is posted there as a queued lambda and carried out by the matching on… member.
 * onShow creates a window when there is none, and onHide closes it and forgets it, so each step
 * gets a fresh one. Maximum and position share one divisor, m_scale. The cancel function is kept
 * apart from the window and applied again whenever a window is created.
 */
#include "updates/ui/updateprogresswindow.h"

#include "widgets/progresswindow.h"

#include <QMetaObject>

#include <limits>

namespace vorpex {

UpdateProgressWindow::UpdateProgressWindow(const QString &sistema, QObject *parent)
    : QObject(parent)
    , m_sistema(sistema)
{}

UpdateProgressWindow::~UpdateProgressWindow()
{
    // Only a window that is still open is closed; the QPointer is null once the window has deleted
    // itself.
    if (m_window)
        m_window->close();
}

TfrmAtualizando *UpdateProgressWindow::window() const
{
    return m_window.data();
}

void UpdateProgressWindow::show(const QString &message)
{
    QMetaObject::invokeMethod(
        this, [this, message]() { onShow(message); }, Qt::QueuedConnection);
}

void UpdateProgressWindow::setMaximum(qint64 maximum)
{
    QMetaObject::invokeMethod(
        this, [this, maximum]() { onMaximum(maximum); }, Qt::QueuedConnection);
}

void UpdateProgressWindow::setPosition(qint64 position)
{
    QMetaObject::invokeMethod(
        this, [this, position]() { onPosition(position); }, Qt::QueuedConnection);
}

void UpdateProgressWindow::hide()
{
    QMetaObject::invokeMethod(
        this, [this]() { onHide(); }, Qt::QueuedConnection);
}

void UpdateProgressWindow::setCancel(std::function<void()> cancel)
{
    m_cancel = std::move(cancel);
    TfrmAtualizando *window = m_window.data();
    // Nothing to do without a window, or when the window already has or lacks the button as the
    // new function requires.
    if (!window || window->cancelable() == bool(m_cancel))
        return;
    // The modality changes only while the window is hidden.
    const bool visible = window->isVisible();
    window->hide();
    window->SetCancelable(bool(m_cancel));
    if (visible)
        window->show();
}

void UpdateProgressWindow::onShow(const QString &message)
{
    if (!m_window) {
        m_window = new TfrmAtualizando(m_sistema); // deletes itself when closed
        m_window->SetCancelable(bool(m_cancel));
        connect(m_window, &TfrmAtualizando::cancelRequested, this, [this]() {
            if (m_cancel)
                m_cancel();
        });
    }
    m_window->show();
    m_window->SetMessage(message);
}

void UpdateProgressWindow::onMaximum(qint64 maximum)
{
    if (!m_window)
        return;
    constexpr qint64 Limit = std::numeric_limits<int>::max();
    // The divisor keeps the maximum within an int. For example, 5,000,000,000 bytes gives
    // 5,000,000,000 / 2,147,483,647 + 1 = 3 and a bar maximum of 1,666,666,666. Positions are
    // divided the same way.
    m_scale = maximum > Limit ? maximum / Limit + 1 : 1;
    m_window->SetMax(int(maximum / m_scale));
}

void UpdateProgressWindow::onPosition(qint64 position)
{
    if (m_window)
        m_window->SetPosition(int(position / m_scale));
}

void UpdateProgressWindow::onHide()
{
    // The window deletes itself once closed; the next step gets a new one.
    if (TfrmAtualizando *window = m_window.data()) {
        // Cleared before close, so the pointer never refers to a window that is being deleted.
        m_window.clear();
        window->close();
    }
}

} // namespace vorpex
