/*
 * Checks product search against SQLite. LikePattern.matches must agree with SQLite's LIKE on
 * chosen and random cases. ProductSearch::filter, with or without a built index, must return the
 * same rows, in the same order, as SearchQuery::toSql run through SqlEngine. A nine-row fixture
 * has one product per rule, and a generated catalogue of 16000 products exercises the indexed
 * paths and the background build. initTestCase loads both tables once, with rowids ordered by
 * ESPECIF. Every search filters within that order.
 */
#include "catalog/likepattern.h"
#include "catalog/productsearch.h"
#include "catalog/searchquery.h"
#include "samplecatalogue.h"

#include "data/folders.h"
#include "data/sqlengine.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <set>

using namespace vorpex;

// Lets SearchQuery be used as a QTest data column.
Q_DECLARE_METATYPE(vorpex::SearchQuery)

namespace {

// The day the new-items cases count back from.
const QDate Today(2026, 3, 15);

using Values = QVariantMap;

int addRow(Table &t, const Values &values)
{
    // Sized to the table's stored fields. Fields not in values stay as null QVariants, which is
    // how the fixture leaves columns null.
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

QDateTime at(int daysBeforeToday, const QTime &time)
{
    // The given day before Today at the given time, for DATACAD.
    return QDateTime(Today.addDays(-daysBeforeToday), time);
}

// A few products, each there for one rule. A missing field is null.
void fillFixture(Table &t)
{
    const QTime noon(12, 0);
    // DATACAD puts P01 at midnight and P02 at 23:59, both 90 days back. P03 is the last
    // millisecond of the day before. So a cut-off 90 days back takes P01 and P02 but not P03,
    // while 91 days back takes all three.
    addRow(t, {{"CODIGO", "P01"},
               {"ESPECIF", "PASTILHA DE FREIO DIANTEIRO"},
               {"APLICAC", "GOL 1.0 8V 2008/2012"},
               {"GRUPONOME", "COBREQ"},
               {"NUMFAB", "0986 452 041"},
               {"GRUPO", "123"},
               {"MONTADORA", "01"},
               {"CODSEG", "003"},
               {"DATACAD", at(90, QTime(0, 0))}});
    // GRUPO values 123, 1234, 0123, 12 and 213 test "contains". "123" is in the first three but
    // not in 213. MONTADORA 01 and 10, and CODSEG 003 and 030, do the same for the other group
    // fields.
    addRow(t, {{"CODIGO", "P02"},
               {"ESPECIF", "DISCO DE FREIO"},
               {"APLICAC", "PALIO 1.4 FIRE (DIANTEIRO)"},
               {"GRUPONOME", "FREMAX"},
               {"NUMFAB", "0986-452"},
               {"GRUPO", "1234"},
               {"MONTADORA", "10"},
               {"CODSEG", "030"},
               {"DATACAD", at(90, QTime(23, 59))}});
    addRow(t, {{"CODIGO", "P03"},
               {"ESPECIF", "FILTRO DE ÓLEO"},
               {"APLICAC", "UNO 1.0"},
               {"GRUPONOME", "TECFIL"},
               {"NUMFAB", "452 0986"},
               {"GRUPO", "0123"},
               {"MONTADORA", "01"},
               {"CODSEG", "030"},
               {"DATACAD", at(91, QTime(23, 59, 59, 999))}});
    addRow(t, {{"CODIGO", "P04"},
               {"ESPECIF", "BOMBA D'ÁGUA"},
               {"APLICAC", "GOL"},
               {"GRUPONOME", "URBA"},
               {"NUMFAB", "7086459"},
               {"GRUPO", "12"},
               {"MONTADORA", "02"},
               {"CODSEG", "003"},
               {"DATACAD", at(0, noon)}});
    addRow(t, {{"CODIGO", "P05"},
               {"ESPECIF", "Bomba D'Agua"},
               {"APLICAC", "Gol"},
               {"GRUPONOME", "URBA"},
               {"NUMFAB", "5U0698151A"},
               {"GRUPO", "213"},
               {"MONTADORA", "01"},
               {"CODSEG", "003"},
               {"DATACAD", at(120, noon)}});
    // No MONTADORA, CODSEG or DATACAD, so these stay null.
    addRow(t, {{"CODIGO", "P06"},
               {"ESPECIF", "FILTRO 100% ALGODÃO"},
               {"APLICAC", "AB_CD"},
               {"GRUPONOME", "TECFIL"},
               {"NUMFAB", "PH 3762"},
               {"GRUPO", "800"}});
    // Nothing but the code: no pattern matches a null column, not even "%%".
    addRow(t, {{"CODIGO", "P07"}});
    // Empty texts: only "%"-only patterns match them.
    addRow(t, {{"CODIGO", "P08"},
               {"ESPECIF", ""},
               {"APLICAC", ""},
               {"GRUPONOME", ""},
               {"NUMFAB", ""},
               {"GRUPO", ""},
               {"MONTADORA", ""},
               {"CODSEG", ""}});
    // A description and nothing else.
    addRow(t, {{"CODIGO", "P09"}, {"ESPECIF", "FREIO DE MÃO"}});
}

QStringList codesOf(const Table &t, const std::vector<quint32> &rows)
{
    // Keeps the order of rows, so a test can compare ordered code lists.
    QStringList codes;
    for (const quint32 row : rows)
        codes << t.text(int(row), t.field("CODIGO"));
    return codes;
}

// The rows of order that SQLite's own "like" accepts for the query's WHERE clause.
std::vector<quint32> sqliteRows(SqlEngine &sql, const std::vector<quint32> &order,
                                const SearchQuery &query)
{
    // The WHERE clause carries only placeholders; the patterns travel in where.params.
    const SearchQuery::Sql where = query.toSql();
    const std::vector<quint32> ids = sql.selectRowIds(
        QStringLiteral("SELECT rowid FROM TbProdutos WHERE ") + where.where, where.params);
    const std::set<quint32> accepted(ids.begin(), ids.end());
    // Walks the given order and keeps the rowids SQLite accepted, so SQLite's answer comes in the
    // same order as filter's.
    std::vector<quint32> rows;
    for (const quint32 id : order)
        if (accepted.count(id))
            rows.push_back(id);
    return rows;
}

} // namespace

class TestProductSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void likeMatchesLikeSqlite_data();
    void likeMatchesLikeSqlite();
    void likeAgreesWithSqliteOnRandomPatterns();

