/*
 * Draws a picture scaled to fit the control and centred, keeping its proportions, with an optional
 * overlay stretched over the whole control. A setter stores its image, drops that image's cached
 * pixmap and asks for a repaint; paintEvent rebuilds a dropped cache at the current size, and a
 * resize drops both caches.
 */
#include "catalog/ui/photoview.h"

#include <QPainter>

namespace vorpex {

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PhotoView::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaledPicture = QPixmap();
    update();
}

void PhotoView::setOverlay(const QImage &overlay)
{
    m_overlay = overlay;
    m_scaledOverlay = QPixmap();
    update();
}

QSize PhotoView::sizeHint() const
{
    return QSize(200, 150);
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    m_scaledPicture = QPixmap();
    m_scaledOverlay = QPixmap();
    QWidget::resizeEvent(event);
}

void PhotoView::paintEvent(QPaintEvent *)
{
    if (size().isEmpty())
        return;
    QPainter p(this);
    if (!m_picture.isNull()) {
        if (m_scaledPicture.isNull())
            m_scaledPicture = QPixmap::fromImage(
                m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Centring example: a 300x200 control with a 300x150 scaled photo draws it at (0, 25).
        const QPoint at((width() - m_scaledPicture.width()) / 2,
                        (height() - m_scaledPicture.height()) / 2);
        p.drawPixmap(at, m_scaledPicture);
    }
    if (!m_overlay.isNull()) {
        if (m_scaledOverlay.isNull())
            m_scaledOverlay = QPixmap::fromImage(
                m_overlay.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(0, 0, m_scaledOverlay);
    }
}

void PhotoView::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace vorpex
