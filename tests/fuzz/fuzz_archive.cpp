// Fuzz target: a content package archive as the unpacker checks it before writing anything:
// the listing, then every entry decompressed and checked against its declared size and CRC.
// Whatever it accepts must lie below the target folder.

#include "updates/ziparchive.h"

#include <cstdlib>

using namespace vorpex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ZipInspection listing = inspectZipArchive(data, size, ZipCheck::Listing);
    const ZipInspection contents = inspectZipArchive(data, size, ZipCheck::Contents);
    // A check of the contents never accepts what the listing refused.
    if (contents.ok() && !listing.ok())
        std::abort();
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
