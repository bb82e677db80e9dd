/*
 * Makes changes to several tables all or nothing. The constructor copies every row and the current
 * row id of each table, save() writes the tables' files, and on any failure rollback() rebuilds
 * every table from those copies. With a single table, save() uses the data module's one-file save;
 * with more, it stages each new file beside its target and lets a FileJournal move them in.
 * PendingEdit separately records a table's unsaved edit buffer so the same insert or edit can be
 * started again.
 */
#include "data/tablechange.h"

#include "data/dmdados.h"
#include "data/datalog.h"
#include "data/error.h"
#include "data/filejournal.h"
#include "data/tablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// Copies every physical row as values, so memory and time grow with the tables' size; the copy
// must be taken before any change is made.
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
    // A row id that no longer exists after the rebuild falls back to the first row.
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
    if (m_kept.size() == 1) {
        // One file is replaced in one step already.
        try {
            m_dm.saveUserTable(m_kept.front().table);
            return {};
        } catch (const Error &e) {
            rollback();
            return e.message();
        }
    }
    // Every new file is written beside its table's first; the journal then moves them all in,
    // so a crash at any moment leaves every file old or every file new.
    FileJournal journal(m_dm.folders().user());
    QStringList staged;
    QString error;
    for (const Kept &kept : m_kept) {
        try {
            const QString path = m_dm.userTablePath(kept.table);
            const QFileInfo target(path);
            // A hidden name beside the target, such as .items.db.novo for items.db; the first
            // failure stops the loop.
            const QString fresh = target.dir().filePath(u'.' + target.fileName() +
                                                        QStringLiteral(".novo"));
            TableFile::save(*kept.table, fresh);
            staged << fresh;
            journal.replace(fresh, path);
        } catch (const Error &e) {
            qCWarning(lcData).noquote() << "save of" << kept.table->name() << "failed:" << e.message();
            error = e.message();
            break;
        }
    }
    if (error.isEmpty())
        error = journal.commit();
    if (error.isEmpty())
        return {};
    // Only staged files are removed, and only on failure; then every table goes back to its kept
    // rows.
    for (const QString &path : std::as_const(staged))
        QFile::remove(path);
    rollback();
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
    // Values are set by position, up to the shorter of the field list and the recorded values.
    for (int f = 0; f < fields.size() && f < values.size(); ++f)
        table.setField(fields[f].name, values[f]);
}

} // namespace vorpex
