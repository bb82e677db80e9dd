#include "widgets/accessiblenames.h"

#include <QAbstractButton>
#include <QWidget>

namespace vorpex {

void nameForAssistiveTechnology(QWidget *window, const QString &heading)
{
    // The frame's colons (":: X ::") are decoration a reader would spell out.
    QString name = heading.simplified();
    while (name.startsWith(u':') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u':') || name.endsWith(u' '))
        name.chop(1);
    if (!name.isEmpty())
        window->setAccessibleName(name);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->accessibleName().isEmpty() && button->text().isEmpty() &&
            !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
}

} // namespace vorpex
