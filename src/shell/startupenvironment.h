#pragma once

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpex {

// What start-up and the main window's frame take from the computer. The program uses the
// real one; tests stand in for the clock, the disk, the screen and the user's answers.
struct StartupEnvironment
{
    QStringList arguments;   // the first is the program itself
    QString shortDateFormat; // the system's short date format
    QString programFolder;
    QString documentsFolder;
    std::function<qint64()> freeGigabytes;
    QString driveRoot; // root of the program's drive, as the user knows it
    std::function<QDateTime()> now;
    std::function<QSize()> screenSize; // the monitor showing the main window
    bool primaryServer = true;         // the clock's second was even at start
    // Written with this process's number once the main window is up, for the self-update's
    // replacement (updates/startmark.h); empty: none.
    QString startMark;

    std::function<void(const QString &)> onStep; // the splash, when shown

    // Later steps of start-up plug in here: the self-update check (true when the program
    // must stop because a new version takes over), the first installation of missing
    // content and the daily data update.
    std::function<bool()> selfUpdate;
    std::function<void()> installMissingContent;
    std::function<void()> dailyDataUpdate;
    // The back-in-stock reminders, refreshed at the end of start-up, plug in here.
    std::function<void()> refreshReminders;

    // The computer's own: made by the window layer (shell/ui/startupenvironment.cpp).
    static StartupEnvironment system(const QStringList &arguments);
};

} // namespace vorpex
