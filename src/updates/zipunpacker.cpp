#include "updates/zipunpacker.h"

#include "data/filejournal.h"
#include "data/platform.h"
#include "updates/updateslog.h"
#include "updates/ziparchive.h"
#include "updates/ziphandle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <zlib.h>

#include <filesystem>
#include <system_error>

namespace vorpex {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

qint64 systemFreeSpace(const QString &folder)
{
    std::error_code error;
    const auto space =
        std::filesystem::space(std::filesystem::path(folder.toStdU16String()), error);
    if (error)
        return -1;
    return qint64(space.available);
}

// Finds existing folders and files the way a case-insensitive file system would, so that
// an entry "DADOS/VR/X.FDS" replaces "Dados/VR/x.fds" instead of standing beside it.
class CaseResolver
{
public:
    explicit CaseResolver(QString base)
        : m_base(std::move(base))
    {}

    // The path the entry takes below the base; missing parent folders are created and
    // remembered in created (deepest last).
    QString resolve(const QString &relative, bool lastIsFolder, QStringList *created,
                    QString *error)
    {
        QString current = m_base;
        const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            const QString name = existing(current, parts.at(i));
            const QString next = QDir(current).filePath(name);
            if (!last || lastIsFolder) {
                const QFileInfo info(next);
                if (!info.exists()) {
                    if (!QDir().mkdir(next)) {
                        *error = QStringLiteral("Não foi possível criar a pasta ") + native(next);
                        return {};
                    }
                    created->append(next);
                    m_names[current].insert(name.toLower(), name);
                } else if (!info.isDir()) {
                    *error = QStringLiteral("Não foi possível criar a pasta %1: existe um "
                                            "arquivo com esse nome")
                                 .arg(native(next));
                    return {};
                }
            }
            current = next;
        }
        return current;
    }

    void added(const QString &path)
    {
        const QFileInfo info(path);
        m_names[info.absolutePath()].insert(info.fileName().toLower(), info.fileName());
    }

private:
    QString existing(const QString &folder, const QString &name)
    {
        auto it = m_names.find(folder);
        if (it == m_names.end()) {
            QHash<QString, QString> names;
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
            for (const QString &entry : entries)
                names.insert(entry.toLower(), entry);
            it = m_names.insert(folder, names);
        }
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            return name;
        return it->value(name.toLower(), name);
    }

    QString m_base;
    QHash<QString, QHash<QString, QString>> m_names;
};

// The moves into place, through a journal of the target (FileJournal): a crash at any moment
// leaves every file old or every file new once the journal is recovered. The folders made for
// the new files are kept here, to go again when the moves fail.
class Placement
{
public:
    Placement(const QString &target, QString asideFolder)
        : m_target(target)
        , m_journal(target)
        , m_aside(std::move(asideFolder))
    {}

    // staged takes destination's place; an existing file there waits in the aside folder.
    void replace(const QString &staged, const QString &destination)
    {
        m_journal.replace(staged, destination, nextAside());
        m_destinations.insert(QDir::cleanPath(destination));
    }
    // A file that goes with the change. One the archive brings again is only replaced: a
    // removal and a replacement of one file would undo each other when a recovery goes over
    // the steps again.
    void retire(const QString &path)
    {
        const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (QFileInfo(file).isFile() && !m_destinations.contains(file))
            m_journal.remove(file, nextAside());
    }
    QStringList *folders() { return &m_folders; }

    // Empty when every file is in place; otherwise why not, with every file as it was.
    QString commit() { return m_journal.commit(); }
    // After a failed commit: the moves could not even be undone, and the journal waits for the
    // next start.
    bool unfinished() const { return QFileInfo::exists(FileJournal::journalPath(m_target)); }
    // The folders made, when empty, deepest first.
    void removeFolders()
    {
        for (qsizetype i = m_folders.size() - 1; i >= 0; --i)
            QDir().rmdir(m_folders.at(i));
    }

private:
    QString nextAside() { return QDir(m_aside).filePath(QString::number(m_asides++)); }

