/*
 * Closes the item window with accept on Escape, Return or keypad Enter, whether typed in the
 * window itself or in a child passed to closeOnKeys, whose key presses the window's filter sees
 * first.
 */
#include "catalog/ui/itemwindow.h"

#include <QKeyEvent>

namespace vorpex {

namespace {

bool closesWindow(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

void ItemWindow::closeOnKeys(QWidget *child)
{
    child->installEventFilter(this);
}

void ItemWindow::keyPressEvent(QKeyEvent *event)
{
    if (closesWindow(event->key())) {
        accept();
        return;
    }
    FramedWindow::keyPressEvent(event);
}

bool ItemWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the child never acts on it.
    if (event->type() == QEvent::KeyPress && closesWindow(static_cast<QKeyEvent *>(event)->key())) {
        accept();
        return true;
    }
    return FramedWindow::eventFilter(watched, event);
}

} // namespace vorpex
