/*
 * Maps table files into memory and lets a table array live directly on the bytes of a mapping. A
 * loader opens an AdoptScope for a block, and the next allocation of that exact size on the same
 * thread takes the block through takeAdopted(). That call records the block with its mapping in
 * s_blocks, and construct() then leaves the bytes as found. release() drops the record, so the
 * mapping goes with its last holder.
 */
#include "data/mappedfile.h"

#include <QFile>

#include <atomic>
#include <map>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorpex {

namespace {

// Blocks of mappings in use by arrays, by their address.
std::mutex s_mutex;
std::map<const void *, std::shared_ptr<MappedFile>> s_blocks;
// This count lets release() return at once, without the mutex, while no block is adopted.
std::atomic<std::size_t> s_blockCount{0};

struct Pending
{
    const char *data = nullptr;
    std::size_t bytes = 0;
    std::shared_ptr<MappedFile> file;
    bool taken = false;
    bool active = false;
};
thread_local Pending t_pending;

} // namespace

std::shared_ptr<MappedFile> MappedFile::open(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    // MAP_PRIVATE with write access lets arrays change their own copy of the bytes without
    // touching the file. The descriptor can close right after mapping.
    void *p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<MappedFile>(
        new MappedFile(static_cast<char *>(p), std::size_t(st.st_size)));
#else
    Q_UNUSED(path);
    return nullptr;
#endif
}

MappedFile::~MappedFile()
{
#ifdef Q_OS_UNIX
    ::munmap(m_data, m_size);
#endif
}

void MappedFile::populate(std::size_t offset, std::size_t length) const
{
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_READ)
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // The start is rounded down to a page because madvise needs an aligned address, and the end is
    // clamped to the file size.
    const std::size_t begin = offset / page * page;
    const std::size_t end = std::min(m_size, offset + length);
    if (end > begin)
        ::madvise(m_data + begin, end - begin, MADV_POPULATE_READ);
#else
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

void MappedFile::evict(std::size_t offset, std::size_t length) const
{
#if defined(Q_OS_LINUX)
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t begin = (offset + page - 1) / page * page; // pages wholly in the range
    // Only whole pages are dropped, so bytes outside the range that share a page stay. With
    // 4096-byte pages, offset 100 and length 10000 drop only the span from 4096 to 8192.
    const std::size_t end = std::min(m_size, offset + length) / page * page;
    if (end > begin)
        ::madvise(m_data + begin, end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

MappedFile::AdoptScope::AdoptScope(const char *data, std::size_t bytes,
                                   std::shared_ptr<MappedFile> file)
{
    t_pending = Pending{data, bytes, std::move(file), false, true};
}

MappedFile::AdoptScope::~AdoptScope()
{
    t_pending = Pending{};
}

bool MappedFile::AdoptScope::taken() const
{
    return t_pending.taken;
}

void *MappedFile::takeAdopted(std::size_t bytes)
{
    Pending &p = t_pending;
    // Only the first allocation of exactly the announced size while the scope is active takes the
    // block. Any other request falls back to normal allocation.
    if (!p.active || p.taken || p.bytes != bytes || !p.data)
        return nullptr;
    adopt(p.data, p.file);
    p.taken = true;
    return const_cast<char *>(p.data);
}

bool MappedFile::keepingBytes()
{
    return t_pending.active && t_pending.taken;
}

void MappedFile::adopt(const char *block, std::shared_ptr<MappedFile> file)
{
    std::lock_guard lock(s_mutex);
    s_blocks[block] = std::move(file);
    s_blockCount.store(s_blocks.size(), std::memory_order_relaxed);
}

bool MappedFile::release(const void *block)
{
    if (!block || s_blockCount.load(std::memory_order_relaxed) == 0)
        return false;
    std::shared_ptr<MappedFile> last; // unmapped outside the lock
    std::lock_guard lock(s_mutex);
    const auto it = s_blocks.find(block);
    if (it == s_blocks.end())
        return false;
    last = std::move(it->second);
    s_blocks.erase(it);
    s_blockCount.store(s_blocks.size(), std::memory_order_relaxed);
    return true;
}

} // namespace vorpex
