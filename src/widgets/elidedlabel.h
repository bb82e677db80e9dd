#pragma once

#include <QLabel>

namespace vorpex {

// A word-wrapped label for a text that may be longer than its room: it shows the lines that
// fit and ends the last of them in "…", so a cut is seen as one. text() stays whole, and so
// does the hint that shows it.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The lines as drawn now (the last one ending in "…" when the text was cut).
    QStringList shownLines() const;

protected:
    bool event(QEvent *event) override; // the hint shows the whole text
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorpex
