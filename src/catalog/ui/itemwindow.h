#pragma once

#include "widgets/framedwindow.h"

namespace vorpex {

// Frame of the small windows opened on the selected item (stock, applications): Escape or
// Enter typed anywhere in it closes it.
class ItemWindow : public FramedWindow
{
    Q_OBJECT

public:
    using FramedWindow::FramedWindow;

protected:
    // Keys typed in a child (a grid) close the window too.
    void closeOnKeys(QWidget *child);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vorpex
