/*
 * Reads and writes a table as an SQLite file with three tables: info (format, table name, row
 * count), fields (each field's name, type and size by position) and records (the rows). Reading
 * opens the file read-only and checks the field list against the records columns. It then tries
 * readPages(), which decodes the file's pages directly, and falls back to a plain SELECT when that
 * declines the file or a value. Saving builds a complete file under a temporary name, syncs it and
 * replaces the target.
 */
#include "data/tablefile.h"

#include "data/datevalue.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/mappedfile.h"
#include "data/pagescan.h"
#include "data/platform.h"
#include "data/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <limits>
#include <memory>

namespace vorpex {

namespace {

// Written into info as the format entry on every save.
constexpr int FormatVersion = 1;

// Deleters that let unique_ptr close the connection and finalize statements on every exit path,
// exceptions included.
struct DbCloser
{
    // close_v2 defers the close while statements are still unfinalized, so the order in which Db
    // and Stmt objects are destroyed does not matter.
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer
{
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

QString lastError(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Inner double quotes are doubled, so a field named a"b becomes "a""b" and any name can serve as
// an identifier.
QString quoted(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Throws the connection's message when the SQL does not compile; the statement is finalized when
// its Stmt is destroyed.
Stmt prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw Error(lastError(db));
    return Stmt(stmt);
}

// Runs one or more statements. SQLite's own allocated message is preferred, freed, and then
// thrown.
void exec(sqlite3 *db, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastError(db);
        sqlite3_free(message);
        throw Error(text);
    }
}

// "yyyy-MM-dd HH:mm:ss[.zzz]" without going through QString.
bool parseDateTimeFast(const char *p, int n, qint64 *ms)
{
    // Ten bytes give a date at midnight, and 11 to 15 bytes fail. Sixteen or more add hours and
    // minutes, 19 or more add seconds, and past 19 a dot with at most three digits.
    if (n < 10)
        return false;
    const QDate d = parseIsoDateFast(p, 10);
    if (!d.isValid())
        return false;
    int h = 0, m = 0, s = 0, z = 0;
    if (n > 10) {
        if (n < 16 || (p[10] != ' ' && p[10] != 'T'))
            return false;
        const auto two = [&](int at) {
            return (p[at] >= '0' && p[at] <= '9' && p[at + 1] >= '0' && p[at + 1] <= '9')
                       ? (p[at] - '0') * 10 + (p[at + 1] - '0')
                       : -1;
        };
        h = two(11);
        m = two(14);
        if (h < 0 || m < 0 || p[13] != ':')
            return false;
        if (n >= 19) {
            s = two(17);
            if (s < 0 || p[16] != ':')
                return false;
        }
        if (n > 19) {
            if (p[19] != '.' || n > 23)
                return false;
            int scale = 100;
            // The digits weigh 100, 10 and 1 in turn, so ".5" gives 500 ms and ".12" gives 120 ms.
            for (int i = 20; i < n; ++i, scale /= 10) {
                if (p[i] < '0' || p[i] > '9')
                    return false;
                z += (p[i] - '0') * scale;
            }
        }
        // The ranges are checked after all digits are parsed; a seconds value of 60 is refused.
        if (h > 23 || m > 59 || s > 59)
            return false;
    }
    // Plain arithmetic: building a QDateTime would consult the time zone for every value.
    *ms = d.toJulianDay() * 86400000LL + ((h * 60LL + m) * 60 + s) * 1000 + z;
    return true;
}

// A field as the file lists it, before it is matched to the table's fields.
struct FileField
{
    QString name;
    FieldType type;
    int size;
};

// Throws on every problem, so a returned list is never empty and each name in it is a column of
// records.
QVector<FileField> readFields(sqlite3 *db)
{
    QVector<FileField> fields;
    Stmt stmt;
    try {
        stmt = prepare(db, QStringLiteral("SELECT name, type, size FROM fields ORDER BY position"));
    } catch (const Error &e) {
        // Only a readable file without the table lacks the definitions; anything else is damage.
        if (sqlite3_errcode(db) == SQLITE_ERROR && e.message().startsWith(QLatin1String("no such table")))
            throw Error(QStringLiteral("o arquivo não contém a definição dos campos (%1)").arg(e.message()));
        throw Error(QStringLiteral("arquivo danificado (%1)").arg(e.message()));
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        FileField f;
        f.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0)));
        const QString typeName = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 1)));
        // An empty name or an unknown type stops the read; the message quotes at most 64 and 32
        // characters of them.
        if (f.name.isEmpty() || !fieldTypeFromName(typeName, &f.type))
            throw Error(QStringLiteral("definição de campo inválida: %1 %2").arg(f.name.left(64), typeName.left(32)));
        f.size = sqlite3_column_int(stmt.get(), 2);
        fields << f;
    }
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("arquivo danificado (%1)").arg(lastError(db)));
    if (fields.isEmpty())
        throw Error(QStringLiteral("o arquivo não contém a definição dos campos"));

    // A listed field must be a column of the rows: otherwise a select of it would read as
    // nothing, or as its own name where SQLite still took quoted names for texts.
    QSet<QString> columns;
    Stmt info = prepare(db, QStringLiteral("SELECT name FROM pragma_table_info('records')"));
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW)
        columns.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 0))).toUpper());
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("arquivo danificado (%1)").arg(lastError(db)));
    if (columns.isEmpty())
        throw Error(QStringLiteral("o arquivo não contém os registros"));
    for (const FileField &f : std::as_const(fields))
        if (!columns.contains(f.name.toUpper()))
            throw Error(QStringLiteral("o campo %1 da definição não está nos registros").arg(f.name.left(64)));
    return fields;
}

