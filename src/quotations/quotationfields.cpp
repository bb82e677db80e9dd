/*
 * Helpers for the quotation window's typed fields: reading a validity date, formatting it back,
 * reading a decimal and showing a quotation number.
 */
#include "quotations/quotationfields.h"

#include "data/datevalue.h"

#include <QRegularExpression>

#include <cmath>

namespace vorpex {

TypedValidity TypedValidity::parse(const QString &text)
{
    TypedValidity v;
    // Any digit counts as typed, so "1//" is typed but fails the pattern below, keeps an invalid
    // date and reads as invalid().
    v.typed = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!v.typed)
        return v;
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return v;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += 2000; // a quotation is valid for days or weeks, never in the last century
    // Day and month are checked only by QDate: "31/02/25" matches the pattern yet gives an invalid
    // date.
    v.date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    return v;
}

QString validityText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString();
}

QString invalidValidityMessage()
{
    return QStringLiteral("Validade inválida. Informe a data no formato dd/mm/aa.");
}

double typedNumber(const QString &text)
{
    bool ok = false;
    const double n = parseDecimal(text, &ok);
    return ok && std::isfinite(n) ? n : 0.0;
}

QString quotationNumberText(double numorc)
{
    // Rounded to the nearest integer, so 41.6 shows as "42".
    return QString::number(qint64(std::llround(numorc)));
}

} // namespace vorpex
