/*
 * Builds a ZIP archive through libzip, adding entries from disk files, in-memory bytes, folders
 * and symbolic links, each tagged with Unix permission bits. Every add method funnels through
 * add() or zip_dir_add, and any libzip failure goes to fail(), which throws Error with the archive
 * path. Entry contents are only read when close() writes the archive, so in-memory bytes stay in
 * m_buffers until then.
 */
#include "zipwriter.h"

#include "data/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace vorpex {

namespace {
// Octal Unix mode words; shifted left by 16 they fill the upper half of a ZIP entry's external
// attributes.
constexpr zip_uint32_t UnixFile = 0100644;
constexpr zip_uint32_t UnixFolder = 040755;
constexpr zip_uint32_t UnixLink = 0120777;
} // namespace

ZipWriter::ZipWriter(const QString &path)
    : m_path(path)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the file already exists.
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Error(
            QStringLiteral("cannot create %1: %2").arg(QDir::toNativeSeparators(path), text));
    }
}

ZipWriter::~ZipWriter()
{
    // After a successful close() the pointer is null, so only unfinished archives are discarded.
    if (m_archive)
        zip_discard(m_archive);
}

void ZipWriter::fail(const QString &what)
{
    const QString text = QString::fromUtf8(zip_strerror(m_archive));
    throw Error(QStringLiteral("%1: %2: %3").arg(QDir::toNativeSeparators(m_path), what, text));
}

qint64 ZipWriter::add(const QString &entryName, zip_source *source)
{
    // Also covers a source creation failure, whose message libzip leaves on the archive.
    if (!source)
        fail(entryName);
    const zip_int64_t index = zip_file_add(m_archive, entryName.toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // On failure libzip does not take the source, so it is freed here.
        zip_source_free(source);
        fail(entryName);
    }
    if (m_store)
        zip_set_file_compression(m_archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    zip_file_set_external_attributes(m_archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     UnixFile << 16);
    return index;
}

void ZipWriter::addFile(const QString &entryName, const QString &sourcePath)
{
    const qint64 index =
        add(entryName, zip_source_file(m_archive, QFile::encodeName(sourcePath).constData(), 0,
                                       -1 /* to the end */));
    const QDateTime modified = QFileInfo(sourcePath).lastModified();
    zip_file_set_mtime(m_archive, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
}

void ZipWriter::addData(const QString &entryName, const QByteArray &data, const QDateTime &modified)
{
    // zip_source_buffer does not copy, so the copy in m_buffers holds the bytes until close().
    m_buffers << data;
    const QByteArray &kept = m_buffers.last();
    const qint64 index = add(
        entryName, zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0));
    zip_file_set_mtime(m_archive, zip_uint64_t(index), time_t(modified.toSecsSinceEpoch()), 0);
}

void ZipWriter::addDirectory(const QString &entryName)
{
    const zip_int64_t index =
        zip_dir_add(m_archive, entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        fail(entryName);
    zip_file_set_external_attributes(m_archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     UnixFolder << 16);
}

void ZipWriter::addSymlink(const QString &entryName, const QString &target)
{
    // The link target text becomes the entry's content.
    m_buffers << target.toUtf8();
    const QByteArray &kept = m_buffers.last();
    const qint64 index = add(
        entryName, zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0));
    zip_file_set_external_attributes(m_archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     UnixLink << 16);
}

void ZipWriter::close()
{
    if (zip_close(m_archive) != 0)
        fail(QStringLiteral("cannot write"));
    // Cleared only on success; after a failed close the destructor still discards the archive.
    m_archive = nullptr;
    m_buffers.clear();
}

} // namespace vorpex
