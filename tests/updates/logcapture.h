/*
 * A LogCapture makes itself the current instance through a function-local static pointer and puts
 * its static handler in place of the one installed before. The handler adds matching messages to a
 * mutex-guarded list and hands warnings and worse on to that earlier handler, which the destructor
 * puts back.
 */
#pragma once

// Keeps what the content updates log ("vorpex.updates") while it lives, to check that a
// failure says why and that no credential ever appears.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

class LogCapture
{
public:
    LogCapture()
    {
        // Set before the handler goes in, so a message logged right after installation already
        // finds this instance.
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString text() const { return lines().join(u'\n'); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    static LogCapture *&instance()
    {
        static LogCapture *current = nullptr;
        return current;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = instance();
        if (self && context.category && std::strcmp(context.category, "vorpex.updates") == 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
        }
        // Debug and info messages end here, so a captured run prints only warnings and worse.
        if (self && self->m_previous && type != QtDebugMsg && type != QtInfoMsg)
            self->m_previous(type, context, message);
    }

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
