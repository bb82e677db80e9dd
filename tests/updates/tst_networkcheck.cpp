/*
 * Tests NetworkCheck: address and connection map their inputs to an Outcome with a fixed value and
 * message, the platform's real connection state maps into the same value set, and ftpAccess is run
 * against a primary and a secondary local FTP server. initTestCase writes the test file under
 * RemoteFolders::dados() in a temporary tree and starts both servers on it; init clears both
 * servers' state before each row. Each ftpAccess row breaks one thing and checks the result, the
 * reason text and the servers' event logs.
 */
#include "ftpfixture.h"

#include "updates/networkcheck.h"
#include "updates/remotefolders.h"

#include <QTest>

using namespace vorpex;
using namespace ftpfixture;

using Outcome = NetworkCheck::Outcome;
using State = NetworkCheck::ConnectionState;

// These declarations let QFETCH and addColumn carry both types as row data.
Q_DECLARE_METATYPE(NetworkCheck::Outcome)
Q_DECLARE_METATYPE(NetworkCheck::ConnectionState)

class TestNetworkCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void address_data();
    void address();
    void connection_data();
    void connection();
    void platformAnswersWithinTheValueSet();
    void ftpAccess_data();
    void ftpAccess();

private:
    // The test file's path on disk inside the served tree.
    QString testFile() const
    {
        return QDir(m_tree.path() + RemoteFolders::dados()).filePath(RemoteFolders::arquivoTeste());
    }

    QTemporaryDir m_tree;
    FtpServers m_servers;
};

void TestNetworkCheck::initTestCase()
{
    QVERIFY(QDir().mkpath(m_tree.path() + RemoteFolders::dados()));
    QFile file(testFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("teste\n");
    file.close();
    QVERIFY(m_servers.start(m_tree.path()));
}

void TestNetworkCheck::init()
{
    m_servers.clear();
}

void TestNetworkCheck::address_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("ok");
    QTest::newRow("an address") << "192.168.10.4" << true;
    QTest::newRow("none") << "0.0.0.0" << false;
}

void TestNetworkCheck::address()
{
    QFETCH(QString, ip);
    QFETCH(bool, ok);
    QCOMPARE(NetworkCheck::address(ip), (Outcome{ip, ok, {}}));
}

void TestNetworkCheck::connection_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Outcome>("expected");
    const QString offline = QStringLiteral("Você não está conectado à Internet.");
    const QString unknown = QStringLiteral("Tipo de conexão com internet não pode ser avaliado");
    // evaluated, connected, lan, modem, proxy
    QTest::newRow("lan") << State{true, true, true, false, false} << Outcome{"LAN", true, {}};
    QTest::newRow("modem") << State{true, true, false, true, false} << Outcome{"MODEM", true, {}};
    // When several flags are set, the later one wins: modem over lan, and proxy over both.
    QTest::newRow("lan and modem: the later flag wins")
        << State{true, true, true, true, false} << Outcome{"MODEM", true, {}};
    QTest::newRow("lan behind a proxy")
        << State{true, true, true, false, true} << Outcome{"PROXY", true, {}};
    QTest::newRow("every flag") << State{true, true, true, true, true}
                                << Outcome{"PROXY", true, {}};
    QTest::newRow("connected, no flag")
        << State{true, true, false, false, false} << Outcome{"", true, {}};
    QTest::newRow("not connected")
        << State{true, false, false, false, false} << Outcome{"Desconectado", false, offline};
    // Without a connection the flags are ignored.
    QTest::newRow("flags of a link that is down")
        << State{true, false, true, false, true} << Outcome{"Desconectado", false, offline};
    // A state that cannot be evaluated still gives ok true, together with a message.
    QTest::newRow("cannot be asked")
        << State{false, false, false, false, false} << Outcome{"Não avaliado", true, unknown};
}

void TestNetworkCheck::connection()
{
    QFETCH(State, state);
    QFETCH(Outcome, expected);
    QCOMPARE(NetworkCheck::connection(state), expected);
}

// Whatever this machine is, the platform's answer maps into the fixed value set.
void TestNetworkCheck::platformAnswersWithinTheValueSet()
{
    const Outcome outcome = NetworkCheck::connection(NetworkCheck::probeConnectionState());
    const QStringList values{"LAN", "MODEM", "PROXY", "", "Desconectado", "Não avaliado"};
    QVERIFY2(values.contains(outcome.value), qPrintable(outcome.value));
}

void TestNetworkCheck::ftpAccess_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("ok");
    QTest::newRow("reachable") << "reachable" << true;
    QTest::newRow("primary host down, secondary up") << "primary down" << false;
    QTest::newRow("second account refused") << "refused" << false;
    QTest::newRow("no test file") << "no file" << false;
    QTest::newRow("download breaks off") << "truncated" << false;
}

// Only the primary host is asked, with the second account; the file is fetched and
// removed; a failure names neither host, port nor account.
void TestNetworkCheck::ftpAccess()
{
    QFETCH(QString, situation);
    QFETCH(bool, ok);
    FtpSettings ftp = m_servers.settings();
    // Each situation breaks one thing: a dead primary port, a refused account2, a missing test
    // file or a truncated transfer.
    if (situation == "primary down")
        ftp.primary.port = deadPort();
    if (situation == "refused")
        m_servers.primary.refuse(ftp.account2.user);
    if (situation == "truncated")
        m_servers.primary.setFault(RemoteFolders::arquivoTeste(), "truncate", 2);
    const QString hidden = testFile() + ".fora";
    if (situation == "no file")
        QVERIFY(QFile::rename(testFile(), hidden));
    // The guard brings the file back even when a check returns early, so later rows find it again.
    auto restore = qScopeGuard([&]() {
        if (QFile::exists(hidden))
            QFile::rename(hidden, testFile());
    });

    QString reason;
    QCOMPARE(NetworkCheck::ftpAccess(ftp, nullptr, &reason), ok);
    // The reason is empty exactly when the check succeeds.
    QCOMPARE(reason.isEmpty(), ok);
    for (const QString &secret : {ftp.account2.user, ftp.account2.password,
                                  QString::number(ftp.primary.port), ftp.primary.host})
        QVERIFY2(!reason.contains(secret), qPrintable(reason));
    // The secondary server is never contacted, whatever happens on the primary.
    QCOMPARE(m_servers.secondary.events(), QStringList());
    const QStringList events = m_servers.primary.events();
    if (situation == "reachable") {
        // A good check logs in with account2 and retrieves the file once, with nothing else
        // logged.
        QCOMPARE(events,
                 QStringList({"login " + ftp.account2.user,
                              "retr " + RemoteFolders::dados() + RemoteFolders::arquivoTeste()}));
    }
    if (situation == "refused")
        QCOMPARE(events, QStringList({"refused " + ftp.account2.user}));
}

QTEST_GUILESS_MAIN(TestNetworkCheck)
#include "tst_networkcheck.moc"