    QString m_target;
    FileJournal m_journal;
    QString m_aside;
    int m_asides = 0;
    QSet<QString> m_destinations;
    QStringList m_folders;
};

struct Extraction
{
    zip_t *archive = nullptr;
    QString target;
    const std::atomic_bool *cancel = nullptr;
    bool sync = true;
    ZipUnpacker::Progress progress;
    int count = 0;
    qint64 total = 0;
    qint64 done = 0;
    QElapsedTimer sinceReport;
};

// The entry and the folder it was going to: the staging folder means nothing to a reader.
QString writeError(const Extraction &x, const ZipEntry &entry, const QString &reason)
{
    return QStringLiteral("Não foi possível gravar %1 em %2: %3")
        .arg(entry.path, native(x.target), reason);
}

// Writes one entry to its staged path, checking its size and CRC.
QString extract(Extraction &x, const ZipEntry &entry, int position, const QString &staged)
{
    ZipFile file(zip_fopen_index(x.archive, zip_uint64_t(entry.index), 0));
    if (!file)
        return QStringLiteral("Não foi possível ler a entrada %1: %2")
            .arg(entry.path, QString::fromUtf8(zip_strerror(x.archive)));
    QFile out(staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writeError(x, entry, out.errorString());
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        if (x.cancel && x.cancel->load())
            return QStringLiteral("Descompactação interrompida.");
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            return QStringLiteral("Não foi possível ler a entrada %1: %2")
                .arg(entry.path, QString::fromUtf8(zip_file_strerror(file.get())));
        if (n == 0)
            break;
        if (written + n > entry.size)
            return QStringLiteral("Tamanho incorreto na entrada %1: declarados %2 bytes, há mais")
                .arg(entry.path, QString::number(entry.size));
        if (out.write(buffer.constData(), n) != n)
            return writeError(x, entry, out.errorString());
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(n));
        written += n;
        if (x.progress && (x.sinceReport.elapsed() >= 50 || written == entry.size)) {
            x.progress(position, x.count, x.done + written, x.total);
            x.sinceReport.restart();
        }
    }
    if (written != entry.size)
        return QStringLiteral("Tamanho incorreto na entrada %1: declarados %2 bytes, lidos %3")
            .arg(entry.path, QString::number(entry.size), QString::number(written));
    if (quint32(crc) != entry.crc)
        return QStringLiteral("Erro de CRC na entrada %1").arg(entry.path);
    out.close();
    QString error;
    if (x.sync && !platform::syncFile(staged, &error))
        return writeError(x, entry, error);
    x.done += written;
    return {};
}

} // namespace

