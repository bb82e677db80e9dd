/*
 * Keeps an in-memory table of typed columns, with calculated and lookup fields numbered after the
 * stored ones, sorted indexes, a visible row order and a cursor with an edit buffer. Values are
 * read by row id (the physical row in the columns) or, for the current row, by field name. A view
 * maps visible positions to row ids and is rebuilt lazily from the active index, the filter, the
 * master's current row or a query's row id list. Every change goes through touch(), which bumps
 * this table's generation (the key of lookup caches over it) and a process-wide epoch that voids
 * every table's cached calculated row. Indexes are sorted on demand and kept in step by taking a
 * row out before a change and putting it back after. A query table shares its source's column
 * objects and holds only row ids, so it is read-only and follows the source through rowsReset.
 */
#include "data/table.h"

#include "data/error.h"
#include "data/tablefile.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace vorpex {

namespace {
// Bumped by every change of any table: calculated values cached before it are stale.
std::atomic<quint64> s_calcEpoch{1};
} // namespace

// One sorted index. fields holds the stored field numbers of def's fields, in index order. order
// holds every row id sorted by those fields and is used only while dirty is false. Incremental
// updates skip a dirty index, and its next use sorts it in full.
struct Table::Index
{
    IndexDef def;
    std::vector<int> fields;
    std::vector<quint32> order;
    bool dirty = true;
};

// A lookup field. keyField is the key's field number in this table. rowByKey maps the key text of
// the other table's lookupKey column to the first row with that key. It is rebuilt whenever the
// other table's generation differs from builtGeneration, and the all-ones start value forces a
// build on first use.
struct Table::Lookup
{
    LookupFieldDef def;
    const Table *table = nullptr;
    int keyField = -1;
    mutable QHash<QString, int> rowByKey;
    mutable quint64 builtGeneration = ~quint64(0);
};

Table::Table(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
}

Table::~Table() = default;

// ---------------------------------------------------------------- structure

void Table::setFields(const QVector<FieldDef> &fields)
{
    // A query table leaves its source here: it gets its own columns below and drops its row id
    // list.
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        m_source = nullptr;
        m_rowIds.clear();
    }
    m_fields = fields;
    // Text columns are created with the field's size; other types get size 0.
    m_columns.clear();
    for (const FieldDef &f : fields)
        m_columns.push_back(std::make_shared<Column>(f.type, f.type == FieldType::Text ? f.size : 0));
    m_rowCount = 0;
    // Calculated fields, lookups and indexes belong to the old structure and must be added again
    // after this call.
    m_calcFields.clear();
    m_lookups.clear();
    m_indexes.clear();
    m_activeIndex.clear();
    m_fieldByName.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_fieldByName.insert(fields[i].name.toUpper(), i);
    m_state = State::Browse;
    touch();
    invalidateView();
    resetCursor(false);
}

void Table::addIndex(const IndexDef &def)
{
    auto index = std::make_unique<Index>();
    index->def = def;
    for (const QString &f : def.fields) {
        const int i = field(f);
        // Indexes cover stored fields only; an unknown name already throws from field().
        if (i >= storedFieldCount())
            throw Error(QStringLiteral("Índice %1: campo %2 não é armazenado").arg(def.name, f));
        index->fields.push_back(i);
    }
    m_indexes.push_back(std::move(index));
}

QStringList Table::indexNames() const
{
    QStringList names;
    for (const auto &index : m_indexes)
        names << index->def.name;
    return names;
}

const IndexDef *Table::indexDef(const QString &name) const
{
    Index *index = findIndex(name);
    return index ? &index->def : nullptr;
}

void Table::addCalcField(const CalcFieldDef &def)
{
    // The new calculated field takes the number after the last calculated one. E.g. with 10 stored
    // fields, 2 calculated and 1 lookup, it becomes 12 and the lookup moves from 12 to 13.
    m_calcFields.push_back(def);
    // Lookup fields come after calculated ones: renumber them.
    m_fieldByName.insert(def.name.toUpper(), storedFieldCount() + int(m_calcFields.size()) - 1);
    for (std::size_t i = 0; i < m_lookups.size(); ++i)
        m_fieldByName.insert(m_lookups[i]->def.name.toUpper(),
                             storedFieldCount() + int(m_calcFields.size()) + int(i));
}

void Table::addLookupField(const LookupFieldDef &def, const Table *lookupTable)
{
    auto lookup = std::make_unique<Lookup>();
    lookup->def = def;
    lookup->table = lookupTable;
    // The key field is resolved now, so it must already exist in this table; the other table's
    // fields are resolved on each read.
    lookup->keyField = field(def.keyField);
    m_lookups.push_back(std::move(lookup));
    // fieldCount() already counts the new lookup, so fieldCount() - 1 is its number.
    m_fieldByName.insert(def.name.toUpper(), fieldCount() - 1);
}

void Table::setCalcHandler(CalcHandler handler)
{
    m_calcHandler = std::move(handler);
    // Forgets the cached row so that the next read runs the new handler.
    m_calcRow = -1;
}

void Table::setMaster(Table *master, const QString &masterField, const QString &detailField)
{
    // Only one master at a time: the signals of the previous master are disconnected.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    // Master and detail field numbers are resolved once; unknown names throw.
    m_masterField = master ? master->field(masterField) : -1;
    m_detailField = master ? field(detailField) : -1;
    if (master) {
        // Any cursor move or reset of the master rebuilds this detail view and puts the cursor
        // back on its first row.
        connect(master, &Table::cursorMoved, this, &Table::onMasterChanged);
        connect(master, &Table::rowsReset, this, &Table::onMasterChanged);
    }
    onMasterChanged();
}

