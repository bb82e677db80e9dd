// The self-update in the test's own process: the version comparison, the version query
// against two version services, the download from two FTP hosts with its checks (the
// replacement recorded instead of started) and the deploy.

#include "updatefixture.h"

#include "versionpublisher.h"

#include "logcapture.h"
#include "recordingprompts.h"

#include "data/error.h"
#include "services/transfers.h"
#include "services/twebm.h"
#include "updates/compareversion.h"
#include "updates/distributorkey.h"
#include "updates/executablereplacement.h"
#include "updates/selfupdate.h"
#include "updates/signature.h"
#include "updates/tautoupdate.h"
#include "updates/versionprobe.h"
#include "updates/versionservice.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace vorpex;
using namespace updatefixture;

namespace {

// Runs the self-update and deploy paths inside the test process, against FTP hosts and version
// services that each test starts on localhost. CompareVersion and sameVersion are checked on their
// own. The other tests drive runSelfUpdate through a TWebM client, TAutoUpdate's download, the
// askVersion probe, startReplacement and publishVersion. Each test builds a fresh World, copies a
// program into it, starts only the hosts or services it needs, runs one entry point and then
// checks the prompts, server events, files left behind and log text. The replacement is swapped
// for a lambda that stores the ReplacementPlan and returns true, so no process starts and the
// program on disk stays unchanged. The three strings below are the exact texts the expected errors
// are built from.
const QString UpdateFailed = QStringLiteral("Não foi possivel atualizar:");
const QString NotAvailable = QStringLiteral("Arquivo não disponível no servidor FTP.");
const QString NoConnection = QStringLiteral("Erro na conexão com o servidor de FTP");

// A program that answers its version on the first line and then goes on writing 64 MB.
QByteArray chattyProgram(const QString &version)
{
    // The script prints the version as its first line, then exec replaces the shell with head,
    // which writes 67108864 zero bytes (64 MB) to standard output. A reader that kept every byte
    // would hold all of it in memory, which the download, probe and publish tests below expect to
    // be refused.
    return "#!/bin/sh\necho " + version.toUtf8() + "\nexec head -c 67108864 /dev/zero\n";
}

#ifdef Q_OS_UNIX
// Reads the process's peak resident size through getrusage. A peak never falls, so
// candidateThatTalksOnIsEnded takes two readings and uses their difference as the growth caused by
// one call.
qint64 peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
#endif

// A web server that answers every request with a page that is not JSON, as a proxy or a
// captive portal would.
class HtmlServer : public QTcpServer
{
public:
    // Listens on a free localhost port and answers each connection once its request headers are
    // complete.
    HtmlServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            // Loops until nextPendingConnection returns null, because several connections can
            // queue before this slot runs and one signal may stand for all of them.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
                    // Answers only when a single read holds the blank line that ends HTTP headers.
                    // A read without it is consumed and dropped, and the socket waits for the next
                    // readyRead.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // The status is 200, so the client cannot tell failure from the status line.
                    // It has to notice that the body is not JSON; versionQuery's "html" row
                    // expects the empty-version message for this.
                    const QByteArray page = "<html><body>Acesso bloqueado</body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                  "Connection: close\r\nContent-Length: " +
                                  QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    // Closes after the single reply, matching the Connection: close header, so
                    // each connection serves exactly one request.
                    socket->disconnectFromHost();
                });
                // Each socket is freed once it disconnects, not kept until the server itself is
                // destroyed.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port; serverPort() reports the real one to baseUrl.
        listen(QHostAddress::LocalHost, 0);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};

// One version service in a state: a published version, "" (none: 404 with a JSON error),
// "html" (a reply without JSON) or "down".
struct Service
{
    // Only the published-version states create a simulator, and only "html" creates an HtmlServer;
    // "down" leaves both null and keeps just an address.
    std::unique_ptr<ErpSimulator> simulator;
    std::unique_ptr<HtmlServer> html;
    QString baseUrl;

    // Any state other than "down" and "html" is handed to the simulator verbatim as the published
    // version. That includes "" and arbitrary text such as the ECONNREFUSED row in
    // versionQuery_data.
    explicit Service(const QString &state)
    {
        if (state == QLatin1String("down")) {
            baseUrl = erpDeadUrl();
        } else if (state == QLatin1String("html")) {
            html = std::make_unique<HtmlServer>();
            baseUrl = html->baseUrl();
        } else {
            ErpSimulatorOptions options;
            options.credentials = credentials();
            options.version = state;
            simulator = std::make_unique<ErpSimulator>(options);
            simulator->start();
            baseUrl = simulator->baseUrl();
        }
    }
    // Only a simulator counts requests, so the "html" and "down" states always report 0.
    int requests() const { return simulator ? simulator->requestCount() : 0; }

    // The address used for the "down" state, built from the fixture's deadPort().
    static QString erpDeadUrl() { return QStringLiteral("http://127.0.0.1:%1/").arg(deadPort()); }
};

// The start-up's self-update step wired to a version service client, as the program does.
struct Step
{
    // Declared before webm because webm's initializer takes a reference to it, and members are
    // built in declaration order.
    Transfers transfers;
    TWebM webm{transfers, credentials()};
    RecordingPrompts prompts;
    RecordedProgress progress;
    SelfUpdateContext context;
    // Left empty, it makes askPassword report a cancelled password box; deploy leaves it empty for
    // its "-" rows.
    std::optional<QString> password;

