// A stand-in for the program in the self-update tests: the program's own self-update step
// (version service, FTP download, check, replacement script) on a tiny executable built in
// several versions. "--version" answers like the program; started with an edition it first
// holds its user folder (Documentos/EDITION beside itself) as the program does, noting
// "refused EDITION VERSION" and ending when it cannot; then it notes "start EDITION VERSION"
// in started.log beside itself, runs the self-update with
// Servidores.ini of its folder, and notes "run EDITION VERSION" when it goes on (and writes
// the start mark, where the program's main window would be up) or "stop VERSION" when a new
// version takes over. Every message goes to prompts.log there (questions are answered no);
// the log goes to Log/vorpex.log there. The faulty builds end at once: with an error
// (STANDIN_BROKEN), without one (STANDIN_WINDOWLESS), or with one just after writing the
// start mark (STANDIN_FAILING).

#include "data/logfile.h"
#include "data/programversion.h"
#include "data/prompts.h"
#include "data/serversettings.h"
#include "data/utils.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "shell/instancelock.h"
#include "updates/executablereplacement.h"
#include "updates/selfupdate.h"
#include "updates/startmark.h"
#include "updates/versionservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

#ifndef STANDIN_VERSION
#error "STANDIN_VERSION names the version of this build"
#endif

using namespace vorpex;

namespace {

void note(const QString &file, const QString &line)
{
    QFile out(QDir(QCoreApplication::applicationDirPath()).filePath(file));
    if (out.open(QIODevice::Append))
        out.write((line + u'\n').toUtf8());
}

class FilePrompts : public Prompts
{
public:
    void information(const QString &text) override { note("prompts.log", "information: " + text); }
    void error(const QString &text) override { note("prompts.log", "error: " + text); }
    void plain(const QString &text) override { note("prompts.log", "plain: " + text); }
    bool confirm(const QString &question) override
    {
        note("prompts.log", "confirm: " + question);
        return false;
    }
    bool summary(const QString &, const QString &) override { return false; }
};

} // namespace

int main(int argc, char *argv[])
{
    setProgramVersion(QStringLiteral(STANDIN_VERSION));
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", STANDIN_VERSION);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QString edition = app.arguments().value(1);
    const QString folder = QCoreApplication::applicationDirPath();
    // As the program: a new version started by the replacement script must find the folder
    // free once the old one has ended.
    InstanceLock instance(QDir(folder).filePath(QStringLiteral("Documentos/") + edition));
    if (instance.acquire() != InstanceLock::Outcome::Acquired) {
        note("started.log", QStringLiteral("refused %1 %2").arg(edition, VersaoExe()));
        return 4;
    }
    installLogFile(QDir(folder).filePath(QStringLiteral("Log")));
    note("started.log", QStringLiteral("start %1 %2").arg(edition, VersaoExe()));
    const QString mark = ReplacementFiles::of(QCoreApplication::applicationFilePath()).started;
#ifdef STANDIN_BROKEN
    return 3; // a build that cannot start here
#endif
#ifdef STANDIN_WINDOWLESS
    return 0; // a build that ends before its window, without a word
#endif
#ifdef STANDIN_FAILING
    writeStartMark(mark, QCoreApplication::applicationPid());
    return 3; // its window came up, then it fell
#endif
    const ServerSettings servers = ServerSettings::load(folder);
    Transfers transfers;
    TWebM webm(transfers, servers.httpCredentials());
    webm.setFirstBaseURL(servers.firstBaseUrl());
    webm.setSecondBaseURL(servers.secondBaseUrl());
    webm.setTimeouts(2000, 5000);
    FilePrompts prompts;
    SelfUpdateContext context;
    context.edition = edition;
    context.title = QStringLiteral("Vorpex");
    context.servers = servers;
    context.primaryFirst = qEnvironmentVariable("STANDIN_HOST", "1") == QLatin1String("1");
    context.prompts = &prompts;
    context.transfers = &transfers;
    useVersionService(context, webm);
    const bool stop = runSelfUpdate(context);
    if (!stop)
        writeStartMark(mark, QCoreApplication::applicationPid());
    note("started.log", stop ? QStringLiteral("stop %1").arg(VersaoExe())
                             : QStringLiteral("run %1 %2").arg(edition, VersaoExe()));
    return 0;
}
