/*
 * Turns a program folder into the distributor's FTP tree. buildPackages checks the options and
 * runs a Builder, which writes in this order: the two data archives, the network test file, each
 * edition's photo archives and the account headers. Every file goes through written(), which
 * records its path relative to the output root, in order, and reports progress. Every archive
 * passes checkArchive before it counts as written. Once the Builder is done, each recorded file is
 * signed, or its old signature is removed.
 */
#include "packagebuilder.h"

#include "filesigner.h"
#include "samplephotos.h"
#include "zipwriter.h"

#include "catalog/photocipher.h"
#include "data/cripto.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "updates/remotefolders.h"
#include "updates/ziparchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

namespace vorpex {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The FTP folder "/catalogo/..." below the output root.
QString remote(const QString &outDir, const QString &folder)
{
    // Drops the leading '/' so that the folder is joined below outDir instead of being taken as an
    // absolute path: "/catalogo/x" becomes "<outDir>/catalogo/x".
    return QDir(outDir).filePath(folder.mid(1));
}

QStringList filesOf(const QString &folder)
{
    QStringList files;
    const QDir dir(folder);
    // Lists only the plain files directly in the folder, sorted by name, so archive entries come
    // in a fixed order. A missing folder gives an empty list.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// Holds the options by reference, so they must outlive it. Both roots are made absolute once, and
// relativeFilePath in written() works from the absolute output root.
class Builder
{
public:
    explicit Builder(const PackageOptions &options)
        : m_options(options)
        , m_out(QDir(options.outDir).absolutePath())
        , m_in(QDir(options.inputDir).absolutePath())
    {}

    PackageSummary run()
    {
        QStringList editions = m_options.editions;
        // Without editions given, VR and ZL are each taken when their Dados folder exists.
        // Editions given explicitly must all have one, and this is checked before anything is
        // written.
        if (editions.isEmpty())
            for (const QString &edition : {QStringLiteral("VR"), QStringLiteral("ZL")})
                if (QFileInfo(QDir(m_in).filePath(QStringLiteral("Dados/") + edition)).isDir())
                    editions << edition;
        if (editions.isEmpty())
            throw Error(QStringLiteral("%1 has no Dados/VR or Dados/ZL folder").arg(native(m_in)));
        for (const QString &edition : editions)
            if (!QFileInfo(QDir(m_in).filePath(QStringLiteral("Dados/") + edition)).isDir())
                throw Error(QStringLiteral("%1 has no Dados/%2 folder").arg(native(m_in), edition));

        const QString data = remote(m_out, RemoteFolders::dados());
        mkpath(data);
        // Both data archives go into the same folder: the installation one with every data file,
        // the update one without the user tables.
        writeDataArchive(QDir(data).filePath(RemoteFolders::instalacaoZip()), editions, true);
        writeDataArchive(QDir(data).filePath(RemoteFolders::atualizacaoZip()), editions, false);
        writeFile(QDir(data).filePath(RemoteFolders::arquivoTeste()),
                  QByteArrayLiteral("Vorpex: arquivo de teste da rede\r\n"));
        for (const QString &edition : editions)
            writePhotoArchives(edition);
        writeHeaders(editions);
        return m_summary;
    }

private:
    void mkpath(const QString &folder)
    {
        if (!QDir().mkpath(folder))
            throw Error(QStringLiteral("cannot create %1").arg(native(folder)));
    }

    void written(const QString &path)
    {
        // The summary keeps the paths in the order written, and buildPackages later signs exactly
        // these files.
        const QString relative = QDir(m_out).relativeFilePath(path);
        m_summary.files << relative;
        if (m_options.progress)
            m_options.progress(
                QStringLiteral("%1 (%2 bytes)").arg(relative, QString::number(QFileInfo(path).size())));
    }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QSaveFile file(path);
        // QSaveFile writes the file whole or not at all; a short write or a failed commit raises
        // an Error.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Error(
                QStringLiteral("cannot write %1: %2").arg(native(path), file.errorString()));
        written(path);
    }

