#pragma once

#include "orders/orderkind.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace vorpex {

// Times the items of one pass over a VC order when diagnostics are on (the session's
// DiagnosticTiming: the program's second argument is "LOG"); otherwise it does nothing and
// reports nothing.
class ItemTiming
{
public:
    ItemTiming(bool diagnostics, OrderKind kind);

    // The item of this code is done; its time runs from the previous one.
    void lap(const QString &code);
    // The per-item list, then totalCaption followed by the whole time; empty when off.
    QStringList messages(const QString &totalCaption) const;

private:
    bool m_on = false;
    QElapsedTimer m_total;
    QElapsedTimer m_item;
    QStringList m_lines;
};

} // namespace vorpex
