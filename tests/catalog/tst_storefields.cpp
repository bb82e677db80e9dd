/*
 * Checks the calculated fields that StoreFields installs on the product table, the result list,
 * the price table and the two similarity tables, which read enciphered per-store price rows of
 * TbParPr. initTestCase generates a 60-product, three-store sample catalogue, adds five products
 * whose price rows hold known plain values enciphered with the edition's key, and installs the
 * fields once. init resets the session state the fields read (order store, price table open,
 * similar filter, default store, user type) and drops cached calculations. Data-driven tests
 * compare each field with expected values, and one sweep compares every sample row with a direct
 * decipher of the same columns.
 */
#include "data/storefields.h"
#include "samplecatalogue.h"

#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/table.h"
#include "testsession.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

using namespace vorpex;

namespace {

// Edition key used both to encipher the test rows and by the TestSession, so the fields decipher
// what addPrice wrote.
const QString Edition = QStringLiteral("VR");

// Products added to the sample catalogue, with price rows whose values are known:
const QString P1 = QStringLiteral("90001.01"); // rows for the default store "01" and for "02"
const QString P2 = QStringLiteral("90002.01"); // rows for "03" and "02" only, "03" written first
const QString P3 = QStringLiteral("90003.01"); // no price row at all
// Two codes equal but for the case of a letter: "01" has a row of the upper-case one only,
// "02" of the lower-case one only.
const QString P4Upper = QStringLiteral("90004.0A");
const QString P4Lower = QStringLiteral("90004.0a");

// The 17 calculated fields of the product table and the result list; productFields checks that
// each expectation covers every one of them.
const QStringList ProductFields = {"SomaSaldo",  "SaldoLoja",  "PreAta",         "PreAtaPro",    "PreVar",
                                   "PreVarPro",  "PreBru",     "PreBruPro",      "Exp_OkLoja",   "LocalLoja",
                                   "QtdPedLoja", "DtPedLoja",  "QtdEntLoja",     "DtEntLoja",    "InventarioLoja",
                                   "BloqDescLoja", "BloqVendaLoja"};
// The six price fields, the ones the result list can hide from a blocked customer.
const QStringList PriceFields = {"PreAta", "PreAtaPro", "PreVar", "PreVarPro", "PreBru", "PreBruPro"};

// Plain values of a price row; a null QVariant writes a null field.
using Values = QVariantMap;

// Builds a row of storedFieldCount nulls, fills the named fields and appends it, returning its row
// id. Fields not named stay null.
int addRow(Table &t, const Values &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// Null stays null, so a price column can be written as a null field; anything else is enciphered
// from its string form.
QVariant enc(const QVariant &plain)
{
    return plain.isNull() ? QVariant() : QVariant(encipher(plain.toString(), Edition));
}

// A price row: the enciphered columns are given in plain text and enciphered here.
int addPrice(Table &prices, const QString &code, const QString &store, const Values &plain)
{
    // Columns stored enciphered. Any other column given, such as DTUENT, QTUENT, INV, BLDES or
    // BLVENDA, is written as a plain value.
    static const QStringList Enciphered = {"PC_AT", "PC_AT_PR", "PC_VA", "PC_VA_PR", "PC_BT",
                                           "PC_BT_PR", "EO", "CA", "SD", "SDT", "LC"};
    // CODIGO and LA, the store, are set first, so a key of the same name in plain would override
    // them.
    Values row{{"CODIGO", code}, {"LA", store}};
    for (auto it = plain.begin(); it != plain.end(); ++it)
        row[it.key()] = Enciphered.contains(it.key()) ? enc(it.value()) : it.value();
    return addRow(prices, row);
}

// Reads a field by name through the table, which runs the handler for a calculated field.
QVariant calc(const Table &t, int rowId, const QString &field)
{
    return t.value(rowId, t.field(field));
}

// Compares a value with the expected one; a null expectation asks for a null value.
bool same(const QVariant &actual, const QVariant &expected)
{
    // Null matches only null; an empty string or a zero does not count as null.
    if (expected.isNull() || actual.isNull())
        return expected.isNull() == actual.isNull();
    // A double expectation needs a double result of exactly that value, so a number returned as a
    // string or an int fails.
    if (expected.typeId() == QMetaType::Double)
        return actual.typeId() == QMetaType::Double && actual.toDouble() == expected.toDouble();
    return actual == expected;
}

// Value with its type name for failure messages, so 0 and "0" are told apart.
QString show(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : QStringLiteral("%1 (%2)").arg(v.toString(), v.typeName());
}

// Plain values of P1's row in the default store and in store "02".
const Values P1Store01 = {{"SD", "12,5"},        {"SDT", " 40,25 "},   {"PC_AT", "10,50"}, {"PC_AT_PR", "9,99"},
                          {"PC_VA", "11"},        {"PC_VA_PR", ""},     {"PC_BT", "13,2"},  {"PC_BT_PR", QVariant()},
                          {"EO", " *"},           {"CA", "B "},         {"LC", " A1"},      {"DTUENT", QDate(2024, 3, 5)},
                          {"QTUENT", 6.0},        {"DTUPED", QVariant()}, {"QTUPED", QVariant()},
                          {"INV", "S"},           {"BLDES", "S"},       {"BLVENDA", "N"}};
// Store "02" differs from "01" in every price, so a field reading the wrong store's row shows it.
// LC "C07" and INV " S" check the two-character and one-character cuts.
const Values P1Store02 = {{"SD", "3"},           {"SDT", "40,25"},     {"PC_AT", "20,00"}, {"PC_AT_PR", "18"},
                          {"PC_VA", "21"},        {"PC_VA_PR", "19,5"}, {"PC_BT", "25"},    {"PC_BT_PR", "22,5"},
                          {"EO", "!"},            {"CA", "A"},          {"LC", "C07"},      {"DTUENT", QDate(2024, 1, 2)},
                          {"QTUENT", 12.0},       {"DTUPED", QDate(2024, 2, 1)}, {"QTUPED", 4.0},
                          {"INV", " S"},          {"BLDES", "N"},       {"BLVENDA", "S"}};

// What the fields hold when the store has no price row; allStores is the SomaSaldo.
Values missingRow(double allStores, bool resultList)
{
    // Numbers 0, dates null, text fields empty and both block flags "N"; SomaSaldo still comes
    // from the product's rows in other stores.
    Values v = {{"SomaSaldo", allStores}, {"SaldoLoja", 0.0},    {"PreAta", 0.0},       {"PreAtaPro", 0.0},
                {"PreVar", 0.0},          {"PreVarPro", 0.0},    {"PreBru", 0.0},       {"PreBruPro", 0.0},
                {"Exp_OkLoja", ""},       {"LocalLoja", ""},     {"QtdPedLoja", 0.0},   {"DtPedLoja", QVariant()},
                {"QtdEntLoja", 0.0},      {"DtEntLoja", QVariant()}, {"InventarioLoja", ""},
                {"BloqDescLoja", "N"},    {"BloqVendaLoja", "N"}};
    if (resultList)
        v["QtdEntLoja"] = QVariant(); // the result list leaves the entry quantity empty
    return v;
}

} // namespace

class TestStoreFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void productFields_data();
    void productFields();
    void lookupIsExact();
    void orderStoreChangesProductTableOnly();
    void resultListHidesPricesFromBlockedCustomer_data();
    void resultListHidesPricesFromBlockedCustomer();
    void resultListFollowsCustomerRowAtOnce();
    void priceTableFields_data();
    void priceTableFields();
    void priceTableStoreName();
    void similarityFields_data();
    void similarityFields();
    void similarityTablesUseBillingStore();
    void priceTableNotOpen();
    void everySampleRowMatchesDirectReading();
    void cipherReadsAsDecipherNumber_data();
    void cipherReadsAsDecipherNumber();
    void similarFilterShowsOneRowPerRun_data();
    void similarFilterShowsOneRowPerRun();
    void similarFilterEvaluatedAgainShowsTheSame();

private:
    // Row id of the product whose CODIGO matches exactly, or -1 when there is none.
    int productRow(const QString &code) const { return m_dm->TbProdutos->findRow({"CODIGO"}, {code}); }
    // Row of TbCDVF for a customer with the given status, created on first use.
    int cdvfRow(const QString &status);
    // Sets IDEMPFAT on the settings record that TbMain currently stands on.
    void setIdempfat(double store);

