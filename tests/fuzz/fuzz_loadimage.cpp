// Fuzz target: a load image as a start reads it. The input is one byte with the number of
// fields, a byte with the type of each, then the image; the key is the image's own, so the
// header, the columns and their checks are what is fuzzed.

#include "fuzzinput.h"

#include "data/table.h"
#include "data/tablecache.h"
#include "data/tablefile.h"

#include <cstring>

using namespace vorpex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t count = data[0] % 17;
    if (size < 1 + count)
        return 0;
    QVector<FieldDef> fields;
    for (std::size_t f = 0; f < count; ++f)
        fields << FieldDef{QStringLiteral("F%1").arg(f), FieldType(data[1 + f] % 7), 40, false, {}};
    const uint8_t *image = data + 1 + count;
    const std::size_t imageSize = size - 1 - count;
    // Magic (8), byte-order mark (4), key length (4), key.
    if (imageSize < 16)
        return 0;
    qint32 keyLength = 0;
    std::memcpy(&keyLength, image + 12, sizeof keyLength);
    if (keyLength <= 0 || std::size_t(keyLength) > imageSize - 16)
        return 0;
    const QByteArray key(reinterpret_cast<const char *>(image + 16), keyLength);
    const QString path =
        fuzzinput::writeScratch(QStringLiteral("FUZZ.FDS.cache"), image, imageSize);

    const std::optional<TableCache::Image> found = TableCache::find(path, key, fields);
    if (!found)
        return 0;
    TableRows rows;
    for (const FieldDef &f : fields)
        rows.columns.emplace_back(f.type, f.type == FieldType::Text ? f.size : 0);
    rows.rowCount = int(found->rows);
    std::vector<int> all;
    for (int f = 0; f < int(count); ++f)
        all.push_back(f);
    if (TableCache::readColumns(*found, rows, all)) {
        // A sound image gives a table whose every value can be read.
        Table table(QStringLiteral("Fuzz"));
        table.setFields(fields);
        table.replaceRows(std::move(rows));
        for (int row = 0; row < table.physicalRowCount(); ++row)
            for (int f = 0; f < table.storedFieldCount(); ++f)
                (void)table.value(row, f);
    }
    return 0;
}
