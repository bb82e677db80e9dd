/*
 * Drives FtpClient against a local FtpServer fixture serving a temporary tree, checking listings
 * by mask, folder changes, size and time queries, downloads with progress, cancelling, timeouts,
 * uploads, and error texts that hide host, port and account. initTestCase fills m_root/pasta once
 * and starts the shared server, and init clears its faults and events before every test and data
 * row, so one test's fault never reaches the next. Some rows start a second server with
 * "--no-mlsd" to cover servers that answer with names only. The last tests check the attempt
 * order, the Servidores.ini settings and text scrubbing without any server.
 */
#include "ftpfixture.h"
#include "testfiles.h"

#include "updates/ftpattempts.h"
#include "updates/ftpclient.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

using namespace vorpex;
using namespace ftpfixture;
using namespace testfiles;

namespace {

// Each byte is its index times 13 modulo 256, for example index 20 gives 260 % 256 = 4, so a
// transferred copy can be compared byte for byte with what was written.
QByteArray pattern(qsizetype size)
{
    // Uninitialized skips zero filling because the loop writes every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 13) % 256);
    return bytes;
}

// Runs a blocking call on a worker and says whether it ended within the bound; one that
// did not is cancelled through the flag, so a hang fails the test instead of holding it.
template<class Call>
bool endsWithin(int seconds, std::atomic_bool &cancel, Call call)
{
    // The worker writes done while the polling loop reads it, so it has to be atomic.
    std::atomic_bool done{false};
    std::thread worker([&]() {
        call();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The loop polls every 20 ms; with seconds = 20 the bound is 20000 ms.
    while (!done && clock.elapsed() < seconds * 1000LL)
        QThread::msleep(20);
    // ended is taken before cancel is raised, so a call that only returns because of the cancel
    // still counts as one that did not end in time.
    const bool ended = done;
    // The flag is raised in both cases; the call has to watch it, or the join below waits for as
    // long as the call runs.
    cancel = true;
    // The join must come before returning because the worker's lambda holds done and the caller's
    // locals by reference.
    worker.join();
    return ended;
}

} // namespace

class TestFtpClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsPlainFilesByMask_data();
    void listsPlainFilesByMask();
    void changeToMissingFolderFails();
    void sizeAndModificationTime();
    void downloadReportsEveryByte();
    void failedDownloadKeepsTheOldFile_data();
    void failedDownloadKeepsTheOldFile();
    void cancelEndsTheTransfer();
    void dripFailsAtTheLowSpeed();
    void endlessListingIsCut_data();
    void endlessListingIsCut();
    void uploadAppearsWhole();
    void refusedLoginNamesNoSecret();
    void attemptOrder();
    void ftpSettingsFromServidoresIni();
    void scrubbedTexts_data();
    void scrubbedTexts();

private:
    // Every test reaches the shared server on the loopback address with the given account; tests
    // using a second server replace only the port.
    FtpEndpoint endpoint(const FtpAccount &account = account1()) const
    {
        return {QStringLiteral("127.0.0.1"), m_server->port(), account.user, account.password};
    }
    // Maps a name to the file the server serves under /pasta, so tests can seed or inspect the
    // server side directly on disk.
    QString remote(const QString &name) const { return m_root.filePath("pasta/" + name); }
    // Lists every file in folder, hidden ones included, except keep; an empty result shows that a
    // transfer left no partial or temporary file beside its target.
    QStringList leftovers(const QString &folder, const QString &keep) const
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(keep);
        return names;
    }

    // m_work holds local targets and the servers' working data; m_root is the tree that is served.
    QTemporaryDir m_work;
    QTemporaryDir m_root;
    // Created once in initTestCase and shared by every test.
    std::unique_ptr<FtpServer> m_server;
};

void TestFtpClient::initTestCase()
{
    // d.zip is made as a folder, so a "*.zip" listing has to tell plain files from folders.
    QDir().mkpath(m_root.filePath("pasta/d.zip"));
    // At 300000 bytes the file is large enough for several progress calls and for the faults set
    // later.
    QVERIFY(writeFile(remote("a.zip"), pattern(300000)));
    QVERIFY(writeFile(remote("B.ZIP"), "b"));
    QVERIFY(writeFile(remote("c.txt"), "c"));
    // 4 * 1024 * 1024 = 4194304 bytes, so a cancel raised after the first bytes stops the download
    // well before its end.
    QVERIFY(writeFile(remote("grande.bin"), pattern(4 * 1024 * 1024)));
    m_server = std::make_unique<FtpServer>("ftp", m_work.path());
    // account2 is also accepted, because the upload test logs in with it.
    QVERIFY(m_server->start(m_root.path(), {account1(), account2()}));
}

