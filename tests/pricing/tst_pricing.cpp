/*
 * Checks the Pricing class against in-memory tables owned by one TestSession: products, per-store
 * price rows, customer conditions, commercial policies, stores and the settings record. Before
 * each slot, init empties those tables and resets the session's default store, order store and
 * user type. The helpers then add rows, enciphering the price and condition text the way the
 * tables hold it. Most slots pair a _data function with a body that builds one product or
 * customer, gets a Pricing from makePricing and compares a price within 1e-9 or a DiscountProfile
 * field by field.
 */
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/storefields.h"
#include "data/table.h"
#include "pricing/pricing.h"
#include "testsession.h"

#include <QTest>

#include <numeric>

using namespace vorpex;

namespace {

// Passed both to TestSession and to every encipher call, so the rows the helpers write and the
// session that reads them share one edition.
const QString Edition = QStringLiteral("VR");
const QString Code = QStringLiteral("10001.01"); // the product each table row describes
// The customer most tests look up. Rows store it as text, and customerCodesAreNumbers shows that
// padded forms such as "000123" also match it.
const qint64 Customer = 123;

// A product with its price row in the default store "01"; prices in plain text as stored.
struct TestItem
{
    QString curve = QStringLiteral("C");      // CLASSABC
    QString tipoIcm = QStringLiteral("0");    // TIPOICM
    QString bloqDesc = QStringLiteral("N");   // BLOQDESC
    QString storeBlock = QStringLiteral("N"); // BLDES, read as BloqDescLoja
    QString mark{};                           // EO, read as Exp_OkLoja
    // Wholesale price. var is the retail price; the Pro fields are the promotional prices, read
    // when mark is "*" or "!" and ignored for a mark of blanks.
    QString ata = QStringLiteral("100");
    QString ataPro{};
    QString var = QStringLiteral("120");
    QString varPro{};
    // Product group. The precoVenda rows check that "800" is priced like any other group.
    QString group = QStringLiteral("010");
};

// A commercial policy row, in plain text.
struct Policy
{
    QString kind; // CDP
    // Customer code as text. customerCodesAreNumbers shows that "0123" and " 123 " both match 123.
    QString customer;
    // An empty upper limit makes a band qualify for any term, as the "band without a limit" row
    // shows.
    QString upTo; // FXF
    QString percent;
};
using Policies = QList<Policy>;

} // namespace

// Registers these types as metatypes so that QTest::addColumn and QFETCH can carry them in data
// rows; Policies, a QList of Policy, follows from Policy.
Q_DECLARE_METATYPE(TestItem)
Q_DECLARE_METATYPE(Policy)
Q_DECLARE_METATYPE(DiscountProfile)

namespace {

int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// The same values enciphered; a null value stays null.
QVariantMap enciphered(const QVariantMap &plain)
{
    QVariantMap out;
    // Each value is turned to text before enciphering, so a double and its string form encipher
    // alike. Only a null value skips encipher; an empty string is still enciphered.
    for (auto it = plain.begin(); it != plain.end(); ++it)
        out[it.key()] =
            it.value().isNull() ? QVariant() : QVariant(encipher(it.value().toString(), Edition));
    return out;
}

// Every field of the profile, for failure messages.
QStringList fields(const DiscountProfile &p)
{
    // differences compares this list with the other profile's list by position, so both calls must
    // keep the same order. Doubles are printed with arg's default format.
    return {"vUFDestino=" + p.vUFDestino,
            "vTipoTabPreco=" + p.vTipoTabPreco,
            "vAssoCurvaAB=" + p.vAssoCurvaAB,
            QStringLiteral("vPerDescAsso=%1").arg(p.vPerDescAsso),
            QStringLiteral("vPerDescEsp=%1").arg(p.vPerDescEsp),
            QStringLiteral("vPerDescAVista=%1").arg(p.vPerDescAVista),
            QStringLiteral("vPerDescContraApre=%1").arg(p.vPerDescContraApre),
            QStringLiteral("vPerDescNegociado=%1").arg(p.vPerDescNegociado),
            QStringLiteral("vPerDescNegociadoG=%1").arg(p.vPerDescNegociadoG),
            QStringLiteral("vPerDescAPrazo=%1").arg(p.vPerDescAPrazo),
            QStringLiteral("vPerDescExtraord=%1").arg(p.vPerDescExtraord),
            QStringLiteral("vPerDescAFaturar=%1").arg(p.vPerDescAFaturar),
            QStringLiteral("vPerDescDifICMS=%1").arg(p.vPerDescDifICMS),
            QStringLiteral("wPForma=%1").arg(p.wPForma),
            QStringLiteral("wDegrau=%1").arg(p.wDegrau),
            QStringLiteral("wPerDegrau=%1").arg(p.wPerDegrau),
            "vVendDescAsso=" + p.vVendDescAsso,
            "vVendDescEspe=" + p.vVendDescEspe,
            "vVendDescAVista=" + p.vVendDescAVista,
            "vVendDescContrApre=" + p.vVendDescContrApre,
            "vVendDescDifICMS=" + p.vVendDescDifICMS,
            "vVendDescNegociado=" + p.vVendDescNegociado,
            "vVendDescAPrazo=" + p.vVendDescAPrazo,
            "vVendDescExtraord=" + p.vVendDescExtraord,
            "vVendDescAFaturar=" + p.vVendDescAFaturar};
}

// Keeps only the entries whose text differs and prints them as "name=actual (expected value)",
// taking the expected value after the first '='. Because it compares printed text, two doubles
// that differ beyond arg's default precision can print the same, leaving this message empty even
// though the profiles compare unequal.
QString differences(const DiscountProfile &actual, const DiscountProfile &expected)
{
    const QStringList a = fields(actual), e = fields(expected);
    QStringList out;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != e[i])
            out << a[i] + " (expected " + e[i].section(u'=', 1) + ")";
    return out.join(u"; ");
}

// Each argument appears twice in the expansion, so only pass expressions without side effects. The
// same holds for COMPARE_PRICE below, whose tolerance is 1e-9.
#define COMPARE_PROFILE(actual, expected)                                                          \
    QVERIFY2((actual) == (expected), qPrintable(differences((actual), (expected))))

