#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorpex {

// The item list text file of a current order, one item a line: the product code in columns
// 1 to 8 (blanks around it ignored), a blank in column 9, and the quantity in hundredths in
// columns 10 to 19 ("12345.67 250" is 2.5 units of 12345.67).
namespace ItemListFile {

struct Line
{
    int number = 0; // line of the file, from 1
    QString codigo;
    double quantidade = 0;
};

struct Content
{
    QList<Line> lines; // the item lines; blank lines are counted but hold no item
    int lineCount = 0; // every line of the file
    QString error;     // the first malformed line, named; the content is then unusable
    bool ok() const { return error.isEmpty(); }
};

// Reads a whole file's bytes (UTF-8, "\n" or "\r\n" line ends). The first malformed line
// makes the whole content unusable, so an import takes all the lines or none.
Content parse(const QByteArray &bytes);

// One line: the code padded with blanks to 9 characters, then the quantity × 100 as a plain
// number.
QString formatLine(const QString &codigo, double quantidade);

} // namespace ItemListFile
} // namespace vorpex
