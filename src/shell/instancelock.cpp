/*
 * Keeps one running program per user folder with a QLockFile in that folder and a local socket
 * server whose name is derived from the folder's path. acquire creates the folder, then loops
 * trying the lock. While another process holds it, acquire connects to that holder's server, sends
 * a one-line request and waits for a one-line answer, retrying until retryMs has passed. Once the
 * lock is taken, listen starts a thread of its own whose context object owns the server, and each
 * request read there reaches the owning thread as frontRequested. The destructor removes the
 * server before the lock file is released.
 */
#include "shell/instancelock.h"

#include "shell/startuplog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace vorpex {

namespace {

// Request and answer are each one newline-ended line, and both sides compare a whole line, newline
// included, with these constants.
const QByteArray FrontRequest = "front\n";
const QByteArray FrontAnswer = "ok\n";
constexpr int RequestMs = 5000; // a client that sends nothing is dropped after this
// The pause between rounds of acquire keeps a holder that is still starting from being polled in a
// tight loop.
constexpr int RetryPauseMs = 100;

// canonicalFilePath resolves links and is empty for a path that does not exist; in that case the
// cleaned absolute path is used, so "a/../b" and "b" give the same result.
QString canonical(const QString &folder)
{
    const QFileInfo info(folder);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

} // namespace

InstanceLock::InstanceLock(const QString &userFolder, QObject *parent)
    : QObject(parent)
    , m_folder(userFolder)
    , m_file(QDir(userFolder).filePath(QStringLiteral("Vorpex.lock")))
{
    // Held for the whole run: only a process that has ended leaves it behind.
    m_file.setStaleLockTime(0);
    m_listener.setObjectName(QStringLiteral("instance listener"));
}

InstanceLock::~InstanceLock()
{
    if (m_context) {
        // Posted before the thread ends: deleted with its server as the thread finishes.
        m_context->deleteLater();
        // wait returns only after the thread has finished and deleted m_context with its server,
        // so the server is gone before the member destructors release m_file.
        m_listener.quit();
        m_listener.wait();
    }
    // m_file lets go of the lock after the server is gone.
}

// SHA-256 of the canonical path, cut to its first 32 hex digits, gives a fixed-length ASCII name
// whatever characters the folder's path holds. Two spellings of one folder give the same name.
QString InstanceLock::serverName(const QString &userFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonical(userFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Vorpex-") + QString::fromLatin1(hash.toHex().left(32));
}

InstanceLock::Outcome InstanceLock::acquire(int answerMs, int retryMs)
{
    const QString shown = QDir::toNativeSeparators(m_folder);
    // mkpath also succeeds when the folder already exists; a failure means no lock file can be
    // made there.
    if (!QDir().mkpath(m_folder)) {
        qCWarning(lcStartup).noquote() << "user folder" << shown << "cannot be made: no lock";
        return Outcome::Unavailable;
    }
    // Two starts at once (a double click twice): the other may hold the lock and not listen
    // yet. One that ends lets go of the lock. So both are tried again, for a while.
    const QDeadlineTimer deadline(retryMs);
    qint64 holder = 0;
    for (;;) {
        // tryLock(0) does not wait; the pace of the retries comes from the loop's own pause.
        if (m_file.tryLock(0)) {
            if (holder)
                qCInfo(lcStartup) << "process" << holder << "let go of the user folder";
            listen();
            return Outcome::Acquired;
        }
        // Only LockFailedError means another process holds the lock; any other error ends the
        // attempt at once.
        if (m_file.error() != QLockFile::LockFailedError) {
            qCWarning(lcStartup).noquote() << "no lock in the user folder" << shown << "(error"
                                           << int(m_file.error()) << ")";
            return Outcome::Unavailable;
        }
        // The holder's process id is read and logged the first time the lock is found held. If it
        // cannot be read, holder stays 0 and the next round tries again.
        if (!holder) {
            m_file.getLockInfo(&holder, nullptr, nullptr);
            qCInfo(lcStartup).noquote()
                << "the user folder" << shown << "is held by process" << holder;
        }
        // Each round gets the full answerMs, so a round can outlast the remaining retryMs by up to
        // answerMs.
        if (askToFront(answerMs)) {
            qCInfo(lcStartup) << "process" << holder << "comes to the front: this start ends";
            return Outcome::HandedOver;
        }
        // The deadline is checked only after asking, so at least one request is made even with
        // retryMs 0.
        if (deadline.hasExpired())
            break;
        QThread::msleep(RetryPauseMs);
    }
    qCWarning(lcStartup) << "process" << holder << "holds the user folder and does not answer";
    return Outcome::Refused;
}

// One deadline covers connecting, writing and reading, so the three waits together take at most
// about answerMs. A holder that is not listening yet fails at the connect.
bool InstanceLock::askToFront(int answerMs) const
{
    const QDeadlineTimer deadline(answerMs);
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(FrontRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // Waits until a whole line has arrived, since the answer may come in pieces. A disconnect
    // without an answer ends the wait as a failure.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == FrontAnswer;
}

// Called only after the lock is taken. BlockingQueuedConnection makes this call wait until the
// server is set up in the listener thread, so it already listens, or has failed, when acquire
// returns Acquired.
void InstanceLock::listen()
{
    const QString name = serverName(m_folder);
    m_context = new QObject;
    m_context->moveToThread(&m_listener);
    m_listener.start();
    QMetaObject::invokeMethod(
        m_context,
        [this, name]() {
            // As a child of m_context it lives in the listener thread and is destroyed along with
            // m_context.
            auto *server = new QLocalServer(m_context);
            // UserAccessOption lets only the same user connect.
            server->setSocketOptions(QLocalServer::UserAccessOption);
            // This program holds the lock, so a socket of that name is a leftover of a
            // program that ended without closing it.
            QLocalServer::removeServer(name);
            if (!server->listen(name)) {
                qCWarning(lcStartup).noquote() << "no answers to second starts:"
                                               << server->errorString();
                return;
            }
            // Runs in the listener thread and takes every pending connection each time the signal
            // fires.
            connect(server, &QLocalServer::newConnection, server, [this, server]() {
                while (QLocalSocket *socket = server->nextPendingConnection()) {
                    // Each socket deletes itself once disconnected. The timer is tied to the
                    // socket, so it is dropped if the socket goes first, and otherwise it aborts a
                    // client still connected after RequestMs.
                    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                    QTimer::singleShot(RequestMs, socket, [socket]() { socket->abort(); });
                    connect(socket, &QLocalSocket::readyRead, socket, [this, socket]() {
                        if (!socket->canReadLine()) {
                            // Before a newline arrives, more bytes than the request's length (7
                            // against 6) cannot be the request, so such a client is cut off rather
                            // than buffered.
                            if (socket->bytesAvailable() > FrontRequest.size())
                                socket->abort();
                            return;
                        }
                        if (socket->readLine(64) == FrontRequest) {
                            qCInfo(lcStartup) << "a second start asked this program to come "
                                                 "to the front";
                            // Queued to this object, which lives in the owning thread, so
                            // frontRequested is emitted there and not in the listener thread.
                            QMetaObject::invokeMethod(this, &InstanceLock::frontRequested,
                                                      Qt::QueuedConnection);
                            socket->write(FrontAnswer);
                            socket->flush();
                        }
                        // Every line, matching or not, ends the connection. A client that sent
                        // something else gets no answer, which askToFront takes as a failure.
                        socket->disconnectFromServer();
                    });
                }
            });
        },
        Qt::BlockingQueuedConnection);
}

} // namespace vorpex