void Table::setQuerySource(Table *source)
{
    // Each field is bound by name to the source's column object itself, so writes to the source
    // show here; a name absent from the source throws.
    std::vector<std::shared_ptr<Column>> shared;
    for (const FieldDef &f : m_fields)
        shared.push_back(source->m_columns[std::size_t(source->field(f.name))]);
    m_columns = std::move(shared);
    m_source = source;
    // The row id list starts empty, so the query shows no rows until setRowIds is called.
    m_rowIds.clear();
    m_rowCount = source->physicalRowCount();
    connect(source, &Table::rowsReset, this, &Table::onSourceReset);
    touch();
    resetCursor(false);
}

void Table::setRowIds(std::vector<quint32> rowIds)
{
    // Row ids index the source's physical rows, and ids at or past its current count are dropped
    // in place. E.g. with 5 source rows, {2, 7, 4} keeps {2, 4} in that order.
    m_rowCount = m_source ? m_source->physicalRowCount() : m_rowCount;
    std::erase_if(rowIds, [&](quint32 id) { return id >= quint32(m_rowCount); });
    m_rowIds = std::move(rowIds);
    touch();
    resetCursor(false);
}

// Only a change in the source's row count re-checks the ids; a reset that keeps the count leaves
// them as they are.
void Table::onSourceReset()
{
    // The source changed under the query: keep only rows that still exist.
    if (m_source->physicalRowCount() != m_rowCount)
        setRowIds(std::move(m_rowIds));
}

void Table::checkWritable() const
{
    // Query tables share their columns with the source, so every write path that starts here
    // throws for them.
    if (m_source)
        throw Error(QStringLiteral("%1: a tabela é somente leitura").arg(name()));
}

int Table::fieldCount() const
{
    return storedFieldCount() + int(m_calcFields.size()) + int(m_lookups.size());
}

int Table::fieldIndex(const QString &name) const
{
    return m_fieldByName.value(name.toUpper(), -1);
}

int Table::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("%1: campo '%2' não encontrado").arg(this->name(), name));
    return i;
}

QString Table::fieldName(int f) const
{
    if (f < storedFieldCount())
        return m_fields[f].name;
    f -= storedFieldCount();
    if (f < m_calcFields.size())
        return m_calcFields[f].name;
    return m_lookups[std::size_t(f - m_calcFields.size())]->def.name;
}

FieldType Table::fieldType(int f) const
{
    if (f < storedFieldCount())
        return m_fields[f].type;
    f -= storedFieldCount();
    if (f < m_calcFields.size())
        return m_calcFields[f].type;
    return m_lookups[std::size_t(f - m_calcFields.size())]->def.type;
}

int Table::fieldSize(int f) const
{
    if (f < storedFieldCount())
        return m_fields[f].size;
    f -= storedFieldCount();
    if (f < m_calcFields.size())
        return m_calcFields[f].size;
    return m_lookups[std::size_t(f - m_calcFields.size())]->def.size;
}

QString Table::displayFormat(int f) const
{
    if (f < storedFieldCount())
        return m_fields[f].displayFormat;
    f -= storedFieldCount();
    if (f < m_calcFields.size())
        return m_calcFields[f].displayFormat;
    // Lookup fields carry no display format.
    return {};
}

bool Table::isCalculated(int f) const
{
    return f >= storedFieldCount() && f < storedFieldCount() + m_calcFields.size();
}

bool Table::isLookup(int f) const
{
    return f >= storedFieldCount() + m_calcFields.size() && f < fieldCount();
}

// ---------------------------------------------------------------- values by row id

namespace {
// Cuts a non-null Text value longer than size to its first size characters, e.g. size 3 turns
// "ABCDE" into "ABC". Other types, size 0 and nulls pass unchanged.
QVariant cutText(QVariant v, FieldType type, int size)
{
    if (type == FieldType::Text && size > 0 && !v.isNull()) {
        const QString s = v.toString();
        if (s.size() > size)
            return s.left(size);
    }
    return v;
}
} // namespace

QVariant Table::calcValue(int rowId, int calcIndex) const
{
    // With no handler, or no row, every calculated field reads as null.
    if (!m_calcHandler || rowId < 0)
        return {};
    const quint64 epoch = s_calcEpoch.load(std::memory_order_relaxed);
    // One row's calculated values are cached and reused until another row is read or any table
    // changes (the epoch moves).
    if (m_calcRow != rowId || m_calcEpoch != epoch) {
        // Row, epoch and an all-null list are set before the handler runs. A handler that reads
        // this row's calculated fields therefore gets nulls instead of running itself again.
        m_calcRow = rowId;
        m_calcEpoch = epoch;
        m_calcValues = QVariantList(m_calcFields.size());
        QVariantList values(m_calcFields.size());
        m_calcHandler(*this, rowId, values);
        // Whatever length the handler leaves, the list goes back to one value per calculated
        // field.
        values.resize(m_calcFields.size());
        for (int i = 0; i < values.size(); ++i)
            values[i] = cutText(values[i], m_calcFields[i].type, m_calcFields[i].size);
        m_calcValues = std::move(values);
    }
    // An index outside the list yields null.
    return m_calcValues.value(calcIndex);
}