void TestFtpClient::init()
{
    m_server->clearFaults();
    m_server->clearEvents();
}

void TestFtpClient::listsPlainFilesByMask_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::newRow("server with MLSD") << true;
    QTest::newRow("server with names only") << false;
}

void TestFtpClient::listsPlainFilesByMask()
{
    QFETCH(bool, mlsd);
    // Built in both rows but started only in the names-only row, which then points the endpoint at
    // its port.
    FtpServer namesOnly("nomes", m_work.path());
    if (!mlsd)
        QVERIFY(namesOnly.start(m_root.path(), {account1()}, {"--no-mlsd"}));
    FtpEndpoint at = endpoint();
    if (!mlsd)
        at.port = namesOnly.port();
    FtpClient ftp(at);
    QVERIFY2(ftp.connect(), qPrintable(ftp.errorString()));
    QVERIFY2(ftp.changeDirectory("/pasta/"), qPrintable(ftp.errorString()));
    QCOMPARE(ftp.currentDirectory(), QString("/pasta"));
    std::optional<QStringList> names = ftp.nameList("*.zip");
    QVERIFY2(names, qPrintable(ftp.errorString()));
    names->sort();
    // "B.ZIP" is matched by "*.zip", so the mask ignores case; after the case-sensitive sort
    // uppercase comes first.
    QCOMPARE(*names, QStringList({"B.ZIP", "a.zip"})); // the folder d.zip is not a file
    names = ftp.nameList("*");
    QVERIFY(names);
    // a.zip, B.ZIP, c.txt and grande.bin; the folder d.zip is left out.
    QCOMPARE(names->size(), 4);
    // A relative change from there, and back to the root.
    QVERIFY(ftp.changeDirectory("d.zip"));
    // An empty folder gives an empty list, not nullopt, so "nothing found" stays distinct from
    // failure.
    QCOMPARE(ftp.nameList("*"), std::optional<QStringList>(QStringList()));
    QVERIFY(ftp.changeDirectory("/"));
    // The root holds only the folder pasta, so it has no plain files.
    QCOMPARE(ftp.nameList("*"), std::optional<QStringList>(QStringList()));
}

void TestFtpClient::changeToMissingFolderFails()
{
    FtpClient ftp(endpoint());
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    // A failed change must leave the current folder as it was and the session usable.
    QVERIFY(!ftp.changeDirectory("/catalogo/nada/"));
    QVERIFY(!ftp.errorString().isEmpty());
    QCOMPARE(ftp.currentDirectory(), QString("/pasta"));
    QCOMPARE(ftp.size("c.txt"), qint64(1)); // the session goes on
}

void TestFtpClient::sizeAndModificationTime()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(23, 30, 7));
    QFile file(remote("a.zip"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The served file's time is set on disk, so the server reports exactly this value.
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();

    FtpClient ftp(endpoint());
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    QCOMPARE(ftp.size("a.zip"), qint64(300000));
    QCOMPARE(ftp.modificationTime("a.zip"), when); // the server speaks UTC; this is local
    // A missing file gives -1 and an invalid time instead of ending the session.
    QCOMPARE(ftp.size("nada.zip"), qint64(-1));
    QVERIFY(!ftp.modificationTime("nada.zip").isValid());
}

void TestFtpClient::downloadReportsEveryByte()
{
    const QString local = m_work.filePath("baixado/a.zip");
    QDir().mkpath(m_work.filePath("baixado"));
    // The target already exists with other content, so the download must replace it.
    QVERIFY(writeFile(local, "old"));
    QList<QPair<qint64, qint64>> calls;
    FtpClient ftp(endpoint());
    ftp.setProgress([&calls](qint64 done, qint64 total) { calls.append({done, total}); });
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    QVERIFY2(ftp.download("a.zip", local), qPrintable(ftp.errorString()));
    QCOMPARE(readFile(local), pattern(300000));
    QVERIFY(!calls.isEmpty());
    // Progress reports must never go backwards.
    for (qsizetype i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].first >= calls[i - 1].first);
    // The last report gives the full size both as done and as total.
    QCOMPARE(calls.last(), qMakePair(qint64(300000), qint64(300000)));
    QCOMPARE(leftovers(m_work.filePath("baixado"), "a.zip"), QStringList());
}

