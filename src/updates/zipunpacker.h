#pragma once

#include "updates/ziparchive.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace vorpex {

// Unpacks a package archive into a folder all or nothing. Every entry is first extracted
// into a staging folder inside the target and checked (size and CRC); only when all of
// them are there are the files moved into place through a journal of the target
// (FileJournal), each replaced file set aside until the last one is in, so that a failure
// leaves the folder as it was and a crash leaves it wholly old or wholly new once the
// journal is recovered (at every start, and by the next unpack before it clears what a
// killed one left). An archive
// with an unsafe entry (absolute path, drive letter, ".." out of the target, symbolic
// link), two names equal without regard to case, an entry or a size its rules do not allow
// (setRules) or bigger than the free space is refused before anything is written. Existing
// folders and files are matched without regard to case ("DADOS/VR" lands in "Dados/VR").
// Blocking; meant for a worker thread.
class ZipUnpacker
{
public:
    // The entry being written (from 0) of count, and the bytes written of all entries;
    // called on the thread that unpacks.
    using Progress = std::function<void(int entry, int count, qint64 done, qint64 total)>;
    using FreeSpace = std::function<qint64(const QString &folder)>;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    // Files of the target that go away when the archive is in place (and come back when
    // the unpack fails).
    void setRetiredFiles(const QStringList &paths) { m_retired = paths; }
    // Flush every file to the disk before it replaces another (on by default).
    void setSyncFiles(bool sync) { m_sync = sync; }
    // How the free space of a folder is asked (tests stand in for a full disk).
    void setFreeSpace(FreeSpace freeSpace) { m_freeSpace = std::move(freeSpace); }
    // Where the entries may go and how many and how big they may be (none: anywhere below
    // the target, any number); an archive against them is refused before anything is written.
    void setRules(const ZipRules &rules) { m_rules = rules; }

    bool unpack(const QString &archivePath, const QString &targetFolder);

    // Why the last unpack failed, in the program's words (it goes to the error log).
    QString errorString() const { return m_error; }
    int filesWritten() const { return m_filesWritten; }

    // Names of the staging folders a killed unpack may have left in a target.
    static QString stagingPrefix() { return QStringLiteral(".vorpex-unpack-"); }

private:
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    Progress m_progress;
    FreeSpace m_freeSpace;
    ZipRules m_rules;
    const std::atomic_bool *m_cancel = nullptr;
    QStringList m_retired;
    bool m_sync = true;
    QString m_error;
    int m_filesWritten = 0;
};

} // namespace vorpex
