/*
 * Generates a sample catalogue three times in initTestCase and then checks the written files from
 * the outside: twice with seed 7 into separate folders and once with seed 8. Each test reloads
 * tables through the shared schemas with loadFile, deciphers the enciphered fields with the same
 * edition, and checks row counts, ordering, value patterns and the references between tables.
 * Other tests check photos, logos and the advertisement image. Every test after initTestCase reads
 * only these folders and the summary and progress lines of the first run, so initTestCase must
 * have completed before any of them runs. The last test checks that bad options throw before
 * anything is written.
 */
#include "samplecatalogue.h"
#include "testfiles.h"

#include "catalog/photocipher.h"
#include "data/accounts.h"
#include "data/cripto.h"
#include "data/error.h"
#include "data/folders.h"
#include "data/funcoes.h"
#include "data/table.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "data/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorpex;

namespace {

// Passed to the generator in initTestCase and used again by the tests as expected counts, so
// changing one changes both sides.
constexpr int Products = 300;
constexpr int Stores = 3;
// The edition is used both to generate the catalogue and to decipher or decrypt what it wrote; the
// two must match or every deciphered value becomes meaningless.
const QString Edition = QStringLiteral("VR");

// Looks up the schema by file name and throws Error when there is none. It builds an empty table
// named after the schema, applies the field layout, and then loads the file. Every file, whether
// its schema puts it in the catalogue or the user folder, is read from the catalogue folder of the
// given program directory for this edition.
std::unique_ptr<Table> loadFile(const QString &programDir, const QString &fileName)
{
    const TableSchema *schema = findSchemaByFile(fileName);
    if (!schema)
        throw Error(QStringLiteral("no schema for %1").arg(fileName));
    auto table = std::make_unique<Table>(schema->name);
    applySchema(*table, *schema);
    TableFile::load(*table, Folders::file(Folders(programDir, QString(), Edition).catalogue(), fileName));
    return table;
}

// The deciphered value of a field, for the fields the schema marks as enciphered.
QString plain(const Table &t, int row, const char *field)
{
    return decipher(t.text(row, t.field(QLatin1String(field))), Edition);
}

// The stored text exactly as read, without deciphering; comparing it with plain shows whether a
// value was actually enciphered.
QString text(const Table &t, int row, const char *field)
{
    return t.text(row, t.field(QLatin1String(field)));
}

// Schemas without a file name, or in another folder, are skipped, so this yields the rows for the
// per-file data-driven tests.
QStringList storedFiles()
{
    QStringList files;
    for (const TableSchema &s : tableSchemas())
        if (!s.fileName.isEmpty() && (s.folder == TableFolder::Catalogue || s.folder == TableFolder::User))
            files << s.fileName;
    return files;
}

} // namespace

// Its slots check the sample catalogue written in initTestCase, so every check sees the same three
// generated folders.
class TestSampleCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyFileLoadsInActiveIndexOrder_data();
    void everyFileLoadsInActiveIndexOrder();
    void sameSeedGivesSameRows_data();
    void sameSeedGivesSameRows();
    void otherSeedGivesOtherCatalogue();
    void encipheredFieldsHoldPlausibleValues_data();
    void encipheredFieldsHoldPlausibleValues();
    void everyProductHasOnePriceRowPerStore();
    void productsSpanSeveralRowsWithOneCode();
    void relatedItemsPointToOtherProducts_data();
    void relatedItemsPointToOtherProducts();
    void bothSimilarTablesHoldTheSamePairs();
    void accountSettingsAndCustomersAgree();
    void paymentTermsAreConsistent();
    void advertisementDeciphersAndRepeats();
    void photosAndLogos();
    void badOptionsAreRefused_data();
    void badOptionsAreRefused();

private:
    // Output of seed 7, with progress lines captured; most tests read only this folder.
    QTemporaryDir m_first;
    // The same options and seed as m_first, generated again so that determinism can be checked
    // file by file and byte by byte.
    QTemporaryDir m_second;
    // Seed 8, otherwise identical, so that a difference can only come from the seed.
    QTemporaryDir m_otherSeed;
    // Filled only by the first generation; its rowsPerFile is compared with what is actually
    // loaded.
    SampleSummary m_summary;
    // Progress lines of the first run only; tests count lines in it, so a duplicate report for one
    // file would fail them.
    QStringList m_progress;
};

