#pragma once

#include "catalog/rowbitmap.h"
#include "data/largeallocator.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace vorpex {

class Column;
class LikePattern;
class Table;

// An index of some text columns of a table that narrows a "like" search to candidate rows.
//
// A column with few distinct values (group names, codes) keeps each row's value number and
// the values themselves: a pattern is matched once per value, which is exact. Any other
// column keeps trigram signatures, bit-sliced: every 3-byte window of a value is hashed to
// a bucket, each bucket belongs to one slice, and a slice is the bitmap of the rows holding
// a window of one of its buckets. Buckets are given to slices by how many rows hold them,
// so frequent trigrams get slices of their own and do not drown the rare ones. A pattern's
// candidates are the rows holding every window of its plain runs; they still have to be
// checked against the pattern.
//
// Words too short for a trigram (one or two bytes, as "8V") have slices of their own: the
// bytes and byte pairs held by the most rows each get a bitmap that is exactly theirs, so a
// search for such a word needs no check; rarer ones share a few slices and are checked.
//
// The index describes the table as it was when built (see generation()).
class SearchIndex
{
public:
    // Builds the index of the named text columns on up to threads threads. The table must
    // not change meanwhile.
    SearchIndex(const Table &table, const QStringList &fields, int threads);

    quint64 generation() const { return m_generation; }
    std::size_t rowCount() const { return m_rows; }
    bool covers(int field) const { return find(field) != nullptr; }

    // A superset of the rows whose field matches the pattern (never a null one); *exact is
    // set when it holds exactly those rows.
    RowBitmap candidates(int field, const LikePattern &pattern, bool *exact) const;
    // Mean length of the column's values in bytes: what checking one row costs.
    double meanBytes(int field) const;

    std::size_t memoryBytes() const;
    // One line per column: how it is indexed and what that takes.
    QStringList describe() const;

private:
    struct FreeWords
    {
        void operator()(quint64 *words) const { LargeAllocator<quint64>().deallocate(words, 0); }
    };

    struct ColumnIndex
    {
        int field = -1;
        QString name;
        const Column *column = nullptr;
        double meanBytes = 0;
        // Few distinct values: value number per row (0 for null) and the values.
        bool dictionary = false;
        std::vector<quint16> codes;
        std::vector<std::string> values;
        // Otherwise: the slice of each trigram bucket, sliceCount slices of one bitmap each,
        // and the rows with a value.
        std::vector<quint16> sliceOf;
        std::size_t sliceCount = 0;
        std::unique_ptr<quint64[], FreeWords> slices; // left unset until built
        RowBitmap nonNull;
        // Bytes and byte pairs (see shortBucket()): the slice of each, and which slices
        // hold one bucket only.
        std::vector<quint16> shortSliceOf;
        std::vector<bool> shortExact;
        std::unique_ptr<quint64[], FreeWords> shortSlices;
    };

    const ColumnIndex *find(int field) const;
    static bool buildDictionary(ColumnIndex &index, std::size_t rows);
    static void buildTrigrams(ColumnIndex &index, std::size_t rowBegin, std::size_t rowEnd,
                              quint64 *present);

    std::vector<ColumnIndex> m_columns;
    std::size_t m_rows = 0;
    std::size_t m_words = 0;
    quint64 m_generation = 0;
};

} // namespace vorpex
