#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

namespace vorpex {

// Frame of the program's small windows: borderless and modal, painted in the edition's
// colours, with a white heading on the title band and a close picture that closes the window
// without an answer. Centred on the screen each time it is shown (placed while hidden, see
// centreOnScreen); grids in it take the edition's title colours.
class FramedWindow : public QDialog
{
    Q_OBJECT

public:
    FramedWindow(const QString &name, const QString &heading, const QSize &size, QWidget *parent);

    QLabel *heading() const { return m_heading; }
    QToolButton *closeButton() const { return m_close; }

    static constexpr int HeadingHeight = 30;

    void setVisible(bool visible) override;

protected:
    void applyTheme();
    // Widens the window to at least this width (its contents need more in this font than the
    // size it was drawn with), keeping the heading and the close picture in their places.
    void widenTo(int width);

    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeTitleBand();

    QLabel *m_heading = nullptr;
    QToolButton *m_close = nullptr;
};

} // namespace vorpex
