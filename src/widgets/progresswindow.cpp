/*
 * Builds a fixed-size, always-on-top progress window with a message band, a bar and a hidden
 * cancel button, and holds the wait cursor from construction to destruction. The caller drives it
 * from the interface thread. SetMessage and SetPosition update it, then run pending events; that
 * is when it paints and when a cancel click is delivered. SetCancelable must come before show so
 * it can set the modality.
 */
#include "widgets/progresswindow.h"

#include "data/edition.h"
#include "widgets/dialogs.h"
#include "widgets/textroom.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace vorpex {

namespace {

constexpr int CancelWidth = 96;

} // namespace

TfrmAtualizando::TfrmAtualizando(const QString &sistema, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_sistema(sistema)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Closing therefore destroys the window, and the destructor restores the cursor pushed above.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AutoUpdate"));
    setFixedSize(426, 108);
    setAccessibleName(QStringLiteral("Atualizando"));

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("pnlMensagem"));
    band->setGeometry(0, 0, width(), 56);
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    band->setPalette(bandPalette);

    m_label = new QLabel(band);
    m_label->setObjectName(QStringLiteral("lblMensagem"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setGeometry(14, 8, width() - 28, 40);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(labelPalette);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgresso"));
    m_progress->setGeometry(14, 70, width() - 28, 22);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancelar"));
    // At y 104 the button lies below the 108-pixel height and is seen only once SetCancelable
    // grows the window to 146.
    m_cancel->setGeometry(width() - 14 - CancelWidth, 104, CancelWidth, 28);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this]() {
        // Disabled before the signal so a second click cannot emit it again; SetCancelable enables
        // it anew.
        m_cancel->setEnabled(false);
        emit cancelRequested();
    });
}

void TfrmAtualizando::SetCancelable(bool cancelable)
{
    m_cancelable = cancelable;
    m_cancel->setVisible(cancelable);
    m_cancel->setEnabled(true);
    setFixedSize(426, cancelable ? 146 : 108);
    if (!isVisible())
        setWindowModality(cancelable ? Qt::ApplicationModal : Qt::NonModal);
}

TfrmAtualizando::~TfrmAtualizando()
{
    QApplication::restoreOverrideCursor();
}

void TfrmAtualizando::SetMax(int maximum)
{
    m_progress->setMaximum(maximum);
}

void TfrmAtualizando::SetMessage(const QString &message)
{
    m_message = message;
    // The raw message is kept for message(); the label gets carriage-return breaks turned into
    // newlines.
    m_label->setText(TextRoom::screenLines(message));
    refresh();
}

void TfrmAtualizando::SetPosition(int position)
{
    // Out-of-range values would be dropped; show them as empty or full instead.
    m_progress->setValue(std::clamp(position, m_progress->minimum(), m_progress->maximum()));
    refresh();
}

void TfrmAtualizando::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible)
        repaint(); // the caller goes straight on with its long step
}

void TfrmAtualizando::showEvent(QShowEvent *event)
{
    const QString title = editionTitle(m_sistema);
    // The program's display name is used when the edition gives no title.
    setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    centreOnScreen(this); // here the frame is known, so the whole window gets centred
    QWidget::showEvent(event);
}

// The caller runs on the interface thread, so the window only paints when we let it.
void TfrmAtualizando::refresh()
{
    // Input is handled here too, so cancelRequested can be emitted from inside SetMessage or
    // SetPosition.
    QCoreApplication::processEvents();
}

} // namespace vorpex
