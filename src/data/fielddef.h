#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace vorpex {

enum class FieldType : quint8 { Text, Real, Integer, Date, DateTime, Boolean, Binary };

QString fieldTypeName(FieldType type);
bool fieldTypeFromName(const QString &name, FieldType *type);

// A stored field of a table.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;                // text: maximum length in characters
    bool enciphered = false;     // held through the text cipher
    QString displayFormat;       // e.g. "###,##0.00"; empty for none
};

// A named index; text compares case-insensitively.
struct IndexDef
{
    QString name;
    QStringList fields;
    bool descending = false;
};

// A field computed on demand by the table's calculation handler.
struct CalcFieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    QString displayFormat;
};

// A field taken from another table: lookupTable.resultField where lookupKey == keyField.
struct LookupFieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    QString keyField;
    QString lookupTable;
    QString lookupKey;
    QString resultField;
};

// Detail rows are those whose detailField equals masterField of the master's current row.
struct MasterLinkDef
{
    QString masterTable;
    QString masterField;
    QString detailField;
};

} // namespace vorpex
