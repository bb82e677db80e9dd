#pragma once

#include <QString>

#include <cstddef>
#include <memory>

namespace vorpex {

// A file mapped into memory privately: changes made in memory stay there (copy on write),
// the file is never written. Column arrays can take their bytes straight from it (see
// MappedFile::AdoptScope), so a load image is read without copying, and the mapping stays
// until the last array that took bytes from it lets go.
class MappedFile
{
public:
    // The whole file read-only and private; nullptr where it cannot be mapped.
    static std::shared_ptr<MappedFile> open(const QString &path);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Maps the pages of a range ahead of their first reading.
    void populate(std::size_t offset, std::size_t length) const;
    // Lets the whole pages of a range go from this process once they were read through (a
    // checksum): they stay in the system's file cache and come back from the file when next
    // read, so a large catalogue holds only what is used. Only for pages nothing wrote to.
    void evict(std::size_t offset, std::size_t length) const;

    // While one is alive on a thread, the next large block of exactly bytes allocated on
    // that thread (see LargeAllocator) is data, and the elements then constructed in it
    // keep the bytes they find.
    class AdoptScope
    {
    public:
        AdoptScope(const char *data, std::size_t bytes, std::shared_ptr<MappedFile> file);
        ~AdoptScope();
        bool taken() const; // whether the block was taken
        AdoptScope(const AdoptScope &) = delete;
        AdoptScope &operator=(const AdoptScope &) = delete;
    };

    // For the allocators of large blocks: the block waiting to be taken, if any, of that size.
    static void *takeAdopted(std::size_t bytes);
    static bool keepingBytes();
    // Registers a block of the mapping in use by an array that frees it with release().
    static void adopt(const char *block, std::shared_ptr<MappedFile> file);
    // Lets go of a block taken from a mapping; false when the block is not one.
    static bool release(const void *block);

private:
    MappedFile(char *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}

    char *m_data;
    std::size_t m_size;
};

} // namespace vorpex
