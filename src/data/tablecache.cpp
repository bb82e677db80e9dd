/*
 * Keeps two kinds of side files for a table file: an image that holds every stored column as raw
 * bytes, and a list of row ids. Both carry a key hashed from the table file and its fields. key()
 * makes that key, write() and writeOrder() store it, and find() and readOrder() return nothing
 * unless the stored key equals the one passed. find() checks only the header and the column
 * directory, so readColumns() must follow to load and verify each column's bytes. A damaged file
 * is deleted through damaged(); a stale one is left for the next write to replace.
 */
#include "data/tablecache.h"

#include "data/folders.h"
#include "data/largeallocator.h"
#include "data/mappedfile.h"
#include "data/platform.h"
#include "data/table.h"
#include "data/tablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace vorpex {

namespace {

// Begins every image; a file whose first eight bytes differ is treated as damaged by find() and
// deleted.
constexpr char Magic[8] = {'V', 'X', 'C', 'A', 'C', 'H', 'E', '4'};
// The name of the index the rows are stored in the order of, zero-padded.
constexpr int IndexNameBytes = 64;
// Columns start on cache lines, so their arrays can be used where they lie in memory.
constexpr qint64 ColumnAlignment = 64;
// Written in host byte order, so on a machine of the other order it reads back as a different
// number and find() treats the image as stale instead of decoding swapped values.
constexpr quint32 ByteOrderMark = 0x01020304;
// How much of each end of the table file key() hashes: 64 KiB, so a 300 KiB file contributes its
// first and its last 64 KiB.
constexpr qint64 SampleBytes = 64 * 1024;

template<typename T>
bool readValue(QIODevice &in, T *value)
{
    // True only when all sizeof(T) bytes arrived; a short read at the end of the file fails.
    return in.read(reinterpret_cast<char *>(value), sizeof(T)) == sizeof(T);
}

template<typename T>
void writeValue(QIODevice &out, T value)
{
    // Raw host-order bytes, the form readOrder() takes back with memcpy.
    out.write(reinterpret_cast<const char *>(&value), sizeof(T));
}

template<typename T>
void appendValue(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

// Folds the SHA-256 of the header into its first eight bytes, taken as a host-order integer;
// find() compares this with the eight bytes stored right after the header.
quint64 headerChecksum(const QByteArray &header)
{
    const QByteArray hash = QCryptographicHash::hash(header, QCryptographicHash::Sha256);
    quint64 sum = 0;
    std::memcpy(&sum, hash.constData(), sizeof sum);
    return sum;
}

// The bytes a column of that type and row count takes in an image: exact for fixed-size
// values, the least for the others.
bool plausibleLength(FieldType type, qint64 rows, qint64 length)
{
    // Example: 1000 rows of Real need exactly 8000 bytes, 1000 rows of Date exactly 4000, and 1000
    // rows of Text at least 8008.
    switch (type) {
    case FieldType::Real:
    case FieldType::Integer:
    case FieldType::DateTime: return length == rows * 8;
    case FieldType::Date: return length == rows * 4;
    case FieldType::Boolean: return length == rows;
    case FieldType::Text: return length >= rows * 8 + 8;
    case FieldType::Binary: return length >= rows * 8;
    }
    // A type outside the switch makes every length implausible, so find() treats the image as
    // damaged.
    return false;
}

} // namespace

// The digest covers the magic, each field's name, type and size in order, the file's size and
// modification time, its platform identity and its sampled bytes, so a change to any of them gives
// another key. The result is empty when the file cannot be opened; find(), write() and the order
// functions take an empty key as no cache.
QByteArray TableCache::key(const QString &tableFile, const QVector<FieldDef> &fields)
{
    QFile file(tableFile);
    const QFileInfo info(tableFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(Magic, sizeof Magic));
    for (const FieldDef &f : fields)
        hash.addData(QStringLiteral("%1|%2|%3;").arg(f.name).arg(int(f.type)).arg(f.size).toUtf8());
    hash.addData(QByteArray::number(info.size()) + '|'
                 + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '|');
    // Any write to the file, even one that keeps its size and sets its time back, changes
    // its change time; a replaced file has another identity. The first page holds SQLite's
    // own change counter and page count.
    hash.addData(platform::fileIdentity(tableFile));
    // The first pages hold the schema and the tree's top, the last ones the last rows.
    hash.addData(file.read(SampleBytes));
    // The tail is read only past 128 KiB, so it never overlaps the head: a 100 KiB file is hashed
    // through its first 64 KiB alone, and a 300 KiB one through its first and last 64 KiB.
    if (file.size() > 2 * SampleBytes && file.seek(file.size() - SampleBytes))
        hash.addData(file.read(SampleBytes));
    return hash.result();
}

QString TableCache::imagePath(const QString &cacheFolder, const QString &tableFile)
{
    return Folders::file(cacheFolder, QFileInfo(tableFile).fileName() + QStringLiteral(".cache"));
}

std::optional<TableCache::Image> TableCache::find(const QString &path, const QByteArray &key, const QVector<FieldDef> &fields)
{
    if (key.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The header is small and fixed by the key and the fields: read whole, then checked.
    const qint64 directoryBytes = qint64(fields.size()) * 24;
    // With a 32-byte SHA-256 key and 3 fields: 8 magic + 4 mark + 4 key length + 32 key + 8 rows +
    // 4 field count + 72 directory + 64 index name = 196 bytes, followed by the 8-byte checksum.
    const qint64 headerBytes = qint64(sizeof Magic) + 4 + 4 + key.size() + 8 + 4 + directoryBytes + IndexNameBytes;
    const QByteArray header = file.read(headerBytes);
    quint64 storedSum = 0;
    if (header.size() != headerBytes || !readValue(file, &storedSum))
        return damaged(path);
    const char *p = header.constData();
    // Copies the next value out of the header with memcpy, so values at unaligned offsets are read
    // without alignment faults, then steps past it.
    const auto take = [&p](auto *value) {
        std::memcpy(value, p, sizeof *value);
        p += sizeof *value;
    };
    quint32 mark = 0;
    qint32 keyLength = 0, fieldCount = 0;
    if (std::memcmp(p, Magic, sizeof Magic) != 0)
        return damaged(path);
    p += sizeof Magic;
    take(&mark);
    take(&keyLength);
    // Checked before the checksum: a different byte order or key means stale, not damaged, so the
    // file is kept.
    if (mark != ByteOrderMark || keyLength != key.size() || QByteArray::fromRawData(p, keyLength) != key)
        return std::nullopt; // another format, table file or set of fields: replaced when written
    p += keyLength;
    // Covers the whole header, including the row count, placements and index name, so every value
    // taken below is the one write() stored.
    if (headerChecksum(header) != storedSum)
        return damaged(path);
    Image image;
    image.path = path;
    take(&image.rows);
    take(&fieldCount);
    // The row count is kept below 2^31, which also keeps the products in plausibleLength() within
    // range.
    if (image.rows < 0 || image.rows >= (qint64(1) << 31) || fieldCount != fields.size())
        return damaged(path);
    const qint64 fileSize = file.size();
    for (const FieldDef &f : fields) {
        Image::Placement c;
        take(&c.offset);
        take(&c.length);
        take(&c.checksum);
        // Checked before anything is sized from them: each column lies in the file and
        // takes the bytes its row count needs.
        if (c.offset < headerBytes + 8 || c.length < 0 || c.length > fileSize || c.offset > fileSize - c.length
            || image.rows > fileSize || !plausibleLength(f.type, image.rows, c.length))
            return damaged(path);
        image.columns.push_back(c);
    }
    // Reads at most 64 bytes and stops at the first zero; write() always leaves at least one zero,
    // so a name it stored as empty comes back empty.
    image.inOrderOf = QString::fromUtf8(p, qsizetype(qstrnlen(p, IndexNameBytes)));
    file.close();
    // Opened only after every check passed and the QFile was closed; when this holds no mapping,
    // readColumns() reads through a QFile instead.
    image.mapping = MappedFile::open(path);
    return image;
}

std::optional<TableCache::Image> TableCache::damaged(const QString &path)
{
    // The result of the removal is ignored; the caller gets nullopt either way.
    QFile::remove(path);
    return std::nullopt;
}

// Fills only the listed column indices; rows.columns must already hold one Column per field,
// indexed like image.columns.
bool TableCache::readColumns(const Image &image, TableRows &rows, const std::vector<int> &columns)
{
    try {
        if (const std::shared_ptr<MappedFile> &file = image.mapping) {
            for (int c : columns) {
                const Image::Placement &p = image.columns[std::size_t(c)];
                Column &column = rows.columns[std::size_t(c)];
                file->populate(std::size_t(p.offset), std::size_t(p.length));
                // The column takes the mapped bytes together with a share of the mapping, and its
                // checksum must match the directory entry; the first mismatch returns false and
                // leaves the later columns unread.
                if (!column.adoptFrom(file->data() + p.offset, std::size_t(p.length), std::size_t(image.rows), file)
                    || column.checksum() != p.checksum)
                    return false;
                // Checked, not yet written to: what the program does not read again need not
                // stay resident.
                file->evict(std::size_t(p.offset), std::size_t(p.length));
            }
            return true;
        }
        // Without a mapping, each column is read by seeking to its offset; Unbuffered skips
        // QFile's own buffer.
        QFile file(image.path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        for (int c : columns) {
            const Image::Placement &p = image.columns[std::size_t(c)];
            Column &column = rows.columns[std::size_t(c)];
            // The position afterwards must equal offset + length, so a column whose reader took
            // fewer or more bytes than its placement counts as damaged.
            if (!file.seek(p.offset) || !column.readFrom(file, std::size_t(image.rows))
                || file.pos() != p.offset + p.length || column.checksum() != p.checksum)
                return false;
        }
    } catch (const std::bad_alloc &) {
        // A row count or length that passed find() can still ask for more memory than there is;
        // that case is reported like damage.
        return false;
    }
    return true;
}

// Writes the columns first and the header last, because the header holds each column's offset,
// length and checksum, which are known only once the column is written. QSaveFile writes elsewhere
// until commit(), and every failure path calls cancelWriting(), so the file at path changes only
// on a full success.
void TableCache::write(const QString &path, const QByteArray &key, const Table &table)
{
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    const int fields = table.storedFieldCount();
    const qint64 headerBytes = qint64(sizeof Magic) + 4 + 4 + key.size() + 8 + 4 + qint64(fields) * 24 + IndexNameBytes;
    // Room for the header and its checksum; the columns follow.
    if (!out.seek(headerBytes + 8))
        return out.cancelWriting();
    std::vector<Image::Placement> placed;
    for (int f = 0; f < fields; ++f) {
        // Pads with zeros to the next multiple of 64: from position 204, 52 zero bytes move the
        // column's start to 256.
        if (const qint64 misaligned = out.pos() % ColumnAlignment)
            out.write(QByteArray(ColumnAlignment - misaligned, '\0'));
        const qint64 start = out.pos();
        table.column(f).writeTo(out);
        // The placement records where the column began and how many bytes writeTo() actually
        // produced, measured from the device position.
        placed.push_back({start, out.pos() - start, table.column(f).checksum()});
    }
    QByteArray header;
    header.append(Magic, sizeof Magic);
    appendValue(header, ByteOrderMark);
    // Key length, key, row count and field count follow in the order find() takes them.
    appendValue(header, qint32(key.size()));
    header.append(key);
    appendValue(header, qint64(table.physicalRowCount()));
    appendValue(header, qint32(fields));
    for (const Image::Placement &p : placed) {
        appendValue(header, p.offset);
        appendValue(header, p.length);
        appendValue(header, p.checksum);
    }
    // The next start makes this index active without checking the order again.
    QByteArray inOrderOf;
    // Stored only when the rows really follow the active index; otherwise the field is 64 zero
    // bytes, which find() reads as no index.
    if (!table.activeIndex().isEmpty() && table.isInIndexOrder(table.activeIndex()))
        inOrderOf = table.activeIndex().toUtf8().left(IndexNameBytes - 1);
    header.append(inOrderOf.leftJustified(IndexNameBytes, '\0', true));
    Q_ASSERT(header.size() == headerBytes);
    // The checksum sits right after the header, where find() reads it with readValue().
    appendValue(header, headerChecksum(header));
    // The header fills the gap reserved at the start. error() is checked once, after every write,
    // including the column writes.
    if (!out.seek(0) || out.write(header) != header.size() || out.error() != QFileDevice::NoError)
        return out.cancelWriting();
    out.commit();
}

namespace {
constexpr char OrderMagic[8] = {'V', 'X', 'O', 'R', 'D', 'E', 'R', '1'};
} // namespace

// Reads the layout writeOrder() produces: magic, key, 64-bit count, one 32-bit id per row, then a
// 64-bit checksum. A foreign magic or key returns nullopt and keeps the file; a wrong count, size,
// checksum or id deletes it.
std::optional<std::vector<quint32>> TableCache::readOrder(const QString &path, const QByteArray &key, std::size_t rows)
{
    QFile file(path);
    if (key.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 headerBytes = qint64(sizeof OrderMagic) + key.size() + 8;
    const QByteArray header = file.read(headerBytes);
    quint64 count = 0;
    if (header.size() != headerBytes || std::memcmp(header.constData(), OrderMagic, sizeof OrderMagic) != 0
        || header.mid(sizeof OrderMagic, key.size()) != key)
        return std::nullopt;
    std::memcpy(&count, header.constData() + sizeof OrderMagic + key.size(), sizeof count);
    // For 1000 rows and a 32-byte key, the file must be exactly 8 + 32 + 8 + 4000 + 8 = 4056
    // bytes.
    if (count != rows || file.size() != headerBytes + qint64(rows * sizeof(quint32)) + 8)
        return damaged(path), std::nullopt;
    std::vector<quint32> order(rows);
    quint64 sum = 0;
    if (file.read(reinterpret_cast<char *>(order.data()), qint64(rows * sizeof(quint32))) != qint64(rows * sizeof(quint32))
        || !readValue(file, &sum) || blockChecksum(order.data(), rows * sizeof(quint32), rows) != sum)
        return damaged(path), std::nullopt;
    // Every row once.
    std::vector<bool> seen(rows);
    // The ids must be a permutation of 0..rows-1; any repeat or out-of-range id rejects the whole
    // file.
    for (const quint32 id : order) {
        if (id >= rows || seen[id])
            return damaged(path), std::nullopt;
        seen[id] = true;
    }
    return order;
}

// Same layout that readOrder() expects; the ids are stored as given and are checked only when read
// back.
void TableCache::writeOrder(const QString &path, const QByteArray &key, const std::vector<quint32> &order)
{
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(OrderMagic, sizeof OrderMagic);
    out.write(key);
    writeValue(out, quint64(order.size()));
    out.write(reinterpret_cast<const char *>(order.data()), qint64(order.size() * sizeof(quint32)));
    writeValue(out, blockChecksum(order.data(), order.size() * sizeof(quint32), order.size()));
    // One error check after all writes; on failure the temporary output is discarded and any
    // previous order file stays.
    if (out.error() != QFileDevice::NoError)
        return out.cancelWriting();
    out.commit();
}

} // namespace vorpex
