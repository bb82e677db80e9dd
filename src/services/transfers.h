#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vorpex {

// The limits of one network transfer; 0 turns a limit off.
struct TransferLimits
{
    int connectTimeoutMs = 5000;
    int timeoutMs = 30000;             // the whole transfer
    int stallSeconds = 8;              // no byte in either direction for this long fails it
    qint64 maxBytes = 8 * 1024 * 1024; // of a reply kept in memory
};

// Why a transfer did not complete.
enum class TransferFailure {
    None,
    Connect,   // no connection (refused, unknown host, connect time-out)
    TimedOut,  // the whole-transfer time-out
    Stalled,   // no byte for the stall limit
    TooLarge,  // the reply passed maxBytes
    Cancelled, // cancelled by the window or the program's end
    Other,     // the connection broke, a protocol error, ...
};

// What a window may show while a transfer runs.
struct TransferProgress
{
    int endpoint = -1; // which service of a failover run is being asked; -1 before the first
    QString label;     // that service as the user knows it: "primário", "secundário"
    QString host;      // its host (and port), never a user name or password
    QString status;    // one line for the user: "Tentando o servidor primário (host)…"
    qint64 done = 0;   // bytes so far and in all (0 when unknown)
    qint64 total = 0;
};

namespace detail {
struct TransferState;
}

// The worker's side of one transfer: whether it has been cancelled (check it between steps and
// from libcurl's progress callback), and progress for the window.
class TransferControl
{
public:
    explicit TransferControl(std::shared_ptr<detail::TransferState> state);

    bool cancelled() const;
    // The same as a flag, for a blocking client that polls one (FtpClient::setCancelFlag()).
    const std::atomic_bool &cancelFlag() const;
    // Replaces what the window shows.
    void report(const TransferProgress &progress);
    // Updates the byte counts of the last report; at most a few times a second reach the window.
    void reportBytes(qint64 done, qint64 total);

private:
    std::shared_ptr<detail::TransferState> m_state;
};

// The caller's side of one transfer. cancel() aborts it: the worker's transfer stops at its next
// progress check and no callback of it is called any more.
class TransferHandle
{
public:
    TransferHandle() = default;

    void cancel();
    // Started, and neither delivered nor cancelled.
    bool active() const;
    // Started, and its worker has not ended yet (one cancelled may still be ending: what it
    // writes is not done until then).
    bool running() const;

private:
    friend class Transfers;
    explicit TransferHandle(std::shared_ptr<detail::TransferState> state)
        : m_state(std::move(state))
    {}
    std::shared_ptr<detail::TransferState> m_state;
};

// Runs network work on worker threads and brings each outcome back to this object's thread (the
// windows' thread), to a receiver that still exists: when the receiver is destroyed first, its
// transfer is cancelled and nothing is called. Knows whether transfers are in flight, so that
// nothing that would end the program runs meanwhile. Destroying it cancels every transfer and
// waits for the workers (at most about a second: libcurl checks for cancellation that often).
class Transfers : public QObject
{
    Q_OBJECT

public:
    explicit Transfers(QObject *parent = nullptr);
    ~Transfers() override;

    // Some transfer has not delivered its outcome yet (its worker may still be ending after a
    // cancel).
    bool busy() const { return m_inFlight > 0; }
    int inFlight() const { return m_inFlight; }
    void cancelAll();

    // Runs work on a worker, then done(result) on this object's thread if receiver still exists
    // and the transfer was not cancelled; progress the same way while it runs. receiver must live
    // on this object's thread (null: this object). An exception out of work delivers R{}.
    template<class R>
    TransferHandle run(QObject *receiver, std::function<R(TransferControl &)> work,
                       std::function<void(R)> done,
                       std::function<void(const TransferProgress &)> progress = {})
    {
        auto erased = [work = std::move(work),
                       done = std::move(done)](TransferControl &control) -> Delivery {
            auto result = std::make_shared<R>();
            try {
                *result = work(control);
            } catch (const std::exception &e) {
                workFailed(e.what());
            } catch (...) {
                workFailed("unknown exception");
            }
            return [done, result]() {
                if (done)
                    done(std::move(*result));
            };
        };
        return start(receiver, std::move(erased), std::move(progress));
    }

signals:
    // Emitted when the first transfer starts and when the last one has delivered its outcome.
    void busyChanged(bool busy);

private:
    friend class TransferControl;
    using Delivery = std::function<void()>;

    TransferHandle start(QObject *receiver, std::function<Delivery(TransferControl &)> work,
                         std::function<void(const TransferProgress &)> progress);
    void deliver(const std::shared_ptr<detail::TransferState> &state, const Delivery &delivery);
    static void workFailed(const char *what);

    QThreadPool m_pool;
    int m_inFlight = 0;
    std::vector<std::shared_ptr<detail::TransferState>> m_active;
};

} // namespace vorpex