// Prices are compared to the cent fraction the arithmetic gives; nothing rounds them.
#define COMPARE_PRICE(actual, expected)                                                            \
    QVERIFY2(                                                                                      \
        qAbs((actual) - (expected)) < 1e-9,                                                        \
        qPrintable(                                                                                \
            QStringLiteral("%1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)))

} // namespace

// All slots share one TestSession, built once in initTestCase. init clears every table a slot
// fills, so no slot sees rows left by another, and m_dm stays valid as long as m_session.
class TestPricing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Settings record
    void settings_data();
    void settings();

    // Price functions
    void precoBruto_data();
    void precoBruto();
    void precoBrutoReadsTheVisibleList();
    void precoVenda_data();
    void precoVenda();
    void precoVendaFindsTheProduct();
    void precoVendaOrc_data();
    void precoVendaOrc();
    void precoCompra_data();
    void precoCompra();
    void precoCompraGivesTheDescription();
    void representativeSwitchesToWholesale();

    // Discount profile
    void profileFromConditions();
    void percentages_data();
    void percentages();
    void paymentForm_data();
    void paymentForm();
    void icmsDifference_data();
    void icmsDifference();
    void unknownCustomerReplacesTheWholeProfile();
    void customerCodesAreNumbers();
    void unreadableCustomerRow();
    void statusFatCliente_data();
    void statusFatCliente();
    void unknownCustomerBuysAtRetail();
    void loadingMovesTheResultListsCustomerRow();

private:
    Pricing makePricing(const QString &tipoUsu = QStringLiteral("3"));
    int addProduct(const QString &code, const TestItem &item,
                   const QString &store = QStringLiteral("01"));
    void addPrice(const QString &code, const QString &store, const TestItem &item);
    void showProducts(const QList<int> &rows);
    int addCustomer(const QVariantMap &plain);
    void addPolicies(const Policies &policies);
    void addStores();

    // Created in initTestCase and kept until the object is destroyed. Every table pointer reached
    // through m_dm belongs to it.
    std::unique_ptr<TestSession> m_session;
    // Points at m_session->dm and stays null until initTestCase runs, so no helper may run before
    // it.
    TDmDados *m_dm = nullptr;
    // Prompts raised while pricing collect here as plain text. init clears the list, and most
    // slots expect it to stay empty; only an unreadable customer row adds a message.
    QStringList &m_messages() { return m_session->prompts.plainMessages; }
    Session &session() { return m_session->session; }
};

void TestPricing::initTestCase()
{
    m_session = std::make_unique<TestSession>(Edition); // empty tables with their definitions
    m_dm = &m_session->dm;
    // Installed once for the whole run. Later slots read customerConditionsRow from it to see
    // which conditions row the last load or status lookup used.
    session().storeFields().install();
}

void TestPricing::init()
{
    TDmDados &dm = *m_dm;
    // Clears every table that a slot or helper writes, including the settings record, which is
    // rebuilt just below.
    for (Table *t :
         {dm.TbProdutos, dm.TbParPr, dm.TbCDVF, dm.TbPolitcom, dm.TbLojas, dm.TbMain, dm.TbFiltro})
        t->clear();
    // Customer lookups use the CDC index. unreadableCustomerRow switches to the table's own order,
    // and this line restores the index for the next slot.
    dm.TbCDVF->setActiveIndex(QStringLiteral("CDC"));
    // Settings record with company 1 and margin 0, so PerMargem is 0 unless a slot rewrites
    // MARGEM. first() makes it the current row, which precoVendaOrc edits in place.
    addRow(*dm.TbMain, {{"IDEMPFAT", 1.0}, {"MARGEM", 0.0}});
    dm.TbMain->first();
    // Default store 01 with no order store, and user type "3", the same type makePricing uses by
    // default.
    session().vLojaPadrao = QStringLiteral("01");
    session().setLojaPedido(QString());
    session().TipoUsu = QStringLiteral("3");
    m_messages().clear();
    // Called after the tables change, like addProduct does after adding its rows.
    Table::invalidateCalculations();
}

// Sets the session's user type before building the Pricing, so each slot chooses the kind of user
// through this call. The type stays on the session until the next init.
Pricing TestPricing::makePricing(const QString &tipoUsu)
{
    session().TipoUsu = tipoUsu;
    return Pricing(session());
}

// Adds one price row for the code in the given store. The four prices and the mark are enciphered;
// the code, the store and the store's block stay in plain text.
void TestPricing::addPrice(const QString &code, const QString &store, const TestItem &item)
{
    QVariantMap row = enciphered({{"PC_AT", item.ata},
                                  {"PC_AT_PR", item.ataPro},
                                  {"PC_VA", item.var},
                                  {"PC_VA_PR", item.varPro},
                                  {"EO", item.mark}});
    row["CODIGO"] = code;
    row["LA"] = store;
    row["BLDES"] = item.storeBlock;
    addRow(*m_dm->TbParPr, row);
}

// Adds the product row and, unless store is empty, its price row in that store. An empty store
// gives a product row without a price row of its own, as precoVendaFindsTheProduct uses. Returns
// the product's row id.
int TestPricing::addProduct(const QString &code, const TestItem &item, const QString &store)
{
    const int row = addRow(*m_dm->TbProdutos, {{"CODIGO", code},
                                               {"ESPECIF", "PASTILHA DE FREIO " + code},
                                               {"GRUPO", item.group},
                                               {"CLASSABC", item.curve},
                                               {"TIPOICM", item.tipoIcm},
                                               {"BLOQDESC", item.bloqDesc}});
    if (!store.isEmpty())
        addPrice(code, store, item);
    // Runs only after both the product row and its price row exist.
    Table::invalidateCalculations();
    return row;
}

// Makes the result list show these product rows, in this order.
void TestPricing::showProducts(const QList<int> &rows)
{
    // Replaces the result list's rows with these product row ids, so a RowRef on TbFiltro uses the
    // same ids as one on TbProdutos.
    m_dm->TbFiltro->setRowIds(std::vector<quint32>(rows.begin(), rows.end()));
}

int TestPricing::addCustomer(const QVariantMap &plain)
{
    // Every field is enciphered, CDC included, so the stored customer code is never plain text.
    return addRow(*m_dm->TbCDVF, enciphered(plain));
}

void TestPricing::addPolicies(const Policies &policies)
{
    // Every policy band starts at FXI 0. Only the kind, customer, upper limit and percent vary
    // between rows.
    for (const Policy &p : policies)
        addRow(*m_dm->TbPolitcom, enciphered({{"CDP", p.kind},
                                              {"CDC", p.customer},
                                              {"FXI", "0"},
                                              {"FXF", p.upTo},
                                              {"PRD", p.percent}}));
}

void TestPricing::addStores()
{
    // Store 01 is in SP and 02 in MG. The ICMS slots compare these states with the customer's ECL.
    addRow(*m_dm->TbLojas, {{"CODLOJA", "01"}, {"NOMELOJA", "MATRIZ"}, {"UF", "SP"}});
    addRow(*m_dm->TbLojas, {{"CODLOJA", "02"}, {"NOMELOJA", "FILIAL"}, {"UF", "MG"}});
}

// ------------------------------------------------------------------ settings record

void TestPricing::settings_data()
{
    // Covers one-digit and two-digit company ids, null fields and a missing record. The expected
    // store is two-digit text: 1.0 gives "01" and 12.0 gives "12". Null values or no record give
    // empty text and margin 0, while a negative margin such as -3 is kept.
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QVariant>("idempfat");
    QTest::addColumn<QVariant>("margem");
    QTest::addColumn<QString>("lojaPadrao");
    QTest::addColumn<double>("perMargem");

    QTest::newRow("store 1") << true << QVariant(1.0) << QVariant(12.5) << "01" << 12.5;
    QTest::newRow("store 12") << true << QVariant(12.0) << QVariant(-3.0) << "12" << -3.0;
    QTest::newRow("no store, no margin") << true << QVariant() << QVariant() << "" << 0.0;
    QTest::newRow("no settings record") << false << QVariant() << QVariant() << "" << 0.0;
}

// Rebuilds the settings record from the row, or leaves the table empty, and only then builds the
// Pricing whose default store and margin are read.
void TestPricing::settings()
{
    QFETCH(bool, hasRow);
    QFETCH(QVariant, idempfat);
    QFETCH(QVariant, margem);
    Table &main = *m_dm->TbMain;
    main.clear();
    if (hasRow) {
        addRow(main, {{"IDEMPFAT", idempfat}, {"MARGEM", margem}});
        main.first();
    }
    const Pricing p = makePricing();
    QTEST(p.LojaPadrao(), "lojaPadrao");
    QTEST(p.PerMargem(), "perMargem");
}

// ------------------------------------------------------------------ PrecoBruto

void TestPricing::precoBruto_data()
{
    // When hasPriceRow is false, the price row goes to store 02 while the default store is 01, so
    // no price exists where it is looked up and the result is 0. Marks "*" and "!" read the
    // promotional wholesale price, a mark of blanks reads the normal one, and "*" without a
    // promotional price gives 0.
    QTest::addColumn<TestItem>("item");
    QTest::addColumn<bool>("hasPriceRow");
    QTest::addColumn<double>("expected");

    QTest::newRow("wholesale") << TestItem{} << true << 100.0;
    QTest::newRow("promotion") << TestItem{.mark = "*", .ataPro = "80"} << true << 80.0;
    QTest::newRow("curve item") << TestItem{.mark = "!", .ataPro = "80"} << true << 80.0;
    QTest::newRow("mark of blanks") << TestItem{.mark = "  ", .ataPro = "80"} << true << 100.0;
    QTest::newRow("promotion without promotional price") << TestItem{.mark = "*"} << true << 0.0;
    QTest::newRow("no price in the store") << TestItem{} << false << 0.0;
}

void TestPricing::precoBruto()
{
    QFETCH(TestItem, item);
    QFETCH(bool, hasPriceRow);
    // The store argument decides whether the product gets a price in the default store.
    const int row =
        addProduct(Code, item, hasPriceRow ? QStringLiteral("01") : QStringLiteral("02"));
    QFETCH(double, expected);
    COMPARE_PRICE(makePricing().PrecoBruto(RowRef{m_dm->TbProdutos, row}), expected);
}

// Code is priced 100 in store 01 and 150 in 02. With order store 02, a product-table RowRef reads
// 150, while the result list still reads 100 from default store 01.
void TestPricing::precoBrutoReadsTheVisibleList()
{
    // The product list follows the order's store, the result list the default store.
    const int row = addProduct(Code, TestItem{});
    addPrice(Code, "02", TestItem{.ata = "150"});
    showProducts({row});
    session().setLojaPedido(QStringLiteral("02"));
    Pricing p = makePricing();

    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbProdutos, row}), 150.0);
    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbFiltro, row}), 100.0);
    // Wherever the lists stand.
    QVERIFY(m_dm->TbFiltro->first());
    QVERIFY(m_dm->TbProdutos->moveToRow(row));
    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbFiltro, row}), 100.0);
    // An empty RowRef or row -1 prices at 0 instead of failing.
    QCOMPARE(p.PrecoBruto(RowRef{}), 0.0); // nothing selected
    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbFiltro, -1}), 0.0);
}

