#include "widgets/accessiblenames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace vorpex {

namespace {

bool isField(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w);
}

// The caption names its field for a screen reader. A caption with "&" is left alone: its
// buddy would turn the ampersand into a key and change what the caption shows.
void link(QWidget *caption, QWidget *field)
{
    auto *label = qobject_cast<QLabel *>(caption);
    if (!label || !field || label->buddy() || !isField(field) || !field->accessibleName().isEmpty())
        return;
    const QString text = label->text().trimmed();
    if (text.isEmpty() || text.contains(u'&') || label->textFormat() == Qt::RichText)
        return;
    label->setBuddy(field);
    // An editable list is read through its text field, which the buddy does not reach.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(text);
}

// The first control of a layout item: a row of a field and its button counts as the field.
QWidget *firstWidget(QLayoutItem *item)
{
    if (!item)
        return nullptr;
    if (item->widget())
        return item->widget();
    QLayout *inner = item->layout();
    return inner && inner->count() > 0 ? firstWidget(inner->itemAt(0)) : nullptr;
}

// A caption and its field built side by side: the label just before the field in a row, or
// the two halves of a form row.
void linkCaptionsIn(QLayout *layout)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QLayoutItem *next = grid->itemAtPosition(row, column + columnSpan);
            if (grid->itemAt(i)->widget() && next)
                link(grid->itemAt(i)->widget(), firstWidget(next));
        }
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem *label = form->itemAt(r, QFormLayout::LabelRole);
            QLayoutItem *field = form->itemAt(r, QFormLayout::FieldRole);
            if (label && field)
                link(label->widget(), firstWidget(field));
        }
    } else if (qobject_cast<QBoxLayout *>(layout)) {
        for (int i = 0; i + 1 < layout->count(); ++i)
            if (layout->itemAt(i)->widget())
                link(layout->itemAt(i)->widget(), firstWidget(layout->itemAt(i + 1)));
    }
}

} // namespace

void linkCaptions(QWidget *window)
{
    for (QLayout *layout : window->findChildren<QLayout *>())
        linkCaptionsIn(layout);
}

void nameForAssistiveTechnology(QWidget *window, const QString &heading)
{
    // The frame's colons (":: X ::") are decoration a reader would spell out.
    QString name = heading.simplified();
    while (name.startsWith(u':') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u':') || name.endsWith(u' '))
        name.chop(1);
    if (!name.isEmpty())
        window->setAccessibleName(name);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->accessibleName().isEmpty() && button->text().isEmpty() &&
            !button->toolTip().isEmpty())
            button->setAccessibleName(button->toolTip());
    }
    linkCaptions(window);
}

} // namespace vorpex
