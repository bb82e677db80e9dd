/*
 * Turns CSV text into table files and table files back into CSV. parseCsv checks that the bytes
 * are UTF-8 without NUL, picks the separator from the first line and splits the text into records
 * that remember which fields were quoted, so convert can tell a null from an empty text. convert
 * maps header names to the schema's stored fields, checks each cell by its field type and
 * enciphers text fields with the edition unless raw is set. It writes the table file only after
 * every row is accepted, in the order of the active index when the schema names one. exportCsv
 * loads a table file, finds its schema by file name for deciphering, and writes through a
 * QSaveFile that replaces the target only on commit.
 */
#include "csvtable.h"

#include "data/column.h"
#include "data/cripto.h"
#include "data/datevalue.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace vorpex {

namespace {

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms,
// surrogates or code points past U+10FFFF), or -1.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    // Bytes are read as unsigned so the comparisons against 0x80 and above work whatever the
    // signedness of char.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        // ASCII bytes are complete characters on their own.
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        // low and high bound the second byte of a sequence; the plain continuation range
        // 0x80..0xBF is narrowed below for the lead bytes where it would admit the forms the
        // function's comment excludes.
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 are not accepted as lead bytes, since every two-byte sequence they start
        // is overlong.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // A stray continuation byte, 0xC0, 0xC1 or a lead above 0xF4 is reported at its own
            // offset.
            return i;
        }
        // A sequence cut short by the end of the data is invalid at its lead byte; the length test
        // comes first so no byte past n is read.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        // Bytes after the second only need the 10xxxxxx continuation pattern; their range was
        // settled by the second byte.
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return -1;
}

// A cell as an error message shows it: long ones cut, with their length.
QString shownCell(const QString &cell)
{
    // A 100-character cell is shown as its first 40 characters followed by "... (100 characters)".
    constexpr int Shown = 40;
    if (cell.size() <= Shown)
        return cell;
    return QStringLiteral("%1... (%2 characters)").arg(cell.left(Shown), QString::number(cell.size()));
}

} // namespace

