/*
 * Shows a deciphered advertisement picture in its own window, sized to the screen, and closes the
 * window once it loses activation. Mostrar loads and shows the picture. changeEvent notices the
 * lost activation and queues FormDeactivate, which runs the resolution warning and the version
 * history before closing. m_leaving keeps that sequence from starting twice, and resizeEvent
 * rescales the picture to the window.
 */
#include "shell/ui/tfanuncio.h"

#include "catalog/photocipher.h"
#include "data/edition.h"
#include "shell/ui/tfalertaresolucao.h"
#include "shell/ui/tfhisversao.h"
#include "widgets/dialogs.h"
#include "widgets/editiontheme.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vorpex {

namespace {

constexpr int Margin = 6;
constexpr QSize NoiseSize(800, 450); // stands in for a file that does not decode

} // namespace

TfAnuncio::TfAnuncio(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TfAnuncio"));
    setAutoFillBackground(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgAnuncio"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(1, 1); // lets the window shrink below the picture
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(m_picture);
}

bool TfAnuncio::Mostrar(const QString &file, const QString &edition, bool exibirHistorico)
{
    // A picture that fails to load leaves the window as it was: not shown, and still holding its
    // previous picture.
    const QImage image = loadPhoto(file, edition, NoiseSize);
    if (image.isNull())
        return false;
    m_image = image;
    m_exibirHistorico = exibirHistorico;
    // Reset so that a window which already went away can leave again after it is shown anew.
    m_leaving = false;

    const EditionTheme theme(edition);
    setWindowTitle(editionTitle(edition));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme.panel());
    setPalette(pal);

    // Natural size, shrunk to fit most of the screen.
    QSize size = m_image.size();
    if (const QScreen *s = screen()) {
        // The room is 85% of the available area. For example, a 2000 x 1000 picture on a 1920 x
        // 1040 area gets 1632 x 884 of room and is scaled to 1632 x 816.
        const QSize room = s->availableGeometry().size() * 0.85;
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
    }
    // The layout margins are added on each side, so the label itself gets the picture's size.
    resize(size + QSize(2 * Margin, 2 * Margin));
    centreOnScreen(this);
    fitPicture();
    show();
    raise();
    activateWindow();
    return true;
}

void TfAnuncio::FormDeactivate()
{
    // m_leaving is set before any dialog opens, so the dialogs' own activation changes cannot
    // start the sequence again. A hidden window does nothing.
    if (m_leaving || !isVisible())
        return;
    m_leaving = true;
    // An injected size callback wins over the window's own screen; an invalid size skips the
    // warning entirely.
    QSize monitor;
    if (m_screenSize)
        monitor = m_screenSize();
    else if (screen())
        monitor = screen()->size();
    if (monitor.isValid())
        AlertarResolucao(monitor, this);
    if (m_exibirHistorico) {
        TfHisVersao history(this);
        history.exec();
    }
    close();
}

void TfAnuncio::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Queued: the dialogs of the way out must not run inside the activation change.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !m_leaving)
        QMetaObject::invokeMethod(this, &TfAnuncio::FormDeactivate, Qt::QueuedConnection);
}

void TfAnuncio::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPicture();
}

void TfAnuncio::fitPicture()
{
    if (m_image.isNull())
        return;
    // Scaled from the kept original each time, so repeated resizes never compound scaling losses.
    const QSize room = size() - QSize(2 * Margin, 2 * Margin);
    m_picture->setPixmap(
        QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace vorpex
