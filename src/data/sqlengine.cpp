/*
 * Lets SQLite queries read the program's in-memory tables. A virtual-table module maps each
 * registered Table to an SQL table whose rows are the table's physical rows, read in place through
 * cursors that walk row positions. open() creates an in-memory connection and installs the module
 * with the name-to-table hash as its context. registerTable() creates a temp virtual table whose
 * constructor looks the table up in that hash, so a table must be in the hash before its CREATE
 * runs. query() and selectRowIds() prepare, bind and step statements, turning SQLite values into
 * QVariants or row ids.
 */
#include "data/sqlengine.h"

#include "data/datevalue.h"
#include "data/error.h"
#include "data/table.h"

#include <sqlite3.h>

#include <cstring>

namespace vorpex {

namespace {

// ---------------------------------------------------------------- virtual table module

struct VTab
{
    // base must stay the first member: SQLite hands back the sqlite3_vtab pointer, and the
    // callbacks cast it to VTab.
    sqlite3_vtab base;
    Table *table;
};

struct VCursor
{
    // Same layout rule as VTab: the cursor pointer SQLite passes back is cast to VCursor.
    sqlite3_vtab_cursor base;
    // row is the current physical row position and end is one past the last row to visit; row
    // doubles as the SQL rowid.
    qint64 row;
    qint64 end;
    // Holds the formatted date text of the current column value.
    QByteArray scratch;
};

// Wraps an identifier in double quotes, doubling any quote inside: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Serves both CREATE and connect. argv[3] is the first module argument, the quoted table name
// registerTable() passes, so quotes are stripped before the lookup in the hash given as aux. Only
// stored fields are declared, so column i here is the table's column i in vtColumn.
int vtConnect(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **out, char **err)
{
    auto *tables = static_cast<QHash<QString, Table *> *>(aux);
    const QString name = argc > 3 ? QString::fromUtf8(argv[3]).remove(u'"').remove(u'\'') : QString();
    Table *table = tables->value(name);
    if (!table) {
        *err = sqlite3_mprintf("tabela %s não registrada", name.toUtf8().constData());
        return SQLITE_ERROR;
    }
    QStringList columns;
    for (const FieldDef &f : table->storedFields()) {
        // Indexed by the numeric value of the field's type, so its order must follow the FieldType
        // enumerators.
        static const char *types[] = {"TEXT", "REAL", "INTEGER", "TEXT", "TEXT", "INTEGER", "BLOB"};
        columns << quoted(f.name) + u' ' + QLatin1String(types[int(f.type)]);
    }
    // sqlite3_declare_vtab ignores the table name written here; only the column list matters.
    const QByteArray ddl = QStringLiteral("CREATE TABLE x(%1)").arg(columns.join(u',')).toUtf8();
    const int rc = sqlite3_declare_vtab(db, ddl.constData());
    if (rc != SQLITE_OK)
        return rc;
    // Freed by vtDisconnect, which also serves as xDestroy.
    auto *vt = new VTab{};
    vt->table = table;
    *out = &vt->base;
    return SQLITE_OK;
}

int vtDisconnect(sqlite3_vtab *vt)
{
    delete reinterpret_cast<VTab *>(vt);
    return SQLITE_OK;
}

int vtBestIndex(sqlite3_vtab *vt, sqlite3_index_info *info)
{
    const Table *table = reinterpret_cast<VTab *>(vt)->table;
    // A rowid equality is answered directly; everything else is a full scan.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.usable && c.iColumn == -1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            // argvIndex 1 delivers the compared value as argv[0] of vtFilter. omit tells SQLite
            // not to recheck it, so vtFilter must select exactly that row.
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    info->idxNum = 0;
    // For a full scan the row count is the estimate, at least 1 so an empty table still gets a
    // positive cost.
    info->estimatedRows = std::max(1, table->physicalRowCount());
    info->estimatedCost = double(info->estimatedRows);
    return SQLITE_OK;
}

int vtOpen(sqlite3_vtab *, sqlite3_vtab_cursor **out)
{
    auto *cursor = new VCursor{};
    *out = &cursor->base;
    return SQLITE_OK;
}

int vtClose(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<VCursor *>(cursor);
    return SQLITE_OK;
}

int vtFilter(sqlite3_vtab_cursor *base, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = reinterpret_cast<VCursor *>(base);
    const Table *table = reinterpret_cast<VTab *>(base->pVtab)->table;
    const qint64 count = table->physicalRowCount();
    // Rowid lookup: an integer inside [0, count) visits just that row, so rowid 5 in a 10-row
    // table gives row 5, end 6. Anything else, such as 12 in that table or 5.5, sets row = end =
    // count, so the scan is empty.
    if (idxNum == 1 && argc == 1) {
        const qint64 id = sqlite3_value_int64(argv[0]);
        const bool valid = sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && id >= 0 && id < count;
        cursor->row = valid ? id : count;
        cursor->end = valid ? id + 1 : count;
    } else {
        // Full scan over every physical row position, 0 to count-1.
        cursor->row = 0;
        cursor->end = count;
    }
    return SQLITE_OK;
}

int vtNext(sqlite3_vtab_cursor *base)
{
    ++reinterpret_cast<VCursor *>(base)->row;
    return SQLITE_OK;
}

int vtEof(sqlite3_vtab_cursor *base)
{
    const auto *cursor = reinterpret_cast<VCursor *>(base);
    return cursor->row >= cursor->end;
}

// Reads column i of the current row straight from the Table; a null of any type comes back as SQL
// NULL.
int vtColumn(sqlite3_vtab_cursor *base, sqlite3_context *ctx, int i)
{
    auto *cursor = reinterpret_cast<VCursor *>(base);
    const Table *table = reinterpret_cast<VTab *>(base->pVtab)->table;
    const Column &c = table->column(i);
    const std::size_t row = std::size_t(cursor->row);
    if (c.isNull(row)) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    switch (c.type()) {
    case FieldType::Text: {
        const std::string_view v = c.utf8(row);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view into the column need not
        // outlive the call.
        sqlite3_result_text(ctx, v.data(), int(v.size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldType::Real: sqlite3_result_double(ctx, c.real(row)); break;
    case FieldType::Integer: sqlite3_result_int64(ctx, c.integer(row)); break;
    case FieldType::Boolean: sqlite3_result_int(ctx, c.boolean(row) ? 1 : 0); break;
    case FieldType::Date:
        // Dates and date-times go out as ISO text, the same form bind() uses for QDate and
        // QDateTime parameters, so columns and parameters compare as equal texts.
        cursor->scratch = formatIsoDate(c.date(row)).toLatin1();
        sqlite3_result_text(ctx, cursor->scratch.constData(), int(cursor->scratch.size()), SQLITE_TRANSIENT);
        break;
    case FieldType::DateTime:
        cursor->scratch = formatIsoDateTime(c.dateTime(row)).toLatin1();
        sqlite3_result_text(ctx, cursor->scratch.constData(), int(cursor->scratch.size()), SQLITE_TRANSIENT);
        break;
    case FieldType::Binary: {
        const QByteArray b = c.binary(row);
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return SQLITE_OK;
}

// The rowid is the physical row position, the id selectRowIds() returns.
int vtRowid(sqlite3_vtab_cursor *base, sqlite3_int64 *rowid)
{
    *rowid = reinterpret_cast<VCursor *>(base)->row;
    return SQLITE_OK;
}

// Every callback not set here stays null after the memset. Create and connect share vtConnect
// because the table has no storage of its own to create or drop.
sqlite3_module makeModule()
{
    sqlite3_module m;
    std::memset(&m, 0, sizeof m);
    m.iVersion = 1;
    m.xCreate = vtConnect;
    m.xConnect = vtConnect;
    m.xBestIndex = vtBestIndex;
    m.xDisconnect = vtDisconnect;
    m.xDestroy = vtDisconnect;
    m.xOpen = vtOpen;
    m.xClose = vtClose;
    m.xFilter = vtFilter;
    m.xNext = vtNext;
    m.xEof = vtEof;
    m.xColumn = vtColumn;
    m.xRowid = vtRowid;
    return m;
}

// Static so the module outlives any connection that registered it by pointer.
const sqlite3_module s_module = makeModule();

// ---------------------------------------------------------------- statements

struct Statement
{
    // Finalized on scope exit, also when prepare or bind throws midway.
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void bind(sqlite3 *db, sqlite3_stmt *stmt, const QVariantList &params)
{
    // The parameter count must match the statement exactly; extra or missing values raise Error
    // before anything is bound.
    if (params.size() != sqlite3_bind_parameter_count(stmt))
        throw Error(QStringLiteral("número de parâmetros incorreto: %1 em vez de %2")
                        .arg(params.size())
                        .arg(sqlite3_bind_parameter_count(stmt)));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // SQLite parameters are numbered from 1.
        const int p = i + 1;
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, p);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt, p, v.toDouble()); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            // Booleans and all integer types are bound as 64-bit integers: true binds 1.
            case QMetaType::Bool: rc = sqlite3_bind_int64(stmt, p, v.toLongLong()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, p, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                QString text;
                // Dates use the same ISO formatting as vtColumn's output; any other type is bound
                // as its QVariant text.
                if (v.metaType().id() == QMetaType::QDate)
                    text = formatIsoDate(v.toDate());
                else if (v.metaType().id() == QMetaType::QDateTime)
                    text = formatIsoDateTime(v.toDateTime());
                else
                    text = v.toString();
                const QByteArray t = text.toUtf8();
                // SQLITE_TRANSIENT copies t, which dies at the end of this block.
                rc = sqlite3_bind_text(stmt, p, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

void prepare(sqlite3 *db, const QString &sql, const QVariantList &params, Statement &out)
{
    if (!db)
        throw Error(QStringLiteral("conexão SQL local não aberta"));
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &out.stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    bind(db, out.stmt, params);
}

} // namespace

SqlEngine::SqlEngine() = default;

SqlEngine::~SqlEngine()
{
    close();
}

// Opening twice does nothing. NOMUTEX leaves the connection without its own mutex, so only one
// thread at a time may use it.
void SqlEngine::open()
{
    if (m_db)
        return;
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        // The handle is closed even on failure, because sqlite3_open_v2 can return one along with
        // the error.
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(message);
    }
    // A double-quoted name that matches no column is an error, never a text.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // m_tables is the aux that vtConnect receives, so its address must stay fixed while the
    // connection lives. The null destructor leaves the hash to this object.
    sqlite3_create_module_v2(m_db, "vorpex_table", &s_module, &m_tables, nullptr);
    // "like" compares case and accents as written.
    sqlite3_exec(m_db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
}

void SqlEngine::close()
{
    if (!m_db)
        return;
    // close_v2 defers the actual close until any outstanding statements are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_tables.clear();
}

void SqlEngine::clearTables()
{
    if (!m_db)
        return;
    // Each DROP runs xDestroy and frees that table's VTab before the hash is emptied.
    for (const QString &name : m_tables.keys()) {
        const QByteArray sql = QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(quoted(name)).toUtf8();
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }
    m_tables.clear();
}

// Opens the connection on demand. A name already registered only has its hash entry repointed; no
// new SQL table is created.
void SqlEngine::registerTable(Table *table)
{
    open();
    const QString name = table->name();
    if (m_tables.contains(name)) {
        m_tables.insert(name, table);
        return;
    }
    m_tables.insert(name, table);
    const QByteArray sql = QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING vorpex_table(%1)").arg(quoted(name)).toUtf8();
    char *message = nullptr;
    // On failure the entry is removed again, so the hash holds only names with a live SQL table.
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        m_tables.remove(name);
        throw Error(text);
    }
}

SqlEngine::Result SqlEngine::query(const QString &sql, const QVariantList &params)
{
    Statement s;
    prepare(m_db, sql, params, s);
    Result result;
    const int columns = sqlite3_column_count(s.stmt);
    for (int i = 0; i < columns; ++i)
        result.columns << QString::fromUtf8(sqlite3_column_name(s.stmt, i));
    int rc;
    // Steps until done; any result code other than DONE after the rows is thrown as an Error with
    // SQLite's message.
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(s.stmt, i)) {
            // Integers come back as qint64, reals as double, text as QString, blobs as QByteArray,
            // and NULL as an invalid QVariant.
            case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(s.stmt, i))); break;
            case SQLITE_FLOAT: row << sqlite3_column_double(s.stmt, i); break;
            case SQLITE_TEXT:
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, i)),
                                         sqlite3_column_bytes(s.stmt, i));
                break;
            case SQLITE_BLOB:
                row << QByteArray(static_cast<const char *>(sqlite3_column_blob(s.stmt, i)),
                                  sqlite3_column_bytes(s.stmt, i));
                break;
            default: row << QVariant(); break;
            }
        }
        result.rows << row;
    }
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
    return result;
}

std::vector<quint32> SqlEngine::selectRowIds(const QString &sql, const QVariantList &params)
{
    Statement s;
    prepare(m_db, sql, params, s);
    std::vector<quint32> ids;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
        ids.push_back(quint32(sqlite3_column_int64(s.stmt, 0)));
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
    return ids;
}

} // namespace vorpex