    // Points the client at the two service URLs in the given order, and fills the context the step
    // reads: the program path, the running version it compares against, the World's settings and
    // the recorders for prompts, progress and transfers.
    Step(const World &world, const QString &first, const QString &second, const QString &running)
    {
        webm.setFirstBaseURL(first);
        webm.setSecondBaseURL(second);
        webm.setTimeouts(2000, 5000);
        context.edition = QStringLiteral("VR");
        context.title = QStringLiteral("Vorpex");
        context.executable = world.program();
        context.runningVersion = running;
        context.servers = world.settings();
        context.prompts = &prompts;
        context.progress = &progress;
        context.transfers = &transfers;
        // Connects the context to webm, the client through which these tests' version query and
        // deploy version record reach the services.
        useVersionService(context, webm);
        // The lambda reads password when it is called, not when it is built, so a test may set
        // step.password after constructing the Step.
        context.askPassword = [this](const QString &, const QString &) { return password; };
    }
    // Returns whether the program should stop; in versionQuery only the ECONNREFUSED row expects
    // true, and deploy expects false in every row.
    bool run() { return runSelfUpdate(context); }
};

// The self-update of the world's program to NewVersion on both hosts, the replacement
// recorded instead of started.
struct Update
{
    TAutoUpdate update;
    RecordingPrompts prompts;
    QList<ReplacementPlan> plans;

    // The same set-up as in download, but with no upload account and no progress recorder, and
    // with host 1 as the world's primary.
    explicit Update(const World &world)
    {
        update.setExecutable(world.program());
        update.setRunningVersion(OldVersion);
        update.setSistema(QStringLiteral("VR"));
        update.setFTPHost1(world.primary.address());
        update.setFTPHost2(world.secondary.address());
        update.setDownloadAccount(account1());
        update.setFTPDir(RemoteFolders::executaveis());
        update.setTimeouts({5, 5});
        update.setPrompts(&prompts);
        // Stores the plan and returns true, so the update counts the hand-over as done (Atualizou
        // and terminated become true) without any process being started.
        update.setReplacement([this](const ReplacementPlan &plan, QString *) {
            plans << plan;
            return true;
        });
        // Every run fetches NewVersion, whatever the services publish.
        update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = NewVersion; });
    }
    // What the update threw, empty when it handed over.
    QString execute()
    {
        try {
            // true tries host 1 first, as primaryFirst does in download.
            update.Execute(true);
        } catch (const Error &e) {
            return e.message();
        }
        // An empty string means no Error escaped, so callers compare it directly against their
        // empty "handed over" rows.
        return {};
    }
};

} // namespace

// For each test slot, QtTest runs the matching _data slot to build the rows, then runs the test
// once per row.
class TestSelfUpdate : public QObject
{
    Q_OBJECT

private slots:
    void compareVersion_data();
    void compareVersion();
    void unreadableVersion_data();
    void unreadableVersion();
    void versionQuery_data();
    void versionQuery();
    void download_data();
    void download();
    void signatureOfANewVersion_data();
    void signatureOfANewVersion();
    void rejectedVersionNotFetchedAgain();
    void candidateThatTalksOnIsEnded();
    void deploy_data();
    void deploy();
    void deploySignsWithTheKeyOfTheSettings_data();
    void deploySignsWithTheKeyOfTheSettings();
    void scriptThatCannotBeWritten();
    void publishRefusesWhatTheUpdateWouldRefuse_data();
    void publishRefusesWhatTheUpdateWouldRefuse();
};

void TestSelfUpdate::compareVersion_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<QString>("running");
    QTest::addColumn<int>("expected");
    // Compared as text, "12" would sort before "9"; compared as numbers it is larger, so the
    // result is 1.
    QTest::newRow("12 > 9 as numbers, not as text") << "1.0.3.12"
                                                    << "1.0.3.9" << 1;
    // The extra ".9" is not compared at all, so these count as equal even though the running
    // version has one more component.
    QTest::newRow("published shorter, equal so far") << "1.0.3"
                                                     << "1.0.3.9" << 0;
    QTest::newRow("running shorter, equal so far") << "1.0.3.9"
                                                   << "1.0.3" << 0;
    QTest::newRow("300 is newer than 44 (whole numbers)") << "1.0.0.300"
                                                          << "1.0.0.44" << 1;
    // A component of 256 must still beat 0, so components cannot wrap around at 256.
    QTest::newRow("256 is not 0") << "1.0.0.256"
                                  << "1.0.0.0" << 1;
    QTest::newRow("running newer: deploy side") << "1.9.9.9"
                                                << "2.0.0.0" << -1;
    QTest::newRow("first difference decides") << "1.0.10"
                                              << "1.0.9.99" << 1;
    QTest::newRow("equal") << "1.0.0.0"
                           << "1.0.0.0" << 0;
    // "07" reads as 7, so leading zeros do not make versions differ.
    QTest::newRow("leading zeros") << "1.0.0.07"
                                   << "1.0.0.7" << 0;
    // A version with a single component is valid; 2 beats 1 at the first component, before the
    // shorter length matters.
    QTest::newRow("one component") << "2"
                                   << "1.9" << 1;
}

void TestSelfUpdate::compareVersion()
{
    QFETCH(QString, published);
    QFETCH(QString, running);
    QFETCH(int, expected);
    QCOMPARE(CompareVersion(published, running), expected);
    // Swapping the arguments must negate the result, so each row checks both orders.
    QCOMPARE(CompareVersion(running, published), -expected);
}