void TestSampleCatalogue::initTestCase()
{
    // Fails at once when a temporary folder cannot be created, before any generation writes to an
    // invalid path.
    QVERIFY(m_first.isValid() && m_second.isValid() && m_otherSeed.isValid());
    SampleOptions options;
    options.edition = Edition;
    options.products = Products;
    options.stores = Stores;
    options.seed = 7;
    options.outDir = m_first.path();
    options.progress = [this](const QString &line) { m_progress << line; };
    m_summary = generateSampleCatalogue(options);

    // The callback is cleared before the second and third runs, so m_progress holds one run's
    // lines and the counts of one line per file stay exact.
    options.progress = nullptr;
    options.outDir = m_second.path();
    generateSampleCatalogue(options);
    options.seed = 8;
    options.outDir = m_otherSeed.path();
    generateSampleCatalogue(options);
}

void TestSampleCatalogue::everyFileLoadsInActiveIndexOrder_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("mustHaveRows");
    // The user files a fresh installation needs filled; orders, quotations and the like start empty.
    const QStringList filledUserFiles = {"MAIN.FDS", "CLIENTE.FDS", "CONTAS.FDS", "USUARIOS.FDS"};
    for (const TableSchema &s : tableSchemas()) {
        if (s.fileName.isEmpty() || (s.folder != TableFolder::Catalogue && s.folder != TableFolder::User))
            continue;
        // Catalogue files must always have rows; user files must have them only when they are
        // listed above.
        const bool filled = s.folder == TableFolder::Catalogue || filledUserFiles.contains(s.fileName);
        QTest::newRow(qPrintable(s.fileName)) << s.fileName << filled;
    }
}

void TestSampleCatalogue::everyFileLoadsInActiveIndexOrder()
{
    QFETCH(QString, fileName);
    QFETCH(bool, mustHaveRows);
    const std::unique_ptr<Table> t = loadFile(m_first.path(), fileName);
    // A file missing from the summary gets -1, which no real row count equals, so it fails instead
    // of passing silently.
    QCOMPARE(t->physicalRowCount(), m_summary.rowsPerFile.value(fileName, -1));
    QVERIFY(m_progress.contains(QStringLiteral("%1: %2 registros").arg(fileName).arg(t->physicalRowCount())));
    if (mustHaveRows)
        QVERIFY(t->physicalRowCount() > 0);

    // Files whose schema has no active index have no ordering to check.
    const QString active = findSchemaByFile(fileName)->activeIndex;
    if (active.isEmpty())
        return;
    // Ties keep their stored order, so the index order is the stored order exactly when
    // the rows were written sorted.
    const std::vector<quint32> &order = t->indexOrder(active);
    // Any position where the index order differs from the stored position means the generator
    // wrote that row out of sort order.
    for (std::size_t i = 0; i < order.size(); ++i)
        QVERIFY2(order[i] == i, qPrintable(QStringLiteral("row %1 out of order").arg(i)));
}

void TestSampleCatalogue::sameSeedGivesSameRows_data()
{
    QTest::addColumn<QString>("fileName");
    for (const QString &f : storedFiles())
        QTest::newRow(qPrintable(f)) << f;
}

// Compares the null flag and the value of every stored field in every row, so any difference
// between two runs with the same seed fails on its exact row and field.
void TestSampleCatalogue::sameSeedGivesSameRows()
{
    QFETCH(QString, fileName);
    const std::unique_ptr<Table> a = loadFile(m_first.path(), fileName);
    const std::unique_ptr<Table> b = loadFile(m_second.path(), fileName);
    QCOMPARE(a->physicalRowCount(), b->physicalRowCount());
    for (int row = 0; row < a->physicalRowCount(); ++row) {
        for (int f = 0; f < a->storedFieldCount(); ++f) {
            QCOMPARE(a->isNull(row, f), b->isNull(row, f));
            QCOMPARE(a->value(row, f), b->value(row, f));
        }
    }
}

void TestSampleCatalogue::otherSeedGivesOtherCatalogue()
{
    // Compares the raw text of one field over the rows both tables have and passes when more than
    // half differ. With 300 rows in common, at least 151 must differ, so a few coincidental
    // matches are tolerated.
    const auto differs = [this](const QString &fileName, const char *field) {
        const std::unique_ptr<Table> a = loadFile(m_first.path(), fileName);
        const std::unique_ptr<Table> c = loadFile(m_otherSeed.path(), fileName);
        const int rows = std::min(a->physicalRowCount(), c->physicalRowCount());
        int different = 0;
        for (int row = 0; row < rows; ++row)
            different += text(*a, row, field) != text(*c, row, field);
        return different > rows / 2;
    };
    QVERIFY(differs("PRODUTO.FDS", "ESPECIF"));
    QVERIFY(differs("PARPR.FDS", "PC_BT"));
}