    QTemporaryDir m_dir;
    std::unique_ptr<TestSession> m_session;
    TDmDados *m_dm = nullptr;
    Session &session() { return m_session->session; }
    // Row ids of P1's two price rows, kept for priceTableStoreName.
    int m_p1Store01 = -1;
    int m_p1Store02 = -1;
    QMap<QString, int> m_cdvfRows; // status -> TbCDVF row of a customer with that status
};

void TestStoreFields::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SampleOptions options;
    // 60 products and 3 stores; the row count checked in everySampleRowMatchesDirectReading relies
    // on the 60.
    options.products = 60;
    options.stores = 3;
    options.outDir = m_dir.filePath("programa");
    generateSampleCatalogue(options);

    m_session = std::make_unique<TestSession>(Edition);
    m_dm = &m_session->dm;
    m_dm->setProgramFolder(options.outDir);
    m_dm->setDocumentsFolder(m_dir.filePath("documentos"));
    // Cache off, so the catalogue is read from the files just generated.
    m_dm->setLoadCacheEnabled(false);
    m_dm->CarregarDados();
    // The sample's default store is "01", which every expectation below assumes.
    QCOMPARE(session().vLojaPadrao, QString("01"));

    TDmDados &dm = *m_dm;
    for (const QString &code : {P1, P2, P3, P4Upper, P4Lower}) {
        // Each added code must be new, so no lookup can hit a sample product.
        QCOMPARE(productRow(code), -1);
        addRow(*dm.TbProdutos, {{"CODIGO", code}, {"ESPECIF", "PRODUTO DE TESTE " + code}});
    }
    Table &prices = *dm.TbParPr;
    // P1's store "02" row is written before its "01" row, so a field that took the product's first
    // row instead of the store's would show 20 instead of 10.5.
    m_p1Store02 = addPrice(prices, P1, "02", P1Store02);
    m_p1Store01 = addPrice(prices, P1, "01", P1Store01);
    // P2 has rows in "03" and "02" only, so the default store finds none.
    addPrice(prices, P2, "03", {{"SD", "2"}, {"SDT", "7"}, {"PC_AT", "5"}, {"DTUENT", QDate(2024, 4, 4)}, {"QTUENT", 9.0},
                                {"BLDES", "S"}, {"BLVENDA", "S"}});
    addPrice(prices, P2, "02", {{"SD", "5"}, {"SDT", "5"}, {"PC_AT", "6"}, {"DTUENT", QDate(2024, 4, 5)}, {"QTUENT", 8.0},
                                {"BLDES", "S"}, {"BLVENDA", "S"}});

    // Each P4 spelling gets a row in one store only, with SDT 22 and 11, so lookups must match the
    // case of CODIGO exactly.
    addPrice(prices, P4Lower, "02", {{"SD", "2"}, {"SDT", "22"}, {"PC_AT", "2"}});
    addPrice(prices, P4Upper, "01", {{"SD", "1"}, {"SDT", "11"}, {"PC_AT", "1"}});

    // The result list lists every product, the added ones too.
    std::vector<quint32> all(std::size_t(dm.TbProdutos->physicalRowCount()));
    // Row ids 0 to n-1, so TbFiltro shows every physical product row, the added ones included.
    std::iota(all.begin(), all.end(), 0u);
    dm.TbFiltro->setRowIds(all);

    // Installed once, after all rows exist; init only resets the state the handlers read.
    session().storeFields().install();
}

