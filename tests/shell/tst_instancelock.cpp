// One program per user folder, with real processes: instanceholder (the program's own lock
// on a tiny executable) and the real program's second start.

#include "shell/instancelock.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <signal.h>

using namespace vorpex;

namespace {

// One instanceholder process on a folder.
class Holder
{
public:
    explicit Holder(const QString &folder, int answerMs = 5000, int retryMs = 3000)
    {
        m_process.setProgram(QStringLiteral(INSTANCE_HOLDER));
        m_process.setArguments({folder, QString::number(answerMs), QString::number(retryMs)});
        m_process.start();
    }
    ~Holder()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits for the next line it prints; empty when it ends or says nothing in time.
    QString next(int timeoutMs = 15000)
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)
                return {};
            if (!m_process.waitForReadyRead(timeoutMs))
                return m_process.canReadLine() ? next(0) : QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // What it printed so far and has not been read.
    QString unread() { return QString::fromUtf8(m_process.readAll()).trimmed(); }
    void closeInput() { m_process.closeWriteChannel(); }
    bool ended(int timeoutMs = 15000) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    void killHard()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

// Every file below folder with its size and time: a second start must change none.
QStringList snapshot(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QDir(folder).relativeFilePath(info.filePath()) + u' ' +
                     QString::number(info.size()) + u' ' +
                     info.lastModified().toString(Qt::ISODateWithMs);
    }
    files.sort();
    return files;
}

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void secondStart_data();
    void secondStart();
    void secondStartOfTheProgram();
    void twoStartsAtOnce();
    void lockOfAKilledProgramIsTakenOver();
    void holderThatDoesNotAnswer_data();
    void holderThatDoesNotAnswer();

private:
    QTemporaryDir m_dir;
};

void TestInstanceLock::secondStart_data()
{
    QTest::addColumn<QString>("secondFolder");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("same user folder") << "VR"
                                      << "handed over";
    QTest::newRow("the same folder by another path") << "atalho/VR"
                                                     << "handed over";
    QTest::newRow("the other edition's folder") << "ZL"
                                                << "acquired";
}

// A second start on the folder the first holds asks it to the front and ends without
// touching anything there; on another folder (the other edition) both run.
void TestInstanceLock::secondStart()
{
    QFETCH(QString, secondFolder);
    QFETCH(QString, outcome);
    QTemporaryDir documents(m_dir.filePath("docsXXXXXX"));
    const QString folder = documents.filePath("VR");
    QVERIFY(QFile::link(documents.path(), documents.filePath("atalho")));
    Holder first(folder);
    QCOMPARE(first.next(), QString("acquired"));
    QVERIFY(QFile::exists(folder + "/Vorpex.lock"));
    const QStringList before = snapshot(folder);

    Holder second(documents.filePath(secondFolder));
    QCOMPARE(second.next(), outcome);
    if (outcome == "handed over") {
        QVERIFY(second.ended());
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.next(), QString("front"));
        QCOMPARE(snapshot(folder), before);
    } else {
        QVERIFY(QFile::exists(documents.filePath(secondFolder) + "/Vorpex.lock"));
        QTest::qWait(200);
        QCOMPARE(first.unread(), QString());
    }
}

// The real program started a second time on a user folder already held: the holder comes
// to the front; the program shows nothing, writes nothing (not even its log) and ends.
void TestInstanceLock::secondStartOfTheProgram()
{
    QTemporaryDir home(m_dir.filePath("homeXXXXXX"));
    const QString documents = home.filePath("Documents");
    Holder first(documents + "/VR");
    QCOMPARE(first.next(), QString("acquired"));
    const QStringList before = snapshot(documents);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORPEX_PROGRAM), {"VR"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(first.next(), QString("front"));
    QCOMPARE(snapshot(documents), before);
}

// A double click twice: two starts at the same moment on a new folder. One holds it, the
// other hands over to it; neither is refused, whichever comes first.
void TestInstanceLock::twoStartsAtOnce()
{
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir documents(m_dir.filePath("juntosXXXXXX"));
        const QString folder = documents.filePath("VR");
        Holder a(folder);
        Holder b(folder);
        QStringList outcomes{a.next(), b.next()};
        outcomes.sort();
        QCOMPARE(outcomes, QStringList({"acquired", "handed over"}));
    }
}

// A program killed outright leaves its lock file and its socket behind: the next start
// takes the folder over and answers the one after it.
void TestInstanceLock::lockOfAKilledProgramIsTakenOver()
{
    const QString folder = m_dir.filePath("morto/VR");
    {
        Holder killed(folder);
        QCOMPARE(killed.next(), QString("acquired"));
        killed.killHard();
    }
    QVERIFY(QFile::exists(folder + "/Vorpex.lock"));

    Holder next(folder);
    QCOMPARE(next.next(), QString("acquired"));
    Holder third(folder);
    QCOMPARE(third.next(), QString("handed over"));
    QCOMPARE(next.next(), QString("front"));
}

void TestInstanceLock::holderThatDoesNotAnswer_data()
{
    QTest::addColumn<bool>("holderEnds");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("it stays") << false << "refused" << 1;
    // As when the self-update's replacement starts the new version while the old is ending.
    QTest::newRow("it ends meanwhile") << true << "acquired" << 0;
}

// A holder that does not answer (stopped here): a second start tries the lock a while
// longer, then is refused with a non-zero code and nothing written; when the holder ends
// meanwhile it takes the folder.
void TestInstanceLock::holderThatDoesNotAnswer()
{
    QFETCH(bool, holderEnds);
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    QTemporaryDir documents(m_dir.filePath("paradoXXXXXX"));
    const QString folder = documents.filePath("VR");
    Holder first(folder);
    QCOMPARE(first.next(), QString("acquired"));
    first.signal(SIGSTOP);
    const QStringList before = snapshot(folder);

    Holder second(folder, 300, 4000);
    if (holderEnds) {
        QTest::qWait(1000); // the second has had no answer and waits for the lock
        first.killHard();
    }
    QCOMPARE(second.next(), outcome);
    if (outcome == "refused") {
        QVERIFY(second.ended());
        QCOMPARE(snapshot(folder), before);
    } else {
        second.closeInput();
        QVERIFY(second.ended());
    }
    QCOMPARE(second.exitCode(), exitCode);
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
