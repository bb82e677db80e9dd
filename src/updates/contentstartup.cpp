#include "updates/contentstartup.h"

#include "data/datainstallation.h"
#include "data/error.h"
#include "data/prompts.h"
#include "services/transfers.h"
#include "updates/contentlock.h"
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

const QString InstalacaoEmOutroPrograma = QStringLiteral(
    "Outro programa do Vorpex está instalando o conteúdo nesta pasta e ainda não terminou.\n"
    "A instalação será feita no próximo início do Vorpex.");

// The program folder's content lock for an installation: taken, or (another program
// holding it) waited for up to the bound while the progress window says so. False when the
// other program still holds it at the bound (the user is told).
bool takeForInstallation(const ContentStartup &startup, ContentLock &lock, const char *what)
{
    if (lock.tryTake() != ContentLock::Outcome::Busy)
        return true;
    qCInfo(lcUpdates) << what << "waits for another program installing in the program folder";
    UpdateProgress *progress = startup.update.progress;
    if (progress) {
        progress->show(QStringLiteral("Aguardando a instalação feita por outro programa"));
        progress->setMaximum(0);
    }
    const ContentLock::Outcome outcome = lock.take(startup.installationWait);
    if (progress)
        progress->hide();
    if (outcome != ContentLock::Outcome::Busy)
        return true;
    qCWarning(lcUpdates) << what << "left: another program still installs in the program folder";
    startup.prompts->error(InstalacaoEmOutroPrograma);
    return false;
}

// Runs one operation on a worker and waits for it. The worker reports through a relay that
// is cut when this returns, so a worker still ending after a cancel reaches no window. The
// progress window's "Cancelar" stops it: nothing is shown, and start-up goes on as when
// both servers fail. The worker holds the content lock until its operation has ended, even
// past a cancel.
std::optional<UpdateResult> runOperation(const ContentStartup &startup, const char *what,
                                         std::shared_ptr<ContentLock> lock, Operation operation)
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
        [context, relay, lock, operation = std::move(operation)](TransferControl &control) {
            UpdateContext own = context;
            own.cancel = &control.cancelFlag();
            UpdateResult outcome = operation(own);
            lock->release();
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
    const auto dataIncomplete = [&]() { return !DataInstallation(program, edition).isComplete(); };
    const auto photosMissing = [&]() { return !QFileInfo(photoFolder(program, edition)).isDir(); };
    if (const auto state = DataInstallation(program, edition).state();
        state != DataInstallation::State::Complete) {
        if (state == DataInstallation::State::Unfinished)
            qCWarning(lcUpdates) << "data installation unfinished: installing again";
        auto lock = std::make_shared<ContentLock>(program);
        // Another program may have installed them while this one waited.
        if (takeForInstallation(startup, *lock, "data installation") && dataIncomplete()) {
            runOperation(startup, "data installation", lock, [](const UpdateContext &own) {
                TDmInstalarFotosDados install(own);
                install.setFTPDirDados(RemoteFolders::dados());
                return install.InstalarDados();
            });
        }
        if (dataIncomplete())
            return; // start-up ends; the photos wait for a catalogue
    }
    if (!photosMissing())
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
    auto lock = std::make_shared<ContentLock>(program);
    if (instalar && (!takeForInstallation(startup, *lock, "photo installation") || !photosMissing()))
        return;
    runOperation(startup, "photo installation", lock,
                 [edition, instalar](const UpdateContext &own) {
                     TDmInstalarFotosDados install(own);
                     install.setFTPDirFotosInstalacao(RemoteFolders::fotosInstalacao());
                     return install.InstalarFotos(edition, instalar);
                 });
}

void dailyDataUpdate(const ContentStartup &startup)
{
    auto lock = std::make_shared<ContentLock>(startup.update.programFolder);
    if (lock->tryTake() == ContentLock::Outcome::Busy) {
        qCInfo(lcUpdates) << "data update left for the next start: another program is "
                             "updating the program folder";
        return;
    }
    runOperation(startup, "data update", lock, [](const UpdateContext &own) {
        TDmAtualizarFotosDados update(own);
        update.setFTPDirDados(RemoteFolders::dados());
        return update.AtualizarDados();
    });
}

} // namespace vorpex