void TestStoreFields::init()
{
    // Empty order store: the product table falls back to the default store.
    session().setLojaPedido(QString());
    session().storeFields().setPriceTableOpen(true);
    session().storeFields().setSimilarFilter(false);
    session().vLojaPadrao = QStringLiteral("01");
    // User type "3" never hides result-list prices; see the rows of
    // resultListHidesPricesFromBlockedCustomer_data.
    session().TipoUsu = QStringLiteral("3");
    // Otherwise values cached in a previous test would survive the session changes above.
    Table::invalidateCalculations();
}

int TestStoreFields::cdvfRow(const QString &status)
{
    // One customer per status, with customer codes 9990000, 9990001 and so on, so repeated calls
    // return the same row.
    if (!m_cdvfRows.contains(status))
        m_cdvfRows[status] = addRow(*m_dm->TbCDVF, {{"CDC", enc(QString::number(9990000 + m_cdvfRows.size()))},
                                                    {"STS", enc(status)}});
    return m_cdvfRows[status];
}

void TestStoreFields::setIdempfat(double store)
{
    Table &main = *m_dm->TbMain;
    main.setValue(main.currentRowId(), main.field("IDEMPFAT"), store);
}

// ---------------------------------------------------------------- product table and result list

void TestStoreFields::productFields_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<Values>("expected");

    // P1 in store "01": " 40,25 " and "12,5" read as 40.25 and 12.5, empty and null prices read 0,
    // EO and LC come trimmed, and null QTUPED and DTUPED give 0 and a null date.
    const Values found = {{"SomaSaldo", 40.25}, {"SaldoLoja", 12.5},  {"PreAta", 10.5},    {"PreAtaPro", 9.99},
                          {"PreVar", 11.0},     {"PreVarPro", 0.0},   {"PreBru", 13.2},    {"PreBruPro", 0.0},
                          {"Exp_OkLoja", "*"},  {"LocalLoja", "A1"},  {"QtdPedLoja", 0.0}, {"DtPedLoja", QVariant()},
                          {"QtdEntLoja", 6.0},  {"DtEntLoja", QDate(2024, 3, 5)},         {"InventarioLoja", "S"},
                          {"BloqDescLoja", "S"}, {"BloqVendaLoja", "N"}};
    // Each case runs on both tables; for a missing row the result list differs only in leaving
    // QtdEntLoja null.
    for (const QString table : {"TbProdutos", "TbFiltro"}) {
        const bool resultList = table == "TbFiltro";
        const QByteArray t = table.toLatin1();
        QTest::newRow((t + ": row for the store").constData()) << table << P1 << found;
        // SomaSaldo from the code's first row in CODIGO_LA order (store "02", not "03").
        QTest::newRow((t + ": row in other stores only").constData()) << table << P2 << missingRow(5.0, resultList);
        // With no row in any store, SomaSaldo is 0 as well.
        QTest::newRow((t + ": no price row at all").constData()) << table << P3 << missingRow(0.0, resultList);
    }
}

void TestStoreFields::productFields()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(Values, expected);
    const Table &t = *m_dm->table(table);
    const int row = productRow(code);
    QVERIFY(row >= 0);
    // Catches an expectation that leaves out a field, which would otherwise be compared with a
    // null.
    QCOMPARE(expected.size(), ProductFields.size());
    for (const QString &field : ProductFields) {
        const QVariant actual = calc(t, row, field);
        QVERIFY2(same(actual, expected.value(field)),
                 qPrintable(field + ": " + show(actual) + ", expected " + show(expected.value(field))));
    }
}

void TestStoreFields::lookupIsExact()
{
    const Table &products = *m_dm->TbProdutos;
    const int upper = productRow(P4Upper);
    const int lower = productRow(P4Lower);
    QVERIFY(upper >= 0 && lower >= 0 && upper != lower);
    // The upper-case code finds its own "01" row: PreAta 1, SomaSaldo 11.
    QCOMPARE(calc(products, upper, "PreAta").toDouble(), 1.0);
    QCOMPARE(calc(products, upper, "SomaSaldo").toDouble(), 11.0);
    // The "01" row belongs to the other spelling: no row, the all-store balance of its own.
    QCOMPARE(calc(products, lower, "PreAta").toDouble(), 0.0);
    QCOMPARE(calc(products, lower, "SomaSaldo").toDouble(), 22.0);
    QCOMPARE(calc(products, lower, "BloqVendaLoja").toString(), QString("N"));
    // With order store "02" the lower-case code finds its row and the upper-case one finds none,
    // while its SomaSaldo stays 11 from its "01" row.
    session().setLojaPedido("02");
    QCOMPARE(calc(products, lower, "PreAta").toDouble(), 2.0);
    QCOMPARE(calc(products, upper, "PreAta").toDouble(), 0.0);
    QCOMPARE(calc(products, upper, "SomaSaldo").toDouble(), 11.0);
}