// ------------------------------------------------------------------ PrecoVenda

void TestPricing::precoVenda_data()
{
    // Margin is a percentage on the wholesale price, so margin 10 gives 100 × 1,10 = 110. The user
    // type decides whether a zero margin falls back to retail.
    QTest::addColumn<TestItem>("item");
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<double>("margem");
    QTest::addColumn<double>("expected");

    // Wholesale 100, retail 120 unless the row says otherwise.
    QTest::newRow("store, margin 10") << TestItem{} << "3" << 10.0 << 110.0;
    // User types 3 (store) and 4 (seller) price from wholesale, so margin 0 leaves 100.
    QTest::newRow("store, margin 0") << TestItem{} << "3" << 0.0 << 100.0;
    QTest::newRow("seller, margin 0") << TestItem{} << "4" << 0.0 << 100.0;
    // Type 1 with margin 0 takes the retail column, 120. Any other margin, even a negative one, is
    // applied to wholesale, for example 100 × 0,90 = 90.
    QTest::newRow("customer, margin 0: retail") << TestItem{} << "1" << 0.0 << 120.0;
    QTest::newRow("customer, margin 10: wholesale") << TestItem{} << "1" << 10.0 << 110.0;
    QTest::newRow("customer, margin -10: wholesale") << TestItem{} << "1" << -10.0 << 90.0;
    QTest::newRow("margin -10") << TestItem{} << "3" << -10.0 << 90.0;
    // A negative margin acts as a discount and is dropped when BLOQDESC or the store's block is
    // "S", leaving wholesale 100.
    QTest::newRow("margin -10, product blocked")
        << TestItem{.bloqDesc = "S"} << "3" << -10.0 << 100.0;
    QTest::newRow("margin -10, blocked in the store")
        << TestItem{.storeBlock = "S"} << "3" << -10.0 << 100.0;
    // Only "S" blocks a resale discount (unlike the customer's discounts).
    QTest::newRow("margin -10, product flag 1")
        << TestItem{.bloqDesc = "1"} << "3" << -10.0 << 90.0;
    // The blocks leave a positive margin alone: 100 × 1,10 = 110.
    QTest::newRow("margin 10, both blocks")
        << TestItem{.bloqDesc = "S", .storeBlock = "S"} << "3" << 10.0 << 110.0;
    // The margin is applied to the promotional wholesale price: 80 × 1,25 = 100. Without a
    // promotional price the result is 0.
    QTest::newRow("promotion, margin 25")
        << TestItem{.mark = "*", .ataPro = "80"} << "3" << 25.0 << 100.0;
    QTest::newRow("promotion without promotional price")
        << TestItem{.mark = "*"} << "3" << 10.0 << 0.0;
    // Type 1 at margin 0 on a promotion takes the promotional retail price, 90.
    QTest::newRow("promotion, customer margin 0")
        << TestItem{.mark = "*", .ataPro = "80", .varPro = "90"} << "1" << 0.0 << 90.0;
    // Group "800" has no rule of its own here: its own retail column.
    QTest::newRow("group 800, customer margin 0")
        << TestItem{.group = "800"} << "1" << 0.0 << 120.0;
    QTest::newRow("group 800, margin 10") << TestItem{.group = "800"} << "3" << 10.0 << 110.0;
    // 99,99 + 33 % = 132,9867: not rounded.
    QTest::newRow("no rounding") << TestItem{.ata = "99,99"} << "3" << 33.0 << 132.9867;
}

// No RowRef is given, so the product is read from the product table.
void TestPricing::precoVenda()
{
    QFETCH(TestItem, item);
    QFETCH(QString, tipoUsu);
    QFETCH(double, margem);
    QFETCH(double, expected);
    addProduct(Code, item);
    Pricing p = makePricing(tipoUsu);
    COMPARE_PRICE(p.PrecoVenda(Code, margem), expected);
}

