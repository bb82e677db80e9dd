// Fuzz target: a table file as the start-up reads it: field list, stored row count, rows in
// one go and in two parts, into a table of the file's own fields. Where both the page reader
// and SQLite read every row, they must give the same rows.

#include "fuzzinput.h"

#include "data/error.h"
#include "data/pagescan.h"
#include "data/table.h"
#include "data/tablefile.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace vorpex;

namespace {

// A value as a reader of the column gets it; whole numbers compare with reals by value, as
// SQLite hands out the integers a REAL column keeps.
struct Cell
{
    // kind is a SQLite type code; number is used for INTEGER and FLOAT, bytes for TEXT and BLOB.
    int kind = SQLITE_NULL;
    double number = 0;
    std::string bytes;
    // Numeric cells compare by value across kinds, e.g. INTEGER 3 equals FLOAT 3.0. Two NaNs count
    // as equal because only NaN differs from itself. Text and blob with the same bytes still
    // differ by kind.
    bool operator==(const Cell &o) const
    {
        const bool numeric = kind == SQLITE_INTEGER || kind == SQLITE_FLOAT;
        const bool otherNumeric = o.kind == SQLITE_INTEGER || o.kind == SQLITE_FLOAT;
        if (numeric || otherNumeric)
            return numeric && otherNumeric && (number == o.number || (number != number && o.number != o.number));
        return kind == o.kind && bytes == o.bytes;
    }
};
using Row = std::pair<qint64, std::vector<Cell>>;

struct Collect final : PageScan::Rows
{
    std::vector<Row> rows;
    bool row(qint64 rowid, const PageScan::Value *v, int columns) override
    {
        // PageScan::Kind is used by its position as an index into this table.
        static const int kinds[] = {SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB};
        Row r{rowid, {}};
        for (int c = 0; c < columns; ++c) {
            // Integers become doubles so they compare with what sqlite3_column_double gives on the
            // SQLite side.
            Cell cell{kinds[int(v[c].kind)], v[c].kind == PageScan::Kind::Integer ? double(v[c].integer) : v[c].real, {}};
            if (v[c].kind == PageScan::Kind::Text || v[c].kind == PageScan::Kind::Blob)
                cell.bytes.assign(v[c].bytes, v[c].size);
            r.second.push_back(std::move(cell));
        }
        rows.push_back(std::move(r));
        // Returning false stops the scan at 100000 rows, the same cap the SQLite read uses.
        return rows.size() < 100000;
    }
};

// SQLite reads records first. Only when it reads every row is the same input scanned by the page
// reader, and any difference in the rows traps.
void pagesAgreeWithSqlite(const QString &path, const uint8_t *data, size_t size)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt *s = nullptr;
    qint64 root = 0;
    int columns = 0;
    bool aliased = false;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = 'records'", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        root = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    s = nullptr;
    // Counts the columns and notes any primary key. A rowid-aliasing key keeps its value in the
    // rowid rather than in the record the page reader decodes, so such files are not compared.
    if (sqlite3_prepare_v2(db, "SELECT pk FROM pragma_table_info('records')", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++columns;
            aliased = aliased || sqlite3_column_int(s, 0) != 0;
        }
    sqlite3_finalize(s);
    s = nullptr;
    std::vector<Row> expected;
    bool complete = false;
    // The root must fit in the quint32 that PageScan::scan takes.
    if (root > 0 && root <= 0xffffffffLL && columns > 0 && !aliased
        && sqlite3_prepare_v2(db, "SELECT rowid, * FROM records ORDER BY rowid", -1, &s, nullptr) == SQLITE_OK) {
        int rc;
        // Stopping at the cap leaves rc at SQLITE_ROW, so complete stays false and no comparison
        // is made.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW && expected.size() < 100000) {
            Row r{sqlite3_column_int64(s, 0), {}};
            for (int c = 1; c <= columns; ++c) {
                // The type is taken before sqlite3_column_double, since a conversion can change
                // what column_type reports.
                Cell cell{sqlite3_column_type(s, c), sqlite3_column_double(s, c), {}};
                if (cell.kind == SQLITE_TEXT || cell.kind == SQLITE_BLOB) {
                    const auto *p = static_cast<const char *>(sqlite3_column_blob(s, c));
                    // A zero-length value may come back as a null pointer; it is kept as empty
                    // bytes.
                    cell.bytes.assign(p ? p : "", std::size_t(sqlite3_column_bytes(s, c)));
                }
                r.second.push_back(std::move(cell));
            }
            expected.push_back(std::move(r));
        }
        complete = rc == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (!complete)
        return;

    PageScan scan;
    Collect pages;
    // Scans the whole rowid range, from the least to the greatest qint64.
    if (!scan.open(reinterpret_cast<const char *>(data), size)
        || !scan.scan(quint32(root), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), columns, pages))
        return; // refused: the start-up reads it with SQLite
    // Prints the row counts, then the first differing row and its differing columns, before
    // trapping.
    if (pages.rows != expected) {
        fprintf(stderr, "rows pages=%zu sqlite=%zu\n", pages.rows.size(), expected.size());
        for (size_t i = 0; i < std::min(pages.rows.size(), expected.size()); ++i) {
            if (pages.rows[i] == expected[i]) continue;
            fprintf(stderr, "row %zu rowid %lld/%lld\n", i, pages.rows[i].first, expected[i].first);
            for (size_t c = 0; c < expected[i].second.size(); ++c) {
                const Cell &a = pages.rows[i].second[c], &b = expected[i].second[c];
                if (!(a == b)) fprintf(stderr, " col %zu: pages kind %d num %g '%s' | sqlite kind %d num %g '%s'\n", c, a.kind, a.number, a.bytes.c_str(), b.kind, b.number, b.bytes.c_str());
            }
            break;
        }
        __builtin_trap();
    }
}

} // namespace

// A table with no fields takes the file's own field list. Every value is then read, and those
// fields drive the split read below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeScratch(QStringLiteral("FUZZ.FDS"), data, size);
    pagesAgreeWithSqlite(path, data, size);
    QVector<FieldDef> fields;
    try {
        Table own(QStringLiteral("Fuzz"));
        TableFile::load(own, path);
        fields = own.storedFields();
        for (int row = 0; row < own.physicalRowCount(); ++row)
            for (int f = 0; f < own.storedFieldCount(); ++f)
                (void)own.value(row, f);
    } catch (const Error &) {
        return 0;
    }
    try {
        // Large files are read in parts split by row id.
        const TableFile::Extent e = TableFile::extent(path);
        // A damaged tree may give its first row id above its last, as the start-up sees it.
        if (e.lastRowid <= e.firstRowid)
            return 0;
        // The span is computed unsigned so extreme rowids cannot overflow. For first = -2^63 and
        // last = 2^63-1 the difference is 2^64-1, half of it is 2^63-1, and middle comes out as
        // -1.
        const qint64 middle =
            e.firstRowid + qint64((quint64(e.lastRowid) - quint64(e.firstRowid)) / 2);
        TableRows rows = TableFile::read(fields, path, e.firstRowid, middle);
        // The second part starts just past middle, so no row is read twice.
        if (middle < std::numeric_limits<qint64>::max())
            rows.append(TableFile::read(fields, path, middle + 1, e.lastRowid));
    } catch (const Error &) {
    }
    return 0;
}
