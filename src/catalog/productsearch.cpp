/*
 * Answers a SearchQuery over the product table: every clause is an any-of group of like
 * conditions, and all clauses and the optional registration date must hold. Each condition gets a
 * bitmap of candidate rows, from the SearchIndex when one covers its field and matches the table's
 * generation, or else every non-null row. Clauses whose conditions are all exact are settled by
 * bitmap operations alone. The others have their doubtful rows checked text by text in
 * keepHolding, possibly on several threads. The index is built once through a shared_future that
 * filter and the stats wait on.
 */
#include "catalog/productsearch.h"

#include "catalog/likepattern.h"
#include "catalog/rowbitmap.h"
#include "catalog/searchindex.h"
#include "data/table.h"

#include <QElapsedTimer>

#include <algorithm>
#include <bit>
#include <limits>
#include <thread>

#if !defined(__GNUC__) && !defined(__clang__)
#include <xmmintrin.h>
#endif

namespace vorpex {

namespace {

int workerThreads()
{
    // hardware_concurrency() gives 0 when unknown; the clamp turns that into one thread and caps
    // the count at four.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// A hint only; the result of any check does not depend on it.
inline void prefetchBytes(const char *p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    _mm_prefetch(p, _MM_HINT_T0);
#endif
}

struct Condition
{
    const Column *column = nullptr;
    LikePattern pattern;
    // cost orders the conditions of a clause so that cheaper text checks run first.
    RowBitmap rows; // candidates; exactly the matches when exact
    bool exact = false;
    double cost = 0; // of checking one row
};

struct Clause
{
    std::vector<Condition> conditions;
    // exact starts true and stays so only while every condition added is exact; such a clause is
    // never checked row by row.
    RowBitmap sure; // rows an exact condition holds for: no text of theirs needs a look
    bool exact = true;
    std::size_t candidates = 0;

    // A row holds when some condition has it as a candidate and either the candidate set is exact
    // or the pattern matches the row's text.
    bool holds(std::size_t row) const
    {
        for (const Condition &c : conditions)
            if (c.rows.test(row) && (c.exact || c.pattern.matches(c.column->utf8(row))))
                return true;
        return false;
    }

    // Asks for the texts a later holds(row) may read.
    void prefetch(std::size_t row) const
    {
        // Only inexact conditions read text, so only their candidates are fetched.
        for (const Condition &c : conditions)
            if (!c.exact && c.rows.test(row))
                prefetchBytes(c.column->utf8(row).data());
    }
};

// Checking candidates waits on memory: each text is somewhere in a hundred megabytes.
// Asking for the texts of rows a little ahead keeps several reads in flight.
constexpr std::size_t PrefetchAhead = 16;
// Below this many candidates a second thread costs more than it saves.
constexpr std::size_t ParallelCandidates = 16384;

// Keeps, in order, the rows for which the clause holds.
void keepHolding(const Clause &clause, std::vector<quint32> &rows)
{
    // Compacts [first, last) in place: kept never passes p, so the surviving rows stay in order at
    // the front.
    const auto check = [&clause](quint32 *first, quint32 *last) {
        quint32 *kept = first;
        for (quint32 *p = first; p != last; ++p) {
            // The test keeps p + PrefetchAhead inside the range, so no row past last is read.
            if (last - p > std::ptrdiff_t(PrefetchAhead))
                clause.prefetch(p[PrefetchAhead]);
            if (clause.holds(*p))
                *kept++ = *p;
        }
        return kept;
    };
    // One thread per 16384 rows, plus one, capped by workerThreads(): 40000 rows on four cores
    // give min(4, 3) = 3 threads.
    const std::size_t threads =
        std::min<std::size_t>(workerThreads(), rows.size() / ParallelCandidates + 1);
    if (threads <= 1) {
        rows.resize(std::size_t(check(rows.data(), rows.data() + rows.size()) - rows.data()));
        return;
    }
    // Equal shares, each compacted in place, then joined up.
    std::vector<quint32 *> ends(threads);
    std::vector<std::thread> helpers;
    // Share i runs from size * i / threads to size * (i + 1) / threads. With 40000 rows and 3
    // threads the shares are [0, 13333), [13333, 26666) and [26666, 40000).
    const auto share = [&](std::size_t i) { return rows.data() + rows.size() * i / threads; };
    for (std::size_t i = 1; i < threads; ++i)
        helpers.emplace_back([&, i] { ends[i] = check(share(i), share(i + 1)); });
    // The calling thread takes the first share while the helpers run the others. Each writes only
    // its own ends slot and range.
    ends[0] = check(share(0), share(1));
    for (std::thread &t : helpers)
        t.join();
    quint32 *out = ends[0];
    for (std::size_t i = 1; i < threads; ++i)
        out = std::copy(share(i), ends[i], out);
    rows.resize(std::size_t(out - rows.data()));
}

} // namespace

ProductSearch::ProductSearch(const Table &products)
    : m_table(products)
{}

// The worker reads the table through a pointer, so the object does not go away while it runs.
ProductSearch::~ProductSearch()
{
    if (m_build.valid())
        m_build.wait();
}

QStringList ProductSearch::indexedFields()
{
    return {QStringLiteral("ESPECIF"), QStringLiteral("APLICAC"), QStringLiteral("GRUPONOME"),
            QStringLiteral("NUMFAB"),  QStringLiteral("GRUPO"),   QStringLiteral("MONTADORA"),
            QStringLiteral("CODSEG")};
}

void ProductSearch::startBuilding()
{
    // reset waits for any earlier build first, so at most one build runs at a time.
    reset();
    const Table *table = &m_table;
    // The lambda captures the table, not this, and the shared future lets the const members read
    // the result.
    m_build = std::async(std::launch::async, [table] { return build(*table); }).share();
}

void ProductSearch::buildIndex()
{
    // A finished build of the current table is kept. A stale or failed one is built again on this
    // thread.
    if (m_build.valid()) {
        m_build.wait();
        if (isIndexReady())
            return;
    }
    std::promise<Built> done;
    done.set_value(build(m_table));
    m_build = done.get_future().share();
}

ProductSearch::Built ProductSearch::build(const Table &table)
{
    QElapsedTimer timer;
    timer.start();
    Built built;
    try {
        // The index is built with the same thread count that filter uses for checking.
        built.index = std::make_shared<SearchIndex>(table, indexedFields(), workerThreads());
    } catch (const std::exception &) {
        // Without an index (no memory for it) every search checks every row.
        return {};
    }
    // buildMs is left at 0 when the build fails.
    built.buildMs = double(timer.nsecsElapsed()) / 1e6;
    return built;
}

bool ProductSearch::isIndexReady() const
{
    // wait_for(0) only polls, so this never blocks; currentIndex also rejects an index of older
    // table contents.
    return m_build.valid() &&
           m_build.wait_for(std::chrono::seconds(0)) == std::future_status::ready && currentIndex();
}

void ProductSearch::reset()
{
    if (m_build.valid())
        m_build.wait();
    m_build = {};
}

std::shared_ptr<const SearchIndex> ProductSearch::currentIndex() const
{
    if (!m_build.valid())
        return {};
    // get() blocks while a build is still running, which is how filter waits for it.
    const Built &built = m_build.get();
    if (!built.index || built.index->generation() != m_table.generation())
        return {};
    return built.index;
}

ProductSearch::IndexStats ProductSearch::indexStats() const
{
    IndexStats stats;
    if (const auto index = currentIndex()) {
        stats.buildMs = m_build.get().buildMs;
        stats.bytes = index->memoryBytes();
        stats.columns = index->describe();
    }
    return stats;
}

std::vector<quint32> ProductSearch::filter(const std::vector<quint32> &order,
                                           const SearchQuery &query) const
{
    // Bitmaps span every physical row, so ids in order can be tested directly.
    const std::size_t rows = std::size_t(m_table.physicalRowCount());
    const std::shared_ptr<const SearchIndex> index = currentIndex();

    // result starts with every row set and each clause and the date test only clear rows.
    RowBitmap result(rows, true);
    std::vector<Clause> clauses;
    for (const SearchQuery::AnyOf &anyOf : query.clauses()) {
        Clause clause;
        clause.sure = RowBitmap(rows);
        RowBitmap any(rows);
        for (const LikeCondition &like : anyOf) {
            Condition c;
            const int field = m_table.field(like.field);
            c.column = &m_table.column(field);
            c.pattern = LikePattern(like.pattern.toUtf8().toStdString());
            // The index may set c.exact when its candidates are exactly the matches, and then the
            // row's text is never read.
            if (index && index->covers(field)) {
                c.rows = index->candidates(field, c.pattern, &c.exact);
                c.cost = index->meanBytes(field);
            } else {
                // Not indexed: every row with a value is a candidate.
                c.rows = RowBitmap(rows);
                for (std::size_t r = 0; r < rows; ++r)
                    if (!c.column->isNull(r))
                        c.rows.set(r);
                // Only a pattern of nothing but "%" is exact here, and even then null values never
                // match.
                c.exact = c.pattern.matchesAnything();
                // Unindexed conditions sort after every indexed one.
                c.cost = std::numeric_limits<double>::max();
            }
            any |= c.rows;
            if (c.exact)
                clause.sure |= c.rows;
            clause.exact = clause.exact && c.exact;
            clause.conditions.push_back(std::move(c));
        }
        result &= any;
        // Exact clauses have already done all their work through any.
        if (!clause.exact) {
            clause.candidates = any.count();
            // Sure answers first, then the cheapest columns.
            std::stable_sort(clause.conditions.begin(), clause.conditions.end(),
                             [](const Condition &a, const Condition &b) {
                                 // Exact conditions come first, so holds() often returns before
                                 // any text is read.
                                 return a.exact != b.exact ? a.exact : a.cost < b.cost;
                             });
            clauses.push_back(std::move(clause));
        }
    }
    if (const std::optional<QDate> since = query.registeredSince()) {
        const Column &registered = m_table.column(m_table.field(QStringLiteral("DATACAD")));
        const qint64 firstDay = since->toJulianDay();
        RowBitmap recent(rows);
        for (std::size_t r = 0; r < rows; ++r)
            if (!registered.isNull(r) && registered.date(r).toJulianDay() >= firstDay)
                recent.set(r);
        result &= recent;
    }

    // Check the candidates, the clause that keeps the fewest first; of each clause only the
    // rows none of its exact conditions already answers.
    std::sort(clauses.begin(), clauses.end(),
              [](const Clause &a, const Clause &b) { return a.candidates < b.candidates; });
    for (const Clause &clause : clauses) {
        std::vector<quint32> doubtful;
        const quint64 *sure = clause.sure.words();
        quint64 *words = result.words();
        // Only rows still in result and not answered by an exact condition of this clause are
        // collected, in increasing order.
        for (std::size_t i = 0; i < result.wordCount(); ++i)
            for (quint64 w = words[i] & ~sure[i]; w; w &= w - 1)
                doubtful.push_back(quint32(i * 64 + std::size_t(std::countr_zero(w))));
        std::vector<quint32> kept = doubtful;
        keepHolding(clause, kept);
        // kept is doubtful without the rows the clause does not hold for.
        std::size_t k = 0;
        // kept is an ordered subsequence of doubtful, so one walk finds the dropped rows: doubtful
        // {3, 7, 9} with kept {3, 9} clears only 7.
        for (const quint32 row : doubtful) {
            if (k < kept.size() && kept[k] == row)
                ++k;
            else
                result.reset(row);
        }
    }

    std::vector<quint32> ids;
    ids.reserve(result.count());
    // The output follows order, not row number. Ids past the table's rows are skipped.
    for (const quint32 id : order)
        if (id < rows && result.test(id))
            ids.push_back(id);
    return ids;
}

} // namespace vorpex
