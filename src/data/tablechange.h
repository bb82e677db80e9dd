#pragma once

#include "data/table.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace vorpex {

class TDmDados;

// A change of one or more user tables that is written at once, all or nothing. Each table's
// rows and current row are kept when the change begins; save() writes every table's new file
// beside its old one and then puts them all in place through a journal of the user data
// folder (FileJournal), so a crash at any moment leaves every file old or every file new.
// When one cannot be written, every table goes back to its rows in memory, every file stays
// as it was and the error is returned.
class TableChange
{
public:
    TableChange(TDmDados &dm, std::initializer_list<Table *> tables);

    // Empty when every table was written; else the error to show.
    QString save();
    // Puts every table back as it was when the change began (memory only).
    void rollback();

private:
    struct Kept
    {
        Table *table = nullptr;
        std::vector<QVariantList> rows;
        int currentRowId = -1;
    };
    static void restore(const Kept &kept);

    TDmDados &m_dm;
    std::vector<Kept> m_kept;
};

// The edit buffer of a table's current row, to enter the same edit again after a failed save.
struct PendingEdit
{
    Table::State state = Table::State::Browse;
    int rowId = -1;
    QVariantList values;

    static PendingEdit of(const Table &table);
    void reenter(Table &table) const;
};

} // namespace vorpex