void TestFtpClient::failedDownloadKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // A missing file fails at the size step, so its error starts with "size"; the truncate and
    // stall faults fail inside the transfer, so theirs start with "download".
    QTest::newRow("missing") << "nada.zip"
                             << ""
                             << "size";
    QTest::newRow("truncated") << "a.zip"
                               << "truncate"
                               << "download";
    QTest::newRow("stalled") << "a.zip"
                             << "stall"
                             << "download";
}

void TestFtpClient::failedDownloadKeepsTheOldFile()
{
    QFETCH(QString, file);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    if (!fault.isEmpty())
        m_server->setFault(file, fault, 100000);
    // Each row gets its own folder, so leftovers from one row cannot show up in another.
    const QString folder = m_work.filePath(QTest::currentDataTag());
    QDir().mkpath(folder);
    const QString local = QDir(folder).filePath(file);
    QVERIFY(writeFile(local, "old"));

    FtpClient ftp(endpoint(), {5, 1});
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ftp.download(file, local));
    QVERIFY2(ftp.errorString().startsWith(reason), qPrintable(ftp.errorString()));
    // After any failure the earlier content of the target stays in place.
    QCOMPARE(readFile(local), QByteArray("old"));
    QCOMPARE(leftovers(folder, file), QStringList());
}

void TestFtpClient::cancelEndsTheTransfer()
{
    std::atomic_bool cancel{false};
    const QString local = m_work.filePath("grande.bin");
    QVERIFY(writeFile(local, "old"));
    FtpClient ftp(endpoint());
    // The client reads this flag while it transfers; it is raised from the progress callback, as
    // another thread could raise it.
    ftp.setCancelFlag(&cancel);
    qint64 seen = 0;
    ftp.setProgress([&](qint64 done, qint64) {
        seen = done;
        if (done > 0)
            cancel = true; // as a window's "Cancel" would, from its own thread
    });
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    QVERIFY(!ftp.download("grande.bin", local));
    QVERIFY(ftp.wasCancelled());
    // Seeing fewer than 4194304 bytes shows that the transfer stopped early rather than finishing.
    QVERIFY(seen < 4 * 1024 * 1024);
    QCOMPARE(readFile(local), QByteArray("old"));
    // The filter keeps only names with "grande", because m_work also holds files from other tests.
    QCOMPARE(leftovers(m_work.path(), "grande.bin").filter("grande"), QStringList());
}

// A server that sends a byte a second never stalls; the low speed ends the download.
void TestFtpClient::dripFailsAtTheLowSpeed()
{
    // The drip fault is set on the shared server; init clears it again before the next test.
    m_server->setFault("a.zip", "drip", 0);
    const QString local = m_work.filePath("gotejado.zip");
    QVERIFY(writeFile(local, "old"));
    std::atomic_bool cancel{false};
    FtpClient ftp(endpoint(), {5, 60, 1024, 2});
    ftp.setCancelFlag(&cancel);
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    bool downloaded = true;
    // If the download were still running after 20 s, the shared flag cancels it and the test fails
    // here rather than hanging.
    QVERIFY2(endsWithin(20, cancel, [&]() { downloaded = ftp.download("a.zip", local); }),
             "the drip was still being taken");
    QVERIFY(!downloaded);
    // The error must name the download step and the low speed, not a stall.
    QVERIFY2(ftp.errorString().startsWith("download:") && ftp.errorString().contains("too slow"),
             qPrintable(ftp.errorString()));
    QCOMPARE(readFile(local), QByteArray("old"));
    QCOMPARE(leftovers(m_work.path(), "gotejado.zip").filter("gotejado"), QStringList());
}

void TestFtpClient::endlessListingIsCut_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<QString>("kind");
    // Each listing style gets both kinds of endless listing fault.
    QTest::newRow("names without end, MLSD") << true << "endless";
    QTest::newRow("names without end, names only") << false << "endless";
    QTest::newRow("a name without end, MLSD") << true << "endless-line";
    QTest::newRow("a name without end, names only") << false << "endless-line";
}

