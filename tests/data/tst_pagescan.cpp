/*
 * Checks PageScan, which reads table rows straight from the bytes of a SQLite database file,
 * against SQLite itself. makeFile builds a file with a chosen page size, row ids and long values,
 * and rootOf finds where the records tree starts. bySqlite and byPages each render the rows of one
 * rowid range as text through the shared shown function, so the two lists compare line for line.
 * Other tests plant a NaN or damage the file byte by byte and expect the scan to be refused.
 */
#include "data/pagescan.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vorpex;

namespace {

constexpr qint64 Min = std::numeric_limits<qint64>::min();
constexpr qint64 Max = std::numeric_limits<qint64>::max();

// Holds one connection for its lifetime. exec aborts the whole test run with the SQL and SQLite's
// message on any failure, so a broken setup never passes for a scan result.
struct Db
{
    sqlite3 *db = nullptr;
    explicit Db(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Db() { sqlite3_close(db); }
    void exec(const QByteArray &sql) const
    {
        char *error = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), error);
    }
};

// Rows of every kind of value: small and wide integers, reals, empty and long texts and blobs
// (long ones run over into overflow pages), nulls; a REAL column keeps whole numbers as
// integers on disk.
void makeFile(const QString &path, int pageSize, const QList<qint64> &rowids, int longEvery)
{
    QFile::remove(path);
    Db d(path);
    d.exec("PRAGMA page_size=" + QByteArray::number(pageSize));
    d.exec("CREATE TABLE other(x TEXT); CREATE TABLE records(\"T\" TEXT, \"R\" REAL, \"I\" INTEGER, \"B\" BLOB, \"N\")");
    d.exec("BEGIN");
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(d.db, "INSERT INTO records(rowid, T, R, I, B, N) VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &insert, nullptr);
    // Spans the integer widths SQLite's record format uses, from one byte for 127 and -128 up to
    // eight for Max and Min; 0 and 1 are stored with no bytes at all.
    static const qint64 integers[] = {0, 1, -1, 127, -128, 32767, 40000, -8388608, 2147483647, -140737488355328, Max, Min};
    int k = 0;
    for (const qint64 rowid : rowids) {
        ++k;
        sqlite3_bind_int64(insert, 1, rowid);
        // Every seventh row gets an empty text, not a null; nulls in T come from every eleventh
        // row.
        QByteArray text = k % 7 == 0 ? QByteArray() : QByteArray("PASTILHA DE FREIO ÁÉÇ ") + QByteArray::number(k);
        // With longEvery 3, row k = 3 repeats its text 53 times, which runs far past a 1024-byte
        // page into overflow pages.
        if (longEvery && k % longEvery == 0)
            text = text.repeated(50 + k % 900);
        if (k % 11 == 0)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        // Multiples of 3 take precedence over multiples of 5: k = 15 gets the real 18.75, k = 10 a
        // null and k = 4 the integer 4.
        if (k % 3 == 0)
            sqlite3_bind_double(insert, 3, k * 1.25);
        else if (k % 5 == 0)
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_int64(insert, 3, k); // stored as an integer
        sqlite3_bind_int64(insert, 4, integers[k % std::size(integers)]);
        // With longEvery set, rows just after each long text get a blob of 5000 + k bytes (5001
        // for k = 1); other rows get 0 to 3 bytes, so empty blobs occur too.
        const QByteArray blob = QByteArray(longEvery && k % longEvery == 1 ? 5000 + k : k % 4, char(k));
        sqlite3_bind_blob(insert, 5, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        if (k % 2)
            sqlite3_bind_double(insert, 6, -0.5 / k);
        else
            sqlite3_bind_text(insert, 6, "", 0, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("insert: %s", sqlite3_errmsg(d.db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    d.exec("COMMIT");
}

quint32 rootOf(const QString &path)
{
    Db d(path);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT rootpage FROM sqlite_schema WHERE name='records'", -1, &s, nullptr);
    sqlite3_step(s);
    const auto root = quint32(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return root;
}

// A value as SQLite hands it to a reader of that column: whole numbers of the REAL column as
// reals.
QString shown(int kind, qint64 i, double r, const char *bytes, std::size_t size, bool realColumn)
{
    switch (kind) {
    case SQLITE_NULL: return QStringLiteral("null");
    case SQLITE_INTEGER:
        // SQLite hands whole numbers stored in the REAL column back as reals. They are printed in
        // the same "r:" form with 17 significant digits as a stored real, so integer 4 there reads
        // "r:4".
        return realColumn ? QStringLiteral("r:%1").arg(double(i), 0, 'g', 17) : QStringLiteral("i:%1").arg(i);
    case SQLITE_FLOAT: return QStringLiteral("r:%1").arg(r, 0, 'g', 17);
    case SQLITE_TEXT: return QStringLiteral("t:") + QString::fromLatin1(QByteArray(bytes, qsizetype(size)).toHex());
    default: return QStringLiteral("b:") + QString::fromLatin1(QByteArray(bytes, qsizetype(size)).toHex());
    }
}

QStringList bySqlite(const QString &path, qint64 first, qint64 last)
{
    Db d(path);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(d.db, "SELECT rowid, T, R, I, B, N FROM records WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, first);
    sqlite3_bind_int64(s, 2, last);
    QStringList rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        QStringList values{QString::number(sqlite3_column_int64(s, 0))};
        for (int c = 1; c <= 5; ++c) {
            const int kind = sqlite3_column_type(s, c);
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(s, c));
            values << shown(kind, sqlite3_column_int64(s, c), sqlite3_column_double(s, c), bytes,
                            std::size_t(sqlite3_column_bytes(s, c)), c == 2);
        }
        rows << values.join(u' ');
    }
    sqlite3_finalize(s);
    return rows;
}

struct Collect final : PageScan::Rows
{
    QStringList rows;
    bool row(qint64 rowid, const PageScan::Value *v, int columns) override
    {
        QStringList values{QString::number(rowid)};
        for (int c = 0; c < columns; ++c) {
            // The array is indexed by the numeric kind, so PageScan::Value's kinds must stay in
            // the order null, integer, real, text, blob.
            static const int kinds[] = {SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB};
            // v holds only the five stored columns, so R is c == 1 here, unlike bySqlite where the
            // rowid takes column 0.
            values << shown(kinds[int(v[c].kind)], v[c].integer, v[c].real, v[c].bytes, v[c].size, c == 1);
        }
        rows << values.join(u' ');
        return true;
    }
};

// The scan of the file's bytes, or nothing when refused.
std::optional<QStringList> byPages(const QByteArray &file, quint32 root, qint64 first, qint64 last)
{
    PageScan scan;
    Collect rows;
    // A refusal by either open or scan gives nullopt. The 5 matches the five columns of records.
    if (!scan.open(file.constData(), std::size_t(file.size())) || !scan.scan(root, first, last, 5, rows))
        return std::nullopt;
    return rows.rows;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// sequence(10, 3000, 7) gives 10, 17, 24 and so on, up to 20003.
QList<qint64> sequence(qint64 from, int count, qint64 step)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids << from + i * step;
    return ids;
}

} // namespace

class TestPageScan : public QObject
{
    Q_OBJECT
private slots:
    void sameRowsAsSqlite_data();
    void sameRowsAsSqlite();
    void storedNanReadsAsNull();
    void refusesWhatItDoesNotTake_data();
    void refusesWhatItDoesNotTake();

private:
    // One folder is shared by all tests. Each test uses its own file name, and makeFile replaces
    // an existing file.
    QTemporaryDir m_dir;
};

void TestPageScan::sameRowsAsSqlite_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QList<qint64>>("rowids");
    QTest::addColumn<int>("longEvery");
    QTest::addColumn<bool>("withDeletes");
    QTest::newRow("deep tree of small pages") << 512 << sequence(1, 6000, 1) << 0 << false;
    QTest::newRow("records over overflow pages") << 1024 << sequence(1, 800, 1) << 3 << false;
    QTest::newRow("64 kB pages") << 65536 << sequence(10, 3000, 7) << 50 << false;
    // Row ids at both ends of the 64-bit range come before a plain sequence, so this list is only
    // in order once the test sorts it.
    QTest::newRow("row ids from end to end of 64 bits")
        << 4096 << (QList<qint64>{Min, Min + 1, -5, 0, 7, qint64(1) << 40, Max - 1, Max} + sequence(100, 2000, 3))
        << 0 << false;
    // The deletes leave freed space inside pages, which the scan must pass over.
    QTest::newRow("after deletes (free space inside pages)") << 1024 << sequence(1, 3000, 1) << 9 << true;
}

void TestPageScan::sameRowsAsSqlite()
{
    QFETCH(int, pageSize);
    QFETCH(QList<qint64>, rowids);
    QFETCH(int, longEvery);
    QFETCH(bool, withDeletes);
    const QString path = m_dir.filePath(QStringLiteral("rows.db"));
    makeFile(path, pageSize, rowids, longEvery);
    if (withDeletes)
        Db(path).exec("DELETE FROM records WHERE rowid % 3 = 0 OR rowid BETWEEN 1000 AND 1700");
    const QByteArray file = contents(path);
    const quint32 root = rootOf(path);

    std::sort(rowids.begin(), rowids.end());
    const qint64 middle = rowids[rowids.size() / 2];
    const QList<std::pair<qint64, qint64>> ranges = {
        {Min, Max}, {Min, middle}, {middle + 1, Max}, {middle, middle}, {rowids[5] + 1, rowids[5] + 1}, {5, 4}};
    for (const auto &[first, last] : ranges) {
        const auto pages = byPages(file, root, first, last);
        QVERIFY2(pages, qPrintable(QStringLiteral("refused %1..%2").arg(first).arg(last)));
        const QStringList expected = bySqlite(path, first, last);
        QCOMPARE(pages->size(), expected.size());
        QCOMPARE(*pages, expected);
    }
}

// SQLite never stores a NaN, but reads one found in a file as null (found by fuzzing).
void TestPageScan::storedNanReadsAsNull()
{
    const QString path = m_dir.filePath(QStringLiteral("nan.db"));
    makeFile(path, 4096, sequence(1, 10, 1), 0);
    Db(path).exec("UPDATE records SET R = 1234.5678 WHERE rowid = 4");
    QByteArray file = contents(path);
    const double value = 1234.5678;
    quint64 bits;
    // SQLite stores a real as 8 big-endian bytes, so the bits are laid out high byte first to find
    // row 4's value in the file.
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray stored(8, 0);
    for (int b = 0; b < 8; ++b)
        stored[b] = char(bits >> (56 - 8 * b));
    const qsizetype at = file.indexOf(stored);
    QVERIFY(at > 0);
    // The eight bytes become a NaN, and the file is written back so that SQLite reads the same
    // bytes as the scan.
    file.replace(at, 8, QByteArray::fromHex("7ff8000000000000"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    const auto pages = byPages(file, rootOf(path), Min, Max);
    QVERIFY(pages);
    // Index 3 is row id 4, and its third word is R.
    QVERIFY(pages->at(3).split(u' ').at(2) == QStringLiteral("null"));
    QCOMPARE(*pages, bySqlite(path, Min, Max));
}

void TestPageScan::refusesWhatItDoesNotTake_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("WAL file") << "wal";
    QTest::newRow("UTF-16 texts") << "utf16";
    QTest::newRow("page of an unknown kind") << "kind";
    QTest::newRow("child page past the end") << "child";
    QTest::newRow("page that holds itself") << "loop";
    QTest::newRow("cell pointer out of its page") << "cell";
    QTest::newRow("overflow chain past the end") << "overflow";
    QTest::newRow("truncated file") << "truncated";
}

// A damaged file or one in a form it does not read is refused, never read wrong or looped over.
void TestPageScan::refusesWhatItDoesNotTake()
{
    QFETCH(QString, damage);
    const QString path = m_dir.filePath(QStringLiteral("damaged.db"));
    // Only the overflow case needs long values. With longEvery 2, most rows carry a long text or a
    // long blob and so an overflow chain.
    makeFile(path, 1024, sequence(1, 2000, 1), damage == "overflow" ? 2 : 0);
    // Read before any change, so the damage below hits records' original root page.
    const quint32 root = rootOf(path);
    if (damage == "wal")
        Db(path).exec("PRAGMA journal_mode=WAL; CREATE TABLE more(x)");
    if (damage == "utf16") {
        QFile::remove(path);
        Db d(path);
        d.exec("PRAGMA encoding='UTF-16le'; CREATE TABLE records(T TEXT); INSERT INTO records VALUES('x')");
    }
    QByteArray file = contents(path);
    QVERIFY(!file.isEmpty());
    // makeFile used 1024-byte pages, which these offsets rely on. at(page) is where a 1-based page
    // starts.
    const int pageSize = 1024;
    const auto at = [&](quint32 page) { return qsizetype(page - 1) * pageSize; };
    if (damage == "kind") {
        // In SQLite's format, 0x05 marks an interior table page and 0x0d a leaf table page. 0x0a
        // is an index leaf, a kind a table tree must not hold.
        file[at(root)] = 0x0a;
    } else if (damage == "child" || damage == "loop") {
        QCOMPARE(quint8(file[at(root)]), quint8(0x05)); // an interior root
        const quint32 target = damage == "child" ? 0x7fffffff : root;
        for (int b = 0; b < 4; ++b)
            file[at(root) + 8 + b] = char(target >> (24 - 8 * b)); // the right-most child
    } else if (damage == "cell") {
        // Bytes 12 and 13 hold the first cell pointer after the 12-byte interior header. 0xfff0
        // lies outside a 1024-byte page.
        file[at(root) + 12] = char(0xff);
        file[at(root) + 13] = char(0xf0);
    } else if (damage == "overflow") {
        // Every page that follows a chain points past the end.
        for (qsizetype p = at(3); p + 4 <= file.size(); p += pageSize)
            if (file[p] != 0x0d && file[p] != 0x05)
                file[p] = char(0x7f);
    } else if (damage == "truncated") {
        // Cutting off half a page leaves a size that is no whole number of pages.
        file.chop(pageSize / 2);
    }
    QVERIFY(!byPages(file, root, Min, Max));
}

QTEST_GUILESS_MAIN(TestPageScan)
#include "tst_pagescan.moc"
