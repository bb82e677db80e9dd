#include "updates/contentstartup.h"

#include "data/datainstallation.h"
#include "data/error.h"
#include "data/prompts.h"
#include "services/transfers.h"
#include "updates/photoarchives.h"
#include "updates/progressrelay.h"
#include "updates/remotefolders.h"
#include "updates/tdmatualizarfotosdados.h"
#include "updates/tdminstalarfotosdados.h"
#include "updates/tellresult.h"
#include "updates/transferwait.h"
#include "updates/updateslog.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace vorpex {

namespace {

using Operation = std::function<UpdateResult(const UpdateContext &)>;

// Runs one operation on a worker and waits for it. The worker reports through a relay that
// is cut when this returns, so a worker still ending after a cancel reaches no window. The
// progress window's "Cancelar" stops it: nothing is shown, and start-up goes on as when
// both servers fail.
std::optional<UpdateResult> runOperation(const ContentStartup &startup, const char *what,
                                         Operation operation)
{
    const auto relay = ProgressRelay::to(startup.update.progress);
    UpdateContext context = startup.update;
    context.progress = relay.get();
    context.cancel = nullptr;
    QElapsedTimer clock;
    clock.start();
    bool byUser = false;
    std::optional<UpdateResult> result = runAndWait<UpdateResult>(
        *startup.transfers,
        [context, relay, operation = std::move(operation)](TransferControl &control) {
            UpdateContext own = context;
            own.cancel = &control.cancelFlag();
            UpdateResult outcome = operation(own);
            relay->hide();
            return outcome;
        },
        startup.update.progress, &byUser);
    relay->detach();
    if (!result) {
        qCInfo(lcUpdates) << what << (byUser ? "cancelled by the user" : "cancelled");
        return result;
    }
    qCInfo(lcUpdates).noquote() << what << (result->ok ? "done" : "not done") << "in"
                                << clock.elapsed() << "ms";
    if (!result->failure.isEmpty())
        qCWarning(lcUpdates).noquote() << what << "failed:" << result->failure;
    tellResult(*startup.prompts, *result);
    return result;
}

} // namespace

void installMissingContent(const ContentStartup &startup)
{
    const UpdateContext &context = startup.update;
    const QString program = context.programFolder;
    const QString edition = context.edition;
    if (const auto state = DataInstallation(program, edition).state();
        state != DataInstallation::State::Complete) {
        if (state == DataInstallation::State::Unfinished)
            qCWarning(lcUpdates) << "data installation unfinished: installing again";
        runOperation(startup, "data installation", [](const UpdateContext &own) {
            TDmInstalarFotosDados install(own);
            install.setFTPDirDados(RemoteFolders::dados());
            return install.InstalarDados();
        });
        if (!DataInstallation(program, edition).isComplete())
            return; // start-up ends; the photos wait for a catalogue
    }
    if (QFileInfo(photoFolder(program, edition)).isDir())
        return;
    bool offered = false;
    try {
        offered = TDmInstalarFotosDados(context).OferecerInstalacaoFotos(edition, false);
    } catch (const Error &e) {
        qCWarning(lcUpdates).noquote() << "photo installation not offered:" << e.message();
    }
    if (!offered)
        return;
    const bool instalar = startup.prompts->confirm(photoEdition(edition).pergunta);
    qCInfo(lcUpdates) << "photo installation at start-up:" << (instalar ? "yes" : "no");
    runOperation(startup, "photo installation", [edition, instalar](const UpdateContext &own) {
        TDmInstalarFotosDados install(own);
        install.setFTPDirFotosInstalacao(RemoteFolders::fotosInstalacao());
        return install.InstalarFotos(edition, instalar);
    });
}

void dailyDataUpdate(const ContentStartup &startup)
{
    runOperation(startup, "data update", [](const UpdateContext &own) {
        TDmAtualizarFotosDados update(own);
        update.setFTPDirDados(RemoteFolders::dados());
        return update.AtualizarDados();
    });
}

} // namespace vorpex
