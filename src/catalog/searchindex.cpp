#include "catalog/searchindex.h"

#include "catalog/likepattern.h"
#include "data/table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace vorpex {

namespace {

// More distinct values than this and a column gets trigram signatures instead.
constexpr std::size_t DictionaryLimit = 4096;
// Slices per column: about four per byte of the mean value, within these bounds.
constexpr int MinSliceBits = 6;
constexpr int MaxSliceBits = 9;
// Rows a build step handles at once: eight words of every slice, one cache line each.
constexpr std::size_t BatchRows = 512;
constexpr std::size_t BatchWords = BatchRows / 64;
constexpr std::size_t ChunkRows = 16 * BatchRows;

constexpr quint32 Multipliers[] = {0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du};

inline quint32 slotOf(quint32 trigram, int bits, int hash)
{
    return (trigram * Multipliers[hash]) >> (32 - bits);
}

int hashCount()
{
    return qEnvironmentVariableIntValue("VORPEX_K") ? qEnvironmentVariableIntValue("VORPEX_K") : 1;
}

// Runs task(0) .. task(count - 1) on up to threads threads.
template<typename F>
void runParallel(int threads, std::size_t count, F task)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            task(i);
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads && std::size_t(i) < count; ++i)
        pool.emplace_back(worker);
    worker();
    for (std::thread &t : pool)
        t.join();
}

} // namespace

SearchIndex::SearchIndex(const Table &table, const QStringList &fields, int threads)
    : m_rows(std::size_t(table.physicalRowCount()))
    , m_words((m_rows + 63) / 64)
    , m_generation(table.generation())
{
    threads = std::max(1, threads);
    for (const QString &name : fields) {
        ColumnIndex index;
        index.field = table.field(name);
        index.name = table.fieldName(index.field);
        index.column = &table.column(index.field);
        m_columns.push_back(std::move(index));
    }

    // Few distinct values make a dictionary; the others get slices sized by their length.
    runParallel(threads, m_columns.size(), [&](std::size_t i) {
        ColumnIndex &index = m_columns[i];
        std::size_t bytes = 0, values = 0;
        for (std::size_t r = 0; r < m_rows; ++r)
            if (!index.column->isNull(r)) {
                bytes += index.column->utf8(r).size();
                ++values;
            }
        index.meanBytes = values ? double(bytes) / double(values) : 0;
        index.dictionary = buildDictionary(index, m_rows);
        if (!index.dictionary) {
            index.sliceBits = std::clamp(int(std::bit_width(std::size_t(index.meanBytes * 4))),
                                         MinSliceBits, MaxSliceBits);
            index.slices.assign(m_words << index.sliceBits, 0);
            index.nonNull = RowBitmap(m_rows);
        }
    });

    struct Chunk
    {
        ColumnIndex *index;
        std::size_t begin, end;
    };
    std::vector<Chunk> chunks;
    for (ColumnIndex &index : m_columns)
        if (!index.dictionary)
            for (std::size_t r = 0; r < m_rows; r += ChunkRows)
                chunks.push_back({&index, r, std::min(m_rows, r + ChunkRows)});
    // Long columns first, so no thread is left with one at the end.
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk &a, const Chunk &b) {
        return a.index->meanBytes > b.index->meanBytes;
    });
    runParallel(threads, chunks.size(), [&](std::size_t i) {
        buildTrigrams(*chunks[i].index, chunks[i].begin, chunks[i].end);
    });
}

bool SearchIndex::buildDictionary(ColumnIndex &index, std::size_t rows)
{
    const Column &column = *index.column;
    std::unordered_map<std::string_view, quint16> codeOf;
    index.codes.assign(rows, 0);
    std::string_view previous;
    quint16 previousCode = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (column.isNull(r))
            continue;
        const std::string_view value = column.utf8(r);
        // Rows of one product follow each other and share most values.
        if (previousCode && value == previous) {
            index.codes[r] = previousCode;
            continue;
        }
        const auto [it, added] = codeOf.try_emplace(value, quint16(index.values.size() + 1));
        if (added) {
            if (index.values.size() == DictionaryLimit) {
                index.codes = {};
                index.values = {};
                return false;
            }
            index.values.emplace_back(value);
        }
        index.codes[r] = previousCode = it->second;
        previous = value;
    }
    return true;
}

