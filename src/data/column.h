#pragma once

#include "data/fielddef.h"
#include "data/largeallocator.h"
#include "data/textstore.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>

class QIODevice;

#include <memory>

#include <string_view>
#include <vector>

namespace vorpex {

class MappedFile;

// One typed column of an in-memory table. Rows are physical row numbers.
class Column
{
public:
    Column(FieldType type, int maxLength);

    FieldType type() const { return m_type; }
    int maxLength() const { return m_maxLength; }
    std::size_t rowCount() const { return m_rows; }

    void reserve(std::size_t rows);
    void clear();
    void erase(std::size_t row);

    // Generic access; set() converts the value and returns false when it cannot.
    bool isNull(std::size_t row) const;
    QVariant value(std::size_t row) const;
    void appendNull();
    bool append(const QVariant &value);
    bool set(std::size_t row, const QVariant &value);

    // Typed access: a null reads as the type's empty value.
    std::string_view utf8(std::size_t row) const;
    QString text(std::size_t row) const;
    double real(std::size_t row) const;
    qint64 integer(std::size_t row) const;
    QDate date(std::size_t row) const;
    QDateTime dateTime(std::size_t row) const;
    bool boolean(std::size_t row) const;
    QByteArray binary(std::size_t row) const;

    // Fast appends for loaders; text is cut to the maximum length.
    void appendUtf8(std::string_view utf8);
    void appendReal(double v);
    void appendInteger(qint64 v);
    void appendJulianDay(qint64 day);
    void appendDateTimeMs(qint64 ms);
    void appendBoolean(bool v);
    void appendBinary(const QByteArray &v);
    // Moves every row of other (same type) after the rows of this column.
    void appendFrom(Column &&other);

    // Order of two rows: nulls first, text case-insensitive.
    int compare(std::size_t a, std::size_t b) const;
    // Same rule against a value of the column's type (see Column::keyOf).
    int compareToKey(std::size_t row, const QVariant &key) const;
    // Exact equality with a value (text case-sensitive).
    bool equals(std::size_t row, const QVariant &key) const;

    // A text that is equal for equal values: used to match lookups and links.
    QString keyText(std::size_t row) const;
    static QString keyTextOf(const QVariant &value);

    // Converts a value to this column's type; returns a null variant for null input.
    bool convert(const QVariant &in, QVariant *out) const;

    std::size_t memoryBytes() const;

    // A byte image of the column, for the load cache; readFrom() replaces the contents and
    // returns false on a short or inconsistent image.
    void writeTo(QIODevice &out) const;
    bool readFrom(QIODevice &in, std::size_t rows);
    // The same image of length bytes lying in a mapped file: the column takes its arrays
    // from there (copied only where they are not aligned for their values).
    bool adoptFrom(const char *image, std::size_t length, std::size_t rows, const std::shared_ptr<MappedFile> &file);
    quint64 checksum() const;

private:
    std::string_view cutToLength(std::string_view utf8) const;

    FieldType m_type;
    int m_maxLength;
    std::size_t m_rows = 0;
    TextStore m_text;
    std::vector<double, LargeAllocator<double>> m_real;
    std::vector<qint64, LargeAllocator<qint64>> m_int64; // Integer, DateTime (ms)
    std::vector<qint32, LargeAllocator<qint32>> m_day;   // Date
    std::vector<qint8, LargeAllocator<qint8>> m_bool;    // -1 null
    std::vector<QByteArray> m_binary;
    std::vector<bool> m_binaryNull;
};

// Compares two UTF-8 texts ignoring case (simple case folding per code point).
int compareTextCaseInsensitive(std::string_view a, std::string_view b);
bool startsWithCaseInsensitive(std::string_view text, std::string_view prefix);

} // namespace vorpex