void TestStoreFields::orderStoreChangesProductTableOnly()
{
    // setLojaPedido moves the product table to the order's store at once, while the result list
    // keeps the default store.
    const Table &products = *m_dm->TbProdutos;
    const Table &browse = *m_dm->TbFiltro;
    const int row = productRow(P1);
    QCOMPARE(session().lojaProdutos(), QString("01"));
    QCOMPARE(calc(products, row, "PreAta").toDouble(), 10.5);

    // The same row read again, without moving: the order's store shows at once.
    session().setLojaPedido("02");
    QCOMPARE(session().vLojaPedido(), QString("02"));
    QCOMPARE(session().lojaProdutos(), QString("02"));
    QCOMPARE(calc(products, row, "PreAta").toDouble(), 20.0);
    QCOMPARE(calc(products, row, "SaldoLoja").toDouble(), 3.0);
    QCOMPARE(calc(products, row, "PreVarPro").toDouble(), 19.5);
    QCOMPARE(calc(products, row, "LocalLoja").toString(), QString("C0")); // two characters
    QCOMPARE(calc(products, row, "BloqVendaLoja").toString(), QString("S"));
    QCOMPARE(calc(products, row, "InventarioLoja").toString(), QString(" ")); // INV as stored, one character
    QCOMPARE(calc(products, row, "DtPedLoja").toDate(), QDate(2024, 2, 1));
    // The result list still reads store "01": 10.5 and 12.5.
    QCOMPARE(calc(browse, row, "PreAta").toDouble(), 10.5);
    QCOMPARE(calc(browse, row, "SaldoLoja").toDouble(), 12.5);

    // A store without a row for the product: all-store balance only, not blocked.
    session().setLojaPedido("03");
    QCOMPARE(calc(products, row, "PreAta").toDouble(), 0.0);
    // Both P1 rows hold 40,25 in SDT, so SomaSaldo reads 40.25 whichever row it takes.
    QCOMPARE(calc(products, row, "SomaSaldo").toDouble(), 40.25);
    QCOMPARE(calc(products, row, "BloqDescLoja").toString(), QString("N"));
    QCOMPARE(calc(browse, row, "PreAta").toDouble(), 10.5);

    // Clearing the order store goes back to the default store.
    session().setLojaPedido(QString());
    QCOMPARE(calc(products, row, "PreAta").toDouble(), 10.5);
}

void TestStoreFields::resultListHidesPricesFromBlockedCustomer_data()
{
    // User type "1" is a customer; only that type with status exactly "003" hides prices, so
    // "0030" and an empty status do not.
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("customer, 003") << "1" << "003" << true;
    QTest::newRow("customer, 001") << "1" << "001" << false;
    QTest::newRow("customer, empty status") << "1" << "" << false;
    QTest::newRow("customer, 0030") << "1" << "0030" << false;
    QTest::newRow("representative, 003") << "2" << "003" << false;
    QTest::newRow("store, 003") << "3" << "003" << false;
    QTest::newRow("seller, 003") << "4" << "003" << false;
}

void TestStoreFields::resultListHidesPricesFromBlockedCustomer()
{
    QFETCH(QString, userType);
    QFETCH(QString, status);
    QFETCH(bool, hidden);
    session().TipoUsu = userType;
    // Points StoreFields at the customer's TbCDVF row, whose STS holds the status enciphered.
    session().storeFields().setCustomerConditionsRow(cdvfRow(status));
    Table::invalidateCalculations(); // TipoUsu changed behind the tables' back

    const int row = productRow(P1);
    const Values shown = {{"PreAta", 10.5}, {"PreAtaPro", 9.99}, {"PreVar", 11.0},
                          {"PreVarPro", 0.0}, {"PreBru", 13.2}, {"PreBruPro", 0.0}};
    for (const QString &field : PriceFields) {
        // Hidden prices read 0 in the result list.
        const double expected = hidden ? 0.0 : shown.value(field).toDouble();
        QCOMPARE(calc(*m_dm->TbFiltro, row, field).toDouble(), expected);
        // The product table never hides its prices.
        QCOMPARE(calc(*m_dm->TbProdutos, row, field).toDouble(), shown.value(field).toDouble());
    }
    // Balances and the rest stay.
    QCOMPARE(calc(*m_dm->TbFiltro, row, "SaldoLoja").toDouble(), 12.5);
    QCOMPARE(calc(*m_dm->TbFiltro, row, "SomaSaldo").toDouble(), 40.25);
    QCOMPARE(calc(*m_dm->TbFiltro, row, "LocalLoja").toString(), QString("A1"));
}

void TestStoreFields::resultListFollowsCustomerRowAtOnce()
{
    session().TipoUsu = "1";
    const int blocked = cdvfRow("003");
    const int normal = cdvfRow("001");
    StoreFields &fields = session().storeFields();
    fields.setCustomerConditionsRow(normal);
    const int row = productRow(P1);
    QCOMPARE(calc(*m_dm->TbFiltro, row, "PreAta").toDouble(), 10.5);
    // Other customer conditions in force (as GetPerDescCli sets them) change the value at once.
    fields.setCustomerConditionsRow(blocked);
    QCOMPARE(calc(*m_dm->TbFiltro, row, "PreAta").toDouble(), 0.0);
    // Where the conditions table stands plays no part.
    QVERIFY(m_dm->TbCDVF->moveToRow(normal));
    QCOMPARE(calc(*m_dm->TbFiltro, row, "PreAta").toDouble(), 0.0);
    fields.setCustomerConditionsRow(normal);
    // Switching back shows the price again without invalidating calculations.
    QCOMPARE(calc(*m_dm->TbFiltro, row, "PreAta").toDouble(), 10.5);
}

// ---------------------------------------------------------------- price table

