/*
 * Wraps a QLockFile named "Conteudo.lock" in the program folder. tryTake tries once without
 * waiting. take repeats tryTake until the lock is free or the bound runs out. outcome maps the
 * QLockFile state and error to Taken, Busy or Unavailable.
 */
#include "updates/contentlock.h"

#include "updates/updateslog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace vorpex {

namespace {

constexpr int PollMs = 200;

} // namespace

ContentLock::ContentLock(const QString &programFolder)
    : m_file(fileName(programFolder))
{
    // Only a process that has ended leaves the lock behind: an update may take an hour.
    m_file.setStaleLockTime(0);
}

QString ContentLock::fileName(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Conteudo.lock"));
}

ContentLock::Outcome ContentLock::outcome() const
{
    // LockFailedError means another process holds the file, while any other error means the file
    // could not be made, which is logged.
    if (m_file.isLocked())
        return Outcome::Taken;
    if (m_file.error() == QLockFile::LockFailedError)
        return Outcome::Busy;
    qCWarning(lcUpdates).noquote() << "no content lock in"
                                   << QDir::toNativeSeparators(m_file.fileName()) << "(error"
                                   << int(m_file.error()) << ")";
    return Outcome::Unavailable;
}

ContentLock::Outcome ContentLock::tryTake()
{
    // A lock already held here is not tried again.
    if (!m_file.isLocked())
        m_file.tryLock(0);
    return outcome();
}

ContentLock::Outcome ContentLock::take(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    // Each wait lasts PollMs, with the last one cut to what remains: with a bound of 500 ms, tries
    // come at 0, 200 and 400 ms, then after a 100 ms wait comes a last one.
    for (;;) {
        const Outcome now = tryTake();
        if (now != Outcome::Busy || deadline.hasExpired())
            return now;
        // A local event loop, quit by the single-shot timer, keeps painting and other non-input
        // events going during the wait.
        QEventLoop loop;
        QTimer::singleShot(qMin<qint64>(PollMs, deadline.remainingTime()), &loop,
                           &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void ContentLock::release()
{
    m_file.unlock();
}

} // namespace vorpex
