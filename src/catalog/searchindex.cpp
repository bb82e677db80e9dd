#include "catalog/searchindex.h"

#include "catalog/likepattern.h"
#include "data/table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <queue>
#include <thread>
#include <unordered_map>

namespace vorpex {

namespace {

// A column is kept as a dictionary when it has no more distinct values than this, nor more
// than one for every DictionaryShare rows: only then is matching each value once cheap.
constexpr std::size_t DictionaryLimit = 4096;
constexpr std::size_t DictionaryShare = 16;
// Trigrams are first hashed into this many buckets, whose row counts decide the slices.
constexpr int BucketBits = 16;
constexpr std::size_t Buckets = std::size_t(1) << BucketBits;
constexpr quint16 NoSlice = 0xFFFF; // a bucket no row has
// Slices per column: about four per byte of the mean value, within these bounds.
constexpr std::size_t MinSlices = 64;
constexpr std::size_t MaxSlices = 512;
// Rows a build step handles at once: eight words of every slice, one cache line each.
constexpr std::size_t BatchRows = 512;
constexpr std::size_t BatchWords = BatchRows / 64;
constexpr std::size_t ChunkRows = 16 * BatchRows;
// The bucket counts come from one batch of rows in this many.
constexpr std::size_t SampleEvery = 4;

// Bytes and byte pairs: a pair is its two bytes, a byte alone comes after every pair.
constexpr std::size_t ShortBuckets = 65536 + 256;
// Slices for them per column: the most frequent buckets one each, the others share the rest.
constexpr std::size_t ShortSlices = 256;
constexpr std::size_t ShortDedicated = 192;

// Calls f(bucket) for every byte and every pair of bytes of the text.
template<typename F> inline void forEachShortBucket(std::string_view text, F &&f)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        f(65536u + p[i]);
        if (i + 1 < text.size())
            f((quint32(p[i]) << 8) | p[i + 1]);
    }
}

// The bucket of a word of one or two bytes.
inline quint32 shortBucket(std::string_view word)
{
    const auto *p = reinterpret_cast<const unsigned char *>(word.data());
    return word.size() == 1 ? 65536u + p[0] : (quint32(p[0]) << 8) | p[1];
}

// The most frequent buckets get a slice each (exact); every other bucket, seen in the
// sample or not, shares the remaining slices.
std::vector<quint16> assignShortSlices(const std::vector<quint32> &rowsOfBucket,
                                       std::vector<bool> *exact)
{
    std::vector<quint32> used;
    for (std::size_t b = 0; b < ShortBuckets; ++b)
        if (rowsOfBucket[b])
            used.push_back(quint32(b));
    std::stable_sort(used.begin(), used.end(),
                     [&](quint32 a, quint32 b) { return rowsOfBucket[a] > rowsOfBucket[b]; });
    const std::size_t shared = ShortSlices - ShortDedicated;
    std::vector<quint16> sliceOf(ShortBuckets);
    for (std::size_t b = 0; b < ShortBuckets; ++b)
        sliceOf[b] = quint16(ShortDedicated + b % shared);
    exact->assign(ShortSlices, false);
    for (std::size_t i = 0; i < std::min(ShortDedicated, used.size()); ++i) {
        sliceOf[used[i]] = quint16(i);
        (*exact)[i] = true;
    }
    return sliceOf;
}

inline quint32 bucketOf(quint32 trigram)
{
    return (trigram * 0x9E3779B1u) >> (32 - BucketBits);
}

// Calls f(bucket) for every 3-byte window of the text.
template<typename F> inline void forEachBucket(std::string_view text, F &&f)
{
    if (text.size() < 3)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    quint32 window = (quint32(p[0]) << 8) | p[1];
    for (std::size_t i = 2; i < text.size(); ++i) {
        window = ((window << 8) | p[i]) & 0xFFFFFF;
        f(bucketOf(window));
    }
}

// Runs task(i, worker) for i in 0 .. count - 1 on up to threads workers (0 .. threads - 1).
template<typename F> void runParallel(int threads, std::size_t count, F task)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&](int id) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            task(i, id);
    };
    std::vector<std::thread> pool;
    for (int id = 1; id < threads && std::size_t(id) < count; ++id)
        pool.emplace_back(worker, id);
    worker(0);
    for (std::thread &t : pool)
        t.join();
}