// Turns off SQLite's reading of a double-quoted name that matches no column as a text.
void noQuotedTexts(sqlite3 *db)
{
    // Both for statements and for schema; with these off, a misspelled quoted column fails to
    // prepare instead of silently becoming text.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

// Any failure (no info table, no rows entry, a null value) leaves *known false and returns 0. A
// negative stored value passes through, and callers bound it.
qint64 storedRowCount(sqlite3 *db, bool *known)
{
    *known = false;
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM info WHERE key = 'rows'", -1, &raw, nullptr) != SQLITE_OK)
        return 0;
    Stmt stmt(raw);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) == SQLITE_NULL)
        return 0;
    *known = true;
    return sqlite3_column_int64(stmt.get(), 0);
}

// Appends the current row's value at result column i to column. When the stored value cannot be
// that type, it throws an error naming the field and the row's rowid, read from rowidColumn.
void appendCell(Column &column, sqlite3_stmt *stmt, int i, const QString &fieldName, int rowidColumn)
{
    if (column.type() == FieldType::Text) {
        // A null value has no text: one call tells both.
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        if (!p)
            column.appendNull();
        else
            column.appendUtf8(std::string_view(p, std::size_t(sqlite3_column_bytes(stmt, i))));
        return;
    }
    // For the other types the storage class decides: Integer and Boolean need integers, Real takes
    // any number, and Date and DateTime parse the text SQLite gives for the value.
    const int kind = sqlite3_column_type(stmt, i);
    if (kind == SQLITE_NULL) {
        column.appendNull();
        return;
    }
    const auto bad = [&]() {
        return Error(QStringLiteral("valor inválido no campo %1, registro %2")
                         .arg(fieldName)
                         .arg(sqlite3_column_int64(stmt, rowidColumn)));
    };
    switch (column.type()) {
    // Text has already returned above; the case keeps the switch covering every type.
    case FieldType::Text: break;
    case FieldType::Real:
        // An integer is widened to double; text and blobs are refused rather than converted.
        if (kind == SQLITE_TEXT || kind == SQLITE_BLOB)
            throw bad();
        column.appendReal(sqlite3_column_double(stmt, i));
        break;
    case FieldType::Integer:
        if (kind != SQLITE_INTEGER)
            throw bad();
        column.appendInteger(sqlite3_column_int64(stmt, i));
        break;
    case FieldType::Boolean:
        if (kind != SQLITE_INTEGER)
            throw bad();
        column.appendBoolean(sqlite3_column_int64(stmt, i) != 0);
        break;
    case FieldType::Date: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        const QDate d = parseIsoDateFast(p, std::size_t(sqlite3_column_bytes(stmt, i)));
        if (!d.isValid())
            throw bad();
        column.appendJulianDay(d.toJulianDay());
        break;
    }
    case FieldType::DateTime: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
        qint64 ms;
        if (!parseDateTimeFast(p, sqlite3_column_bytes(stmt, i), &ms))
            throw bad();
        column.appendDateTimeMs(ms);
        break;
    }
    case FieldType::Binary: {
        const void *p = sqlite3_column_blob(stmt, i);
        // A blob is taken as stored; for text, SQLite returns its bytes here as well.
        column.appendBinary(QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt, i)));
        break;
    }
    }
}

} // namespace

