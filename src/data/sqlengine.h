#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

struct sqlite3;

namespace vorpex {

class Table;

// The local SQL engine: an in-memory SQLite connection that sees registered in-memory
// tables as SQL tables of the same name (virtual tables reading the rows in place).
// A table's SQL rowid is its row id. Values typed by the user are always bound as
// parameters (?1, :name), never pasted into the SQL text.
class SqlEngine
{
public:
    struct Result
    {
        QStringList columns;
        QVector<QVariantList> rows;
    };

    SqlEngine();
    ~SqlEngine();
    SqlEngine(const SqlEngine &) = delete;
    SqlEngine &operator=(const SqlEngine &) = delete;

    void open();
    bool isOpen() const { return m_db != nullptr; }
    void close();

    void clearTables();
    void registerTable(Table *table);
    QStringList tableNames() const { return m_tables.keys(); }
    Table *registeredTable(const QString &name) const { return m_tables.value(name); }

    // Runs a query and returns every row; dates come back as ISO texts unless the
    // caller converts them. Throws Error with SQLite's message on failure.
    Result query(const QString &sql, const QVariantList &params = {});
    // Runs a query whose first column is a row id and returns those ids in order.
    std::vector<quint32> selectRowIds(const QString &sql, const QVariantList &params = {});

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    QHash<QString, Table *> m_tables;
};

} // namespace vorpex