QVariant Table::lookupValue(int rowId, int lookupIndex) const
{
    const Lookup &lookup = *m_lookups[std::size_t(lookupIndex)];
    // With no lookup table, no row or a null key in this row, the field reads as null.
    if (!lookup.table || rowId < 0 || isNull(rowId, lookup.keyField))
        return {};
    const Table &other = *lookup.table;
    // The other table's fields are found by name on each read, so an unknown lookupKey or
    // resultField gives null rather than an error.
    const int keyField = other.fieldIndex(lookup.def.lookupKey);
    const int resultField = other.fieldIndex(lookup.def.resultField);
    if (keyField < 0 || resultField < 0)
        return {};
    if (lookup.builtGeneration != other.generation()) {
        lookup.rowByKey.clear();
        const Column &keys = other.column(keyField);
        // The hash is built from the last row down, so for a repeated key the lowest row is
        // inserted last and wins. Rows with a null key are never found.
        for (int r = other.physicalRowCount() - 1; r >= 0; --r)
            if (!keys.isNull(std::size_t(r)))
                lookup.rowByKey.insert(keys.keyText(std::size_t(r)), r); // first row wins
        lookup.builtGeneration = other.generation();
    }
    // Keys match by their key text, not by typed value.
    const int found = lookup.rowByKey.value(column(lookup.keyField).keyText(std::size_t(rowId)), -1);
    if (found < 0)
        return {};
    return cutText(other.value(found, resultField), lookup.def.type, lookup.def.size);
}

bool Table::isNull(int rowId, int f) const
{
    // Stored fields ask the column; other fields are computed first, which runs the calculation or
    // lookup.
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->isNull(std::size_t(rowId));
    return value(rowId, f).isNull();
}

QVariant Table::value(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->value(std::size_t(rowId));
    f -= storedFieldCount();
    if (f < m_calcFields.size())
        return calcValue(rowId, f);
    return lookupValue(rowId, f - int(m_calcFields.size()));
}

