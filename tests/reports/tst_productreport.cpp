/*
 * Checks buildProductReport against a small in-memory catalogue of product, price and group tables
 * built from their schemas, then renders some results to PDF and reads them back through pdfprobe.
 * initTestCase loads five products into m_catalogue with fill(), and every later test only reads
 * it; pdfManyPages and pictures build catalogues of their own. Each test passes a request (kind,
 * two typed dates, group name, order, balance flag) together with a ProductReportSource, then
 * checks the outcome's lines, texts, error and focus field. The PDF tests pass the document
 * through productReport and writePdf into the temporary folder and search the extracted text.
 */
#include "pdfprobe.h"

#include "data/cripto.h"
#include "data/table.h"
#include "data/tableschema.h"
#include "reports/productreport.h"
#include "reports/reportrenderer.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorpex;
using namespace vorpex::report;

// The enums must be registered metatypes before QTest::addColumn and QFETCH can carry them as data
// columns.
Q_DECLARE_METATYPE(ProductReportKind)
Q_DECLARE_METATYPE(ProductOrder)
Q_DECLARE_METATYPE(ProductReportField)

namespace {

// The same value enciphers every price text in Catalogue::add and reaches the report as the
// source's edition. values() expects 50.0 back from the enciphered "50", so the two must match.
const QString Edition = QStringLiteral("VR");
// The report takes prices and stock from the price row whose LA equals this code. 10005.05 has its
// only row at "02", and values() reads zeros for it.
const QString Store = QStringLiteral("01");

// Builds a row as long as the table's stored fields and puts each value at the index that
// t.field() gives for its name. Fields not named stay as default QVariants. The result of
// appendRow is returned and used by Catalogue::add as the row to write DATACAD into.
int addRow(Table &t, const QVariantMap &values)
{
    QVariantList row(t.storedFieldCount());
    for (auto it = values.begin(); it != values.end(); ++it)
        row[t.field(it.key())] = it.value();
    return t.appendRow(row);
}

// A product, its registration date and its prices at a store (texts before enciphering).
struct Product
{
    QString code;
    // Sorting by description uses this text: "AMORTECEDOR" comes first and "PASTILHA DE FREIO"
    // last.
    QString especif;
    QString numfab;
    QString group;
    // An invalid date leaves DATACAD unset, so the product drops out of every date range, as
    // 10004.04 does.
    QDate datacad;
    QString store = Store; // empty: no price row anywhere
    // Written to both SD and SDT and read back as the line's balance: "5" gives 5.0, and "-2"
    // still counts as having a balance.
    QString sdt = QStringLiteral("0");
    QString at = QStringLiteral("0");
    // Texts use a decimal comma ("45,5" reads back as 45.5). A value of "0" or an empty text keeps
    // the product off report 02, as 10001.01 and 10004.04 show.
    QString atPr = QStringLiteral("");
};

// The three catalogue tables the report reads, made from their definitions.
struct Catalogue
{
    Table products{QStringLiteral("TbProdutos")};
    Table prices{QStringLiteral("TbParPr")};
    Table groups{QStringLiteral("TbGrupos")};

    // The columns come from the schema found by each table's name, so the field names used by
    // add() and the report resolve.
    Catalogue()
    {
        for (Table *t : {&products, &prices, &groups})
            applySchema(*t, *findSchema(t->name()));
    }

    // The application text is made from the code: 10002.02 gets "GOL 1.0 10002.02", which values()
    // and pdf() look for.
    void add(const Product &p)
    {
        const int row = addRow(products, {{"CODIGO", p.code},
                                          {"ESPECIF", p.especif},
                                          {"APLICAC", "GOL 1.0 " + p.code},
                                          {"NUMFAB", p.numfab},
                                          {"GRUPO", p.group}});
        // A time of 09:30 is stored with the date so the range checks must compare whole days. The
        // "one day" row (15/02 to 15/02) still takes both products registered that day.
        if (p.datacad.isValid())
            products.setValue(row, products.field("DATACAD"), QDateTime(p.datacad, QTime(9, 30)));
        // With no store, the product has no price row, so it has no balance and no prices, like a
        // row at another store.
        if (p.store.isEmpty())
            return;
        const auto enc = [](const QString &plain) { return encipher(plain, Edition); };
        addRow(prices, {{"CODIGO", p.code},
                        {"LA", p.store},
                        {"SD", enc(p.sdt)},
                        {"SDT", enc(p.sdt)},
                        {"PC_AT", enc(p.at)},
                        {"PC_AT_PR", enc(p.atPr)},
                        {"INV", "N"},
                        {"BLVENDA", "N"}});
    }

