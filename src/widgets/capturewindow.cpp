#include "widgets/capturewindow.h"

#include <QScreen>
#include <QWidget>

namespace vorpex {

QPixmap CaptureWindow(QWidget *window)
{
    if (!window)
        return {};
    if (window->isVisible()) {
        // Global rectangle: the frame of a top-level window, the widget itself otherwise.
        const QRect area = window->isWindow()
                               ? window->frameGeometry()
                               : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        if (QScreen *screen = window->screen(); screen && !area.isEmpty()) {
            // With no window id the offset is relative to the screen's own origin.
            const QPoint offset = area.topLeft() - screen->geometry().topLeft();
            const QPixmap shot =
                screen->grabWindow(0, offset.x(), offset.y(), area.width(), area.height());
            if (!shot.isNull())
                return shot;
        }
    }
    return window->grab();
}

} // namespace vorpex
