#pragma once

#include "services/transfers.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace vorpex {

// Runs work through transfers on a worker and waits for its outcome, for steps that must
// end before the next one starts (start-up). Meanwhile the calling thread handles its
// events except the user's input: windows paint and the progress sent to them arrives.
// Nothing when the transfer was cancelled (the program is ending). work must own what it
// uses: a cancelled worker may still be finishing when this returns.
template<class R>
std::optional<R> runAndWait(Transfers &transfers, std::function<R(TransferControl &)> work)
{
    std::optional<R> result;
    QEventLoop loop;
    QObject receiver;
    const TransferHandle handle = transfers.run<R>(&receiver, std::move(work), [&](R outcome) {
        result = std::move(outcome);
        loop.quit();
    });
    // A cancelled transfer never delivers.
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&]() {
        if (!handle.active())
            loop.quit();
    });
    if (!result && handle.active()) {
        watch.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return result;
}

} // namespace vorpex
