#pragma once

#include "data/largeallocator.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class QIODevice;

namespace vorpex {

// Compact storage of a text column: one 8-byte cell per row, short texts inline,
// longer ones in shared UTF-8 chunks. Nulls are distinct from empty texts.
class TextStore
{
public:
    static constexpr std::size_t MaxTextBytes = (1u << 18) - 1;

    std::size_t size() const { return m_cells.size(); }
    void reserve(std::size_t rows) { m_cells.reserve(rows); }
    void clear();

    void appendNull();
    void append(std::string_view utf8);
    void set(std::size_t row, std::string_view utf8);
    void setNull(std::size_t row);
    void erase(std::size_t row);
    // Moves every row of other after the rows of this store.
    void appendFrom(TextStore &&other);

    bool isNull(std::size_t row) const { return m_cells[row].tag == NullTag; }
    std::string_view view(std::size_t row) const;

    std::size_t memoryBytes() const;

    // A byte image of the store, for the load cache; readFrom() replaces the contents
    // and returns false on a short or inconsistent image.
    void writeTo(QIODevice &out) const;
    bool readFrom(QIODevice &in, std::size_t rows);
    // The same image lying in a mapped file: the store takes its bytes from there.
    bool adoptFrom(const char *image, std::size_t length, std::size_t rows, const std::shared_ptr<class MappedFile> &file);
    quint64 checksum(quint64 seed) const;

private:
    static constexpr std::uint8_t InlineMax = 7;
    static constexpr std::uint8_t NullTag = 0xFE;
    static constexpr std::uint8_t ChunkTag = 0x80;

    struct Cell
    {
        std::uint8_t tag = NullTag; // 0..7 inline length, ChunkTag, NullTag
        std::uint8_t data[7] = {};
    };

    struct FreeChunk
    {
        void operator()(char *p) const;
    };
    struct Chunk
    {
        std::unique_ptr<char[], FreeChunk> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    Cell makeCell(std::string_view utf8);
    bool cellsPointIntoChunks() const;
    void release(const Cell &cell);
    void compactIfWasteful();

    std::vector<Cell, LargeAllocator<Cell>> m_cells;
    std::vector<Chunk> m_chunks;
    std::size_t m_storedBytes = 0;
    std::size_t m_wastedBytes = 0;
};

} // namespace vorpex
