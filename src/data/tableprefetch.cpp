#include "data/tableprefetch.h"

#include "data/error.h"
#include "data/table.h"
#include "data/tablecache.h"

#include <QFileInfo>

#include <limits>
#include <numeric>

namespace vorpex {

namespace {
// Below this many rows a file is not worth splitting.
constexpr qint64 SplitRows = 200000;
// Images of table files at least this large are written in the background.
constexpr qint64 BackgroundImageBytes = 4 << 20;

template<typename T, typename F>
std::future<T> run(QThreadPool &pool, F work)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> future = promise->get_future();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return future;
}
} // namespace

TablePrefetch::TablePrefetch(int threads, const QString &cacheFolder)
    : m_threads(std::max(1, threads))
    , m_cacheFolder(cacheFolder)
{
    m_pool.setMaxThreadCount(m_threads);
}

TablePrefetch::~TablePrefetch()
{
    m_pool.waitForDone();
}

void TablePrefetch::add(const QString &path, const QVector<FieldDef> &fields)
{
    if (!QFileInfo(path).isFile() || has(path))
        return;
    Job &job = m_jobs[path];
    job.fields = fields;

    if (!m_cacheFolder.isEmpty()) {
        const QByteArray key = TableCache::key(path, fields);
        if (const auto image = TableCache::find(TableCache::imagePath(m_cacheFolder, path), key, fields)) {
            job.image = std::make_shared<TableRows>();
            for (const FieldDef &f : fields)
                job.image->columns.emplace_back(f.type, f.type == FieldType::Text ? f.size : 0);
            job.image->rowCount = int(image->rows);
            job.image->inOrderOf = image->inOrderOf;
            // Columns shared out over the threads by size, largest first.
            std::vector<int> order(fields.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(),
                      [&](int a, int b) { return image->columns[std::size_t(a)].length > image->columns[std::size_t(b)].length; });
            std::vector<std::vector<int>> groups(std::size_t(std::min<int>(m_threads, int(fields.size()))));
            std::vector<qint64> load(groups.size(), 0);
            for (int c : order) {
                const auto lightest = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
                groups[lightest].push_back(c);
                load[lightest] += image->columns[std::size_t(c)].length;
            }
            for (std::vector<int> &group : groups) {
                if (group.empty())
                    continue;
                job.imageParts.push_back(run<bool>(m_pool, [rows = job.image, image = *image, group = std::move(group)]() {
                    return TableCache::readColumns(image, *rows, group);
                }));
            }
            return;
        }
        m_missingImages[path] = key;
    }
    readParts(job, path);
}

void TablePrefetch::readParts(Job &job, const QString &path)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    try {
        const TableFile::Extent e = TableFile::extent(path);
        if (e.rowsKnown)
            job.expectedRows = e.rows;
        if (m_threads > 1 && e.rows >= SplitRows && e.lastRowid > e.firstRowid) {
            // Row ids may be anywhere in 64 bits: the widths are taken unsigned, so a part
            // never overflows and every step moves on.
            const quint64 width = quint64(e.lastRowid) - quint64(e.firstRowid);
            const quint64 span = width / quint64(m_threads) + 1;
            quint64 offset = 0;
            while (true) {
                const quint64 end = width - offset < span ? width : offset + span - 1;
                ranges.emplace_back(qint64(quint64(e.firstRowid) + offset), qint64(quint64(e.firstRowid) + end));
                if (end == width)
                    break;
                offset = end + 1;
            }
        }
    } catch (const Error &) {
        // A damaged file: one plain read reports it at its step.
    }
    if (ranges.empty())
        ranges.emplace_back(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    if (ranges.size() == 1)
        job.expectedRows = -1; // a whole read checks the count itself
    for (const auto &[from, to] : ranges)
        job.parts.push_back(run<TableRows>(m_pool, [path, fields = job.fields, from = from, to = to]() {
            return TableFile::read(fields, path, from, to);
        }));
}

TableRows TablePrefetch::take(const QString &path)
{
    const auto it = m_jobs.find(path);
    if (it == m_jobs.end())
        throw Error(QStringLiteral("arquivo não lido: %1").arg(path));
    Job job = std::move(it->second);
    m_jobs.erase(it);
    if (job.image) {
        bool ok = true;
        for (auto &part : job.imageParts)
            ok = part.get() && ok;
        if (ok)
            return std::move(*job.image);
        // A damaged image: the table file itself, and a fresh image afterwards.
        TableCache::damaged(TableCache::imagePath(m_cacheFolder, path));
        m_missingImages[path] = TableCache::key(path, job.fields);
        return TableFile::read(job.fields, path);
    }
    TableRows rows = job.parts.front().get();
    for (std::size_t i = 1; i < job.parts.size(); ++i)
        rows.append(job.parts[i].get());
    if (job.expectedRows >= 0 && rows.rowCount != job.expectedRows)
        throw Error(QStringLiteral("o arquivo informa %1 registros, mas contém %2").arg(job.expectedRows).arg(rows.rowCount));
    return rows;
}

void TablePrefetch::storeImages(const std::vector<std::pair<const Table *, QString>> &tables)
{
    // Small files first: their writes are waited for.
    std::vector<std::pair<const Table *, QString>> bySize = tables;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto &a, const auto &b) { return QFileInfo(a.second).size() < QFileInfo(b.second).size(); });
    std::vector<std::future<bool>> writes;
    for (const auto &[table, path] : bySize) {
        const auto it = m_missingImages.find(path);
        if (it == m_missingImages.end())
            continue;
        const QString image = TableCache::imagePath(m_cacheFolder, path);
        // Small tables (one of them, the customers' conditions, can change while the program
        // runs) at once; large ones, which nothing changes, while the program goes on.
        auto write = run<bool>(m_pool, [table = table, image, key = it->second]() {
            TableCache::write(image, key, *table);
            return true;
        });
        if (QFileInfo(path).size() < BackgroundImageBytes)
            writes.push_back(std::move(write));
        m_missingImages.erase(it);
    }
    for (auto &w : writes)
        w.get();
}

} // namespace vorpex