void TestPricing::precoVendaFindsTheProduct()
{
    const QString other = QStringLiteral("10002.01");
    const QString absent = QStringLiteral("10003.01");
    const int first = addProduct(Code, TestItem{});
    const int second = addProduct(Code, TestItem{}, QString()); // another application row
    // A different code, priced 50 in store 01 and 70 in store 02, used below to show that lookups
    // go by code.
    const int otherRow = addProduct(other, TestItem{.ata = "50"});
    addPrice(other, "02", TestItem{.ata = "70"});
    Table &products = *m_dm->TbProdutos;
    Table &results = *m_dm->TbFiltro;
    showProducts({first});
    Pricing p = makePricing();

    // The product is found in the item's list without moving it; a row of the same code
    // is read where it is.
    QVERIFY(products.moveToRow(otherRow));
    // The RowRef points at the other code's row, yet Code is priced at 110: the code is searched
    // in the item's list, and that list's cursor stays on otherRow.
    QCOMPARE(p.PrecoVenda(Code, 10, RowRef{&products, otherRow}), 110.0);
    QCOMPARE(products.currentRowId(), otherRow);
    // second has no price row of its own, but price rows are found by code and store, so it still
    // reads 100.
    QCOMPARE(p.PrecoVenda(Code, 0, RowRef{&products, second}), 100.0);
    QCOMPARE(p.PrecoVenda(Code, 10), 110.0); // no item: the product table

    // Outside the result list: the product table's price (its store is the order's), and
    // the result list stays on its row.
    session().setLojaPedido(QStringLiteral("02"));
    QVERIFY(results.first());
    // other is not in the result list, which shows only first, so the product table is used with
    // order store 02: 70 × 1,10 = 77. An absent code gives 0, and the result list's cursor never
    // moves.
    QCOMPARE(p.PrecoVenda(other, 10, RowRef{&results, first}), 77.0);
    QCOMPARE(results.currentRowId(), first);
    QCOMPARE(p.PrecoVenda(absent, 10, RowRef{&results, first}), 0.0);
    QCOMPARE(results.currentRowId(), first);
}

// ------------------------------------------------------------------ PrecoVendaOrc

void TestPricing::precoVendaOrc_data()
{
    // The margin comes from the settings record's MARGEM, not from an argument. 25 gives 100 ×
    // 1,25 = 125, and 0 or null falls back to retail 120. On a promotion 25 gives 80 × 1,25 = 100
    // and 0 gives the promotional retail 90.
    QTest::addColumn<TestItem>("item");
    QTest::addColumn<QVariant>("margem");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("expected");

    const TestItem promotion{.mark = "*", .ataPro = "80", .varPro = "90"};
    QTest::newRow("margin 25") << TestItem{} << QVariant(25.0) << Code << 125.0;
    QTest::newRow("margin 0: retail") << TestItem{} << QVariant(0.0) << Code << 120.0;
    QTest::newRow("no margin: retail") << TestItem{} << QVariant() << Code << 120.0;
    QTest::newRow("promotion, margin 25") << promotion << QVariant(25.0) << Code << 100.0;
    QTest::newRow("promotion, margin 0") << promotion << QVariant(0.0) << Code << 90.0;
    // The account's own margin is not held back by the discount blocks.
    QTest::newRow("margin -10, blocked")
        << TestItem{.bloqDesc = "S", .storeBlock = "S"} << QVariant(-10.0) << Code << 90.0;
    // A code with no product row prices at 0.
    QTest::newRow("not in the catalogue") << TestItem{} << QVariant(25.0) << "99999.99" << 0.0;
}

// Writes the row's margin into the current settings record with edit and post, then prices through
// a Pricing built afterwards.
void TestPricing::precoVendaOrc()
{
    QFETCH(TestItem, item);
    QFETCH(QVariant, margem);
    QFETCH(QString, code);
    QFETCH(double, expected);
    addProduct(Code, item);
    Table &main = *m_dm->TbMain;
    main.edit();
    main.setField(QStringLiteral("MARGEM"), margem);
    main.post();
    COMPARE_PRICE(makePricing().PrecoVendaOrc(code), expected);
}

// ------------------------------------------------------------------ PrecoCompra

