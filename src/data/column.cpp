/*
 * Holds one typed field of a table column by column. Integer and DateTime share one qint64 vector,
 * Real, Date and Boolean each have their own vector, and text lives in m_text. Nulls are kept
 * in-band as sentinel values, except for Binary, which keeps a separate flag vector. Values enter
 * through convert and set from a QVariant with type coercion, or through the typed append calls
 * used for bulk loading. Readers return a QVariant or a typed value, with null read as zero or
 * empty. writeTo, readFrom and adoptFrom move whole columns as raw images, and checksum hashes the
 * same bytes. m_rows must equal the length of the active vector, and every append and erase
 * adjusts it.
 */
#include "data/column.h"

#include "data/datevalue.h"
#include "data/mappedfile.h"

#include <QChar>
#include <QIODevice>

#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>

namespace vorpex {

namespace {

// A NaN with a payload of our own marks a null real.
constexpr std::uint64_t NullRealBits = 0x7FF4'0000'DEAD'0001ULL;
// The minimum value of each integer width marks null. appendInteger moves a real minimum up by one
// so that it cannot read as null.
constexpr qint64 NullInt64 = std::numeric_limits<qint64>::min();
constexpr qint32 NullDay = std::numeric_limits<qint32>::min();

// Null reals are found by exact bit comparison, since NaN never compares equal to itself. Any
// other NaN counts as an ordinary value.
inline double nullReal()
{
    return std::bit_cast<double>(NullRealBits);
}

inline bool isNullReal(double v)
{
    return std::bit_cast<std::uint64_t>(v) == NullRealBits;
}

// Decodes one code point and moves i past it. A bad lead byte gives U+FFFD and consumes one byte,
// and so does a sequence cut off at the end. Continuation bytes are not checked; only their low 6
// bits are used. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
inline char32_t decodeUtf8(std::string_view s, std::size_t &i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        ++i;
        return 0xFFFD;
    }
    ++i;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        ++i;
    }
    return cp;
}

// ASCII is folded by hand without a Qt call; every other code point goes through QChar's case
// folding.
inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Rounds toward negative infinity, so instants before day zero land on the earlier day. For
// example, floorDiv(-1, 86400000) gives 0 - 1 = -1, while C++ division alone gives 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b) < 0 ? 1 : 0);
}

template<typename T>
int cmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Pairs of ASCII bytes are compared directly; otherwise one code point is decoded from each side
// and the folded values are compared. When one side runs out, the shorter string sorts first, so
// "abc" compared with "ABCD" gives -1.
int compareTextCaseInsensitive(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) < 0x80) {
            if (ca != cb) {
                const char32_t fa = fold(ca), fb = fold(cb);
                if (fa != fb)
                    return fa < fb ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const char32_t fa = fold(decodeUtf8(a, i));
        const char32_t fb = fold(decodeUtf8(b, j));
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    return cmp(a.size() - i, b.size() - j) == 0 ? 0 : (i < a.size() ? 1 : -1);
}

// Matches code point by code point after folding, and fails if the text ends before the prefix. An
// empty prefix always matches.
bool startsWithCaseInsensitive(std::string_view text, std::string_view prefix)
{
    std::size_t i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= text.size())
            return false;
        if (fold(decodeUtf8(text, i)) != fold(decodeUtf8(prefix, j)))
            return false;
    }
    return true;
}

Column::Column(FieldType type, int maxLength)
    : m_type(type)
    , m_maxLength(maxLength)
{
}

// Only the vector for this column's type is reserved.
void Column::reserve(std::size_t rows)
{
    const auto reserve = [rows](auto &v) { v.reserve(rows); };
    switch (m_type) {
    case FieldType::Text: m_text.reserve(rows); break;
    case FieldType::Real: reserve(m_real); break;
    case FieldType::Integer:
    case FieldType::DateTime: reserve(m_int64); break;
    case FieldType::Date: reserve(m_day); break;
    case FieldType::Boolean: m_bool.reserve(rows); break;
    case FieldType::Binary:
        m_binary.reserve(rows);
        m_binaryNull.reserve(rows);
        break;
    }
}

