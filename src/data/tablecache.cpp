#include "data/tablecache.h"

#include "data/folders.h"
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

constexpr char Magic[8] = {'V', 'X', 'C', 'A', 'C', 'H', 'E', '2'};
constexpr quint32 ByteOrderMark = 0x01020304;
constexpr qint64 SampleBytes = 64 * 1024;

template<typename T>
bool readValue(QIODevice &in, T *value)
{
    return in.read(reinterpret_cast<char *>(value), sizeof(T)) == sizeof(T);
}

template<typename T>
void writeValue(QIODevice &out, T value)
{
    out.write(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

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
    // The first pages hold the schema and the tree's top, the last ones the last rows.
    hash.addData(file.read(SampleBytes));
    if (file.size() > 2 * SampleBytes && file.seek(file.size() - SampleBytes))
        hash.addData(file.read(SampleBytes));
    return hash.result();
}

QString TableCache::imagePath(const QString &cacheFolder, const QString &tableFile)
{
    return Folders::file(cacheFolder, QFileInfo(tableFile).fileName() + QStringLiteral(".cache"));
}

std::optional<TableCache::Image> TableCache::find(const QString &path, const QByteArray &key, int fieldCount)
{
    if (key.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    char magic[sizeof Magic];
    quint32 mark = 0;
    qint32 keyLength = 0, fields = 0;
    Image image;
    image.path = path;
    if (file.read(magic, sizeof magic) != sizeof magic || std::memcmp(magic, Magic, sizeof Magic) != 0
        || !readValue(file, &mark) || mark != ByteOrderMark || !readValue(file, &keyLength) || keyLength != key.size()
        || file.read(keyLength) != key || !readValue(file, &image.rows) || image.rows < 0
        || image.rows >= (qint64(1) << 31) || !readValue(file, &fields) || fields != fieldCount)
        return std::nullopt;
    for (int f = 0; f < fields; ++f) {
        Image::Placement p;
        if (!readValue(file, &p.offset) || !readValue(file, &p.length) || !readValue(file, &p.checksum)
            || p.offset < 0 || p.length < 0 || p.offset + p.length > file.size())
            return std::nullopt;
        image.columns.push_back(p);
    }
    return image;
}

bool TableCache::readColumns(const Image &image, TableRows &rows, const std::vector<int> &columns)
{
    QFile file(image.path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    for (int c : columns) {
        const Image::Placement &p = image.columns[std::size_t(c)];
        Column &column = rows.columns[std::size_t(c)];
        if (!file.seek(p.offset) || !column.readFrom(file, std::size_t(image.rows)) || file.pos() != p.offset + p.length
            || column.checksum() != p.checksum)
            return false;
    }
    return true;
}

void TableCache::write(const QString &path, const QByteArray &key, const Table &table)
{
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(Magic, sizeof Magic);
    writeValue(out, ByteOrderMark);
    writeValue(out, qint32(key.size()));
    out.write(key);
    writeValue(out, qint64(table.physicalRowCount()));
    writeValue(out, qint32(table.storedFieldCount()));
    const qint64 directory = out.pos();
    for (int f = 0; f < table.storedFieldCount(); ++f) {
        writeValue(out, qint64(0));
        writeValue(out, qint64(0));
        writeValue(out, quint64(0));
    }
    std::vector<Image::Placement> placed;
    for (int f = 0; f < table.storedFieldCount(); ++f) {
        const qint64 start = out.pos();
        table.column(f).writeTo(out);
        placed.push_back({start, out.pos() - start, table.column(f).checksum()});
    }
    if (!out.seek(directory))
        return out.cancelWriting();
    for (const Image::Placement &p : placed) {
        writeValue(out, p.offset);
        writeValue(out, p.length);
        writeValue(out, p.checksum);
    }
    if (out.error() != QFileDevice::NoError)
        return out.cancelWriting();
    out.commit();
}

} // namespace vorpex