// Each text must make CompareVersion throw from either argument position. That covers an error
// body taken as a version, an empty text or component, a letter, a sign, a space, and a number too
// big to hold.
void TestSelfUpdate::unreadableVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("JSON error text") << "{erro:Aplicativo não encontrado}";
    QTest::newRow("empty") << "";
    QTest::newRow("empty component") << "1..2";
    QTest::newRow("letter") << "1.0.x";
    QTest::newRow("sign") << "1.-1";
    QTest::newRow("blank") << "1.0 .2";
    QTest::newRow("too big for any number") << "1.99999999999999999999999";
}

void TestSelfUpdate::unreadableVersion()
{
    QFETCH(QString, version);
    QVERIFY_THROWS_EXCEPTION(Error, CompareVersion(version, QStringLiteral("1.0.0.0")));
    QVERIFY_THROWS_EXCEPTION(Error, CompareVersion(QStringLiteral("1.0.0.0"), version));
    // sameVersion does not throw on unreadable text; it returns false.
    QVERIFY(!sameVersion(version, QStringLiteral("1.0.0.0")));
    QVERIFY(sameVersion(QStringLiteral("1.0.3"), QStringLiteral("1.0.3.0")));
    QVERIFY(!sameVersion(QStringLiteral("1.0.3"), QStringLiteral("1.0.3.9")));
}

// Each row sets the two services' states and the expected prompts. It also says whether run() asks
// the program to stop, whether any FTP host saw a login, and how many requests reached the
// secondary service.
void TestSelfUpdate::versionQuery_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("transfer"); // an FTP host was asked for the program
    QTest::addColumn<int>("secondaryRequests");
    // The message expected before a download starts, for running version 1.0.0.7.
    const QString message = selfUpdateMessage(QStringLiteral("1.0.0.7"), QStringLiteral("Vorpex"));
    QTest::newRow("primary down: the secondary's version")
        << "down"
        << "1.0.4.0"
        << QStringList{"information: " + message, "plain: " + UpdateFailed + NotAvailable} << false
        << true << 1;
    // Without any answer the running version stands: no prompt, no FTP login, and the program
    // keeps going.
    QTest::newRow("both down: the local version, nothing happens")
        << "down"
        << "down" << QStringList() << false << false << 0;
    // A 404 reply still ends the search: its JSON error text is taken as the version and fails the
    // check, and the secondary gets no request.
    QTest::newRow("404 with JSON: its text fails the check")
        << ""
        << "1.0.4.0" << QStringList{"plain: Versão inválida: \"{erro:Aplicativo não encontrado}\"."}
        << false << false << 0;
    // The HTML reply yields an empty version, which fails before any FTP login.
    QTest::newRow("empty: the check fails before any transfer")
        << "html"
        << "1.0.4.0" << QStringList{"plain: Versão disponível inválida (vazia)."} << false << false
        << 0;
    // The published version text reports a refused connection. It is shown as a failed query, and
    // this is the only row where run() returns true.
    QTest::newRow("ECONNREFUSED: the message, then the program ends")
        << "Error: connect ECONNREFUSED 10.0.0.1:8080"
        << "1.0.4.0"
        << QStringList{"information: Não foi possível consultar a versão do Vorpex no servidor."}
        << true << false << 0;
    // Equal to the running version, so no prompt and no transfer.
    QTest::newRow("same version: nothing happens")
        << "1.0.0.7"
        << "1.0.4.0" << QStringList() << false << false << 0;
}

void TestSelfUpdate::versionQuery()
{
    QFETCH(QString, primary);
    QFETCH(QString, secondary);
    QFETCH(QStringList, shown);
    QFETCH(bool, stop);
    QFETCH(bool, transfer);
    QFETCH(int, secondaryRequests);
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    QVERIFY(world.primary.start());
    QVERIFY(world.secondary.start());
    world.writeSettings();
    const Service first(primary);
    const Service second(secondary);
    Step step(world, first.baseUrl, second.baseUrl, QStringLiteral("1.0.0.7"));
    QCOMPARE(step.run(), stop);
    QCOMPARE(step.prompts.shown(), shown);
    // Any event on either FTP host counts as a transfer attempt for the "transfer" column.
    const QStringList logins = world.primary.server.events() + world.secondary.server.events();
    QCOMPARE(!logins.isEmpty(), transfer);
    QCOMPARE(second.requests(), secondaryRequests);
    // No row may leave a temporary download beside the program.
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.tmp"))));
}