    // The source holds pointers to this catalogue's tables, so the Catalogue must outlive every
    // report built from it. pricesHiddenWithoutTheRight passes false here.
    ProductReportSource source(bool showPrices = true) const
    {
        ProductReportSource s;
        s.products = &products;
        s.prices = &prices;
        s.groups = &groups;
        s.store = Store;
        s.edition = Edition;
        s.showPrices = showPrices;
        return s;
    }
};

// The test catalogue: five products in groups 120, 125, 130, 012 and 120.
void fill(Catalogue &c)
{
    // Stock 5, price 100 and a promotion price of "0": 10001.01 is listed but never counts as on
    // promotion.
    c.add({"10001.01", "PASTILHA DE FREIO", "NF-C", "120", QDate(2024, 1, 10), Store, "5", "100",
           "0"});
    c.add({"10002.02", "AMORTECEDOR", "NF-A", "125", QDate(2024, 2, 15), Store, "0", "50", "45,5"});
    c.add(
        {"10003.03", "DISCO DE FREIO", "NF-B", "130", QDate(2024, 3, 20), Store, "3", "80", "70"});
    // An invalid QDate, a negative stock and an empty promotion price: outside every date range,
    // kept by the balance filter, and off promotion.
    c.add({"10004.04", "BOMBA D'ÁGUA", "NF-D", "012", QDate(), Store, "-2", "30", ""});
    // A price row at another store only: nothing at the default store.
    c.add({"10005.05", "CORREIA", "NF-E", "120", QDate(2024, 2, 15), QStringLiteral("02"), "9",
           "20", "18"});
    // The group codes are prefixes of the product groups: "12" matches 120 and 125, "13" matches
    // 130, and "01" matches 012.
    addRow(c.groups, {{"CODIGO", "12"}, {"NOME", "FREIOS"}});
    addRow(c.groups, {{"CODIGO", "13"}, {"NOME", "DISCOS"}});
    addRow(c.groups, {{"CODIGO", "01"}, {"NOME", "BOMBAS"}});
}

// Keeps the lines in report order, so comparing the lists checks both the order and the
// membership.
QStringList codes(const ProductReportDocument &doc)
{
    QStringList list;
    for (const ProductReportLine &l : doc.lines)
        list << l.code;
    return list;
}

// The text an untouched masked date field holds. TypedDate::parse reads it as not typed, so no
// bound applies.
const QString NoDate = QStringLiteral("  /  /    ");

} // namespace

class TestProductReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lines_data();
    void lines();
    void values();
    void pricesHiddenWithoutTheRight();
    void refused_data();
    void refused();
    void typedDates_data();
    void typedDates();
    void showsPrices_data();
    void showsPrices();
    void groupChoices();
    void pdf();
    void pdfManyPages();
    void emptyPromotionReportHasHeaders();
    void pictures();

private:
    // Filled once by initTestCase and shared by every test that follows.
    Catalogue m_catalogue;
    // Holds the PDFs written by the tests. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestProductReport::initTestCase()
{
    // A failure in initTestCase stops the remaining tests, so missing PDF tools are reported once
    // instead of in every PDF test.
    QVERIFY(m_dir.isValid());
    fill(m_catalogue);
    QString missing;
    QVERIFY2(pdfprobe::toolsPresent(&missing), qPrintable(missing));
}