    void searches_data();
    void searches();
    void resultKeepsTheGivenOrder();
    void sqlClauseBindsThePatterns();
    void changedTableIsNotSearchedThroughAnOldIndex();
    void searchDuringTheBuildWaitsForIt();

    void sameRowsAsSqliteOnASampleCatalogue_data();
    void sameRowsAsSqliteOnASampleCatalogue();

private:
    // Fixture table, its rowids in ESPECIF order, and the SQL engine that sees it. All are set up
    // once in initTestCase.
    Table m_fixture{QStringLiteral("TbProdutos")};
    std::vector<quint32> m_fixtureOrder;
    SqlEngine m_fixtureSql;

    // Holds the generated catalogue files for the life of the test object.
    QTemporaryDir m_sampleDir;
    Table m_sample{QStringLiteral("TbProdutos")};
    std::vector<quint32> m_sampleOrder;
    SqlEngine m_sampleSql;
    // Built once in initTestCase and shared by every sample data row.
    std::unique_ptr<ProductSearch> m_sampleIndexed;
};

void TestProductSearch::initTestCase()
{
    // The schema must be applied before fillFixture, which looks fields up by name.
    applySchema(m_fixture, *findSchema("TbProdutos"));
    fillFixture(m_fixture);
    m_fixtureSql.registerTable(&m_fixture);
    // SQLite sorts nulls first. So P07, with no description, leads the order, then P08 with an
    // empty one. Upper case sorts before lower case, so "BOMBA D'ÁGUA" comes before "Bomba
    // D'Agua".
    m_fixtureOrder =
        m_fixtureSql.selectRowIds(QStringLiteral("SELECT rowid FROM TbProdutos ORDER BY ESPECIF"));

    SampleOptions options;
    options.products = 16000; // enough rows for a search to share its checks among threads
    options.stores = 1;
    options.outDir = m_sampleDir.path();
    generateSampleCatalogue(options);
    applySchema(m_sample, *findSchema("TbProdutos"));
    // Reads PRODUTO.FDS from the VR catalogue folder under the sample directory, where
    // generateSampleCatalogue wrote it.
    TableFile::load(m_sample,
                    QDir(Folders(m_sampleDir.path(), QString(), QStringLiteral("VR")).catalogue())
                        .filePath(QStringLiteral("PRODUTO.FDS")));
    m_sampleSql.registerTable(&m_sample);
    m_sampleOrder =
        m_sampleSql.selectRowIds(QStringLiteral("SELECT rowid FROM TbProdutos ORDER BY ESPECIF"));
    m_sampleIndexed = std::make_unique<ProductSearch>(m_sample);
    // Built in the foreground here, so the check that follows must already pass.
    m_sampleIndexed->buildIndex();
    QVERIFY(m_sampleIndexed->isIndexReady());
}

