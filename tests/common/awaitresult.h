#pragma once

// Waiting for the outcome of an asynchronous call (a network transfer) in a test.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <optional>

namespace testfiles {

// Calls start(receiver, done) with a receiver of its own and runs the event loop until done
// was called with the outcome; nothing when it did not come within timeoutMs.
template<class R, class Start> std::optional<R> awaitResult(Start start, int timeoutMs = 60000)
{
    std::optional<R> result;
    QEventLoop loop;
    QObject receiver;
    start(&receiver, [&result, &loop](const R &r) {
        result = r;
        loop.quit();
    });
    if (!result) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

} // namespace testfiles