void TestSampleCatalogue::encipheredFieldsHoldPlausibleValues_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern"); // of the deciphered text
    QTest::addColumn<bool>("positive");   // a number above zero

    // Digits, a comma and two decimals, for example "12,34".
    const QString money = QStringLiteral("^\\d+,\\d{2}$");
    // Either empty or a money value, for columns that are filled only on some rows.
    const QString optionalMoney = QStringLiteral("^(\\d+,\\d{2})?$");
    // A whole number optionally followed by a comma and one decimal digit.
    const QString balance = QStringLiteral("^\\d+(,\\d)?$");
    // One or two digits, optionally followed by a comma and decimals, so values of 100 or more
    // fail.
    const QString percent = QStringLiteral("^\\d{1,2}(,\\d+)?$");
    QTest::newRow("PARPR PC_AT") << "PARPR.FDS" << "PC_AT" << money << true;
    QTest::newRow("PARPR PC_VA") << "PARPR.FDS" << "PC_VA" << money << true;
    QTest::newRow("PARPR PC_BT") << "PARPR.FDS" << "PC_BT" << money << true;
    QTest::newRow("PARPR PC_AT_PR") << "PARPR.FDS" << "PC_AT_PR" << optionalMoney << false;
    QTest::newRow("PARPR PC_BT_PR") << "PARPR.FDS" << "PC_BT_PR" << optionalMoney << false;
    QTest::newRow("PARPR EO") << "PARPR.FDS" << "EO" << "^[*!]?$" << false;
    QTest::newRow("PARPR CA") << "PARPR.FDS" << "CA" << "^[ABC]$" << false;
    QTest::newRow("PARPR SD") << "PARPR.FDS" << "SD" << balance << false;
    QTest::newRow("PARPR SDT") << "PARPR.FDS" << "SDT" << balance << false;
    QTest::newRow("PARPR LC") << "PARPR.FDS" << "LC" << "^[A-Z]\\d$" << false;
    QTest::newRow("CDVF CDC") << "CDVF.FDS" << "CDC" << "^\\d+$" << true;
    QTest::newRow("CDVF STS") << "CDVF.FDS" << "STS" << "^00[13]$" << false;
    QTest::newRow("CDVF ECL") << "CDVF.FDS" << "ECL" << "^[A-Z]{2}$" << false;
    QTest::newRow("CDVF PC3") << "CDVF.FDS" << "PC3" << percent << false;
    QTest::newRow("CDVF PC7DD") << "CDVF.FDS" << "PC7DD" << "^\\d+$" << true;
    QTest::newRow("CDVF TP_PAGAMENTO") << "CDVF.FDS" << "TP_PAGAMENTO" << "^[VPF]$" << false;
    QTest::newRow("POLCOM CDP") << "POLCOM.FDS" << "CDP" << "^(01|02|03|06|11)$" << false;
    QTest::newRow("POLCOM FXF") << "POLCOM.FDS" << "FXF" << "^\\d+$" << false;
    QTest::newRow("POLCOM PRD") << "POLCOM.FDS" << "PRD" << percent << true;
    QTest::newRow("MAIN MODOPRECO") << "MAIN.FDS" << "MODOPRECO" << "^N$" << false;
    QTest::newRow("CONTAS RAZAO") << "CONTAS.FDS" << "RAZAO" << "^[A-ZÀ-Ú][A-ZÀ-Ú0-9 ]+$" << false;
    QTest::newRow("CONTAS CHAVE") << "CONTAS.FDS" << "CHAVE" << "^[A-Z0-9]{42}$" << false;
    QTest::newRow("CONTAS PRINCIPAL") << "CONTAS.FDS" << "PRINCIPAL" << "^[01]$" << false;
}

// Each row checks one column of one file. Every deciphered value must match the pattern, and when
// positive is set, its numeric value must be above zero.
void TestSampleCatalogue::encipheredFieldsHoldPlausibleValues()
{
    QFETCH(QString, fileName);
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    QFETCH(bool, positive);
    const std::unique_ptr<Table> t = loadFile(m_first.path(), fileName);
    const int f = t->field(field);
    // The column must be marked enciphered in the schema; otherwise deciphering it would prove
    // nothing.
    QVERIFY(findSchemaByFile(fileName)->fieldDef(field)->enciphered);
    const QRegularExpression re(pattern);
    int stored = 0, changed = 0;
    for (int row = 0; row < t->physicalRowCount(); ++row) {
        const QString raw = t->text(row, f);
        const QString value = decipher(raw, Edition);
        QVERIFY2(re.match(value).hasMatch(), qPrintable(QStringLiteral("row %1: '%2'").arg(row).arg(value)));
        if (positive)
            QVERIFY2(decipherNumber(raw, Edition) > 0, qPrintable(value));
        // Only non-empty values are counted. A value is counted as changed when its stored text
        // differs from its deciphered text.
        if (!value.isEmpty()) {
            ++stored;
            changed += raw != value;
        }
    }
    // At least one non-empty value is required, so a column left empty everywhere cannot pass on
    // the pattern alone.
    QVERIFY(stored > 0);
    QVERIFY2(changed > 0, "values are stored in plain text");
}

