#pragma once

#include <QtGlobal>

#include <cstddef>
#include <string>
#include <vector>

namespace vorpex {

// Reads the rows of one table of an SQLite 3 database file straight from its pages, without
// SQLite's statement machine: a first start after a catalogue update reads millions of rows,
// and decoding them through statements costs several times the reading. It takes only files
// at rest in the plain format (UTF-8, rollback journal, no journal or WAL beside them) and
// refuses, rather than guesses, anything it does not expect: the caller then reads the file
// with SQLite, which reports any damage in its own words.
class PageScan
{
public:
    enum class Kind { Null, Integer, Real, Text, Blob };
    struct Value
    {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        const char *bytes = nullptr; // text or blob, valid until the next row
        std::size_t size = 0;
    };

    class Rows
    {
    public:
        virtual ~Rows() = default;
        // One row, its first columns values; false stops the scan as refused.
        virtual bool row(qint64 rowid, const Value *values, int columns) = 0;
    };

    // data: the whole file; false where this reader does not take the file.
    bool open(const char *data, std::size_t size);

    // Every row of the table whose tree starts at page root with a row id from first to last,
    // in row id order, with the values of its first `columns` columns (a row with fewer
    // is refused). False when the scan was refused: nothing it gave may be kept.
    bool scan(quint32 root, qint64 first, qint64 last, int columns, Rows &rows);

private:
    bool visit(quint32 page, int depth, qint64 first, qint64 last, bool *done);
    bool leafCell(const unsigned char *page, std::size_t at, qint64 first, qint64 last, bool *done);
    bool decode(const unsigned char *record, std::size_t size, qint64 rowid);
    const unsigned char *page(quint32 number) const;

    const unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pageSize = 0;
    std::size_t m_usable = 0;
    quint32 m_pages = 0;
    quint64 m_visits = 0;
    int m_columns = 0;
    Rows *m_rows = nullptr;
    bool m_anyRow = false;
    qint64 m_lastRowid = 0;
    std::vector<Value> m_values;
    std::string m_spill; // a record that runs over into overflow pages
};

} // namespace vorpex
