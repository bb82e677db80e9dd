/*
 * Writes Qt log messages to a size-capped, rotated file. installLogFile() creates one process-wide
 * LogFile and puts handleMessage in place as the Qt handler. Each message is formatted by
 * formatLogLine() and appended under a mutex, and the files rotate first when a line would push
 * the current one past its limit.
 */
#include "data/logfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace vorpex {

namespace {

const QString FileName = QStringLiteral("vorpex.log");

LogFile *installed = nullptr;
QtMessageHandler previousHandler = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO ";
    case QtWarningMsg:
        return "WARN ";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "?    ";
}

// Debug and info messages go only to the file. Warnings and worse are also passed to the handler
// installed before, when there was one.
void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (installed)
        installed->write(
            formatLogLine(type, context.category, message, QDateTime::currentDateTime()));
    if (type != QtDebugMsg && type != QtInfoMsg && previousHandler)
        previousHandler(type, context, message);
}

} // namespace

QString formatLogLine(QtMsgType type, const char *category, const QString &message,
                      const QDateTime &when)
{
    QString text = message;
    // One message, one line: a break inside a message would look like a line of its own.
    text.replace(u'\r', u' ').replace(u'\n', QStringLiteral(" | "));
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u' ' +
           QLatin1String(levelName(type)) + u' ' +
           QLatin1String(category && *category ? category : "default") + QStringLiteral(": ") +
           text;
}

LogFile::LogFile(const QString &folder, qint64 maxBytes, int keep)
    : m_path(QDir(folder).filePath(FileName))
    , m_maxBytes(maxBytes)
    , m_keep(std::max(keep, 1))
{}

bool LogFile::openLocked()
{
    if (m_file.isOpen())
        return true;
    m_file.setFileName(m_path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

// vorpex.log.(n-1) -> vorpex.log.n, ..., vorpex.log -> vorpex.log.1; the oldest is dropped.
void LogFile::rotateLocked()
{
    m_file.close();
    // With keep 3: .3 is deleted, .2 becomes .3, .1 becomes .2, then the current file becomes .1.
    // The next openLocked() then starts a new empty file.
    QFile::remove(m_path + u'.' + QString::number(m_keep));
    for (int n = m_keep - 1; n >= 1; --n)
        QFile::rename(m_path + u'.' + QString::number(n), m_path + u'.' + QString::number(n + 1));
    QFile::rename(m_path, m_path + QStringLiteral(".1"));
}

bool LogFile::write(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&m_mutex);
    if (!openLocked())
        return false;
    // A file that is still empty is always written to, so a line longer than the limit is kept
    // instead of forcing rotation again and again. Example: at 1,048,000 bytes, a 600-byte line
    // plus its break reaches 1,048,601, which is past 1,048,576, so the files rotate first.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxBytes) {
        rotateLocked();
        if (!openLocked())
            return false;
    }
    const bool written = m_file.write(bytes) == bytes.size();
    m_file.flush();
    return written;
}

bool installLogFile(const QString &folder)
{
    if (installed || !QDir().mkpath(folder))
        return false;
    // Lives to the very end: messages may come from destructors of static objects.
    installed = new LogFile(folder);
    previousHandler = qInstallMessageHandler(handleMessage);
    return true;
}

QString installedLogFile()
{
    return installed ? installed->path() : QString();
}

} // namespace vorpex