// Gathers the product codes, store codes and store/location pairs first, then walks every price
// row, checking that it references them and that its prices are internally consistent.
void TestSampleCatalogue::everyProductHasOnePriceRowPerStore()
{
    const std::unique_ptr<Table> products = loadFile(m_first.path(), "PRODUTO.FDS");
    const std::unique_ptr<Table> prices = loadFile(m_first.path(), "PARPR.FDS");
    const std::unique_ptr<Table> stores = loadFile(m_first.path(), "LOJAS.FDS");
    const std::unique_ptr<Table> locations = loadFile(m_first.path(), "LOCAL.FDS");

    QSet<QString> codes, storeCodes, storeLocations;
    for (int r = 0; r < products->physicalRowCount(); ++r)
        codes << text(*products, r, "CODIGO");
    for (int r = 0; r < stores->physicalRowCount(); ++r)
        storeCodes << text(*stores, r, "CODLOJA");
    for (int r = 0; r < locations->physicalRowCount(); ++r)
        storeLocations << text(*locations, r, "LOJA") + u'/' + text(*locations, r, "LOCAL");
    QCOMPARE(storeCodes.size(), Stores);
    QVERIFY(storeCodes.contains("01"));

    QSet<QString> pairs;
    QHash<QString, double> balanceSum, allStores;
    int promoted = 0;
    for (int r = 0; r < prices->physicalRowCount(); ++r) {
        const QString code = text(*prices, r, "CODIGO");
        const QString store = text(*prices, r, "LA");
        QVERIFY2(codes.contains(code), qPrintable(code));
        QVERIFY2(storeCodes.contains(store), qPrintable(store));
        // The product code and store code joined form the key, so a second row for the same
        // product in the same store fails here.
        QVERIFY2(!pairs.contains(code + store), qPrintable(code + u' ' + store));
        pairs << code + store;
        QVERIFY(storeLocations.contains(store + u'/' + plain(*prices, r, "LC")));

        const double wholesale = decipherNumber(text(*prices, r, "PC_AT"), Edition);
        const double retail = decipherNumber(text(*prices, r, "PC_VA"), Edition);
        const double gross = decipherNumber(text(*prices, r, "PC_BT"), Edition);
        // Each row's prices must be positive and must not decrease across the three columns in
        // this order.
        QVERIFY(wholesale > 0 && wholesale <= retail && retail <= gross);
        // A marked item is priced from the promotional columns, so those must be filled.
        const bool marked = !plain(*prices, r, "EO").isEmpty();
        // The three promotional columns must be positive exactly on marked rows and zero or empty
        // on all others.
        for (const char *promo : {"PC_AT_PR", "PC_VA_PR", "PC_BT_PR"}) {
            const double value = decipherNumber(text(*prices, r, promo), Edition);
            QCOMPARE(value > 0, marked);
        }
        if (marked) {
            ++promoted;
            QVERIFY(decipherNumber(text(*prices, r, "PC_AT_PR"), Edition) <= wholesale);
        }
        // The balances are summed over the stores. The total column is overwritten on each row, so
        // the value kept for a product comes from the last of its price rows.
        balanceSum[code] += decipherNumber(text(*prices, r, "SD"), Edition);
        allStores[code] = decipherNumber(text(*prices, r, "SDT"), Edition);
        for (const char *flag : {"INV", "BLDES", "BLVENDA"})
            QVERIFY(QStringList({"S", "N"}).contains(text(*prices, r, flag)));
    }
    QCOMPARE(codes.size(), Products);
    // With 300 products and 3 stores, there must be exactly 900 rows.
    QCOMPARE(prices->physicalRowCount(), Products * Stores);
    // Fewer than one price row in five may be promoted, so fewer than 180 of the 900.
    QVERIFY(promoted > 0 && promoted < prices->physicalRowCount() / 5);
    for (const QString &code : codes)
        QVERIFY2(qFuzzyCompare(1.0 + balanceSum.value(code), 1.0 + allStores.value(code)), qPrintable(code));
}

