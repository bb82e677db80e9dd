// Fuzz target: a table file as the start-up reads it: field list, stored row count, rows in
// one go and in two parts, into a table of the file's own fields.

#include "fuzzinput.h"

#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"

#include <limits>

using namespace vorpex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::writeScratch(QStringLiteral("FUZZ.FDS"), data, size);
    QVector<FieldDef> fields;
    try {
        Table own(QStringLiteral("Fuzz"));
        TableFile::load(own, path);
        fields = own.storedFields();
        for (int row = 0; row < own.physicalRowCount(); ++row)
            for (int f = 0; f < own.storedFieldCount(); ++f)
                (void)own.value(row, f);
    } catch (const Error &) {
        return 0;
    }
    try {
        // Large files are read in parts split by row id.
        const TableFile::Extent e = TableFile::extent(path);
        // A damaged tree may give its first row id above its last, as the start-up sees it.
        if (e.lastRowid <= e.firstRowid)
            return 0;
        const qint64 middle =
            e.firstRowid + qint64((quint64(e.lastRowid) - quint64(e.firstRowid)) / 2);
        TableRows rows = TableFile::read(fields, path, e.firstRowid, middle);
        if (middle < std::numeric_limits<qint64>::max())
            rows.append(TableFile::read(fields, path, middle + 1, e.lastRowid));
    } catch (const Error &) {
    }
    return 0;
}