void TestProductReport::lines_data()
{
    QTest::addColumn<ProductReportKind>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("group");
    QTest::addColumn<ProductOrder>("order");
    QTest::addColumn<bool>("withBalance");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("groupText");

    const auto R1 = ProductReportKind::ByRegistrationDate;
    const auto R2 = ProductReportKind::OnPromotion;
    const auto Code = ProductOrder::Code;
    const QString Todos = QStringLiteral("Todos");

    // Alphabetical by description: AMORTECEDOR, BOMBA D'ÁGUA, CORREIA, DISCO DE FREIO, PASTILHA DE
    // FREIO.
    QTest::newRow("everything, by description")
        << R1 << NoDate << NoDate << Todos << ProductOrder::Description << false
        << QStringList{"10002.02", "10004.04", "10005.05", "10003.03", "10001.01"} << "TODOS";
    QTest::newRow("by code, no group chosen")
        << R1 << NoDate << NoDate << QString() << Code << false
        << QStringList{"10001.01", "10002.02", "10003.03", "10004.04", "10005.05"} << "TODOS";
    // The factory numbers NF-A to NF-E belong to 10002, 10003, 10001, 10004 and 10005 in that
    // order.
    QTest::newRow("by factory number")
        << R1 << NoDate << NoDate << Todos << ProductOrder::FactoryNumber << false
        << QStringList{"10002.02", "10003.03", "10001.01", "10004.04", "10005.05"} << "TODOS";
    // Dates as dates: on or after the first, on or before the second; none without a date.
    QTest::newRow("first date only, the day itself included")
        << R1 << "15/02/2024" << NoDate << Todos << Code << false
        << QStringList{"10002.02", "10003.03", "10005.05"} << "TODOS";
    // Everything on or before 15/02/2024: 10001 (10/01), 10002 and 10005. 10003 (20/03) is left
    // out.
    QTest::newRow("second date only") << R1 << NoDate << "15/02/2024" << Todos << Code << false
                                      << QStringList{"10001.01", "10002.02", "10005.05"} << "TODOS";
    QTest::newRow("one day") << R1 << "15/02/2024"
                             << "15/02/2024" << Todos << Code << false
                             << QStringList{"10002.02", "10005.05"} << "TODOS";
    // As texts "10/01/2024" >= "09/02/2024" and "20/03/2024" > "10/04/2023"; as dates not.
    QTest::newRow("compared as dates, not as texts")
        << R1 << "09/02/2024"
        << "20/03/2024" << Todos << Code << false << QStringList{"10002.02", "10003.03", "10005.05"}
        << "TODOS";
    // Only 10001.01, registered on 10/01/2024, falls between the last day of 2023 and 1 February.
    QTest::newRow("across a year")
        << R1 << "31/12/2023"
        << "01/02/2024" << Todos << Code << false << QStringList{"10001.01"} << "TODOS";
    // The group's code as a prefix: 12 takes 120 and 125, never 012.
    QTest::newRow("group prefix") << R1 << NoDate << NoDate << "FREIOS" << Code << false
                                  << QStringList{"10001.01", "10002.02", "10005.05"} << "12-FREIOS";
    // FREIOS alone gives 10001, 10002 and 10005. The first date then drops 10001, registered on
    // 10/01.
    QTest::newRow("group and dates") << R1 << "01/02/2024" << NoDate << "FREIOS" << Code << false
                                     << QStringList{"10002.02", "10005.05"} << "12-FREIOS";
    // A stock of 0, or no price row at the store, is left out; a negative one is not.
    QTest::newRow("only items with balance")
        << R1 << NoDate << NoDate << Todos << Code << true
        << QStringList{"10001.01", "10003.03", "10004.04"} << "TODOS";
    // Only products whose promotion price at the store is set and non-zero: 10002.02 (45,5) and
    // 10003.03 (70). 10005.05 has 18 only at store 02.
    QTest::newRow("report 02: promotion only") << R2 << NoDate << NoDate << Todos << Code << false
                                               << QStringList{"10002.02", "10003.03"} << "TODOS";
    // Report 02 has no date range: dates left in the fields do not count.
    QTest::newRow("report 02 ignores dates")
        << R2 << "01/01/2030"
        << "31/02/2030" << Todos << Code << false << QStringList{"10002.02", "10003.03"} << "TODOS";
    // Of the two promoted products, 10002.02 has a stock of 0 and is dropped.
    QTest::newRow("report 02 with balance")
        << R2 << NoDate << NoDate << Todos << Code << true << QStringList{"10003.03"} << "TODOS";
    // BOMBAS (code 01) matches only 10004.04, whose promotion price is empty. The list is empty,
    // but the heading still shows the group.
    QTest::newRow("report 02, no product on promotion")
        << R2 << NoDate << NoDate << "BOMBAS" << Code << false << QStringList{} << "01-BOMBAS";
    // Typed text never becomes a pattern or a query: a name with a quote or a wildcard is
    // just a name that is not in the group table.
    QTest::newRow("unknown group name")
        << R1 << NoDate << NoDate << "FREIOS' OR '1'='1" << Code << false
        << QStringList{"10001.01", "10002.02", "10003.03", "10004.04", "10005.05"} << "TODOS";
    QTest::newRow("group name with a wildcard")
        << R1 << NoDate << NoDate << "%" << Code << false
        << QStringList{"10001.01", "10002.02", "10003.03", "10004.04", "10005.05"} << "TODOS";
}

