#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorpex {

// What a window shows while one of its network transfers runs: what it does ("Transmitindo o
// pedido 000123…"), which service is being tried, a busy bar (or the bytes when they are
// known) and "Cancelar". Hidden when no transfer runs.
class TransferPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TransferPanel(QWidget *parent = nullptr);

    // Shows the panel with a heading and no status yet.
    void start(const QString &heading);
    // The line under the heading; a byte count when total is known.
    void setStatus(const QString &status, qint64 done = 0, qint64 total = 0);
    void finish(); // hides it
    // While a transfer runs the window's other controls wait: holdWindow() disables every
    // direct child of the parent window but this panel, releaseWindow() gives each back the
    // state it had.
    void holdWindow();
    void releaseWindow();

    QString headingText() const;
    QString statusText() const;
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();

private:
    QLabel *m_heading = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QPair<QWidget *, bool>> m_heldControls;
};

} // namespace vorpex
