/*
 * Checks the values the item panels and the price panel compute for one product row of a generated
 * sample catalogue. initTestCase builds and loads the sample once. Every case then edits fields of
 * that same product row, or of its price row for store "01", before calling
 * ItemPanels::AtualizaDadosPaineis or PricePanel::AtualizaPrecos, so edits carry over into later
 * cases. buyerAndLocation and pricePanel call Table::invalidateCalculations after editing the
 * price row and before computing again. The formatting of classifications and price texts is
 * checked through the static helpers on their own.
 */
#include "samplecatalogue.h"
#include "testsession.h"

#include "catalog/itempanels.h"
#include "data/cripto.h"
#include "data/dmdados.h"
#include "data/storefields.h"
#include "data/table.h"
#include "pricing/pricepanel.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;

// The panels and the price panel of the selected item, on a loaded sample whose rows the
// cases adjust.
class TestItemPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void monthsCountBack_data();
    void monthsCountBack();
    void classification_data();
    void classification();
    void emptyDatesAndQuantities();
    void discountBlockedByStoreMark();
    void buyerAndLocation();
    void priceForms_data();
    void priceForms();
    void pricePanel_data();
    void pricePanel();

private:
    int product(const QString &code) const { return m_dm.TbProdutos->findRow({"CODIGO"}, {code}); }
    // Writes a value into the named field of a TbProdutos row; the cases use it on m_row, so each
    // change stays in place for later cases.
    void set(int row, const char *field, const QVariant &value) { m_dm.TbProdutos->setValue(row, m_dm.TbProdutos->field(field), value); }

    // Holds the generated sample for the whole run; being declared before m_session, it is
    // destroyed after the session that reads from it.
    QTemporaryDir m_dir;
    TestSession m_session;
    // Reference into m_session, valid because m_session is declared, and therefore built, before
    // it.
    TDmDados &m_dm = m_session.dm;
    // Row id of the first product, set once in initTestCase; -1 until then.
    int m_row = -1;
};

void TestItemPanels::initTestCase()
{
    // A small sample of 30 products and 2 stores, written into the temporary folder.
    SampleOptions options;
    options.products = 30;
    options.stores = 2;
    options.outDir = m_dir.path();
    generateSampleCatalogue(options);
    m_dm.setProgramFolder(m_dir.path());
    m_dm.setDocumentsFolder(m_dir.filePath("docs"));
    m_dm.setLoadCacheEnabled(false);
    m_dm.CarregarDados();
    m_session.session.storeFields().install();
    // rowIdAt turns the first position into the row id that setValue, text and RowRef take.
    m_row = m_dm.TbProdutos->rowIdAt(0);
}

void TestItemPanels::monthsCountBack_data()
{
    QTest::addColumn<QDate>("updated");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("average");
    // A February update gives four captions running from November to the update month, and the
    // average names only the three months before it.
    QTest::newRow("February") << QDate(2026, 2, 10) << QStringList{"Nov", "Dez", "Jan", "Fev"} << "Média (Nov, Dez, Jan)";
    // Day 31 of May still counts as May, so the captions run from Fev to Mai.
    QTest::newRow("May") << QDate(2026, 5, 31) << QStringList{"Fev", "Mar", "Abr", "Mai"} << "Média (Fev, Mar, Abr)";
}

void TestItemPanels::monthsCountBack()
{
    QFETCH(QDate, updated);
    QFETCH(QStringList, captions);
    QFETCH(QString, average);
    set(m_row, "MES03", 3.0);
    set(m_row, "MES02", 4.0);
    set(m_row, "MES01", 8.0);
    set(m_row, "MES", 1000.0);
    // MES03, MES02 and MES01 hold the three months before the update, and MES holds the update
    // month itself, shown as months[3].
    const ItemPanelValues v = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, updated);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(v.monthCaptions[i], captions[i]);
    QCOMPARE(v.averageCaption, average);
    QCOMPARE(v.average, QString("5,00")); // (3 + 4 + 8) / 3: the month of the update is left out
    // Thousands take a dot and decimals a comma: 1000 becomes 1.000,00.
    QCOMPARE(v.months[3], QString("1.000,00"));
}