// The byte checks run before decoding, because QString::fromUtf8 would replace bad sequences and
// the line of the bad byte would be lost.
QList<CsvRecord> parseCsv(const QByteArray &utf8, const QString &fileName)
{
    const auto lineAt = [&utf8](qsizetype offset) {
        return int(std::count(utf8.constBegin(), utf8.constBegin() + offset, '\n')) + 1;
    };
    if (const qsizetype bad = firstInvalidUtf8(utf8); bad >= 0)
        throw Error(QStringLiteral("%1:%2: byte 0x%3 is not UTF-8 (save the file as UTF-8)")
                        .arg(fileName, QString::number(lineAt(bad)),
                             QStringLiteral("%1").arg(uchar(utf8[bad]), 2, 16, QLatin1Char('0'))));
    // NUL is well-formed UTF-8, so the UTF-8 check does not catch it and it is refused here on its
    // own.
    if (const qsizetype nul = utf8.indexOf('\0'); nul >= 0)
        throw Error(QStringLiteral("%1:%2: NUL byte in the text").arg(fileName, QString::number(lineAt(nul))));
    QString text = QString::fromUtf8(utf8);
    // A leading byte-order mark would otherwise become part of the first header name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const qsizetype firstBreak = text.indexOf(u'\n');
    const QStringView header = QStringView(text).left(firstBreak < 0 ? text.size() : firstBreak);
    // Only the first line is counted: "a;b,c;d" has two ';' and one ',', so ';' is used; a tie,
    // including a line with neither, gives ','.
    const QChar separator = header.count(u';') > header.count(u',') ? u';' : u',';

    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    // inQuotes: inside a quoted section; wasQuoted: the field began with a quote; fieldStarted: a
    // character or opening quote was seen; closed: the closing quote was seen, so only a separator
    // or line break may follow.
    bool inQuotes = false, wasQuoted = false, fieldStarted = false, closed = false;
    // line follows every newline, including those inside quotes, for error messages; recordLine is
    // the line the current record started on and becomes CsvRecord::line.
    int line = 1, recordLine = 1;
    const auto endField = [&]() {
        record.fields << field;
        record.quoted << wasQuoted;
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
        closed = false;
    };
    const auto endRecord = [&]() {
        endField();
        // A blank line is no record.
        if (!(record.fields.size() == 1 && record.fields[0].isEmpty() && !record.quoted[0])) {
            record.line = recordLine;
            records << record;
        }
        // Starts the next record empty, so blank lines between records leave nothing behind.
        record = CsvRecord();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote, and the second one is
                // skipped.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                    closed = true;
                }
            } else {
                // A newline inside quotes stays in the field but still advances the line count.
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // Only a '\r' directly before '\n' belongs to a line break; a lone '\r' is kept as field
        // data.
        const bool lineBreak = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
        // After a closing quote only a separator or line break may come: "\"ab\"c" is refused, not
        // read as abc.
        if (closed && c != separator && !lineBreak)
            throw Error(QStringLiteral("%1:%2: text after the closing quote of field %3")
                            .arg(fileName, QString::number(line), QString::number(record.fields.size() + 1)));
        // A quote opens a quoted field only as its first character; " \"x\"" has already started
        // with a space, so its quote is refused.
        if (c == u'"' && !fieldStarted) {
            inQuotes = wasQuoted = fieldStarted = true;
        } else if (c == u'"') {
            throw Error(QStringLiteral("%1:%2: quote inside field %3, which does not start with one (write it as \"...\"\"...\")")
                            .arg(fileName, QString::number(line), QString::number(record.fields.size() + 1)));
        } else if (c == separator) {
            endField();
        } else if (c == u'\n') {
            endRecord();
            recordLine = ++line;
        } else if (lineBreak) {
            // part of a CRLF line break
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // An open quote is reported at the line its record started on, where the quote most likely is.
    if (inQuotes)
        throw Error(QStringLiteral("%1:%2: quote not closed").arg(fileName, QString::number(recordLine)));
    // Ends a last record that has no final line break; text ending in "\n" leaves nothing started,
    // so no extra record is made.
    if (fieldStarted || !record.fields.isEmpty())
        endRecord();
    return records;
}

namespace {

// Type names for "is not a valid ..." messages, with the accepted forms where there are several.
QString describe(FieldType type)
{
    switch (type) {
    case FieldType::Real: return QStringLiteral("number");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::Date: return QStringLiteral("date (yyyy-MM-dd or dd/MM/yyyy)");
    case FieldType::DateTime: return QStringLiteral("date-time (yyyy-MM-dd HH:mm:ss)");
    case FieldType::Boolean: return QStringLiteral("boolean (true/false, S/N, 1/0)");
    case FieldType::Binary: return QStringLiteral("base64 data");
    case FieldType::Text: return QStringLiteral("text");
    }
    return {};
}

// Quotes every text and doubles inner quotes, so an empty text is written as "" and parseCsv reads
// it back as empty text, not null.
QString csvQuote(const QString &text)
{
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// Parses the whole file, checks every row and builds the table in memory; TableFile::save runs
// only after the last row is appended, so any Error leaves outPath untouched.
int CsvTable::convert(const QString &csvPath, const TableSchema &schema, const QString &edition, const QString &outPath,
                      bool raw)
{
    // Messages name only the file name, not the full path.
    const QString name = QFileInfo(csvPath).fileName();
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot open: %2").arg(csvPath, file.errorString()));
    const QList<CsvRecord> records = parseCsv(file.readAll(), name);
    // A file with no records at all, not even a header, is refused.
    if (records.isEmpty())
        throw Error(QStringLiteral("%1:1: no header row").arg(name));

    Table table(schema.name);
    applySchema(table, schema);
    const CsvRecord &header = records.front();
    std::vector<int> target;
    // Header names are trimmed and must each name a stored field exactly once; target maps CSV
    // column i to table field target[i]. Columns may come in any order, and fields left out stay
    // null.
    for (const QString &raw : header.fields) {
        const QString fieldName = raw.trimmed();
        const int f = table.fieldIndex(fieldName);
        if (f < 0 || f >= table.storedFieldCount())
            throw Error(QStringLiteral("%1:%2: unknown field '%3' for table %4")
                            .arg(name, QString::number(header.line), shownCell(fieldName), schema.name));
        if (std::find(target.begin(), target.end(), f) != target.end())
            throw Error(QStringLiteral("%1:%2: field '%3' appears twice")
                            .arg(name, QString::number(header.line), shownCell(fieldName)));
        target.push_back(f);
    }

    // One row per record after the header.
    table.reserveRows(int(records.size() - 1));
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &rec = records[r];
        // Every data record must have as many fields as the header: a header of 3 names and a
        // record "1,2" gives "expected 3 fields, found 2".
        if (rec.fields.size() != qsizetype(target.size()))
            throw Error(QStringLiteral("%1:%2: expected %3 fields, found %4")
                            .arg(name, QString::number(rec.line), QString::number(target.size()),
                                 QString::number(rec.fields.size())));
        // Fields start as invalid QVariants, which stay null for fields the CSV does not list.
        QVariantList values(table.storedFieldCount());
        for (std::size_t i = 0; i < target.size(); ++i) {
            const int f = target[i];
            const FieldDef &def = schema.fields[f];
            const QString &cell = rec.fields[qsizetype(i)];
            // An unquoted empty cell is null and skipped; a quoted empty cell goes on as an empty
            // text, and for non-text fields it then fails the blank check.
            if (cell.isEmpty() && !rec.quoted[qsizetype(i)])
                continue; // null
            QVariant value = cell;
            if (def.type == FieldType::Text) {
                // The size limit is checked on the enciphered text when enciphering applies, since
                // that is what the field stores.
                if (def.enciphered && !raw)
                    value = encipher(cell, edition);
                // Cutting would change the distributor's data without a word.
                if (def.size > 0 && value.toString().size() > def.size)
                    throw Error(QStringLiteral("%1:%2: field %3: text of %4 characters is longer than the field's %5: '%6'")
                                    .arg(name, QString::number(rec.line), def.name,
                                         QString::number(value.toString().size()),
                                         QString::number(def.size), shownCell(cell)));
            } else if (def.type == FieldType::Binary) {
                // Whitespace around the data is trimmed; any other decoding error fails the whole
                // cell rather than being skipped.
                const auto decoded = QByteArray::fromBase64Encoding(cell.trimmed().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    throw Error(QStringLiteral("%1:%2: field %3: invalid base64 data")
                                    .arg(name, QString::number(rec.line), def.name));
                value = *decoded;
            } else {
                // The column's convert only validates the cell here; value keeps the cell text,
                // which goes to appendRow.
                QVariant converted;
                // Not a number ("NaN") and infinities are no price or quantity.
                if (cell.trimmed().isEmpty() || !table.column(f).convert(cell, &converted) || converted.isNull()
                    || (converted.metaType().id() == QMetaType::Double && !std::isfinite(converted.toDouble())))
                    throw Error(QStringLiteral("%1:%2: field %3: '%4' is not a valid %5")
                                    .arg(name, QString::number(rec.line), def.name, shownCell(cell),
                                         describe(def.type)));
            }
            values[f] = value;
        }
        // appendRow's own errors are given the file name and the record's line.
        try {
            table.appendRow(values);
        } catch (const Error &e) {
            throw Error(QStringLiteral("%1:%2: %3").arg(name, QString::number(rec.line), e.message()));
        }
    }

    // Written in the order of the table's main index, so loading only has to check it.
    std::vector<quint32> order;
    // Without an active index order stays empty and save gets no order.
    if (!schema.activeIndex.isEmpty())
        order = table.indexOrder(schema.activeIndex);
    TableFile::save(table, outPath, order.empty() ? nullptr : &order);
    // Rows written: every data record becomes one row.
    return table.physicalRowCount();
}

// The CSV is written with a header of the file's own stored fields, comma separators and CRLF line
// ends; returns the number of data rows.
int CsvTable::exportCsv(const QString &tablePath, const QString &csvPath, const QString &decipherEdition)
{
    // The schema is only found by file name; when there is none the table is named after the
    // file's base name and no field is deciphered.
    const TableSchema *schema = findSchemaByFile(QFileInfo(tablePath).fileName());
    Table table(schema ? schema->name : QFileInfo(tablePath).baseName());
    try {
        TableFile::load(table, tablePath); // the file's own fields
    } catch (const Error &e) {
        throw Error(QStringLiteral("%1: cannot read the table file: %2").arg(tablePath, e.message()));
    } catch (const std::bad_alloc &) {
        throw Error(QStringLiteral("%1: cannot read the table file: not enough memory (is the file damaged?)").arg(tablePath));
    }

    // QSaveFile writes elsewhere until commit, so a failed export leaves an existing CSV as it
    // was.
    QSaveFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("%1: cannot write: %2").arg(csvPath, out.errorString()));
    QStringList header;
    // Header names are written unquoted.
    for (const FieldDef &f : table.storedFields())
        header << f.name;
    out.write(header.join(u',').toUtf8() + "\r\n");
    for (int row = 0; row < table.physicalRowCount(); ++row) {
        QStringList cells;
        for (int f = 0; f < table.storedFieldCount(); ++f) {
            const Column &c = table.column(f);
            // A null cell is written as an empty unquoted field, which parseCsv reads back as
            // null.
            if (c.isNull(std::size_t(row))) {
                cells << QString();
                continue;
            }
            switch (c.type()) {
            case FieldType::Text: {
                QString text = c.text(std::size_t(row));
                // The schema's definition is found by the stored field's name, since the file's
                // fields may differ from the schema's.
                const FieldDef *def = schema ? schema->fieldDef(table.storedFields()[f].name) : nullptr;
                // Deciphering needs both an edition and a field the schema marks enciphered;
                // otherwise the stored text is written as it is.
                if (!decipherEdition.isEmpty() && def && def->enciphered)
                    text = decipher(text, decipherEdition);
                cells << csvQuote(text);
                break;
            }
            case FieldType::Real:
                // The shortest text that reads back as the same double, so real values survive a
                // convert round trip.
                cells << QString::number(c.real(std::size_t(row)), 'g', QLocale::FloatingPointShortest);
                break;
            case FieldType::Integer: cells << QString::number(c.integer(std::size_t(row))); break;
            case FieldType::Date: cells << formatIsoDate(c.date(std::size_t(row))); break;
            case FieldType::DateTime: cells << formatIsoDateTime(c.dateTime(std::size_t(row))); break;
            case FieldType::Boolean: cells << (c.boolean(std::size_t(row)) ? QStringLiteral("true") : QStringLiteral("false")); break;
            case FieldType::Binary: cells << QString::fromLatin1(c.binary(std::size_t(row)).toBase64()); break;
            }
        }
        out.write(cells.join(u',').toUtf8() + "\r\n");
    }
    // Nothing replaces csvPath unless commit succeeds.
    if (!out.commit())
        throw Error(QStringLiteral("%1: cannot write: %2").arg(csvPath, out.errorString()));
    return table.physicalRowCount();
}

} // namespace vorpex
