/*
 * Checks that a Table saved with TableFile and loaded back keeps its field definitions and values.
 * It also checks that the saved file is an ordinary SQLite database holding `records` and `fields`
 * tables, and that loading into a schema-built table matches fields by name. Some cases alter a
 * saved file with raw SQL or damaged bytes; the load must then either read what SQLite gives or
 * throw Error and leave the target table as it was. Saves broken by a file-size limit or by a
 * killed child process must leave the earlier file byte for byte unchanged, and the next load or
 * save must clear a dead process's temporary.
 */
#include "testfiles.h"

#include "data/error.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace vorpex;
using namespace testfiles;

namespace {

// findSchema's result is dereferenced without a check, so the name must be one the schema list
// knows.
std::unique_ptr<Table> makeTable(const QString &name)
{
    auto t = std::make_unique<Table>(name);
    applySchema(*t, *findSchema(name));
    return t;
}

// A table with every field type, nulls and texts that need care.
std::unique_ptr<Table> sampleTable()
{
    auto t = std::make_unique<Table>("Sample");
    t->setFields({{"TEXTO", FieldType::Text, 30, false, {}},
                  {"VALOR", FieldType::Real, 0, false, {}},
                  {"QTD", FieldType::Integer, 0, false, {}},
                  {"DIA", FieldType::Date, 0, false, {}},
                  {"MOMENTO", FieldType::DateTime, 0, false, {}},
                  {"ATIVO", FieldType::Boolean, 0, false, {}},
                  {"FOTO", FieldType::Binary, 0, false, {}}});
    // Texts with non-ASCII letters, both quote kinds, a semicolon and a comma, and a binary
    // holding a zero byte and 0xff: values a writer could split, escape or cut short.
    t->appendRow({"AÇÃO \"aspas\" 'x' ; ,", 1234.5678, 42, QDate(1899, 12, 30),
                  QDateTime(QDate(2026, 3, 5), QTime(13, 45, 12, 250)), true, QByteArray("\x00\x01\xff", 3)});
    t->appendRow({"", 0.0, 0, QDate(2026, 12, 31), QDateTime(QDate(2000, 1, 1), QTime(0, 0)), false, QByteArray()});
    // A row given no values; the round trip compares its isNull flag for each field.
    t->appendRow({});
    // A control character, a character outside the basic plane (two QChars), a tiny negative real,
    // a large negative integer, a leap day, null date-time and boolean, and a 5000-byte binary.
    t->appendRow({QString(QChar(0x3)) + "\u00e9\U0001F600", -1e-9, -2147483647, QDate(2024, 2, 29), QVariant(), QVariant(),
                  QByteArray(5000, 'x')});
    return t;
}

// Works on the file directly through sqlite3, outside TableFile. A QCOMPARE failure here returns
// only from this helper and marks the test failed; the caller goes on.
void execSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Field 0 gets a zero-padded code, e.g. i = 7 gives "00007.01", and APLICAC gets 40 copies of a
// long phrase. The save tests rely on 2000 such rows outgrowing the 256 KiB limit while 10 rows
// stay under it.
std::unique_ptr<Table> bigTable(int rows)
{
    auto t = makeTable("TbProdutos");
    const QString application = QString("GOL 1.0 8V 2008/2013; PALIO FIRE 1.0 2005/2012; ").repeated(40);
    for (int i = 0; i < rows; ++i) {
        const int row = t->appendRow();
        t->setValue(row, 0, QString("%1.01").arg(i, 5, 10, QLatin1Char('0')));
        t->setValue(row, t->field("APLICAC"), application);
    }
    return t;
}

} // namespace

class TestTableFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryValue();
    void fileIsPlainSqlite();
    void fieldsAreMatchedByName();
    void valuesReadAsSqliteGivesThem_data();
    void valuesReadAsSqliteGivesThem();
    void damagedFileIsRejected_data();
    void damagedFileIsRejected();
    void failedSaveLeavesOldFileIntact();
    void killedSaveLeavesOldFileIntact();
    void saveIntoMissingFolderFails();
};

