/*
 * Runs a function on a QThread while the caller keeps processing non-input events in a local loop.
 * It then joins the thread and rethrows any exception the work threw.
 */
#include "updates/offthread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace vorpex {

void runOffThread(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure]() {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        thread->start();
        if (!thread->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        thread->start();
    }
    // Joins in both branches. Without an application object there is no loop, so the caller simply
    // blocks here until the work ends.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vorpex