void TestProductSearch::likeMatchesLikeSqlite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("plain equal") << "FREIO"
                                 << "FREIO" << true;
    QTest::newRow("plain is not contains") << "FREIO DE MÃO"
                                           << "FREIO" << false;
    QTest::newRow("contains") << "DISCO DE FREIO"
                              << "%DE%" << true;
    QTest::newRow("prefix") << "DISCO DE FREIO"
                            << "DISCO%" << true;
    QTest::newRow("suffix") << "DISCO DE FREIO"
                            << "%FREIO" << true;
    QTest::newRow("suffix missing") << "DISCO DE FREIOS"
                                    << "%FREIO" << false;
    QTest::newRow("words in order") << "0986 452 041"
                                    << "%0986%452%" << true;
    QTest::newRow("words out of order") << "452 0986"
                                        << "%0986%452%" << false;
    QTest::newRow("underscore is one ascii char") << "ABC"
                                                  << "A_C" << true;
    // Á takes two UTF-8 bytes, yet "_" must match it as one character.
    QTest::newRow("underscore is one accented char") << "AÁC"
                                                     << "A_C" << true;
    QTest::newRow("underscore is not two chars") << "AÁÉC"
                                                 << "A_C" << false;
    QTest::newRow("underscore needs a char") << "AC"
                                             << "A_C" << false;
    // The two underscores stand for "E" and "O" at the end.
    QTest::newRow("underscores at the end") << "ÓLEO"
                                            << "%L__" << true;
    QTest::newRow("underscore after percent at the end") << "XYÃ"
                                                         << "%Y_" << true;
    // "AB" and "BA" may not share the middle B, so three letters are too few.
    QTest::newRow("overlapping tail") << "ABA"
                                      << "AB%BA" << false;
    QTest::newRow("percent around underscores") << "Á"
                                                << "%_%" << true;
    QTest::newRow("empty text, percent") << ""
                                         << "%" << true;
    QTest::newRow("empty text, percents") << ""
                                          << "%%" << true;
    QTest::newRow("empty text, underscore") << ""
                                            << "%_%" << false;
    QTest::newRow("empty text, empty pattern") << ""
                                               << "" << true;
    QTest::newRow("apostrophe is plain") << "BOMBA D'ÁGUA"
                                         << "%D'ÁGUA%" << true;
    // Upper and lower case differ here, as the SQLite check confirms for this engine.
    QTest::newRow("case counts") << "Bomba"
                                 << "%BOMBA%" << false;
    QTest::newRow("accents count") << "ÓLEO"
                                   << "%OLEO%" << false;
    QTest::newRow("backtracking middle") << "AAB AAC"
                                         << "%A_C" << true;
    QTest::newRow("middle leftmost leaves room") << "XAYAZ"
                                                 << "%A%A%" << true;
    QTest::newRow("middle too late") << "XAYZ"
                                     << "%A%A%" << false;
}

