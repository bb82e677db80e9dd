#pragma once

#include "data/table.h"

#include <QDate>
#include <QString>

namespace vorpex {

// One row of a table, handed from one part to another: the table and the row id. What it
// reads never depends on where the table's cursor stands, so the receiver may keep it while
// the lists move on (until the table is loaded again).
struct RowRef
{
    const Table *table = nullptr;
    int rowId = -1;

    bool isValid() const { return table && rowId >= 0 && rowId < table->physicalRowCount(); }

    // A field of the row by name; empty, 0 or null outside a valid row.
    QString text(const QString &field) const
    {
        return isValid() ? table->text(rowId, table->field(field)) : QString();
    }
    double real(const QString &field) const
    {
        return isValid() ? table->real(rowId, table->field(field)) : 0.0;
    }
    QDate date(const QString &field) const
    {
        return isValid() ? table->date(rowId, table->field(field)) : QDate();
    }
    bool isNull(const QString &field) const
    {
        return !isValid() || table->isNull(rowId, table->field(field));
    }

    friend bool operator==(const RowRef &, const RowRef &) = default;
};

} // namespace vorpex