void TestPricing::precoCompra_data()
{
    // Each row puts its profile straight onto the Pricing, with no customer load. tipoUsu and the
    // seller code decide which seller-restricted discounts apply.
    QTest::addColumn<TestItem>("item");
    QTest::addColumn<DiscountProfile>("profile");
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<QString>("seller");
    QTest::addColumn<double>("expected");

    // Wholesale 100, retail 120 unless the row says otherwise.
    const TestItem item;
    const TestItem curveA{.curve = "A"};
    const TestItem curveB{.curve = "B"};
    const QString none;
    const QString s1 = QStringLiteral("0001");
    const QString s2 = QStringLiteral("0002");
    // ICMS difference 10, negotiated 5, special 2, payment form 3.
    const DiscountProfile all{.vTipoTabPreco = "A",
                              .vPerDescEsp = 2,
                              .vPerDescNegociado = 5,
                              .vPerDescDifICMS = 10,
                              .wPForma = 3};
    const double allApplied = 81.2763; // 100 × 0,90 × 0,95 × 0,98 × 0,97

    // Table "A" selects wholesale 100. Otherwise a store user (type 3) gets retail 120, while a
    // representative (type 2) with an empty table gets wholesale.
    QTest::newRow("retail table") << item << DiscountProfile{} << "3" << none << 120.0;
    QTest::newRow("wholesale table")
        << item << DiscountProfile{.vTipoTabPreco = "A"} << "3" << none << 100.0;
    QTest::newRow("no table, representative")
        << item << DiscountProfile{.vTipoTabPreco = ""} << "2" << none << 100.0;
    QTest::newRow("no table, store")
        << item << DiscountProfile{.vTipoTabPreco = ""} << "3" << none << 120.0;

    // 100 × 0,90 = 90; 90 × 0,95 = 85,5: compounded, not 85.
    QTest::newRow("10 then 5 compound")
        << item << DiscountProfile{.vTipoTabPreco = "A", .vPerDescEsp = 10, .wPForma = 5} << "3"
        << none << 85.5;
    QTest::newRow("every discount") << item << all << "3" << none << allApplied;
    // The payment form alone: 100 × 0,97 = 97.
    QTest::newRow("payment form only")
        << item << DiscountProfile{.vTipoTabPreco = "A", .wPForma = 3} << "3" << none << 97.0;

    // Extraordinary against negotiated, and the sellers they are restricted to.
    const DiscountProfile extra{
        .vTipoTabPreco = "A", .vPerDescNegociado = 3, .vPerDescExtraord = 5};
    DiscountProfile extraOf2 = extra;
    extraOf2.vVendDescExtraord = s2;
    // Extraordinary 5 takes the place of negotiated 3, giving 100 × 0,95 = 95, not 92,15. When it
    // is restricted to seller 0002, seller 0001 gets negotiated 97 instead, while seller 0002 or
    // no seller gets 95.
    QTest::newRow("extraordinary replaces negotiated") << item << extra << "3" << none << 95.0;
    QTest::newRow("extraordinary of another seller") << item << extraOf2 << "3" << s1 << 97.0;
    QTest::newRow("extraordinary of this seller") << item << extraOf2 << "3" << s2 << 95.0;
    QTest::newRow("restricted extraordinary, no seller") << item << extraOf2 << "3" << none << 95.0;
    const DiscountProfile negotiatedBoth{
        .vTipoTabPreco = "A", .vPerDescNegociado = 3, .vPerDescNegociadoG = 4};
    // With no seller the general negotiated 4 applies (96); any seller gets the plain negotiated 3
    // (97).
    QTest::newRow("general negotiated, no seller") << item << negotiatedBoth << "3" << none << 96.0;
    QTest::newRow("general negotiated needs no seller")
        << item << negotiatedBoth << "3" << s1 << 97.0;
    DiscountProfile negotiatedOf2{.vTipoTabPreco = "A", .vPerDescNegociado = 3};
    negotiatedOf2.vVendDescNegociado = s2;
    // Negotiated restricted to seller 0002 is dropped entirely for seller 0001, leaving 100.
    QTest::newRow("negotiated of another seller") << item << negotiatedOf2 << "3" << s1 << 100.0;
    QTest::newRow("negotiated of this seller") << item << negotiatedOf2 << "3" << s2 << 97.0;
    DiscountProfile icmsOf2 = all;
    icmsOf2.vVendDescDifICMS = s2;
    // Restricting the ICMS difference to another seller removes only its 0,90 factor: 81,2763 /
    // 0,9 = 90,307.
    QTest::newRow("ICMS difference of another seller")
        << item << icmsOf2 << "3" << s1 << allApplied / 0.9;
    // The special discount ignores its seller restriction: 100 × 0,98 = 98.
    QTest::newRow("special discount has no seller")
        << item << DiscountProfile{.vTipoTabPreco = "A", .vPerDescEsp = 2, .vVendDescEspe = s2}
        << "3" << s1 << 98.0;

    // Curves A and B take no negotiated or special discount: 100 × 0,90 × 0,97.
    QTest::newRow("curve A") << curveA << all << "3" << none << 87.3;
    QTest::newRow("curve B") << curveB << all << "3" << none << 87.3;
    // Trailing blanks after "A" still count as curve A.
    QTest::newRow("curve A padded") << TestItem{.curve = "A  "} << all << "3" << none << 87.3;
    QTest::newRow("curve C") << TestItem{.curve = "C"} << all << "3" << none << allApplied;
    // Curves A and B keep the extraordinary discount: 100 × 0,95 = 95.
    QTest::newRow("curve A, extraordinary") << curveA << extra << "3" << none << 95.0;

    // ICMS types 1 and 2 take no ICMS-difference discount: 100 × 0,95 × 0,98 × 0,97.
    QTest::newRow("ICMS type 1") << TestItem{.tipoIcm = "1"} << all << "3" << none
                                 << allApplied / 0.9;
    QTest::newRow("ICMS type 2") << TestItem{.tipoIcm = "2"} << all << "3" << none
                                 << allApplied / 0.9;

    // The product's discount block.
    QTest::newRow("BLOQDESC S") << TestItem{.bloqDesc = "S"} << all << "3" << none << 100.0;
    // Any BLOQDESC other than "N", "0" or empty blocks every customer discount, leaving wholesale
    // 100. Unlike the resale margin, "1" and "X" also block here.
    QTest::newRow("BLOQDESC 1") << TestItem{.bloqDesc = "1"} << all << "3" << none << 100.0;
    QTest::newRow("BLOQDESC X") << TestItem{.bloqDesc = "X"} << all << "3" << none << 100.0;
    QTest::newRow("BLOQDESC N") << TestItem{.bloqDesc = "N"} << all << "3" << none << allApplied;
    QTest::newRow("BLOQDESC 0") << TestItem{.bloqDesc = "0"} << all << "3" << none << allApplied;
    QTest::newRow("BLOQDESC empty") << TestItem{.bloqDesc = ""} << all << "3" << none << allApplied;
    // On the retail table a blocked product keeps 120, and its special 10 % goes unused.
    QTest::newRow("blocked on the retail table")
        << TestItem{.bloqDesc = "S"} << DiscountProfile{.vPerDescEsp = 10} << "3" << none << 120.0;
    // The store's block concerns the account's resale discounts, not the customer's.
    QTest::newRow("blocked in the store only")
        << TestItem{.storeBlock = "S"} << all << "3" << none << allApplied;

    // Promotions.
    QTest::newRow("promotion without promotional price")
        << TestItem{.mark = "*"} << all << "3" << none << 0.0;
    // Discounts apply to the promotional wholesale price: 80 × 0,95 = 76.
    QTest::newRow("promotion, wholesale")
        << TestItem{.mark = "*", .ataPro = "80"}
        << DiscountProfile{.vTipoTabPreco = "A", .wPForma = 5} << "3" << none << 76.0;
    // With an empty profile, the "!" item takes the promotional retail price, 90.
    QTest::newRow("curve item, retail") << TestItem{.mark = "!", .ataPro = "80", .varPro = "90"}
                                        << DiscountProfile{} << "3" << none << 90.0;
}

void TestPricing::precoCompra()
{
    QFETCH(TestItem, item);
    QFETCH(DiscountProfile, profile);
    QFETCH(QString, tipoUsu);
    QFETCH(QString, seller);
    QFETCH(double, expected);
    addProduct(Code, item);
    Pricing p = makePricing(tipoUsu);
    // perfil() returns a reference, so this replaces whatever profile construction left there.
    p.perfil() = profile;
    COMPARE_PRICE(p.PrecoCompra(Code, seller), expected);
}

// The optional description receives the product's ESPECIF, and it is set to empty when the code is
// not found. The earlier "anterior" text is never kept. A fresh store-user Pricing prices at
// retail, 120.
void TestPricing::precoCompraGivesTheDescription()
{
    addProduct(Code, TestItem{});
    Pricing p = makePricing();
    QString description = QStringLiteral("anterior");
    QCOMPARE(p.PrecoCompra(Code, QString(), &description), 120.0);
    QCOMPARE(description, "PASTILHA DE FREIO " + Code);
    QCOMPARE(p.PrecoCompra(QStringLiteral("99999.99"), QString(), &description), 0.0);
    QCOMPARE(description, QString());
}

void TestPricing::representativeSwitchesToWholesale()
{
    // A customer without a price table, priced for a representative: the profile keeps "A".
    addProduct(Code, TestItem{});
    addCustomer({{"CDC", "123"}, {"TPC", ""}, {"PC2", "10"}});
    Pricing p = makePricing(QStringLiteral("2"));
    // Customer 123 has an empty TPC and special discount 10, and the load leaves the table empty.
    p.GetPerDescCli(QString(), QStringLiteral("01"), 0, Customer);
    QCOMPARE(p.perfil().vTipoTabPreco, QString());
    // Pricing for a representative writes "A" into the profile's table as a side effect, so the 10
    // % applies to wholesale: 100 × 0,90 = 90.
    QCOMPARE(p.PrecoCompra(Code, QString()), 90.0);
    QCOMPARE(p.perfil().vTipoTabPreco, QStringLiteral("A"));

    // A store user keeps the empty table and buys at retail, so the same load gives 108.
    Pricing store = makePricing(QStringLiteral("3"));
    store.GetPerDescCli(QString(), QStringLiteral("01"), 0, Customer);
    QCOMPARE(store.PrecoCompra(Code, QString()), 108.0); // retail 120 less 10 %
    QCOMPARE(store.perfil().vTipoTabPreco, QString());
}

