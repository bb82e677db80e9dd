/*
 * Converts dates and date-times to and from texts and numbers. Date-times become milliseconds
 * counted by Julian day. Texts in ISO or day/month/year form parse to Qt values, which are invalid
 * on any mismatch. Decimals accept a comma for the point. parseDateTime checks the whole layout
 * with one expression, then passes the date part to parseDate, which hands ISO text to
 * parseIsoDateFast.
 */
#include "data/datevalue.h"

#include <QRegularExpression>

namespace vorpex {

namespace {
constexpr qint64 MsPerDay = 86400000;

// Reads exactly n ASCII digits as a number; any other character gives -1, so "2a" fails rather
// than stopping early.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}
} // namespace

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

qint64 dateTimeToMs(const QDateTime &dt)
{
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime msToDateTime(qint64 ms)
{
    // C++ division truncates toward zero, so for ms = -1 this gives day 0 and rest -1. The step
    // below turns that into day -1 with rest 86399999, the last millisecond of the day before.
    qint64 day = ms / MsPerDay;
    qint64 rest = ms % MsPerDay;
    if (rest < 0) {
        rest += MsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

QDate parseIsoDateFast(const char *p, std::size_t size)
{
    if (size != 10 || p[4] != '-' || p[7] != '-')
        return {};
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d);
}

QDate parseDate(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (t.size() == 10 && t[4] == u'-') {
        const QByteArray latin = t.toLatin1();
        return parseIsoDateFast(latin.constData(), std::size_t(latin.size()));
    }
    if (t.size() == 10 && t[2] == u'/' && t[5] == u'/')
        return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return {};
}

QDateTime parseDateTime(QStringView text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4}-\d{2}-\d{2}|\d{2}/\d{2}/\d{4})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?$)"));
    const auto match = re.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const QDate date = parseDate(match.capturedView(1));
    if (!date.isValid())
        return {};
    if (match.capturedView(2).isEmpty())
        return QDateTime(date, QTime(0, 0));
    // The fraction is padded on the right to milliseconds: ".5" gives "500" and ".12" gives "120",
    // not 5 or 12.
    QString ms = match.captured(5);
    while (!ms.isEmpty() && ms.size() < 3)
        ms += u'0';
    const QTime time(match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt(), ms.toInt());
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

QString formatIsoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatIsoDateTime(const QDateTime &dt)
{
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double parseDecimal(QStringView text, bool *ok)
{
    QString t = text.trimmed().toString();
    // "1,5" becomes "1.5". A text with both marks, such as "1.234,5", is left as it is and fails.
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool good = false;
    double v = 0;
    if (!t.isEmpty() && !t.contains(u' '))
        v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace vorpex