void TestItemPanels::classification_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight digits") << "87089990" << "8708.99.90";
    QTest::newRow("ten") << "8708999012" << "8708.99.9012";
    // Dots go after the fourth and sixth characters whatever the length, so six digits end with a
    // bare dot and an empty code gives two dots.
    QTest::newRow("shorter") << "870899" << "8708.99.";
    QTest::newRow("empty") << "" << "..";
}

void TestItemPanels::classification()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(ItemPanels::formatClassification(stored), shown);
}

void TestItemPanels::emptyDatesAndQuantities()
{
    // A price row without a last order: empty date, and 0 as an empty quantity.
    Table &prices = *m_dm.TbParPr;
    // Column 0 of the product row is its code, which together with store "01" finds the price row.
    const QString code = m_dm.TbProdutos->text(m_row, 0);
    const int price = prices.findRow({"CODIGO", "LA"}, {code, "01"});
    QVERIFY(price >= 0);
    // A null DTUPED and a QTUPED of 0 must both come out as empty text rather than a date or a
    // zero.
    prices.setValue(price, prices.field("DTUPED"), QVariant());
    prices.setValue(price, prices.field("QTUPED"), 0.0);
    const ItemPanelValues v = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, QDate(2026, 2, 1));
    QCOMPARE(v.lastOrderDate, QString());
    QCOMPARE(v.lastOrderQuantity, QString());
}

void TestItemPanels::discountBlockedByStoreMark()
{
    Table &prices = *m_dm.TbParPr;
    const QString code = m_dm.TbProdutos->text(m_row, 0);
    const int price = prices.findRow({"CODIGO", "LA"}, {code, "01"});
    set(m_row, "BLOQDESC", "N");
    prices.setValue(price, prices.field("BLDES"), "S");
    prices.setValue(price, prices.field("BLVENDA"), "N");
    ItemPanelValues v = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, QDate(2026, 2, 1));
    QVERIFY(v.discountBlocked);
    QVERIFY(!v.saleBlocked);
    // Clearing the store mark while the product stays at "N" lifts the block.
    prices.setValue(price, prices.field("BLDES"), "N");
    v = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, QDate(2026, 2, 1));
    QVERIFY(!v.discountBlocked);
}

void TestItemPanels::buyerAndLocation()
{
    const ItemPanelValues v = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, QDate(2026, 2, 1));
    // The buyer shown is the GERENTE of the product's group in TbGrupos.
    const int group = m_dm.TbGrupos->findRow({"CODIGO"}, {v.group});
    QVERIFY(group >= 0);
    QCOMPARE(v.buyer, m_dm.TbGrupos->text(group, m_dm.TbGrupos->field("GERENTE")));
    QVERIFY(!v.location.isEmpty()); // the sample's locations exist in every store
    // A location the default store does not have: all three empty.
    Table &prices = *m_dm.TbParPr;
    const int price = prices.findRow({"CODIGO", "LA"}, {v.code, "01"});
    // The price row keeps its location enciphered, so the new code goes through encipher.
    prices.setValue(price, prices.field("LC"), encipher("ZZ", "VR"));
    // Drops calculated values, so the next call sees the new location.
    Table::invalidateCalculations();
    const ItemPanelValues none = ItemPanels::AtualizaDadosPaineis(m_dm, RowRef{m_dm.TbProdutos, m_row}, QDate(2026, 2, 1));
    QCOMPARE(none.location, QString());
    QCOMPARE(none.coordinator, QString());
    QCOMPARE(none.coordinatorPhone, QString());
}