// Rows [rowBegin, rowEnd) of the slices; rowBegin is a multiple of BatchRows, so each call
// writes words no other call touches.
void SearchIndex::buildTrigrams(ColumnIndex &index, std::size_t rowBegin, std::size_t rowEnd)
{
    const Column &column = *index.column;
    const int bits = index.sliceBits;
    const int k = hashCount();
    const std::size_t slices = std::size_t(1) << bits;
    const std::size_t words = index.nonNull.wordCount();
    std::vector<quint64> batch(slices * BatchWords);
    for (std::size_t first = rowBegin; first < rowEnd; first += BatchRows) {
        const std::size_t last = std::min(rowEnd, first + BatchRows);
        std::fill(batch.begin(), batch.end(), 0);
        for (std::size_t r = first; r < last; ++r) {
            if (column.isNull(r))
                continue;
            index.nonNull.set(r);
            const std::string_view value = column.utf8(r);
            if (value.size() < 3)
                continue;
            const auto *p = reinterpret_cast<const unsigned char *>(value.data());
            const std::size_t n = value.size();
            const std::size_t word = (r - first) >> 6;
            const quint64 bit = quint64(1) << ((r - first) & 63);
            quint32 window = (quint32(p[0]) << 8) | p[1];
            for (std::size_t i = 2; i < n; ++i) {
                window = ((window << 8) | p[i]) & 0xFFFFFF;
                for (int j = 0; j < k; ++j)
                    batch[slotOf(window, bits, j) * BatchWords + word] |= bit;
            }
        }
        const std::size_t firstWord = first >> 6;
        const std::size_t count = (last - first + 63) >> 6;
        for (std::size_t s = 0; s < slices; ++s)
            std::memcpy(&index.slices[s * words + firstWord], &batch[s * BatchWords],
                        count * sizeof(quint64));
    }
}

const SearchIndex::ColumnIndex *SearchIndex::find(int field) const
{
    for (const ColumnIndex &index : m_columns)
        if (index.field == field)
            return &index;
    return nullptr;
}

double SearchIndex::meanBytes(int field) const
{
    const ColumnIndex *index = find(field);
    return index ? index->meanBytes : 0;
}

RowBitmap SearchIndex::candidates(int field, const LikePattern &pattern, bool *exact) const
{
    const ColumnIndex &index = *find(field);
    if (index.dictionary) {
        // Each distinct value once; then every row takes its value's answer.
        std::vector<quint8> matches(index.values.size() + 1, 0);
        for (std::size_t v = 0; v < index.values.size(); ++v)
            matches[v + 1] = pattern.matches(index.values[v]) ? 1 : 0;
        RowBitmap out(m_rows);
        quint64 *words = out.words();
        const quint16 *codes = index.codes.data();
        for (std::size_t r = 0; r < m_rows; ++r)
            words[r >> 6] |= quint64(matches[codes[r]]) << (r & 63);
        *exact = true;
        return out;
    }
    RowBitmap out = index.nonNull;
    *exact = pattern.matchesAnything();
    if (*exact)
        return out;
    std::vector<bool> used(std::size_t(1) << index.sliceBits);
    for (std::string_view run : pattern.literalRuns()) {
        const auto *p = reinterpret_cast<const unsigned char *>(run.data());
        for (std::size_t i = 2; i < run.size(); ++i)
            for (int j = 0; j < hashCount(); ++j) {
                const quint32 slot = slotOf((quint32(p[i - 2]) << 16) | (quint32(p[i - 1]) << 8) | p[i],
                                            index.sliceBits, j);
                if (!used[slot]) {
                    used[slot] = true;
                    out.andWords(&index.slices[std::size_t(slot) * m_words]);
                }
            }
    }
    return out;
}

std::size_t SearchIndex::memoryBytes() const
{
    std::size_t bytes = sizeof(*this);
    for (const ColumnIndex &index : m_columns) {
        bytes += sizeof(index) + index.codes.capacity() * sizeof(quint16)
                 + index.slices.capacity() * sizeof(quint64) + index.nonNull.memoryBytes();
        for (const std::string &v : index.values)
            bytes += sizeof(v) + (v.size() > 15 ? v.capacity() : 0);
    }
    return bytes;
}

QStringList SearchIndex::describe() const
{
    QStringList lines;
    for (const ColumnIndex &index : m_columns) {
        if (index.dictionary) {
            lines << QStringLiteral("%1: %2 distinct values, %3 MB")
                         .arg(index.name)
                         .arg(index.values.size())
                         .arg(double(index.codes.capacity() * 2) / 1048576.0, 0, 'f', 1);
            continue;
        }
        std::size_t set = 0;
        for (quint64 w : index.slices)
            set += std::size_t(std::popcount(w));
        const std::size_t slices = std::size_t(1) << index.sliceBits;
        lines << QStringLiteral("%1: %2 trigram slices, mean %3 bytes, slice density %4%, %5 MB")
                     .arg(index.name)
                     .arg(slices)
                     .arg(index.meanBytes, 0, 'f', 0)
                     .arg(100.0 * double(set) / double(slices) / double(std::max<std::size_t>(1, m_rows)), 0, 'f', 1)
                     .arg(double(index.slices.capacity() * 8) / 1048576.0, 0, 'f', 1);
    }
    return lines;
}

} // namespace vorpex
