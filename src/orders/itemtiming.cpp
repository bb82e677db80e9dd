/*
 * Measures elapsed milliseconds per item and in total, only for VC orders with diagnostics on; lap
 * restarts the item timer, so each time runs from the previous lap.
 */
#include "orders/itemtiming.h"

namespace vorpex {

ItemTiming::ItemTiming(bool diagnostics, OrderKind kind)
    : m_on(diagnostics && kind == OrderKind::VC)
{
    if (m_on) {
        m_total.start();
        m_item.start();
    }
}

void ItemTiming::lap(const QString &code)
{
    if (!m_on)
        return;
    m_lines << code + QStringLiteral(" = ") + QString::number(m_item.restart());
}

QStringList ItemTiming::messages(const QString &totalCaption) const
{
    if (!m_on)
        return {};
    return {m_lines.join(u'\n'), totalCaption + QString::number(m_total.elapsed())};
}

} // namespace vorpex
