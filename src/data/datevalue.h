#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace vorpex {

// The day number 0 of the date system: 30 December 1899.
QDate zeroDate();

// Dates are kept as Julian day numbers; date-times as milliseconds from the start of
// Julian day 0, without time zone (the wall-clock time the user saw).
qint64 dateTimeToMs(const QDateTime &dt);
QDateTime msToDateTime(qint64 ms);

// Parses "yyyy-MM-dd" or "dd/MM/yyyy"; date-times add " HH:mm", " HH:mm:ss" or
// " HH:mm:ss.zzz" (a "T" may stand for the blank). Invalid texts give an invalid value.
QDate parseDate(QStringView text);
QDateTime parseDateTime(QStringView text);
QDate parseIsoDateFast(const char *data, std::size_t size);

QString formatIsoDate(const QDate &date);
QString formatIsoDateTime(const QDateTime &dt);

// Accepts "123.45" and "123,45" (no thousands separators), surrounding blanks ignored.
double parseDecimal(QStringView text, bool *ok);

} // namespace vorpex