// Spreads the buckets over the slices so that the slices fill evenly: the most frequent
// buckets first, each to the emptiest slice, so a frequent trigram has a slice of its own
// and rare ones share. Buckets the sample missed are rare: they are spread evenly.
std::vector<quint16> assignSlices(const std::vector<quint32> &rowsOfBucket, std::size_t slices)
{
    std::vector<quint16> sliceOf(Buckets);
    std::vector<quint32> used;
    for (std::size_t b = 0; b < Buckets; ++b) {
        sliceOf[b] = quint16(b % slices);
        if (rowsOfBucket[b])
            used.push_back(quint32(b));
    }
    std::stable_sort(used.begin(), used.end(),
                     [&](quint32 a, quint32 b) { return rowsOfBucket[a] > rowsOfBucket[b]; });
    using Load = std::pair<quint64, quint16>; // rows so far, slice
    std::priority_queue<Load, std::vector<Load>, std::greater<>> emptiest;
    for (std::size_t s = 0; s < slices; ++s)
        emptiest.push({0, quint16(s)});
    for (const quint32 b : used) {
        Load load = emptiest.top();
        emptiest.pop();
        sliceOf[b] = load.second;
        load.first += rowsOfBucket[b];
        emptiest.push(load);
    }
    return sliceOf;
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

    // Few distinct values make a dictionary.
    runParallel(threads, m_columns.size(), [&](std::size_t i, int) {
        ColumnIndex &index = m_columns[i];
        std::size_t bytes = 0, values = 0;
        for (std::size_t r = 0; r < m_rows; ++r)
            if (!index.column->isNull(r)) {
                bytes += index.column->utf8(r).size();
                ++values;
            }
        index.meanBytes = values ? double(bytes) / double(values) : 0;
        index.dictionary = buildDictionary(index, m_rows);
    });

    std::vector<ColumnIndex *> trigramColumns;
    for (ColumnIndex &index : m_columns)
        if (!index.dictionary)
            trigramColumns.push_back(&index);
    struct Chunk
    {
        std::size_t column, begin, end;
    };
    std::vector<Chunk> chunks;
    for (std::size_t c = 0; c < trigramColumns.size(); ++c)
        for (std::size_t r = 0; r < m_rows; r += ChunkRows)
            chunks.push_back({c, r, std::min(m_rows, r + ChunkRows)});
    // Long columns first, so no worker is left with one at the end.
    std::stable_sort(chunks.begin(), chunks.end(), [&](const Chunk &a, const Chunk &b) {
        return trigramColumns[a.column]->meanBytes > trigramColumns[b.column]->meanBytes;
    });

    // How many rows hold each bucket, from a sample of the rows, each worker on its own.
    struct Tally
    {
        quint32 lastRow = 0; // row + 1 that counted it last
        quint32 rows = 0;
    };
    const std::size_t workers = std::size_t(threads);
    std::vector<std::vector<Tally>> tallies(workers * trigramColumns.size());
    std::vector<std::vector<Tally>> shortTallies(workers * trigramColumns.size());
    runParallel(threads, chunks.size(), [&](std::size_t i, int worker) {
        const Chunk &chunk = chunks[i];
        const Column &column = *trigramColumns[chunk.column]->column;
        std::vector<Tally> &tally =
            tallies[std::size_t(worker) * trigramColumns.size() + chunk.column];
        std::vector<Tally> &shortTally =
            shortTallies[std::size_t(worker) * trigramColumns.size() + chunk.column];
        if (tally.empty())
            tally.resize(Buckets);
        if (shortTally.empty())
            shortTally.resize(ShortBuckets);
        for (std::size_t first = chunk.begin; first < chunk.end; first += BatchRows) {
            if ((first / BatchRows) % SampleEvery != 0)
                continue;
            for (std::size_t r = first; r < std::min(chunk.end, first + BatchRows); ++r) {
                if (column.isNull(r))
                    continue;
                const auto count = [&](std::vector<Tally> &t) {
                    return [&](quint32 b) {
                        if (t[b].lastRow != r + 1) {
                            t[b].lastRow = quint32(r + 1);
                            ++t[b].rows;
                        }
                    };
                };
                forEachBucket(column.utf8(r), count(tally));
                forEachShortBucket(column.utf8(r), count(shortTally));
            }
        }
    });
    for (std::size_t c = 0; c < trigramColumns.size(); ++c) {
        ColumnIndex &index = *trigramColumns[c];
        std::vector<quint32> rowsOfBucket(Buckets, 0);
        for (std::size_t w = 0; w < workers; ++w)
            if (const std::vector<Tally> &tally = tallies[w * trigramColumns.size() + c];
                !tally.empty())
                for (std::size_t b = 0; b < Buckets; ++b)
                    rowsOfBucket[b] += tally[b].rows;
        const std::size_t seen = std::size_t(std::count_if(rowsOfBucket.begin(), rowsOfBucket.end(),
                                                           [](quint32 n) { return n > 0; }));
        // Never more slices than buckets seen: then each has one of its own.
        const std::size_t wanted = std::clamp<std::size_t>(
            std::bit_ceil(std::size_t(index.meanBytes * 4)), MinSlices, MaxSlices);
        index.sliceCount = std::max<std::size_t>(1, std::min(seen, wanted));
        index.sliceOf = assignSlices(rowsOfBucket, index.sliceCount);
        // Every word is written by the build: no need to clear them first.
        index.slices.reset(LargeAllocator<quint64>().allocate(
            std::max<std::size_t>(1, m_words * index.sliceCount)));
        index.nonNull = RowBitmap(m_rows);

        std::vector<quint32> rowsOfShort(ShortBuckets, 0);
        for (std::size_t w = 0; w < workers; ++w)
            if (const std::vector<Tally> &tally = shortTallies[w * trigramColumns.size() + c];
                !tally.empty())
                for (std::size_t b = 0; b < ShortBuckets; ++b)
                    rowsOfShort[b] += tally[b].rows;
        index.shortSliceOf = assignShortSlices(rowsOfShort, &index.shortExact);
        index.shortSlices.reset(
            LargeAllocator<quint64>().allocate(std::max<std::size_t>(1, m_words * ShortSlices)));
    }
    tallies.clear();
    shortTallies.clear();

    // The slices, and which buckets occur at all.
    std::vector<std::vector<quint64>> present(workers * trigramColumns.size(),
                                              std::vector<quint64>(Buckets / 64, 0));
    runParallel(threads, chunks.size(), [&](std::size_t i, int worker) {
        const Chunk &chunk = chunks[i];
        buildTrigrams(*trigramColumns[chunk.column], chunk.begin, chunk.end,
                      present[std::size_t(worker) * trigramColumns.size() + chunk.column].data());
    });
    for (std::size_t c = 0; c < trigramColumns.size(); ++c)
        for (std::size_t b = 0; b < Buckets; ++b) {
            bool occurs = false;
            for (std::size_t w = 0; w < workers; ++w)
                occurs = occurs || (present[w * trigramColumns.size() + c][b / 64] >> (b % 64)) & 1;
            if (!occurs)
                trigramColumns[c]->sliceOf[b] = NoSlice;
        }
}

