#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The few operating-system calls the program needs beyond Qt, kept in one place.
namespace vorpex::platform {

// Flushes a file's contents to the disk.
bool syncFile(const QString &path, QString *error);
// Flushes a folder's entries (a rename inside it) to the disk; a no-op where not needed.
bool syncDirectory(const QString &path);
// Renames from over to in one step, replacing an existing file.
bool replaceFile(const QString &from, const QString &to, QString *error);
// Test hook: the process ends abruptly, as if killed, right after this many more renames of
// replaceFile (0 or less: never). Crash tests stop a child at each rename of a change.
void stopAfterRenames(int renames);

// Whether a process of that id is running on this computer (false when unknown).
bool processExists(qint64 pid);
// Bytes that change whenever the file is written, replaced or has its times set back: the
// file system's identity of the file (device, inode) and its change and modification times.
QByteArray fileIdentity(const QString &path);

// Asks for large pages behind a large block about to be filled: far fewer page faults.
void adviseHugePages(void *data, std::size_t bytes);

QString computerName();
QString loggedUserName();

} // namespace vorpex::platform