void TestSelfUpdate::download_data()
{
    // What each host holds: "new" (the program 1.0.0.2), "VORPEX" (the same under an
    // upper-case name), "none", "junk" (a file that is not a program), "truncated" (the
    // server ends the transfer early) or "down".
    QTest::addColumn<bool>("primaryFirst");
    // The rows also use "old" (the program of OldVersion) and "chatty" (chattyProgram answering
    // NewVersion), which download handles below.
    QTest::addColumn<QString>("host1");
    QTest::addColumn<QString>("host2");
    QTest::addColumn<QString>("error");    // empty: downloaded and handed over
    QTest::addColumn<QString>("servedBy"); // "host1", "host2" or ""
    QTest::newRow("host 1 first") << true << "new"
                                  << "new" << QString() << "host1";
    QTest::newRow("host 2 first") << false << "new"
                                  << "new" << QString() << "host2";
    // The listing holds "VORPEX" yet host 1 serves it, so file names are matched without regard to
    // case.
    QTest::newRow("listing compared without case") << true << "VORPEX"
                                                   << "none" << QString() << "host1";
    QTest::newRow("not on host 1: host 2") << true << "none"
                                           << "new" << QString() << "host2";
    QTest::newRow("host 1 down: host 2") << true << "down"
                                         << "new" << QString() << "host2";
    // Host 2 is tried first and its transfer is cut short; the update then falls back to host 1,
    // which serves the whole program.
    QTest::newRow("truncated on host 2: host 1") << false << "new"
                                                 << "truncated" << QString() << "host1";
    QTest::newRow("on neither host") << true << "none"
                                     << "none" << UpdateFailed + NotAvailable << "";
    // Both hosts refuse connections, which gives the connection message rather than "not
    // available".
    QTest::newRow("both hosts down") << true << "down"
                                     << "down" << UpdateFailed + NoConnection << "";
    QTest::newRow("truncated on both")
        << true << "truncated"
        << "truncated" << UpdateFailed + "Erro ao baixar a nova versão do aplicativo."
        << "";
    QTest::newRow("not a program on both")
        << false << "junk"
        << "junk" << UpdateFailed + "O arquivo baixado não é a versão 1.0.0.2 do aplicativo."
        << "";
    QTest::newRow("a program of another version")
        << false << "old"
        << "none" << UpdateFailed + "O arquivo baixado não é a versão 1.0.0.2 do aplicativo."
        << "";
    // The first line is the right version, but the output does not stop, so the answer is refused
    // just like a wrong version.
    QTest::newRow("the version, then megabytes more")
        << true << "chatty"
        << "chatty" << UpdateFailed + "O arquivo baixado não é a versão 1.0.0.2 do aplicativo."
        << "";
}

void TestSelfUpdate::download()
{
    QFETCH(bool, primaryFirst);
    QFETCH(QString, host1);
    QFETCH(QString, host2);
    QFETCH(QString, error);
    QFETCH(QString, servedBy);
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    const QByteArray before = readAll(world.program());
    const QByteArray program = readAll(QStringLiteral(STANDIN_NEW_PATH));
    // "none" and "down" publish nothing; "down" also leaves its host stopped, so connecting to
    // that address fails.
    for (auto [host, content] : {std::pair{&world.primary, host1}, {&world.secondary, host2}}) {
        if (content == QLatin1String("new") || content == QLatin1String("truncated"))
            QVERIFY(host->publish(QStringLiteral(STANDIN_NEW_PATH)));
        else if (content == QLatin1String("VORPEX"))
            QVERIFY(host->publish(QStringLiteral(STANDIN_NEW_PATH), QStringLiteral("VORPEX")));
        else if (content == QLatin1String("junk"))
            QVERIFY(host->publishBytes(QByteArray(program.size() / 4, 'x')));
        else if (content == QLatin1String("old"))
            QVERIFY(host->publish(QStringLiteral(STANDIN_OLD_PATH)));
        else if (content == QLatin1String("chatty"))
            QVERIFY(host->publishBytes(chattyProgram(NewVersion)));
        if (content != QLatin1String("down"))
            QVERIFY(host->start());
        // Asks the host's server to cut the Vorpex transfer short, so the download arrives
        // incomplete.
        if (content == QLatin1String("truncated"))
            host->server.setFault(QStringLiteral("Vorpex"), QStringLiteral("truncate"), 4096);
    }
    LogCapture log;
    RecordingPrompts prompts;
    RecordedProgress progress;
    QList<ReplacementPlan> plans;
    TAutoUpdate update;
    update.setExecutable(world.program());
    update.setRunningVersion(OldVersion);
    update.setSistema(QStringLiteral("VR"));
    update.setFTPHost1(world.primary.address());
    update.setFTPHost2(world.secondary.address());
    update.setDownloadAccount(account1());
    // Set only so the check below can prove a download never logs in with this account.
    update.setUploadAccount(account2());
    update.setFTPDir(RemoteFolders::executaveis());
    update.setTimeouts({5, 5});
    update.setPrompts(&prompts);
    update.setProgress(&progress);
    update.setReplacement([&plans](const ReplacementPlan &plan, QString *) {
        plans << plan;
        return true;
    });
    update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = NewVersion; });
    QString thrown;
    try {
        update.Execute(primaryFirst);
    } catch (const Error &e) {
        thrown = e.message();
    }
    QCOMPARE(thrown, error);
    // Every row shows the default information message, including the rows where both hosts are
    // down, so the message comes before any connection.
    QCOMPARE(prompts.shown(), QStringList{"information: " + TAutoUpdate::defaultUpdateMessage()});
    // Downloads only ever log in with the download account.
    for (const Host *host : {&world.primary, &world.secondary})
        QVERIFY(host->server.events().filter(account2().user).isEmpty());
    // In every row the running program's bytes stay the same; replacing the program is left to the
    // recorded plan.
    QCOMPARE(readAll(world.program()), before);
    const QString tmp = world.file(QStringLiteral("Vorpex.tmp"));
    // On failure, nothing is handed over and no temporary file is left behind.
    if (!error.isEmpty()) {
        QVERIFY(!update.Atualizou());
        QVERIFY(!update.terminated());
        QVERIFY(plans.isEmpty());
        QVERIFY(!QFile::exists(tmp));
        QVERIFY2(!log.text().isEmpty(), "a failure says why in the log");
    } else {
        QVERIFY(update.Atualizou());
        QVERIFY(update.terminated());
        QCOMPARE(plans.size(), 1);
        const ReplacementPlan &plan = plans.first();
        // The plan names the running program, the Vorpex.tmp download and a Vorpex.bak backup in
        // the same folder. It also carries this process's pid, the process a replacement would
        // wait on.
        QCOMPARE(plan.files.executable, world.program());
        QCOMPARE(plan.files.download, tmp);
        QCOMPARE(plan.files.backup, world.file(QStringLiteral("Vorpex.bak")));
        QCOMPARE(plan.edition, QStringLiteral("VR"));
        QCOMPARE(plan.version, NewVersion);
        QCOMPARE(plan.pid, QCoreApplication::applicationPid());
        QCOMPARE(readAll(tmp), program);
        // The download must be executable, so it can be asked --version and run after the swap.
        QVERIFY(QFileInfo(tmp).isExecutable());
        const Host &served = servedBy == QLatin1String("host1") ? world.primary : world.secondary;
        const Host &other = servedBy == QLatin1String("host1") ? world.secondary : world.primary;
        QCOMPARE(served.retrievals(), 1);
        QVERIFY(served.server.events().contains("login " + account1().user));
        // The other host was not asked, unless it came first and failed.
        const bool otherFirst = (servedBy == QLatin1String("host1")) != primaryFirst;
        if (!otherFirst)
            QVERIFY(other.server.events().isEmpty());
        const auto steps = progress.steps();
        QVERIFY(!steps.isEmpty());
        // The last progress step is the download; its maximum and final position both equal the
        // program's size.
        QCOMPARE(steps.last().message, QStringLiteral("Baixando nova versão do aplicativo."));
        QCOMPARE(steps.last().maximum, qint64(program.size()));
        QCOMPARE(steps.last().positions.last(), qint64(program.size()));
        QCOMPARE(update.BytesToTransfer(), qint64(program.size()));
    }
    // Progress is hidden at the end on both paths.
    QVERIFY(!progress.visible());
    // Neither account's password may appear in the log on any path.
    for (const QString &secret : {account1().password, account2().password})
        QVERIFY(!log.text().contains(secret));
}

