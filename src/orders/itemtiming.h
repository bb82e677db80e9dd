#pragma once

#include "orders/orderkind.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace vorpex {

// Set when the program's second argument is "LOG": the VC refresh, closing and import then
// report how long each item took.
extern bool DiagnosticTiming;

// Times the items of one pass over a VC order, when diagnostics are on; otherwise it does
// nothing and reports nothing.
class ItemTiming
{
public:
    explicit ItemTiming(OrderKind kind);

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