void TestProductSearch::likeMatchesLikeSqlite()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    // LikePattern works on UTF-8 bytes in std::string, so multi-byte letters must be handled
    // inside it.
    QCOMPARE(LikePattern(pattern.toStdString()).matches(text.toStdString()), matches);
    // The expectation is SQLite's own answer.
    const auto answer = m_fixtureSql.query(QStringLiteral("SELECT ?1 LIKE ?2"), {text, pattern});
    // SQLite returns 1 for a match and 0 otherwise.
    QCOMPARE(answer.rows.value(0).value(0).toInt() == 1, matches);
}

void TestProductSearch::likeAgreesWithSqliteOnRandomPatterns()
{
    // Short texts and patterns over a few characters, multi-byte ones among them, so that
    // every arrangement of "%", "_" and plain text comes up.
    const QStringList letters = {"A", "B", "Á", "'", " "};
    // "%" is listed twice so it comes up more often than "_".
    const QStringList patternLetters = letters + QStringList{"%", "%", "_"};
    // A fixed seed gives the same 4000 cases on every run, so a reported failure can be
    // reproduced.
    QRandomGenerator random(7);
    const auto make = [&](const QStringList &from, int maxLength) {
        QString s;
        // Length is drawn from 0 up to maxLength inclusive, so empty texts and patterns occur.
        for (int i = int(random.bounded(maxLength + 1)); i > 0; --i)
            s += from[random.bounded(int(from.size()))];
        return s;
    };
    for (int i = 0; i < 4000; ++i) {
        const QString text = make(letters, 8);
        const QString pattern = make(patternLetters, 6);
        const bool ours = LikePattern(pattern.toStdString()).matches(text.toStdString());
        const bool sqlite = m_fixtureSql.query(QStringLiteral("SELECT ?1 LIKE ?2"), {text, pattern})
                                .rows[0][0]
                                .toInt() == 1;
        // The message names the text and pattern that disagree, since the loop runs 4000 cases.
        if (ours != sqlite)
            QFAIL(qPrintable(QStringLiteral("'%1' like '%2': %3, SQLite says %4")
                                 .arg(text, pattern)
                                 .arg(ours)
                                 .arg(sqlite)));
    }
}

