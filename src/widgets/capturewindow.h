#pragma once

#include <QPixmap>

class QWidget;

namespace vorpex {

// The window as it is shown on the screen, frame included where the platform draws one.
// Falls back to the widget's own rendering where the screen cannot be read (offscreen,
// some compositors) or the window is not shown. Null for a null window.
QPixmap CaptureWindow(QWidget *window);

} // namespace vorpex
