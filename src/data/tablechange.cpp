#include "data/tablechange.h"

#include "data/dmdados.h"
#include "data/error.h"

namespace vorpex {

namespace {

QVariantList rowValues(const Table &t, int row)
{
    QVariantList values;
    values.reserve(t.storedFieldCount());
    for (int f = 0; f < t.storedFieldCount(); ++f)
        values << t.value(row, f);
    return values;
}

} // namespace

TableChange::TableChange(TDmDados &dm, std::initializer_list<Table *> tables)
    : m_dm(dm)
{
    for (Table *t : tables) {
        Kept kept;
        kept.table = t;
        kept.currentRowId = t->currentRowId();
        kept.rows.reserve(std::size_t(t->physicalRowCount()));
        for (int row = 0; row < t->physicalRowCount(); ++row)
            kept.rows.push_back(rowValues(*t, row));
        m_kept.push_back(std::move(kept));
    }
}

void TableChange::restore(const Kept &kept)
{
    Table &t = *kept.table;
    t.cancel();
    t.clear();
    for (const QVariantList &values : kept.rows)
        t.appendRow(values);
    if (kept.currentRowId < 0 || !t.moveToRow(kept.currentRowId))
        t.first();
}

void TableChange::rollback()
{
    for (const Kept &kept : m_kept)
        restore(kept);
}

QString TableChange::save()
{
    std::size_t written = 0;
    QString error;
    for (; written < m_kept.size(); ++written) {
        try {
            m_dm.saveUserTable(m_kept[written].table);
        } catch (const Error &e) {
            error = e.message();
            break;
        }
    }
    if (error.isEmpty())
        return {};
    rollback();
    for (std::size_t i = 0; i < written; ++i) {
        try {
            m_dm.saveUserTable(m_kept[i].table);
        } catch (const Error &e) {
            error += u'\n' + e.message();
        }
    }
    return error;
}

PendingEdit PendingEdit::of(const Table &table)
{
    PendingEdit p;
    p.state = table.state();
    p.rowId = table.currentRowId();
    if (p.state != Table::State::Browse)
        for (const FieldDef &f : table.storedFields())
            p.values << table.value(f.name);
    return p;
}

void PendingEdit::reenter(Table &table) const
{
    if (state == Table::State::Browse)
        return;
    if (state == Table::State::Insert) {
        table.append();
    } else {
        if (!table.moveToRow(rowId))
            return;
        table.edit();
    }
    const QVector<FieldDef> &fields = table.storedFields();
    for (int f = 0; f < fields.size() && f < values.size(); ++f)
        table.setField(fields[f].name, values[f]);
}

} // namespace vorpex