void TestSampleCatalogue::productsSpanSeveralRowsWithOneCode()
{
    const std::unique_ptr<Table> t = loadFile(m_first.path(), "PRODUTO.FDS");
    // Five digits, a dot and two digits, for example "01234.56".
    const QRegularExpression codeMask(QStringLiteral("^\\d{5}\\.\\d{2}$"));
    QHash<QString, QList<int>> rowsOf;
    QString previous;
    QDateTime newest;
    for (int r = 0; r < t->physicalRowCount(); ++r) {
        const QString code = text(*t, r, "CODIGO");
        QVERIFY2(codeMask.match(code).hasMatch(), qPrintable(code));
        // The rows of one product follow each other.
        QVERIFY(code == previous || !rowsOf.contains(code));
        previous = code;
        rowsOf[code] << r;
        const QString description = text(*t, r, "ESPECIF");
        QVERIFY(!description.isEmpty() && description == description.toUpper());
        QVERIFY(!text(*t, r, "APLICAC").isEmpty());
        // Tracks the latest registration date over all rows; the recent count below is measured
        // against it.
        newest = std::max(newest, t->dateTime(r, t->field("DATACAD")));
    }
    QCOMPARE(rowsOf.size(), Products);

    int spread = 0, recent = 0;
    for (const QList<int> &rows : std::as_const(rowsOf)) {
        // Up to three rows per product. Rows sharing a code must agree on the four copied fields
        // and must differ in their application text.
        QVERIFY(rows.size() <= 3);
        if (rows.size() > 1) {
            ++spread;
            QSet<QString> applications;
            for (int r : rows) {
                for (const char *f : {"ESPECIF", "GRUPO", "NUMFAB", "GRUSUB"})
                    QCOMPARE(text(*t, r, f), text(*t, rows.first(), f));
                applications << text(*t, r, "APLICAC");
            }
            // Each row of a spread product has a different application, so the set has as many
            // entries as rows.
            QCOMPARE(applications.size(), rows.size());
        }
        // A product counts as recent when its first row was registered within 90 days of the
        // newest date.
        recent += t->dateTime(rows.first(), t->field("DATACAD")).daysTo(newest) <= 90;
    }
    // About one product in six.
    QVERIFY2(spread > Products / 12 && spread < Products / 3, qPrintable(QString::number(spread)));
    // The new-products list has something to show, but not everything.
    QVERIFY(recent > 0 && recent < Products / 2);
}

void TestSampleCatalogue::relatedItemsPointToOtherProducts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("productField");
    QTest::addColumn<QString>("itemField");        // another product, or empty
    QTest::addColumn<QString>("descriptionField"); // that product's description
    // The least rows per product expected, as a ratio; for example, 0.8 with 300 products requires
    // at least 240 rows.
    QTest::addColumn<double>("perProduct");        // rows per product, at least

    QTest::newRow("factory numbers") << "NUMFAB.FDS" << "CODIGO" << "" << "" << 3.0;
    QTest::newRow("similar") << "CESIMIL.FDS" << "CODIGO" << "CODSIMILA" << "ESPECIF" << 1.0;
    QTest::newRow("similar, optimised") << "SIMILARIDADES.FDS" << "CODORIGINAL" << "CODSIMILA" << "ESPECIF" << 1.0;
    QTest::newRow("suggested") << "SUGESTOES.FDS" << "COMPRADO" << "SUGERIDO" << "ESPECIF_SUGERIDO" << 0.8;
}

void TestSampleCatalogue::relatedItemsPointToOtherProducts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, productField);
    QFETCH(QString, itemField);
    QFETCH(QString, descriptionField);
    QFETCH(double, perProduct);
    const std::unique_ptr<Table> products = loadFile(m_first.path(), "PRODUTO.FDS");
    const std::unique_ptr<Table> t = loadFile(m_first.path(), fileName);
    QHash<QString, QString> description;
    for (int r = 0; r < products->physicalRowCount(); ++r)
        description.insert(text(*products, r, "CODIGO"), text(*products, r, "ESPECIF"));

    const int fProduct = t->field(productField);
    for (int r = 0; r < t->physicalRowCount(); ++r) {
        const QString product = t->text(r, fProduct);
        QVERIFY2(description.contains(product), qPrintable(product));
        // With no item column, only the product reference is checked.
        if (itemField.isEmpty())
            continue;
        const QString item = t->text(r, t->field(itemField));
        QVERIFY2(description.contains(item), qPrintable(item));
        // The related item must be another product, never the product itself.
        QVERIFY(item != product);
        // The description stored with the item must equal that product's text in the product
        // table.
        QCOMPARE(t->text(r, t->field(descriptionField)), description.value(item));
    }
    QVERIFY(t->physicalRowCount() >= perProduct * Products);
}

