/*
 * Formats a double through a display mask in three steps. parseMask turns the mask into digit
 * counts and a grouping flag. formatNumber then renders the absolute value as a fifteen-digit
 * decimal string, rounds on that string instead of in binary, and trims, pads and groups the
 * result. incrementDigits carries a round-up through the digit string. formatPlainNumber only
 * swaps the decimal separator in Qt's general form.
 */
#include "data/numberformat.h"

#include <algorithm>
#include <cmath>

namespace vorpex {

namespace {

struct Mask
{
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// For "###,##0.00" this gives grouping on, minIntegerDigits 1 (counting starts at the first "0"),
// minDecimals 2 and maxDecimals 2.
Mask parseMask(QStringView mask)
{
    Mask parsed;
    const qsizetype point = mask.indexOf(u'.');
    const QStringView integer = point < 0 ? mask : mask.left(point);
    const QStringView fraction = point < 0 ? QStringView() : mask.mid(point + 1);

    parsed.grouping = integer.contains(u',');
    // Every place from the first "0" on is shown: "#0#" shows at least two digits.
    bool required = false;
    for (QChar c : integer) {
        required = required || c == u'0';
        if (required && (c == u'0' || c == u'#'))
            ++parsed.minIntegerDigits;
    }
    int places = 0;
    // minDecimals is the position of the last "0", so a "#" before it is still shown: "0.#0" keeps
    // two places.
    for (QChar c : fraction) {
        if (c == u'0' || c == u'#')
            ++places;
        if (c == u'0')
            parsed.minDecimals = places;
    }
    parsed.maxDecimals = places;
    return parsed;
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return;
        }
        digits[i] = u'0';
    }
    // When every digit is a nine, the carry runs out of the string: "999" becomes "1000".
    // formatNumber relies on this when rounding adds an integer digit.
    digits.prepend(u'1');
}

} // namespace

QString formatNumber(double value, QStringView mask)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const Mask parsed = parseMask(mask);

    // Fifteen significant digits "d.dddddddddddddde±x": all a double holds reliably.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    // For example, 1234.5 gives "1.23450000000000e+03". That makes the mantissa "123450000000000"
    // (the first digit plus fourteen) and pointAt 4.
    const QString mantissa = scientific.left(1) + scientific.mid(2, e - 2);
    const int pointAt = scientific.mid(e + 1).toInt() + 1; // digits before the point

    QString integer;
    QString fraction;
    // For 0.05, pointAt is -1, so the fraction is one zero followed by the mantissa.
    if (pointAt <= 0) {
        fraction = QString(-pointAt, u'0') + mantissa;
    } else if (pointAt >= mantissa.size()) {
        integer = mantissa + QString(pointAt - mantissa.size(), u'0');
    } else {
        integer = mantissa.left(pointAt);
        fraction = mantissa.mid(pointAt);
    }
    // Padding to at least maxDecimals+1 digits guarantees that fraction.at(maxDecimals), the
    // rounding digit, exists below.
    if (fraction.size() <= parsed.maxDecimals)
        fraction += QString(parsed.maxDecimals + 1 - fraction.size(), u'0');

    QString kept = integer + fraction.left(parsed.maxDecimals);
    // Rounding looks at absolute digits, so it is half away from zero. For 2.675 with two
    // decimals, kept is "267", the next digit is "5", and kept becomes "268".
    const bool roundUp = fraction.at(parsed.maxDecimals) >= u'5';
    if (roundUp)
        incrementDigits(kept);
    const bool isZero = std::all_of(kept.cbegin(), kept.cend(), [](QChar c) { return c == u'0'; });

    // Splitting from the right puts a carried digit into the integer part. Leading zeros are
    // dropped and minIntegerDigits restores only what the mask demands, so mask "#.00" turns 0.5
    // into ",50".
    integer = kept.left(kept.size() - parsed.maxDecimals);
    fraction = kept.right(parsed.maxDecimals);
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.size() < parsed.minIntegerDigits)
        integer.prepend(QString(parsed.minIntegerDigits - integer.size(), u'0'));
    while (fraction.size() > parsed.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);

    if (parsed.grouping) {
        // A "." goes in every three digits from the right: "1234567" becomes "1.234.567".
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u'.');
    }
    QString text = integer;
    if (!fraction.isEmpty())
        text += u',' + fraction;
    // isZero was taken after rounding, so -0.001 with mask "0.##" prints "0" with no sign.
    if (value < 0 && !isZero)
        text.prepend(u'-');
    return text;
}

QString formatPlainNumber(double value)
{
    // The comparison is also true for -0.0, and the assignment replaces it with positive zero.
    if (value == 0.0)
        value = 0.0; // no "-0"
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

} // namespace vorpex
