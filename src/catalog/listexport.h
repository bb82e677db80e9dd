#pragma once

#include <QString>
#include <QStringList>

namespace vorpex {

class Table;

// Who the list is exported for: the account's user type (TipoUsu) and the settings margin
// (TbMain.MARGEM, percent, 0 for none).
struct ListExportAccount
{
    QString tipoUsu;
    double margem = 0;
};

struct ListExportResult
{
    bool ok = false;
    int rowsWritten = 0; // product rows, the title row not counted
    QString error;       // what went wrong, for the record; the user sees a fixed message
};

// The title row: code, description, application and group, then "Valor Normal" and
// "Valor Promoc." for a representative, "Valor Venda" for any other account with a margin.
QStringList listExportTitles(const ListExportAccount &account);

// The cells of one row of the result list (TbFiltro, or a table with its fields), as text:
// prices "##,##0.00", the sale value from the promotional wholesale price when the item is
// on promotion (Exp_OkLoja not blank), increased by the margin.
QStringList listExportRow(const Table &list, int rowId, const ListExportAccount &account);

// Writes the title row and the list's visible rows, in its order, as a spreadsheet file
// (.xlsx) at path. Every cell is a text cell, so codes keep their leading zeros. When a
// row cannot be written the file keeps the rows written before it and the result is false.
ListExportResult writeListWorkbook(const Table &list, const ListExportAccount &account,
                                   const QString &path);

} // namespace vorpex
