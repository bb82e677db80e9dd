#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

namespace vorpex {

// Frame of the small windows opened on the selected item (stock, applications): borderless
// and modal, in the edition's colours, with a heading and a close picture. Escape or Enter
// typed anywhere in it closes it.
class ItemWindow : public QDialog
{
    Q_OBJECT

public:
    ItemWindow(const QString &name, const QString &heading, const QSize &size, QWidget *parent);

    QLabel *heading() const { return m_heading; }
    QToolButton *closeButton() const { return m_close; }

    static constexpr int HeadingHeight = 30;

protected:
    // Keys typed in a child (a grid) close the window too.
    void closeOnKeys(QWidget *child);
    void applyTheme();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_heading = nullptr;
    QToolButton *m_close = nullptr;
};

} // namespace vorpex