// A listing that never ends is read up to the limits and fails the call.
void TestFtpClient::endlessListingIsCut()
{
    QFETCH(bool, mlsd);
    QFETCH(QString, kind);
    FtpServer namesOnly("nomes", m_work.path());
    if (!mlsd)
        QVERIFY(namesOnly.start(m_root.path(), {account1()}, {"--no-mlsd"}));
    // The fault goes on whichever server this row connects to.
    FtpServer &server = mlsd ? *m_server : namesOnly;
    server.setListingFault(kind);
    FtpEndpoint at = endpoint();
    at.port = server.port();
    std::atomic_bool cancel{false};
    FtpClient ftp(at);
    ftp.setCancelFlag(&cancel);
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    // names starts as an empty list, so finding it empty of value afterwards proves the call
    // itself returned nullopt.
    std::optional<QStringList> names = QStringList();
    QVERIFY2(endsWithin(20, cancel, [&]() { names = ftp.nameList("*.zip"); }),
             "the listing was still being taken");
    QVERIFY(!names);
    QVERIFY2(ftp.errorString().startsWith("list: the listing passed"),
             qPrintable(ftp.errorString()));
    // The server must have logged at least one listing of /pasta, so the failure came from the
    // listing itself.
    QVERIFY(server.events().filter("list /pasta").size() >= 1);
    namesOnly.clearFaults();
}

void TestFtpClient::uploadAppearsWhole()
{
    const QString local = m_work.filePath("Vorpex.bin");
    QVERIFY(writeFile(local, pattern(500000)));
    // The upload logs in with account2.
    FtpClient ftp(endpoint(account2()));
    qint64 last = 0;
    ftp.setProgress([&last](qint64 done, qint64) { last = done; });
    QVERIFY(ftp.connect());
    QVERIFY(ftp.changeDirectory("/pasta"));
    QVERIFY2(ftp.upload(local, "Vorpex.bin"), qPrintable(ftp.errorString()));
    QCOMPARE(last, qint64(500000));
    QCOMPARE(readFile(remote("Vorpex.bin")), pattern(500000));
    // The file is stored under a ".upload" name and then renamed, so the final name only ever
    // appears on a whole file.
    QVERIFY(!QFile::exists(remote("Vorpex.bin.upload")));
    QVERIFY(m_server->events().contains("stor /pasta/Vorpex.bin.upload"));
    // Removed so the served folder matches the seeded one again.
    QFile::remove(remote("Vorpex.bin"));
}

void TestFtpClient::refusedLoginNamesNoSecret()
{
    FtpAccount wrong = account1();
    wrong.password = "not-" + wrong.password;
    FtpClient ftp(endpoint(wrong));
    QVERIFY(!ftp.connect());
    const QString error = ftp.errorString();
    QVERIFY2(error.startsWith("connect:"), qPrintable(error));
    // Neither the password nor the user, host or port may show in the error text.
    for (const QString &secret :
         {wrong.password, wrong.user, QString("127.0.0.1"), QString::number(m_server->port())})
        QVERIFY2(!error.contains(secret), qPrintable(error));
    // The server's event log confirms the login was refused rather than never sent.
    QVERIFY(m_server->events().contains("refused vorpex"));

    // Nothing listening: the reason names neither the host nor the port.
    FtpEndpoint dead = endpoint();
    // deadPort gives a port where nothing listens.
    dead.port = deadPort();
    FtpClient nobody(dead, {2, 2});
    QVERIFY(!nobody.connect());
    QVERIFY2(!nobody.errorString().contains("127.0.0.1") &&
                 !nobody.errorString().contains(QString::number(dead.port)),
             qPrintable(nobody.errorString()));
}

void TestFtpClient::attemptOrder()
{
    // With true the primary host is tried first and with false the secondary is; in both orders
    // the first attempt uses account1 and the second uses account2.
    FtpSettings ftp = ServerSettings::defaults().ftp();
    const QList<FtpAttempt> even = ftpAttempts(ftp, true);
    QCOMPARE(even.size(), 2);
    QCOMPARE(even[0].endpoint.host, ftp.primary.host);
    QCOMPARE(even[0].endpoint.port, 21);
    QCOMPARE(even[0].endpoint.user, QString("vorpex"));
    QCOMPARE(even[1].endpoint.host, ftp.secondary.host);
    QCOMPARE(even[1].endpoint.port, 3400);
    QCOMPARE(even[1].endpoint.user, QString("ruvane"));
    const QList<FtpAttempt> odd = ftpAttempts(ftp, false);
    QCOMPARE(odd[0].endpoint.host, ftp.secondary.host);
    QCOMPARE(odd[0].endpoint.port, 3400);
    QCOMPARE(odd[0].endpoint.user, QString("vorpex"));
    QCOMPARE(odd[1].endpoint.host, ftp.primary.host);
    QCOMPARE(odd[1].endpoint.port, 21);
    QCOMPARE(odd[1].endpoint.user, QString("ruvane"));
    // Labels are shown to people, so they must not contain a host or a user name.
    for (const FtpAttempt &a : even + odd)
        QVERIFY(!a.label.contains(a.endpoint.host) && !a.label.contains(a.endpoint.user));
}

