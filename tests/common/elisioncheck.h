#pragma once

// Finds the texts a window shows cut: every visible label, line edit, combo box, button,
// header section and list cell of a window is measured in its own font and compared with
// the room the widget gives it on screen (its own contents rectangle, clipped by every
// ancestor). A list column named in freeText may elide its cells (long descriptions);
// its title must still fit.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace elisioncheck {

struct Finding
{
    QString where; // object path and what was measured
    QString text;
    int needed = 0;
    int room = 0;
};

struct Options
{
    // "DBGrid1/Especificação": cells of that column may elide; its title must fit. A label's
    // object name: it shows what fits and ends in "…" (its whole text is elsewhere too).
    QSet<QString> freeText;
    int rowsPerList = 60; // list rows measured from the first one on screen
    // Lists (by object name) whose every column lies inside their right edge as they open;
    // the others may hold columns that are reached by scrolling.
    QSet<QString> wholeWidth;
};

inline QString pathOf(const QWidget *w, const QWidget *top)
{
    QStringList names;
    for (const QWidget *p = w; p && p != top; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (!name.isEmpty())
            names.prepend(name);
        else if (p == w)
            names.prepend(QString::fromLatin1(p->metaObject()->className()));
    }
    return names.join(u'/');
}

// The part of the widget (in its own coordinates) that its ancestors leave on screen.
inline QRect visiblePart(const QWidget *w, const QWidget *top)
{
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget *p = w; p != top && p->parentWidget(); p = p->parentWidget()) {
        offset += p->pos();
        const QRect parentRect = p->parentWidget()->rect().translated(-offset);
        r = r.intersected(parentRect);
    }
    return r;
}

inline int textWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

inline QString plainText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

// Where a text of the given width sits in rect under the alignment.
inline QRect placed(const QRect &rect, int width, Qt::Alignment alignment)
{
    const Qt::Alignment h =
        QStyle::visualAlignment(Qt::LeftToRight, alignment) & Qt::AlignHorizontal_Mask;
    int x = rect.left();
    if (h & Qt::AlignRight)
        x = rect.right() + 1 - width;
    else if (h & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    return QRect(x, rect.top(), width, rect.height());
}

// A text of this width placed in room (widget coordinates) must lie in visible.
inline void checkSpan(QList<Finding> &out, const QString &where, const QString &text,
                      const QRect &room, const QRect &visible, int width, Qt::Alignment alignment)
{
    if (text.trimmed().isEmpty())
        return;
    const int usable = room.intersected(visible).width();
    if (width > room.width()) {
        out << Finding{where, text, width, room.width()};
        return;
    }
    const QRect span = placed(room, width, alignment);
    if (span.left() < visible.left() || span.right() > visible.right())
        out << Finding{where + QStringLiteral(" (outside the visible part)"), text, width, usable};
}

inline void checkLabel(QList<Finding> &out, const QLabel *label, const QWidget *top,
                       const Options &options)
{
    if (options.freeText.contains(label->objectName()))
        return;
    if (!label->pixmap().isNull() || label->movie())
        return;
    QString text = plainText(label);
    if (label->buddy()) // "&N" is drawn as an underlined N
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.trimmed().isEmpty())
        return;
    const QString where = pathOf(label, top);
    const QRect visible = visiblePart(label, top);
    const QFontMetrics fm(label->font());
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        room.adjust(label->alignment() & Qt::AlignLeft ? indent : 0, 0,
                    label->alignment() & Qt::AlignRight ? -indent : 0, 0);
    if (label->wordWrap()) {
        // A wrapped text must fit in height: lines beyond the bottom are cut.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() || label->height() > visible.height() + 1)
            out << Finding{where + QStringLiteral(" (height)"), text, needed,
                           std::min(label->height(), visible.height())};
        return;
    }
    const int lines = int(text.count(u'\n')) + 1;
    if (lines * fm.height() > room.height() + fm.leading() + 2)
        out << Finding{where + QStringLiteral(" (height)"), text, lines * fm.height(),
                       room.height()};
    checkSpan(out, where, text, room, visible, textWidth(fm, text), label->alignment());
}

inline void checkLineEdit(QList<Finding> &out, const QLineEdit *edit, const QWidget *top)
{
    const QString text = edit->displayText();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    room = room.marginsRemoved(edit->textMargins());
    room.adjust(2, 0, -2, 0); // the line edit's own horizontal margin
    checkSpan(out, pathOf(edit, top), text, room, visiblePart(edit, top),
              edit->fontMetrics().horizontalAdvance(text), edit->alignment());
}

inline void checkComboBox(QList<Finding> &out, const QComboBox *combo, const QWidget *top)
{
    if (combo->isEditable())
        return; // its line edit is measured as one
    const QString text = combo->currentText();
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.currentText = text;
    const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                      QStyle::SC_ComboBoxEditField, combo);
    checkSpan(out, pathOf(combo, top), text, room, visiblePart(combo, top),
              combo->fontMetrics().horizontalAdvance(text), Qt::AlignLeft);
}