void TestSelfUpdate::signatureOfANewVersion_data()
{
    QTest::addColumn<QString>("fault"); // see testsigning::applyFault
    // true relaxes only the missing-signature case: in the "another key" row a signature that does
    // not verify is still refused.
    QTest::addColumn<bool>("acceptUnsigned");
    QTest::addColumn<QString>("error"); // empty: handed over
    const QString unsignedText =
        UpdateFailed + "O arquivo baixado não tem a assinatura do distribuidor.";
    const QString invalid = UpdateFailed + "A assinatura do arquivo baixado é inválida.";
    QTest::newRow("signed") << "signed" << false << QString();
    QTest::newRow("no signature") << "none" << false << unsignedText;
    QTest::newRow("signature of another program") << "other file" << false << invalid;
    QTest::newRow("signed by another key") << "other key" << false << invalid;
    QTest::newRow("truncated signature") << "truncated" << false << invalid;
    QTest::newRow("changed after signing") << "changed" << false << invalid;
    QTest::newRow("no signature, unsigned accepted") << "none" << true << QString();
    QTest::newRow("another key, unsigned accepted") << "other key" << true << invalid;
}

// The download is a program that answers the published version and leaves a mark when it
// runs: one the signature refuses is deleted and never run, not even for "--version".
void TestSelfUpdate::signatureOfANewVersion()
{
    QFETCH(QString, fault);
    QFETCH(bool, acceptUnsigned);
    QFETCH(QString, error);
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    const QByteArray before = readAll(world.program());
    const QString mark = world.work.filePath(QStringLiteral("executado"));
    // The script leaves a mark file when it runs and prints NewVersion. The mark's presence
    // afterwards therefore shows whether the download was ever executed.
    const QByteArray program =
        "#!/bin/sh\ntouch '" + mark.toUtf8() + "'\necho " + NewVersion.toUtf8() + "\n";
    const QString other = world.work.filePath(QStringLiteral("outro/Vorpex"));
    // A second program, signed with the test key, that testsigning::applyFault can take a
    // signature from for the rows that need one.
    QVERIFY(copyProgram(QStringLiteral(STANDIN_NEW_PATH), other));
    testsigning::sign(other);
    for (Host *host : {&world.primary, &world.secondary}) {
        QVERIFY(host->publishBytes(program));
        // Changes the published file or its signature on each host according to the row.
        testsigning::applyFault(fault, QDir(host->executables()).filePath("Vorpex"), other);
        QVERIFY(host->start());
    }
    LogCapture log;
    Update run(world);
    run.update.setAcceptUnsigned(acceptUnsigned);

    QCOMPARE(run.execute(), error);
    // The mark exists only when the update succeeded; a refused download was deleted without
    // running.
    QCOMPARE(QFile::exists(mark), error.isEmpty());
    QCOMPARE(run.plans.size(), error.isEmpty() ? 1 : 0);
    QCOMPARE(readAll(world.program()), before);
    // No row may leave a downloaded signature beside the program.
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.tmp.sig"))));
    if (error.isEmpty()) {
        QVERIFY(run.update.Atualizou());
        QCOMPARE(readAll(world.file(QStringLiteral("Vorpex.tmp"))), program);
        // Accepting a file without a signature is written to the log, and only in the row that
        // allows it.
        QCOMPARE(log.text().contains("accepted unsigned"), fault == "none");
        return;
    }
    QVERIFY(!QFile::exists(world.file(QStringLiteral("Vorpex.tmp"))));
    QVERIFY(!run.update.Atualizou());
    // Both hosts refused, each named with the file in the log.
    const QString reason = error.mid(UpdateFailed.size());
    for (const QString &host : {QString("host 1"), QString("host 2")})
        QVERIFY2(log.text().contains("update from " + host + " failed: " + reason + " (") &&
                     log.text().contains("Vorpex.sig"),
                 qPrintable(log.text()));
    // Each host is retrieved exactly once, so a refusal on one host moves on to the other without
    // retrying.
    QCOMPARE(world.primary.retrievals() + world.secondary.retrievals(), 2);
}

