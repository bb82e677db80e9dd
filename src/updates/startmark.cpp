/*
 * Writes and reads the start mark, a file holding one process number and a newline. Writing goes
 * through QSaveFile, so a reader sees the whole line or no new mark at all. Reading returns 0 for
 * a missing, unreadable, unparsable or non-positive value.
 */
#include "updates/startmark.h"

#include "updates/updateslog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vorpex {

bool writeStartMark(const QString &markFile, qint64 pid)
{
    // Whole or not at all: the script may read it at any moment.
    QSaveFile file(markFile);
    const QByteArray line = QByteArray::number(pid) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
        qCWarning(lcUpdates).noquote() << "start mark not written:"
                                       << QDir::toNativeSeparators(markFile) << file.errorString();
        return false;
    }
    return true;
}

qint64 readStartMark(const QString &markFile)
{
    QFile file(markFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    // At most 64 bytes of the first line are read, and trimming drops the newline before parsing.
    const qint64 pid = file.readLine(64).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace vorpex
