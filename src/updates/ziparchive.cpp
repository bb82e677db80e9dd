/*
 * Checks package archives with libzip before anything is unpacked. inspectOpenArchive walks the
 * entries and stops at the first refusal, leaving its text in the result. It refuses a name
 * safeEntryPath rejects, a symbolic link, an encrypted entry, an unsupported compression method, a
 * path outside the rule folders, a case-insensitive name clash, or counts and sizes past the rule
 * limits. With ZipCheck::Contents it then decompresses each file entry to compare its size and CRC
 * with the declared ones. The two inspectZipArchive overloads open a file path or a memory buffer
 * and hand the open archive to it.
 */
#include "updates/ziparchive.h"

#include "data/edition.h"
#include "updates/ziphandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zlib.h>

#include <limits>

namespace vorpex {

namespace {

// Unix-made entries keep their mode in the upper 16 bits of the external attributes; this mask
// takes the file-type field, and 0120000 is the symbolic-link type.
constexpr quint32 UnixTypeMask = 0170000;
constexpr quint32 UnixSymlink = 0120000;

// Far above what the distributor's packages hold (the 5,000-product sample: a data package
// of 74 files and 27 MB for both editions, photo archives of up to 968 photos; the
// 200,000-product benchmark catalogue: 477 MB of tables an edition, a million products
// 2.4 GB), and far below what would keep the start waiting for minutes or fill the disk.
constexpr qint64 MaxDataEntries = 2000;
constexpr qint64 MaxPhotoEntries = 50000;
// 4000 MiB, 4,194,304,000 bytes, compared with the sum of declared uncompressed sizes.
constexpr qint64 MaxUnpackedBytes = qint64(4000) * 1024 * 1024;

QString refused(const QString &reason, const QString &name)
{
    return QStringLiteral("Entrada recusada no arquivo compactado (%1): %2").arg(reason, name);
}

// Whether a file (or a folder entry) of this path may be written under the rules: a file
// in one of the folders, a folder that is one of them or lies on the way to one.
bool allowedPath(const QString &path, bool directory, const QStringList &folders)
{
    // An empty list means no restriction; photoArchiveRules passes one empty folder instead, which
    // is a different rule.
    if (folders.isEmpty())
        return true;
    const QString lower = path.toLower();
    // parent is everything before the last slash: "Dados/x/a.fds" gives "dados/x", and a top-level
    // "a.jpg" gives "", which matches the photo rule's empty folder. A file must sit directly in
    // an allowed folder, so "dados/x/sub/a" fails.
    const QString parent = lower.section(u'/', 0, -2);
    for (const QString &folder : folders) {
        const QString allowed = folder.toLower();
        if (!directory && parent == allowed)
            return true;
        // A folder passes when it is an allowed folder or an ancestor of one: "dados" passes
        // because "dados/x" starts with "dados/". Under the empty folder any named folder fails.
        if (directory && (lower == allowed || allowed.startsWith(lower + u'/')))
            return true;
    }
    return false;
}

// Reads an entry to its end, checking its size and CRC against what the archive declares.
QString checkContents(zip_t *archive, const ZipEntry &entry, const QString &name)
{
    ZipFile file(zip_fopen_index(archive, zip_uint64_t(entry.index), 0));
    if (!file)
        return QStringLiteral("Não foi possível ler a entrada %1: %2")
            .arg(name, QString::fromUtf8(zip_strerror(archive)));
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 read = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            return QStringLiteral("Não foi possível ler a entrada %1: %2")
                .arg(name, QString::fromUtf8(zip_file_strerror(file.get())));
        if (n == 0)
            break;
        read += n;
        // Stops once more than the declared size has come out, so a false header cannot keep this
        // reading without end; the check below then reports the larger count.
        if (read > entry.size)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(n));
    }
    // Also catches a short entry, such as 100 bytes declared and 80 decompressed.
    if (read != entry.size)
        return QStringLiteral("Tamanho incorreto na entrada %1: declarados %2 bytes, lidos %3")
            .arg(name, QString::number(entry.size), QString::number(read));
    if (quint32(crc) != entry.crc)
        return QStringLiteral("Erro de CRC na entrada %1").arg(name);
    return {};
}

} // namespace