// The loaded table starts with no fields, so each field's name, type and size come back from the
// file alone.
void TestTableFile::roundTripKeepsEveryValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("SAMPLE.FDS");
    auto original = sampleTable();
    TableFile::save(*original, path);

    Table loaded("Sample");
    TableFile::load(loaded, path); // no fields: takes the file's
    QCOMPARE(loaded.storedFieldCount(), original->storedFieldCount());
    QCOMPARE(loaded.physicalRowCount(), original->physicalRowCount());
    for (int f = 0; f < original->storedFieldCount(); ++f) {
        QCOMPARE(loaded.storedFields()[f].name, original->storedFields()[f].name);
        QCOMPARE(loaded.storedFields()[f].type, original->storedFields()[f].type);
        QCOMPARE(loaded.storedFields()[f].size, original->storedFields()[f].size);
        for (int row = 0; row < original->physicalRowCount(); ++row) {
            QCOMPARE(loaded.isNull(row, f), original->isNull(row, f));
            QCOMPARE(loaded.value(row, f), original->value(row, f));
        }
    }
    // Hidden is listed because the save's temporaries are dot-named, like the ".PRODUTO.FDS.*.tmp"
    // pattern below.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1); // no temporary left
}

// Opens the saved file read-only with plain sqlite3. Each field is a column of `records` under its
// own name, and each field's type and size are a row of `fields`.
void TestTableFile::fileIsPlainSqlite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LOJAS.FDS");
    auto stores = makeTable("TbLojas");
    stores->appendRow({"01", "MATRIZ FORTALEZA", "FORTALEZA", "CE"});
    stores->appendRow({"02", "FILIAL TERESINA", "TERESINA", "PI"});
    TableFile::save(*stores, path);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT CIDADE FROM records WHERE CODLOJA = '02'", -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), QString("TERESINA"));
    sqlite3_finalize(stmt);
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT type, size FROM fields WHERE name = 'NOMELOJA'", -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))), QString("text"));
    // 81 is the size in the TbLojas schema's definition, not the length of any stored text.
    QCOMPARE(sqlite3_column_int(stmt, 1), 81);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Fields are matched by name whatever their order. EXTRA, unknown to the schema, is dropped; VEND,
// absent from the file, comes back null; NOME is cut to the schema's size.
void TestTableFile::fieldsAreMatchedByName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VENDEDOR.FDS");
    // An older file: fields in another order, one missing, one unknown, a longer size.
    Table old("TbVendedores");
    old.setFields({{"NOME", FieldType::Text, 40, false, {}},
                   {"EXTRA", FieldType::Real, 0, false, {}},
                   {"CODLOJA", FieldType::Text, 2, false, {}}});
    old.appendRow({"JOÃO BATISTA DOS SANTOS FILHO", 1.0, "01"});
    TableFile::save(old, path);

    auto sellers = makeTable("TbVendedores");
    TableFile::load(*sellers, path);
    QCOMPARE(sellers->physicalRowCount(), 1);
    QCOMPARE(sellers->text(0, sellers->field("CODLOJA")), QString("01"));
    QCOMPARE(sellers->text(0, sellers->field("NOME")), QString("JOÃO BATISTA DOS SANT")); // cut to 21
    QVERIFY(sellers->isNull(0, sellers->field("VEND")));
    QCOMPARE(sellers->fieldIndex("EXTRA"), -1);
}