// The names stored in the fields table; fieldTypeFromName() inverts them by trying each type in
// turn.
QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::Real: return QStringLiteral("real");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Binary: return QStringLiteral("binary");
    }
    return {};
}

// Exact, case-sensitive match; on failure *type is left unchanged.
bool fieldTypeFromName(const QString &name, FieldType *type)
{
    static const FieldType all[] = {FieldType::Text, FieldType::Real, FieldType::Integer, FieldType::Date,
                                    FieldType::DateTime, FieldType::Boolean, FieldType::Binary};
    for (FieldType t : all) {
        if (fieldTypeName(t) == name) {
            *type = t;
            return true;
        }
    }
    return false;
}

namespace {

Db openForReading(const QString &path)
{
    // Checked first, so a missing file gets its own message rather than SQLite's.
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("arquivo não encontrado"));
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        throw Error(raw ? lastError(raw) : QStringLiteral("não foi possível abrir o arquivo"));
    noQuotedTexts(db.get());
    // Allows up to 1 GiB of the file to be memory-mapped for reads. The result is ignored, since a
    // refused setting only costs speed.
    sqlite3_exec(db.get(), "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    return db;
}

// Rows straight from the file's pages into result (see PageScan); false where the page reader
// does not take the file or one of its values, result then holding nothing to keep.
// fileNames: for each table field the file's column, empty where the file has none.
bool readPages(sqlite3 *db, const QString &path, const QVector<FieldDef> &tableFields,
               const QStringList &fileNames, qint64 fromRowid, qint64 toRowid, TableRows &result, qint64 *rows)
{
    // A journal or log beside the file may hold what its pages do not yet.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            return false;
    // The root page of records, where the page walk starts.
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = 'records'", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    Stmt root(raw);
    if (sqlite3_step(root.get()) != SQLITE_ROW)
        return false;
    const qint64 rootPage = sqlite3_column_int64(root.get(), 0);
    // Page numbers in the file format are 32-bit; anything outside 1 to 2^32-1 declines the walk.
    if (rootPage < 1 || rootPage > qint64(std::numeric_limits<quint32>::max()))
        return false;

    // Each column's place in a record; a row id alias is not stored in the record.
    raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT cid, name, pk FROM pragma_table_info('records')", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    Stmt info(raw);
    QHash<QString, int> place;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        // Any column with a pk mark sends the read back to SQLite, so every remaining position in
        // the record equals its cid.
        if (sqlite3_column_int(info.get(), 2) != 0)
            return false;
        place.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))).toUpper(),
                     sqlite3_column_int(info.get(), 0));
    }
    std::vector<int> column(std::size_t(tableFields.size()), -1);
    int columns = 0;
    // Maps each table field to its record position. columns ends up one past the highest position
    // needed, so each record is decoded no further. Example: file columns at cid 0 and 3 give
    // columns = 4.
    for (int f = 0; f < tableFields.size(); ++f) {
        if (fileNames[f].isEmpty())
            continue;
        const auto it = place.constFind(fileNames[f].toUpper());
        if (it == place.constEnd())
            return false;
        column[std::size_t(f)] = *it;
        columns = std::max(columns, *it + 1);
    }

    const std::shared_ptr<MappedFile> file = MappedFile::open(path);
    PageScan scan;
    // If mapping the file fails or the page reader rejects it, the walk is declined.
    if (!file || !scan.open(file->data(), file->size()))
        return false;

    // Receives each decoded row and appends one value to every table column, in table order;
    // returning false refuses the row.
    struct Sink final : PageScan::Rows
    {
        TableRows &out;
        const std::vector<int> &column;
        qint64 count = 0;
        Sink(TableRows &out, const std::vector<int> &column)
            : out(out)
            , column(column)
        {}
        // A value SQLite would convert or refuse is left to it.
        bool row(qint64, const PageScan::Value *values, int) override
        {
            using K = PageScan::Kind;
            for (std::size_t f = 0; f < out.columns.size(); ++f) {
                Column &c = out.columns[f];
                // A table field with no file column reads as null, as on the SQL path.
                if (column[f] < 0) {
                    c.appendNull();
                    continue;
                }
                const PageScan::Value &v = values[column[f]];
                if (v.kind == K::Null) {
                    c.appendNull();
                    continue;
                }
                switch (c.type()) {
                case FieldType::Text:
                    if (v.kind != K::Text)
                        return false;
                    c.appendUtf8(std::string_view(v.bytes, v.size));
                    break;
                // An integer is widened to double, as sqlite3_column_double would do; text is left
                // to SQLite.
                case FieldType::Real:
                    if (v.kind == K::Integer)
                        c.appendReal(double(v.integer));
                    else if (v.kind == K::Real)
                        c.appendReal(v.real);
                    else
                        return false;
                    break;
                case FieldType::Integer:
                    if (v.kind != K::Integer)
                        return false;
                    c.appendInteger(v.integer);
                    break;
                case FieldType::Boolean:
                    if (v.kind != K::Integer)
                        return false;
                    c.appendBoolean(v.integer != 0);
                    break;
                case FieldType::Date: {
                    if (v.kind != K::Text)
                        return false;
                    const QDate d = parseIsoDateFast(v.bytes, v.size);
                    if (!d.isValid())
                        return false;
                    c.appendJulianDay(d.toJulianDay());
                    break;
                }
                case FieldType::DateTime: {
                    qint64 ms;
                    // Anything over 64 bytes cannot be a valid date-time, and the bound also keeps
                    // the size within int.
                    if (v.kind != K::Text || v.size > 64 || !parseDateTimeFast(v.bytes, int(v.size), &ms))
                        return false;
                    c.appendDateTimeMs(ms);
                    break;
                }
                case FieldType::Binary:
                    if (v.kind != K::Blob && v.kind != K::Text)
                        return false;
                    // An empty value becomes an empty QByteArray without touching the bytes
                    // pointer.
                    c.appendBinary(v.size ? QByteArray(v.bytes, qsizetype(v.size)) : QByteArray());
                    break;
                }
            }
            ++count;
            // The walk stops before 2^31 rows, since read() stores the count as an int.
            return count < (qint64(1) << 31);
        }
    } sink(result, column);
    if (!scan.scan(quint32(rootPage), fromRowid, toRowid, columns, sink))
        return false;
    *rows = sink.count;
    return true;
}

} // namespace