QString Table::text(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->text(std::size_t(rowId));
    const QVariant v = value(rowId, f);
    // Computed doubles take the shortest text that reads back to the same value, and dates are
    // written day/month/year.
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

double Table::real(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->real(std::size_t(rowId));
    return value(rowId, f).toDouble();
}

qint64 Table::integer(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->integer(std::size_t(rowId));
    return value(rowId, f).toLongLong();
}

QDate Table::date(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->date(std::size_t(rowId));
    return value(rowId, f).toDate();
}

QDateTime Table::dateTime(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->dateTime(std::size_t(rowId));
    return value(rowId, f).toDateTime();
}

bool Table::boolean(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->boolean(std::size_t(rowId));
    return value(rowId, f).toBool();
}

QByteArray Table::binary(int rowId, int f) const
{
    if (f < storedFieldCount())
        return m_columns[std::size_t(f)]->binary(std::size_t(rowId));
    return value(rowId, f).toByteArray();
}

// Stored fields only: the field number indexes the columns directly.
std::string_view Table::utf8(int rowId, int storedField) const
{
    return m_columns[std::size_t(storedField)]->utf8(std::size_t(rowId));
}

// ---------------------------------------------------------------- changes

void Table::touch()
{
    // The generation keys the lookup caches of tables that read this one; the epoch voids every
    // table's cached calculated row.
    ++m_generation;
    s_calcEpoch.fetch_add(1, std::memory_order_relaxed);
}

void Table::invalidateCalculations()
{
    // Forces calculated fields to be recomputed without marking rows as changed, so lookup caches
    // over this table are kept.
    s_calcEpoch.fetch_add(1, std::memory_order_relaxed);
}

void Table::setValue(int rowId, int f, const QVariant &value)
{
    checkWritable();
    if (f >= storedFieldCount())
        throw Error(QStringLiteral("%1: o campo %2 não é armazenado").arg(name(), fieldName(f)));
    if (rowId < 0 || rowId >= m_rowCount)
        throw Error(QStringLiteral("%1: registro inexistente").arg(name()));
    // Only a field used by some index makes the row move in the index orders.
    bool indexed = false;
    for (const auto &index : m_indexes)
        indexed = indexed || std::find(index->fields.begin(), index->fields.end(), f) != index->fields.end();
    // The row leaves each clean index while its old value still places it, and goes back after the
    // write at the place of its new value.
    if (indexed)
        indexRemove(quint32(rowId));
    const bool ok = m_columns[std::size_t(f)]->set(std::size_t(rowId), value);
    // Reinsertion comes before the failure check, so the indexes keep the row even when the write
    // is refused.
    if (indexed)
        indexInsert(quint32(rowId));
    if (!ok)
        throw Error(QStringLiteral("Valor inválido para o campo %1: %2").arg(fieldName(f), value.toString()));
    touch();
    // A full reset is sent when the row may move, appear or vanish in the view: an indexed field,
    // a filter, a master or a built view. Otherwise only that row is reported as changed.
    const bool reorders = indexed || m_viewKind == ViewKind::Materialized || m_filter || m_master;
    invalidateView();
    if (reorders)
        emit rowsReset();
    else
        emit rowChanged(rowId);
}

int Table::appendRow(const QVariantList &values)
{
    checkWritable();
    if (values.size() > storedFieldCount())
        throw Error(QStringLiteral("%1: valores demais para um registro").arg(name()));
    // Every value is converted before any column grows, so a failing value throws while all
    // columns still have the same length.
    QVariantList converted(storedFieldCount());
    for (int f = 0; f < values.size(); ++f)
        if (!m_columns[std::size_t(f)]->convert(values[f], &converted[f]))
            throw Error(QStringLiteral("Valor inválido para o campo %1: %2").arg(fieldName(f), values[f].toString()));
    // Fields past the end of values stay null.
    for (int f = 0; f < storedFieldCount(); ++f) {
        m_columns[std::size_t(f)]->appendNull();
        m_columns[std::size_t(f)]->set(std::size_t(m_rowCount), converted[f]);
    }
    // The new row id is the old row count; the cursor does not move to it.
    const int rowId = m_rowCount++;
    indexInsert(quint32(rowId));
    touch();
    invalidateView();
    emit rowsReset();
    return rowId;
}

void Table::removeRow(int rowId)
{
    checkWritable();
    if (rowId < 0 || rowId >= m_rowCount)
        return;
    // Erasing from the columns shifts later rows down, so every later id in the clean indexes
    // drops by one. E.g. removing row 2 turns ids 3 and 4 into 2 and 3.
    indexRemove(quint32(rowId));
    for (auto &index : m_indexes)
        if (!index->dirty)
            for (quint32 &id : index->order)
                if (id > quint32(rowId))
                    --id;
    for (auto &column : m_columns)
        column->erase(std::size_t(rowId));
    --m_rowCount;
    // The current id follows the same shift. A removed current row becomes -1, so ensureView picks
    // the row now at its old position, clamped to the end.
    const int oldCurrent = m_currentRowId;
    if (m_currentRowId == rowId)
        m_currentRowId = -1; // the row that takes its position becomes current
    else if (m_currentRowId > rowId)
        --m_currentRowId;
    touch();
    invalidateView();
    // The view is rebuilt before the signals, so listeners see the new cursor. cursorMoved goes
    // out whenever the current id changed, a mere shift included.
    ensureView();
    emit rowsReset();
    if (m_currentRowId != oldCurrent)
        emit cursorMoved();
}

void Table::clear()
{
    // For a query only the row ids go; the source rows stay.
    if (m_source) {
        setRowIds({});
        return;
    }
    for (auto &column : m_columns)
        column->clear();
    m_rowCount = 0;
    m_state = State::Browse;
    markIndexesDirty();
    touch();
    invalidateView();
    resetCursor(false);
}

void Table::reserveRows(int rows)
{
    for (auto &column : m_columns)
        column->reserve(std::size_t(rows));
}

void Table::finishBulkLoad(int rowCount)
{
    // Every column must hold exactly rowCount rows, or the load is refused before the new count is
    // taken.
    for (const auto &column : m_columns)
        if (column->rowCount() != std::size_t(rowCount))
            throw Error(QStringLiteral("%1: carga incompleta").arg(name()));
    m_rowCount = rowCount;
    m_state = State::Browse;
    // Indexes are sorted on their next use, not here.
    markIndexesDirty();
    touch();
    invalidateView();
    resetCursor(false);
}

void Table::replaceRows(TableRows &&rows)
{
    checkWritable();
    // The replacement needs one column per stored field, each of the field's type and each with
    // rowCount rows.
    if (int(rows.columns.size()) != storedFieldCount())
        throw Error(QStringLiteral("%1: estrutura incompatível").arg(name()));
    for (int f = 0; f < storedFieldCount(); ++f)
        if (rows.columns[std::size_t(f)].type() != m_fields[f].type
            || rows.columns[std::size_t(f)].rowCount() != std::size_t(rows.rowCount))
            throw Error(QStringLiteral("%1: estrutura incompatível").arg(name()));
    // Replace contents, not column objects: queries over this table share them.
    for (int f = 0; f < storedFieldCount(); ++f)
        *m_columns[std::size_t(f)] = std::move(rows.columns[std::size_t(f)]);
    m_rowCount = rows.rowCount;
    // The moved-from rows are left empty, with a zero count.
    rows.columns.clear();
    rows.rowCount = 0;
    m_state = State::Browse;
    markIndexesDirty();
    touch();
    resetCursor(false);
}

// ---------------------------------------------------------------- indexes

Table::Index *Table::findIndex(const QString &name) const
{
    // Index names match case-insensitively, and the first match wins.
    for (const auto &index : m_indexes)
        if (index->def.name.compare(name, Qt::CaseInsensitive) == 0)
            return index.get();
    return nullptr;
}

int Table::compareRows(const Index &index, quint32 a, quint32 b) const
{
    // Fields compare in index order and the first difference decides; a descending index negates
    // each comparison.
    for (int f : index.fields) {
        const int c = m_columns[std::size_t(f)]->compare(a, b);
        if (c != 0)
            return index.def.descending ? -c : c;
    }
    return 0;
}

void Table::ensureSorted(Index &index) const
{
    if (!index.dirty)
        return;
    index.order.resize(std::size_t(m_rowCount));
    std::iota(index.order.begin(), index.order.end(), 0u);
    // Equal keys fall back to ascending row id, even in a descending index. This makes the order
    // total and lets indexInsert place a row exactly where a full sort would.
    const auto less = [&](quint32 a, quint32 b) {
        const int c = compareRows(index, a, b);
        return c < 0 || (c == 0 && a < b);
    };
    // Files are usually written in the order of their main index: check before sorting.
    if (!std::is_sorted(index.order.begin(), index.order.end(), less))
        std::sort(index.order.begin(), index.order.end(), less);
    index.dirty = false;
}

bool Table::isInIndexOrder(const QString &name) const
{
    Index *index = findIndex(name);
    if (!index)
        return false;
    ensureSorted(*index);
    // True only when the sorted order is the physical order, i.e. the i-th entry is row id i.
    for (std::size_t i = 0; i < index->order.size(); ++i)
        if (index->order[i] != i)
            return false;
    return true;
}

void Table::assumeIndexOrder(const QString &name)
{
    Index *index = findIndex(name);
    if (!index)
        return;
    // Marks the index as sorted in physical order without checking. The caller must know the rows
    // are already in index order, since binary searches over it rely on that.
    index->order.resize(std::size_t(m_rowCount));
    std::iota(index->order.begin(), index->order.end(), 0u);
    index->dirty = false;
}

void Table::markIndexesDirty()
{
    // Dirty orders are freed, not just flagged.
    for (auto &index : m_indexes) {
        index->dirty = true;
        index->order.clear();
        index->order.shrink_to_fit();
    }
}

void Table::indexInsert(quint32 rowId)
{
    for (auto &index : m_indexes) {
        // A dirty index is left alone, because its next use sorts all rows anyway.
        if (index->dirty)
            continue;
        const auto less = [&](quint32 a, quint32 b) {
            const int c = compareRows(*index, a, b);
            return c < 0 || (c == 0 && a < b);
        };
        // upper_bound with the same ordering as ensureSorted keeps the order sorted.
        index->order.insert(std::upper_bound(index->order.begin(), index->order.end(), rowId, less), rowId);
    }
}

void Table::indexRemove(quint32 rowId)
{
    for (auto &index : m_indexes) {
        if (index->dirty)
            continue;
        // The row is found by id with a linear scan, so the search does not depend on the row's
        // current values.
        const auto it = std::find(index->order.begin(), index->order.end(), rowId);
        if (it != index->order.end())
            index->order.erase(it);
    }
}

const std::vector<quint32> &Table::indexOrder(const QString &name) const
{
    Index *index = findIndex(name);
    if (!index)
        throw Error(QStringLiteral("%1: índice '%2' não encontrado").arg(this->name(), name));
    // The index is sorted on demand; the returned vector changes with later inserts, removals and
    // dirtying.
    ensureSorted(*index);
    return index->order;
}

bool Table::setActiveIndex(const QString &name)
{
    Index *index = nullptr;
    // An empty name clears the active index (physical order); an unknown name returns false and
    // changes nothing.
    if (!name.isEmpty()) {
        index = findIndex(name);
        if (!index)
            return false;
        ensureSorted(*index);
    }
    m_activeIndex = index ? index->def.name : QString();
    // The cursor stays on its row if that row is still visible.
    invalidateView();
    ensureView();
    emit rowsReset();
    return true;
}

// ---------------------------------------------------------------- visible order

void Table::setFilter(RowFilter filter)
{
    // A new or cleared filter puts the cursor back on the first visible row.
    m_filter = std::move(filter);
    invalidateView();
    resetCursor(false);
}

void Table::clearFilter()
{
    setFilter({});
}

void Table::refresh()
{
    // Re-runs the filter and master selection but keeps the current row while it is still visible.
    invalidateView();
    resetCursor(true);
}

void Table::invalidateView()
{
    // ensureView rebuilds the view lazily; the row-to-position map is voided with it.
    m_viewDirty = true;
    m_viewPositionValid = false;
}

void Table::ensureView() const
{
    if (!m_viewDirty)
        return;
    m_viewDirty = false;
    m_viewPositionValid = false;
    m_view.clear();

    // The active index is sorted first, because the views built below may walk its order.
    Index *active = m_activeIndex.isEmpty() ? nullptr : findIndex(m_activeIndex);
    if (active)
        ensureSorted(*active);

    // A query's view is its row id list, filtered and in list order; the active index does not
    // reorder it.
    if (m_source) {
        m_viewKind = ViewKind::Materialized;
        for (quint32 rowId : m_rowIds)
            if (!m_filter || m_filter(*this, int(rowId)))
                m_view.push_back(rowId);
    } else if (!m_master && !m_filter) {
        // With no master and no filter no list is built: positions map to row ids directly or
        // through the index order.
        m_viewKind = active ? ViewKind::IndexOrder : ViewKind::Identity;
    } else {
        m_viewKind = ViewKind::Materialized;
        const auto consider = [&](quint32 rowId) {
            if (!m_filter || m_filter(*this, int(rowId)))
                m_view.push_back(rowId);
        };
        if (m_master) {
            const int masterRow = m_master->currentRowId();
            // With no current master row, the detail view stays empty.
            if (masterRow >= 0) {
                const QVariant key = m_master->value(masterRow, m_masterField);
                const QString keyText = Column::keyTextOf(key);
                const Column &detail = *m_columns[std::size_t(m_detailField)];
                const auto visit = [&](quint32 rowId) {
                    // A null master key or null detail value never matches; other values match by
                    // key text.
                    if (!key.isNull() && !detail.isNull(rowId) && detail.keyText(rowId) == keyText)
                        consider(rowId);
                };
                // Fast path: an ascending active index led by the detail field, with master and
                // detail fields of the same type, holds the matching rows as one run. E.g. key 42
                // jumps by binary search to the first row with 42 and stops at the first row that
                // differs.
                if (active && !active->def.descending && active->fields.front() == m_detailField
                    && m_master->fieldType(m_masterField) == detail.type()) {
                    auto it = std::lower_bound(active->order.begin(), active->order.end(), key,
                                               [&](quint32 row, const QVariant &k) { return detail.compareToKey(row, k) < 0; });
                    for (; it != active->order.end() && detail.compareToKey(*it, key) == 0; ++it)
                        visit(*it);
                } else if (active) {
                    for (quint32 rowId : active->order)
                        visit(rowId);
                } else {
                    for (int r = 0; r < m_rowCount; ++r)
                        visit(quint32(r));
                }
            }
        } else if (active) {
            for (quint32 rowId : active->order)
                consider(rowId);
        } else {
            for (int r = 0; r < m_rowCount; ++r)
                consider(quint32(r));
        }
    }

    // Keep the current row when it is still visible, else the row now at its position.
    const int count = rowCount();
    // With nothing visible, there is no current row.
    if (count == 0) {
        m_position = -1;
        m_currentRowId = -1;
        return;
    }
    int pos = m_currentRowId >= 0 ? positionOf(m_currentRowId) : -1;
    // The row is no longer visible, so the old position is clamped: position 7 with only 5 visible
    // rows becomes position 4.
    if (pos < 0)
        pos = std::clamp(m_position, 0, count - 1);
    m_position = pos;
    m_currentRowId = rowIdAt(pos);
}

int Table::rowCount() const
{
    ensureView();
    switch (m_viewKind) {
    // Without a built list, every physical row is visible.
    case ViewKind::Identity: return m_rowCount;
    case ViewKind::IndexOrder: return m_rowCount;
    case ViewKind::Materialized: return int(m_view.size());
    }
    return 0;
}

int Table::rowIdAt(int position) const
{
    ensureView();
    switch (m_viewKind) {
    case ViewKind::Identity: return position >= 0 && position < m_rowCount ? position : -1;
    case ViewKind::IndexOrder: {
        const auto &order = findIndex(m_activeIndex)->order;
        return position >= 0 && std::size_t(position) < order.size() ? int(order[std::size_t(position)]) : -1;
    }
    case ViewKind::Materialized:
        return position >= 0 && std::size_t(position) < m_view.size() ? int(m_view[std::size_t(position)]) : -1;
    }
    return -1;
}

int Table::positionOf(int rowId) const
{
    ensureView();
    if (rowId < 0 || rowId >= m_rowCount)
        return -1;
    if (m_viewKind == ViewKind::Identity)
        return rowId;
    // The row-id-to-position map is built once per view and gives -1 for hidden rows; in identity
    // order the id is the position.
    if (!m_viewPositionValid) {
        const auto &order = m_viewKind == ViewKind::IndexOrder ? findIndex(m_activeIndex)->order : m_view;
        m_viewPosition.assign(std::size_t(m_rowCount), -1);
        for (std::size_t i = 0; i < order.size(); ++i)
            m_viewPosition[order[i]] = qint32(i);
        m_viewPositionValid = true;
    }
    return m_viewPosition[std::size_t(rowId)];
}

// ---------------------------------------------------------------- cursor

void Table::resetCursor(bool keepRow)
{
    // Without keepRow the cursor goes to the first visible row: current -1 with position 0 makes
    // ensureView choose position 0.
    const int old = m_currentRowId;
    if (!keepRow) {
        m_currentRowId = -1;
        m_position = 0;
    }
    invalidateView();
    ensureView();
    // Bof is set after every reset; eof only when nothing is visible.
    m_bof = true;
    m_eof = rowCount() == 0;
    emit rowsReset();
    // rowsReset always goes out; cursorMoved goes out when the cursor was dropped or its row
    // changed.
    if (!keepRow || old != m_currentRowId)
        emit cursorMoved();
}

// There is no bounds check here: an out-of-range position leaves no current row.
void Table::setCursor(int position, bool notify)
{
    const int old = m_currentRowId;
    m_position = position;
    m_currentRowId = rowIdAt(position);
    if (notify && old != m_currentRowId)
        emit cursorMoved();
}

int Table::position() const
{
    ensureView();
    return m_currentRowId >= 0 ? m_position : -1;
}

int Table::currentRowId() const
{
    ensureView();
    return m_currentRowId;
}

bool Table::setPosition(int position)
{
    const int count = rowCount();
    // An out-of-range position fails without moving the cursor.
    if (position < 0 || position >= count)
        return false;
    // Moving discards any pending edit or insert that has not been posted.
    if (m_state != State::Browse)
        cancel();
    m_bof = m_eof = false;
    setCursor(position, true);
    return true;
}

bool Table::moveToRow(int rowId)
{
    const int pos = positionOf(rowId);
    return pos >= 0 && setPosition(pos);
}

bool Table::first()
{
    // first() leaves bof true even on success, and sets eof only for an empty view; last() mirrors
    // this with eof and bof swapped.
    const bool ok = setPosition(0);
    m_bof = true;
    m_eof = !ok;
    return ok;
}

bool Table::last()
{
    const bool ok = setPosition(rowCount() - 1);
    m_eof = true;
    m_bof = !ok;
    return ok;
}

bool Table::next()
{
    const int pos = position();
    // At the last row, or with no current row, next() only sets eof.
    if (pos < 0 || pos + 1 >= rowCount()) {
        m_eof = true;
        return false;
    }
    setPosition(pos + 1);
    return true;
}

bool Table::prior()
{
    const int pos = position();
    if (pos <= 0) {
        m_bof = true;
        return false;
    }
    setPosition(pos - 1);
    return true;
}

void Table::onMasterChanged()
{
    // Rebuilds the detail rows for the master's new row and goes to the first of them.
    invalidateView();
    resetCursor(false);
}

// ---------------------------------------------------------------- current row by name

int Table::bufferField(const QString &name) const
{
    // While editing or inserting, stored fields read from the edit buffer; calculated and lookup
    // fields still read the stored row.
    if (m_state == State::Browse)
        return -1;
    const int f = field(name);
    return f < storedFieldCount() ? f : -1;
}

QVariant Table::value(const QString &name) const
{
    const int bf = bufferField(name);
    if (bf >= 0)
        return m_buffer.value(bf);
    const int f = field(name);
    // An insert has no stored row yet, so its non-buffer fields read as null.
    const int row = m_state == State::Insert ? -1 : currentRowId();
    if (row < 0)
        return {};
    return value(row, f);
}

bool Table::isNull(const QString &name) const
{
    return value(name).isNull();
}

QString Table::text(const QString &name) const
{
    const int f = field(name);
    const int row = currentRowId();
    // When browsing a row, the column's own text is used; otherwise the buffered or computed value
    // is converted, doubles in shortest form.
    if (m_state == State::Browse && row >= 0)
        return text(row, f);
    const QVariant v = value(name);
    return v.metaType().id() == QMetaType::Double ? QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest)
                                                   : v.toString();
}

