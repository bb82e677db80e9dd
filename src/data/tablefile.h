#pragma once

#include <QString>

#include <vector>

namespace vorpex {

class Table;

// A table file ("*.FDS"): one SQLite database with the field definitions (table
// "fields") and every row (table "records", in row order).
namespace TableFile {

// Replaces the rows of the table with those of the file. Fields the table defines but the
// file lacks read as null; fields the file has and the table does not are ignored. A table
// without fields takes the file's. Throws Error with the reason; the table then keeps
// its previous rows.
void load(Table &table, const QString &path);

// Writes every row to a new file beside the old one and renames it over the old one only
// when complete. Throws Error; on failure the old file is left as it was.
// rowOrder, when given, lists the row ids in the order they are written.
void save(const Table &table, const QString &path, const std::vector<quint32> *rowOrder = nullptr);

} // namespace TableFile
} // namespace vorpex