void TestProductSearch::searches_data()
{
    QTest::addColumn<SearchQuery>("query");
    QTest::addColumn<QStringList>("expected"); // codes, in description order

    using Q = SearchQuery;
    // Every product with some non-null searched column. Only P07 is missing, which matches
    // nothing.
    const QStringList everyValued = {"P08", "P04", "P05", "P02", "P06", "P03", "P09", "P01"};

    QTest::newRow("F7 two words") << Q::completeSearch("FREIO DIANTEIRO")
                                  << QStringList{"P02", "P01"};
    // Word order does not matter, and a doubled space adds no word.
    QTest::newRow("F7 words swapped")
        << Q::completeSearch("DIANTEIRO FREIO") << QStringList{"P02", "P01"};
    QTest::newRow("F7 double space")
        << Q::completeSearch("FREIO  DIANTEIRO") << QStringList{"P02", "P01"};
    QTest::newRow("F7 one word in any column")
        << Q::completeSearch("FREIO") << QStringList{"P02", "P09", "P01"};
    QTest::newRow("F7 group name") << Q::completeSearch("TECFIL") << QStringList{"P06", "P03"};
    QTest::newRow("F7 factory number")
        << Q::completeSearch("0986") << QStringList{"P02", "P03", "P01"};
    QTest::newRow("F7 apostrophe") << Q::completeSearch("D'ÁGUA") << QStringList{"P04"};
    QTest::newRow("F7 case") << Q::completeSearch("D'Agua") << QStringList{"P05"};
    QTest::newRow("F7 accent") << Q::completeSearch("OLEO") << QStringList{};
    // A typed "%" stays a wildcard inside the word.
    QTest::newRow("F7 percent") << Q::completeSearch("FIL%ÓLEO") << QStringList{"P03"};
    QTest::newRow("F7 underscore") << Q::completeSearch("FILTR_") << QStringList{"P06", "P03"};
    QTest::newRow("F7 underscore for an accented letter")
        << Q::completeSearch("D'_GUA") << QStringList{"P04"};
    // "100%" becomes a pattern ending in "%%", which still matches P06's "100% ALGODÃO".
    QTest::newRow("F7 typed percent sign") << Q::completeSearch("100%") << QStringList{"P06"};
    // A blank word still leaves a "%" pattern, which matches every non-null text, empty ones
    // included.
    QTest::newRow("F7 empty word") << Q::completeSearch(" ") << everyValued;
    QTest::newRow("F7 only wildcards") << Q::completeSearch("%") << everyValued;
    QTest::newRow("F7 short word") << Q::completeSearch("8V") << QStringList{"P01"};
    QTest::newRow("F7 short word with a long one")
        << Q::completeSearch("GOL 8V") << QStringList{"P01"};

    // The words must appear in the given order. "0986 452" matches P01 "0986 452 041" and P02
    // "0986-452", but not P03 "452 0986".
    QTest::newRow("F9 words in order")
        << Q::advancedFactoryNumber("0986 452") << QStringList{"P02", "P01"};
    QTest::newRow("F9 other order") << Q::advancedFactoryNumber("452 0986") << QStringList{"P03"};
    QTest::newRow("F9 whole number")
        << Q::advancedFactoryNumber("5U0698151A") << QStringList{"P05"};
    QTest::newRow("F9 short") << Q::advancedFactoryNumber("PH") << QStringList{"P06"};

    // P09 also has FREIO in its name but a null APLICAC. An empty application field still leaves
    // the column's test in place, and no pattern matches null.
    QTest::newRow("F10 name only, null application left out")
        << Q::nameAndApplication("FREIO", "") << QStringList{"P02", "P01"};
    QTest::newRow("F10 name and application")
        << Q::nameAndApplication("PASTILHA FREIO", "GOL 8V") << QStringList{"P01"};
    QTest::newRow("F10 application only")
        << Q::nameAndApplication("", "GOL") << QStringList{"P04", "P01"};
    QTest::newRow("F10 application underscore")
        << Q::nameAndApplication("", "B_C") << QStringList{"P06"};
    // "70" is found in P04's 7086459 but not in P05's number, which shares its group name.
    QTest::newRow("F10 four fields") << Q::fourFields("", "", "URBA", "70") << QStringList{"P04"};
    QTest::newRow("F10 four fields, name only")
        << Q::fourFields("FILTRO", "", "", "") << QStringList{"P06", "P03"};

    QTest::newRow("groups: group code contained")
        << Q::groups("123", "", "") << QStringList{"P02", "P03", "P01"};
    // P04 has 12 but maker 02. P02's maker 10 does not contain "01", so only P03 and P01 remain.
    QTest::newRow("groups: group and maker")
        << Q::groups("12", "01", "") << QStringList{"P03", "P01"};
    // "03" is in both 003 and 030.
    QTest::newRow("groups: segment")
        << Q::groups("", "", "03") << QStringList{"P04", "P05", "P02", "P03", "P01"};
    // With nothing given, even P07 with its null fields is returned.
    QTest::newRow("groups: nothing given")
        << Q::groups("", "", "")
        << QStringList{"P07", "P08", "P04", "P05", "P02", "P06", "P03", "P09", "P01"};

    QTest::newRow("new items from 90 days back")
        << Q::newItems(Today.addDays(-90)) << QStringList{"P04", "P02", "P01"};
    QTest::newRow("new items from 91 days back")
        << Q::newItems(Today.addDays(-91)) << QStringList{"P04", "P02", "P03", "P01"};
}