void TestSampleCatalogue::bothSimilarTablesHoldTheSamePairs()
{
    const std::unique_ptr<Table> full = loadFile(m_first.path(), "CESIMIL.FDS");
    const std::unique_ptr<Table> optimised = loadFile(m_first.path(), "SIMILARIDADES.FDS");
    QStringList a, b;
    for (int r = 0; r < full->physicalRowCount(); ++r)
        a << text(*full, r, "CODIGO") + u'>' + text(*full, r, "CODSIMILA") + u'|' + text(*full, r, "GRUPO");
    for (int r = 0; r < optimised->physicalRowCount(); ++r)
        b << text(*optimised, r, "CODORIGINAL") + u'>' + text(*optimised, r, "CODSIMILA") + u'|'
                 + text(*optimised, r, "GRUPO");
    QCOMPARE(a, b);
}

void TestSampleCatalogue::accountSettingsAndCustomersAgree()
{
    const std::unique_ptr<Table> accounts = loadFile(m_first.path(), "CONTAS.FDS");
    const std::unique_ptr<Table> customers = loadFile(m_first.path(), "CLIENTE.FDS");
    const std::unique_ptr<Table> conditions = loadFile(m_first.path(), "CDVF.FDS");
    const std::unique_ptr<Table> policies = loadFile(m_first.path(), "POLCOM.FDS");
    const std::unique_ptr<Table> settings = loadFile(m_first.path(), "MAIN.FDS");
    const std::unique_ptr<Table> users = loadFile(m_first.path(), "USUARIOS.FDS");

    QSet<QString> customerCodes, conditionCodes;
    QHash<QString, QString> cnpjOf, statusOf;
    for (int r = 0; r < customers->physicalRowCount(); ++r) {
        // The customer code is stored as a number and turned into integer text, for example 15.0
        // into "15", so that it compares with the deciphered codes in the other tables.
        const QString code = QString::number(qint64(customers->real(r, customers->field("CODIGO"))));
        customerCodes << code;
        // The tax number is reduced to its digits before isCNPJ checks it and before it is
        // compared with the account's.
        cnpjOf.insert(code, text(*customers, r, "CGC").remove(QRegularExpression(QStringLiteral("\\D"))));
        QVERIFY(isCNPJ(cnpjOf.value(code)));
    }
    for (int r = 0; r < conditions->physicalRowCount(); ++r) {
        conditionCodes << plain(*conditions, r, "CDC");
        statusOf.insert(plain(*conditions, r, "CDC"), plain(*conditions, r, "STS"));
    }
    QVERIFY(customerCodes.size() >= 20);
    // The sets must be equal: every customer has a condition and every condition belongs to a
    // customer; duplicate codes collapse in the sets.
    QCOMPARE(conditionCodes, customerCodes);
    // At least one customer must have status "003", while the principal account must have "001"
    // below.
    QVERIFY(statusOf.values().contains("003"));
    for (int r = 0; r < policies->physicalRowCount(); ++r)
        QVERIFY(customerCodes.contains(plain(*policies, r, "CDC")));

    // One principal account, a customer of the catalogue whose prices are visible.
    int principals = 0;
    for (int r = 0; r < accounts->physicalRowCount(); ++r)
        principals += plain(*accounts, r, "PRINCIPAL") == u"1";
    QCOMPARE(principals, 1);
    QVERIFY(accounts->physicalRowCount() >= 2);
    // The principal account as Accounts reads it, which must be the row counted above and must
    // match that customer's tax number and status.
    const std::optional<AccountRecord> account = Accounts::principal(*accounts, Edition);
    QVERIFY(account.has_value());
    QVERIFY(customerCodes.contains(account->codigo));
    QCOMPARE(statusOf.value(account->codigo), QString("001"));
    QCOMPARE(account->tipo, QString("1"));
    QVERIFY(isCNPJ(account->cnpjCpf));
    QCOMPARE(account->cnpjCpf, cnpjOf.value(account->codigo));
    QCOMPARE(account->chave.size(), 42);

    // The settings record leaves the identity to the account and bills at store 01.
    QCOMPARE(settings->physicalRowCount(), 1);
    // These settings fields are empty in their stored form, and the next group is empty after
    // deciphering.
    for (const char *field : {"CODIGO", "CNPJ", "FIRSTURLEXE", "SECONDURLEXE"})
        QVERIFY2(text(*settings, 0, field).isEmpty(), field);
    for (const char *field : {"RAZAO", "TIPOUSU", "STATUS", "NOMEUSU", "NOMETRANSM", "FONETRANSM", "EMAILTRANS"})
        QVERIFY2(plain(*settings, 0, field).isEmpty(), field);
    // The billing store is 1, the margin 0, and the tax rate above 0.
    QCOMPARE(settings->real(0, settings->field("IDEMPFAT")), 1.0);
    QCOMPARE(settings->real(0, settings->field("MARGEM")), 0.0);
    QVERIFY(settings->real(0, settings->field("ICMSSAI")) > 0);

    QVERIFY(users->physicalRowCount() >= 2);
    // Every user row has an empty password field.
    for (int r = 0; r < users->physicalRowCount(); ++r)
        QVERIFY(text(*users, r, "SENHA").isEmpty());
}

