#include "data/edition.h"
#include "data/folders.h"
#include "data/logfile.h"
#include "data/programversion.h"
#include "data/serversettings.h"
#include "data/session.h"
#include "data/utils.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "shell/instancelock.h"
#include "shell/startuplog.h"
#include "shell/startupenvironment.h"
#include "shell/ui/tfinicialvorpex.h"
#include "shell/ui/tfsplash.h"
#include "updates/contentstartup.h"
#include "updates/selfupdate.h"
#include "updates/ui/deploypassword.h"
#include "updates/ui/updateprogresswindow.h"
#include "updates/versionservice.h"
#include "widgets/dialogprompts.h"
#include "widgets/qttranslations.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace vorpex;

namespace {

const QString JaAberto = QStringLiteral(
    "O Vorpex já está aberto nesta pasta de usuário, mas não respondeu.\n"
    "Feche o Vorpex que está aberto e tente novamente.");

// A second start asked for this program: what the user works in comes up, a dialog open
// over the window first.
void bringToFront(QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *w : {window, modal}) {
        if (w && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    if (QWidget *target = modal ? modal : window) {
        target->show();
        target->raise();
        target->activateWindow();
    }
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef VORPEX_PROGRAM_VERSION
    setProgramVersion(QStringLiteral(VORPEX_PROGRAM_VERSION)); // the demo's newer build
#endif
    // Answered before anything needs a display: the self-update asks a downloaded program
    // this before it lets it replace the running one.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", VersaoExe().toUtf8().constData());
        return 0;
    }

    QApplication app(argc, argv);
    // The application title is the program file's name.
    QApplication::setApplicationName(
        QFileInfo(QApplication::applicationFilePath()).completeBaseName());
    QApplication::setQuitOnLastWindowClosed(false);

    DialogPrompts prompts;
    StartupEnvironment environment = StartupEnvironment::system(app.arguments());
    const QString edition = app.arguments().value(1);
    const QString documents =
        environment.documentsFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : environment.documentsFolder;
    const bool userFolderKnown = isEdition(edition) && !documents.isEmpty();
    const QString userFolder = Folders(environment.programFolder, documents, edition).user();
    // One program per user folder, held before anything there is read or written; a second
    // start brings the first one to the front (these lines go to the standard error only).
    InstanceLock instance(userFolder);
    QWidget *front = nullptr; // the splash while starting, then the main window
    QObject::connect(&instance, &InstanceLock::frontRequested, &app,
                     [&front]() { bringToFront(front); });
    if (userFolderKnown) {
        switch (instance.acquire()) {
        case InstanceLock::Outcome::Acquired:
        case InstanceLock::Outcome::Unavailable: // as before: no lock, the program runs
            break;
        case InstanceLock::Outcome::HandedOver:
            return 0;
        case InstanceLock::Outcome::Refused:
            prompts.plain(JaAberto);
            return 1;
        }
    }
    // The log goes to the user data folder of the edition, from the first step on.
    if (userFolderKnown)
        installLogFile(Folders::file(userFolder, QStringLiteral("Log")));
    qCInfo(lcStartup).noquote() << "Vorpex" << VersaoExe() << "started with"
                                << app.arguments().mid(1).join(u' ');
    // Qt's own dialogs speak the program's language.
    const QLocale language(QLocale::Portuguese, QLocale::Brazil);
    if (!installQtTranslations(language))
        qCWarning(lcStartup).noquote() << "no Qt translations for" << language.name()
                                       << "(Debian package qt6-translations-l10n)";
    // With an argument the splash counts through the loading steps.
    std::unique_ptr<TfSplash> splash;
    if (!edition.isEmpty()) {
        splash = std::make_unique<TfSplash>(edition);
        front = splash.get();
        splash->show();
        QApplication::processEvents();
        environment.onStep = [&splash](const QString &text) {
            if (splash)
                splash->step(text);
        };
    }

    // The one session of the run: every table and every value the parts share.
    Session session(prompts);

    // Start-up sets the run values (the base addresses) before it calls the self-update step, which
    // reads them from the session.
    const ServerSettings servers = ServerSettings::load(environment.programFolder);
    UpdateProgressWindow updateProgress(edition);
    environment.selfUpdate = [&]() {
        Transfers &transfers = session.part<Transfers>(); // cancelled with the program
        TWebM webm(transfers, session.httpCredentials);
        webm.setFirstBaseURL(session.FirstBaseURL);
        webm.setSecondBaseURL(session.SecondBaseURL);
        SelfUpdateContext context;
        context.edition = session.Sistema;
        context.title = QApplication::applicationName();
        context.servers = servers;
        context.primaryFirst = session.ServidorFTPPrimario;
        context.prompts = &session.prompts();
        context.progress = &updateProgress;
        context.transfers = &transfers;
        useVersionService(context, webm);
        context.askPassword = askDeployPassword;
        return runSelfUpdate(context);
    };
    // The content steps of start-up: the content packages, from the same FTP hosts, in the same window.
    auto contentStartup = [&]() {
        ContentStartup content;
        content.update.programFolder = environment.programFolder;
        content.update.edition = session.Sistema;
        content.update.ftp = servers.ftp();
        content.update.primaryFirst = session.ServidorFTPPrimario;
        content.update.progress = &updateProgress;
        content.transfers = &session.part<Transfers>();
        content.prompts = &session.prompts();
        return content;
    };
    environment.installMissingContent = [&]() { installMissingContent(contentStartup()); };
    environment.dailyDataUpdate = [&]() { dailyDataUpdate(contentStartup()); };

    TfInicialVorpex window(session, environment);
    front = nullptr;
    splash.reset();
    if (window.startupEnded()) {
        qCInfo(lcStartup) << "start-up ended the program";
        return 0;
    }
    QObject::connect(&window, &TfInicialVorpex::programEnded, &app,
                     [&app]() { QTimer::singleShot(0, &app, &QApplication::quit); });
    window.showMaximized();
    window.activateWindow();
    front = &window;
    const int code = app.exec();
    front = nullptr;
    qCInfo(lcStartup) << "ended";
    return code;
}