// Files are read from their pages where they can be; what the page reader leaves to SQLite
// (a value SQLite converts, a file in another journal mode) reads as SQLite gives it.
void TestTableFile::valuesReadAsSqliteGivesThem_data()
{
    // Each row gives SQL to run on the saved file and the text that row 0, field 0 must load as.
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QString>("firstText");
    QTest::newRow("as written") << QByteArray() << QString("AÇÃO \"aspas\" 'x' ; ,");
    // SQLite stores the bare 42 as an integer, yet the text field must still read "42".
    QTest::newRow("integer in a text field") << QByteArray("UPDATE records SET TEXTO = 42 WHERE rowid = 1") << "42";
    QTest::newRow("real in a text field") << QByteArray("UPDATE records SET TEXTO = 2.5 WHERE rowid = 1") << "2.5";
    QTest::newRow("file in WAL mode") << QByteArray("PRAGMA journal_mode=WAL") << QString("AÇÃO \"aspas\" 'x' ; ,");
    // Rebuilds records with the columns reversed; ORDER BY rowid keeps the rows in their saved
    // order, so only column positions change.
    QTest::newRow("columns in another order")
        << QByteArray("CREATE TABLE r2 AS SELECT FOTO, ATIVO, MOMENTO, DIA, QTD, VALOR, TEXTO FROM records ORDER BY rowid;"
                      "DROP TABLE records; ALTER TABLE r2 RENAME TO records")
        << QString("AÇÃO \"aspas\" 'x' ; ,");
}

// Only field 0 depends on the change; every later field must equal the original in every row.
void TestTableFile::valuesReadAsSqliteGivesThem()
{
    QFETCH(QByteArray, change);
    QFETCH(QString, firstText);
    QTemporaryDir dir;
    const QString path = dir.filePath("SAMPLE.FDS");
    auto original = sampleTable();
    TableFile::save(*original, path);
    if (!change.isEmpty())
        execSql(path, change.constData());

    Table loaded("Sample");
    TableFile::load(loaded, path);
    QCOMPARE(loaded.physicalRowCount(), original->physicalRowCount());
    QCOMPARE(loaded.text(0, 0), firstText);
    for (int f = 1; f < original->storedFieldCount(); ++f)
        for (int row = 0; row < original->physicalRowCount(); ++row)
            QCOMPARE(loaded.value(row, f), original->value(row, f));
}

void TestTableFile::damagedFileIsRejected_data()
{
    // damage picks a case of the switch in damagedFileIsRejected.
    QTest::addColumn<int>("damage");
    QTest::newRow("not a database") << 0;
    QTest::newRow("empty file") << 1;
    QTest::newRow("no field definitions") << 2;
    QTest::newRow("date that is not a date") << 3;
    QTest::newRow("truncated") << 4;
    QTest::newRow("missing") << 5;
}

void TestTableFile::damagedFileIsRejected()
{
    QFETCH(int, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath("PEDVCG.FDS");
    // The target below already holds one row, so a load that fails partway would show up as a
    // changed row count or text.
    auto orders = makeTable("TbPedVCG");
    for (int i = 1; i <= 200; ++i)
        orders->appendRow({QString("%1").arg(i, 6, 10, QLatin1Char('0')), "01", double(i), "CLIENTE", "", "", 0.0, "",
                           0.0, 0.0, 0.0, 0.0, 10.0, QDate(2026, 1, 1)});
    TableFile::save(*orders, path);
    switch (damage) {
    // Overwrites the file with repeated bytes that are not a SQLite database.
    case 0: writeFile(path, QByteArray("PK\x03\x04 this is not a table file at all").repeated(100)); break;
    case 1: writeFile(path, {}); break;
    case 2: execSql(path, "DROP TABLE fields"); break;
    // One row's DTE gets a month of 13; that single bad value must fail the whole load.
    case 3: execSql(path, "UPDATE records SET DTE = '31/13/2026' WHERE NUM = '000007'"); break;
    case 4: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
        break;
    }
    // A missing file must raise Error too, not give an empty table.
    case 5: QFile::remove(path); break;
    }

    auto target = makeTable("TbPedVCG");
    target->appendRow({"999999"});
    bool raised = false;
    try {
        TableFile::load(*target, path);
    } catch (const Error &e) {
        raised = true;
        QVERIFY(!e.message().isEmpty());
    }
    QVERIFY(raised);
    QCOMPARE(target->physicalRowCount(), 1); // the table keeps what it had
    QCOMPARE(target->text(0, 0), QString("999999"));
}