void TestProductReport::lines()
{
    QFETCH(ProductReportKind, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, group);
    QFETCH(ProductOrder, order);
    QFETCH(bool, withBalance);
    QFETCH(QStringList, expected);
    QFETCH(QString, groupText);

    // The request fields are given by position: kind, first date, second date, group name, order,
    // balance flag.
    const ProductReportOutcome out =
        buildProductReport({kind, from, to, group, order, withBalance}, m_catalogue.source());
    QVERIFY2(out.ok(), qPrintable(out.error));
    QCOMPARE(codes(out.document), expected);
    QCOMPARE(out.document.groupText, groupText);
    QCOMPARE(out.document.kind, kind);
}

void TestProductReport::values()
{
    // From 01/01/2024 with no end date, by code: 10001, 10002, 10003, 10005. The undated 10004 is
    // dropped, so index 1 is 10002 and index 3 is 10005.
    const ProductReportOutcome out =
        buildProductReport({ProductReportKind::ByRegistrationDate, "01/01/2024", NoDate, "Todos",
                            ProductOrder::Code, false},
                           m_catalogue.source());
    QVERIFY(out.ok());
    const ProductReportDocument &doc = out.document;
    QCOMPARE(doc.productName, QStringLiteral("NEW Vorpex"));
    // An end date left empty leaves nothing after "à" in the period text.
    QCOMPARE(doc.periodText(), QStringLiteral("01/01/2024 à "));
    const ProductReportLine &b = doc.lines[1];
    QCOMPARE(b.code, QStringLiteral("10002.02"));
    QCOMPARE(b.description, QStringLiteral("AMORTECEDOR"));
    QCOMPARE(b.application, QStringLiteral("GOL 1.0 10002.02"));
    QCOMPARE(b.factoryNumber, QStringLiteral("NF-A"));
    QCOMPARE(b.group, QStringLiteral("125"));
    QCOMPARE(b.balance, 0.0);
    // "50" and "45,5" come back deciphered from the price row at the store and read as numbers
    // with a decimal comma.
    QCOMPARE(b.price, 50.0);
    QCOMPARE(b.promoPrice, 45.5);
    QVERIFY(b.onPromotion());
    QCOMPARE(b.registered, QDate(2024, 2, 15));
    // 10001.01 has a promotion price of "0", so it is not on promotion.
    QVERIFY(!doc.lines[0].onPromotion());
    // No price row at the store: nothing from the other store's row.
    const ProductReportLine &e = doc.lines[3];
    QCOMPARE(e.code, QStringLiteral("10005.05"));
    QCOMPARE(e.balance, 0.0);
    QCOMPARE(e.price, 0.0);
    QCOMPARE(e.promoPrice, 0.0);
}