void TestStoreFields::priceTableFields_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("plain"); // null: a null field
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Each case writes one column of a new price row and reads the field it feeds. Empty, null and
    // blank numbers all read 0, and a minus sign surrounded by blanks still parses, " -4,5 "
    // giving -4.5.
    QTest::newRow("PC_AT_PR empty") << "PC_AT_PR" << QVariant("") << "PreAtaPro" << QVariant(0.0);
    QTest::newRow("PC_AT_PR null") << "PC_AT_PR" << QVariant() << "PreAtaPro" << QVariant(0.0);
    QTest::newRow("PC_AT_PR blanks") << "PC_AT_PR" << QVariant("   ") << "PreAtaPro" << QVariant(0.0);
    QTest::newRow("PC_AT_PR value") << "PC_AT_PR" << QVariant("7,25") << "PreAtaPro" << QVariant(7.25);
    QTest::newRow("PC_AT null") << "PC_AT" << QVariant() << "PreAta" << QVariant(0.0);
    QTest::newRow("PC_AT value") << "PC_AT" << QVariant("1234,56") << "PreAta" << QVariant(1234.56);
    QTest::newRow("PC_VA empty") << "PC_VA" << QVariant("") << "PreVar" << QVariant(0.0);
    QTest::newRow("PC_VA_PR value") << "PC_VA_PR" << QVariant("1,5") << "PreVarPro" << QVariant(1.5);
    QTest::newRow("PC_BT null") << "PC_BT" << QVariant() << "PreBru" << QVariant(0.0);
    QTest::newRow("PC_BT_PR empty") << "PC_BT_PR" << QVariant("") << "PreBruPro" << QVariant(0.0);
    QTest::newRow("SD empty") << "SD" << QVariant("") << "Saldo" << QVariant(0.0);
    QTest::newRow("SD null") << "SD" << QVariant() << "Saldo" << QVariant(0.0);
    QTest::newRow("SD negative with blanks") << "SD" << QVariant(" -4,5 ") << "Saldo" << QVariant(-4.5);
    // Curva keeps CA as stored, trailing blank included; a null CA reads as an empty string, not
    // null.
    QTest::newRow("CA letter") << "CA" << QVariant("A") << "Curva" << QVariant("A");
    QTest::newRow("CA not trimmed") << "CA" << QVariant("B ") << "Curva" << QVariant("B ");
    QTest::newRow("CA null") << "CA" << QVariant() << "Curva" << QVariant("");
}

void TestStoreFields::priceTableFields()
{
    QFETCH(QString, column);
    QFETCH(QVariant, plain);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    Table &prices = *m_dm->TbParPr;
    // A code of its own in store "01", so the row touches no product used elsewhere.
    const int row = addPrice(prices, "90009.01", "01", {{column, plain}});
    const QVariant actual = calc(prices, row, field);
    // Removed before the check, so a failing case still leaves the price table as it was.
    prices.removeRow(row);
    QVERIFY2(same(actual, expected), qPrintable(show(actual) + ", expected " + show(expected)));
}

void TestStoreFields::priceTableStoreName()
{
    const Table &prices = *m_dm->TbParPr;
    const Table &stores = *m_dm->TbLojas;
    const auto storeName = [&](const QString &code) {
        const int row = stores.findRow({"CODLOJA"}, {code});
        return row < 0 ? QString() : stores.text(row, stores.field("NOMELOJA"));
    };
    QVERIFY(!storeName("01").isEmpty());
    QVERIFY(storeName("01") != storeName("02"));
    // NomeLoja is the store's NOMELOJA from TbLojas cut to 50 characters; the two names differ, so
    // each row must find its own store.
    QCOMPARE(calc(prices, m_p1Store01, "NomeLoja").toString(), storeName("01").left(50));
    QCOMPARE(calc(prices, m_p1Store02, "NomeLoja").toString(), storeName("02").left(50));
    QCOMPARE(calc(prices, m_p1Store01, "Curva").toString(), QString("B "));
    QCOMPARE(calc(prices, m_p1Store02, "Saldo").toDouble(), 3.0);
}

// ---------------------------------------------------------------- similarity tables

void TestStoreFields::similarityFields_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("product");  // CODIGO of TbSimilaridades, CODSIMILA of TbSimilaridades2
    QTest::addColumn<QString>("other");    // CODSIMILA of TbSimilaridades, CODORIGINAL of TbSimilaridades2
    QTest::addColumn<QVariant>("saldo");
    QTest::addColumn<QVariant>("preco");
    QTest::addColumn<QVariant>("preAnt");
    const QVariant none;
    // Both similarity tables read the product's price row in billing store "01": Saldo from SD,
    // Preco from PC_AT, PreAnt from PC_AT_PR. Unlike the product fields, a missing row gives null,
    // not 0.
    for (const QString table : {"TbSimilaridades", "TbSimilaridades2"}) {
        const QByteArray t = table.toLatin1();
        QTest::newRow((t + ": price row").constData()) << table << P1 << P3 << QVariant(12.5) << QVariant(10.5) << QVariant(9.99);
        QTest::newRow((t + ": other code priced, product not").constData()) << table << P3 << P1 << none << none << none;
        // P2 has rows in "02" and "03" only, so nothing is found in "01".
        QTest::newRow((t + ": row in other stores only").constData()) << table << P2 << P1 << none << none << none;
    }
}