void TestSelfUpdate::rejectedVersionNotFetchedAgain()
{
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    QVERIFY(world.primary.publish(QStringLiteral(STANDIN_NEW_PATH)));
    QVERIFY(world.primary.start());
    QVERIFY(writeFile(world.file(QStringLiteral("Vorpex.recusada")), "1.0.0.2\n"));
    RecordingPrompts prompts;
    TAutoUpdate update;
    update.setExecutable(world.program());
    update.setRunningVersion(OldVersion);
    update.setFTPHost1(world.primary.address());
    update.setFTPHost2(world.secondary.address());
    update.setFTPDir(RemoteFolders::executaveis());
    update.setDownloadAccount(account1());
    update.setPrompts(&prompts);
    update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = NewVersion; });
    update.Execute(true);
    QVERIFY(!update.Atualizou());
    // A skipped version produces no prompt and no FTP login, not even the information message.
    QVERIFY(prompts.log.isEmpty());
    QVERIFY(world.primary.server.events().isEmpty());
    // A newer one than the refused version is fetched again.
    update.setOnNeedVersion([](TAutoUpdate &, QString &version) { version = "1.0.0.3"; });
    QVERIFY_THROWS_EXCEPTION(Error, update.Execute(true));
    QCOMPARE(world.primary.retrievals(), 1);
}

// A candidate that writes megabytes for "--version" is ended after the first few kB: its
// answer is refused, and the memory of the program asking never holds the rest.
void TestSelfUpdate::candidateThatTalksOnIsEnded()
{
    QTemporaryDir dir;
    const QString program = dir.filePath("Vorpex.tmp");
    QVERIFY(writeFile(program, chattyProgram(NewVersion)));
    // setPermissions replaces every permission bit, leaving the candidate readable and executable
    // by its owner only.
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
#ifdef Q_OS_UNIX
    const qint64 before = peakMemoryKb();
#endif
    const VersionAnswer answer = askVersion(program, dir.path());
    QVERIFY(!answer.answered());
    // The problem text must name MaxVersionOutput, the limit that ended the candidate.
    QVERIFY2(answer.problem.contains(QString::number(MaxVersionOutput)), qPrintable(answer.problem));
#ifdef Q_OS_UNIX
    // Taking the readings as kB, 32 × 1024 is 32 MB, half of the 64 MB the script writes, so a
    // reader that buffered all output would fail this check.
    QVERIFY2(peakMemoryKb() - before < 32 * 1024,
             qPrintable(QStringLiteral("the peak grew by %1 kB").arg(peakMemoryKb() - before)));
#endif
    // A quiet one answers.
    QVERIFY(writeFile(program, "#!/bin/sh\necho 1.0.0.2\n"));
    const VersionAnswer quiet = askVersion(program, dir.path());
    QVERIFY2(quiet.answered(), qPrintable(quiet.problem));
    QCOMPARE(quiet.version, NewVersion);
}

void TestSelfUpdate::deploy_data()
{
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("answer");
    // Leaving step.password empty makes askPassword report a cancelled box, which shows the same
    // message as a wrong password.
    QTest::addColumn<QString>("password"); // "-" for a cancelled box
    QTest::addColumn<bool>("host1Up");
    QTest::addColumn<QStringList>("shown");
    // A published row expects the program on both hosts and one version document at each of the
    // two services.
    QTest::addColumn<bool>("published"); // on both hosts and both services
    const QString question = QStringLiteral("confirm: Fazer deploy do Vorpex?\r\n\r\nAtenção: "
                                            "Lembre-se de salvar o projeto antes do deploy!");
    const QString wrong = QStringLiteral("plain: Senha Incorreta. O deploy não será realizado");
    // Taken from ServerSettings::defaults(), the value the right-password row expects the check to
    // accept.
    const QString right = ServerSettings::defaults().deploy().password;
    QTest::newRow("publishing not enabled: nothing asked")
        << false << true << right << true << QStringList() << false;
    QTest::newRow("no to the question")
        << true << false << right << true << QStringList{question} << false;
    QTest::newRow("wrong password")
        << true << true << "kq4vtz8wnp2slm6" << true << QStringList{question, wrong} << false;
    QTest::newRow("password box cancelled")
        << true << true << "-" << true << QStringList{question, wrong} << false;
    // %1 and %2 stand for the two hosts' ports, which deploy fills in once the World exists.
    QTest::newRow("right password: both hosts, then the version recorded")
        << true << true << right << true
        << QStringList{question, "information: Deploy finalizado em: 127.0.0.1 (%1)",
                       "information: Deploy finalizado em: 127.0.0.1 (%2)"}
        << true;
    // With host 1 unreachable, the deploy publishes nothing, not even on host 2.
    QTest::newRow("host 1 down: nothing published")
        << true << true << right << false << QStringList{question, "plain: " + NoConnection}
        << false;
}

