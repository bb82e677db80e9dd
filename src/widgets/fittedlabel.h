#pragma once

#include <QLabel>

namespace vorpex {

// A one-line value label that never widens its window: it asks its layout for the room its
// text needs, up to the room of a given longest text, and settles for the room of its first
// text when the layout has no more. A text longer than the room it got is drawn in a smaller
// font, down to a floor, and only then cut with "…". text(), the hint and the accessible name
// stay whole.
class FittedLabel : public QLabel
{
    Q_OBJECT

public:
    // The label starts with text and needs at least its room; it wants no more than the room
    // of widest.
    FittedLabel(const QString &text, const QString &widest, QWidget *parent = nullptr);

    // What is drawn now, and in which font.
    QString shownText() const;
    QFont shownFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override; // the hint shows the whole text
    void paintEvent(QPaintEvent *event) override;

private:
    int roomFor(const QString &text) const;

    int m_least = 0; // room of the first text
    int m_most = 0;  // room of the widest text
};

} // namespace vorpex