void TestProductReport::pricesHiddenWithoutTheRight()
{
    // The same tables, but a source that withholds prices.
    const ProductReportSource hidden = m_catalogue.source(false);
    ProductReportOutcome out = buildProductReport(
        {ProductReportKind::ByRegistrationDate, NoDate, NoDate, "Todos", ProductOrder::Code, false},
        hidden);
    QVERIFY(out.ok());
    // Hiding prices does not filter lines: all five products are still listed.
    QCOMPARE(out.document.lines.size(), std::size_t(5));
    for (const ProductReportLine &l : out.document.lines) {
        QCOMPARE(l.price, 0.0);
        QCOMPARE(l.promoPrice, 0.0);
        QVERIFY(!l.onPromotion());
    }
    QCOMPARE(out.document.lines[0].balance, 5.0); // the stock still prints

    const QString path = m_dir.filePath("hidden.pdf");
    QVERIFY(writePdf(productReport(out.document), path));
    const QString text = pdfprobe::flatText(path);
    QVERIFY2(text.contains(QStringLiteral("10001.01")), qPrintable(text));
    // 10001.01's price of 100 would print as "100,00". It must not appear anywhere.
    QVERIFY(!text.contains(QStringLiteral("100,00")));
    // The price columns still print, as zeros.
    QVERIFY(text.contains(QStringLiteral("0,00 0,00")));

    // Report 02 then prints no line.
    out = buildProductReport(
        {ProductReportKind::OnPromotion, NoDate, NoDate, "Todos", ProductOrder::Code, false},
        hidden);
    QVERIFY(out.ok());
    // Every line had a zero promotion price in the loop above, so none qualifies for report 02.
    QVERIFY(out.document.lines.empty());
}

void TestProductReport::refused_data()
{
    QTest::addColumn<ProductReportKind>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<ProductReportField>("focus");

    const auto R1 = ProductReportKind::ByRegistrationDate;
    // Without a report kind, the outcome names the report selector as the field to focus.
    QTest::newRow("no report") << ProductReportKind::None << NoDate << NoDate
                               << "Selecione o relatório desejado." << ProductReportField::Report;
    // A date in the right shape but not a real day is refused, and the focus goes to the first
    // date field.
    QTest::newRow("31 February")
        << R1 << "31/02/2024" << NoDate
        << "Data inválida: 31/02/2024. Informe a data no formato dd/mm/aaaa."
        << ProductReportField::From;
    // The second date is checked too, and its error moves the focus to that field.
    QTest::newRow("month 13 in the second date")
        << R1 << "01/01/2024"
        << "01/13/2024"
        << "Data inválida: 01/13/2024. Informe a data no formato dd/mm/aaaa."
        << ProductReportField::To;
    // The message quotes the typed text with the mask's trailing spaces cut: "12/0 /    " becomes
    // "12/0 /".
    QTest::newRow("half typed") << R1 << "12/0 /    " << NoDate
                                << "Data inválida: 12/0 /. Informe a data no formato dd/mm/aaaa."
                                << ProductReportField::From;
    // The whole text is quoted back in the message, and the text is refused as a date rather than
    // read in part.
    QTest::newRow("a quote in the date")
        << R1 << "01/01/2024' OR 1=1 --" << NoDate
        << "Data inválida: 01/01/2024' OR 1=1 --. Informe a data no formato dd/mm/aaaa."
        << ProductReportField::From;
}

void TestProductReport::refused()
{
    QFETCH(ProductReportKind, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(ProductReportField, focus);
    // The group and order stay fixed so that only the kind and the two dates can cause the
    // refusal.
    const ProductReportOutcome out = buildProductReport(
        {kind, from, to, "Todos", ProductOrder::Code, false}, m_catalogue.source());
    QCOMPARE(out.error, message);
    QCOMPARE(out.focus, focus);
    // A refused request carries no lines.
    QVERIFY(out.document.lines.empty());
}

void TestProductReport::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QDate>("date");
    // The mask and an empty text both count as untyped, with no date.
    QTest::newRow("mask only") << NoDate << false << QDate();
    QTest::newRow("empty") << QString() << false << QDate();
    QTest::newRow("date") << "05/03/2024" << true << QDate(2024, 3, 5);
    QTest::newRow("29 February of a leap year") << "29/02/2024" << true << QDate(2024, 2, 29);
    // A text in the right shape but not a real day counts as typed with no date, which makes it
    // invalid.
    QTest::newRow("29 February otherwise") << "29/02/2023" << true << QDate();
    // A two-digit year padded with the mask's spaces is typed but gives no date, so the year must
    // have four digits.
    QTest::newRow("two-digit year") << "05/03/24  " << true << QDate();
}