// ------------------------------------------------------------------ discount profile

void TestPricing::profileFromConditions()
{
    // Customer 77 lives in another state with different conditions; nothing of its row may reach
    // the profile for 123.
    addStores();
    addCustomer({{"CDC", "77"}, {"TPC", "V"}, {"ECL", "RJ"}, {"PC2", "9"}});
    const int row = addCustomer(
        {{"CDC", "123"},   {"STS", "001"},   {"STSFT", "S"},   {"TPC", "A"},     {"ECL", "SP"},
         {"PC1", "1"},     {"PC1C", "S"},    {"PC2", "1,5"},   {"PC3", "2"},     {"PC4", "3"},
         {"PC5", "9"},     {"PC6", "4"},     {"PC6G", "5"},    {"PC7", "6"},     {"PC7DD", "28"},
         {"PC8", "7"},     {"PC9", "9"},     {"PC10", "8"},    {"CDV1", "0001"}, {"CDV2", "0002"},
         {"CDV3", "0003"}, {"CDV4", "0004"}, {"CDV5", "0005"}, {"CDV6", "0006"}, {"CDV7", "0007"},
         {"CDV8", "0008"}, {"CDV9", "0009"}, {"CDV10", "0010"}});
    Pricing p = makePricing();
    p.perfil().vPerDescAsso = 4; // left from elsewhere: a load clears it

    // Store 01 (SP) matches the customer's SP, so the ICMS difference stays 0. No payment form is
    // given, so wPForma is 0.
    p.GetPerDescCli(QString(), QStringLiteral("01"), 30, Customer);

    // Mapping from the row: ECL gives the state, TPC the table and PC1C the curve flag. PC2, PC3,
    // PC4, PC6, PC6G, PC7, PC8 and PC10 give the percentages in field order, and CDV1 to CDV8 plus
    // CDV10 give the seller codes. vPerDescAsso ends at 0 even though PC1 is 1, and PC9, CDV9 and
    // PC7DD appear nowhere.
    const DiscountProfile expected{.vUFDestino = "SP",
                                   .vTipoTabPreco = "A",
                                   .vAssoCurvaAB = "S",
                                   .vPerDescAsso = 0,
                                   .vPerDescEsp = 1.5,
                                   .vPerDescAVista = 2,
                                   .vPerDescContraApre = 3,
                                   .vPerDescNegociado = 4,
                                   .vPerDescNegociadoG = 5,
                                   .vPerDescAPrazo = 6,
                                   .vPerDescExtraord = 7,
                                   .vPerDescAFaturar = 8,
                                   .vPerDescDifICMS = 0,
                                   .wPForma = 0,
                                   .vVendDescAsso = "0001",
                                   .vVendDescEspe = "0002",
                                   .vVendDescAVista = "0003",
                                   .vVendDescContrApre = "0004",
                                   .vVendDescDifICMS = "0005",
                                   .vVendDescNegociado = "0006",
                                   .vVendDescAPrazo = "0007",
                                   .vVendDescExtraord = "0008",
                                   .vVendDescAFaturar = "0010"};
    COMPARE_PROFILE(p.perfil(), expected);
    // The load records which customer row it used.
    QCOMPARE(session().storeFields().customerConditionsRow(), row);
    QVERIFY(m_messages().isEmpty());
}

void TestPricing::percentages_data()
{
    // Stored percentages use a comma as the decimal separator, with surrounding blanks trimmed.
    // Empty, null, non-numeric text and "2.5" all count as 0.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("expected");

    QTest::newRow("comma decimals") << QVariant("2,5") << 2.5;
    QTest::newRow("blanks around") << QVariant(" 3 ") << 3.0;
    QTest::newRow("empty") << QVariant("") << 0.0;
    QTest::newRow("null") << QVariant() << 0.0;
    QTest::newRow("not a number") << QVariant("abc") << 0.0;
    QTest::newRow("point is not the decimal separator") << QVariant("2.5") << 0.0;
}

void TestPricing::percentages()
{
    QFETCH(QVariant, stored);
    QFETCH(double, expected);
    // PC2 and PC8 hold the same stored value, so the special and extraordinary fields must read it
    // alike.
    addCustomer({{"CDC", "123"}, {"PC2", stored}, {"PC8", stored}});
    Pricing p = makePricing();
    p.GetPerDescCli(QString(), QString(), 0, Customer);
    QCOMPARE(p.perfil().vPerDescEsp, expected);
    QCOMPARE(p.perfil().vPerDescExtraord, expected);
    // An unreadable percentage raises no prompt.
    QVERIFY(m_messages().isEmpty());
}

