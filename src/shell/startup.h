#pragma once

#include "shell/startupenvironment.h"

#include <QString>

#include <functional>

namespace vorpex {

class Session;

// The start-up sequence of the program, without a window: one function per step, called in
// this order by the main window (which does its own steps, the hints, the splitters and the
// screen settings, in between). A step that returns false ends the program: endMessage()
// then says what to tell the user first (empty: it ends silently). Each step is logged with
// how long it took.
class Startup
{
public:
    Startup(Session &session, StartupEnvironment &environment);

    // Every step that ran, by name, in order (the main window keeps the record).
    void setRecorder(std::function<void(const QString &step)> recorder)
    {
        m_recorder = std::move(recorder);
    }

    // The steps, in the order the main window runs them (its own steps come in between).

    // The server pair of the run; "," and "." as number separators.
    void useSeparators();
    // The system's short date format must be day/month/year.
    bool checkDateFormat();
    // The edition from the first argument (anything else ends silently), the diagnostic
    // timing from the third, and the program and documents folders of the data module; a
    // change of several files that a killed run left unfinished is finished or undone there.
    bool readEdition();
    // Free space, checked only where the program was never installed.
    bool checkFreeSpace();
    // Base addresses of the web services and the HTTP credentials: the settings file, then
    // the settings record when it gives them. Warns in the log when the settings accept
    // unsigned downloads.
    void readBaseAddresses();
    // The self-update check may hand over to a new version.
    bool selfUpdate();
    // The update-control record marks the installation on this computer.
    bool markInstallation();
    // Content missing on a first installation (a data installation that is still not
    // complete afterwards ends the program), then the daily data update.
    bool updateContent();
    // The user data folder.
    void createUserFolder();
    // Every table, the store fields, then the backup.
    bool loadTables();
    // The account identity, the user type, and a customer account's own discounts.
    bool readIdentity();

    // A step of the caller's own between these, logged and timed like them, so each step's
    // time is its own (the window's steps, the user's answers during the content update).
    void record(const QString &step);

    QString endMessage() const { return m_endMessage; }
    // Whether the update-control record existed when the free space was checked.
    bool installed() const { return m_installed; }

private:
    bool end(const QString &message = {});
    bool finishChanges();

    Session &m_session;
    StartupEnvironment &m_env;
    std::function<void(const QString &)> m_recorder;
    QString m_endMessage;
    bool m_installed = false;
    qint64 m_stepStart = 0;
};

} // namespace vorpex
