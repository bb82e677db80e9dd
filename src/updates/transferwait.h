#pragma once

#include "services/transfers.h"
#include "updates/updateprogress.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace vorpex {

// Runs work through transfers on a worker and waits for its outcome, for steps that must
// end before the next one starts (start-up). Meanwhile the calling thread handles its
// events except the user's input: windows paint and the progress sent to them arrives.
// With a progress window, its "Cancelar" cancels the work, so the window's input is handled
// too (the window keeps input from the others while it can cancel); *cancelled (when given)
// then tells that the user stopped it. Nothing when the transfer was cancelled, by the user
// or because the program is ending; either way this returns once the worker has ended, so
// nothing it still writes overlaps what comes next.
template<class R>
std::optional<R> runAndWait(Transfers &transfers, std::function<R(TransferControl &)> work,
                            UpdateProgress *window = nullptr, bool *cancelled = nullptr)
{
    std::optional<R> result;
    bool stopped = false;
    QEventLoop loop;
    QObject receiver;
    TransferHandle handle = transfers.run<R>(&receiver, std::move(work), [&](R outcome) {
        result = std::move(outcome);
        loop.quit();
    });
    if (window)
        window->setCancel([&handle, &stopped]() {
            stopped = true;
            handle.cancel();
        });
    // A cancelled transfer never delivers: its worker's end is watched for.
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&]() {
        if (!handle.running())
            loop.quit();
    });
    if (!result && handle.running()) {
        watch.start();
        loop.exec(window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (window)
        window->setCancel({});
    if (cancelled)
        *cancelled = stopped && !result;
    return result;
}

} // namespace vorpex