// Four folders: "Dados" and "Anuncios", each joined with both editions.
ZipRules dataPackageRules()
{
    ZipRules rules;
    for (const QString &folder : {QStringLiteral("Dados"), QStringLiteral("Anuncios")})
        for (const QString &edition : {SisVR, SisZL})
            rules.folders << folder + u'/' + edition;
    rules.maxEntries = MaxDataEntries;
    rules.maxTotalSize = MaxUnpackedBytes;
    return rules;
}

ZipRules photoArchiveRules()
{
    ZipRules rules;
    // One empty folder: files only at the top of the target, and any folder entry other than the
    // target itself is refused.
    rules.folders = {QString()};
    rules.maxEntries = MaxPhotoEntries;
    rules.maxTotalSize = MaxUnpackedBytes;
    return rules;
}

ZipInspection inspectOpenArchive(zip_t *archive, ZipCheck check, const ZipRules &rules)
{
    ZipInspection result;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The count is checked before any entry is read, so an oversized directory is refused without
    // walking it.
    if (rules.maxEntries > 0 && count > rules.maxEntries) {
        result.error = QStringLiteral("Arquivo compactado recusado: tem ") +
                       QString::number(count) + QStringLiteral(" entradas, e o máximo é ") +
                       QString::number(rules.maxEntries) + u'.';
        return result;
    }
    // Names as the unpacker matches them with the files there: two of them would become one.
    QHash<QString, QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Every entry needs a name and a size; any stat failure refuses the whole archive,
        // reported with a 1-based entry number.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            result.error = QStringLiteral("Arquivo compactado corrompido: entrada %1 ilegível: %2")
                               .arg(QString::number(i + 1), QString::fromUtf8(zip_strerror(archive)));
            return result;
        }
        const QString name = QString::fromUtf8(st.name);
        QString reason;
        ZipEntry entry;
        entry.index = i;
        entry.path = safeEntryPath(name, &reason);
        if (!reason.isEmpty()) {
            result.error = refused(reason, name);
            return result;
        }
        // Judged on the raw name, because safeEntryPath drops the trailing separator.
        entry.directory = name.endsWith(u'/') || name.endsWith(u'\\');
        // "x/.." names the target folder itself: no file may take its place.
        if (entry.path.isEmpty() && !entry.directory) {
            result.error = refused(QStringLiteral("nome vazio"), name);
            return result;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Only Unix-made entries are inspected for links; attributes from other systems are not
        // read.
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) ==
                0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & UnixTypeMask) == UnixSymlink) {
            result.error = refused(QStringLiteral("link simbólico"), name);
            return result;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result.error = refused(QStringLiteral("entrada criptografada"), name);
            return result;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) &&
            !zip_compression_method_supported(st.comp_method, 0)) {
            result.error = refused(QStringLiteral("método de compressão não suportado"), name);
            return result;
        }
        // An empty path left here is a folder that resolves to the target, as "./" or "x/../" do,
        // and it adds nothing to the list.
        if (entry.path.isEmpty()) {
            if (entry.directory)
                continue; // the target folder itself
            result.error = refused(QStringLiteral("nome vazio"), name);
            return result;
        }
        // Compared before adding, so totalSize plus size cannot overflow qint64.
        if (st.size > zip_uint64_t(std::numeric_limits<qint64>::max() - result.totalSize)) {
            result.error = refused(QStringLiteral("tamanho declarado impossível"), name);
            return result;
        }
        entry.size = entry.directory ? 0 : qint64(st.size);
        entry.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        // A folder declaring content bytes is refused rather than having them dropped, since its
        // size was set to 0 above.
        if (entry.directory && st.size != 0) {
            result.error = refused(QStringLiteral("pasta com conteúdo"), name);
            return result;
        }
        if (!allowedPath(entry.path, entry.directory, rules.folders)) {
            result.error = refused(QStringLiteral("fora das pastas que este pacote pode gravar"), name);
            return result;
        }
        // Exact duplicates share the key too, so they are refused like case variants.
        const QString key = entry.path.toLower();
        if (const auto twin = names.constFind(key); twin != names.cend()) {
            result.error = refused(QStringLiteral("mesmo nome que ") + *twin +
                                       QStringLiteral(", sem contar maiúsculas e minúsculas"),
                                   name);
            return result;
        }
        names.insert(key, name);
        // Checked per entry, so the message names the entry that crossed the limit: with
        // 4,194,304,000 allowed, entries of 3,000,000,000 and 1,500,000,000 bytes fail on the
        // second.
        result.totalSize += entry.size;
        if (rules.maxTotalSize > 0 && result.totalSize > rules.maxTotalSize) {
            result.error = QStringLiteral("Arquivo compactado recusado: descompactado passa de ") +
                           QString::number(rules.maxTotalSize) +
                           QStringLiteral(" bytes, o máximo, na entrada ") + name;
            return result;
        }
        result.entries << entry;
    }
    // Runs only after the whole listing passed, so a refused archive is never decompressed.
    if (check == ZipCheck::Contents) {
        for (const ZipEntry &entry : std::as_const(result.entries)) {
            if (entry.directory)
                continue;
            const QString error = checkContents(archive, entry, entry.path);
            if (!error.isEmpty()) {
                result.error = error;
                return result;
            }
        }
    }
    return result;
}