void TestPricing::paymentForm_data()
{
    // The form picks the policy kind: "A PRAZO" uses 06, "A VISTA" 01, "CONTRA APRESENTACAO" 02
    // and "A FATURAR" 11. The chosen row sets both that form's percentage and wPForma, while the
    // other forms keep the customer's own values.
    QTest::addColumn<Policies>("policies");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<double>("prazo");
    QTest::addColumn<double>("aPrazo");
    QTest::addColumn<double>("aVista");
    QTest::addColumn<double>("contraApre");
    QTest::addColumn<double>("aFaturar");
    QTest::addColumn<double>("wPForma");

    // The customer's own row: term 1,5 (PC7), cash 2 (PC3), presentation 1 (PC4), invoiced 0,5
    // (PC10).
    const QString c = QString::number(Customer);
    const Policies bands = {{"06", c, "30", "3"}, {"06", c, "60", "2"}, {"06", c, "90", "1"}};
    // The same bands in descending order. The later qualifying row is now the 60 band, so the
    // result is 2 %: row order in the table decides, not the size of the limit.
    const Policies longestFirst = {
        {"06", c, "90", "1"}, {"06", c, "60", "2"}, {"06", c, "30", "3"}};
    // Rows for other customers and other kinds, plus this customer's kind 03, which belongs to the
    // ICMS difference. None of them is a term band for 123.
    const Policies others = {{"06", "999", "90", "7"},
                             {"01", "999", "0", "7"},
                             {"11", "999", "0", "7"},
                             {"03", c, "0", "4"}};

    // 45 days: the 60 and 90 bands qualify, the later row counts.
    QTest::newRow("term 45, bands 30 60 90")
        << bands << "A PRAZO" << 45.0 << 1.0 << 2.0 << 1.0 << 0.5 << 1.0;
    QTest::newRow("term 45, bands 90 60 30")
        << longestFirst << "A PRAZO" << 45.0 << 2.0 << 2.0 << 1.0 << 0.5 << 2.0;
    // A term equal to a band's limit qualifies for that band.
    QTest::newRow("term on a band's limit")
        << longestFirst << "A PRAZO" << 60.0 << 2.0 << 2.0 << 1.0 << 0.5 << 2.0;
    // For a term form with no qualifying band, the term percentage becomes 0 instead of the
    // customer's own 1,5.
    QTest::newRow("term above every band")
        << bands << "A PRAZO" << 91.0 << 0.0 << 2.0 << 1.0 << 0.5 << 0.0;
    // An empty limit qualifies at 45 days, while the 30 band does not, so the result is 2,5.
    QTest::newRow("band without a limit") << Policies{{"06", c, "", "2,5"}, {"06", c, "30", "3"}}
                                          << "A PRAZO" << 45.0 << 2.5 << 2.0 << 1.0 << 0.5 << 2.5;
    QTest::newRow("term without bands")
        << others << "A PRAZO" << 45.0 << 0.0 << 2.0 << 1.0 << 0.5 << 0.0;
    // With several invoiced rows, the last one gives 1,5 for both the invoiced field and wPForma.
    QTest::newRow("invoiced, last row") << Policies{{"11", c, "0", "1"}, {"11", c, "0", "1,5"}}
                                        << "A FATURAR" << 0.0 << 1.5 << 2.0 << 1.0 << 1.5 << 1.5;
    // For invoiced, cash or presentation without rows, the customer's own percentage stays and
    // wPForma is 0.
    QTest::newRow("invoiced without rows")
        << others << "A FATURAR" << 0.0 << 1.5 << 2.0 << 1.0 << 0.5 << 0.0;
    QTest::newRow("cash") << Policies{{"01", c, "0", "3"}} << "A VISTA" << 0.0 << 1.5 << 3.0 << 1.0
                          << 0.5 << 3.0;
    // Blanks around the form name are trimmed.
    QTest::newRow("cash with blanks")
        << Policies{{"01", c, "0", "3"}} << "  A VISTA " << 0.0 << 1.5 << 3.0 << 1.0 << 0.5 << 3.0;
    QTest::newRow("cash without rows")
        << others << "A VISTA" << 0.0 << 1.5 << 2.0 << 1.0 << 0.5 << 0.0;
    QTest::newRow("presentation") << Policies{{"02", c, "0", "1,25"}} << "CONTRA APRESENTACAO"
                                  << 0.0 << 1.5 << 2.0 << 1.25 << 0.5 << 1.25;
    // Case is not folded: "a vista" matches no form, so the customer's own cash 2 stays and
    // wPForma is 0.
    QTest::newRow("cash in lower case")
        << Policies{{"01", c, "0", "3"}} << "a vista" << 0.0 << 1.5 << 2.0 << 1.0 << 0.5 << 0.0;
    // An unknown form reads no policy rows, even when kinds 01 and 06 exist for the customer.
    QTest::newRow("other form") << Policies{{"01", c, "0", "3"}, {"06", c, "0", "3"}} << "BOLETO"
                                << 0.0 << 1.5 << 2.0 << 1.0 << 0.5 << 0.0;
    // Without a form the bands are ignored and the customer's own term 1,5 stays.
    QTest::newRow("no form") << bands << "" << 45.0 << 1.5 << 2.0 << 1.0 << 0.5 << 0.0;
}

// Customer 123 in SP buys from store 01, also in SP, so no ICMS difference mixes in. wPForma is
// preset to 9 to show that the load overwrites it.
void TestPricing::paymentForm()
{
    QFETCH(Policies, policies);
    QFETCH(QString, forma);
    QFETCH(double, prazo);
    addStores();
    addCustomer({{"CDC", "123"},
                 {"ECL", "SP"},
                 {"PC3", "2"},
                 {"PC4", "1"},
                 {"PC7", "1,5"},
                 {"PC10", "0,5"}});
    addPolicies(policies);
    Pricing p = makePricing();
    p.perfil().wPForma = 9; // a load never keeps the previous payment form's discount

    p.GetPerDescCli(forma, QStringLiteral("01"), prazo, Customer);

    const DiscountProfile &r = p.perfil();
    QTEST(r.vPerDescAPrazo, "aPrazo");
    QTEST(r.vPerDescAVista, "aVista");
    QTEST(r.vPerDescContraApre, "contraApre");
    QTEST(r.vPerDescAFaturar, "aFaturar");
    QTEST(r.wPForma, "wPForma");
    QCOMPARE(r.vPerDescDifICMS, 0.0); // same state
}

void TestPricing::icmsDifference_data()
{
    // The difference applies only when the order's store exists and lies in a state different from
    // the customer's known state. The last kind-03 row of this customer then gives 5. PC5's 8 is
    // never used, even when no such row exists.
    QTest::addColumn<QString>("customerState");
    QTest::addColumn<QString>("store");
    QTest::addColumn<Policies>("policies");
    QTest::addColumn<double>("expected");

    const QString c = QString::number(Customer);
    const Policies twoRows = {{"03", c, "0", "4"}, {"03", c, "0", "5"}};
    QTest::newRow("other state, last row") << "MG"
                                           << "01" << twoRows << 5.0;
    QTest::newRow("same state") << "SP"
                                << "01" << twoRows << 0.0;
    QTest::newRow("same state, other store") << "MG"
                                             << "02" << twoRows << 0.0;
    QTest::newRow("customer state unknown") << ""
                                            << "01" << twoRows << 0.0;
    QTest::newRow("store unknown") << "MG"
                                   << "09" << twoRows << 0.0;
    QTest::newRow("no store") << "MG"
                              << "" << twoRows << 0.0;
    QTest::newRow("another customer's row") << "MG"
                                            << "01" << Policies{{"03", "999", "0", "4"}} << 0.0;
    QTest::newRow("no row") << "MG"
                            << "01" << Policies{} << 0.0;
}

// Paying cash with no kind-01 rows also shows that kind-03 rows never count as a payment form, so
// wPForma stays 0.
void TestPricing::icmsDifference()
{
    QFETCH(QString, customerState);
    QFETCH(QString, store);
    QFETCH(Policies, policies);
    addStores();
    addCustomer({{"CDC", "123"}, {"ECL", customerState}, {"PC5", "8"}});
    addPolicies(policies);
    Pricing p = makePricing();
    p.GetPerDescCli(QStringLiteral("A VISTA"), store, 0, Customer);
    QTEST(p.perfil().vPerDescDifICMS, "expected");
    QCOMPARE(p.perfil().wPForma, 0.0);
}

