#pragma once

#include "data/mappedfile.h"
#include "data/platform.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vorpex {

// Allocator for the large arrays of table columns: blocks of several megabytes sit on
// large pages, which spares the system hundreds of thousands of page faults when a big
// catalogue is loaded.
template<typename T>
struct LargeAllocator
{
    using value_type = T;
    static constexpr std::size_t HugeBytes = std::size_t(2) << 20;

    LargeAllocator() = default;
    template<typename U>
    LargeAllocator(const LargeAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        // An array being read from a load image takes its bytes where they lie.
        if (void *adopted = MappedFile::takeAdopted(bytes))
            return static_cast<T *>(adopted);
        void *p = nullptr;
        if (bytes >= 2 * HugeBytes) {
            p = std::aligned_alloc(HugeBytes, (bytes + HugeBytes - 1) / HugeBytes * HugeBytes);
            if (p)
                platform::adviseHugePages(p, bytes);
        } else {
            p = std::malloc(bytes);
        }
        if (!p)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t) noexcept
    {
        if (!MappedFile::release(p))
            std::free(p);
    }

    // Elements made in a block taken from a load image keep the bytes they find there.
    template<typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        if constexpr (sizeof...(Args) == 0) {
            if (MappedFile::keepingBytes())
                return;
            ::new (static_cast<void *>(p)) U();
        } else {
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
        }
    }

    template<typename U>
    bool operator==(const LargeAllocator<U> &) const noexcept
    {
        return true;
    }
};

// A quick 64-bit checksum of a block, to tell a damaged copy from a sound one (not a
// defence against deliberate tampering). Four independent lanes keep it near memory speed.
inline quint64 blockChecksum(const void *data, std::size_t bytes, quint64 seed)
{
    constexpr quint64 Prime = 0x9E3779B97F4A7C15ULL;
    const auto *p = static_cast<const unsigned char *>(data);
    quint64 lane[4] = {seed ^ bytes, seed + Prime, seed - Prime, ~seed};
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        for (int k = 0; k < 4; ++k) {
            quint64 w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * Prime;
            lane[k] ^= lane[k] >> 29;
        }
    quint64 h = lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3);
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * Prime;
    return h ^ (h >> 32);
}

} // namespace vorpex