void TestItemPanels::priceForms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("coded");
    // Coded form is "#", five integer digits padded with zeros, "@" in place of the comma, then
    // the decimals; 123,45 becomes #00123@45.
    QTest::newRow("123,45") << 123.45 << "123,45" << "#00123@45";
    QTest::newRow("zero") << 0.0 << "0,00" << "#00000@00";
    // Six integer digits: the 7th and 8th characters are the separator and the first decimal.
    QTest::newRow("100 000 or more") << 123456.78 << "123.456,78" << "#12345@,7";
}

void TestItemPanels::priceForms()
{
    QFETCH(double, value);
    QFETCH(QString, normal);
    QFETCH(QString, coded);
    QCOMPARE(PricePanel::normalForm(value), normal);
    QCOMPARE(PricePanel::codedForm(value), coded);
}

void TestItemPanels::pricePanel_data()
{
    QTest::addColumn<QString>("mark");  // Exp_OkLoja of the store
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("margin");
    QTest::addColumn<QStringList>("labels"); // 70, 71, 72, 73, 69 ("-" hidden)
    // Prices of the store row: wholesale 100, retail 120, promotional 90 and 110.
    QTest::newRow("normal, not on promotion") << "" << "0101" << "N" << 0.0
                                              << QStringList{"100,00a", "120,00v", "0,00a", "0,00v", "-"};
    // Mode "C" switches every price to the coded form, and the promotional prices still show zero
    // when the store row has no mark.
    QTest::newRow("coded") << "" << "0101" << "C" << 0.0 << QStringList{"#00100@00a", "#00120@00v", "#00000@00a", "#00000@00v", "-"};
    // With the "*" mark the promotional prices appear, and the sale value is the promotional
    // wholesale plus the margin: 90 × 1.10 = 99,00.
    QTest::newRow("promotion with margin") << "*" << "0101" << "N" << 10.0
                                           << QStringList{"100,00a", "120,00v", "90,00a", "110,00v", "99,00"};
    // Group 800 with an empty mode: retail shows the wholesale 100 instead of 120, and the sale
    // label is shown as 100,00v even without a mark.
    QTest::newRow("group 800 with margin") << "" << "800" << "" << 20.0
                                           << QStringList{"100,00a", "100,00v", "0,00a", "0,00v", "100,00v"};
}

void TestItemPanels::pricePanel()
{
    QFETCH(QString, mark);
    QFETCH(QString, group);
    QFETCH(QString, mode);
    QFETCH(double, margin);
    QFETCH(QStringList, labels);
    Table &prices = *m_dm.TbParPr;
    const QString code = m_dm.TbProdutos->text(m_row, 0);
    const int price = prices.findRow({"CODIGO", "LA"}, {code, "01"});
    // Price fields are stored enciphered, so each plain value goes through encipher before it is
    // written.
    const auto put = [&](const char *field, const QString &plain) { prices.setValue(price, prices.field(field), encipher(plain, "VR")); };
    put("PC_AT", "100");
    put("PC_VA", "120");
    put("PC_AT_PR", "90");
    put("PC_VA_PR", "110");
    // EO holds the store's mark; an empty mark means no promotion, as the last check shows.
    put("EO", mark);
    set(m_row, "GRUPO", group);
    // Drops calculated values so that AtualizaPrecos reads the new prices and mark.
    Table::invalidateCalculations();
    const PricePanelValues v = PricePanel::AtualizaPrecos(RowRef{m_dm.TbProdutos, m_row}, mode, margin, "1");
    QVERIFY(v.update);
    // A hidden sale value compares as "-", so one list covers both cases.
    QCOMPARE((QStringList{v.wholesale, v.retail, v.promoWholesale, v.promoRetail, v.showSale ? v.sale : QString("-")}), labels);
    QVERIFY(v.normalBold);
    QCOMPARE(v.promotion, !mark.isEmpty());
}

// No widgets are created, so the GUI-less entry point is enough.
QTEST_GUILESS_MAIN(TestItemPanels)
#include "tst_itempanels.moc"
