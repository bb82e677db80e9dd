#pragma once

#include "data/tablefile.h"

#include <QString>
#include <QThreadPool>

#include <future>
#include <map>
#include <memory>
#include <vector>

namespace vorpex {

class Table;

// Reads table files on worker threads ahead of the loading steps that need them. Large
// files are read in parts at once and joined again, so both cores share them. With a
// cache folder, a file whose image is there and current is read from the image instead,
// and images are written for the files that had none.
class TablePrefetch
{
public:
    explicit TablePrefetch(int threads = QThread::idealThreadCount(), const QString &cacheFolder = {});
    ~TablePrefetch();
    TablePrefetch(const TablePrefetch &) = delete;
    TablePrefetch &operator=(const TablePrefetch &) = delete;

    // Starts reading the file for a table of these fields (a missing file is left out).
    void add(const QString &path, const QVector<FieldDef> &fields);
    bool has(const QString &path) const { return m_jobs.count(path) > 0; }
    // Waits for the file's rows; throws Error as TableFile::read does.
    TableRows take(const QString &path);
    // Writes the images of the files read from the table files, from the loaded tables:
    // those of small files before returning, the others on the worker threads (the
    // destructor waits for them; the tables must stay unchanged until then).
    void storeImages(const std::vector<std::pair<const Table *, QString>> &tables);

private:
    struct Job
    {
        QVector<FieldDef> fields;
        std::vector<std::future<TableRows>> parts;     // read from the table file
        std::shared_ptr<TableRows> image;              // read from its image
        std::vector<std::future<bool>> imageParts;
        qint64 expectedRows = -1; // of a file read in parts, as written with it
    };
    void readParts(Job &job, const QString &path);

    QThreadPool m_pool;
    int m_threads;
    QString m_cacheFolder;
    std::map<QString, Job> m_jobs;
    std::map<QString, QByteArray> m_missingImages; // file -> key of the image to write
};

} // namespace vorpex
