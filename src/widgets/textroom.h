#pragma once

#include <QFont>
#include <QStringList>

class QAbstractItemView;
class QLabel;

namespace vorpex {

// Room the program's texts need in the fonts of this platform. Layout sizes were drawn for
// a narrower font; these give the width that shows the longest value of a field whole.
namespace TextRoom {

// The longest values the catalogue's fields allow, as the windows write them.
inline const QString LongestCode = QStringLiteral("00000.000");          // CODIGO, 9 characters
inline const QString LongestPrice = QStringLiteral("9.999.999,99");      // "###,##0.00"
inline const QString LongestSalePrice = QStringLiteral("99.999.999,99"); // a price with the margin
inline const QString LongestBalance = QStringLiteral("9.999.999");
inline const QString LongestBrand = QStringLiteral("MAGNETI MARELLI");
inline const QString LongestTotal = QStringLiteral("999.999.999,99");

// A description of the catalogue's kind (capitals, words, digits) of this many characters:
// the measure of a field that must show its whole text.
QString fieldText(int length);

// A described text as the screen shows it: every "\r\n" and every lone "\r" is a line
// break (the stored and sent texts keep theirs).
QString screenLines(QString text);

// Widest line of the texts in the font.
int textWidth(const QFont &font, const QStringList &texts);
int boldTextWidth(QFont font, const QStringList &texts);

// The width a column of the list needs to show each text whole in a cell drawn bold (the
// promotion's style) and its title whole in the header; at least designWidth.
int columnWidth(const QAbstractItemView *view, int column, int designWidth,
                const QStringList &texts);

// Every column of the list at least as wide as its title and, where given, its longest
// value (longest[c] for column c) need.
void fitColumns(QAbstractItemView *view, const QList<QStringList> &longest = {});

// A value label keeps room for the longest of the texts (bold when it may be drawn bold).
void reserveWidth(QLabel *label, const QStringList &texts, bool bold = false);

} // namespace TextRoom
} // namespace vorpex