void TestSampleCatalogue::paymentTermsAreConsistent()
{
    const std::unique_ptr<Table> terms = loadFile(m_first.path(), "POLPRAZO.FDS");
    const std::unique_ptr<Table> bands = loadFile(m_first.path(), "PRAZOS.FDS");
    const std::unique_ptr<Table> forms = loadFile(m_first.path(), "FORMAS.FDS");
    const std::unique_ptr<Table> delivery = loadFile(m_first.path(), "TENTREGA.FDS");
    const auto integer = [](const Table &t, int r, const char *f) { return t.integer(r, t.field(QLatin1String(f))); };

    QSet<QString> kinds;
    for (int r = 0; r < terms->physicalRowCount(); ++r) {
        // Instalment count, days to the first instalment, and days between instalments.
        const qint64 n = integer(*terms, r, "NUMPARC");
        const qint64 first = integer(*terms, r, "DIASPRIMEI");
        const qint64 interval = integer(*terms, r, "DIASENTPAR");
        const QString form = text(*terms, r, "DESCFORVORPEX");
        // Every form description must map to a legacy code above zero, and there must be four
        // distinct descriptions in all.
        QVERIFY2(GetCodFormaLegado(form) > 0, qPrintable(form));
        kinds << form;
        // Rows without instalments must have an average term of 0 and skip the day checks.
        if (n == 0) {
            QCOMPARE(integer(*terms, r, "PRAZOMEDIO"), 0);
            continue;
        }
        // The instalment days must be accepted when an order closes: none zero, all different.
        QVERIFY(first > 0);
        QVERIFY(n == 1 || interval > 0);
        // The average term is the first day plus half the span of the remaining instalments. For
        // example, 3 instalments starting at day 30, every 30 days, give 30 + 2·30/2 = 60.
        QCOMPARE(double(integer(*terms, r, "PRAZOMEDIO")), first + (n - 1) * interval / 2.0);
    }
    QCOMPARE(kinds.size(), 4);

    // Bands: ascending and contiguous, the allowed term growing with the order value.
    for (int r = 1; r < bands->physicalRowCount(); ++r) {
        // Each band starts one cent after the previous band ends; for example, a band ending at
        // 500.00 must be followed by one starting at 500.01.
        QCOMPARE(bands->real(r, bands->field("DE")), bands->real(r - 1, bands->field("ATE")) + 0.01);
        // The average term never falls as the bands rise.
        QVERIFY(integer(*bands, r, "PRAZOMEDIO") >= integer(*bands, r - 1, "PRAZOMEDIO"));
    }

    for (int r = 0; r < forms->physicalRowCount(); ++r)
        QCOMPARE(double(GetCodFormaLegado(text(*forms, r, "DESCRICAO"))), forms->real(r, forms->field("COD")));
    QStringList deliveryTypes;
    for (int r = 0; r < delivery->physicalRowCount(); ++r)
        deliveryTypes << text(*delivery, r, "DESCRICAO");
    QVERIFY(deliveryTypes.contains("Transportadora") && deliveryTypes.contains("Aereo"));
}

void TestSampleCatalogue::advertisementDeciphersAndRepeats()
{
    // Path of the advertisement file inside the ads folder for the given generation folder.
    const auto adOf = [](const QTemporaryDir &dir) {
        return Folders::file(Folders(dir.path(), QString(), Edition).ads(),
                             QStringLiteral("ANUNCIO.ms"));
    };
    const QImage ad = loadPhoto(adOf(m_first), Edition, QSize(1, 1));
    // The decrypted advertisement must be 800 by 450 pixels.
    QCOMPARE(ad.size(), QSize(800, 450));
    // Drawn in the edition's blue, with a white panel in the middle.
    const QColor corner = ad.pixelColor(4, 4);
    // The corner pixel must have more than 40 more blue than red, and the pixel at (400, 384) must
    // have a lightness above 230.
    QVERIFY(corner.blue() > corner.red() + 40);
    QVERIFY(ad.pixelColor(400, 384).lightness() > 230);

    QFile first(adOf(m_first)), second(adOf(m_second));
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // Both seed-7 runs must produce byte-identical files, and exactly one progress line must
    // mention this one.
    QCOMPARE(first.readAll(), second.readAll());
    QCOMPARE(m_progress.filter(QStringLiteral("ANUNCIO.ms")).size(), 1);
}

