#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

// What a kind of package may hold besides being safe: where its files may go and how much
// of it there may be. An archive that breaks a rule is refused whole.
struct ZipRules
{
    // The folders below the target ("/"-separated, "" for the target itself) that files may
    // go to, compared without regard to case as the unpacker finds existing names; a file
    // in any other folder, a subfolder of one included, refuses the archive. Empty: any
    // folder below the target.
    QStringList folders;
    qint64 maxEntries = 0;   // 0: no limit
    qint64 maxTotalSize = 0; // bytes of all entries unpacked; 0: no limit
};

// The data package ("Instalacao.zip", "Atualizacao.zip"), unpacked into the program folder:
// the catalogue and advertisement folders of both editions, nothing else.
ZipRules dataPackageRules();
// A photo archive, unpacked into an edition's photo folder: files at its top only.
ZipRules photoArchiveRules();

enum class ZipCheck {
    Listing,  // names, kinds and declared sizes only
    Contents, // also decompress every entry and check its size and CRC
};

// Lists and checks the archive in a file. A missing or unreadable file, a damaged
// directory, an unsafe entry, two entries whose names differ only in case (one would
// replace the other) or an archive against the rules is refused.
ZipInspection inspectZipArchive(const QString &path, ZipCheck check = ZipCheck::Listing,
                                const ZipRules &rules = {});
// The same for an archive held in memory (and the entry point of the archive fuzzer):
// never writes anything, and stops reading an entry at its declared size.
ZipInspection inspectZipArchive(const std::uint8_t *data, std::size_t size,
                                ZipCheck check = ZipCheck::Contents, const ZipRules &rules = {});

// The entry name made relative and "/"-separated ("\" counts as a separator, as in
// archives made on Windows), or an empty text with the reason when the name is absolute,
// has a drive letter or climbs out of the target with "..".
QString safeEntryPath(const QString &name, QString *reason);

} // namespace vorpex
