/*
 * Tests the log writer. formatLogLine is checked against fixed expected lines for a set time. A
 * LogFile is pushed past its size limit to check rotation and how many old files survive, and four
 * threads write at once to check that lines never mix. installLogFile is checked to route Qt's
 * categorized messages into a file. Each test works in its own temporary folder and reads results
 * back through lines.
 */
#include "data/datalog.h"
#include "data/logfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

using namespace vorpex;

namespace {

// An unreadable file gives an empty list. The empty piece after the final line break is dropped,
// so the count equals the number of lines written.
QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data();
    void lineFormat();
    void rotatesAndKeepsFewFiles();
    void linesFromManyThreadsStayWhole();
    void handlerWritesEveryCategory();
};

void TestLogFile::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    const QString at = QStringLiteral("2026-03-05 23:10:02.045 ");
    // Level names are padded to five characters: "INFO " and "WARN " leave two spaces before the
    // category, and "ERROR" leaves one.
    QTest::newRow("information") << int(QtInfoMsg) << "vorpex.services"
                                 << "pedidos: answered"
                                 << at + "INFO  vorpex.services: pedidos: answered";
    QTest::newRow("warning") << int(QtWarningMsg) << "vorpex.data"
                             << "save failed" << at + "WARN  vorpex.data: save failed";
    QTest::newRow("no category") << int(QtCriticalMsg) << ""
                                 << "x" << at + "ERROR default: x";
    // A message of several lines stays one line of the log.
    QTest::newRow("line breaks") << int(QtInfoMsg) << "vorpex.orders"
                                 << "a\r\nb\nc" << at + "INFO  vorpex.orders: a  | b | c";
}

void TestLogFile::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, category);
    QFETCH(QString, message);
    // The UTF-8 bytes live in a local so the pointer handed to formatLogLine stays valid during
    // the call.
    const QByteArray c = category.toUtf8();
    QTEST(formatLogLine(QtMsgType(type), c.constData(), message,
                        QDateTime(QDate(2026, 3, 5), QTime(23, 10, 2, 45))),
          "line");
}

void TestLogFile::rotatesAndKeepsFewFiles()
{
    QTemporaryDir dir;
    LogFile log(dir.path(), 1000, 3);
    QCOMPARE(log.path(), QDir(dir.path()).filePath("vorpex.log"));
    // Each line is four digits of its number plus 90 x's, 94 characters in all. Only about ten fit
    // under the 1000-byte limit, so 100 lines force many rotations and the oldest files must be
    // dropped.
    const QString filler(90, u'x');
    for (int i = 0; i < 100; ++i)
        QVERIFY(log.write(QString::number(i).rightJustified(4, u'0') + filler));
    // The current file and three before it, none above the limit; the newest lines last.
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, QStringList({"vorpex.log", "vorpex.log.1", "vorpex.log.2", "vorpex.log.3"}));
    for (const QString &name : files)
        QVERIFY2(QFileInfo(dir.filePath(name)).size() <= 1000, qPrintable(name));
    const QStringList current = lines(log.path());
    QVERIFY(!current.isEmpty());
    QVERIFY(current.last().startsWith("0099"));
    const QStringList previous = lines(log.path() + ".1");
    // The last line of vorpex.log.1 must come just before the first line of vorpex.log, so no line
    // is lost between the two files.
    QCOMPARE(previous.last().left(4).toInt() + 1, current.first().left(4).toInt());
}

void TestLogFile::linesFromManyThreadsStayWhole()
{
    QTemporaryDir dir;
    LogFile log(dir.path(), 10 * 1024 * 1024, 2);
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([&log, t]() {
            for (int i = 0; i < PerThread; ++i)
                log.write(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) +
                          QString(60, QChar(u'a' + t)));
        });
    for (std::thread &w : writers)
        w.join();
    const QStringList all = lines(log.path());
    QCOMPARE(all.size(), Threads * PerThread);
    for (const QString &line : all) {
        const int t = line.section(u' ', 1, 1).toInt();
        QVERIFY2(line.endsWith(QString(60, QChar(u'a' + t))), qPrintable(line));
    }
}

void TestLogFile::handlerWritesEveryCategory()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("VR/Log");
    QVERIFY(installLogFile(folder));
    QCOMPARE(installedLogFile(), QDir(folder).filePath("vorpex.log"));
    QVERIFY(!installLogFile(folder)); // once only
    qCInfo(lcData) << "loaded" << 3 << "tables";
    // Debug output is expected to stay out of the file, which is why only two lines are counted
    // below.
    qCDebug(lcData) << "not by default";
    QTest::ignoreMessage(QtWarningMsg, "a warning also goes to the console");
    qWarning("a warning also goes to the console");
    const QStringList written = lines(installedLogFile());
    QCOMPARE(written.size(), 2);
    QVERIFY2(written[0].endsWith("INFO  vorpex.data: loaded 3 tables"), qPrintable(written[0]));
    QVERIFY2(written[1].endsWith("WARN  default: a warning also goes to the console"),
             qPrintable(written[1]));
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
