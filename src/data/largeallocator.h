#pragma once

#include "data/platform.h"

#include <cstdlib>
#include <new>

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
    void deallocate(T *p, std::size_t) noexcept { std::free(p); }

    template<typename U>
    bool operator==(const LargeAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace vorpex
