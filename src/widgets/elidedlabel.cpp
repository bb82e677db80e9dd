/*
 * Paints a label's text itself, so text that does not fit ends in "…". shownLines lays the text
 * out at the contents width and keeps as many lines as fit the height. The last kept line takes
 * all the remaining text, elided at its right. paintEvent draws those lines one line-spacing
 * apart, and a tooltip shows the whole text.
 */
#include "widgets/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

namespace vorpex {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the room left over: the lines that do not fit end in "…".
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

bool ElidedLabel::event(QEvent *event)
{
    // Shows the full text whenever there is any, even when nothing is cut.
    if (event->type() == QEvent::ToolTip && !text().isEmpty()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

QStringList ElidedLabel::shownLines() const
{
    const QRect room = contentsRect();
    const QFontMetrics fm(font());
    // Keeps at least one line. With a height of 40 and a line spacing of 16, two lines are kept:
    // the first as laid out, the second with the rest elided.
    const int maxLines = std::max(1, room.height() / fm.lineSpacing());
    QStringList lines;
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest of the text, cut with "…".
            const QString rest = text().mid(line.textStart()).simplified();
            lines << fm.elidedText(rest, Qt::ElideRight, room.width());
            break;
        }
        // Trimmed so the spaces where a line was wrapped are not drawn.
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The pen follows the palette's foreground role, so colours set on the palette apply.
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    const QFontMetrics fm(font());
    int y = room.top();
    for (const QString &line : shownLines()) {
        painter.drawText(QRect(room.left(), y, room.width(), fm.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

} // namespace vorpex