// Turns a libzip error code into the library's message behind the program's prefix; the error
// struct is released before returning.
QString zipOpenError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return QStringLiteral("Arquivo compactado corrompido ou inválido: ") + text;
}

ZipHandle openZipArchive(const QString &path, QString *error)
{
    // Checked first so a missing path gets its own message instead of a libzip open error.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("Não foi possível localizar o arquivo: ") +
                 QDir::toNativeSeparators(path);
        return ZipHandle(nullptr);
    }
    int code = 0;
    ZipHandle archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        *error = zipOpenError(code);
    return archive;
}

ZipInspection inspectZipArchive(const QString &path, ZipCheck check, const ZipRules &rules)
{
    QString error;
    ZipHandle archive = openZipArchive(path, &error);
    if (!archive) {
        ZipInspection result;
        result.error = error;
        return result;
    }
    return inspectOpenArchive(archive.get(), check, rules);
}

ZipInspection inspectZipArchive(const std::uint8_t *data, std::size_t size, ZipCheck check,
                                const ZipRules &rules)
{
    ZipInspection result;
    if (size == 0) { // libzip would take it for an empty archive; a file never is one
        result.error = zipOpenError(ZIP_ER_NOZIP);
        return result;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The buffer is used in place and freep 0 leaves it with the caller, so data must stay valid
    // until the inspection returns.
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) {
        result.error = zipOpenError(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return result;
    }
    ZipHandle archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // A failed zip_open_from_source leaves the source with the caller, so it is freed here; on
        // success the archive owns it and ZipHandle releases both.
        zip_source_free(source);
        result.error = zipOpenError(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    return inspectOpenArchive(archive.get(), check, rules);
}

QString safeEntryPath(const QString &name, QString *reason)
{
    reason->clear();
    QString path = name;
    // Backslashes become separators first, so "..\..\x" is caught like "../../x".
    path.replace(u'\\', u'/');
    if (path.isEmpty()) {
        *reason = QStringLiteral("nome vazio");
        return {};
    }
    // Checked before splitting, because SkipEmptyParts would drop the leading slash.
    if (path.startsWith(u'/')) {
        *reason = QStringLiteral("caminho absoluto");
        return {};
    }
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter()) {
        *reason = QStringLiteral("letra de unidade");
        return {};
    }
    QStringList parts;
    // Trace: "a/./b/../c" keeps a, skips ".", adds b, removes b, adds c, giving "a/c"; "a/../../x"
    // removes a, then meets ".." with nothing left and is refused.
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty()) {
                *reason = QStringLiteral("sai da pasta de destino com \"..\"");
                return {};
            }
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    // Dots gone, "./C:/x" must not become a drive letter.
    const QString joined = parts.join(u'/');
    if (joined.size() >= 2 && joined.at(1) == u':' && joined.at(0).isLetter()) {
        *reason = QStringLiteral("letra de unidade");
        return {};
    }
    return joined;
}

} // namespace vorpex
