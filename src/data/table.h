#pragma once

#include "data/column.h"
#include "data/fielddef.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace vorpex {

class Table;
struct TableRows;

// Fills the calculated fields of one row, in the order they were added.
using CalcHandler = std::function<void(const Table &table, int rowId, QVariantList &values)>;
using RowFilter = std::function<bool(const Table &table, int rowId)>;

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // text fields match by prefix
};

// An in-memory table: typed columns, a current row, named indexes (one active),
// a filter, calculated and lookup fields computed on demand, and an optional master.
//
// Rows are addressed two ways: a row id (physical position, stable until a row is
// removed) and a position in the visible order (active index, master range, filter).
class Table : public QObject
{
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };

    explicit Table(const QString &name, QObject *parent = nullptr);
    ~Table() override;

    QString name() const { return objectName(); }

    // --- structure
    void setFields(const QVector<FieldDef> &fields); // drops all rows
    const QVector<FieldDef> &storedFields() const { return m_fields; }
    void addIndex(const IndexDef &index);
    QStringList indexNames() const;
    const IndexDef *indexDef(const QString &name) const;
    void addCalcField(const CalcFieldDef &field);
    void addLookupField(const LookupFieldDef &field, const Table *lookupTable);
    void setCalcHandler(CalcHandler handler);
    void setMaster(Table *master, const QString &masterField, const QString &detailField);
    Table *master() const { return m_master; }
    // Makes this table a read-only query over source: its stored fields (set before) read
    // the source's columns of the same names, and its rows are those given by setRowIds().
    void setQuerySource(Table *source);
    Table *querySource() const { return m_source; }
    void setRowIds(std::vector<quint32> rowIds);
    bool isReadOnly() const { return m_source != nullptr; }

    // Fields are numbered: stored fields, then calculated, then lookup fields.
    int fieldCount() const;
    int storedFieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // -1 when unknown (case-insensitive)
    int field(const QString &name) const;      // throws Error when unknown
    QString fieldName(int field) const;
    FieldType fieldType(int field) const;
    int fieldSize(int field) const;
    QString displayFormat(int field) const;
    bool isCalculated(int field) const;
    bool isLookup(int field) const;
    const Column &column(int storedField) const { return *m_columns[std::size_t(storedField)]; }

    // --- rows by id
    int physicalRowCount() const { return m_rowCount; }
    bool isNull(int rowId, int field) const;
    QVariant value(int rowId, int field) const;
    QString text(int rowId, int field) const;
    double real(int rowId, int field) const;
    qint64 integer(int rowId, int field) const;
    QDate date(int rowId, int field) const;
    QDateTime dateTime(int rowId, int field) const;
    bool boolean(int rowId, int field) const;
    QByteArray binary(int rowId, int field) const;
    std::string_view utf8(int rowId, int storedField) const;

    void setValue(int rowId, int field, const QVariant &value); // throws Error on a bad value
    int appendRow(const QVariantList &values = {});             // values by stored field
    void removeRow(int rowId);
    void clear();
    void reserveRows(int rows);
    // Bulk loading: append through columns, then finishBulkLoad().
    Column &bulkColumn(int storedField) { return *m_columns[std::size_t(storedField)]; }
    void finishBulkLoad(int rowCount);
    // Replaces every row with rows read for this table's stored fields.
    void replaceRows(TableRows &&rows);

    // --- visible order
    bool setActiveIndex(const QString &name); // empty name: physical order; false when unknown
    QString activeIndex() const { return m_activeIndex; }
    void setFilter(RowFilter filter);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    void refresh(); // re-evaluates the filter and master range
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    int rowIdAt(int position) const;
    int positionOf(int rowId) const; // -1 when not visible
    // Row ids in the order of a named index (not limited to visible rows).
    const std::vector<quint32> &indexOrder(const QString &name) const;
    // Whether the rows are stored in the order of that index (sorting it if needed).
    bool isInIndexOrder(const QString &name) const;
    // Takes the rows as stored in the order of that index, as a load image records it, so
    // making the index active needs no check.
    void assumeIndexOrder(const QString &name);

    // --- cursor
    int position() const;     // -1 when there is no current row
    int currentRowId() const; // -1 when there is no current row
    bool setPosition(int position);
    bool moveToRow(int rowId); // false when the row is not visible
    bool first();
    bool last();
    bool next();  // false at the end (eof becomes true)
    bool prior(); // false at the start (bof becomes true)
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // --- current row by field name (the edit buffer while editing)
    bool isNull(const QString &name) const;
    QVariant value(const QString &name) const;
    QString text(const QString &name) const;
    double real(const QString &name) const;
    qint64 integer(const QString &name) const;
    QDate date(const QString &name) const;
    QDateTime dateTime(const QString &name) const;
    bool boolean(const QString &name) const;

    // --- dataset-style editing of the current row
    State state() const { return m_state; }
    void edit();
    void append();
    void setField(const QString &name, const QVariant &value);
    void post();
    void cancel();
    void deleteCurrent();

    // --- searching
    // First visible row, in visible order, whose fields equal the values; moves there.
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    // Same without moving; returns the row id or -1.
    int findRow(const QStringList &fields, const QVariantList &values, LocateOptions options = {}) const;
    // First of the given rows, in their order, whose fields equal the values (a list's own
    // order); the table's view is not consulted. Returns the row id or -1.
    int findRowIn(const std::vector<quint32> &rows, const QStringList &fields,
                  const QVariantList &values, LocateOptions options = {}) const;
    // Exact lookup on the fields of the active index; moves to the first match.
    bool findKey(const QVariantList &values);

    // Lets calculated fields be computed afresh after something they depend on changed.
    static void invalidateCalculations();
    quint64 generation() const { return m_generation; }
    std::size_t memoryBytes() const;