double Table::real(const QString &name) const
{
    const int row = currentRowId();
    // Browsing with no current row gives 0 without resolving the name.
    if (m_state == State::Browse)
        return row >= 0 ? real(row, field(name)) : 0.0;
    return value(name).toDouble();
}

qint64 Table::integer(const QString &name) const
{
    const int row = currentRowId();
    if (m_state == State::Browse)
        return row >= 0 ? integer(row, field(name)) : 0;
    return value(name).toLongLong();
}

QDate Table::date(const QString &name) const
{
    const QVariant v = value(name);
    // A date-time value gives its date part; dateTime() below turns a date into that day at
    // midnight.
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Table::dateTime(const QString &name) const
{
    const QVariant v = value(name);
    return v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

bool Table::boolean(const QString &name) const
{
    return value(name).toBool();
}

// ---------------------------------------------------------------- editing

void Table::edit()
{
    checkWritable();
    // Calling edit() while already editing or inserting keeps the current buffer.
    if (m_state != State::Browse)
        return;
    const int row = currentRowId();
    if (row < 0)
        throw Error(QStringLiteral("%1: não há registro para editar").arg(name()));
    // The buffer starts as a copy of every stored value of the current row.
    m_buffer = QVariantList(storedFieldCount());
    for (int f = 0; f < storedFieldCount(); ++f)
        m_buffer[f] = value(row, f);
    m_state = State::Edit;
}

void Table::append()
{
    checkWritable();
    // A pending edit or insert is posted first, and that post may throw.
    if (m_state != State::Browse)
        post();
    m_buffer = QVariantList(storedFieldCount());
    m_state = State::Insert;
}

void Table::setField(const QString &name, const QVariant &value)
{
    if (m_state == State::Browse)
        throw Error(QStringLiteral("%1: a tabela não está em edição").arg(this->name()));
    const int f = field(name);
    if (f >= storedFieldCount())
        throw Error(QStringLiteral("%1: o campo %2 não é armazenado").arg(this->name(), fieldName(f)));
    QVariant converted;
    // The value is converted to the column's type now, so a value the column refuses throws here
    // rather than at post.
    if (!m_columns[std::size_t(f)]->convert(value, &converted))
        throw Error(QStringLiteral("Valor inválido para o campo %1: %2").arg(fieldName(f), value.toString()));
    m_buffer[f] = converted;
}

void Table::post()
{
    if (m_state == State::Browse)
        return;
    // State and buffer are cleared before writing, so if appendRow throws, the table is back in
    // browse mode and the buffered values are gone.
    const State state = m_state;
    const QVariantList buffer = m_buffer;
    m_state = State::Browse;
    m_buffer.clear();
    if (state == State::Insert) {
        const int rowId = appendRow(buffer);
        // The cursor moves to the new row only if that row is visible.
        moveToRow(rowId);
        return;
    }
    const int rowId = m_currentRowId;
    if (rowId < 0)
        return;
    // The same remove-then-insert as in setValue keeps the indexes sorted on the new values.
    indexRemove(quint32(rowId));
    for (int f = 0; f < storedFieldCount(); ++f)
        m_columns[std::size_t(f)]->set(std::size_t(rowId), buffer[f]);
    indexInsert(quint32(rowId));
    touch();
    invalidateView();
    emit rowsReset();
    // If the edited row no longer passes the filter or master, the cursor keeps its position,
    // clamped to the view.
    if (!moveToRow(rowId))
        resetCursor(true);
}

void Table::cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
}

void Table::deleteCurrent()
{
    // An unposted insert is only discarded; otherwise any pending edit is dropped and the current
    // row is removed.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    const int row = currentRowId();
    if (row >= 0)
        removeRow(row);
}

// ---------------------------------------------------------------- searching

bool Table::rowMatches(int rowId, const std::vector<int> &fields, const QVariantList &keys,
                       LocateOptions options) const
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int f = fields[i];
        const QVariant &key = keys[int(i)];
        if (f < storedFieldCount()) {
            const Column &c = *m_columns[std::size_t(f)];
            // Text matched by prefix or case-insensitively compares raw UTF-8. Prefix tests use
            // starts_with or its case-insensitive form; whole-value tests use the case-insensitive
            // comparison.
            if (c.type() == FieldType::Text && !key.isNull() && !c.isNull(std::size_t(rowId))
                && (options.partialKey || options.caseInsensitive)) {
                const QByteArray k = key.toString().toUtf8();
                const std::string_view kv(k.constData(), std::size_t(k.size()));
                const std::string_view v = c.utf8(std::size_t(rowId));
                if (options.partialKey) {
                    if (options.caseInsensitive ? !startsWithCaseInsensitive(v, kv) : !v.starts_with(kv))
                        return false;
                } else if (compareTextCaseInsensitive(v, kv) != 0) {
                    return false;
                }
            } else if (!c.equals(std::size_t(rowId), key)) {
                return false;
            }
        } else {
            // Calculated and lookup fields compare their key texts with Qt's case sensitivity.
            const QString v = Column::keyTextOf(value(rowId, f));
            const QString k = Column::keyTextOf(key);
            const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            if (options.partialKey ? !v.startsWith(k, cs) : v.compare(k, cs) != 0)
                return false;
        }
    }
    return true;
}

