#pragma once

#include <QDateTime>
#include <QString>

namespace vorpex {

// The files of a self-update beside the running executable ("Vorpex"): the download
// ("Vorpex.tmp"), the previous executable kept for a rollback ("Vorpex.bak"), the note of
// a version that could not take its place here ("Vorpex.recusada", holding that version) and
// the mark a program writes once its main window is up ("Vorpex.iniciada", updates/startmark.h).
struct ReplacementFiles
{
    QString executable;
    QString download;
    QString backup;
    QString rejected;
    QString started;

    static ReplacementFiles of(const QString &executable);
    QString programFolder() const;
    // The version in the rejected note; empty when there is none.
    QString rejectedVersion() const;
};

// What the replacement script needs: the files, the process to wait for, the edition
// to restart with and the version being installed.
struct ReplacementPlan
{
    ReplacementFiles files;
    qint64 pid = 0;              // the running program, which ends before the replacement
    QString edition;             // "VR" or "ZL", the restarted program's only argument
    QString version;             // the downloaded version
    int startWindowSeconds = 10; // a new version ending with an error this soon is rolled back
};

// The replacement script (POSIX shell). It takes everything as arguments, so no path or
// name ever becomes part of its text: PID EXECUTABLE DOWNLOAD BACKUP EDITION VERSION
// REJECTED WINDOW STARTED. Run in the program folder, it appends its run to "BAT_LOG.log"
// there: waits for the program to end (ending it after 30 s), keeps the executable as
// BACKUP, moves the download in its place, removes the mark STARTED and starts the new one
// with the edition. When the new one ends before it has written its own process number in
// STARTED (its main window is up), or ends with an error within WINDOW seconds, the backup
// comes back, the version is written to REJECTED and the previous program starts. Whatever
// fails, the previous program starts.
QString replacementScript();

// Writes the script to a new temporary file ("EZC….sh" in the system's temporary folder)
// and starts it detached in the program folder. On failure writes "BAT_WINEXEC_ERRO.log"
// (the script did not start) or "BAT_EXCEPTION_ERRO.log" (it could not be written) in the
// program folder and returns false with the reason.
bool startReplacement(const ReplacementPlan &plan, QString *error);

// The two error logs of a replacement that could not be started, written anew in the
// program folder; detail is the last line.
bool writeReplacementErrorLog(const QString &programFolder, const QString &fileName,
                              const QString &detail,
                              const QDateTime &now = QDateTime::currentDateTime());

// The operating system's name for the error logs.
QString systemName();

} // namespace vorpex