void TestSelfUpdate::deploy()
{
    QFETCH(bool, publishing);
    QFETCH(bool, answer);
    QFETCH(QString, password);
    QFETCH(bool, host1Up);
    QFETCH(QStringList, shown);
    QFETCH(bool, published);
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_NEW_PATH), world.program()));
    if (host1Up)
        QVERIFY(world.primary.start());
    QVERIFY(world.secondary.start());
    world.startServices(QStringLiteral("1.9.9.9"));
    // The flag enables publishing in the written settings; without it the first row expects no
    // question at all.
    world.writeSettings(publishing);
    LogCapture log;
    Step step(world, world.service1->baseUrl(), world.service2->baseUrl(),
              QStringLiteral("2.0.0.0"));
    step.prompts.confirmAnswer = answer;
    if (password != QLatin1String("-"))
        step.password = password;
    // The deploy path never tells the program to stop, in any row.
    QVERIFY(!step.run());
    for (QString &line : shown)
        line.replace(QStringLiteral("%1"), QString::number(world.primary.address().port))
            .replace(QStringLiteral("%2"), QString::number(world.secondary.address().port));
    QCOMPARE(step.prompts.log, shown);

    const QByteArray program = readAll(world.program());
    for (const Host *host : {&world.primary, &world.secondary}) {
        const QString remote = QDir(host->executables()).filePath(QStringLiteral("Vorpex"));
        // Expects the program's bytes when published, and an empty read otherwise.
        QCOMPARE(readAll(remote), published ? program : QByteArray());
        if (published)
            QVERIFY(host->server.events().contains("login " + account2().user));
    }
    for (ErpSimulator *service : {world.service1.get(), world.service2.get()}) {
        const auto documents = service->received();
        QCOMPARE(documents.size(), size_t(published ? 1 : 0));
        if (published)
            QCOMPARE(documents.front()["document"].dump(), std::string(R"({"versao":"2.0.0.0"})"));
    }
    if (published) {
        const auto steps = step.progress.steps();
        // One progress step per host, the primary first, each running up to the program's full
        // size.
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps.first().message,
                 QStringLiteral("Enviando para: 127.0.0.1 (%1)").arg(world.primary.address().port));
        QCOMPARE(steps.first().positions.last(), qint64(program.size()));
    }
    // The deploy password must appear neither in the log nor in any prompt, and the upload
    // account's password must stay out of the log.
    const QString secret = ServerSettings::defaults().deploy().password;
    QVERIFY(!log.text().contains(secret));
    QVERIFY(!step.prompts.log.join(u'\n').contains(secret));
    QVERIFY(!log.text().contains(account2().password));
}

void TestSelfUpdate::deploySignsWithTheKeyOfTheSettings_data()
{
    // The value names the key file that ChaveAssinaturaDeploy points to: a secret key, none, or a
    // public key.
    QTest::addColumn<QString>("key"); // ChaveAssinaturaDeploy: "", "secret" or "public"
    QTest::addColumn<bool>("published");
    QTest::addColumn<bool>("withSignature");
    QTest::newRow("a signing key: the signature goes first") << "secret" << true << true;
    QTest::newRow("none: published unsigned, with a warning") << "" << true << false;
    QTest::newRow("not a secret key: nothing published") << "public" << false << false;
}

void TestSelfUpdate::deploySignsWithTheKeyOfTheSettings()
{
    QFETCH(QString, key);
    QFETCH(bool, published);
    QFETCH(bool, withSignature);
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_NEW_PATH), world.program()));
    QVERIFY(world.primary.start());
    QVERIFY(world.secondary.start());
    world.startServices(QStringLiteral("1.9.9.9"));
    world.writeSettings(true);
    const QString secret = QStringLiteral(VORPEX_TEST_SIGNING_KEY);
    if (!key.isEmpty()) {
        // Relative to the program folder.
        const QString file = key == "secret" ? secret : secret.chopped(4) + ".pub";
        QVERIFY(QFile::copy(file, world.file(QStringLiteral("chave"))));
        QSettings ini(world.file(QStringLiteral("Servidores.ini")), QSettings::IniFormat);
        // Written after writeSettings, so the setting joins the same Servidores.ini; its value is
        // relative to the program folder.
        ini.setValue("Servidores/ChaveAssinaturaDeploy", "chave");
    }
    LogCapture log;
    Step step(world, world.service1->baseUrl(), world.service2->baseUrl(),
              QStringLiteral("2.0.0.0"));
    step.prompts.confirmAnswer = true;
    step.password = ServerSettings::defaults().deploy().password;
    QVERIFY(!step.run());

    for (const Host *host : {&world.primary, &world.secondary}) {
        const QString remote = QDir(host->executables()).filePath(QStringLiteral("Vorpex"));
        QCOMPARE(QFile::exists(remote), published);
        QCOMPARE(QFile::exists(host->signature()), withSignature);
        if (withSignature) {
            QString why;
            // The uploaded signature must verify against distributorPublicKey for the uploaded
            // program.
            QVERIFY2(signature::verify("Vorpex", remote, readAll(host->signature()),
                                       distributorPublicKey(), &why),
                     qPrintable(why));
            // Two uploads per host, and the first one is the signature, so the program never sits
            // on a host without one.
            const QStringList stored = host->server.events().filter("stor ");
            QCOMPARE(stored.size(), 2);
            QVERIFY(stored.first().contains("Vorpex.sig"));
        }
    }
    QCOMPARE(world.service1->received().size(), size_t(published ? 1 : 0));
    // The warning appears only when a program was published without a signature.
    QCOMPARE(log.text().contains("deploy without a signing key"), published && !withSignature);
    // A key that is not a secret key stops the deploy before any upload, with this message as the
    // last prompt.
    if (key == "public")
        QCOMPARE(step.prompts.log.last(),
                 QStringLiteral("plain: Não foi possível ler a chave de assinatura do deploy. O "
                                "deploy não será realizado"));
}