int Table::findRow(const QStringList &names, const QVariantList &values, LocateOptions options) const
{
    // Empty or mismatched lists of names and values find nothing; an unknown name throws.
    if (names.isEmpty() || names.size() != values.size())
        return -1;
    std::vector<int> fields;
    QVariantList keys;
    for (int i = 0; i < names.size(); ++i) {
        const int f = field(names[i]);
        fields.push_back(f);
        QVariant k = values[i];
        // A key that the column cannot convert can match no row.
        if (f < storedFieldCount() && !m_columns[std::size_t(f)]->convert(values[i], &k))
            return -1;
        keys << k;
    }
    ensureView();

    // Narrow the candidates with an ascending index that starts with the first field.
    Index *best = nullptr;
    const int f0 = fields.front();
    // An ascending index led by the first field narrows the search when that key is not null. The
    // active index is preferred; otherwise the first such index is used.
    if (f0 < storedFieldCount() && !keys.front().isNull()) {
        for (const auto &index : m_indexes)
            if (!index->def.descending && index->fields.front() == f0
                && (!best || index->def.name == m_activeIndex))
                best = index.get();
    }
    if (best) {
        ensureSorted(*best);
        const Column &c = *m_columns[std::size_t(f0)];
        const QVariant &k0 = keys.front();
        const bool prefix = options.partialKey && c.type() == FieldType::Text;
        const QByteArray k0utf8 = k0.toString().toUtf8();
        const std::string_view k0v(k0utf8.constData(), std::size_t(k0utf8.size()));
        // Text rows are ranged case-insensitively, with nulls first, and with partialKey any row
        // that starts with the key counts as equal. The run therefore holds every candidate, and
        // rowMatches then applies the exact options.
        const auto cmp = [&](quint32 row) {
            if (c.type() != FieldType::Text)
                return c.compareToKey(row, k0);
            if (c.isNull(row))
                return -1;
            const std::string_view v = c.utf8(row);
            if (prefix && startsWithCaseInsensitive(v, k0v))
                return 0;
            return compareTextCaseInsensitive(v, k0v);
        };
        // partition_point finds the first row of the run.
        auto it = std::partition_point(best->order.begin(), best->order.end(),
                                       [&](quint32 row) { return cmp(row) < 0; });
        // In this index's own order, the first match is also the first visible one. Otherwise the
        // match with the lowest visible position wins, and hidden rows are skipped.
        const bool sameOrder = m_viewKind == ViewKind::IndexOrder && best->def.name == m_activeIndex;
        int bestRow = -1, bestPos = -1;
        for (; it != best->order.end() && cmp(*it) == 0; ++it) {
            if (!rowMatches(int(*it), fields, keys, options))
                continue;
            if (sameOrder)
                return int(*it);
            const int pos = positionOf(int(*it));
            if (pos >= 0 && (bestPos < 0 || pos < bestPos)) {
                bestPos = pos;
                bestRow = int(*it);
            }
        }
        return bestRow;
    }

    // Without a usable index, the visible rows are scanned in order.
    const int count = rowCount();
    for (int pos = 0; pos < count; ++pos) {
        const int row = rowIdAt(pos);
        if (rowMatches(row, fields, keys, options))
            return row;
    }
    return -1;
}

