#pragma once

#include <QString>

#include <vector>

#include "data/column.h"
#include "data/fielddef.h"

#include <limits>

namespace vorpex {

class Table;

// Rows read from a table file, column by column, ready to be handed to a table.
struct TableRows
{
    std::vector<Column> columns;
    int rowCount = 0;
    QString inOrderOf; // an index the rows are known to be stored in the order of
    void append(TableRows &&other); // other's rows after these
};

// A table file ("*.FDS"): one SQLite database with the field definitions (table
// "fields") and every row (table "records", in row order).
namespace TableFile {

// Replaces the rows of the table with those of the file. Fields the table defines but the
// file lacks read as null; fields the file has and the table does not are ignored. A table
// without fields takes the file's. Throws Error with the reason; the table then keeps
// its previous rows.
void load(Table &table, const QString &path);

// The parts of load, for reading files on other threads: read() touches nothing but the
// file, so several can run at once; the table then takes the rows on its own thread.
QVector<FieldDef> fields(const QString &path);
TableRows read(const QVector<FieldDef> &fields, const QString &path,
               qint64 fromRowid = std::numeric_limits<qint64>::min(),
               qint64 toRowid = std::numeric_limits<qint64>::max());
struct Extent
{
    qint64 firstRowid = 0;
    qint64 lastRowid = -1;
    qint64 rows = 0;        // as written with the file
    bool rowsKnown = false; // false for a file without its row count
};
Extent extent(const QString &path);

// Removes what saves of this file left behind when their process was killed.
void removeStaleTemporaries(const QString &path);

// Writes every row to a new file beside the old one and renames it over the old one only
// when complete. Throws Error; on failure the old file is left as it was.
// rowOrder, when given, lists the row ids in the order they are written.
void save(const Table &table, const QString &path, const std::vector<quint32> *rowOrder = nullptr);

} // namespace TableFile
} // namespace vorpex