void TestProductSearch::searches()
{
    QFETCH(SearchQuery, query);
    QFETCH(QStringList, expected);

    ProductSearch indexed(m_fixture);
    indexed.buildIndex();
    QVERIFY(indexed.isIndexReady());
    // Never built, so filter has to scan the table.
    const ProductSearch scanning(m_fixture);
    QVERIFY(!scanning.isIndexReady());

    // The indexed search, the scanning search and SQLite must all agree on the expected codes.
    QCOMPARE(codesOf(m_fixture, indexed.filter(m_fixtureOrder, query)), expected);
    QCOMPARE(codesOf(m_fixture, scanning.filter(m_fixtureOrder, query)), expected);
    // The expectation is what SQLite answers to the same question.
    QCOMPARE(codesOf(m_fixture, sqliteRows(m_fixtureSql, m_fixtureOrder, query)), expected);
}

void TestProductSearch::resultKeepsTheGivenOrder()
{
    std::vector<quint32> order = m_fixtureOrder;
    // Reversed, the order starts with P01 because its PASTILHA description sorted last. The result
    // must follow this order, not the table's.
    std::reverse(order.begin(), order.end());
    ProductSearch search(m_fixture);
    search.buildIndex();
    QCOMPARE(codesOf(m_fixture, search.filter(order, SearchQuery::completeSearch("FREIO"))),
             (QStringList{"P01", "P09", "P02"}));
    // Rows not in the order are not in the result.
    order.erase(order.begin());
    QCOMPARE(codesOf(m_fixture, search.filter(order, SearchQuery::completeSearch("FREIO"))),
             (QStringList{"P09", "P02"}));
}

void TestProductSearch::sqlClauseBindsThePatterns()
{
    // The typed text holds a quote, brackets and statement separators, all of which must stay
    // data.
    const QString typed = QStringLiteral("D'ÁGUA');DROP(TbProdutos);--");
    const SearchQuery::Sql sql = SearchQuery::completeSearch(typed).toSql();
    QVERIFY(!sql.where.contains(QStringLiteral("DROP")));
    // A single word gives four bound parameters, each the text wrapped in "%".
    QCOMPARE(sql.params.size(), 4);
    for (const QVariant &p : sql.params)
        QCOMPARE(p.toString(), u'%' + typed + u'%');
    QCOMPARE(sqliteRows(m_fixtureSql, m_fixtureOrder, SearchQuery::completeSearch(typed)).size(),
             0u);
}

// Changing a value must mark the index stale, and filter must then answer from the current
// contents.
void TestProductSearch::changedTableIsNotSearchedThroughAnOldIndex()
{
    Table products(QStringLiteral("TbProdutos"));
    applySchema(products, *findSchema("TbProdutos"));
    fillFixture(products);
    ProductSearch search(products);
    search.buildIndex();
    // Zero-based physical row 2 is P03, whose "FILTRO DE ÓLEO" is replaced.
    const int row = 2;
    products.setValue(row, products.field("ESPECIF"), QStringLiteral("JUNTA DA TAMPA"));
    QVERIFY(!search.isIndexReady());
    std::vector<quint32> order(std::size_t(products.physicalRowCount()));
    // Physical row numbers 0 to n-1, in storage order.
    std::iota(order.begin(), order.end(), 0u);
    QCOMPARE(search.filter(order, SearchQuery::completeSearch("JUNTA")),
             std::vector<quint32>{quint32(row)});
    // With P03 renamed, only P06 still holds FILTRO.
    QCOMPARE(search.filter(order, SearchQuery::completeSearch("FILTRO")).size(), 1u);
    // Built again, it serves the new contents.
    search.buildIndex();
    QVERIFY(search.isIndexReady());
    QCOMPARE(search.filter(order, SearchQuery::completeSearch("JUNTA")),
             std::vector<quint32>{quint32(row)});
}

void TestProductSearch::searchDuringTheBuildWaitsForIt()
{
    ProductSearch search(m_sample);
    // Starts the build in the background and returns at once.
    search.startBuilding();
    const SearchQuery query = SearchQuery::completeSearch("FREIO");
    // Called straight away: filter waits for the build, so the index is ready afterwards.
    const std::vector<quint32> rows = search.filter(m_sampleOrder, query);
    QVERIFY(search.isIndexReady());
    QCOMPARE(rows, sqliteRows(m_sampleSql, m_sampleOrder, query));
    QVERIFY(!rows.empty());
}

