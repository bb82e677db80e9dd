#pragma once

#include "data/fielddef.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorpex {

class MappedFile;
class Table;
struct TableRows;

// A byte image of a loaded catalogue table, kept beside the user's data, so the next start
// reads it at the speed of the disk instead of decoding every row of the table file. The
// table file stays the only source: an image is used only while its key, taken from the
// file's size, time and contents and from the table's fields, still matches.
namespace TableCache {

struct Image
{
    QString path;
    qint64 rows = 0;
    struct Placement
    {
        qint64 offset = 0;
        qint64 length = 0;
        quint64 checksum = 0;
    };
    std::vector<Placement> columns;
    QString inOrderOf; // the index the rows were stored in the order of, if any
    std::shared_ptr<MappedFile> mapping; // the image in memory, when it can be mapped
};

QByteArray key(const QString &tableFile, const QVector<FieldDef> &fields);
QString imagePath(const QString &cacheFolder, const QString &tableFile);

// The image when it exists and matches the key. An image whose header is damaged or does
// not fit its own columns is deleted.
std::optional<Image> find(const QString &path, const QByteArray &key,
                          const QVector<FieldDef> &fields);
// Deletes a damaged image; always nullopt.
std::optional<Image> damaged(const QString &path);
// Reads the given columns of the image into rows (sized by the caller); false when the
// image turns out damaged.
bool readColumns(const Image &image, TableRows &rows, const std::vector<int> &columns);
// Writes the table's image; a failure leaves no image behind and is not reported.
void write(const QString &path, const QByteArray &key, const Table &table);

// A list of row ids kept beside the images (the browse order of the products), under the
// same kind of key; nullopt when missing, stale or damaged.
std::optional<std::vector<quint32>> readOrder(const QString &path, const QByteArray &key, std::size_t rows);
void writeOrder(const QString &path, const QByteArray &key, const std::vector<quint32> &order);

} // namespace TableCache
} // namespace vorpex
