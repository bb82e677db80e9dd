// Fuzz target: a content package archive as the unpacker checks it before writing anything:
// the listing, then every entry decompressed and checked against its declared size and CRC.
// Whatever it accepts must lie below the target folder, and under the data package's rules
// in the folders those allow.

#include "updates/ziparchive.h"

#include <QSet>

#include <cstdlib>

using namespace vorpex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const ZipInspection listing = inspectZipArchive(bytes, size, ZipCheck::Listing);
    const ZipInspection contents = inspectZipArchive(bytes, size, ZipCheck::Contents);
    // A check of the contents never accepts what the listing refused.
    if (contents.ok() && !listing.ok())
        std::abort();
    // Under the data package's rules: every file in a folder of the catalogue or the
    // advertisements, no two names the program would take for one.
    const ZipInspection packaged =
        inspectZipArchive(bytes, size, ZipCheck::Listing, dataPackageRules());
    if (packaged.ok()) {
        if (!listing.ok())
            std::abort();
        QSet<QString> names;
        for (const ZipEntry &entry : packaged.entries) {
            const QString folder = entry.path.section(u'/', 0, -2).toLower();
            if (!entry.directory && folder != QLatin1String("dados/vr") &&
                folder != QLatin1String("dados/zl") && folder != QLatin1String("anuncios/vr") &&
                folder != QLatin1String("anuncios/zl"))
                std::abort();
            if (names.contains(entry.path.toLower()))
                std::abort();
            names.insert(entry.path.toLower());
        }
    }
    for (const ZipInspection *inspection : {&listing, &contents}) {
        if (!inspection->ok())
            continue;
        qint64 total = 0;
        for (const ZipEntry &entry : inspection->entries) {
            QString reason;
            if (entry.size < 0 || safeEntryPath(entry.path, &reason) != entry.path)
                std::abort();
            total += entry.size;
        }
        if (total != inspection->totalSize)
            std::abort();
    }
    return 0;
}