void TestStoreFields::similarityFields()
{
    QFETCH(QString, table);
    QFETCH(QString, product);
    QFETCH(QString, other);
    QFETCH(QVariant, saldo);
    QFETCH(QVariant, preco);
    QFETCH(QVariant, preAnt);
    Table &t = *m_dm->table(table);
    // The two tables name the product and the other code in different columns; see the column
    // comments in similarityFields_data.
    const bool full = table == "TbSimilaridades";
    const int row = full ? addRow(t, {{"CODIGO", product}, {"CODSIMILA", other}, {"ESPECIF", "SIMILAR"}})
                         : addRow(t, {{"CODSIMILA", product}, {"CODORIGINAL", other}, {"ESPECIF", "SIMILAR"}});
    const QVariant s = calc(t, row, "Saldo"), p = calc(t, row, "Preco"), a = calc(t, row, "PreAnt");
    // Removed before checking, as in priceTableFields.
    t.removeRow(row);
    QVERIFY2(same(s, saldo), qPrintable("Saldo " + show(s)));
    QVERIFY2(same(p, preco), qPrintable("Preco " + show(p)));
    QVERIFY2(same(a, preAnt), qPrintable("PreAnt " + show(a)));
}

void TestStoreFields::similarityTablesUseBillingStore()
{
    Table &similar = *m_dm->TbSimilaridades2;
    const int row = addRow(similar, {{"CODORIGINAL", P3}, {"CODSIMILA", P1}, {"ESPECIF", "SIMILAR"}});
    // The billing store starts as the default store "01".
    QCOMPARE(session().storeFields().lojaFaturamento(), QString("01"));
    QCOMPARE(calc(similar, row, "Preco").toDouble(), 10.5);

    // The order's store does not move them.
    session().setLojaPedido("02");
    QCOMPARE(calc(similar, row, "Preco").toDouble(), 10.5);

    // The settings record's IDEMPFAT does, in its two-digit form (vLojaPadrao still "01").
    setIdempfat(2);
    QCOMPARE(session().storeFields().lojaFaturamento(), QString("02"));
    QCOMPARE(calc(similar, row, "Preco").toDouble(), 20.0);
    QCOMPARE(calc(similar, row, "Saldo").toDouble(), 3.0);
    // Store "02" values of P1: PC_AT 20, SD 3, PC_AT_PR 18.
    QCOMPARE(calc(similar, row, "PreAnt").toDouble(), 18.0);
    // The result list ignores IDEMPFAT and keeps store "01".
    QCOMPARE(calc(*m_dm->TbFiltro, productRow(P1), "PreAta").toDouble(), 10.5);
    // Restored so later tests see billing store "01".
    setIdempfat(1);
    QCOMPARE(calc(similar, row, "Preco").toDouble(), 10.5);
    similar.removeRow(row);
}

void TestStoreFields::priceTableNotOpen()
{
    Table &similar = *m_dm->TbSimilaridades2;
    const int similarRow = addRow(similar, {{"CODORIGINAL", P3}, {"CODSIMILA", P1}});
    session().storeFields().setPriceTableOpen(false);
    const int row = productRow(P1);
    for (const QString table : {"TbProdutos", "TbFiltro"}) {
        const Table &t = *m_dm->table(table);
        for (const QString &field : ProductFields) {
            // With the price table marked closed: numbers 0, dates and BloqDescLoja null, the
            // other text fields empty (BloqVendaLoja too, not the "N" of a missing row), and the
            // similarity Preco null.
            QVariant expected = 0.0;
            if (field.startsWith("Dt") || field == "BloqDescLoja")
                expected = QVariant(); // dates empty, the discount block not set
            else if (field == "Exp_OkLoja" || field == "LocalLoja" || field == "InventarioLoja"
                     || field == "BloqVendaLoja")
                expected = QString("");
            const QVariant actual = calc(t, row, field);
            QVERIFY2(same(actual, expected), qPrintable(table + "." + field + ": " + show(actual)));
        }
    }
    QVERIFY(calc(similar, similarRow, "Preco").isNull());
    // Reopening shows the values again at once, without invalidating calculations.
    session().storeFields().setPriceTableOpen(true);
    QCOMPARE(calc(*m_dm->TbProdutos, row, "PreAta").toDouble(), 10.5);
    QCOMPARE(calc(similar, similarRow, "Preco").toDouble(), 10.5);
    similar.removeRow(similarRow);
}

// ---------------------------------------------------------------- against a direct reading

