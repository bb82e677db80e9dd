#pragma once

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

// Asks for large pages behind a large block about to be filled: far fewer page faults.
void adviseHugePages(void *data, std::size_t bytes);

QString computerName();
QString loggedUserName();

} // namespace vorpex::platform
