#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace vorpex {

// One entry of a package archive, as it will be written below a target folder.
struct ZipEntry
{
    qint64 index = 0; // position in the archive
    QString path;     // relative, "/"-separated, no "." or ".." parts
    bool directory = false;
    qint64 size = 0; // uncompressed, as declared
    quint32 crc = 0; // as declared
};

// What an archive holds, and whether it may be unpacked: every entry has a relative
// path that stays below the target folder, none is a symbolic link, and the declared
// sizes add up without overflow. error is empty when the archive may be unpacked.
struct ZipInspection
{
    QList<ZipEntry> entries; // in archive order
    qint64 totalSize = 0;    // uncompressed bytes of all entries
    QString error;           // the reason, in the program's words, when refused

    bool ok() const { return error.isEmpty(); }
};

enum class ZipCheck {
    Listing,  // names, kinds and declared sizes only
    Contents, // also decompress every entry and check its size and CRC
};

// Lists and checks the archive in a file. A missing or unreadable file, a damaged
// directory or an unsafe entry is refused.
ZipInspection inspectZipArchive(const QString &path, ZipCheck check = ZipCheck::Listing);
// The same for an archive held in memory (and the entry point of the archive fuzzer):
// never writes anything, and stops reading an entry at its declared size.
ZipInspection inspectZipArchive(const std::uint8_t *data, std::size_t size,
                                ZipCheck check = ZipCheck::Contents);

// The entry name made relative and "/"-separated ("\" counts as a separator, as in
// archives made on Windows), or an empty text with the reason when the name is absolute,
// has a drive letter or climbs out of the target with "..".
QString safeEntryPath(const QString &name, QString *reason);

} // namespace vorpex
