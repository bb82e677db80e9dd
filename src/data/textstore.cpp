/*
 * Stores one column of text values as fixed-size cells, one per row. Short texts are kept inside
 * the cell, and longer ones go into shared byte chunks of growing size that the cell addresses by
 * chunk, offset and length. Edits never reuse chunk space: new text is appended and the old bytes
 * are counted as waste until compactIfWasteful rebuilds the store. writeTo and readFrom save and
 * load the cells and used chunk bytes as raw native data, and adoptFrom takes the same layout from
 * a mapped image without copying the chunks. Every loaded store is checked with
 * cellsPointIntoChunks.
 */
#include "data/textstore.h"

#include "data/mappedfile.h"
#include "data/platform.h"

#include <QIODevice>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vorpex {

namespace {

// Size of the first chunk; each new chunk doubles the last one's capacity up to MaxChunkBytes,
// e.g. 4096, 8192, 16384 and so on.
constexpr std::size_t FirstChunkBytes = 4096;
constexpr std::size_t MaxChunkBytes = std::size_t(1) << 22; // offsets are 22 bits
// Chunks of at least 2 MiB get 2 MiB-aligned memory and a huge-page hint.
constexpr std::size_t HugeChunkBytes = std::size_t(1) << 21;

// Out-of-line cell payload: chunk (16 bits), offset (22 bits), length (18 bits).
void pack(std::uint8_t *data, std::uint64_t chunk, std::uint64_t offset, std::uint64_t length)
{
    // Seven bytes hold 16 + 22 + 18 = 56 bits, lowest byte first; e.g. chunk 2, offset 100, length
    // 300 gives v = 2 | 100 << 16 | 300 << 38. A value wider than its field spills into the next
    // field, so callers must keep each value within range.
    const std::uint64_t v = chunk | (offset << 16) | (length << 38);
    for (int i = 0; i < 7; ++i)
        data[i] = std::uint8_t(v >> (8 * i));
}

void unpack(const std::uint8_t *data, std::size_t *chunk, std::size_t *offset, std::size_t *length)
{
    // Reverses pack with the same widths: the mask 0xFFFF keeps 16 bits, 0x3FFFFF keeps 22 and
    // 0x3FFFF keeps 18.
    std::uint64_t v = 0;
    for (int i = 0; i < 7; ++i)
        v |= std::uint64_t(data[i]) << (8 * i);
    *chunk = v & 0xFFFF;
    *offset = (v >> 16) & 0x3FFFFF;
    *length = (v >> 38) & 0x3FFFF;
}

} // namespace

// One deleter serves every chunk: pointers that MappedFile::release recognises are handed back to
// it, and the rest came from malloc or aligned_alloc and are freed with free.
void TextStore::FreeChunk::operator()(char *p) const
{
    if (!MappedFile::release(p))
        std::free(p);
}

void TextStore::clear()
{
    // shrink_to_fit also gives back the cell array's memory; clearing m_chunks frees each chunk
    // through FreeChunk.
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_chunks.clear();
    m_storedBytes = 0;
    m_wastedBytes = 0;
}

TextStore::Cell TextStore::makeCell(std::string_view utf8)
{
    Cell cell;
    // Short texts live in the cell itself and the tag holds their length, so tags 0 to InlineMax
    // mean inline and no chunk is touched.
    if (utf8.size() <= InlineMax) {
        cell.tag = std::uint8_t(utf8.size());
        if (!utf8.empty())
            std::memcpy(cell.data, utf8.data(), utf8.size());
        return cell;
    }
    if (utf8.size() > MaxTextBytes)
        throw std::length_error("text too long for a table field");

    // A new chunk is opened only when the text does not fit in the last chunk's free space;
    // whatever is left in that chunk stays unused.
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < utf8.size()) {
        std::size_t capacity = m_chunks.empty()
                                   ? FirstChunkBytes
                                   : std::min(MaxChunkBytes, m_chunks.back().capacity * 2);
        // Doubling can go past the cap when a text is longer than the planned capacity, so a
        // single text always fits within one chunk.
        while (capacity < utf8.size())
            capacity *= 2;
        // Chunk indexes are 16 bits wide, so adding stops before the store reaches 0xFFFF chunks.
        if (m_chunks.size() >= 0xFFFF)
            throw std::length_error("text column too large");
        // Not zero-filled: every byte is written before it is read. Large chunks sit on
        // large pages.
        char *bytes = static_cast<char *>(capacity >= HugeChunkBytes
                                              ? std::aligned_alloc(HugeChunkBytes, (capacity + HugeChunkBytes - 1)
                                                                                       / HugeChunkBytes * HugeChunkBytes)
                                              : std::malloc(capacity));
        if (!bytes)
            throw std::bad_alloc();
        if (capacity >= HugeChunkBytes)
            platform::adviseHugePages(bytes, capacity);
        // The chunk records the requested capacity, not the rounded allocation size, and
        // memoryBytes reports that figure.
        m_chunks.push_back(Chunk{std::unique_ptr<char[], FreeChunk>(bytes), capacity, 0});
    }
    Chunk &chunk = m_chunks.back();
    std::memcpy(chunk.bytes.get() + chunk.used, utf8.data(), utf8.size());
    cell.tag = ChunkTag;
    // The offset is where this text starts, taken before used advances; e.g. a chunk with 100
    // bytes used gives offset 100, and used then becomes 100 plus the length.
    pack(cell.data, m_chunks.size() - 1, chunk.used, utf8.size());
    chunk.used += utf8.size();
    // m_storedBytes counts every byte ever written, live or not, and release never lowers it.
    m_storedBytes += utf8.size();
    return cell;
}