    // An archive the program would refuse is never published: it goes, and the reason is
    // the error.
    void checkArchive(const QString &path, const ZipRules &rules)
    {
        const ZipInspection listing = inspectZipArchive(path, ZipCheck::Listing, rules);
        if (listing.ok())
            return;
        // The rejected archive is deleted before the error is raised, so a failed build leaves no
        // archive the program would refuse.
        QFile::remove(path);
        throw Error(QStringLiteral("%1 would be refused by the program: %2")
                        .arg(native(path), listing.error));
    }

    void writeDataArchive(const QString &path, const QStringList &editions, bool installation)
    {
        ZipWriter zip(path);
        for (const QString &edition : editions) {
            const QString data = QStringLiteral("Dados/") + edition;
            for (const QString &file : filesOf(QDir(m_in).filePath(data))) {
                const QString name = QFileInfo(file).fileName();
                // A file with no schema goes into both archives. Only files whose schema belongs
                // to the user folder are left out of the update.
                const TableSchema *schema = findSchemaByFile(name);
                // An update leaves the user's own files alone: their first copies only
                // matter to an installation.
                if (!installation && schema && schema->folder == TableFolder::User)
                    continue;
                zip.addFile(data + u'/' + name, file);
            }
            const QString ads = QStringLiteral("Anuncios/") + edition;
            for (const QString &file : filesOf(QDir(m_in).filePath(ads)))
                zip.addFile(ads + u'/' + QFileInfo(file).fileName(), file);
        }
        zip.close();
        checkArchive(path, dataPackageRules());
        written(path);
    }

    void writePhotoArchives(const QString &edition)
    {
        const QStringList photos = filesOf(QDir(m_in).filePath(QStringLiteral("Fotos/") + edition));
        const QString installation = remote(m_out, RemoteFolders::fotosInstalacao()) + edition;
        const QString update = remote(m_out, RemoteFolders::fotosAtualizacao()) + edition;
        mkpath(installation);
        mkpath(update);

        // Installation: every photo, in parts of about the given size.
        int part = 0;
        qint64 bytes = 0;
        std::unique_ptr<ZipWriter> zip;
        auto finish = [&]() {
            if (!zip)
                return;
            zip->close();
            checkArchive(zip->path(), photoArchiveRules());
            written(zip->path());
            zip.reset();
        };
        for (const QString &photo : photos) {
            const qint64 size = QFileInfo(photo).size();
            // A photo that would push the open part past photoArchiveBytes closes that part first,
            // so a part exceeds the limit only when a single photo is larger than the limit. With
            // a limit of 100 and photos of 60, 50 and 30 bytes, part 01 holds the 60 and part 02
            // holds the 50 and the 30.
            if (zip && bytes + size > m_options.photoArchiveBytes)
                finish();
            if (!zip) {
                ++part;
                bytes = 0;
                // Parts are numbered from 01 in two digits; each part is stored without
                // compression.
                zip = std::make_unique<ZipWriter>(
                    QDir(installation)
                        .filePath(QStringLiteral("FOTOS_%1_INSTALACAO_%2.zip")
                                      .arg(edition, QStringLiteral("%1").arg(part, 2, 10,
                                                                             QLatin1Char('0')))));
                zip->setStoreOnly(true);
            }
            zip->addFile(QFileInfo(photo).fileName(), photo);
            bytes += size;
        }
        finish();

        // Update: the photos changed since the given day, in one archive named by its date.
        const QDate date =
            m_options.photoDate.isValid() ? m_options.photoDate : QDate::currentDate();
        ZipWriter dated(QDir(update).filePath(photoUpdateArchiveName(edition, date)));
        dated.setStoreOnly(true);
        int count = 0;
        for (const QString &photo : photos) {
            // A photo whose modification date is before photosSince is left out; an invalid
            // photosSince keeps every photo.
            if (m_options.photosSince.isValid() &&
                QFileInfo(photo).lastModified().date() < m_options.photosSince)
                continue;
            dated.addFile(QFileInfo(photo).fileName(), photo);
            ++count;
        }
        // The dated archive is closed, checked and listed only when it holds at least one photo.
        if (count > 0) {
            dated.close();
            checkArchive(dated.path(), photoArchiveRules());
            written(dated.path());
        }
    }

