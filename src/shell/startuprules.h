#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace vorpex {

// The checks and texts of start-up and of the main window's frame, kept apart from the
// window so each rule can be read and tested on its own.
namespace StartupRules {

// Empty when the system's short date format is accepted; otherwise the message shown
// before the program ends.
QString dateFormatMessage(const QString &shortDateFormat);

// Empty when the program may run: enough free space, or already installed here.
QString freeSpaceMessage(qint64 freeGigabytes, bool installed, const QString &driveRoot);

// The data installation is not complete after start-up tried to make it (offline, a failed
// download): the program cannot run yet.
QString unfinishedInstallationMessage();

// One hour without input closes the program from 23:00 to 06:00 (minutes inclusive).
bool isNightTime(const QTime &time);

// Day and month, two digits each: the key of the message of the day ("0503" on 5 March).
QString messageOfTheDayKey(const QDate &date);

// Last panel of the status bar: server pair, computer and version.
QString serverPanelText(bool primaryServer, const QString &computerName, const QString &version);

// Last update days: "dd/MM/yyyy", or "00/00/0000" for the zero date (never updated).
QString updateDateText(const QDate &date);

// The default store as two digits for the advertisement file names ("01"); empty when
// none is set or the code is zero or less.
QString divisionCode(const QVariant &idempfat);

} // namespace StartupRules
} // namespace vorpex