// Frees nothing: the text's bytes stay in their chunk and only the waste count grows; inline and
// null cells add nothing.
void TextStore::release(const Cell &cell)
{
    if (cell.tag != ChunkTag)
        return;
    std::size_t chunk, offset, length;
    unpack(cell.data, &chunk, &offset, &length);
    m_wastedBytes += length;
}

void TextStore::appendNull()
{
    m_cells.push_back(Cell{});
}

void TextStore::append(std::string_view utf8)
{
    m_cells.push_back(makeCell(utf8));
}

void TextStore::set(std::size_t row, std::string_view utf8)
{
    // The new cell is made first, so if makeCell throws, the row and the waste count stay
    // unchanged.
    const Cell cell = makeCell(utf8);
    release(m_cells[row]);
    m_cells[row] = cell;
    compactIfWasteful();
}

void TextStore::setNull(std::size_t row)
{
    release(m_cells[row]);
    m_cells[row] = Cell{};
    compactIfWasteful();
}

void TextStore::erase(std::size_t row)
{
    release(m_cells[row]);
    // Later rows shift down by one; their cells hold chunk addresses rather than row numbers, so
    // they stay valid.
    m_cells.erase(m_cells.begin() + std::ptrdiff_t(row));
    compactIfWasteful();
}

void TextStore::appendFrom(TextStore &&other)
{
    // Chunks are moved, not copied, so other's bytes keep their address; only the chunk index in
    // each out-of-line cell is shifted by base, e.g. other's chunk 1 becomes chunk 4 when this
    // store already has 3 chunks.
    const std::size_t base = m_chunks.size();
    if (base + other.m_chunks.size() > 0xFFFF)
        throw std::length_error("text column too large");
    m_cells.reserve(m_cells.size() + other.m_cells.size());
    for (Cell cell : other.m_cells) {
        if (cell.tag == ChunkTag) {
            std::size_t chunk, offset, length;
            unpack(cell.data, &chunk, &offset, &length);
            pack(cell.data, chunk + base, offset, length);
        }
        m_cells.push_back(cell);
    }
    for (Chunk &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_storedBytes += other.m_storedBytes;
    m_wastedBytes += other.m_wastedBytes;
    // other is left empty and can be used again.
    other.clear();
}

// Inline views point into the cell array and chunk views point into chunk memory; appending a row
// or compacting can invalidate either, so a view must not be kept across edits.
std::string_view TextStore::view(std::size_t row) const
{
    const Cell &cell = m_cells[row];
    if (cell.tag <= InlineMax)
        return {reinterpret_cast<const char *>(cell.data), cell.tag};
    if (cell.tag == NullTag)
        return {};
    std::size_t chunk, offset, length;
    unpack(cell.data, &chunk, &offset, &length);
    return {m_chunks[chunk].bytes.get() + offset, length};
}

void TextStore::compactIfWasteful()
{
    // Edits append new text and leave the old bytes behind; rewrite once half is waste.
    if (m_wastedBytes < 64 * 1024 || m_wastedBytes * 2 < m_storedBytes)
        return;
    // Rebuilds through append, so fresh counts only live bytes as stored and starts with no waste;
    // e.g. 200 KiB stored with 100 KiB wasted triggers a rebuild, while 60 KiB wasted never does,
    // whatever the ratio.
    TextStore fresh;
    fresh.reserve(m_cells.size());
    for (std::size_t row = 0; row < m_cells.size(); ++row) {
        if (isNull(row))
            fresh.appendNull();
        else
            fresh.append(view(row));
    }
    *this = std::move(fresh);
}

// Layout: the raw cell array, a 64-bit chunk count, then for each chunk its 64-bit used length and
// its used bytes. The row count is not written, so readers must be given it. Data is in native
// byte order and Cell layout, and free chunk space is not saved.
void TextStore::writeTo(QIODevice &out) const
{
    out.write(reinterpret_cast<const char *>(m_cells.data()), qint64(m_cells.size() * sizeof(Cell)));
    const quint64 chunks = m_chunks.size();
    out.write(reinterpret_cast<const char *>(&chunks), sizeof chunks);
    for (const Chunk &chunk : m_chunks) {
        const quint64 used = chunk.used;
        out.write(reinterpret_cast<const char *>(&used), sizeof used);
        out.write(chunk.bytes.get(), qint64(used));
    }
}

bool TextStore::readFrom(QIODevice &in, std::size_t rows)
{
    clear();
    // Returns false on a short read or an out-of-range count, and the store then holds whatever
    // was read up to that point.
    m_cells.resize(rows);
    const qint64 cellBytes = qint64(rows * sizeof(Cell));
    if (in.read(reinterpret_cast<char *>(m_cells.data()), cellBytes) != cellBytes)
        return false;
    quint64 chunks = 0;
    if (in.read(reinterpret_cast<char *>(&chunks), sizeof chunks) != sizeof chunks || chunks > 0xFFFF)
        return false;
    for (quint64 i = 0; i < chunks; ++i) {
        quint64 used = 0;
        if (in.read(reinterpret_cast<char *>(&used), sizeof used) != sizeof used || used > MaxChunkBytes * 2)
            return false;
        // Each loaded chunk has capacity equal to used, so it counts as full and new texts open a
        // new chunk; at least 1 byte is allocated so that an empty chunk still gets a pointer.
        const std::size_t capacity = std::max<std::size_t>(used, 1);
        char *bytes = static_cast<char *>(capacity >= HugeChunkBytes ? std::aligned_alloc(HugeChunkBytes, (capacity + HugeChunkBytes - 1) / HugeChunkBytes * HugeChunkBytes)
                                                                      : std::malloc(capacity));
        if (!bytes)
            throw std::bad_alloc();
        if (capacity >= HugeChunkBytes)
            platform::adviseHugePages(bytes, capacity);
        m_chunks.push_back(Chunk{std::unique_ptr<char[], FreeChunk>(bytes), capacity, std::size_t(used)});
        if (in.read(bytes, qint64(used)) != qint64(used))
            return false;
        m_storedBytes += used;
    }
    return cellsPointIntoChunks();
}

bool TextStore::cellsPointIntoChunks() const
{
    // Every cell must point inside the chunks read.
    for (const Cell &cell : m_cells) {
        if (cell.tag == ChunkTag) {
            std::size_t chunk, offset, length;
            unpack(cell.data, &chunk, &offset, &length);
            // A cell naming a missing chunk, a cell reaching past a chunk's used bytes, or a tag
            // that is neither inline, chunk nor null makes the load fail.
            if (chunk >= m_chunks.size() || offset + length > m_chunks[chunk].used)
                return false;
        } else if (cell.tag > InlineMax && cell.tag != NullTag) {
            return false;
        }
    }
    return true;
}

bool TextStore::adoptFrom(const char *image, std::size_t length, std::size_t rows, const std::shared_ptr<MappedFile> &file)
{
    clear();
    const std::size_t cellBytes = rows * sizeof(Cell);
    // The image must hold at least the cells and the 8-byte chunk count.
    if (length < cellBytes + 8)
        return false;
    if (rows > 0) {
        // The scope may let the cell array take the image bytes directly; when it reports that
        // nothing was taken, the cells are copied instead.
        const MappedFile::AdoptScope scope(image, cellBytes, file);
        m_cells.resize(rows);
        if (!scope.taken())
            std::memcpy(static_cast<void *>(m_cells.data()), image, cellBytes);
    }
    std::size_t at = cellBytes;
    quint64 chunks = 0;
    std::memcpy(&chunks, image + at, sizeof chunks);
    at += sizeof chunks;
    if (chunks > 0xFFFF)
        return false;
    for (quint64 i = 0; i < chunks; ++i) {
        quint64 used = 0;
        // Bounds are checked as length - at, which cannot wrap because at never exceeds length at
        // this point.
        if (length - at < sizeof used)
            return false;
        std::memcpy(&used, image + at, sizeof used);
        at += sizeof used;
        if (used > MaxChunkBytes * 2 || used > length - at)
            return false;
        // A chunk lying in the image is full: later texts go to chunks of their own.
        char *bytes;
        if (used > 0) {
            // The chunk points into the image itself and is registered with MappedFile::adopt, so
            // FreeChunk hands it back there instead of freeing it.
            bytes = const_cast<char *>(image + at);
            MappedFile::adopt(bytes, file);
        } else {
            bytes = static_cast<char *>(std::malloc(1));
            if (!bytes)
                throw std::bad_alloc();
        }
        m_chunks.push_back(Chunk{std::unique_ptr<char[], FreeChunk>(bytes), std::size_t(used), std::size_t(used)});
        at += used;
        m_storedBytes += used;
    }
    // Trailing bytes after the last chunk also make the image fail.
    if (at != length)
        return false;
    return cellsPointIntoChunks();
}

quint64 TextStore::checksum(quint64 seed) const
{
    // Chains blockChecksum over the cells and then over each chunk's used bytes, so spare capacity
    // never affects the result but the order of chunks does.
    quint64 h = blockChecksum(m_cells.data(), m_cells.size() * sizeof(Cell), seed);
    for (const Chunk &chunk : m_chunks)
        h = blockChecksum(chunk.bytes.get(), chunk.used, h);
    return h;
}

std::size_t TextStore::memoryBytes() const
{
    // Counts capacities rather than used bytes, including the free tail of each chunk.
    std::size_t bytes = m_cells.capacity() * sizeof(Cell);
    for (const Chunk &chunk : m_chunks)
        bytes += chunk.capacity;
    return bytes;
}

} // namespace vorpex