void TestSelfUpdate::scriptThatCannotBeWritten()
{
    World world;
    QVERIFY(copyProgram(QStringLiteral(STANDIN_OLD_PATH), world.program()));
    // A temporary "folder" that is a file: nothing can be written in it.
    const QString notAFolder = QDir(world.work.path()).filePath(QStringLiteral("not-a-folder"));
    QVERIFY(writeFile(notAFolder, "x"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Points TMPDIR at a plain file, so writing the replacement script into it must fail.
    qputenv("TMPDIR", notAFolder.toUtf8());
    ReplacementPlan plan;
    plan.files = ReplacementFiles::of(world.program());
    plan.pid = QCoreApplication::applicationPid();
    plan.edition = QStringLiteral("VR");
    plan.version = NewVersion;
    QString error;
    const bool started = startReplacement(plan, &error);
    // TMPDIR is restored before any assertion, since a failing QVERIFY returns early and would
    // leave the variable changed for later tests. isNull tells an unset variable from one set to
    // an empty value.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    QVERIFY(!started);
    QVERIFY(error.startsWith(QStringLiteral("não foi possível gravar o script de substituição")));
    // The failure is logged to BAT_EXCEPTION_ERRO.log in the program's folder, as six non-empty
    // lines.
    const QStringList lines = QString::fromUtf8(readAll(world.file("BAT_EXCEPTION_ERRO.log")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("---------------------------------"));
    // 22 is the length of "DATA E HORA EXECUCAO: ", so mid(22) leaves only the timestamp to parse.
    QVERIFY(
        QDateTime::fromString(lines[1].mid(22), QStringLiteral("yyyy/MM/dd hh:mm:ss")).isValid());
    QVERIFY(lines[1].startsWith(QStringLiteral("DATA E HORA EXECUCAO: ")));
    QVERIFY(lines[2].startsWith(QStringLiteral("USUARIO LOGADO: ")));
    QCOMPARE(lines[3], QStringLiteral("VERSAO WINDOWS: ") + systemName());
    QCOMPARE(lines[4], lines[0]);
    // The log's last line is the same error text that startReplacement returned.
    QCOMPARE(lines[5], error);
    // The other log file must not be written on this path.
    QVERIFY(!QFile::exists(world.file("BAT_WINEXEC_ERRO.log")));
}

void TestSelfUpdate::publishRefusesWhatTheUpdateWouldRefuse_data()
{
    QTest::addColumn<QString>("program"); // "junk" for a file that is not a program
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("error"); // empty: published
    // An empty version means publish whatever the program answers to --version.
    QTest::newRow("its own version") << STANDIN_NEW_PATH << ""
                                     << "";
    QTest::newRow("the version it answers") << STANDIN_NEW_PATH << "1.0.0.2.0"
                                            << "";
    QTest::newRow("another version") << STANDIN_NEW_PATH << "1.0.0.9"
                                     << "answers version 1.0.0.2, not 1.0.0.9";
    // #!/bin/false exits without printing anything, so there is no version answer.
    QTest::newRow("not a program") << "junk"
                                   << ""
                                   << "does not answer --version";
    // Answers the right version and then keeps writing, which is refused the same way as a program
    // that does not answer.
    QTest::newRow("one that answers, then writes megabytes") << "chatty"
                                                             << ""
                                                             << "does not answer --version";
}

void TestSelfUpdate::publishRefusesWhatTheUpdateWouldRefuse()
{
    QFETCH(QString, program);
    QFETCH(QString, version);
    QFETCH(QString, error);
    World world;
    world.startServices(OldVersion);
    if (program == QLatin1String("junk")) {
        program = world.file(QStringLiteral("junk"));
        QVERIFY(writeFile(program, "#!/bin/false\n"));
    } else if (program == QLatin1String("chatty")) {
        program = world.file(QStringLiteral("chatty"));
        QVERIFY(writeFile(program, chattyProgram(NewVersion)));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    PublishOptions options;
    options.executable = program;
    options.name = QStringLiteral("Vorpex");
    options.version = version;
    // Only the primary's tree receives the file, while both services receive the version record.
    options.trees = {world.primary.root};
    options.services = {world.service1->baseUrl(), world.service2->baseUrl()};
    options.credentials = credentials();
    QString thrown;
    try {
        // Returns the version it recorded: the one given, or the program's own answer (NewVersion)
        // when none was given.
        QCOMPARE(publishVersion(options), version.isEmpty() ? NewVersion : version);
    } catch (const Error &e) {
        thrown = e.message();
    }
    QVERIFY2(error.isEmpty() ? thrown.isEmpty() : thrown.contains(error), qPrintable(thrown));
    const QString placed = QDir(world.primary.executables()).filePath(QStringLiteral("Vorpex"));
    // A refused program is neither placed on the host nor recorded at either service.
    QCOMPARE(QFile::exists(placed), error.isEmpty());
    for (ErpSimulator *service : {world.service1.get(), world.service2.get()})
        QCOMPARE(service->received().size(), size_t(error.isEmpty() ? 1 : 0));
    if (error.isEmpty())
        QCOMPARE(readAll(placed), readAll(program));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