// Concatenates another part read with the same fields, passing each column over by move; other
// ends with a row count of 0. Throws when the column counts differ.
void TableRows::append(TableRows &&other)
{
    if (other.columns.size() != columns.size())
        throw Error(QStringLiteral("partes de tabela incompatíveis"));
    for (std::size_t f = 0; f < columns.size(); ++f)
        columns[f].appendFrom(std::move(other.columns[f]));
    rowCount += other.rowCount;
    other.rowCount = 0;
}

// Each definition takes the file's name, type and size; its remaining members are set to false and
// empty.
QVector<FieldDef> TableFile::fields(const QString &path)
{
    Db db = openForReading(path);
    QVector<FieldDef> defs;
    for (const FileField &f : readFields(db.get()))
        defs << FieldDef{f.name, f.type, f.size, false, {}};
    return defs;
}

// An empty records table leaves the rowid bounds at their defaults. rows is the stored count, or 0
// when it is unknown or negative.
TableFile::Extent TableFile::extent(const QString &path)
{
    Db db = openForReading(path);
    Extent e;
    // Each bound on its own, so that SQLite seeks it instead of scanning every row.
    Stmt stmt = prepare(db.get(), QStringLiteral("SELECT (SELECT min(rowid) FROM records), (SELECT max(rowid) FROM records)"));
    if (sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_type(stmt.get(), 0) != SQLITE_NULL) {
        e.firstRowid = sqlite3_column_int64(stmt.get(), 0);
        e.lastRowid = sqlite3_column_int64(stmt.get(), 1);
    }
    e.rows = storedRowCount(db.get(), &e.rowsKnown);
    if (!e.rowsKnown || e.rows < 0)
        e.rows = 0;
    return e;
}

