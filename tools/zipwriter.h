#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

namespace vorpex {

// Writes a ZIP archive with libzip: files from disk or memory, folders, and (for tests of
// the program's refusals) links and entry names exactly as given. The archive appears
// under its name only when close() succeeds. Throws vorpex::Error.
class ZipWriter
{
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter(); // without close(), nothing is written
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void addFile(const QString &entryName, const QString &sourcePath);
    void addData(const QString &entryName, const QByteArray &data,
                 const QDateTime &modified = QDateTime::currentDateTime());
    void addDirectory(const QString &entryName);
    void addSymlink(const QString &entryName, const QString &target);
    // Stored without compression (pictures are compressed already).
    void setStoreOnly(bool store) { m_store = store; }
    void close();

    QString path() const { return m_path; }

private:
    qint64 add(const QString &entryName, struct zip_source *source);
    [[noreturn]] void fail(const QString &what);

    QString m_path;
    struct zip *m_archive = nullptr;
    QList<QByteArray> m_buffers; // kept until close(): libzip reads them then
    bool m_store = false;
};

} // namespace vorpex