inline void checkButton(QList<Finding> &out, const QAbstractButton *button, const QWidget *top)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.trimmed().isEmpty())
        return;
    if (auto *tool = qobject_cast<const QToolButton *>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    const QString where = pathOf(button, top);
    const QRect visible = visiblePart(button, top);
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const int needed = button->sizeHint().width();
        if (needed > visible.width())
            out << Finding{where, text, needed, visible.width()};
        return;
    }
    // A push button centres its caption inside its bevel.
    int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const QRect room = button->rect().adjusted(3, 0, -3, 0);
    checkSpan(out, where, text, room, visible,
              button->fontMetrics().horizontalAdvance(text) + iconWidth, Qt::AlignHCenter);
}

inline void checkView(QList<Finding> &out, const QAbstractItemView *view, const QWidget *top,
                      const Options &options)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    const QAbstractItemModel *model = view->model();
    if (!table || !model)
        return;
    const QHeaderView *header = table->horizontalHeader();
    const QString name = pathOf(view, top);
    const QString listName = view->objectName();
    const int viewportWidth = table->viewport()->width();
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.font = view->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.textElideMode = view->textElideMode();
    opt.showDecorationSelected = true;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) <= 0)
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        const int position = header->sectionViewportPosition(c);
        const QString where = name + u'/' + (title.isEmpty() ? QString::number(c) : title);
        // As the list opens, every column lies inside its edge: none is cut by it or lies
        // beyond it, to be found only by scrolling.
        if (options.wholeWidth.contains(listName) && table->horizontalScrollBar()->value() == 0 &&
            position + header->sectionSize(c) > viewportWidth) {
            out << Finding{where + QStringLiteral(" (past the list's right edge)"), title,
                           position + header->sectionSize(c), viewportWidth};
            continue;
        }
        // Columns scrolled out of sight are not on screen; a column that starts on screen
        // must show its title where it can be seen.
        if (position >= viewportWidth)
            continue;
        if (header->isVisible()) {
            const int needed = header->sectionSizeHint(c);
            const int size = header->sectionSize(c);
            if (needed > size)
                out << Finding{where + QStringLiteral(" (title)"), title, needed, size};
            else {
                // A column partly scrolled out may hide part of its title; a title that has
                // room in the visible part of its column must be there.
                const int tw = header->fontMetrics().horizontalAdvance(title);
                const Qt::Alignment a = header->defaultAlignment();
                const QRect span = placed(QRect(position, 0, size, 1), tw, a);
                const int shown = std::min(position + size, viewportWidth) - std::max(position, 0);
                if (shown >= tw + 8 && (span.left() < 0 || span.right() >= viewportWidth))
                    out << Finding{where + QStringLiteral(" (title outside the visible part)"),
                                   title, tw, std::max(0, viewportWidth - position)};
            }
        }
        if (options.freeText.contains(listName + u'/' + title))
            continue;
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(model->index(0, c));
        // The rows on screen.
        const int first = std::max(0, table->rowAt(0));
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = model->rowCount() - 1;
        last = std::min(last, first + options.rowsPerList - 1);
        const int room = table->columnWidth(c) - (table->showGrid() ? 1 : 0);
        for (int r = first; r <= last; ++r) {
            if (table->isRowHidden(r))
                continue;
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || !delegate)
                continue;
            if (table->wordWrap()) {
                // Wrapped cells: the lines of the text in the column's width must fit the row.
                QStyleOptionViewItem wrapped = opt;
                wrapped.features |= QStyleOptionViewItem::WrapText;
                wrapped.rect = QRect(0, 0, room, table->rowHeight(r));
                const int neededHeight = delegate->sizeHint(wrapped, index).height();
                if (neededHeight > table->rowHeight(r)) {
                    out << Finding{where + QStringLiteral(" row %1 (height)").arg(r), text,
                                   neededHeight, table->rowHeight(r)};
                    break;
                }
                continue;
            }
            const int needed = delegate->sizeHint(opt, index).width();
            if (needed > room) {
                out << Finding{where + QStringLiteral(" row %1").arg(r), text, needed, room};
                break; // one per column says enough
            }
        }
    }
}

// Every text of the window and its visible children that does not fit.
inline QList<Finding> check(QWidget *window, const Options &options = {})
{
    QList<Finding> out;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) && w != window)
            continue;
        if (w->window() != window)
            continue; // another top-level window (a pop-up list) is checked on its own
        if (visiblePart(w, window).isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(out, label, window, options);
        else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!qobject_cast<QComboBox *>(edit->parentWidget()) ||
                edit->parentWidget()->isVisibleTo(window))
                checkLineEdit(out, edit, window);
        } else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkComboBox(out, combo, window);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(out, button, window);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w))
            checkView(out, view, window, options);
    }
    return out;
}

inline QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                     .arg(f.where, f.text)
                     .arg(f.needed)
                     .arg(f.room);
    return lines.join(u'\n');
}

} // namespace elisioncheck
