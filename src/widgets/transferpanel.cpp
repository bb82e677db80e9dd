/*
 * Provides a panel that stays hidden until a transfer starts. start fills the heading, clears the
 * status and shows a busy bar. setStatus updates the status line and switches the bar between busy
 * and a kilobyte count, and finish hides the panel. Cancelar only emits cancelRequested.
 * holdWindow records and disables the parent's direct child widgets, and releaseWindow restores
 * each recorded state.
 */
#include "widgets/transferpanel.h"

#include "widgets/textroom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace vorpex {

TransferPanel::TransferPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TransferPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblTransferencia"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblServidor"));
    m_status->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbTransferencia"));
    m_bar->setTextVisible(false);
    // A range of 0..0 makes the bar a busy indicator until a total is known.
    m_bar->setRange(0, 0);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelar"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &TransferPanel::cancelRequested);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(10);
    bar->addWidget(m_bar, 1);
    bar->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    layout->addWidget(m_heading);
    layout->addWidget(m_status);
    layout->addLayout(bar);
    hide();
}

void TransferPanel::start(const QString &heading)
{
    m_heading->setText(TextRoom::screenLines(heading));
    m_status->clear();
    m_bar->setRange(0, 0);
    show();
    raise();
    m_cancel->setFocus();
}

void TransferPanel::setStatus(const QString &status, qint64 done, qint64 total)
{
    m_status->setText(TextRoom::screenLines(status));
    if (total > 0) {
        // Progress in kilobytes: a bar's range is an int.
        m_bar->setRange(0, int(std::min<qint64>(total / 1024 + 1, INT_MAX)));
        m_bar->setValue(int(std::min<qint64>(done / 1024, INT_MAX)));
    } else {
        m_bar->setRange(0, 0);
    }
}

void TransferPanel::finish()
{
    hide();
}

QString TransferPanel::headingText() const
{
    return m_heading->text();
}

QString TransferPanel::statusText() const
{
    return m_status->text();
}

void TransferPanel::holdWindow()
{
    // Starts a fresh record, so only the states seen at this call are restored later.
    m_heldControls.clear();
    QWidget *window = parentWidget();
    if (!window)
        return;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Skips the panel itself, so Cancelar stays usable, and skips child widgets that are
        // separate windows.
        if (child == this || child->isWindow())
            continue;
        m_heldControls.append({child, child->isEnabled()});
        child->setEnabled(false);
    }
}

void TransferPanel::releaseWindow()
{
    // Restores the recorded state rather than enabling everything, so controls that were disabled
    // before the hold stay disabled.
    for (const auto &[child, enabled] : m_heldControls)
        child->setEnabled(enabled);
    m_heldControls.clear();
}

} // namespace vorpex