void TestTableFile::failedSaveLeavesOldFileIntact()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath("PRODUTO.FDS");
    TableFile::save(*bigTable(10), path);
    const QByteArray before = digest(path);

    // A full disk, as far as this process can tell: writes past 256 KiB fail.
    auto big = bigTable(2000);
    // Unix only: RLIMIT_FSIZE caps the file size this process may write. With SIGXFSZ ignored, a
    // write past the cap fails with an error instead of killing the process.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        TableFile::save(*big, path);
    } catch (const Error &e) {
        raised = true;
        // The error message must name the file that failed.
        QVERIFY2(e.message().contains("PRODUTO.FDS"), qPrintable(e.message()));
    }
    // The limit and signal are restored before any check, since a failing QVERIFY returns at once
    // and would leave the cap on for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);

    QVERIFY(raised);
    QCOMPARE(digest(path), before);
    // The failed save's temporary must be gone as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"PRODUTO.FDS"});
    auto reloaded = makeTable("TbProdutos");
    TableFile::load(*reloaded, path);
    QCOMPARE(reloaded->physicalRowCount(), 10);
#else
    QSKIP("needs a file-size limit");
#endif
}

// The child keeps the default SIGXFSZ action, so the system kills it in the middle of a write and
// it never cleans up. The parent checks that it died by a signal.
void TestTableFile::killedSaveLeavesOldFileIntact()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath("PRODUTO.FDS");
    TableFile::save(*bigTable(10), path);
    const QByteArray before = digest(path);
    auto big = bigTable(2000);

    // The child is killed by the system in the middle of writing.
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit small;
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            TableFile::save(*big, path);
        } catch (...) {
        }
        // _exit skips the exit handlers of the parent's copied state; it is reached only if the
        // save ended without the signal.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status));

    QCOMPARE(digest(path), before);
    // The killed save left its temporary; a save of another running process may be under way.
    const QDir folder(dir.path());
    const QStringList temporaries = folder.entryList({".PRODUTO.FDS.*.tmp"}, QDir::Files | QDir::Hidden);
    QCOMPARE(temporaries.size(), 1);
    // This name carries the pid of this process, which is alive, so the load must keep it while
    // removing the dead child's temporary.
    const QString running = QString(".PRODUTO.FDS.%1-0badf00d.tmp").arg(QCoreApplication::applicationPid());
    QVERIFY(writeFile(folder.filePath(running), "in use"));
    // The next load removes what the dead process left, and nothing else.
    auto reloaded = makeTable("TbProdutos");
    TableFile::load(*reloaded, path);
    QCOMPARE(reloaded->physicalRowCount(), 10);
    QCOMPARE(folder.entryList({".PRODUTO.FDS.*.tmp"}, QDir::Files | QDir::Hidden), QStringList{running});

    // So does the next save.
    QVERIFY(QFile::copy(folder.filePath(running), folder.filePath(temporaries.front())));
    QVERIFY(QFile::remove(folder.filePath(running)));
    // 20 rows tell the new contents apart from the 10 saved before.
    TableFile::save(*bigTable(20), path);
    QVERIFY(folder.entryList({".PRODUTO.FDS.*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    TableFile::load(*reloaded, path);
    QCOMPARE(reloaded->physicalRowCount(), 20);
#else
    QSKIP("needs fork");
#endif
}

void TestTableFile::saveIntoMissingFolderFails()
{
    QTemporaryDir dir;
    auto stores = makeTable("TbLojas");
    // The "nope" folder was never created.
    QVERIFY_THROWS_EXCEPTION(Error, TableFile::save(*stores, dir.filePath("nope/LOJAS.FDS")));
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "tst_tablefile.moc"
