#pragma once

#include "erpstatushistory.h"

#include <QString>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

namespace vorpex {

// The orders one ERP took in. The primary and the secondary service front the same ERP, so two
// simulators may share one book: an order taken through either is known to both. Each order is
// taken once, by edition, account key, store and number; the status query finds the latest
// one of a store and number. The oldest orders are forgotten beyond a bound.
class ErpOrderBook
{
public:
    static constexpr std::size_t DefaultCapacity = 10000;

    explicit ErpOrderBook(std::size_t capacity = DefaultCapacity);

    // Takes the order in; false, and nothing changes, when the same order was taken before.
    bool take(const ReceivedOrder &order, const QString &account);
    std::optional<ReceivedOrder> find(int loja, qint64 numero) const;
    std::size_t size() const;

private:
    using Key = std::tuple<QString, QString, int, qint64>; // edition, account, store, number

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::map<Key, ReceivedOrder> m_taken;
    std::deque<Key> m_arrival; // oldest first, to forget them in that order
    std::map<std::pair<int, qint64>, Key> m_latest; // the last order of a store and number
};

} // namespace vorpex