void TestSampleCatalogue::photosAndLogos()
{
    const auto photoFolder = [](const QTemporaryDir &dir) {
        return Folders(dir.path(), QString(), Edition).photos(Edition);
    };
    PhotoFolder folder(photoFolder(m_first));
    QSet<QString> expected; // every file the folder should hold

    const std::unique_ptr<Table> products = loadFile(m_first.path(), "PRODUTO.FDS");
    QSet<QString> codes;
    for (int r = 0; r < products->physicalRowCount(); ++r)
        codes.insert(text(*products, r, "CODIGO"));
    int withPhotos = 0, withSeveral = 0, withGap = 0;
    // For each product, the photo names the folder reports are counted and added to the expected
    // set. A "gap" is a product with a ".b.ms" photo but no ".a.ms" one.
    for (const QString &code : codes) {
        const QStringList photos = folder.ContarFotos(code);
        withPhotos += !photos.isEmpty();
        withSeveral += photos.size() > 1;
        withGap += photos.contains(code + ".b.ms") && !photos.contains(code + ".a.ms");
        for (const QString &name : photos)
            expected.insert(name);
    }
    // More than a quarter and fewer than half of the codes have photos, so between 76 and 149 when
    // there are 300 codes.
    QVERIFY2(withPhotos > codes.size() / 4 && withPhotos < codes.size() / 2, qPrintable(QString::number(withPhotos)));
    QVERIFY(withSeveral > 0);
    QVERIFY(withGap > 0);

    const std::unique_ptr<Table> groups = loadFile(m_first.path(), "GRUPOS.FDS");
    QVERIFY(groups->physicalRowCount() > 0);
    for (int r = 0; r < groups->physicalRowCount(); ++r) {
        // Each group's logo is named "FOR0" + group code + ".MS" and must be found in the folder.
        const QString logo = QStringLiteral("FOR0") + text(*groups, r, "CODIGO") + QStringLiteral(".MS");
        QVERIFY2(!folder.find(logo).isEmpty(), qPrintable(logo));
        expected.insert(logo);
    }

    const QStringList files = QDir(photoFolder(m_first)).entryList(QDir::Files);
    // The folder must hold exactly the product photos and logos gathered above, with no extra or
    // missing file.
    QCOMPARE(QSet<QString>(files.begin(), files.end()), expected);
    for (const QString &name : files) {
        const QString path = folder.path(name);
        const QByteArray plainBytes = DecryptImage(testfiles::readFile(path), Edition);
        // After decryption, each file must begin with the JPEG start-of-image marker and must
        // decode as a JPEG.
        QVERIFY2(plainBytes.startsWith("\xFF\xD8\xFF"), qPrintable(name));
        QImage image;
        QVERIFY2(image.loadFromData(plainBytes, "JPEG"), qPrintable(name));
        // Product photos, unlike logos, must be 400 by 300 pixels and between 12,000 and 100,000
        // bytes.
        if (!name.startsWith(QStringLiteral("FOR0"))) {
            QCOMPARE(image.size(), QSize(400, 300));
            // As large as a real photo of that size, not a flat drawing.
            QVERIFY2(plainBytes.size() > 12000 && plainBytes.size() < 100000, qPrintable(name));
        }
        // The file must have the same digest as its counterpart from the second seed-7 run.
        QCOMPARE(testfiles::digest(path), testfiles::digest(QDir(photoFolder(m_second)).filePath(name)));
    }
    QCOMPARE(m_progress.filter(QStringLiteral("Fotos: ")).size(), 1);
}

void TestSampleCatalogue::badOptionsAreRefused_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("products");
    QTest::addColumn<int>("stores");
    QTest::addColumn<bool>("withFolder");
    // The edition must be refused when given in lower case, as well as when there are no products,
    // no stores, 100 stores, or no output folder.
    QTest::newRow("unknown edition") << "vr" << 10 << 2 << true;
    QTest::newRow("no products") << "VR" << 0 << 2 << true;
    QTest::newRow("no store") << "ZL" << 10 << 0 << true;
    QTest::newRow("three-digit store") << "ZL" << 10 << 100 << true;
    QTest::newRow("no folder") << "VR" << 10 << 2 << false;
}

void TestSampleCatalogue::badOptionsAreRefused()
{
    QFETCH(QString, edition);
    QFETCH(int, products);
    QFETCH(int, stores);
    QFETCH(bool, withFolder);
    QTemporaryDir dir;
    SampleOptions options;
    options.edition = edition;
    options.products = products;
    options.stores = stores;
    // An empty path stands for no output folder.
    options.outDir = withFolder ? dir.path() : QString();
    QVERIFY_THROWS_EXCEPTION(Error, generateSampleCatalogue(options));
    // When a folder was given, the refusal must come before anything is written into it.
    QVERIFY(!withFolder || QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestSampleCatalogue)
#include "tst_samplecatalogue.moc"