signals:
    void cursorMoved();
    void rowsReset();
    void rowChanged(int rowId);

private:
    struct Index;
    struct Lookup;

    void touch();
    Index *findIndex(const QString &name) const;
    void ensureSorted(Index &index) const;
    int compareRows(const Index &index, quint32 a, quint32 b) const;
    void indexInsert(quint32 rowId);
    void indexRemove(quint32 rowId);
    void markIndexesDirty();
    void ensureView() const;
    void invalidateView();
    void resetCursor(bool keepRow);
    void setCursor(int position, bool notify);
    QVariant calcValue(int rowId, int calcIndex) const;
    QVariant lookupValue(int rowId, int lookupIndex) const;
    int bufferField(const QString &name) const;
    bool rowMatches(int rowId, const std::vector<int> &fields, const QVariantList &keys,
                    LocateOptions options) const;
    void onMasterChanged();
    void onSourceReset();
    void checkWritable() const;

    QVector<FieldDef> m_fields;
    std::vector<std::shared_ptr<Column>> m_columns;
    QVector<CalcFieldDef> m_calcFields;
    std::vector<std::unique_ptr<Lookup>> m_lookups;
    QHash<QString, int> m_fieldByName; // upper-case name
    int m_rowCount = 0;
    quint64 m_generation = 0;

    std::vector<std::unique_ptr<Index>> m_indexes;
    QString m_activeIndex;
    RowFilter m_filter;

    Table *m_source = nullptr;
    std::vector<quint32> m_rowIds; // rows of a query, in its order

    Table *m_master = nullptr;
    int m_masterField = -1;
    int m_detailField = -1;

    // Visible order: identity, the active index itself, or a list of its own.
    enum class ViewKind { Identity, IndexOrder, Materialized };
    // A query's own order counts as Materialized.
    mutable bool m_viewDirty = true;
    mutable ViewKind m_viewKind = ViewKind::Identity;
    mutable std::vector<quint32> m_view;
    mutable std::vector<qint32> m_viewPosition; // row id -> position, built on demand
    mutable bool m_viewPositionValid = false;

    mutable int m_currentRowId = -1;
    mutable int m_position = -1;
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Browse;
    QVariantList m_buffer;

    CalcHandler m_calcHandler;
    mutable int m_calcRow = -1;
    mutable quint64 m_calcEpoch = 0;
    mutable QVariantList m_calcValues;
};

} // namespace vorpex
