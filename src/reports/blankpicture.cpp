/*
 * Paints a new 160 by 120 pixel light grey image on each call, with a two-pixel grey frame, a
 * zigzag line and a small circle.
 */
#include "reports/blankpicture.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace vorpex {

QImage blankPartPicture()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 245));
    QPainter p(&image);
    p.setPen(QPen(QColor(190, 190, 190), 2));
    // Inset so the two-pixel pen stays wholly inside the image.
    p.drawRect(image.rect().adjusted(1, 1, -2, -2));
    p.drawLine(QPoint(50, 75), QPoint(70, 50));
    p.drawLine(QPoint(70, 50), QPoint(85, 68));
    p.drawLine(QPoint(85, 68), QPoint(95, 58));
    p.drawLine(QPoint(95, 58), QPoint(112, 75));
    p.drawEllipse(QPoint(100, 42), 6, 6);
    return image;
}

} // namespace vorpex
