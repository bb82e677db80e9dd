#pragma once

#include "data/tablefile.h"

#include <QString>
#include <QThreadPool>

#include <future>
#include <map>
#include <vector>

namespace vorpex {

// Reads table files on worker threads ahead of the loading steps that need them. Large
// files are read in parts at once and joined again, so both cores share them.
class TablePrefetch
{
public:
    explicit TablePrefetch(int threads = QThread::idealThreadCount());
    ~TablePrefetch();
    TablePrefetch(const TablePrefetch &) = delete;
    TablePrefetch &operator=(const TablePrefetch &) = delete;

    // Starts reading the file for a table of these fields (a missing file is left out).
    void add(const QString &path, const QVector<FieldDef> &fields);
    bool has(const QString &path) const { return m_jobs.count(path) > 0; }
    // Waits for the file's rows; throws Error as TableFile::read does.
    TableRows take(const QString &path);

private:
    QThreadPool m_pool;
    int m_threads;
    std::map<QString, std::vector<std::future<TableRows>>> m_jobs;
};

} // namespace vorpex