// Reads the rows whose rowid lies in [fromRowid, toRowid] into columns shaped by tableFields. The
// full qint64 range means the whole file, and only then is the stored row count enforced. Fields
// are matched to file columns by name, ignoring case.
TableRows TableFile::read(const QVector<FieldDef> &tableFields, const QString &path, qint64 fromRowid, qint64 toRowid)
{
    Db db = openForReading(path);
    const QVector<FileField> fileFields = readFields(db.get());

    // Columns present in both, in the table's order; the rest read as null.
    QStringList select;
    QStringList fileNames;
    std::vector<int> fileColumn(std::size_t(tableFields.size()), -1);
    // Example: table fields A, B, C and file fields c, a give select = "a", "c", rowid; fileColumn
    // = 0, -1, 1; and fileNames = a, empty, c.
    for (int f = 0; f < tableFields.size(); ++f) {
        fileNames << QString();
        for (const FileField &ff : fileFields) {
            if (ff.name.compare(tableFields[f].name, Qt::CaseInsensitive) == 0) {
                fileColumn[std::size_t(f)] = int(select.size());
                select << quoted(ff.name);
                fileNames.last() = ff.name;
                break;
            }
        }
    }
    // rowid goes last, so rowidColumn = select.size() - 1 can name the row in errors.
    select << QStringLiteral("rowid");

    // The row count written with the file lets the columns be sized once; being stored, it
    // is only a hint, bounded by what the range and the file's size can hold.
    bool countKnown = false;
    const qint64 stored = storedRowCount(db.get(), &countKnown);
    const bool whole = fromRowid == std::numeric_limits<qint64>::min() && toRowid == std::numeric_limits<qint64>::max();
    // A negative stored count is taken as 0.
    qint64 expected = std::max<qint64>(0, stored);
    // Unsigned subtraction gives the range's width even when it spans zero, and the cap before the
    // +1 prevents overflow. From 1 to 100 the limit is 100.
    if (!whole)
        expected = std::min<qint64>(expected, qint64(std::min<quint64>(quint64(toRowid) - quint64(fromRowid), quint64(std::numeric_limits<qint64>::max() - 1))) + 1);
    {
        // Every row takes at least a cell pointer, a header and a byte per column of its page.
        const qint64 fileBytes = QFileInfo(path).size();
        // Example: a 4000-byte file with 6 fields caps the estimate at 4000 / 10 = 400 rows.
        expected = std::min<qint64>(expected, fileBytes / (4 + qint64(fileFields.size())));
        // Each bound on its own: SQLite seeks a lone min() or max() of the row id, but scans
        // every row for the two together.
        Stmt span = prepare(db.get(), QStringLiteral("SELECT (SELECT min(rowid) FROM records WHERE rowid BETWEEN ?1 AND ?2),"
                                                     " (SELECT max(rowid) FROM records WHERE rowid BETWEEN ?1 AND ?2)"));
        sqlite3_bind_int64(span.get(), 1, fromRowid);
        sqlite3_bind_int64(span.get(), 2, toRowid);
        if (sqlite3_step(span.get()) == SQLITE_ROW && sqlite3_column_type(span.get(), 0) != SQLITE_NULL) {
            // Found bounds 5 and 54 cap the estimate at 50; a width too large for qint64 leaves it
            // uncapped.
            const quint64 width = quint64(sqlite3_column_int64(span.get(), 1)) - quint64(sqlite3_column_int64(span.get(), 0));
            if (width < quint64(std::numeric_limits<qint64>::max()))
                expected = std::min<qint64>(expected, qint64(width) + 1);
        } else {
            // No row lies in the range, so nothing is reserved.
            expected = 0;
        }
    }
    // Builds a fresh TableRows for each attempt, so a declined page walk leaves nothing behind in
    // the SQL result. Text columns get the field's size, and space is reserved only for 1 to
    // 2^31-1 rows.
    const auto sized = [&]() {
        TableRows rows;
        rows.columns.reserve(std::size_t(tableFields.size()));
        for (const FieldDef &f : tableFields)
            rows.columns.emplace_back(f.type, f.type == FieldType::Text ? f.size : 0);
        if (expected > 0 && expected < (qint64(1) << 31))
            for (Column &c : rows.columns)
                c.reserve(std::size_t(expected));
        return rows;
    };

    qint64 n = 0;
    {
        TableRows fromPages = sized();
        // A count that disagrees with the one stored is left to SQLite to confirm.
        if (readPages(db.get(), path, tableFields, fileNames, fromRowid, toRowid, fromPages, &n)
            && !(whole && countKnown && n != stored)) {
            fromPages.rowCount = int(n);
            return fromPages;
        }
    }

    TableRows result = sized();
    n = 0;
    // Rows in ascending rowid order, both range ends bound as parameters.
    Stmt stmt = prepare(db.get(), QStringLiteral("SELECT %1 FROM records WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
                                      .arg(select.join(u',')));
    sqlite3_bind_int64(stmt.get(), 1, fromRowid);
    sqlite3_bind_int64(stmt.get(), 2, toRowid);
    const int rowidColumn = int(select.size()) - 1;
    int step;
    while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ++n;
        for (std::size_t f = 0; f < result.columns.size(); ++f) {
            const int i = fileColumn[f];
            if (i < 0)
                result.columns[f].appendNull();
            else
                appendCell(result.columns[f], stmt.get(), i, tableFields[int(f)].name, rowidColumn);
        }
    }
    if (step != SQLITE_DONE)
        throw Error(QStringLiteral("arquivo danificado (%1)").arg(lastError(db.get())));
    // At 2^31 rows or more, the count no longer fits rowCount's int.
    if (n >= (qint64(1) << 31))
        throw Error(QStringLiteral("registros demais"));
    // Only a whole-file read is held to the stored count; a range read has nothing to compare
    // with.
    if (whole && countKnown && n != stored)
        throw Error(QStringLiteral("o arquivo informa %1 registros, mas contém %2").arg(stored).arg(n));
    result.rowCount = int(n);
    return result;
}

