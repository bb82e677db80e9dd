/*
 * Keeps the orders taken in a map keyed by edition, account, store and number, with a deque in
 * arrival order for forgetting the oldest and a map from store and number to the most recent key
 * for status queries. take checks, evicts and inserts under one mutex that also guards find and
 * size, so several server threads may share the book.
 */
#include "erporderbook.h"

#include <algorithm>

namespace vorpex {

// A capacity of 0 is raised to 1, so take always has room for the new order.
ErpOrderBook::ErpOrderBook(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(1, capacity))
{}

bool ErpOrderBook::take(const ReceivedOrder &order, const QString &account)
{
    const Key key(order.empresa, account, order.loja, order.numero);
    std::lock_guard lock(m_mutex);
    if (m_taken.count(key))
        return false;
    // Evicts oldest first until one slot is free; the latest pointer of the evicted order's store
    // and number is removed only if it still names that order, not a newer one.
    while (m_taken.size() >= m_capacity) {
        const Key oldest = m_arrival.front();
        m_arrival.pop_front();
        m_taken.erase(oldest);
        const auto latest = m_latest.find({std::get<2>(oldest), std::get<3>(oldest)});
        if (latest != m_latest.end() && latest->second == oldest)
            m_latest.erase(latest);
    }
    m_taken.emplace(key, order);
    m_arrival.push_back(key);
    // The newest key for this store and number replaces any older one, so find returns the last
    // order taken.
    m_latest[{order.loja, order.numero}] = key;
    return true;
}

std::optional<ReceivedOrder> ErpOrderBook::find(int loja, qint64 numero) const
{
    std::lock_guard lock(m_mutex);
    const auto latest = m_latest.find({loja, numero});
    if (latest == m_latest.end())
        return std::nullopt;
    return m_taken.at(latest->second);
}

std::size_t ErpOrderBook::size() const
{
    std::lock_guard lock(m_mutex);
    return m_taken.size();
}

} // namespace vorpex