    void writeHeaders(const QStringList &editions)
    {
        const QString folder = remote(m_out, RemoteFolders::cabecalhos());
        mkpath(folder);
        const QString given = QDir(m_in).filePath(QStringLiteral("Cabecalhos"));
        if (QFileInfo(given).isDir()) {
            for (const QString &file : filesOf(given)) {
                const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
                // QFile::copy does not overwrite an existing file, so an older header is removed
                // first.
                QFile::remove(target);
                if (!QFile::copy(file, target))
                    throw Error(QStringLiteral("cannot write %1").arg(native(target)));
                written(target);
            }
            // Headers given in the input replace the drawn ones entirely: no account file is read
            // in that case.
            return;
        }
        // Text can be drawn only under a GUI application; otherwise drawBrandLogo is told to draw
        // without it.
        const bool text = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        QSet<QString> done;
        for (const QString &edition : editions) {
            const QString accounts = QDir(m_in).filePath(QStringLiteral("Dados/") + edition +
                                                         QStringLiteral("/CONTAS.FDS"));
            if (!QFileInfo(accounts).isFile())
                continue;
            Table table(QStringLiteral("TbContas"));
            applySchema(table, *findSchema(table.name()));
            TableFile::load(table, accounts);
            const int cnpjField = table.field(QStringLiteral("CNPJ_CPF"));
            const int razaoField = table.field(QStringLiteral("RAZAO"));
            for (int row = 0; row < table.physicalRowCount(); ++row) {
                const QString cnpj = table.text(row, cnpjField);
                // Each CNPJ/CPF gets one header even when several editions list it, and the first
                // edition's row is the one drawn.
                if (cnpj.isEmpty() || done.contains(cnpj))
                    continue;
                done.insert(cnpj);
                const QString razao = decipher(table.text(row, razaoField), edition);
                const QByteArray jpeg =
                    jpegBytes(drawBrandLogo(razao, int(qHash(cnpj) % 360), text), 85);
                if (jpeg.isEmpty())
                    throw Error(QStringLiteral("cannot draw the header of %1").arg(cnpj));
                writeFile(QDir(folder).filePath(cnpj + QStringLiteral(".ms")),
                          DecryptImage(jpeg, edition));
            }
        }
    }

    const PackageOptions &m_options;
    QString m_out;
    QString m_in;
    PackageSummary m_summary;
};

} // namespace

QString photoUpdateArchiveName(const QString &edition, const QDate &date)
{
    // With edition "VR", "FOTOS_VR_" takes nine characters, and the yyyyMMdd date follows in
    // characters 10 to 17.
    return QStringLiteral("FOTOS_%1_%2.zip")
        .arg(edition, date.toString(QStringLiteral("yyyyMMdd")));
}

PackageSummary buildPackages(const PackageOptions &options)
{
    if (options.inputDir.isEmpty() || options.outDir.isEmpty())
        throw Error(QStringLiteral("package needs an input folder and an output folder"));
    if (options.photoArchiveBytes < 1)
        throw Error(QStringLiteral("the photo archive size must be at least 1 byte"));
    Builder builder(options);
    PackageSummary summary = builder.run();
    QStringList written;
    // Signing runs only after every file is written, on the absolute paths the builder recorded.
    // An empty key deletes the old signatures instead.
    for (const QString &file : std::as_const(summary.files))
        written << QDir(options.outDir).absoluteFilePath(file);
    signFiles(written, options.signingKey);
    return summary;
}

} // namespace vorpex
