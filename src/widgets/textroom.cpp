/*
 * Measures how wide the program's texts are in the current fonts and widens list columns and
 * labels to fit. Each width is the widest line of a set of texts, bold where asked, plus the
 * margins the cell or label adds. fitColumns never narrows a column, because its current width is
 * the floor.
 */
#include "widgets/textroom.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace vorpex::TextRoom {

QString screenLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Pairs go first: replacing lone "\r" first would turn "a\r\nb" into two breaks, "a\n\nb".
    text.replace(u'\r', u'\n');
    return text;
}

QString fieldText(int length)
{
    static const QString words = QStringLiteral(
        "AMORTECEDOR DIANTEIRO PRESSURIZADO TURBOGAS LADO ESQUERDO COM KIT BATENTE E COIFA "
        "GOL G5 1.6 8V TOTALFLEX 2009 A 2013 ORIGINAL MONTADORA ");
    QString text;
    while (text.size() < length)
        text += words;
    // The sample words repeat until the text is long enough, then it is cut; a length of zero or
    // less gives an empty text.
    return text.left(length);
}

int textWidth(const QFont &font, const QStringList &texts)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &text : texts)
        for (const QString &line : text.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

int boldTextWidth(QFont font, const QStringList &texts)
{
    font.setBold(true);
    return textWidth(font, texts);
}

int columnWidth(const QAbstractItemView *view, int column, int designWidth,
                const QStringList &texts)
{
    int width = designWidth;
    if (!texts.isEmpty()) {
        // A cell's text sits between the focus-frame margins on both sides, plus the grid line.
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // With a focus-frame margin of 2, margin is 3, so a 100-pixel bold text needs 108.
        width = std::max(width, boldTextWidth(view->font(), texts) + 2 * margin + 2);
    }
    // The title with room for the padding and border the edition's header style adds.
    if (const auto *table = qobject_cast<const QTableView *>(view); table && table->model())
        width = std::max(width, table->horizontalHeader()->sectionSizeHint(column) + 6);
    return width;
}

void fitColumns(QAbstractItemView *view, const QList<QStringList> &longest)
{
    auto *table = qobject_cast<QTableView *>(view);
    if (!table || !table->model())
        return;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        table->setColumnWidth(c, columnWidth(table, c, table->columnWidth(c), longest.value(c)));
}

void reserveWidth(QLabel *label, const QStringList &texts, bool bold)
{
    const int width = bold ? boldTextWidth(label->font(), texts) : textWidth(label->font(), texts);
    // Adds the label's margin on both sides and one spare pixel, the same room FittedLabel adds.
    label->setMinimumWidth(width + 2 * label->margin() + 1);
}

} // namespace vorpex::TextRoom
