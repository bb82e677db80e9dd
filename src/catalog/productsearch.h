#pragma once

#include "catalog/searchquery.h"

#include <QStringList>

#include <future>
#include <memory>
#include <vector>

namespace vorpex {

class SearchIndex;
class Table;

// The filtering searches of the main window over the product table: which rows of the
// result list satisfy a query, with exact "like" semantics.
//
// An index built once after loading narrows each search to candidate rows, which are then
// checked one by one; without a current index every row is checked. Either way the answer
// is the same.
class ProductSearch
{
public:
    explicit ProductSearch(const Table &products);
    ~ProductSearch(); // waits for a build that is running
    ProductSearch(const ProductSearch &) = delete;
    ProductSearch &operator=(const ProductSearch &) = delete;

    // The columns the index covers: those the search modes look in.
    static QStringList indexedFields();

    // Starts building the index on a worker thread and returns at once. The product table
    // must not change until the build is over: reset() before reloading it.
    void startBuilding();
    // Builds the index on the calling thread, or waits for the build that is running.
    void buildIndex();
    // True when an index of the table as it is now is ready.
    bool isIndexReady() const;
    // Waits for a running build, then drops the index.
    void reset();

    // The row ids of order (the result list's full order) whose rows satisfy the query, in
    // that order. Waits for a running build; with no index, or one of older table contents,
    // checks every row.
    std::vector<quint32> filter(const std::vector<quint32> &order, const SearchQuery &query) const;

    struct IndexStats
    {
        double buildMs = 0;
        std::size_t bytes = 0;
        QStringList columns;
    };
    IndexStats indexStats() const;

private:
    struct Built
    {
        std::shared_ptr<const SearchIndex> index;
        double buildMs = 0;
    };

    static Built build(const Table &table);
    std::shared_ptr<const SearchIndex> currentIndex() const;

    const Table &m_table;
    std::shared_future<Built> m_build;
};

} // namespace vorpex
