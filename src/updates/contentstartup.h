#pragma once

#include "updates/packagetransfer.h"

#include <chrono>

namespace vorpex {

class Prompts;
class Transfers;

// What the start-up's content steps take from the program: the update context (program
// folder, edition, FTP settings and server order, the progress window), the program's
// network workers and its prompts.
struct ContentStartup
{
    UpdateContext update;
    Transfers *transfers = nullptr;
    Prompts *prompts = nullptr;
    // How long an installation waits for another program installing in the same program
    // folder (updates/contentlock.h).
    std::chrono::milliseconds installationWait = std::chrono::minutes(3);
};

// Start-up, first installation: the data package when the program folder has no complete data
// installation (no "Dados", or one a crash or a failure cut short), then, with the data
// installed, the running edition's photos when its photo folder is missing and the question
// has not been asked before (asked here, without forcing it). Each transfer runs on a worker
// while the calling thread keeps painting (the splash, the progress window) and takes no input
// but the progress window's "Cancelar", which stops the transfer and leaves the folder as it
// was (start-up goes on as when both servers fail); what the operations have for the user is
// shown when each ends. Each installation holds the program folder's content lock: while
// another program holds it, it waits (painting) up to installationWait and then looks again at
// what is missing; past the bound it is left, with a message, as when the servers cannot be
// reached.
void installMissingContent(const ContentStartup &startup);

// Start-up, daily update (the caller has found the last data update before today): the update
// package. Whatever goes wrong is shown or logged and start-up goes on with the data there.
// While another program holds the program folder's content lock the update is left for the
// next start (logged, nothing shown).
void dailyDataUpdate(const ContentStartup &startup);

} // namespace vorpex
