#pragma once

#include "data/serversettings.h"

#include <QString>

#include <functional>
#include <optional>

namespace vorpex {

class Prompts;
class Transfers;
class UpdateProgress;

// What the start-up's self-update step takes from the program.
struct SelfUpdateContext
{
    QString edition;          // Sistema: the restarted program's argument
    QString title;            // the application title (the program file's name)
    QString executable;       // the running program; empty: the application's
    QString runningVersion;   // empty: VersaoExe()
    ServerSettings servers;   // FTP hosts and accounts, time-outs, publishing
    bool primaryFirst = true; // ServidorFTPPrimario: host 1 first
    Prompts *prompts = nullptr;
    UpdateProgress *progress = nullptr; // the progress window; may be null
    Transfers *transfers = nullptr;     // the program's network workers; null: its own

    // The version service (TWebM): the version published for an application, VersaoLocal
    // when it cannot be asked; and the record of a newly published one (throws Error).
    std::function<QString(const QString &IdAplicativo, const QString &VersaoLocal)> consultarVersao;
    std::function<void(const QString &IdAplicativo, const QString &Versao)> atualizarVersao;
    // The deploy's password box (title, prompt); nothing when cancelled.
    std::function<std::optional<QString>(const QString &title, const QString &prompt)> askPassword;
};

// The message shown before an update.
QString selfUpdateMessage(const QString &version, const QString &title);

// Start-up's self-update check, with the NeedVersion and NeedDeploy handlers. True when the
// program must stop: a new version takes over, or the version service refused the connection
// (after its message). A failed check or update is shown and logged and start-up goes on with
// the running program.
bool runSelfUpdate(const SelfUpdateContext &context);

} // namespace vorpex
