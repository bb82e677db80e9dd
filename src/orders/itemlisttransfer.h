#pragma once

#include "orders/ordermessages.h"

#include <QString>
#include <QStringList>

namespace vorpex {

class CurrentOrder;
class TDmDados;

struct ItemListImport
{
    bool imported = false;
    OrderMessage message; // the counts (information), or why nothing was imported (error)
    int linhas = 0;       // lines of the file
    int processados = 0;  // lines whose product is in the catalogue
    QStringList timing;   // the diagnostic messages, when they are on
};

struct ItemListExport
{
    bool exported = false;
    OrderMessage message;
    int itens = 0;
};

// Folders of the item list files: the import dialog starts in "txt" below the program folder;
// a copy of each imported file is kept in "TXT" below it.
QString itemListFolder(const TDmDados &dm);
QString itemListBackupFolder(const TDmDados &dm);

// "Importar itens", after OrderQuestions::import(): every line of the file whose product is in
// the catalogue becomes an item priced for the chosen seller (PrecoCompra); a product already
// in the order takes the file's quantity. The whole file is checked first: a malformed line
// imports nothing. The item file is written; the imported file is then copied as
// "<name>.bkp" into backupFolder, where a "<name>.txt" is deleted once the copy is made (a
// failed copy is ignored).
ItemListImport importItemList(CurrentOrder &order, const QString &path,
                              const QString &backupFolder);

// "Exportar itens": one line per item of the current order, written whole or not at all.
ItemListExport exportItemList(const CurrentOrder &order, const QString &path);

} // namespace vorpex