int Table::findRowIn(const std::vector<quint32> &rows, const QStringList &names,
                     const QVariantList &values, LocateOptions options) const
{
    if (names.isEmpty() || names.size() != values.size())
        return -1;
    std::vector<int> fields;
    QVariantList keys;
    for (int i = 0; i < names.size(); ++i) {
        const int f = field(names[i]);
        fields.push_back(f);
        QVariant k = values[i];
        if (f < storedFieldCount() && !m_columns[std::size_t(f)]->convert(values[i], &k))
            return -1;
        keys << k;
    }
    // Searches only the given rows, in their order, whatever the view shows; ids past the row
    // count are skipped.
    for (const quint32 row : rows)
        if (int(row) < m_rowCount && rowMatches(int(row), fields, keys, options))
            return int(row);
    return -1;
}

bool Table::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    const int row = findRow(fields, values, options);
    // The found row must also be visible for the cursor to move, and moving drops any pending
    // edit.
    return row >= 0 && moveToRow(row);
}

bool Table::findKey(const QVariantList &values)
{
    const Index *active = findIndex(m_activeIndex);
    // The values match the first fields of the active index, so two values search its first two
    // fields. With no active index, or more values than fields, nothing is found.
    if (!active || values.isEmpty() || values.size() > active->def.fields.size())
        return false;
    return locate(active->def.fields.mid(0, values.size()), values);
}

std::size_t Table::memoryBytes() const
{
    std::size_t bytes = 0;
    for (const auto &column : m_columns)
        bytes += column->memoryBytes();
    for (const auto &index : m_indexes)
        bytes += index->order.capacity() * sizeof(quint32);
    // Counts reserved capacities, not sizes, including the view and its position map.
    return bytes + m_view.capacity() * sizeof(quint32) + m_viewPosition.capacity() * sizeof(qint32);
}

} // namespace vorpex
