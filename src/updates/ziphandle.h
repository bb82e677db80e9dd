#pragma once

// Owners of libzip's handles, for the units that read package archives.

#include "updates/ziparchive.h"

#include <QString>

#include <zip.h>

#include <memory>

namespace vorpex {

struct ZipDiscard
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFile = std::unique_ptr<zip_file_t, ZipFileClose>;

// Opens an archive for reading; on failure a null handle and the reason in the
// program's words ("Não foi possível localizar o arquivo: ..." when it is missing).
ZipHandle openZipArchive(const QString &path, QString *error);
QString zipOpenError(int code);
ZipInspection inspectOpenArchive(zip_t *archive, ZipCheck check, const ZipRules &rules = {});

} // namespace vorpex
