#pragma once

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>

namespace vorpex {

// A log file that starts afresh when it grows past a size: "vorpex.log" is the current one,
// "vorpex.log.1" the one before, up to a number of old files. Every line is flushed at once, so
// a crash leaves what was written. Safe to use from any thread.
class LogFile
{
public:
    static constexpr qint64 DefaultMaxBytes = 1024 * 1024;
    static constexpr int DefaultKeep = 3;

    explicit LogFile(const QString &folder, qint64 maxBytes = DefaultMaxBytes,
                     int keep = DefaultKeep);

    QString path() const { return m_path; }
    // Appends one line (a line break is added); false when the file cannot be written.
    bool write(const QString &line);

private:
    bool openLocked();
    void rotateLocked();

    QString m_path;
    qint64 m_maxBytes;
    int m_keep;
    QMutex m_mutex;
    QFile m_file;
};

// Sends every Qt message (qCInfo, qCWarning, ... of every category) to "vorpex.log" in folder,
// as "date time level category: text", and warnings and worse also to the previous handler.
// Call once, as early as the user data folder is known; false when the folder cannot be made.
bool installLogFile(const QString &folder);

// The file installLogFile() writes to; empty before it was called.
QString installedLogFile();

// One log line as the log file holds it.
QString formatLogLine(QtMsgType type, const char *category, const QString &message,
                      const QDateTime &when);

} // namespace vorpex