void TestFtpClient::ftpSettingsFromServidoresIni()
{
    QTemporaryDir dir;
    // With no Servidores.ini in the folder, load gives the defaults.
    const FtpSettings defaults = ServerSettings::load(dir.path()).ftp();
    QCOMPARE(defaults.primary.port, 21);
    QCOMPARE(defaults.secondary.port, 3400);
    QCOMPARE(defaults.account1.user, QString("vorpex"));
    QCOMPARE(defaults.account1.password, QString("Xe9!pRt4vKm2Hq."));
    QCOMPARE(defaults.account2.user, QString("ruvane"));
    QCOMPARE(defaults.account2.password, QString("7Tq8Zw#RmN5$Pk2"));
    QVERIFY(defaults.connectTimeoutSeconds > 0 && defaults.stallTimeoutSeconds > 0);

    // The file gives a port that is not a number, a password with quotes around '#' and ';', and a
    // negative low-speed time; each bad value falls back to the default.
    QVERIFY(writeFile(dir.filePath("Servidores.ini"),
                      "[Servidores]\nFTPPrimario=ftp.exemplo.com\nFTPPortaPrimario=2121\n"
                      "FTPSecundario=10.0.0.2\nFTPPortaSecundario=x\nFTPUsuario2=outro\n"
                      "FTPSenha2=\"a#b;c\"\nFTPTempoSemDados=15\nFTPVelocidadeMinima=512\n"
                      "FTPTempoVelocidadeMinima=-4\n"));
    const FtpSettings given = ServerSettings::load(dir.path()).ftp();
    QCOMPARE(given.primary.host, QString("ftp.exemplo.com"));
    QCOMPARE(given.primary.port, 2121);
    QCOMPARE(given.secondary.host, QString("10.0.0.2"));
    QCOMPARE(given.secondary.port, 3400); // not a number: the default
    QCOMPARE(given.account1.user, QString("vorpex"));
    QCOMPARE(given.account2.user, QString("outro"));
    QCOMPARE(given.account2.password, QString("a#b;c"));
    QCOMPARE(given.stallTimeoutSeconds, 15);
    // A key the file leaves out keeps its default.
    QCOMPARE(given.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    QCOMPARE(given.lowSpeedBytes, 512);
    QCOMPARE(given.lowSpeedSeconds, defaults.lowSpeedSeconds); // not positive: the default
    // What the downloads get.
    const FtpTimeouts timeouts = ftpTimeouts(given);
    QCOMPARE(timeouts.stallSeconds, 15);
    QCOMPARE(timeouts.lowSpeedBytes, 512);
    QCOMPARE(timeouts.lowSpeedSeconds, defaults.lowSpeedSeconds);
}

void TestFtpClient::scrubbedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Host and port become placeholders, also in host:port form; the user becomes a placeholder
    // and the password is masked; a bare response code is kept.
    QTest::newRow("connect") << "Failed to connect to ftp1.example.com port 2121 after 3 ms: "
                                "Couldn't connect to server"
                             << "Failed to connect to <servidor> port <porta> after 3 ms: "
                                "Couldn't connect to server";
    QTest::newRow("address") << "Trying 10.1.2.3:2121... Connection refused"
                             << "Trying <servidor>:<porta>... Connection refused";
    QTest::newRow("account") << "Access denied for user vorpex (Xe9!pw)"
                             << "Access denied for user <usuário> (***)";
    QTest::newRow("code stays") << "RETR response: 550"
                                << "RETR response: 550";
}

void TestFtpClient::scrubbedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The values in this endpoint are what scrubFtpText hides.
    const FtpEndpoint endpoint{"ftp1.example.com", 2121, "vorpex", "Xe9!pw"};
    QCOMPARE(scrubFtpText(text, endpoint), expected);
}

QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