// Every row of the sample catalogue read through the handlers equals the same values read
// the plain way: findRow and decipherNumber/decipher on every field.
void TestStoreFields::everySampleRowMatchesDirectReading()
{
    const TDmDados &dm = *m_dm;
    const Table &prices = *dm.TbParPr;
    // Numbers and texts are read with decipherNumber and decipher on the stored text, the plain
    // reading the handlers are compared with.
    const auto num = [&](int row, const char *f) { return decipherNumber(prices.text(row, prices.field(f)), Edition); };
    const auto txt = [&](int row, const char *f) { return decipher(prices.text(row, prices.field(f)), Edition); };
    const auto date = [&](int row, const char *f) {
        return prices.isNull(row, prices.field(f)) ? QVariant() : QVariant(prices.date(row, prices.field(f)));
    };
    // Expected product fields for a code in a store, built straight from the price row found by
    // CODIGO and LA, or empty when there is none. LocalLoja is trimmed and cut to 2 characters;
    // InventarioLoja is the first character of INV, untrimmed.
    const auto expectedProduct = [&](const QString &code, const QString &store) {
        const int row = prices.findRow({"CODIGO", "LA"}, {code, store});
        if (row < 0)
            return Values();
        return Values{{"SomaSaldo", num(row, "SDT")},   {"SaldoLoja", num(row, "SD")},
                      {"PreAta", num(row, "PC_AT")},    {"PreAtaPro", num(row, "PC_AT_PR")},
                      {"PreVar", num(row, "PC_VA")},    {"PreVarPro", num(row, "PC_VA_PR")},
                      {"PreBru", num(row, "PC_BT")},    {"PreBruPro", num(row, "PC_BT_PR")},
                      {"Exp_OkLoja", txt(row, "EO").trimmed()}, {"LocalLoja", txt(row, "LC").trimmed().left(2)},
                      {"QtdPedLoja", prices.real(row, prices.field("QTUPED"))}, {"DtPedLoja", date(row, "DTUPED")},
                      {"QtdEntLoja", prices.real(row, prices.field("QTUENT"))}, {"DtEntLoja", date(row, "DTUENT")},
                      {"InventarioLoja", prices.text(row, prices.field("INV")).left(1)},
                      {"BloqDescLoja", prices.text(row, prices.field("BLDES")).trimmed()},
                      {"BloqVendaLoja", prices.text(row, prices.field("BLVENDA")).trimmed()}};
    };

    int checked = 0;
    for (const QString &orderStore : {QString(), QString("02")}) {
        session().setLojaPedido(orderStore);
        for (const QString table : {"TbProdutos", "TbFiltro"}) {
            const Table &t = *dm.table(table);
            // The result list always reads store "01"; the product table reads the order store
            // when one is set.
            const QString store = table == "TbFiltro" || orderStore.isEmpty() ? QString("01") : orderStore;
            for (int pos = 0; pos < t.rowCount(); ++pos) {
                const int row = t.rowIdAt(pos);
                const QString code = t.text(row, t.field("CODIGO"));
                if (code.startsWith("9000"))
                    continue; // the products added by this test
                const Values expected = expectedProduct(code, store);
                // Every sample product must have a row in both "01" and "02".
                QVERIFY2(!expected.isEmpty(), qPrintable(code));
                for (const QString &field : ProductFields) {
                    const QVariant actual = calc(t, row, field);
                    QVERIFY2(same(actual, expected.value(field)),
                             qPrintable(table + " " + code + " " + field + ": " + show(actual) + ", expected "
                                        + show(expected.value(field))));
                }
                ++checked;
            }
        }
    }
    // 60 sample products, two tables and two order-store settings: at least 240 rows checked.
    QVERIFY(checked >= 4 * 60);

    // Price-table fields on every physical row: Saldo from SD, the six prices from their columns,
    // Curva from CA untrimmed.
    for (int row = 0; row < prices.physicalRowCount(); ++row) {
        QCOMPARE(calc(prices, row, "Saldo").toDouble(), num(row, "SD"));
        for (const auto &[field, column] : {std::pair{"PreAta", "PC_AT"}, {"PreAtaPro", "PC_AT_PR"}, {"PreVar", "PC_VA"},
                                            {"PreVarPro", "PC_VA_PR"}, {"PreBru", "PC_BT"}, {"PreBruPro", "PC_BT_PR"}})
            QCOMPARE(calc(prices, row, field).toDouble(), num(row, column));
        QCOMPARE(calc(prices, row, "Curva").toString(), txt(row, "CA"));
    }

    const Table &similar = *dm.TbSimilaridades2;
    QVERIFY(similar.physicalRowCount() > 0);
    for (int row = 0; row < similar.physicalRowCount(); ++row) {
        // Similarity rows read the CODSIMILA product's row in billing store "01"; without one,
        // Preco is null.
        const int price = prices.findRow({"CODIGO", "LA"}, {similar.text(row, similar.field("CODSIMILA")), "01"});
        if (price < 0) {
            QVERIFY(calc(similar, row, "Preco").isNull());
            continue;
        }
        QCOMPARE(calc(similar, row, "Saldo").toDouble(), num(price, "SD"));
        QCOMPARE(calc(similar, row, "Preco").toDouble(), num(price, "PC_AT"));
        QCOMPARE(calc(similar, row, "PreAnt").toDouble(), num(price, "PC_AT_PR"));
    }
}

void TestStoreFields::cipherReadsAsDecipherNumber_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("plain");
    // Odd inputs: blanks, thousands separators, an exponent, signs, several commas, non-ASCII
    // characters, very long and empty strings, each for three editions, one of them empty.
    const QStringList values = {"12,5",     " 7 ",     "-3,25", "",       " ",      "abc",   "1.234,5",  "1234,5",
                                "007,50",   "1e3",     "+5",    ",5",     "5,",     "1,2,3", "ç1",       "\t8,0\n",
                                "0",        "-0",      "-",     "99999999,99", "12345678901234567890", "1 000",
                                "0,1",      "2,675",   "\x1c" "5", QString(70, u'9') + ",5", "٣"};
    // Row names give long values by their length and write tabs, newlines and the 0x1c control
    // character as escapes.
    const auto tag = [](QString text) {
        if (text.size() > 20)
            return QStringLiteral("%1 characters").arg(text.size());
        return text.replace(u'\t', QLatin1String("\\t")).replace(u'\n', QLatin1String("\\n")).replace(u'\x1c', QLatin1String("\\x1c"));
    };
    for (const QString edition : {"VR", "ZL", ""})
        for (const QString &plain : values)
            QTest::newRow(qPrintable(edition + " '" + tag(plain) + "'")) << edition << plain;
}

void TestStoreFields::cipherReadsAsDecipherNumber()
{
    QFETCH(QString, edition);
    QFETCH(QString, plain);
    // StoreCipher works on the raw UTF-8 bytes of the stored text and must give the same number as
    // decipherNumber and the same text as decipher, trimmed or not according to its second
    // argument.
    const StoreCipher cipher(edition);
    const QByteArray stored = encipher(plain, edition).toUtf8();
    const std::string_view view(stored.constData(), std::size_t(stored.size()));
    const QString storedText = QString::fromUtf8(stored);
    QCOMPARE(cipher.number(view), decipherNumber(storedText, edition));
    QCOMPARE(cipher.text(view, false), decipher(storedText, edition));
    QCOMPARE(cipher.text(view, true), decipher(storedText, edition).trimmed());
}