bool ZipUnpacker::unpack(const QString &archivePath, const QString &targetFolder)
{
    m_error.clear();
    m_filesWritten = 0;
    auto failed = [this, &archivePath](const QString &reason) {
        m_error = reason;
        qCWarning(lcUpdates).noquote()
            << QStringLiteral("unpack of %1 failed: %2").arg(native(archivePath), reason);
        return false;
    };

    QString error;
    ZipHandle archive = openZipArchive(archivePath, &error);
    if (!archive)
        return failed(error);
    // Nothing is written before every entry name has been checked.
    const ZipInspection listing = inspectOpenArchive(archive.get(), ZipCheck::Listing, m_rules);
    if (!listing.ok())
        return failed(listing.error);

    const QString target = QDir::cleanPath(QDir(targetFolder).absolutePath());
    if (!QDir().mkpath(target))
        return failed(QStringLiteral("Não foi possível criar a pasta ") + native(target));
    const qint64 available = m_freeSpace ? m_freeSpace(target) : systemFreeSpace(target);
    if (available >= 0 && listing.totalSize > available)
        return failed(QStringLiteral("Espaço livre insuficiente para descompactar %1 em %2: são "
                                     "necessários %3 bytes e há %4 bytes livres.")
                          .arg(QFileInfo(archivePath).fileName(), native(target),
                               QString::number(listing.totalSize), QString::number(available)));

    // What a killed unpack left behind: its moves into place are finished (or undone) first,
    // for they may name files of its staging folder.
    if (const QString unfinished = FileJournal::recover(target); !unfinished.isEmpty())
        return failed(QStringLiteral("Não foi possível concluir uma descompactação interrompida "
                                     "em ") +
                      native(target) + QStringLiteral(": ") + unfinished);
    const QStringList stale = QDir(target).entryList(
        {stagingPrefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : stale)
        QDir(QDir(target).filePath(name)).removeRecursively();

    QTemporaryDir staging(QDir(target).filePath(stagingPrefix() + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        return failed(QStringLiteral("Não foi possível criar a pasta de trabalho em ") +
                      native(target));
    const QDir fresh(staging.filePath(QStringLiteral("novos")));
    const QString aside = staging.filePath(QStringLiteral("anteriores"));
    if (!QDir().mkpath(fresh.path()) || !QDir().mkpath(aside))
        return failed(QStringLiteral("Não foi possível criar a pasta de trabalho em ") +
                      native(target));

    QElapsedTimer clock;
    clock.start();
    Extraction x;
    x.archive = archive.get();
    x.target = target;
    x.cancel = m_cancel;
    x.sync = m_sync;
    x.progress = m_progress;
    x.count = int(listing.entries.size());
    x.total = listing.totalSize;
    x.sinceReport.start();
    for (int i = 0; i < listing.entries.size(); ++i) {
        const ZipEntry &entry = listing.entries.at(i);
        const QString staged = fresh.filePath(entry.path);
        if (entry.directory) {
            if (!QDir().mkpath(staged))
                return failed(QStringLiteral("Não foi possível criar a pasta ") + native(staged));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(staged).absolutePath()))
            return failed(QStringLiteral("Não foi possível criar a pasta ") +
                          native(QFileInfo(staged).absolutePath()));
        const QString problem = extract(x, entry, i, staged);
        if (!problem.isEmpty())
            return failed(problem);
    }
    if (m_progress)
        m_progress(x.count, x.count, x.total, x.total);
    const qint64 extractMs = clock.restart();

    // Every entry is there and checked: into place. Folders are made first.
    CaseResolver resolver(target);
    Placement placement(target, aside);
    auto undo = [&placement, &failed](const QString &reason) {
        placement.removeFolders();
        return failed(reason);
    };
    QSet<QString> done; // of several entries of one name, the last one is in staging
    int placed = 0;
    for (const ZipEntry &entry : listing.entries) {
        if (entry.directory) {
            resolver.resolve(entry.path, true, placement.folders(), &error);
            if (!error.isEmpty())
                return undo(error);
            continue;
        }
        if (done.contains(entry.path))
            continue;
        done.insert(entry.path);
        const QString destination =
            resolver.resolve(entry.path, false, placement.folders(), &error);
        if (!error.isEmpty())
            return undo(error);
        const QFileInfo existing(destination);
        if (existing.isDir() && !existing.isSymLink())
            return undo(QStringLiteral("Não foi possível gravar %1: existe uma pasta com esse nome")
                            .arg(native(destination)));
        placement.replace(fresh.filePath(entry.path), destination);
        resolver.added(destination);
        ++placed;
    }
    for (const QString &path : std::as_const(m_retired))
        placement.retire(path);
    if (const QString problem = placement.commit(); !problem.isEmpty()) {
        if (placement.unfinished()) {
            // Not even undone: the next start goes on with it, and needs the staged files.
            staging.setAutoRemove(false);
            return failed(problem);
        }
        return undo(problem);
    }
    m_filesWritten = placed;
    platform::syncDirectory(target);
    qCInfo(lcUpdates).noquote()
        << QStringLiteral("unpacked %1 into %2: %3 files, %4 bytes; extract %5 ms, place %6 ms")
               .arg(native(archivePath), native(target), QString::number(m_filesWritten),
                    QString::number(listing.totalSize), QString::number(extractMs),
                    QString::number(clock.elapsed()));
    return true;
}

} // namespace vorpex
