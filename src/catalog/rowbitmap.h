/*
 * Fixed-size set of row ids held in 64-bit words, row r being bit r % 64 of word r / 64. The
 * bitwise operators combine words one to one, so both sides need the same layout, and the bits
 * past size() are zero after construction, so count and forEach report no row beyond the table.
 */
#pragma once

#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <vector>

namespace vorpex {

// One bit per row id of a table.
class RowBitmap
{
public:
    RowBitmap() = default;
    // Example: 70 rows give two words; with value true the second is masked to its low 6 bits, so
    // count() is 70, not 128.
    explicit RowBitmap(std::size_t rows, bool value = false)
        : m_words((rows + 63) / 64, value ? ~quint64(0) : 0)
        , m_rows(rows)
    {
        if (value)
            clearTail();
    }

    std::size_t size() const { return m_rows; }
    std::size_t wordCount() const { return m_words.size(); }
    quint64 *words() { return m_words.data(); }
    const quint64 *words() const { return m_words.data(); }

    // row must be below size(); the words are indexed without a bounds check.
    bool test(std::size_t row) const { return (m_words[row >> 6] >> (row & 63)) & 1; }
    void set(std::size_t row) { m_words[row >> 6] |= quint64(1) << (row & 63); }
    void reset(std::size_t row) { m_words[row >> 6] &= ~(quint64(1) << (row & 63)); }

    RowBitmap &operator&=(const RowBitmap &other) { return andWords(other.words()); }
    // Reads other's words by index, so other needs at least as many words as this bitmap.
    RowBitmap &operator|=(const RowBitmap &other)
    {
        for (std::size_t i = 0; i < m_words.size(); ++i)
            m_words[i] |= other.m_words[i];
        return *this;
    }
    // Intersects with wordCount() words laid out like this bitmap's.
    RowBitmap &andWords(const quint64 *other)
    {
        for (std::size_t i = 0; i < m_words.size(); ++i)
            m_words[i] &= other[i];
        return *this;
    }

    std::size_t count() const
    {
        std::size_t n = 0;
        for (quint64 w : m_words)
            n += std::size_t(std::popcount(w));
        return n;
    }

    // Calls f(row) for every set row, in row order.
    template<typename F> void forEach(F &&f) const
    {
        // w &= w - 1 drops the lowest set bit, whose position countr_zero gives, so each word
        // takes one step per set row.
        for (std::size_t i = 0; i < m_words.size(); ++i)
            for (quint64 w = m_words[i]; w; w &= w - 1)
                f(i * 64 + std::size_t(std::countr_zero(w)));
    }

    // Counts the reserved capacity, which can exceed wordCount().
    std::size_t memoryBytes() const { return m_words.capacity() * sizeof(quint64); }

private:
    void clearTail()
    {
        // When the size is a multiple of 64, the last word is full and is left as is.
        if (m_rows % 64)
            m_words.back() &= (quint64(1) << (m_rows % 64)) - 1;
    }

    std::vector<quint64> m_words;
    std::size_t m_rows = 0;
};

} // namespace vorpex
