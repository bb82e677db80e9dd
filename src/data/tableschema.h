#pragma once

#include "data/fielddef.h"

#include <optional>

namespace vorpex {

// Where a table's file lives.
enum class TableFolder {
    Catalogue, // program folder + "Dados/<edition>/"
    User,      // documents folder + "/<edition>/", first copy in the catalogue folder
    Program,   // the program folder itself
    None       // not stored (a query over another table)
};

// The one definition of a table: fields, indexes, calculated and lookup fields, links.
struct TableSchema
{
    QString name;     // e.g. "TbProdutos"
    QString fileName; // e.g. "PRODUTO.FDS"
    TableFolder folder = TableFolder::Catalogue;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    QString activeIndex;
    QVector<CalcFieldDef> calcFields;
    QVector<LookupFieldDef> lookups;
    std::optional<MasterLinkDef> master;
    QString baseTable; // for a query: the table whose rows it lists

    const FieldDef *fieldDef(const QString &name) const;
};

// Every table of the program, in a fixed order.
const QVector<TableSchema> &tableSchemas();
const TableSchema *findSchema(const QString &tableName);
const TableSchema *findSchemaByFile(const QString &fileName); // case-insensitive

} // namespace vorpex

#include <functional>

namespace vorpex {
class Table;
// Gives the table the schema's fields, indexes and calculated fields; lookups and the
// master link are wired when tableByName is given and knows the other table.
void applySchema(Table &table, const TableSchema &schema,
                 const std::function<Table *(const QString &)> &tableByName = {});
} // namespace vorpex
