#include "data/tableprefetch.h"

#include "data/error.h"

#include <QFileInfo>

#include <limits>

namespace vorpex {

namespace {
// Below this many rows a file is not worth splitting.
constexpr qint64 SplitRows = 200000;
} // namespace

TablePrefetch::TablePrefetch(int threads)
    : m_threads(std::max(1, threads))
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
    std::vector<std::pair<qint64, qint64>> ranges;
    try {
        const TableFile::Extent e = TableFile::extent(path);
        if (m_threads > 1 && e.rows >= SplitRows && e.lastRowid > e.firstRowid) {
            const qint64 span = (e.lastRowid - e.firstRowid + 1 + m_threads - 1) / m_threads;
            for (qint64 from = e.firstRowid; from <= e.lastRowid; from += span)
                ranges.emplace_back(from, std::min(e.lastRowid, from + span - 1));
        }
    } catch (const Error &) {
        // A damaged file: one plain read reports it at its step.
    }
    if (ranges.empty())
        ranges.emplace_back(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());

    std::vector<std::future<TableRows>> parts;
    for (const auto &[from, to] : ranges) {
        auto promise = std::make_shared<std::promise<TableRows>>();
        parts.push_back(promise->get_future());
        m_pool.start([promise, path, fields, from = from, to = to]() {
            try {
                promise->set_value(TableFile::read(fields, path, from, to));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    }
    m_jobs.emplace(path, std::move(parts));
}

TableRows TablePrefetch::take(const QString &path)
{
    const auto it = m_jobs.find(path);
    if (it == m_jobs.end())
        throw Error(QStringLiteral("arquivo não lido: %1").arg(path));
    std::vector<std::future<TableRows>> parts = std::move(it->second);
    m_jobs.erase(it);
    TableRows rows = parts.front().get();
    for (std::size_t i = 1; i < parts.size(); ++i)
        rows.append(parts[i].get());
    return rows;
}

} // namespace vorpex