// The first load fills the profile from 123's row and its policies: cash 3 from kind 01, and ICMS
// 4 from kind 03 because the MG customer buys from the SP store. The 555 row waits for the second
// load.
void TestPricing::unknownCustomerReplacesTheWholeProfile()
{
    addStores();
    addCustomer({{"CDC", "123"},
                 {"TPC", "A"},
                 {"ECL", "MG"},
                 {"PC1C", "S"},
                 {"PC2", "2"},
                 {"PC8", "5"},
                 {"CDV8", "0002"}});
    addPolicies({{"01", "123", "0", "3"}, {"03", "123", "0", "4"}, {"01", "555", "0", "3"}});
    Pricing p = makePricing();
    p.GetPerDescCli(QStringLiteral("A VISTA"), QStringLiteral("01"), 0, Customer);
    QCOMPARE(p.perfil().wPForma, 3.0);
    QCOMPARE(p.perfil().vPerDescDifICMS, 4.0);
    // Set by hand so that the next load must also clear a field no load fills.
    p.perfil().wDegrau = 1;

    // 555 has policy rows but no conditions: nothing at all, the payment form included.
    p.GetPerDescCli(QStringLiteral("A VISTA"), QStringLiteral("01"), 0, 555);
    // A default-constructed profile, whose table is "V" and curve flag "N" as the next two checks
    // show. customerConditionsRow -1 records that no conditions row was found.
    COMPARE_PROFILE(p.perfil(), DiscountProfile{});
    QCOMPARE(p.perfil().vTipoTabPreco, QStringLiteral("V"));
    QCOMPARE(p.perfil().vAssoCurvaAB, QStringLiteral("N"));
    QCOMPARE(session().storeFields().customerConditionsRow(), -1);
    QVERIFY(m_messages().isEmpty());
}

// "000123", "0123" and " 123 " all match customer 123, in the conditions, in the policies and in
// StatusFatCliente, because the codes are compared as numbers.
void TestPricing::customerCodesAreNumbers()
{
    addStores();
    const int row = addCustomer({{"CDC", "000123"}, {"ECL", "MG"}, {"PC2", "2"}});
    addPolicies({{"03", "0123", "0", "4"}, {"01", " 123 ", "0", "3"}});
    Pricing p = makePricing();
    p.GetPerDescCli(QStringLiteral("A VISTA"), QStringLiteral("01"), 0, Customer);
    QCOMPARE(session().storeFields().customerConditionsRow(), row);
    QCOMPARE(p.perfil().vPerDescEsp, 2.0);
    QCOMPARE(p.perfil().vPerDescDifICMS, 4.0);
    QCOMPARE(p.perfil().wPForma, 3.0);
    // This row has no STSFT, so the status is 3.
    QCOMPARE(p.StatusFatCliente(Customer), 3);
}

void TestPricing::unreadableCustomerRow()
{
    // In the table's own order: a customer, a row whose code is not a number, the customer.
    Table &cdvf = *m_dm->TbCDVF;
    // With no index the search follows the table's own order, 77, then "7A", then 123.
    cdvf.setActiveIndex(QString());
    addCustomer({{"CDC", "77"}, {"PC2", "1"}, {"STSFT", "S"}});
    const int bad = addCustomer({{"CDC", "7A"}, {"PC2", "9"}});
    addCustomer({{"CDC", "123"}, {"PC2", "2"}, {"STSFT", "S"}});
    Pricing p = makePricing();

    // 77 comes before the bad row, so it loads normally and raises no prompt.
    p.GetPerDescCli(QString(), QString(), 0, 77);
    QCOMPARE(p.perfil().vPerDescEsp, 1.0);
    QVERIFY(m_messages().isEmpty());

    // Looking for 123 stops at "7A". The user sees one error prompt, the profile is reset to the
    // default, and the bad row is recorded as the conditions row.
    p.GetPerDescCli(QString(), QString(), 0, Customer);
    QCOMPARE(m_messages(), QStringList{"Ocorreu um erro, por favor atualize os dados"});
    COMPARE_PROFILE(p.perfil(), DiscountProfile{});
    QCOMPARE(session().storeFields().customerConditionsRow(), bad);

    m_messages().clear();
    // 123's own "S" is never reached, so its status is 3, while 77 still gives 1. Neither status
    // lookup raises a prompt.
    QCOMPARE(p.StatusFatCliente(Customer), 3);
    QCOMPARE(p.StatusFatCliente(77), 1);
    QVERIFY(m_messages().isEmpty());
}

void TestPricing::statusFatCliente_data()
{
    // Only an exact upper-case "S" gives 1. Any other value, null, or an unknown customer gives 3.
    QTest::addColumn<QVariant>("stsft");
    QTest::addColumn<qint64>("customer");
    QTest::addColumn<int>("expected");

    QTest::newRow("billing allowed") << QVariant("S") << Customer << 1;
    QTest::newRow("other status") << QVariant("N") << Customer << 3;
    QTest::newRow("lower case") << QVariant("s") << Customer << 3;
    QTest::newRow("empty") << QVariant("") << Customer << 3;
    QTest::newRow("null") << QVariant() << Customer << 3;
    QTest::newRow("unknown customer") << QVariant("S") << qint64(555) << 3;
}

// Customer 77 holds "S", so a result of 3 for 555 shows that no neighbouring row answers for it.
// The conditions row is recorded for 123 and set to -1 when the customer is not found.
void TestPricing::statusFatCliente()
{
    QFETCH(QVariant, stsft);
    QFETCH(qint64, customer);
    addCustomer({{"CDC", "77"}, {"STSFT", "S"}});
    const int row = addCustomer({{"CDC", "123"}, {"STSFT", stsft}});
    Pricing p = makePricing();
    QTEST(p.StatusFatCliente(customer), "expected");
    QCOMPARE(session().storeFields().customerConditionsRow(), customer == Customer ? row : -1);
}

// After the load for unknown customer 555, the profile is the default with table "V". A
// representative therefore still buys at retail 120, and the 555 cash policy row is ignored.
void TestPricing::unknownCustomerBuysAtRetail()
{
    addProduct(Code, TestItem{});
    addStores();
    addPolicies({{"01", "555", "0", "3"}});
    Pricing p = makePricing(QStringLiteral("2"));
    p.GetPerDescCli(QStringLiteral("A VISTA"), QStringLiteral("01"), 0, 555);
    QCOMPARE(p.PrecoCompra(Code, QStringLiteral("0001")), 120.0);
}

void TestPricing::loadingMovesTheResultListsCustomerRow()
{
    // A customer account whose own conditions hide prices: the result list shows them as 0
    // once the profile is loaded, since loading makes that row the conditions in force.
    session().TipoUsu = QStringLiteral("1");
    const int row = addProduct(Code, TestItem{});
    showProducts({row});
    addCustomer({{"CDC", "77"}, {"STS", "001"}});
    addCustomer({{"CDC", "123"}, {"STS", "003"}});
    Pricing p = makePricing(QStringLiteral("1"));
    // Remembered to show, at the end, that loads leave TbCDVF's cursor where it was.
    const int before = m_dm->TbCDVF->currentRowId();

    // 77's conditions (STS "001") still show the gross price, 100.
    p.GetPerDescCli(QString(), QString(), 0, 77);
    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbFiltro, row}), 100.0);
    // Loading 123, whose STS "003" hides prices, makes the result list read 0 for the same row.
    p.GetPerDescCli(QString(), QString(), 0, Customer);
    QCOMPARE(p.PrecoBruto(RowRef{m_dm->TbFiltro, row}), 0.0);
    // The customer conditions table itself stays where it was.
    QCOMPARE(m_dm->TbCDVF->currentRowId(), before);
}

// Runs the slots under a QCoreApplication with no GUI. The .moc include supplies the Q_OBJECT code
// for TestPricing, which is declared in this file.
QTEST_GUILESS_MAIN(TestPricing)
#include "tst_pricing.moc"
