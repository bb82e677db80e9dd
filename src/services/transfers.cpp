/*
 * Runs network work on a thread pool and brings results and progress back to the owner's thread.
 * Each transfer has one shared TransferState, held by the active list, the worker's
 * TransferControl, the caller's TransferHandle and the queued lambdas. Its atomic cancelled and
 * finished flags cross threads; the other members keep to the thread named beside them. start()
 * queues the work, the worker posts deliver() back, and deliver() removes the state, marks it
 * finished and calls the receiver unless the transfer was cancelled, while the in-flight count
 * drives busyChanged().
 */
#include "services/transfers.h"

#include "services/serviceslog.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>

#include <algorithm>

namespace vorpex {

namespace detail {

struct TransferState
{
    Transfers *owner = nullptr;
    std::atomic_bool cancelled{false};
    std::atomic_bool finished{false};
    // Touched on the owner's thread only.
    QPointer<QObject> receiver;
    std::function<void(const TransferProgress &)> progress;
    QMetaObject::Connection receiverGone;
    // Touched on the worker only.
    TransferProgress last;
    QElapsedTimer lastBytes;
};

} // namespace detail

namespace {

// Byte counts reach the window at most once per this many milliseconds.
constexpr qint64 BytesReportMs = 200;

} // namespace

TransferControl::TransferControl(std::shared_ptr<detail::TransferState> state)
    : m_state(std::move(state))
{}

bool TransferControl::cancelled() const
{
    return m_state->cancelled.load();
}

const std::atomic_bool &TransferControl::cancelFlag() const
{
    return m_state->cancelled;
}

void TransferControl::report(const TransferProgress &progress)
{
    // last holds the base that later reportBytes() calls update, and lastBytes restarts the
    // throttle interval.
    m_state->last = progress;
    m_state->lastBytes.start();
    // The owner outlives every worker (its destructor waits for them).
    std::shared_ptr<detail::TransferState> state = m_state;
    // The lambda holds its own shared_ptr, so the state lives until it runs on the owner's thread.
    QMetaObject::invokeMethod(
        state->owner,
        [state, progress]() {
            // These checks run at delivery time, so a report queued before a cancel or before
            // deliver() is dropped.
            if (!state->cancelled && !state->finished && state->receiver && state->progress)
                state->progress(progress);
        },
        Qt::QueuedConnection);
}

void TransferControl::reportBytes(qint64 done, qint64 total)
{
    TransferProgress p = m_state->last;
    // Unchanged counts send nothing.
    if (p.done == done && p.total == total)
        return;
    // With total 1000 and done 1000 the final count is sent even inside the 200 ms interval, so
    // the window shows completion.
    const bool last = total > 0 && done >= total;
    // lastBytes is invalid before the first report, so the first count always goes through. A
    // throttled count is stored in last so the next report carries it.
    if (m_state->lastBytes.isValid() && m_state->lastBytes.elapsed() < BytesReportMs && !last) {
        m_state->last.done = done;
        m_state->last.total = total;
        return;
    }
    p.done = done;
    p.total = total;
    report(p);
}

void TransferHandle::cancel()
{
    if (m_state)
        m_state->cancelled = true;
}

bool TransferHandle::active() const
{
    return m_state && !m_state->cancelled && !m_state->finished;
}

bool TransferHandle::running() const
{
    return m_state && !m_state->finished;
}

Transfers::Transfers(QObject *parent)
    : QObject(parent)
{
    // At most four workers run at once; QThreadPool queues the rest.
    m_pool.setMaxThreadCount(4);
}

Transfers::~Transfers()
{
    if (!m_active.empty())
        qCInfo(lcServices) << m_active.size() << "transfer(s) cancelled: the program ends";
    cancelAll();
    m_pool.waitForDone();
    // Deliveries still queued for this object go with it.
}

void Transfers::cancelAll()
{
    for (const auto &state : m_active)
        state->cancelled = true;
}

void Transfers::workFailed(const char *what)
{
    qCWarning(lcServices) << "a transfer failed unexpectedly:" << what;
}

TransferHandle Transfers::start(QObject *receiver, std::function<Delivery(TransferControl &)> work,
                                std::function<void(const TransferProgress &)> progress)
{
    auto state = std::make_shared<detail::TransferState>();
    state->owner = this;
    // Defaulting the receiver to this keeps the receiver check in deliver() true for transfers
    // started without one.
    state->receiver = receiver ? receiver : this; // no receiver: always delivered
    state->progress = std::move(progress);
    if (receiver) {
        // A receiver that goes away takes its transfer with it.
        std::weak_ptr<detail::TransferState> weak = state;
        // The connection runs on this object's thread. The weak_ptr keeps the connection from
        // holding the state alive, and deliver() disconnects it.
        state->receiverGone = connect(receiver, &QObject::destroyed, this, [weak]() {
            if (const auto s = weak.lock())
                s->cancelled = true;
        });
    }
    m_active.push_back(state);
    // The signal fires only on the change from zero to one.
    if (++m_inFlight == 1)
        emit busyChanged(true);

    m_pool.start([this, state, work = std::move(work)]() {
        TransferControl control(state);
        Delivery delivery;
        // Work is skipped when the transfer was cancelled before a worker picked it up. deliver()
        // is still posted, with an empty Delivery, so the state leaves the active list and the
        // count goes down.
        if (!state->cancelled)
            delivery = work(control);
        QMetaObject::invokeMethod(
            this, [this, state, delivery]() { deliver(state, delivery); }, Qt::QueuedConnection);
    });
    return TransferHandle(state);
}

void Transfers::deliver(const std::shared_ptr<detail::TransferState> &state,
                        const Delivery &delivery)
{
    // The destroyed connection is dropped first, so a receiver destroyed later no longer touches
    // this state.
    disconnect(state->receiverGone);
    m_active.erase(std::remove(m_active.begin(), m_active.end(), state), m_active.end());
    // finished is set before the callback, so active() and running() are already false inside it,
    // and progress queued earlier is dropped.
    const bool call = delivery && !state->cancelled && state->receiver;
    state->finished = true;
    if (call) {
        // An exception from the receiver is logged and stopped here, so the in-flight count below
        // still goes down.
        try {
            delivery();
        } catch (const std::exception &e) {
            qCWarning(lcServices) << "a transfer's receiver failed:" << e.what();
        }
    }
    // Counted down last, so a transfer the receiver starts in its callback keeps it busy.
    if (--m_inFlight == 0)
        emit busyChanged(false);
}

} // namespace vorpex
