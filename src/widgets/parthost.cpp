/*
 * Looks up a part's controls by object name among the host window's descendants; null when there
 * is no host window or no match.
 */
#include "widgets/parthost.h"

#include <QAbstractButton>
#include <QLabel>

namespace vorpex {

QAbstractButton *PartHost::button(const QString &objectName) const
{
    QWidget *window = hostWindow();
    return window ? window->findChild<QAbstractButton *>(objectName) : nullptr;
}

QLabel *PartHost::label(const QString &objectName) const
{
    QWidget *window = hostWindow();
    return window ? window->findChild<QLabel *>(objectName) : nullptr;
}

} // namespace vorpex