void TestProductReport::typedDates()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QDate, date);
    const TypedDate d = TypedDate::parse(text);
    QCOMPARE(d.typed, typed);
    QCOMPARE(d.date, date);
    // invalid() holds exactly when something was typed but no valid date came out of it.
    QCOMPARE(d.invalid(), typed && !date.isValid());
}

void TestProductReport::showsPrices_data()
{
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("shows");
    // "1" with "001" shows prices, "2" with "001" and "3" with an empty status do not, and "4"
    // with "003" does.
    QTest::newRow("customer") << "1"
                              << "001" << true;
    QTest::newRow("representative") << "2"
                                    << "001" << false;
    QTest::newRow("store") << "3"
                           << "" << false;
    QTest::newRow("seller, status 003") << "4"
                                        << "003" << true;
}

void TestProductReport::showsPrices()
{
    QFETCH(QString, tipoUsu);
    QFETCH(QString, status);
    QFETCH(bool, shows);
    QCOMPARE(productReportShowsPrices(tipoUsu, status), shows);
}

void TestProductReport::groupChoices()
{
    QCOMPARE(productReportGroupChoices(m_catalogue.groups),
             QStringList({"BOMBAS", "DISCOS", "FREIOS", "Todos"}));
}

void TestProductReport::pdf()
{
    // FREIOS from January to March by code gives 10001, 10002 and 10005. 10003 is in group 130 and
    // is not listed.
    const ProductReportOutcome out =
        buildProductReport({ProductReportKind::ByRegistrationDate, "01/01/2024", "31/03/2024",
                            "FREIOS", ProductOrder::Code, false},
                           m_catalogue.source());
    QVERIFY(out.ok());
    const QString path = m_dir.filePath("report01.pdf");
    QString error;
    QVERIFY2(writePdf(productReport(out.document), path, &error), qPrintable(error));
    QCOMPARE(pdfprobe::pageCount(path), 1);
    const QSizeF a4 = pdfprobe::pageSize(path, 1);
    // A4 in points: 210 mm / 25.4 * 72 ≈ 595.3 and 297 mm ≈ 841.9. The width being the smaller
    // side means portrait.
    QVERIFY(qAbs(a4.width() - 595.3) < 1 && qAbs(a4.height() - 841.9) < 1); // portrait
    const QString text = pdfprobe::flatText(path);
    // Headers, every column title whole, the values of each line.
    for (const QString &expected :
         {QStringLiteral("Relação de produtos"), QStringLiteral("NEW Vorpex"),
          QStringLiteral("Grupo : 12-FREIOS"),
          QStringLiteral("Período cadastral: 01/01/2024 à 31/03/2024"), QStringLiteral("Pág.: 1/1"),
          QStringLiteral("N/Nº"), QStringLiteral("Nome"), QStringLiteral("Aplicação"),
          QStringLiteral("Número de Fábrica"), QStringLiteral("Saldo"), QStringLiteral("Pço Vend."),
          QStringLiteral("Pço Promo."), QStringLiteral("Data"),
          QStringLiteral("10001.01 PASTILHA DE FREIO"), QStringLiteral("GOL 1.0 10001.01 NF-C 120"),
          QStringLiteral("10002.02 AMORTECEDOR GOL 1.0 10002.02 NF-A 125"),
          QStringLiteral("0,00 50,00 45,50 15/02/2024 P"), QStringLiteral("5,00 100,00"),
          QStringLiteral("10/01/2024")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n in \n") + text));
    QVERIFY(!text.contains(QChar(0x2026))); // nothing cut
    // The promotion title belongs only to report 02, and this is report 01.
    QVERIFY(!text.contains(QStringLiteral("Itens em Promoção")));
    QVERIFY(!text.contains(QStringLiteral("10003.03")));
}

void TestProductReport::pdfManyPages()
{
    Catalogue big;
    // Codes are "2" followed by the number padded to four digits and ".00", for example i = 7
    // gives "20007.00". Each product has stock 1, price 10 and promotion price 9, so all 150 are
    // on promotion.
    for (int i = 0; i < 150; ++i)
        big.add({QStringLiteral("2%1.00").arg(i, 4, 10, QLatin1Char('0')),
                 QStringLiteral("ITEM %1").arg(i), "NF", "120", QDate(2024, 1, 1), Store, "1", "10",
                 "9"});
    addRow(big.groups, {{"CODIGO", "12"}, {"NOME", "FREIOS"}});
    const ProductReportOutcome out = buildProductReport(
        {ProductReportKind::OnPromotion, NoDate, NoDate, "Todos", ProductOrder::Code, false},
        big.source());
    QCOMPARE(out.document.lines.size(), std::size_t(150));
    const QString path = m_dir.filePath("many.pdf");
    QVERIFY(writePdf(productReport(out.document), path));
    const int pages = pdfprobe::pageCount(path);
    QVERIFY(pages > 1);
    int lines = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfprobe::flatText(path, page);
        // Each page carries its own number and the total, as well as the promotion title and the
        // column headings.
        QVERIFY(text.contains(QStringLiteral("Pág.: %1/%2").arg(page).arg(pages)));
        QVERIFY(text.contains(QStringLiteral("- Itens em Promoção")));
        QVERIFY(text.contains(QStringLiteral("Pço Promo.")));
        // Only the promotion price prints as "9,00" (the balance is "1,00" and the price "10,00"),
        // so the count over all pages equals the lines printed. A total of 150 means none was lost
        // or repeated at a page break.
        lines += text.count(QStringLiteral(" 9,00 "));
    }
    QCOMPARE(lines, 150);
}

void TestProductReport::emptyPromotionReportHasHeaders()
{
    const ProductReportOutcome out = buildProductReport(
        {ProductReportKind::OnPromotion, NoDate, NoDate, "BOMBAS", ProductOrder::Code, false},
        m_catalogue.source());
    QVERIFY(out.ok());
    const QString path = m_dir.filePath("empty.pdf");
    QVERIFY(writePdf(productReport(out.document), path));
    QCOMPARE(pdfprobe::pageCount(path), 1);
    const QString text = pdfprobe::flatText(path);
    QVERIFY(text.contains(QStringLiteral("Grupo : 01-BOMBAS")));
    QVERIFY(text.contains(QStringLiteral("- Itens em Promoção")));
    QVERIFY(text.contains(QStringLiteral("Pço Vend.")));
    QVERIFY(!text.contains(QStringLiteral("Período cadastral")));
    QVERIFY(!text.contains(QStringLiteral("10004.04")));
}

// Writes both reports as PDF files into $PRODUCTREPORT_SHOTS, for a person to look at: texts
// of the longest stored lengths, a negative balance, large prices.
void TestProductReport::pictures()
{
    const QString folder = qEnvironmentVariable("PRODUCTREPORT_SHOTS");
    if (folder.isEmpty())
        QSKIP("PRODUCTREPORT_SHOTS not set");
    Catalogue c;
    fill(c);
    // The added product sorts last, so physicalRowCount() - 1 below is its row, and its
    // application text is replaced with a long one.
    c.add({"99999.99", QString(100, u'W'), QString(120, u'9'), "1299", QDate(2024, 12, 31), Store,
           "-12345,5", "123456,78", "99999,99"});
    c.products.setValue(
        c.products.physicalRowCount() - 1, c.products.field("APLICAC"),
        QStringLiteral("GOL/PARATI/SAVEIRO G3 G4 1.0 1.6 1.8 2.0 99/2014 DIANTEIRO LADO ESQUERDO"));
    // Each kind goes to "produtos-N.pdf", where N is the enum's value plus one.
    for (ProductReportKind kind :
         {ProductReportKind::ByRegistrationDate, ProductReportKind::OnPromotion}) {
        const ProductReportOutcome out = buildProductReport(
            {kind, "01/01/2024", "31/12/2024", "FREIOS", ProductOrder::Description, false},
            c.source());
        QVERIFY(
            writePdf(productReport(out.document),
                     QDir(folder).filePath(QStringLiteral("produtos-%1.pdf").arg(int(kind) + 1))));
    }
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProductReport)
#include "tst_productreport.moc"
