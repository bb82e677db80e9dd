#pragma once

// What assistive technology is told about a window: walks the window's accessibility
// interfaces (QAccessible, the tree a screen reader reads over AT-SPI) and lists every visible
// control a user can act on that has no accessible name, so a screen reader would say nothing
// for it. Works on the offscreen platform.

#include "widgets/readablecolours.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace accessibilitycheck {

// Roles a user acts on (a list or table counts as one control: its cells are read by their
// texts).
inline bool interactive(QAccessible::Role role)
{
    static const QSet<QAccessible::Role> roles{
        QAccessible::PushButton, QAccessible::CheckBox,   QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Slider,     QAccessible::Table,      QAccessible::List,
        QAccessible::Tree,       QAccessible::PageTab,    QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::Link};
    return roles.contains(role);
}

inline QString describe(QAccessibleInterface *iface)
{
    QStringList names;
    for (QObject *o = iface->object(); o; o = o->parent()) {
        if (!o->objectName().isEmpty())
            names.prepend(o->objectName());
        if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    const QString role = QString::fromLatin1(QAccessible::staticMetaObject.enumerator(
                                                 QAccessible::staticMetaObject.indexOfEnumerator("Role"))
                                                 .valueToKey(iface->role()));
    return names.join(u'/') + QStringLiteral(" (") + role + u')';
}

inline void walk(QAccessibleInterface *iface, QStringList &unnamed, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 40)
        return;
    if (iface->state().invisible)
        return;
    const QAccessible::Role role = iface->role();
    if (interactive(role) && iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << describe(iface);
    // A list's rows and cells are named by what they show.
    if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), unnamed, depth + 1);
}

// Every visible interactive control of the window without an accessible name.
inline QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    walk(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

// The name the window itself has for assistive technology.
inline QString windowName(QWidget *window)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Every visible disabled field whose text reads at less than the minimum contrast on its
// background, "name: ratio". A list box not typed into paints its text as a button does.
inline QStringList faintDisabledFields(QWidget *window, int *disabled = nullptr)
{
    QStringList faint;
    int count = 0;
    for (QWidget *field : window->findChildren<QWidget *>()) {
        const auto *list = qobject_cast<QComboBox *>(field);
        if (!qobject_cast<QLineEdit *>(field) && !list)
            continue;
        if (field->isEnabled() || !field->isVisibleTo(window) || qobject_cast<QComboBox *>(field->parent()))
            continue;
        ++count;
        const bool asButton = list && !list->isEditable();
        const QPalette &p = field->palette();
        const double ratio = vorpex::contrastRatio(
            p.color(QPalette::Disabled, asButton ? QPalette::ButtonText : QPalette::Text),
            p.color(QPalette::Disabled, asButton ? QPalette::Button : QPalette::Base));
        if (ratio < vorpex::MinimumTextContrast)
            faint << field->objectName() + QStringLiteral(": ") + QString::number(ratio, 'f', 2);
    }
    if (disabled)
        *disabled = count;
    return faint;
}

} // namespace accessibilitycheck
