#include "widgets/fittedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace vorpex {

namespace {

// Below this the value is no longer read at a glance: the rest is cut instead.
constexpr qreal SmallestShare = 0.6;

} // namespace

FittedLabel::FittedLabel(const QString &text, const QString &widest, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    m_least = roomFor(text);
    m_most = std::max(m_least, roomFor(widest));
    // Between its first text's room and the widest one's, as the row can spare. Not capped
    // by Maximum: a label above or below it in a column would be capped with it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int FittedLabel::roomFor(const QString &text) const
{
    const QMargins m = contentsMargins();
    return fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * margin() + 1;
}

QSize FittedLabel::sizeHint() const
{
    return {std::clamp(roomFor(text()), m_least, m_most), QLabel::sizeHint().height()};
}

QSize FittedLabel::minimumSizeHint() const
{
    return {m_least, QLabel::minimumSizeHint().height()};
}

QFont FittedLabel::shownFont() const
{
    QFont f = font();
    const int room = contentsRect().width();
    if (QFontMetrics(f).horizontalAdvance(text()) <= room)
        return f;
    const qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : qreal(f.pixelSize());
    const auto setSize = [&f](qreal s) {
        if (f.pointSizeF() > 0)
            f.setPointSizeF(s);
        else
            f.setPixelSize(int(s));
    };
    // Half-point steps until it fits or reaches the floor.
    for (qreal s = size - 0.5; s >= size * SmallestShare; s -= 0.5) {
        setSize(s);
        if (QFontMetrics(f).horizontalAdvance(text()) <= room)
            return f;
    }
    setSize(size * SmallestShare);
    return f;
}

QString FittedLabel::shownText() const
{
    return QFontMetrics(shownFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool FittedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !text().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(shownFont());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace vorpex