bool SearchIndex::buildDictionary(ColumnIndex &index, std::size_t rows)
{
    const Column &column = *index.column;
    const std::size_t limit = std::min(DictionaryLimit, rows / DictionaryShare);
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
            if (index.values.size() == limit) {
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
void SearchIndex::buildTrigrams(ColumnIndex &index, std::size_t rowBegin, std::size_t rowEnd,
                                quint64 *present)
{
    const Column &column = *index.column;
    const quint16 *sliceOf = index.sliceOf.data();
    const quint16 *shortSliceOf = index.shortSliceOf.data();
    const std::size_t words = index.nonNull.wordCount();
    std::vector<quint64> batch(index.sliceCount * BatchWords);
    std::vector<quint64> shortBatch(ShortSlices * BatchWords);
    for (std::size_t first = rowBegin; first < rowEnd; first += BatchRows) {
        const std::size_t last = std::min(rowEnd, first + BatchRows);
        std::fill(batch.begin(), batch.end(), 0);
        std::fill(shortBatch.begin(), shortBatch.end(), 0);
        for (std::size_t r = first; r < last; ++r) {
            if (column.isNull(r))
                continue;
            index.nonNull.set(r);
            quint64 *word = batch.data() + ((r - first) >> 6);
            const quint64 bit = quint64(1) << ((r - first) & 63);
            forEachBucket(column.utf8(r), [&](quint32 b) {
                word[std::size_t(sliceOf[b]) * BatchWords] |= bit;
                present[b >> 6] |= quint64(1) << (b & 63);
            });
            quint64 *shortWord = shortBatch.data() + ((r - first) >> 6);
            forEachShortBucket(column.utf8(r), [&](quint32 b) {
                shortWord[std::size_t(shortSliceOf[b]) * BatchWords] |= bit;
            });
        }
        const std::size_t firstWord = first >> 6;
        const std::size_t count = (last - first + 63) >> 6;
        for (std::size_t s = 0; s < index.sliceCount; ++s)
            std::memcpy(&index.slices[s * words + firstWord], &batch[s * BatchWords],
                        count * sizeof(quint64));
        for (std::size_t s = 0; s < ShortSlices; ++s)
            std::memcpy(&index.shortSlices[s * words + firstWord], &shortBatch[s * BatchWords],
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
    const std::vector<std::string_view> runs = pattern.literalRuns();
    // "%w%" with w of one or two bytes and a slice of its own: exactly the rows holding w.
    bool exactShort = runs.size() == 1 && runs.front().size() <= 2 &&
                      pattern.text().size() == runs.front().size() + 2 &&
                      pattern.text().front() == '%' && pattern.text().back() == '%';
    std::vector<bool> used(index.sliceCount);
    std::vector<bool> usedShort(ShortSlices);
    for (std::string_view run : runs) {
        if (run.size() < 3) {
            if (run.empty())
                continue;
            const quint16 slice = index.shortSliceOf[shortBucket(run)];
            exactShort = exactShort && index.shortExact[slice];
            if (!usedShort[slice]) {
                usedShort[slice] = true;
                out.andWords(&index.shortSlices[std::size_t(slice) * m_words]);
            }
            continue;
        }
        bool absent = false;
        forEachBucket(run, [&](quint32 b) {
            const quint16 slice = index.sliceOf[b];
            if (slice == NoSlice) {
                absent = true;
            } else if (!used[slice]) {
                used[slice] = true;
                out.andWords(&index.slices[std::size_t(slice) * m_words]);
            }
        });
        // A trigram no row holds: nothing can match.
        if (absent)
            return RowBitmap(m_rows);
    }
    *exact = exactShort;
    return out;
}

std::size_t SearchIndex::memoryBytes() const
{
    std::size_t bytes = sizeof(*this);
    for (const ColumnIndex &index : m_columns) {
        bytes += sizeof(index) + index.codes.capacity() * sizeof(quint16) +
                 m_words * index.sliceCount * sizeof(quint64) + index.nonNull.memoryBytes() +
                 (index.shortSlices ? m_words * ShortSlices * sizeof(quint64) : 0) +
                 index.shortSliceOf.capacity() * sizeof(quint16) +
                 index.sliceOf.capacity() * sizeof(quint16);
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
        for (std::size_t i = 0; i < m_words * index.sliceCount; ++i)
            set += std::size_t(std::popcount(index.slices[i]));
        const std::size_t slices = index.sliceCount;
        lines << QStringLiteral("%1: %2 trigram slices, mean %3 bytes, slice density %4%, %5 MB")
                     .arg(index.name)
                     .arg(slices)
                     .arg(index.meanBytes, 0, 'f', 0)
                     .arg(100.0 * double(set) / double(slices) /
                              double(std::max<std::size_t>(1, m_rows)),
                          0, 'f', 1)
                     .arg(double(m_words * index.sliceCount * 8) / 1048576.0, 0, 'f', 1);
    }
    return lines;
}

} // namespace vorpex
