/*
 * Draws the order windows' small pictures into transparent pixmaps with antialiased QPainter calls
 * instead of loading image files. makePictureButton wraps a picture in a flat tool button that
 * takes no focus. gridHeaderStyle builds the style sheet of a grid's title row from the edition's
 * colours. The icons are drawn on a 22-pixel canvas, the size the tool buttons show them at. The
 * status light uses an 18-pixel canvas.
 */
#include "widgets/windowpictures.h"

#include "widgets/editiontheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vorpex {

namespace {

constexpr int PictureSize = 22;

QPixmap canvas(int size = PictureSize)
{
    QPixmap picture(size, size);
    // A new QPixmap's contents are undefined, so it is filled transparent. The corners outside the
    // rounded shapes then show whatever lies behind.
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

QIcon closePicture()
{
    QPixmap picture = canvas();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(QColor(200, 40, 40));
    // The half-pixel offset puts the 1-pixel pen on pixel centres, so the border spans 0.5 to 21.5
    // and stays sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, PictureSize - 1, PictureSize - 1), 4, 4);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    // Inset of the cross from each edge: both strokes run from 6.5 to 15.5 on each axis.
    const qreal m = 6.5;
    p.drawLine(QPointF(m, m), QPointF(PictureSize - m, PictureSize - m));
    p.drawLine(QPointF(PictureSize - m, m), QPointF(m, PictureSize - m));
    return QIcon(picture);
}

QIcon returnPicture()
{
    QPixmap picture = canvas();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 120), 1));
    p.setBrush(QColor(40, 110, 180));
    p.drawRoundedRect(QRectF(0.5, 0.5, PictureSize - 1, PictureSize - 1), 4, 4);
    QPainterPath arrow;
    // A left-pointing arrow. The tip is at (5, 11) and the head ends at x 11. The shaft is 5
    // pixels high and runs from x 11 to x 17.
    arrow.moveTo(5, 11);
    arrow.lineTo(11, 5);
    arrow.lineTo(11, 8.5);
    arrow.lineTo(17, 8.5);
    arrow.lineTo(17, 13.5);
    arrow.lineTo(11, 13.5);
    arrow.lineTo(11, 17);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return QIcon(picture);
}

QIcon termPicture()
{
    QPixmap picture = canvas();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 3.5, 17, 16), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    // A red strip across the top of the page, followed by a 3 by 4 grid of 2-pixel squares. The
    // squares are spaced 3.5 pixels across and 3 pixels down.
    p.drawRect(QRectF(3, 4, 16, 4));
    p.setBrush(QColor(90, 90, 90));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(5 + col * 3.5, 10 + row * 3, 2, 2));
    return QIcon(picture);
}

QPixmap lightPicture(const QColor &colour)
{
    QPixmap picture = canvas(18);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre lies up and left of the ellipse's centre (9, 9), so the light is
    // brightest there and darker toward the rim.
    QRadialGradient shine(QPointF(7, 6), 9);
    shine.setColorAt(0, colour.lighter(170));
    shine.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(shine);
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    return picture;
}

QToolButton *makePictureButton(const QString &name, const QIcon &picture, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(picture);
    button->setIconSize(QSize(PictureSize, PictureSize));
    // Four pixels larger than the icon, 26 by 26, leaving room for the auto-raise frame.
    button->setFixedSize(PictureSize + 4, PictureSize + 4);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString gridHeaderStyle(const EditionTheme &theme)
{
    // The section border uses the title colour passed through darker(130).
    return QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding: 2px; "
                          "border: 1px solid %3; }")
        .arg(theme.gridTitle().name(), theme.gridTitleText().name(),
             theme.gridTitle().darker(130).name());
}

} // namespace vorpex
