/*
 * Wraps operating-system calls, each with a Windows and a POSIX branch chosen at compile time.
 * They cover flushing files and folders, renaming over a file with a counter that can end the
 * process for crash tests, checking whether a process is alive, building a fingerprint of a file,
 * advising huge pages, and reading the host and user names. Failures come back as booleans and,
 * where a caller asks, as text from the system.
 */
#include "data/platform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdint>
#include <limits>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorpex::platform {

bool syncFile(const QString &path, QString *error)
{
#ifdef Q_OS_WIN
    // The handle is opened for writing because FlushFileBuffers needs write access. Share mode 0
    // makes the open fail when another handle holds the file.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = QStringLiteral("não foi possível abrir o arquivo");
        return false;
    }
    const bool ok = FlushFileBuffers(h);
    CloseHandle(h);
    if (!ok && error)
        *error = QStringLiteral("não foi possível gravar o arquivo no disco");
    return ok;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The error text is taken before close, so close cannot overwrite errno. A read-only
    // descriptor is enough for fsync.
    const bool ok = ::fsync(fd) == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
#endif
}

bool syncDirectory(const QString &path)
{
#ifdef Q_OS_WIN
    // The Windows branch flushes nothing and always reports success.
    Q_UNUSED(path);
    return true;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

namespace {
// -1 means the hook is off. Otherwise the value counts the further successful renames allowed
// before the process stops.
std::atomic_int renamesBeforeStop{-1};
} // namespace

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec && error)
        *error = QString::fromLocal8Bit(ec.message());
    // fetch_sub returns the old value. After stopAfterRenames(2) the counter is 1: the first
    // rename leaves it at 0, and the second rename sees 0 and ends the process once it has
    // completed. Failed renames do not count.
    if (!ec && renamesBeforeStop.load() >= 0 && renamesBeforeStop.fetch_sub(1) == 0)
        std::_Exit(137); // as abrupt as a kill: nothing flushed, nothing cleaned
    return !ec;
}

void stopAfterRenames(int renames)
{
    renamesBeforeStop = renames < 0 ? -1 : renames - 1;
}

bool processExists(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Access denied means a process with that id exists but cannot be queried, so it counts as
    // running.
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only checks that the process exists, and EPERM likewise means it exists. The pid_t
    // range check above keeps a truncated id from naming some other process.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

QByteArray fileIdentity(const QString &path)
{
    QByteArray identity;
#ifndef Q_OS_WIN
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The seven raw 64-bit values are stored in native byte order, so a result can only be
    // compared with another taken on the same machine. An empty result means stat failed.
    const qint64 values[] = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
                             qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                             qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
    identity.append(reinterpret_cast<const char *>(values), sizeof values);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // With no inode here, the identity is built from the size and the modification,
    // metadata-change and birth times in milliseconds.
    for (const qint64 v : {info.size(), info.lastModified().toMSecsSinceEpoch(),
                           info.metadataChangeTime().toMSecsSinceEpoch(), info.birthTime().toMSecsSinceEpoch()})
        identity.append(reinterpret_cast<const char *>(&v), sizeof v);
#endif
    return identity;
}

void adviseHugePages(void *data, std::size_t bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Huge = 2 * 1024 * 1024;
    // begin is rounded up and end rounded down to 2 MiB boundaries, so only whole huge pages
    // inside the block are advised. With data at 1 MiB and 4 MiB of bytes, the range is 2 MiB to 4
    // MiB. A block that holds no aligned 2 MiB stretch gets no call.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

QString computerName()
{
    // The host name is cut to at most 256 characters.
    return QSysInfo::machineHostName().left(256);
}

QString loggedUserName()
{
    // USER is read first and USERNAME second; the result is empty when neither is set.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

} // namespace vorpex::platform
