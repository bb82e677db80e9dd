#pragma once

#include <QString>
#include <QStringList>

namespace vorpex {

struct TableSchema;

// One record of a CSV file: its fields, and the line it starts on. A field written
// without quotes and empty is null; a quoted empty field is an empty text.
struct CsvRecord
{
    int line = 0;
    QStringList fields;
    QList<bool> quoted;
};

// Reads a whole UTF-8 CSV text (RFC 4180: quotes, doubled quotes, line breaks inside
// quotes). The separator is "," or ";", whichever the first line uses. Throws Error
// naming the line of a quote left open.
QList<CsvRecord> parseCsv(const QByteArray &utf8, const QString &fileName);

namespace CsvTable {

// Reads the CSV (header row of field names) into a table file of the schema's table.
// Enciphered fields are enciphered with the edition key unless raw is set. Nothing is
// written when any line is wrong; the Error names the file, line and field.
// Returns the number of rows written.
int convert(const QString &csvPath, const TableSchema &schema, const QString &edition, const QString &outPath,
            bool raw = false);

// Writes a table file back as CSV (header row, "," separator, texts quoted). With an
// edition, enciphered fields are deciphered. Returns the number of rows written.
int exportCsv(const QString &tablePath, const QString &csvPath, const QString &decipherEdition = {});

} // namespace CsvTable
} // namespace vorpex