// Deletes temporaries of this path whose writing process no longer exists. A live process's file
// is kept, and so is any name whose pid part is not a number.
void TableFile::removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = u'.' + target.fileName() + u'.';
    const QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({prefix + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System)) {
        // ".NAME.<pid>-<random>.tmp": left by a save that was killed when its process is gone.
        bool ok = false;
        // Example: .orders.db.4242-0a1b2c3d.tmp gives pid 4242 once the prefix .orders.db. is cut
        // off.
        const qint64 pid = QStringView(name).mid(prefix.size()).split(u'-').front().toLongLong(&ok);
        if (ok && !platform::processExists(pid))
            QFile::remove(folder.filePath(name));
    }
}

// Fields come from the file only when the table has none; otherwise the table's own fields decide
// which columns are read.
void TableFile::load(Table &table, const QString &path)
{
    removeStaleTemporaries(path);
    if (table.storedFieldCount() == 0)
        table.setFields(fields(path));
    table.replaceRows(read(table.storedFields(), path));
}

// rowOrder, when given, names the physical row to write at each position and must have one entry
// per row. Rows are inserted without a rowid, so SQLite assigns new ones.
void TableFile::save(const Table &table, const QString &path, const std::vector<quint32> *rowOrder)
{
    if (rowOrder && rowOrder->size() != std::size_t(table.physicalRowCount()))
        throw Error(QStringLiteral("Erro ao gravar %1: ordem de registros incompleta").arg(path));
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // Unique per process and call: the pid plus 8 random hex digits, hidden by the leading dot.
    // This is the pattern removeStaleTemporaries() matches.
    const QString temp = Folders::file(folder, QStringLiteral(".%1.%2-%3.tmp")
                                                   .arg(target.fileName())
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QRandomGenerator::global()->generate(), 8, 16,
                                                        QLatin1Char('0')));
    // Every error from here on deletes the temporary file and names the target in native form.
    const auto fail = [&](const QString &reason) {
        QFile::remove(temp);
        return Error(QStringLiteral("Erro ao gravar %1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!QDir(folder).exists())
        throw fail(QStringLiteral("a pasta não existe"));
    // A leftover of a save that was killed must not be taken for a database.
    QFile::remove(temp);
    removeStaleTemporaries(path);

    {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        try {
            if (rc != SQLITE_OK)
                throw Error(raw ? lastError(raw) : QStringLiteral("não foi possível criar o arquivo"));
            noQuotedTexts(db.get());
            // The file only becomes the table once complete, so no journal is needed.
            exec(db.get(), QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN"));
            // Field positions are 0-based and give the order in which readFields() lists them
            // back.
            exec(db.get(), QStringLiteral("CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
                                          "CREATE TABLE fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                                          " type TEXT NOT NULL, size INTEGER NOT NULL)"));
            {
                Stmt info = prepare(db.get(), QStringLiteral("INSERT INTO info VALUES(?, ?)"));
                // The row count stored here is what read() later checks a whole-file read against.
                const QList<QPair<QString, QString>> entries = {
                    {QStringLiteral("format"), QString::number(FormatVersion)},
                    {QStringLiteral("table"), table.name()},
                    {QStringLiteral("rows"), QString::number(table.physicalRowCount())}};
                for (const auto &[key, value] : entries) {
                    const QByteArray k = key.toUtf8(), v = value.toUtf8();
                    sqlite3_bind_text(info.get(), 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(info.get(), 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                    if (sqlite3_step(info.get()) != SQLITE_DONE)
                        throw Error(lastError(db.get()));
                    sqlite3_reset(info.get());
                }
            }
            QStringList columns, marks;
            {
                Stmt def = prepare(db.get(), QStringLiteral("INSERT INTO fields VALUES(?, ?, ?, ?)"));
                for (int f = 0; f < table.storedFieldCount(); ++f) {
                    const FieldDef &fd = table.storedFields()[f];
                    const QByteArray name = fd.name.toUtf8(), type = fieldTypeName(fd.type).toUtf8();
                    sqlite3_bind_int(def.get(), 1, f);
                    sqlite3_bind_text(def.get(), 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(def.get(), 3, type.constData(), int(type.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int(def.get(), 4, fd.size);
                    if (sqlite3_step(def.get()) != SQLITE_DONE)
                        throw Error(lastError(db.get()));
                    sqlite3_reset(def.get());
                    static const char *sqlTypes[] = {"TEXT", "REAL", "INTEGER", "TEXT", "TEXT", "INTEGER", "BLOB"};
                    columns << quoted(fd.name) + u' ' + QLatin1String(sqlTypes[int(fd.type)]);
                    marks << QStringLiteral("?");
                }
            }
            // Created after the fields loop, so the statement lists every column; names are
            // quoted, so any name works.
            exec(db.get(), QStringLiteral("CREATE TABLE records(%1)").arg(columns.join(u',')));
            Stmt insert = prepare(db.get(), QStringLiteral("INSERT INTO records VALUES(%1)").arg(marks.join(u',')));
            QByteArray scratch;
            for (int i = 0; i < table.physicalRowCount(); ++i) {
                // Output position i takes physical row rowOrder[i]; without an order, rows go out
                // in physical order.
                const int row = rowOrder ? int((*rowOrder)[std::size_t(i)]) : i;
                for (int f = 0; f < table.storedFieldCount(); ++f) {
                    const Column &c = table.column(f);
                    const int p = f + 1;
                    if (c.isNull(std::size_t(row))) {
                        sqlite3_bind_null(insert.get(), p);
                        continue;
                    }
                    switch (c.type()) {
                    case FieldType::Text: {
                        const std::string_view v = c.utf8(std::size_t(row));
                        // The table is not changed during save(), so its bytes stay valid for as
                        // long as SQLite holds the binding without copying.
                        sqlite3_bind_text(insert.get(), p, v.data(), int(v.size()), SQLITE_STATIC);
                        break;
                    }
                    case FieldType::Real: sqlite3_bind_double(insert.get(), p, c.real(std::size_t(row))); break;
                    case FieldType::Integer: sqlite3_bind_int64(insert.get(), p, c.integer(std::size_t(row))); break;
                    case FieldType::Boolean: sqlite3_bind_int(insert.get(), p, c.boolean(std::size_t(row)) ? 1 : 0); break;
                    case FieldType::Date:
                        // SQLITE_TRANSIENT copies scratch at bind time, so reusing it for the next
                        // field does no harm.
                        scratch = formatIsoDate(c.date(std::size_t(row))).toLatin1();
                        sqlite3_bind_text(insert.get(), p, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT);
                        break;
                    case FieldType::DateTime:
                        scratch = formatIsoDateTime(c.dateTime(std::size_t(row))).toLatin1();
                        sqlite3_bind_text(insert.get(), p, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT);
                        break;
                    case FieldType::Binary: {
                        // b is a local object, so the blob is bound TRANSIENT and copied before b
                        // goes out of scope.
                        const QByteArray b = c.binary(std::size_t(row));
                        sqlite3_bind_blob(insert.get(), p, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    }
                }
                if (sqlite3_step(insert.get()) != SQLITE_DONE)
                    throw Error(lastError(db.get()));
                sqlite3_reset(insert.get());
            }
            // Finalizes the insert before COMMIT and close; sqlite3_close fails while any
            // statement is still open.
            insert.reset();
            exec(db.get(), QStringLiteral("COMMIT"));
        } catch (const Error &e) {
            // Closed before fail() removes the file, so the connection no longer holds it.
            db.reset();
            throw fail(e.message());
        }
        // Released from the unique_ptr so the result of the close can be checked; a failed close
        // is still completed by close_v2.
        sqlite3 *handle = db.release();
        if (sqlite3_close(handle) != SQLITE_OK) {
            sqlite3_close_v2(handle);
            throw fail(QStringLiteral("não foi possível fechar o arquivo"));
        }
    }

    QString reason;
    // The new file is synced before it replaces the target, and the folder is synced after.
    if (!platform::syncFile(temp, &reason))
        throw fail(reason);
    if (!platform::replaceFile(temp, path, &reason))
        throw fail(reason);
    platform::syncDirectory(folder);
}

} // namespace vorpex