// ---------------------------------------------------------------- similar-items filter

void TestStoreFields::similarFilterShowsOneRowPerRun_data()
{
    // With the filter on, the index order is cut to the first row of each run of equal CODIGO. By
    // description the codes run A A B A C C, so PASTILHA 1, 3, 4 and 5 show. By code the written
    // order gives A as 4, 1, 2, then B as 3 and C as 6, 5, so 4, 3 and 6 show.
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("shown"); // ESPECIF of the rows shown, in order
    // Rows: A "PASTILHA 1", A "PASTILHA 2", B "PASTILHA 3", A "PASTILHA 4", C "PASTILHA 5", C "PASTILHA 6".
    QTest::newRow("by description") << "ESPECIF"
                                    << QStringList{"PASTILHA 1", "PASTILHA 3", "PASTILHA 4", "PASTILHA 5"};
    // Equal codes keep the order they were written in.
    QTest::newRow("by code") << "CODIGO" << QStringList{"PASTILHA 4", "PASTILHA 3", "PASTILHA 6"};
    // Descending runs C, B, A, each still led by its first-written row: 6, 3, 4.
    QTest::newRow("by code, descending") << "CODIGO_DESC" << QStringList{"PASTILHA 6", "PASTILHA 3", "PASTILHA 4"};
}

void TestStoreFields::similarFilterShowsOneRowPerRun()
{
    QFETCH(QString, index);
    QFETCH(QStringList, shown);
    TDmDados &dm = *m_dm;
    Table &t = *dm.TbSimilaridades;
    // Cleared so only the six rows below take part.
    t.clear();
    const QString a = "10000.01", b = "20000.01", c = "30000.01";
    // Written out of order: the order shown is the index's.
    for (const auto &[code, description] : {std::pair{c, "PASTILHA 6"}, {a, "PASTILHA 4"}, {b, "PASTILHA 3"},
                                            {a, "PASTILHA 1"}, {c, "PASTILHA 5"}, {a, "PASTILHA 2"}})
        addRow(t, {{"CODIGO", code}, {"CODSIMILA", "X"}, {"ESPECIF", description}});
    QVERIFY(t.setActiveIndex(index));
    const auto visible = [&] {
        QStringList list;
        for (int pos = 0; pos < t.rowCount(); ++pos)
            list << t.text(t.rowIdAt(pos), t.field("ESPECIF"));
        return list;
    };
    QCOMPARE(visible().size(), 6);

    dm.CodigoSimilaridadesAnterior = a; // left over: switching the filter on forgets it
    session().storeFields().setSimilarFilter(true);
    QVERIFY(session().storeFields().similarFilter());
    QCOMPARE(visible(), shown);
    // After an evaluation CodigoSimilaridadesAnterior holds the code of the last row shown.
    const QString lastShown = t.text(t.rowIdAt(t.rowCount() - 1), t.field("CODIGO"));
    QCOMPARE(dm.CodigoSimilaridadesAnterior, lastShown);

    // Evaluated again (refresh, or another order and back) it shows the same rows.
    t.refresh();
    QCOMPARE(visible(), shown);
    QVERIFY(t.setActiveIndex("CODIGO"));
    QVERIFY(t.setActiveIndex(index));
    QCOMPARE(visible(), shown);

    session().storeFields().setSimilarFilter(false);
    QVERIFY(!session().storeFields().similarFilter());
    // Filter off: all six rows show again.
    QCOMPARE(visible().size(), 6);
}

// Rows of one product only: every evaluation of the filter shows the first of them, also
// when the code examined last in the previous evaluation is the same.
void TestStoreFields::similarFilterEvaluatedAgainShowsTheSame()
{
    TDmDados &dm = *m_dm;
    Table &t = *dm.TbSimilaridades;
    t.clear();
    // Three rows of one code; with the ESPECIF index only the first of them in that order, DISCO
    // 1, shows.
    for (const char *description : {"DISCO 2", "DISCO 1", "DISCO 3"})
        addRow(t, {{"CODIGO", "10000.01"}, {"CODSIMILA", "X"}, {"ESPECIF", description}});
    QVERIFY(t.setActiveIndex("ESPECIF"));
    session().storeFields().setSimilarFilter(true);
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.text(t.rowIdAt(0), t.field("ESPECIF")), QString("DISCO 1"));
    QCOMPARE(dm.CodigoSimilaridadesAnterior, QString("10000.01"));
    // Refreshed while CodigoSimilaridadesAnterior already equals the only code, the row still
    // shows.
    t.refresh();
    QCOMPARE(t.rowCount(), 1);
    // A row that sorts before DISCO 1 takes its place without a refresh, still as the only row.
    addRow(t, {{"CODIGO", "10000.01"}, {"CODSIMILA", "X"}, {"ESPECIF", "DISCO 0"}});
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.text(t.rowIdAt(0), t.field("ESPECIF")), QString("DISCO 0"));
    session().storeFields().setSimilarFilter(false);
    // Filter off: all four rows show.
    QCOMPARE(t.rowCount(), 4);
}

// No widgets are shown, so QTEST_GUILESS_MAIN runs the tests with a QCoreApplication.
QTEST_GUILESS_MAIN(TestStoreFields)
#include "tst_storefields.moc"