void TestProductSearch::sameRowsAsSqliteOnASampleCatalogue_data()
{
    QTest::addColumn<SearchQuery>("query");
    using Q = SearchQuery;
    // Words of three bytes and more go through the trigrams, shorter ones through the bitmaps
    // of bytes and byte pairs: frequent ones of their own, rare and absent ones shared.
    const QStringList words = {"FREIO",
                               "FILTRO",
                               "DIANTEIRO FREIO",
                               "FREIO  DIANTEIRO",
                               "0986",
                               "GOL 1.6",
                               "8V",
                               "A",
                               "Ç",
                               "ZQ",
                               "7Z",
                               "Q",
                               "1.0 8V",
                               "D'ÁGUA",
                               "ÓLEO",
                               "ÇÃO",
                               "C/",
                               "%",
                               "_",
                               "FIL%ÓLEO",
                               "F_LTRO",
                               "2010/2012",
                               " ",
                               "KOLBENSCHMIDT",
                               "ZZZZ"};
    for (const QString &w : words) {
        // Each word is tried as a complete search, as a name only and as an application only.
        QTest::addRow("F7 '%s'", qPrintable(w)) << Q::completeSearch(w);
        QTest::addRow("F10 name '%s'", qPrintable(w)) << Q::nameAndApplication(w, "");
        QTest::addRow("F10 application '%s'", qPrintable(w)) << Q::nameAndApplication("", w);
    }
    for (const char *number : {"0986", "0986 452", "5U0", "PH", "0 4", "9", "OC 9"})
        QTest::addRow("F9 '%s'", number) << Q::advancedFactoryNumber(QString::fromUtf8(number));
    // Factory numbers of rows all over the table: rare trigrams, held by a row or two.
    for (const int row : {700, 1500, 5000, 9000, 13000, 17000}) {
        // The first word of that row's factory number.
        const QString number = m_sample.text(row, m_sample.field("NUMFAB")).section(u' ', 0, 0);
        QTest::addRow("F9 row %d '%s'", row, qPrintable(number))
            << Q::advancedFactoryNumber(number);
        QTest::addRow("F7 row %d '%s'", row, qPrintable(number)) << Q::completeSearch(number);
    }
    QTest::addRow("F10 four fields") << Q::fourFields("FILTRO", "GOL", "WEGA", "0986");
    QTest::addRow("F10 four fields, group name only") << Q::fourFields("", "", "FRAS-LE", "");
    QTest::addRow("F10 four fields, number only") << Q::fourFields("", "", "", "52");
    // Each array holds group, maker and segment texts, with empty ones left out of the search.
    for (const auto &g : {std::array<const char *, 3>{"1", "", ""},
                          {"125", "01", ""},
                          {"", "", "003"},
                          {"", "0", "1"},
                          {"9", "9", "9"}})
        QTest::addRow("groups '%s' '%s' '%s'", g[0], g[1], g[2]) << Q::groups(g[0], g[1], g[2]);
    for (const int days : {0, 30, 90, 400})
        QTest::addRow("new items %d days", days) << Q::newItems(QDate(2026, 12, 1).addDays(-days));
}

void TestProductSearch::sameRowsAsSqliteOnASampleCatalogue()
{
    QFETCH(SearchQuery, query);
    // Never built, so it scans. Each row compares both this search and the shared indexed one with
    // SQLite.
    const ProductSearch scanning(m_sample);
    const std::vector<quint32> expected = sqliteRows(m_sampleSql, m_sampleOrder, query);
    QCOMPARE(m_sampleIndexed->filter(m_sampleOrder, query), expected);
    QCOMPARE(scanning.filter(m_sampleOrder, query), expected);
}

QTEST_GUILESS_MAIN(TestProductSearch)
#include "tst_productsearch.moc"
