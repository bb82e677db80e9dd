// A change of several files through the journal, killed at each of its renames: the next
// start's recovery finds every file old or every file new.

#include "data/filejournal.h"
#include "data/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;

namespace {

const QString ChildArgument = QStringLiteral("--journal-child");

// The folder the tests change: two files replaced, one created, one removed.
const QStringList OldNames = {"A.FDS", "B.FDS", "GONE.FDS"};
const QStringList NewNames = {"A.FDS", "B.FDS", "C.FDS"};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void oldState(const QString &folder)
{
    for (const QString &name : OldNames)
        writeFile(QDir(folder).filePath(name), "old " + name.toLatin1());
}

// What the folder holds, by name (hidden leftovers included).
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(dir.filePath(name)));
    return files;
}

QMap<QString, QByteArray> expectedOld()
{
    QMap<QString, QByteArray> files;
    for (const QString &name : OldNames)
        files.insert(name, "old " + name.toLatin1());
    return files;
}

QMap<QString, QByteArray> expectedNew()
{
    QMap<QString, QByteArray> files;
    for (const QString &name : NewNames)
        files.insert(name, "new " + name.toLatin1());
    return files;
}

// Stages the new files and commits; stops (as if killed) after renames renames.
QString change(const QString &folder, const QString &staging)
{
    FileJournal journal(folder);
    for (const QString &name : NewNames) {
        const QString staged = QDir(staging).filePath(name);
        writeFile(staged, "new " + name.toLatin1());
        journal.replace(staged, QDir(folder).filePath(name));
    }
    journal.remove(QDir(folder).filePath("GONE.FDS"));
    return journal.commit();
}

[[noreturn]] void childMain(const QString &folder, const QString &staging, int renames)
{
    platform::stopAfterRenames(renames);
    const QString error = change(folder, staging);
    std::_Exit(error.isEmpty() ? 42 : 1);
}

} // namespace

class TestFileJournal : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEachRename();
    void failedMovePutsEverythingBack();
    void recoveryGoesOnUndoing();
    void damagedJournalIsDropped();
};

void TestFileJournal::killedAtEachRename()
{
    // From the journal's own rename to the last clean-up: every stop ends whole.
    bool finished = false;
    for (int renames = 1; renames < 40 && !finished; ++renames) {
        QTemporaryDir dir;
        const QString folder = dir.filePath("pasta");
        const QString staging = dir.filePath("pasta/.novos");
        oldState(folder);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {ChildArgument, folder, staging, QString::number(renames)});
        QVERIFY(child.waitForFinished(30000));
        finished = child.exitCode() == 42;
        if (!finished)
            QCOMPARE(child.exitCode(), 137);

        QCOMPARE(FileJournal::recover(folder), QString());
        QVERIFY2(!QFileInfo::exists(FileJournal::journalPath(folder)), qPrintable(folder));
        // The first rename puts the journal in place: from then on the change is made.
        QCOMPARE(contents(folder), expectedNew());
    }
    QVERIFY(finished);
}

void TestFileJournal::failedMovePutsEverythingBack()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("pasta");
    oldState(folder);
    // C.FDS cannot be placed: a folder of that name stands there.
    QVERIFY(QDir().mkpath(QDir(folder).filePath("C.FDS/x")));
    const QString error = change(folder, dir.filePath("novos"));
    QVERIFY(error.contains("C.FDS"));
    QMap<QString, QByteArray> found = contents(folder);
    QCOMPARE(found, expectedOld());
    QVERIFY(!QFileInfo::exists(FileJournal::journalPath(folder)));
    // The new files are back where they were staged, for the caller to drop.
    QCOMPARE(readFile(dir.filePath("novos/A.FDS")), QByteArray("new A.FDS"));
}

void TestFileJournal::recoveryGoesOnUndoing()
{
    // A process that had begun to undo (a move failed) and was killed: the rest is undone.
    QTemporaryDir dir;
    const QString folder = dir.filePath("pasta");
    oldState(folder);
    writeFile(QDir(folder).filePath(".A.FDS.anterior"), "old A.FDS");
    writeFile(QDir(folder).filePath("A.FDS"), "new A.FDS");
    QFile::remove(QDir(folder).filePath("GONE.FDS"));
    writeFile(QDir(folder).filePath(".GONE.FDS.anterior"), "old GONE.FDS");
    writeFile(dir.filePath("novos/B.FDS"), "new B.FDS");
    const QByteArray journal = R"({"state": "undo", "steps": [
        {"staged": "../novos/A.FDS", "target": "A.FDS", "aside": ".A.FDS.anterior"},
        {"staged": "../novos/B.FDS", "target": "B.FDS", "aside": ".B.FDS.anterior"},
        {"target": "GONE.FDS", "aside": ".GONE.FDS.anterior"}]})";
    QVERIFY(writeFile(FileJournal::journalPath(folder), journal));
    QCOMPARE(FileJournal::recover(folder), QString());
    QCOMPARE(contents(folder), expectedOld());
    QVERIFY(!QFileInfo::exists(dir.filePath("novos/A.FDS")));
    QVERIFY(!QFileInfo::exists(dir.filePath("novos/B.FDS")));
}

void TestFileJournal::damagedJournalIsDropped()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("pasta");
    oldState(folder);
    QVERIFY(writeFile(FileJournal::journalPath(folder), "{\"state\": \"forw"));
    QCOMPARE(FileJournal::recover(folder), QString());
    QCOMPARE(contents(folder), expectedOld());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && app.arguments().at(1) == ChildArgument)
        childMain(app.arguments().at(2), app.arguments().at(3), app.arguments().at(4).toInt());
    TestFileJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filejournal.moc"
