#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vorpex {

// The start-up picture with the step being loaded and a gauge of its steps.
class TfSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Steps = 45;

    explicit TfSplash(const QString &edition, QWidget *parent = nullptr);

    // Advances the gauge by one and shows the text (a null text keeps the one shown);
    // repaints at once.
    void step(const QString &text);
    int position() const;
    QString text() const;

private:
    QLabel *m_text;
    QProgressBar *m_gauge;
};

} // namespace vorpex