// Assigning {} releases the vectors' storage, which clear() alone would keep.
void Column::clear()
{
    m_rows = 0;
    m_text.clear();
    m_real = {};
    m_int64 = {};
    m_day = {};
    m_bool = {};
    m_binary = {};
    m_binaryNull = {};
}

// row must be below m_rows, since the vectors are indexed without a check. Binary rows drop both
// the data and the null flag to keep them aligned.
void Column::erase(std::size_t row)
{
    switch (m_type) {
    case FieldType::Text: m_text.erase(row); break;
    case FieldType::Real: m_real.erase(m_real.begin() + std::ptrdiff_t(row)); break;
    case FieldType::Integer:
    case FieldType::DateTime: m_int64.erase(m_int64.begin() + std::ptrdiff_t(row)); break;
    case FieldType::Date: m_day.erase(m_day.begin() + std::ptrdiff_t(row)); break;
    case FieldType::Boolean: m_bool.erase(m_bool.begin() + std::ptrdiff_t(row)); break;
    case FieldType::Binary:
        m_binary.erase(m_binary.begin() + std::ptrdiff_t(row));
        m_binaryNull.erase(m_binaryNull.begin() + std::ptrdiff_t(row));
        break;
    }
    --m_rows;
}

// The final return is only reached for a type value outside the enum, which is treated as null.
bool Column::isNull(std::size_t row) const
{
    switch (m_type) {
    case FieldType::Text: return m_text.isNull(row);
    case FieldType::Real: return isNullReal(m_real[row]);
    case FieldType::Integer:
    case FieldType::DateTime: return m_int64[row] == NullInt64;
    case FieldType::Date: return m_day[row] == NullDay;
    case FieldType::Boolean: return m_bool[row] < 0;
    case FieldType::Binary: return m_binaryNull[row];
    }
    return true;
}

// Dates come back as QDate from the Julian day, and date-times through msToDateTime.
QVariant Column::value(std::size_t row) const
{
    if (isNull(row))
        return {};
    switch (m_type) {
    case FieldType::Text: return text(row);
    case FieldType::Real: return m_real[row];
    case FieldType::Integer: return m_int64[row];
    case FieldType::DateTime: return msToDateTime(m_int64[row]);
    case FieldType::Date: return QDate::fromJulianDay(m_day[row]);
    case FieldType::Boolean: return m_bool[row] != 0;
    case FieldType::Binary: return m_binary[row];
    }
    return {};
}

// Appends this type's null sentinel; a Binary column also appends true to its null flags.
void Column::appendNull()
{
    switch (m_type) {
    case FieldType::Text: m_text.appendNull(); break;
    case FieldType::Real: m_real.push_back(nullReal()); break;
    case FieldType::Integer:
    case FieldType::DateTime: m_int64.push_back(NullInt64); break;
    case FieldType::Date: m_day.push_back(NullDay); break;
    case FieldType::Boolean: m_bool.push_back(-1); break;
    case FieldType::Binary:
        m_binary.emplace_back();
        m_binaryNull.push_back(true);
        break;
    }
    ++m_rows;
}

// Coerces a value to this column's type without storing it. An invalid or null input gives a null
// output and succeeds. A false return means the value cannot be stored, and set then leaves the
// row unchanged.
bool Column::convert(const QVariant &in, QVariant *out) const
{
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    const int typeId = in.metaType().id();
    const bool isString = typeId == QMetaType::QString;
    bool ok = true;
    switch (m_type) {
    case FieldType::Text: {
        QString s;
        if (typeId == QMetaType::QDate)
            s = in.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (typeId == QMetaType::Double)
            s = QString::number(in.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            s = in.toString();
        // The length is counted in UTF-16 units, and a surrogate pair is never split. For example,
        // with a maximum of 5 and a pair at units 5 and 6, the text is cut to 4.
        if (m_maxLength > 0 && s.size() > m_maxLength) {
            int n = m_maxLength;
            if (s.at(n - 1).isHighSurrogate())
                --n;
            s.truncate(n);
        }
        *out = s;
        return true;
    }
    case FieldType::Real: {
        double v;
        if (isString) {
            // A blank or whitespace-only string is stored as null instead of failing to parse.
            if (in.toString().trimmed().isEmpty()) {
                *out = QVariant();
                return true;
            }
            v = parseDecimal(in.toString(), &ok);
        } else {
            v = in.toDouble(&ok);
        }
        // A value whose bits equal the null marker becomes a plain NaN, so that it is not read
        // back as null.
        if (ok && isNullReal(v))
            v = std::numeric_limits<double>::quiet_NaN();
        *out = v;
        return ok;
    }
    case FieldType::Integer: {
        qint64 v = 0;
        if (isString) {
            const QString s = in.toString().trimmed();
            if (s.isEmpty()) {
                *out = QVariant();
                return true;
            }
            v = s.toLongLong(&ok);
        } else if (typeId == QMetaType::Double) {
            const double d = in.toDouble();
            // A double must be finite and whole: 2.5 fails, while 2.0 gives 2.
            ok = std::isfinite(d) && d == std::floor(d);
            v = qint64(d);
        } else {
            v = in.toLongLong(&ok);
        }
        // Although 64 bits are stored, only values in the qint32 range are accepted, so
        // "3000000000" fails.
        ok = ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
        *out = v;
        return ok;
    }
    case FieldType::Date: {
        QDate d;
        if (typeId == QMetaType::QDate)
            d = in.toDate();
        else if (typeId == QMetaType::QDateTime)
            d = in.toDateTime().date();
        else if (isString) {
            if (in.toString().trimmed().isEmpty()) {
                *out = QVariant();
                return true;
            }
            d = parseDate(in.toString());
        }
        *out = d;
        return d.isValid();
    }
    case FieldType::DateTime: {
        QDateTime dt;
        if (typeId == QMetaType::QDateTime)
            dt = in.toDateTime();
        else if (typeId == QMetaType::QDate)
            dt = QDateTime(in.toDate(), QTime(0, 0));
        else if (isString) {
            if (in.toString().trimmed().isEmpty()) {
                *out = QVariant();
                return true;
            }
            dt = parseDateTime(in.toString());
        }
        *out = dt;
        return dt.isValid();
    }
    case FieldType::Boolean: {
        if (typeId == QMetaType::Bool) {
            *out = in.toBool();
            return true;
        }
        const QString s = in.toString().trimmed().toUpper();
        // Ignoring case and outer spaces, only these spellings, their false counterparts and the
        // empty string are accepted. Something like "YES" fails.
        if (s == u"1" || s == u"TRUE" || s == u"S" || s == u"T") {
            *out = true;
            return true;
        }
        if (s == u"0" || s == u"FALSE" || s == u"N" || s == u"F") {
            *out = false;
            return true;
        }
        if (s.isEmpty()) {
            *out = QVariant();
            return true;
        }
        return false;
    }
    case FieldType::Binary: *out = in.toByteArray(); return true;
    }
    return false;
}

// The null row is appended first so that set has a slot to write into. On failure the row is
// removed again and m_rows goes back to what it was.
bool Column::append(const QVariant &value)
{
    appendNull();
    if (set(m_rows - 1, value))
        return true;
    erase(m_rows - 1);
    return false;
}

bool Column::set(std::size_t row, const QVariant &value)
{
    QVariant v;
    if (!convert(value, &v))
        return false;
    const bool null = v.isNull();
    switch (m_type) {
    case FieldType::Text:
        if (null)
            m_text.setNull(row);
        else
            m_text.set(row, v.toString().toUtf8().toStdString());
        break;
    case FieldType::Real: m_real[row] = null ? nullReal() : v.toDouble(); break;
    case FieldType::Integer: m_int64[row] = null ? NullInt64 : v.toLongLong(); break;
    case FieldType::DateTime: m_int64[row] = null ? NullInt64 : dateTimeToMs(v.toDateTime()); break;
    case FieldType::Date: m_day[row] = null ? NullDay : qint32(v.toDate().toJulianDay()); break;
    case FieldType::Boolean: m_bool[row] = null ? -1 : (v.toBool() ? 1 : 0); break;
    case FieldType::Binary:
        m_binary[row] = null ? QByteArray() : v.toByteArray();
        m_binaryNull[row] = null;
        break;
    }
    return true;
}

std::string_view Column::utf8(std::size_t row) const
{
    // The view points into the text store. Other types give an empty view, not their text form.
    return m_type == FieldType::Text ? m_text.view(row) : std::string_view();
}

// Text rows are returned as stored. Other types come back formatted: reals in shortest form, dates
// as dd/MM/yyyy, booleans as "True" or "False", and binary as hex.
QString Column::text(std::size_t row) const
{
    if (m_type == FieldType::Text) {
        const std::string_view v = m_text.view(row);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    if (isNull(row))
        return {};
    switch (m_type) {
    case FieldType::Real: return QString::number(m_real[row], 'g', QLocale::FloatingPointShortest);
    case FieldType::Integer: return QString::number(m_int64[row]);
    case FieldType::Date: return date(row).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return dateTime(row).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldType::Boolean: return m_bool[row] ? QStringLiteral("True") : QStringLiteral("False");
    default: return QString::fromLatin1(m_binary[row].toHex());
    }
}

// Null values, text that does not parse, and Date, DateTime and Binary columns all read as 0.0.
double Column::real(std::size_t row) const
{
    switch (m_type) {
    case FieldType::Real: return isNullReal(m_real[row]) ? 0.0 : m_real[row];
    case FieldType::Integer: return m_int64[row] == NullInt64 ? 0.0 : double(m_int64[row]);
    case FieldType::Text: {
        bool ok;
        const double v = parseDecimal(text(row), &ok);
        return ok ? v : 0.0;
    }
    case FieldType::Boolean: return m_bool[row] > 0 ? 1.0 : 0.0;
    default: return 0.0;
    }
}

qint64 Column::integer(std::size_t row) const
{
    switch (m_type) {
    case FieldType::Integer: return m_int64[row] == NullInt64 ? 0 : m_int64[row];
    // Reals are rounded to nearest with llround, so 2.5 gives 3. Text that does not parse gives
    // toLongLong's 0.
    case FieldType::Real: return isNullReal(m_real[row]) ? 0 : qint64(std::llround(m_real[row]));
    case FieldType::Text: return text(row).trimmed().toLongLong();
    case FieldType::Boolean: return m_bool[row] > 0 ? 1 : 0;
    default: return 0;
    }
}

QDate Column::date(std::size_t row) const
{
    if (m_type == FieldType::Date)
        return m_day[row] == NullDay ? QDate() : QDate::fromJulianDay(m_day[row]);
    if (m_type == FieldType::DateTime)
        return m_int64[row] == NullInt64 ? QDate() : QDate::fromJulianDay(floorDiv(m_int64[row], 86400000));
    return {};
}

QDateTime Column::dateTime(std::size_t row) const
{
    if (m_type == FieldType::DateTime)
        return m_int64[row] == NullInt64 ? QDateTime() : msToDateTime(m_int64[row]);
    if (m_type == FieldType::Date)
        return m_day[row] == NullDay ? QDateTime() : QDateTime(date(row), QTime(0, 0));
    return {};
}

bool Column::boolean(std::size_t row) const
{
    if (m_type == FieldType::Boolean)
        return m_bool[row] > 0;
    return false;
}

QByteArray Column::binary(std::size_t row) const
{
    if (m_type == FieldType::Binary)
        return m_binary[row];
    if (m_type == FieldType::Text) {
        const std::string_view v = m_text.view(row);
        return QByteArray(v.data(), qsizetype(v.size()));
    }
    return {};
}

// UTF-8 is never shorter in bytes than in UTF-16 units, so text whose byte length is within the
// limit is returned whole. Otherwise whole code points are counted, with four-byte ones as two
// units. For example, with a limit of 3, "aé😀" stops before the emoji and keeps "aé" as 3 bytes.
std::string_view Column::cutToLength(std::string_view utf8) const
{
    if (m_maxLength <= 0 || utf8.size() <= std::size_t(m_maxLength))
        return utf8;
    // Count UTF-16 code units, as the field size is given in characters.
    std::size_t units = 0, i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        const std::size_t width = len == 4 ? 2 : 1;
        if (units + width > std::size_t(m_maxLength))
            break;
        units += width;
        i += len;
    }
    return utf8.substr(0, std::min(i, utf8.size()));
}

// This bulk path skips convert; only the length cut is applied.
void Column::appendUtf8(std::string_view utf8)
{
    m_text.append(cutToLength(utf8));
    ++m_rows;
}

void Column::appendReal(double v)
{
    m_real.push_back(isNullReal(v) ? std::numeric_limits<double>::quiet_NaN() : v);
    ++m_rows;
}

void Column::appendInteger(qint64 v)
{
    m_int64.push_back(v == NullInt64 ? NullInt64 + 1 : v);
    ++m_rows;
}

// The day is narrowed to the qint32 the date store holds.
void Column::appendJulianDay(qint64 day)
{
    m_day.push_back(qint32(day));
    ++m_rows;
}

// Unlike appendInteger, this passes NullInt64 through unchanged, so that value appends a null.
void Column::appendDateTimeMs(qint64 ms)
{
    m_int64.push_back(ms);
    ++m_rows;
}

void Column::appendBoolean(bool v)
{
    m_bool.push_back(v ? 1 : 0);
    ++m_rows;
}

void Column::appendBinary(const QByteArray &v)
{
    m_binary.push_back(v);
    m_binaryNull.push_back(false);
    ++m_rows;
}

// Every vector is moved, whatever the type; only the active one holds data. Afterward other has
// zero rows and its storage is released. Both columns must have the same type for m_rows to stay
// true.
void Column::appendFrom(Column &&other)
{
    const auto move = [](auto &to, auto &from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        from.clear();
        from.shrink_to_fit();
    };
    reserve(m_rows + other.m_rows);
    m_text.appendFrom(std::move(other.m_text));
    move(m_real, other.m_real);
    move(m_int64, other.m_int64);
    move(m_day, other.m_day);
    move(m_bool, other.m_bool);
    move(m_binary, other.m_binary);
    m_binaryNull.insert(m_binaryNull.end(), other.m_binaryNull.begin(), other.m_binaryNull.end());
    other.m_binaryNull.clear();
    m_rows += other.m_rows;
    other.m_rows = 0;
}

// Nulls sort before every value and are equal to each other. Text comparison ignores case.
int Column::compare(std::size_t a, std::size_t b) const
{
    const bool na = isNull(a), nb = isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (m_type) {
    case FieldType::Text: return compareTextCaseInsensitive(m_text.view(a), m_text.view(b));
    case FieldType::Real: return cmp(m_real[a], m_real[b]);
    case FieldType::Integer:
    case FieldType::DateTime: return cmp(m_int64[a], m_int64[b]);
    case FieldType::Date: return cmp(m_day[a], m_day[b]);
    case FieldType::Boolean: return cmp(m_bool[a], m_bool[b]);
    case FieldType::Binary: return cmp(m_binary[a], m_binary[b]);
    }
    return 0;
}

// The key is read with QVariant conversions to this column's type. Null ordering is the same as in
// compare.
int Column::compareToKey(std::size_t row, const QVariant &key) const
{
    const bool na = isNull(row), nb = key.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (m_type) {
    case FieldType::Text: {
        const QByteArray k = key.toString().toUtf8();
        return compareTextCaseInsensitive(m_text.view(row), std::string_view(k.constData(), std::size_t(k.size())));
    }
    case FieldType::Real: return cmp(m_real[row], key.toDouble());
    case FieldType::Integer: return cmp(m_int64[row], key.toLongLong());
    case FieldType::DateTime: return cmp(m_int64[row], dateTimeToMs(key.toDateTime()));
    case FieldType::Date: return cmp(qint64(m_day[row]), key.toDate().toJulianDay());
    case FieldType::Boolean: return cmp(m_bool[row], qint8(key.toBool() ? 1 : 0));
    case FieldType::Binary: return cmp(m_binary[row], key.toByteArray());
    }
    return 0;
}

// Unlike compareToKey, text here must match byte for byte, so "abc" does not equal "ABC".
bool Column::equals(std::size_t row, const QVariant &key) const
{
    if (isNull(row) || key.isNull())
        return isNull(row) && key.isNull();
    if (m_type == FieldType::Text) {
        const QByteArray k = key.toString().toUtf8();
        return m_text.view(row) == std::string_view(k.constData(), std::size_t(k.size()));
    }
    return compareToKey(row, key) == 0;
}

QString Column::keyText(std::size_t row) const
{
    if (isNull(row))
        return {};
    if (m_type == FieldType::Real || m_type == FieldType::Integer)
        return QString::number(real(row), 'g', 17);
    return text(row);
}

QString Column::keyTextOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    const int id = value.metaType().id();
    // Integer variants go through double too, so that their key text agrees with keyText for
    // numeric columns.
    if (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong
        || id == QMetaType::UInt || id == QMetaType::ULongLong)
        return QString::number(value.toDouble(), 'g', 17);
    if (id == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (id == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return value.toString();
}

namespace {
// The values are written as raw memory in host byte order, which readArray and adoptArray read
// back directly.
template<typename V>
void writeArray(QIODevice &out, const V &v)
{
    out.write(reinterpret_cast<const char *>(v.data()), qint64(v.size() * sizeof(v[0])));
}

// The vector is sized first, and a short read reports failure.
template<typename V>
bool readArray(QIODevice &in, V &v, std::size_t rows)
{
    v.clear();
    v.resize(rows);
    const qint64 bytes = qint64(rows * sizeof(v[0]));
    return in.read(reinterpret_cast<char *>(v.data()), bytes) == bytes;
}

// The array takes rows values from image: in place where aligned for them.
template<typename V>
bool adoptArray(V &v, const char *image, std::size_t length, std::size_t rows, const std::shared_ptr<MappedFile> &file)
{
    using T = typename V::value_type;
    v = V();
    if (length != rows * sizeof(T))
        return false;
    if (rows == 0)
        return true;
    if (reinterpret_cast<std::uintptr_t>(image) % alignof(T) == 0) {
        const MappedFile::AdoptScope scope(image, length, file);
        v.resize(rows);
        if (scope.taken())
            return true;
    } else {
        v.resize(rows);
    }
    std::memcpy(static_cast<void *>(v.data()), image, length);
    return true;
}

} // namespace

// Installs a column from a memory image of exactly rows values. A Binary image holds, for each
// row, a qint64 length (negative for null) followed by that many bytes, and it must be used up
// exactly. On any failure the column is left empty.
bool Column::adoptFrom(const char *image, std::size_t length, std::size_t rows, const std::shared_ptr<MappedFile> &file)
{
    clear();
    bool ok = true;
    switch (m_type) {
    case FieldType::Text: ok = m_text.adoptFrom(image, length, rows, file); break;
    case FieldType::Real: ok = adoptArray(m_real, image, length, rows, file); break;
    case FieldType::Integer:
    case FieldType::DateTime: ok = adoptArray(m_int64, image, length, rows, file); break;
    case FieldType::Date: ok = adoptArray(m_day, image, length, rows, file); break;
    case FieldType::Boolean: ok = adoptArray(m_bool, image, length, rows, file); break;
    case FieldType::Binary: {
        std::size_t at = 0;
        for (std::size_t row = 0; ok && row < rows; ++row) {
            qint64 size = 0;
            ok = length - at >= sizeof size;
            if (!ok)
                break;
            std::memcpy(&size, image + at, sizeof size);
            at += sizeof size;
            ok = size < qint64(length - at);
            if (!ok)
                break;
            m_binaryNull.push_back(size < 0);
            m_binary.push_back(size > 0 ? QByteArray(image + at, qsizetype(size)) : QByteArray());
            at += std::size_t(std::max<qint64>(0, size));
        }
        ok = ok && at == length;
        break;
    }
    }
    if (!ok) {
        clear();
        return false;
    }
    m_rows = rows;
    return true;
}

// A Binary null is written with length -1 and no bytes, and an empty value with 0, as readFrom and
// adoptFrom expect.
void Column::writeTo(QIODevice &out) const
{
    switch (m_type) {
    case FieldType::Text: m_text.writeTo(out); break;
    case FieldType::Real: writeArray(out, m_real); break;
    case FieldType::Integer:
    case FieldType::DateTime: writeArray(out, m_int64); break;
    case FieldType::Date: writeArray(out, m_day); break;
    case FieldType::Boolean: writeArray(out, m_bool); break;
    case FieldType::Binary:
        for (std::size_t row = 0; row < m_rows; ++row) {
            const qint64 length = m_binaryNull[row] ? -1 : m_binary[row].size();
            out.write(reinterpret_cast<const char *>(&length), sizeof length);
            if (length > 0)
                out.write(m_binary[row]);
        }
        break;
    }
}

bool Column::readFrom(QIODevice &in, std::size_t rows)
{
    clear();
    bool ok = true;
    switch (m_type) {
    case FieldType::Text: ok = m_text.readFrom(in, rows); break;
    case FieldType::Real: ok = readArray(in, m_real, rows); break;
    case FieldType::Integer:
    case FieldType::DateTime: ok = readArray(in, m_int64, rows); break;
    case FieldType::Date: ok = readArray(in, m_day, rows); break;
    case FieldType::Boolean: ok = readArray(in, m_bool, rows); break;
    case FieldType::Binary:
        for (std::size_t row = 0; ok && row < rows; ++row) {
            qint64 length = 0;
            // A stored length is believed only as far as the bytes are there.
            ok = in.read(reinterpret_cast<char *>(&length), sizeof length) == sizeof length && length < (qint64(1) << 31)
                 && length <= in.bytesAvailable();
            if (!ok)
                break;
            m_binaryNull.push_back(length < 0);
            m_binary.push_back(length > 0 ? in.read(length) : QByteArray());
            ok = length <= 0 || m_binary.back().size() == length;
        }
        break;
    }
    if (!ok) {
        clear();
        return false;
    }
    m_rows = rows;
    return true;
}

quint64 Column::checksum() const
{
    // The seed mixes the type and the row count, so the same bytes under another type or row count
    // give a different sum.
    const quint64 seed = quint64(m_type) * 1000003 + m_rows;
    const auto array = [seed](const auto &v) { return blockChecksum(v.data(), v.size() * sizeof(v[0]), seed); };
    switch (m_type) {
    case FieldType::Text: return m_text.checksum(seed);
    case FieldType::Real: return array(m_real);
    case FieldType::Integer:
    case FieldType::DateTime: return array(m_int64);
    case FieldType::Date: return array(m_day);
    case FieldType::Boolean: return array(m_bool);
    // For each Binary row, the stored length (-1 for null) is hashed before the data, so a null
    // and an empty value differ.
    case FieldType::Binary: {
        quint64 h = seed;
        for (std::size_t row = 0; row < m_rows; ++row) {
            const qint64 length = m_binaryNull[row] ? -1 : m_binary[row].size();
            h = blockChecksum(&length, sizeof length, h);
            h = blockChecksum(m_binary[row].constData(), std::size_t(m_binary[row].size()), h);
        }
        return h;
    }
    }
    return seed;
}

// This is an estimate from capacities. For Binary it counts the QByteArray objects themselves, not
// the bytes they hold.
std::size_t Column::memoryBytes() const
{
    return m_text.memoryBytes() + m_real.capacity() * sizeof(double)
           + m_int64.capacity() * sizeof(qint64) + m_day.capacity() * sizeof(qint32)
           + m_bool.capacity() + m_binary.capacity() * sizeof(QByteArray);
}

} // namespace vorpex
