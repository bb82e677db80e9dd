/*
 * Checks Transfers::run. The work runs on another thread and may report progress through
 * TransferControl, while both the outcome and the progress are delivered on the calling thread.
 * Work that throws still yields a default-constructed outcome. busy() and busyChanged track
 * whether transfers are in flight. Destroying Transfers cancels running work and waits for it
 * without delivering its outcome.
 */
#include "services/transfers.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

using namespace vorpex;

// The runner under every network client: outcomes on the caller's thread, guarded receivers,
// cancel, and whether transfers are in flight.
class TestTransfers : public QObject
{
    Q_OBJECT

private slots:
    void outcomeComesOnTheCallersThread();
    void failingWorkDeliversAnEmptyOutcome();
    void transferStartedByAnOutcomeKeepsItBusy();
    void endingCancelsAndWaits();
};

void TestTransfers::outcomeComesOnTheCallersThread()
{
    Transfers transfers;
    QObject receiver;
    QThread *worker = nullptr;
    QThread *delivered = nullptr;
    QStringList progress;
    transfers.run<int>(
        &receiver,
        [&worker](TransferControl &control) {
            worker = QThread::currentThread();
            TransferProgress p;
            p.status = QStringLiteral("passo");
            control.report(p);
            return 42;
        },
        [&delivered](int value) {
            QCOMPARE(value, 42);
            delivered = QThread::currentThread();
        },
        [&progress](const TransferProgress &p) { progress << p.status; });
    // QTRY_VERIFY spins the event loop, which is what lets the queued outcome arrive.
    QTRY_VERIFY(delivered);
    QCOMPARE(delivered, QThread::currentThread());
    // The work must have run on another thread than the one that called run().
    QVERIFY(worker != QThread::currentThread());
    QCOMPARE(progress, QStringList{"passo"});
    QVERIFY(!transfers.busy());
}

void TestTransfers::failingWorkDeliversAnEmptyOutcome()
{
    Transfers transfers;
    std::optional<QString> outcome;
    transfers.run<QString>(
        nullptr, [](TransferControl &) -> QString { throw std::runtime_error("falhou"); },
        [&outcome](QString value) { outcome = value; });
    // The exception stays inside the runner; the outcome callback still runs, with an empty
    // QString.
    QTRY_VERIFY(outcome);
    QCOMPARE(*outcome, QString());
    QVERIFY(!transfers.busy());
}

void TestTransfers::transferStartedByAnOutcomeKeepsItBusy()
{
    Transfers transfers;
    QSignalSpy busy(&transfers, &Transfers::busyChanged);
    int done = 0;
    transfers.run<int>(
        nullptr, [](TransferControl &) { return 1; },
        [&](int) {
            ++done;
            transfers.run<int>(
                nullptr, [](TransferControl &) { return 2; }, [&done](int) { ++done; });
        });
    QTRY_COMPARE(done, 2);
    QTRY_VERIFY(!transfers.busy());
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
}

void TestTransfers::endingCancelsAndWaits()
{
    std::atomic_bool started{false};
    std::atomic_bool sawCancel{false};
    bool called = false;
    {
        // Transfers is destroyed at the end of this block while the work is still looping.
        Transfers transfers;
        TransferHandle handle = transfers.run<int>(
            nullptr,
            [&](TransferControl &control) {
                started = true;
                while (!control.cancelled())
                    QThread::msleep(5);
                // Reads the flag directly as well, to check that it is set once cancelled()
                // returns true.
                sawCancel = control.cancelFlag().load();
                return 0;
            },
            [&called](int) { called = true; });
        QTRY_VERIFY(started);
        QVERIFY(handle.active());
    }
    QVERIFY(sawCancel);
    // Pending events are flushed so that a queued outcome would have run by now; it must not have
    // run.
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestTransfers)
#include "tst_transfers.moc"
