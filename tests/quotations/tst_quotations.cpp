/*
 * Qt Test suite for the quotation workflow: pricing items with a margin, numbering, running
 * totals, closing into the stored-quotations table, reopening, the concluded-quotations list, and
 * conversion to and from orders. One Installation is built in initTestCase and shared by every
 * test. Before each test, init empties the current and stored quotation tables, the orders, the
 * customer fields and the margin, so each test starts from a blank quotation. Checks often reload
 * the files from disk through storedFile and currentFile, so they see what was written, not only
 * the in-memory tables. The same executable is also the crash-test child: main runs
 * closeReopenedAndDie instead of the tests when given CrashArgument plus three more arguments.
 */
#include "quotationfixture.h"
#include "recordingprompts.h"
#include "testfiles.h"

#include "data/filejournal.h"
#include "data/platform.h"
#include "orders/concludedorder.h"
#include "quotations/concludedquotations.h"
#include "quotations/orderquotation.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <iostream>

using namespace vorpex;
using namespace orderfixture;
using namespace quotationfixture;
using namespace testfiles;

// Registers the enum with Qt's meta-type system so it can be a QTest data column in
// listGroupsAndSearches_data and be read back with QFETCH.
Q_DECLARE_METATYPE(QuotationColumn)

namespace {

// Marks a run of this executable as the crash-test child; main compares the first argument against
// it.
const QString CrashArgument = QStringLiteral("--close-reopened-and-die");
// A fixed moment, so tests that pass a date in (copyAsNew, cancelReopen) can compare exact values
// such as the validity "17/05/24".
const QDateTime Now(QDate(2024, 5, 17), QTime(14, 35, 12));
// Differs from the current date, so a test can tell a kept original date from one stamped at
// confirmation.
const QDate FirstDate(2024, 3, 2);

// The stored quotation 7 the reopening tests start from: two items, dated FirstDate.
void storeQuotation7(TDmDados &dm)
{
    // Both rows share this header, so listing groups them into a single line for quotation 7.
    const QVariantMap header{
        {"DATA", FirstDate}, {"CLIENTE", "OFICINA DO ZÉ"},    {"PLACA", "ABC1D23"},
        {"MODELO", "GOL"},   {"FONECLIFIX", "(85)3222-1111"}, {"VALIDADE", QDate(2024, 3, 20)}};
    // By the totals checked after reopening, this row is 130 × 2 and the next is 65 × 1: value
    // 325, quantity 3, two items.
    addStored(dm, 7, Plain, 130, 2, header);
    addStored(dm, 7, Cheap, 65, 1, header);
    // Writes the table to disk; reopening and the digests of ORCGERAL.FDS read the saved file.
    dm.saveUserTable(dm.TbOrcGeral);
}

// The child of the crash test: reopens quotation 7, doubles a quantity, closes it and dies
// before any clean-up.
[[noreturn]] void closeReopenedAndDie(const QString &program, const QString &documents,
                                      int renames)
{
    // A separate Installation on the same program and documents folders, so the child works on the
    // files the parent prepared.
    Installation inst(program, documents, QStringLiteral("3"));
    addQuotationProducts(inst);
    CurrentQuotation &q = currentQuotation(*inst.session);
    // Reopening moves quotation 7's stored rows into the current quotation; the edit below changes
    // the first item's quantity from 2 to 4, the value the parent then looks for.
    q.reopen(7);
    Table &items = q.items();
    items.first();
    q.startEdit();
    q.setQuantityText(QStringLiteral("4"));
    q.confirmItem();
    // Answers yes to the closing question, so only the rename limit can stop the close.
    RecordingPrompts yes;
    yes.confirmAnswer = true;
    // Arms the stop at the given rename count; the parent expects exit code 137 from a run stopped
    // there.
    platform::stopAfterRenames(renames);
    // If the closing completes before the limit is reached, exit code 42 tells the parent the
    // whole close ran.
    const QuotationClosing closing = q.close(yes);
    if (!closing.closed)
        std::cerr << closing.message.text.toStdString() << std::endl;
    std::_Exit(closing.closed ? 42 : 1); // no destructor, no flush: as if killed
}

} // namespace

// Fields and helpers shared by every test slot; m_inst lives for the whole run, and init resets
// its tables between slots.
class TestQuotations : public QObject
{
    Q_OBJECT

    std::unique_ptr<Installation> m_inst;
    // Holds the generated program folder and the documents folders for the run, including the one
    // the crash test recreates.
    QTemporaryDir m_dir;

    // These accessors go through m_inst, so they are valid only after initTestCase has created it.
    TDmDados &dm() { return *m_inst->dm; }
    Session &session() { return *m_inst->session; }
    // The current quotation of the shared session; each test reads and mutates the same object.
    CurrentQuotation &quotation() { return currentQuotation(session()); }
    Table &items() { return quotation().items(); }
    Table &stored() { return *dm().TbOrcGeral; }
    RecordingPrompts &prompts() { return m_inst->prompts; }

    // Finds a product row by its CODIGO value; add passes the result straight into a RowRef.
    int productRow(const QString &code)
    {
        return dm().TbProdutos->findRow({QStringLiteral("CODIGO")}, {code});
    }
    // Starts a new item from the product row; the outcome reports Added or Duplicate, and nothing
    // reaches the file until confirmItem.
    QuoteAddOutcome add(const QString &code)
    {
        return quotation().addItem(RowRef{dm().TbProdutos, productRow(code)});
    }
    // Sets the quantity text and confirms it; a refused confirmation fails the calling test with
    // the refusal message.
    void addAndConfirm(const QString &code, const QString &quantity)
    {
        add(code);
        quotation().setQuantityText(quantity);
        const ItemConfirmation c = quotation().confirmItem();
        QVERIFY2(c.confirmed, qPrintable(c.message.text));
    }
    // Looks up the column by name on each call, so the same helper works for tables loaded from
    // disk.
    QString text(const Table &t, int row, const char *name)
    {
        return t.text(row, t.field(QLatin1String(name)));
    }
    double real(const Table &t, int row, const char *name)
    {
        return t.real(row, t.field(QLatin1String(name)));
    }
    // Reloads ORCGERAL.FDS from disk into a fresh table, independent of dm's in-memory copy.
    std::unique_ptr<Table> storedFile()
    {
        return loadFile("TbOrcGeral", m_inst->userFile("ORCGERAL.FDS"));
    }
    // Reloads the current quotation file ITENSORC.FDS, so checks see only what was saved.
    std::unique_ptr<Table> currentFile()
    {
        return loadFile("TbItensOrc", m_inst->userFile("ITENSORC.FDS"));
    }
    // Starts from the current customer fields and replaces only the name and validity, keeping
    // seller, plate and margin.
    void customerNamed(const QString &name, const QString &validade = QString())
    {
        QuotationCustomer c = quotation().customer();
        c.cliente = name;
        c.validade = validade;
        quotation().setCustomer(c);
    }

private slots:
    void initTestCase();
    void init();

    void typedValidity_data();
    void typedValidity();

    // The quotation key and the item commands
    void addPricesWithTheMargin_data();
    void addPricesWithTheMargin();
    void duplicateOpensTheExistingItem();
    void numberAtTheFirstConfirmedItem_data();
    void numberAtTheFirstConfirmedItem();
    void confirmRefusesZeroQuantity();
    void totalsFollowConfirmAndDelete();
    void deleteRefusals();
    void marginRepricesEveryItem_data();
    void marginRepricesEveryItem();

    // Closing
    void closingRefusals_data();
    void closingRefusals();
    void closingStoresTheQuotation_data();
    void closingStoresTheQuotation();
    void failedClosingLeavesBothFiles();
    void reopenChangeAndCloseReplacesTheRows();
    void cancelReopenKeepsTheStoredQuotation();
    void crashRightAfterClosingAReopenedQuotation();

    // The concluded quotations window
    void listGroupsAndSearches_data();
    void listGroupsAndSearches();
    void copyTakesTheNextNumber();
    void deleteRemovesEveryRow();
    void quotationToOrder_data();
    void quotationToOrder();

    // "Gerar Orçamento" of a concluded order
    void quotationFromOrder();
};

// Runs once: generates the program folder, builds the shared Installation with user type "3" and
// adds the products the tests quote.
void TestQuotations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addQuotationProducts(*m_inst);
}

// Runs before every test slot, putting back the state the tests assume.
void TestQuotations::init()
{
    // Some slots change the user type (addPricesWithTheMargin uses "1"), so it is set back to "3"
    // each time.
    session().TipoUsu = QStringLiteral("3");
    m_inst->clearOrders();
    // Any pending insert or edit is cancelled before clearing, then both quotation tables are
    // saved empty so files on disk match memory.
    for (Table *t : {dm().TbItensOrc, dm().TbOrcGeral}) {
        t->cancel();
        t->clear();
        dm().saveUserTable(t);
    }
    // A fresh quotation state: no number, not reopened, empty fields.
    quotation().cancelReopen();
    // Empty customer fields, including an empty window margin, so the settings margin decides the
    // prices.
    quotation().setCustomer(QuotationCustomer{});
    // Recomputes the totals from the now empty items, bringing them back to zero.
    quotation().CalculaTotalOR();
    // Margin 0 by default: at that margin Plain costs 100 and Cheap 50, the prices the totals
    // tests assume.
    setSetting(dm(), "MARGEM", 0.0);
    prompts().clear();
    // By default every question is answered yes; tests that need a no set it themselves.
    prompts().confirmAnswer = true;
}

// Only a mask with no digits counts as not typed; any typed digit makes the field typed, even when
// no date results.
void TestQuotations::typedValidity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("nothing typed") << "  /  /  " << false << QDate();
    QTest::newRow("mask literals only") << "//" << false << QDate();
    QTest::newRow("two-digit year") << "31/12/24" << true << QDate(2024, 12, 31);
    QTest::newRow("four-digit year") << "01/02/2025" << true << QDate(2025, 2, 1);
    QTest::newRow("no such day") << "31/02/24" << true << QDate();
    QTest::newRow("half typed") << "12/0 /  " << true << QDate();
}

// invalid() is true exactly when something was typed but no valid date came from it, e.g.
// "31/02/24" or "12/0 /  ".
void TestQuotations::typedValidity()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QDate, date);
    const TypedValidity v = TypedValidity::parse(text);
    QCOMPARE(v.typed, typed);
    QCOMPARE(v.date, date);
    QCOMPARE(v.invalid(), typed && !date.isValid());
}

// Prices follow from wholesale 100 for Plain, 50 for Cheap and 80 for Promoted: "10" gives 100 ×
// 1.10 = 110, and "0,00" falls back to the settings 30% for 130.
void TestQuotations::addPricesWithTheMargin_data()
{
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<double>("settingsMargin");
    QTest::addColumn<QString>("windowMargin");
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("price");
    // The wholesale price plus the margin; a customer account at margin 0 sees the retail price.
    QTest::newRow("window margin") << "3" << 30.0 << "10" << Plain << 110.0;
    QTest::newRow("window 0: settings margin") << "3" << 30.0 << "0,00" << Plain << 130.0;
    // "-" is not a number, so the settings 25% applies: 50 × 1.25 = 62.5.
    QTest::newRow("not a number: settings margin") << "3" << 25.0 << "-" << Cheap << 62.5;
    // Promoted is priced from its promotion price 80: 80 × 1.50 = 120.
    QTest::newRow("promotion") << "3" << 50.0 << "0,00" << Promoted << 120.0;
    QTest::newRow("no margin at all") << "3" << 0.0 << "0,00" << Plain << 100.0;
    // With user type "1" and no margin anywhere, the retail price 120 is used instead of wholesale
    // 100.
    QTest::newRow("customer, no margin") << "1" << 0.0 << "0,00" << Plain << 120.0;
    // A negative window margin lowers the price: 100 × 0.90 = 90.
    QTest::newRow("negative margin") << "3" << 0.0 << "-10" << Plain << 90.0;
}

// Adding an item also switches the session's order kind to "OR" and leaves the items table in
// Insert state, stamped with today's date.
void TestQuotations::addPricesWithTheMargin()
{
    QFETCH(QString, tipoUsu);
    QFETCH(double, settingsMargin);
    QFETCH(QString, windowMargin);
    QFETCH(QString, code);
    QFETCH(double, price);
    session().TipoUsu = tipoUsu;
    setSetting(dm(), "MARGEM", settingsMargin);
    QuotationCustomer c;
    c.margem = windowMargin;
    quotation().setCustomer(c);

    QCOMPARE(add(code), QuoteAddOutcome::Added);
    QCOMPARE(session().wTipoPed, QStringLiteral("OR"));
    QCOMPARE(items().state(), Table::State::Insert);
    QCOMPARE(items().text("CODIGO"), code);
    QCOMPARE(items().date("DATA"), QDate::currentDate());
    QVERIFY(qFuzzyCompare(items().real("PRECO"), price));
    // Nothing is stored before the confirmation.
    QCOMPARE(currentFile()->physicalRowCount(), 0);
}

// At margin 0 the items are 3 × 100 and 1 × 50, so the totals start at quantity 4 and value 350.
void TestQuotations::duplicateOpensTheExistingItem()
{
    addAndConfirm(Plain, "3");
    addAndConfirm(Cheap, "1");
    // Adding a code already in the quotation opens the existing row for editing instead of
    // inserting a second one.
    QCOMPARE(add(Plain), QuoteAddOutcome::Duplicate);
    QCOMPARE(CurrentQuotation::duplicateMessage(),
             QStringLiteral("Atenção: Item já informado nesse Orçamento"));
    QCOMPARE(items().physicalRowCount(), 2);
    QCOMPARE(items().state(), Table::State::Edit);
    QCOMPARE(items().text("CODIGO"), Plain);
    // The quantity before the edit is kept so the confirmation can apply only the difference.
    QCOMPARE(quotation().previousQuantity(), 3.0);
    // Changing its quantity changes the totals by the difference.
    quotation().setQuantityText("5");
    QVERIFY(quotation().confirmItem().confirmed);
    // Traced: quantity 4 − 3 + 5 = 6, item count stays 2, and value 5 × 100 + 50 = 550.
    QCOMPARE(quotation().totals().quantidade, 6.0);
    QCOMPARE(quotation().totals().itens, 2.0);
    QCOMPARE(quotation().totals().valor, 5 * 100.0 + 50.0);
}

// The number is one above the highest NUMORC stored, and 1 when nothing is stored.
void TestQuotations::numberAtTheFirstConfirmedItem_data()
{
    QTest::addColumn<QList<double>>("storedNumbers");
    QTest::addColumn<double>("expected");
    QTest::newRow("no quotation yet") << QList<double>{} << 1.0;
    QTest::newRow("after the highest") << QList<double>{3, 9, 5} << 10.0;
}

void TestQuotations::numberAtTheFirstConfirmedItem()
{
    QFETCH(QList<double>, storedNumbers);
    QFETCH(double, expected);
    // One stored row per number; the highest of 3, 9 and 5 gives number 10.
    for (double n : storedNumbers)
        addStored(dm(), n, Cheap, 1, 1);
    dm().saveUserTable(&stored());

    add(Plain);
    QCOMPARE(quotation().wNumPedOR(), 0.0); // not before the confirmation
    quotation().setQuantityText("1");
    QVERIFY(quotation().confirmItem().confirmed);
    QCOMPARE(quotation().wNumPedOR(), expected);
    // Later items take the number already given to the first, so both saved rows carry it.
    addAndConfirm(Cheap, "2");
    const std::unique_ptr<Table> file = currentFile();
    QCOMPARE(file->physicalRowCount(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(real(*file, row, "NUMORC"), expected);
    // A quotation generated meanwhile from an order never takes the same number.
    QCOMPARE(nextQuotationNumber(dm()), expected + 1);
}

// An empty quantity text counts as zero and is refused by both Confirm and Save.
void TestQuotations::confirmRefusesZeroQuantity()
{
    add(Plain);
    quotation().setQuantityText("");
    const ItemConfirmation c = quotation().confirmItem();
    QVERIFY(!c.confirmed);
    QCOMPARE(c.message.text, QStringLiteral("Quantidade inválido!"));
    // The refusal names the quantity field to focus.
    QCOMPARE(c.message.focus, OrderField::Quantidade);
    QCOMPARE(quotation().saveItem().text, QStringLiteral("Quantidade inválido!"));
    // The item stays in edit and no number is given, because numbering happens only at a confirmed
    // item.
    QVERIFY(quotation().isEditing());
    QCOMPARE(quotation().wNumPedOR(), 0.0);
    QCOMPARE(currentFile()->physicalRowCount(), 0);
}

// Fraction costs 100 at margin 0, so 2 × 100 + 1.5 × 100 = 350, quantity 3.5 and two items.
void TestQuotations::totalsFollowConfirmAndDelete()
{
    QSignalSpy changed(&quotation(), &CurrentQuotation::totalsChanged);
    addAndConfirm(Plain, "2");
    addAndConfirm(Fraction, "1,5");
    QVERIFY(quotation().fractional());
    // A fractional quantity switches the quantity display format to one decimal place.
    QCOMPARE(quotation().quantityFormat(), QStringLiteral("##,##0.0"));
    QCOMPARE(quotation().totals(), (OrderTotals{350, 3.5, 2}));
    // At least one totals signal per confirmed item.
    QVERIFY(changed.count() >= 2);

    // "Gravar" writes a changed price without touching the totals.
    items().first();
    // Editing through startEdit and saving with saveItem writes the row but leaves the running
    // totals as they were.
    quotation().startEdit();
    quotation().setPriceText("90,5");
    QVERIFY(quotation().saveItem().isEmpty());
    QCOMPARE(quotation().totals(), (OrderTotals{350, 3.5, 2}));
    QCOMPARE(real(*currentFile(), 0, "PRECO"), 90.5);

    // The Delete key on the grid: value, quantity and count go down by the item's.
    QVERIFY(quotation().checkDeleteItem(true).isEmpty());
    QVERIFY(quotation().deleteItem(0).isEmpty());
    QCOMPARE(quotation().totals().itens, 1.0);
    QCOMPARE(quotation().totals().quantidade, 1.5);
    // The running value drops by the row's current price times its quantity: 350 − 90.5 × 2 = 169.
    QCOMPARE(quotation().totals().valor, 350 - 90.5 * 2);
    QCOMPARE(currentFile()->physicalRowCount(), 1);
    // CalculaTotalOR recomputes from the one remaining row on file: 1.5 × 100 = 150.
    QCOMPARE(quotation().CalculaTotalOR(), 150.0);

    // Deleting every item brings the totals back to zero and empties the file.
    QVERIFY(quotation().deleteAllItems().isEmpty());
    QCOMPARE(quotation().totals(), OrderTotals{});
    QCOMPARE(currentFile()->physicalRowCount(), 0);
}

// With no items, both delete checks and startEdit are refused; after one confirmed item all three
// pass.
void TestQuotations::deleteRefusals()
{
    // Button: refused while the value is 0; key: refused while there is no item.
    QCOMPARE(quotation().checkDeleteItem(false).text, QStringLiteral("Exclusão não permitida"));
    QCOMPARE(quotation().checkDeleteItem(true).text, QStringLiteral("Exclusão não permitida"));
    QCOMPARE(quotation().startEdit().text, QStringLiteral("Alteração não permitida"));
    addAndConfirm(Plain, "1");
    QVERIFY(quotation().checkDeleteItem(false).isEmpty());
    QVERIFY(quotation().checkDeleteItem(true).isEmpty());
    QVERIFY(quotation().startEdit().isEmpty());
}

// The items start at a 10% margin (110 and 55); a typed "0" or an empty field falls back to the
// settings margin, while the field itself shows what was typed or "0,00".
void TestQuotations::marginRepricesEveryItem_data()
{
    QTest::addColumn<double>("settingsMargin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("plainPrice");
    QTest::addColumn<double>("cheapPrice");
    // 20% over wholesale 100 and 50 gives 120 and 60.
    QTest::newRow("new margin") << 30.0 << "20"
                                << "20" << 120.0 << 60.0;
    QTest::newRow("0: the settings margin") << 30.0 << "0"
                                            << "0" << 130.0 << 65.0;
    // Empty becomes "0,00" in the field and the settings 40% applies: 140 and 70.
    QTest::newRow("empty becomes 0,00") << 40.0 << ""
                                        << "0,00" << 140.0 << 70.0;
}

void TestQuotations::marginRepricesEveryItem()
{
    QFETCH(double, settingsMargin);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, plainPrice);
    QFETCH(double, cheapPrice);
    QuotationCustomer c;
    c.margem = "10";
    quotation().setCustomer(c);
    addAndConfirm(Plain, "1");
    addAndConfirm(Cheap, "2");
    QCOMPARE(items().real(0, items().field("PRECO")), 110.0);

    // Set after the items were priced, so only applyMargin can bring this margin into their
    // prices.
    setSetting(dm(), "MARGEM", settingsMargin);
    QVERIFY(quotation().applyMargin(typed).isEmpty());
    QCOMPARE(quotation().customer().margem, shown);
    const std::unique_ptr<Table> file = currentFile();
    QVERIFY(qFuzzyCompare(real(*file, 0, "PRECO"), plainPrice));
    QVERIFY(qFuzzyCompare(real(*file, 1, "PRECO"), cheapPrice));
}

// Each refusal must leave ORCGERAL.FDS byte for byte as it was and keep the one confirmed current
// item.
void TestQuotations::closingRefusals_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("validade");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asked");
    // Adding Cheap without confirming leaves an item in insert, which blocks closing before any
    // question is asked.
    QTest::newRow("item being edited")
        << "JOÃO"
        << "" << true << true << "Operação pendente! Finalize antes de fechar o Orçamento."
        << false;
    // A name of spaces only counts as no name.
    QTest::newRow("no customer name")
        << "  "
        << "" << false << true << "Informe o nome do cliente" << false;
    QTest::newRow("validity not a date")
        << "JOÃO"
        << "32/13/24" << false << true << invalidValidityMessage() << false;
    // The question is asked and answered no: not closed, with an empty message.
    QTest::newRow("answered no") << "JOÃO"
                                 << "10/06/24" << false << false << "" << true;
}

void TestQuotations::closingRefusals()
{
    QFETCH(QString, cliente);
    QFETCH(QString, validade);
    QFETCH(bool, editing);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(bool, asked);
    addAndConfirm(Plain, "1");
    if (editing)
        add(Cheap);
    customerNamed(cliente, validade);
    // A digest of the stored file, compared after the attempt to show nothing was written.
    const QByteArray before = digest(m_inst->userFile("ORCGERAL.FDS"));
    prompts().confirmAnswer = answer;

    const QuotationClosing r = quotation().close(prompts());
    QVERIFY(!r.closed);
    QCOMPARE(r.message.text, message);
    // The validity field is focused only for the invalid-validity refusal.
    QCOMPARE(r.focusValidity, message == invalidValidityMessage());
    QCOMPARE(prompts().questions.contains(CurrentQuotation::closeQuestion()), asked);
    QCOMPARE(digest(m_inst->userFile("ORCGERAL.FDS")), before);
    // The unconfirmed Cheap insert never reaches the file, so one row stays even in the editing
    // case.
    QCOMPARE(currentFile()->physicalRowCount(), 1);
    QCOMPARE(quotation().customer().cliente, cliente);
}

// An empty validity mask stores a null date, not a default one.
void TestQuotations::closingStoresTheQuotation_data()
{
    QTest::addColumn<QString>("validade");
    QTest::addColumn<QDate>("stored");
    QTest::newRow("with validity") << "30/06/24" << QDate(2024, 6, 30);
    QTest::newRow("empty validity stores no date") << "  /  /  " << QDate();
}

void TestQuotations::closingStoresTheQuotation()
{
    QFETCH(QString, validade);
    QFETCH(QDate, stored);
    // At margin 0: 2 × 100 + 1 × 50 = 250, the closing value checked below.
    addAndConfirm(Plain, "2");
    addAndConfirm(Cheap, "1");
    QuotationCustomer c;
    c.cliente = "MARIA DAS DORES";
    c.vendedor = "CARLOS";
    c.fone = "(85)3222-0000";
    c.celular = "(85)9999-1234";
    c.placa = "XYZ9A87";
    c.modelo = "UNO";
    c.km = "120000";
    c.validade = validade;
    c.descricao = "BARULHO NA SUSPENSÃO";
    quotation().setCustomer(c);
    // Read before closing, since closing clears the number.
    const double numero = quotation().wNumPedOR();

    const QuotationClosing r = quotation().close(prompts());
    QVERIFY2(r.closed, qPrintable(r.message.text));
    QCOMPARE(r.numero, numero);
    QCOMPARE(r.valor, 250.0);
    // Each current item becomes one stored row carrying the whole header.
    const std::unique_ptr<Table> file = storedFile();
    QCOMPARE(file->physicalRowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(real(*file, row, "NUMORC"), numero);
        QCOMPARE(text(*file, row, "CLIENTE"), c.cliente);
        QCOMPARE(text(*file, row, "NOMEVEND"), c.vendedor);
        // The same phone is stored in both FONEVEND and FONECLIFIX.
        QCOMPARE(text(*file, row, "FONEVEND"), c.fone);
        QCOMPARE(text(*file, row, "FONECLIFIX"), c.fone);
        QCOMPARE(text(*file, row, "FONECLICEL"), c.celular);
        QCOMPARE(text(*file, row, "SERVICO"), QStringLiteral("N"));
        QCOMPARE(text(*file, row, "DESCRICAO"), c.descricao);
        QCOMPARE(file->date(row, file->field("DATA")), QDate::currentDate());
        QCOMPARE(file->date(row, file->field("VALIDADE")), stored);
        // A null VALIDADE field when no date was typed.
        QCOMPARE(file->isNull(row, file->field("VALIDADE")), !stored.isValid());
    }
    // The current quotation is empty, without number; the other fields stay for the next.
    QCOMPARE(currentFile()->physicalRowCount(), 0);
    QCOMPARE(quotation().wNumPedOR(), 0.0);
    QCOMPARE(quotation().totals(), OrderTotals{});
    QVERIFY(quotation().customer().cliente.isEmpty());
    // The customer name is cleared while fields such as the plate stay for the next quotation.
    QCOMPARE(quotation().customer().placa, c.placa);
}

// Closing must fail without changing either file when the current file cannot be replaced.
void TestQuotations::failedClosingLeavesBothFiles()
{
    storeQuotation7(dm());
    addAndConfirm(Plain, "1");
    customerNamed("JOÃO");
    const QByteArray storedBefore = digest(m_inst->userFile("ORCGERAL.FDS"));
    // The current file cannot be replaced: a folder stands in its place.
    const QString file = m_inst->userFile("ITENSORC.FDS");
    // The real file is moved aside and a folder with a child entry takes its path, so writing that
    // file fails.
    QVERIFY(QFile::rename(file, file + ".kept"));
    QVERIFY(QDir().mkpath(file + "/blocker"));
    const QuotationClosing r = quotation().close(prompts());
    // Put back before the checks, so a failed check cannot leave the folder there for later tests.
    QVERIFY(QDir(file).removeRecursively());
    QVERIFY(QFile::rename(file + ".kept", file));

    QVERIFY(!r.closed);
    QVERIFY(!r.message.text.isEmpty());
    QCOMPARE(digest(m_inst->userFile("ORCGERAL.FDS")), storedBefore);
    // Only quotation 7's two rows, untouched; the current item and its number survive the failure.
    QCOMPARE(stored().physicalRowCount(), 2);
    QCOMPARE(items().physicalRowCount(), 1);
    QVERIFY(quotation().wNumPedOR() != 0);
}

void TestQuotations::reopenChangeAndCloseReplacesTheRows()
{
    storeQuotation7(dm());
    // Quotation 8 must come through the close of quotation 7 unchanged, giving the four rows
    // counted below.
    addStored(dm(), 8, Plain, 1, 1, {{"CLIENTE", "OUTRO"}});
    dm().saveUserTable(&stored());
    // Seller and margin set before reopening must survive it; only the stored header fields are
    // loaded.
    QuotationCustomer seller;
    seller.vendedor = "ANA";
    seller.margem = "15";
    quotation().setCustomer(seller);

    const OrderMessage done = quotation().reopen(7);
    QCOMPARE(done.text, QStringLiteral("Orçamento 7 reaberto com sucesso."));
    QVERIFY(quotation().reopened());
    QCOMPARE(quotation().wNumPedOR(), 7.0);
    QCOMPARE(quotation().DataOR().date(), FirstDate);
    QCOMPARE(quotation().customer().cliente, QStringLiteral("OFICINA DO ZÉ"));
    // The stored validity comes back as dd/MM/yy text.
    QCOMPARE(quotation().customer().validade, QStringLiteral("20/03/24"));
    QCOMPARE(quotation().customer().vendedor, QStringLiteral("ANA")); // kept
    QCOMPARE(quotation().customer().margem, QStringLiteral("15"));    // kept
    // Traced from storeQuotation7: 130 × 2 + 65 × 1 = 325, quantity 3, two items.
    QCOMPARE(quotation().totals(), (OrderTotals{325, 3, 2}));

    items().first();
    // The first item is Plain; its quantity goes from 2 to 4.
    QVERIFY(quotation().startEdit().isEmpty());
    quotation().setQuantityText("4");
    QVERIFY(quotation().confirmItem().confirmed);
    // An item added after reopening is stored under the reopened number.
    addAndConfirm(Promoted, "1");
    const QuotationClosing r = quotation().close(prompts());
    QVERIFY2(r.closed, qPrintable(r.message.text));
    QCOMPARE(r.numero, 7.0);

    const std::unique_ptr<Table> file = storedFile();
    // Closing replaced quotation 7's old rows: three rows of 7 (Plain, Cheap, Promoted) plus the
    // one of quotation 8.
    QCOMPARE(file->physicalRowCount(), 4);
    QMap<QString, double> quantities;
    for (int row = 0; row < file->physicalRowCount(); ++row) {
        if (real(*file, row, "NUMORC") != 7)
            continue;
        quantities[text(*file, row, "CODIGO")] = real(*file, row, "QUANT");
        // Every row of 7, including the newly added Promoted, keeps the reopened quotation's first
        // date.
        QCOMPARE(file->date(row, file->field("DATA")), FirstDate); // the first date
    }
    QCOMPARE(quantities, (QMap<QString, double>{{Plain, 4}, {Cheap, 1}, {Promoted, 1}}));
    // Listed once.
    const std::vector<QuotationListLine> list = quotationList(*file);
    // Quotations 7 and 8, so the replaced rows left no second line for 7.
    QCOMPARE(list.size(), std::size_t(2));
    QCOMPARE(list[0].NUMORC, 7.0);
    QVERIFY(!quotation().reopened());
}

// Cancelling a reopened quotation drops it from the current file and leaves the stored one as it
// was.
void TestQuotations::cancelReopenKeepsTheStoredQuotation()
{
    storeQuotation7(dm());
    const QByteArray before = digest(m_inst->userFile("ORCGERAL.FDS"));
    quotation().reopen(7);
    QCOMPARE(quotation().cancelReopenQuestion(),
             QStringLiteral("Deseja cancelar a reabertura do orçamento 7 ?"));
    // The date passed in becomes the new quotation date, and the number goes back to 0.
    QVERIFY(quotation().cancelReopen(Now).isEmpty());
    QVERIFY(!quotation().reopened());
    QCOMPARE(quotation().wNumPedOR(), 0.0);
    QCOMPARE(quotation().DataOR(), Now);
    QCOMPARE(quotation().totals(), OrderTotals{});
    QCOMPARE(currentFile()->physicalRowCount(), 0);
    QCOMPARE(digest(m_inst->userFile("ORCGERAL.FDS")), before);
}

// Runs the child with a stop after 1, 2, 3… renames until a run completes, checking the files
// after each stop.
void TestQuotations::crashRightAfterClosingAReopenedQuotation()
{
    // Killed at each rename of the closing, and right after it: the next start finds the
    // reopened quotation wholly current or wholly stored.
    bool finished = false;
    for (int renames = 1; renames < 60 && !finished; ++renames) {
        const QString program = m_dir.filePath("programa");
        // A folder separate from the shared installation, rebuilt from nothing on every pass.
        const QString documents = m_dir.filePath("documentos-crash");
        QDir(documents).removeRecursively();
        QByteArray storedBefore;
        {
            // Scoped so this Installation is destroyed, and its files left alone, before the child
            // starts.
            Installation before(program, documents);
            storeQuotation7(*before.dm);
            // Quotation 8 is part of storedBefore, so an unfinished close must leave it there too.
            addStored(*before.dm, 8, Plain, 1, 1);
            before.dm->saveUserTable(before.dm->TbOrcGeral);
            storedBefore = digest(before.userFile("ORCGERAL.FDS"));
        }
        QProcess child;
        // The child's output, including its closing message on failure, appears in the test log.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {CrashArgument, program, documents, QString::number(renames)});
        QVERIFY(child.waitForFinished(60000));
        // 42 only when the child's close ended before the rename limit stopped it; that ends the
        // loop.
        finished = child.exitCode() == 42;
        if (!finished)
            QCOMPARE(child.exitCode(), 137); // killed at that rename

        // Recovering the file journal of the VR folder must return an empty string, read here as
        // no error, before the files are reloaded.
        QCOMPARE(FileJournal::recover(QDir(documents).filePath("VR")), QString());
        Installation after(program, documents);
        const Table &reloaded = *after.dm->TbOrcGeral;
        const Table &current = *after.dm->TbItensOrc;
        // Rows left in the current file mean the close did not take effect; it must then be wholly
        // undone.
        if (current.physicalRowCount() > 0) {
            // Not closed: the stored quotations as they were, the reopened one still current.
            QVERIFY2(!finished, "a closing that ended must be on disk");
            QCOMPARE(digest(after.userFile("ORCGERAL.FDS")), storedBefore);
            // Both reopened items are still current.
            QCOMPARE(current.physicalRowCount(), 2);
            continue;
        }
        // Otherwise the close took effect: the stored file holds quotation 7 with the doubled
        // Plain quantity and no leftover old rows.
        QMap<QString, double> quantities;
        int rows7 = 0;
        for (int row = 0; row < reloaded.physicalRowCount(); ++row) {
            if (reloaded.real(row, reloaded.field("NUMORC")) != 7)
                continue;
            ++rows7;
            quantities[reloaded.text(row, reloaded.field("CODIGO"))] =
                reloaded.real(row, reloaded.field("QUANT"));
            QCOMPARE(reloaded.text(row, reloaded.field("CLIENTE")), QStringLiteral("OFICINA DO ZÉ"));
        }
        QCOMPARE(rows7, 2);
        QCOMPARE(quantities, (QMap<QString, double>{{Plain, 4}, {Cheap, 1}}));
        // Quotations 7 and 8, once each.
        QCOMPARE(quotationList(reloaded).size(), std::size_t(2));
    }
    // Fails if no run completed within 59 renames.
    QVERIFY(finished);
}

void TestQuotations::listGroupsAndSearches_data()
{
    QTest::addColumn<QuotationColumn>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("found"); // 0: not found
    // Searching a plate is by prefix and ignores case: "abd" finds ABD0001 of quotation 12.
    QTest::newRow("plate prefix, any case") << QuotationColumn::Placa << "abd" << 12.0;
    QTest::newRow("number") << QuotationColumn::NumOrc << "11" << 11.0;
    QTest::newRow("customer") << QuotationColumn::Cliente << "zé" << 12.0;
    QTest::newRow("nothing") << QuotationColumn::Modelo << "FUSCA" << 0.0;
}

// Five stored rows make four list lines: 11, 12 with its two rows merged, and 13 twice because its
// rows differ in date.
void TestQuotations::listGroupsAndSearches()
{
    QFETCH(QuotationColumn, column);
    QFETCH(QString, text);
    QFETCH(double, found);
    addStored(dm(), 11, Plain, 1, 1, {{"PLACA", "XBC1234"}, {"CLIENTE", "ANA"}, {"MODELO", "GOL"}});
    addStored(dm(), 12, Plain, 1, 1, {{"PLACA", "ABD0001"}, {"CLIENTE", "ZÉ"}, {"MODELO", "UNO"}});
    addStored(dm(), 12, Cheap, 1, 1, {{"PLACA", "ABD0001"}, {"CLIENTE", "ZÉ"}, {"MODELO", "UNO"}});
    addStored(dm(), 13, Plain, 1, 1, {{"PLACA", "ABE0001"}, {"CLIENTE", "BIA"}, {"MODELO", "KA"}});
    // A row of quotation 13 with another date is another line.
    addStored(dm(), 13, Cheap, 1, 1,
              {{"PLACA", "ABE0001"}, {"CLIENTE", "BIA"}, {"MODELO", "KA"}, {"DATA", FirstDate}});

    QCOMPARE(quotationList(stored()).size(), std::size_t(4));
    const std::vector<QuotationListLine> lines = quotationList(stored(), column);
    // A negative index means not found; the check then compares against 0.
    const int at = findQuotation(lines, column, text);
    QCOMPARE(at < 0 ? 0.0 : lines[std::size_t(at)].NUMORC, found);
    if (column == QuotationColumn::Placa) // ordered by the searched column
        QCOMPARE(lines.front().PLACA, QStringLiteral("ABD0001"));
    // The item lines of quotation 12 are its two stored rows.
    QCOMPARE(quotationItems(stored(), 12).size(), std::size_t(2));
}

// Stored numbers 5 and 9, so the copy takes 10; the copy is a new quotation, not a reopening.
void TestQuotations::copyTakesTheNextNumber()
{
    addStored(dm(), 5, Plain, 130, 2,
              {{"CLIENTE", "CINCO"}, {"DATA", FirstDate}, {"PLACA", "AAA"}});
    addStored(dm(), 9, Cheap, 1, 1);
    dm().saveUserTable(&stored());
    QCOMPARE(quotation().copyAsNew(5, Now).text,
             QStringLiteral("Novo orçamento gerado com sucesso."));
    QCOMPARE(quotation().wNumPedOR(), 10.0);
    QVERIFY(!quotation().reopened());
    QCOMPARE(quotation().DataOR(), Now);
    QCOMPARE(quotation().customer().cliente, QStringLiteral("CINCO"));
    // The validity is set to the date passed in, not copied from the source.
    QCOMPARE(quotation().customer().validade, QStringLiteral("17/05/24")); // today
    const std::unique_ptr<Table> file = currentFile();
    QCOMPARE(file->physicalRowCount(), 1);
    QCOMPARE(real(*file, 0, "NUMORC"), 10.0);
    // The copied row takes the new date instead of FirstDate, but keeps its price 130.
    QCOMPARE(file->date(0, file->field("DATA")), Now.date());
    QCOMPARE(real(*file, 0, "PRECO"), 130.0);
    QCOMPARE(stored().physicalRowCount(), 2); // the source stays
}

// Rows of 4 are not adjacent here, and all must go; reloading from disk shows the deletion was
// saved.
void TestQuotations::deleteRemovesEveryRow()
{
    addStored(dm(), 4, Plain, 1, 1);
    addStored(dm(), 5, Plain, 1, 1);
    addStored(dm(), 4, Cheap, 1, 1);
    QVERIFY(deleteQuotation(dm(), 4).isEmpty());
    const std::unique_ptr<Table> file = storedFile();
    QCOMPARE(file->physicalRowCount(), 1);
    QCOMPARE(real(*file, 0, "NUMORC"), 5.0);
}

// Codes are stored at price 999 so the order's prices can be told apart from the quotation's.
void TestQuotations::quotationToOrder_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<QString>("message");
    // Of four codes only Plain and Cheap reach the order, while the message counts one excluded
    // item.
    QTest::newRow("one without stock, one starting with 8")
        << QStringList{Plain, NoStock, Service, Cheap} << QStringList{Plain, Cheap}
        << "ATENÇÃO: O processo foi concluido mas tivemos 1 item excluido no pedido. Isso ocorre "
           "quando o item se encontra: bloqueados para venda, em balanço ou com estoque zerado.";
    QTest::newRow("everything goes")
        << QStringList{Plain, Promoted} << QStringList{Plain, Promoted} << "Processo concluído.";
}

void TestQuotations::quotationToOrder()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, ordered);
    QFETCH(QString, message);
    for (const QString &code : codes)
        addStored(dm(), 3, code, 999, 2);
    // The VC order already holding an item makes the conversion ask before replacing it.
    m_inst->addItem(OrderKind::VC, Cheap, 50, 7); // a VC order in progress, replaced
    setSetting(dm(), "MARGEM", 12.0);

    // Both questions are answered yes by the default prompts.
    const QuotationToOrder r = vorpex::quotationToOrder(session(), 3, prompts(), Now.date());
    QVERIFY(r.done);
    QCOMPARE(prompts().questions,
             (QStringList{"Confirma Processo ?",
                          "Existe um pedido \"Venda Casada\" em aberto com 001 item(s) "
                          "informado(s). Confirma substição do pedido atual?"}));
    QCOMPARE(r.message.text, message);
    const std::unique_ptr<Table> file = loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"));
    QStringList codesInOrder;
    for (int row = 0; row < file->physicalRowCount(); ++row) {
        codesInOrder << text(*file, row, "COD");
        // Wholesale prices, not the quotation's.
        const double pre = text(*file, row, "COD") == Promoted
                               ? 80
                               : (text(*file, row, "COD") == Cheap ? 50 : 100);
        QCOMPARE(real(*file, row, "PRE"), pre);
        QCOMPARE(real(*file, row, "PREBRU"), pre);
        QCOMPARE(real(*file, row, "QUA"), 2.0);
        QCOMPARE(real(*file, row, "TOTAL"), pre * 2);
        // Each order row carries the settings margin 12.
        QCOMPARE(real(*file, row, "MARGEM"), 12.0);
        QCOMPARE(text(*file, row, "PEDIR"), QStringLiteral("SIM"));
        QCOMPARE(file->date(row, file->field("DAT")), Now.date());
    }
    QCOMPARE(codesInOrder, ordered);
    // The in-memory VC order's item count matches the rows written.
    QCOMPARE(currentOrder(session(), OrderKind::VC).totals().itens, double(ordered.size()));
}

// The new quotation's number must skip the number held by the current quotation.
void TestQuotations::quotationFromOrder()
{
    setSetting(dm(), "MARGEM", 10.0);
    addStored(dm(), 4, Plain, 1, 1);
    dm().saveUserTable(&stored());
    // Stored 4 is the highest, so this first confirmed item takes 5 and the quotation from the
    // order must take 6.
    addAndConfirm(Cheap, "1"); // the current quotation holds number 5 already
    ConcludedOrder order;
    order.NUM = "000012";
    order.NOME = "AUTO PEÇAS BOM JESUS";
    order.FECHADO = "N";
    const auto item = [](const QString &code, double qua) {
        ConcludedOrderItem i;
        i.COD = code;
        i.ESPECIF = "ITEM " + code;
        i.QUA = qua;
        i.DAT = FirstDate;
        return i;
    };
    // Three order items, of which only two are stored.
    order.itens = {item(Plain, 2), item("99999.99", 1), item(Promoted, 1)};

    // An order not closed (FECHADO "N") is refused before any question is asked.
    OrderQuotation r = vorpex::quotationFromOrder(session(), order, prompts());
    QVERIFY(!r.created);
    QCOMPARE(r.message.text, QStringLiteral("Pedido não finalizado. Operação não permitida"));
    QVERIFY(prompts().questions.isEmpty());

    order.FECHADO = "S";
    r = vorpex::quotationFromOrder(session(), order, prompts());
    QVERIFY(r.created);
    QCOMPARE(prompts().questions, QStringList{"Confirma fechamento do Orçamento?"});
    QCOMPARE(r.numero, 6.0);
    QCOMPARE(r.rows, 2);
    // At margin 10: Plain 110 × 2 + Promoted 88 × 1 = 308.
    QVERIFY(qFuzzyCompare(r.valor, 110.0 * 2 + 88.0));
    const std::vector<QuotationItemLine> lines = quotationItems(*storedFile(), 6);
    QCOMPARE(lines.size(), std::size_t(2));
    // Stored rows take the order items' date, not today's.
    QCOMPARE(lines[0].DATA, FirstDate);
    // The customer name comes from the order's NOME.
    QCOMPARE(storedFile()->text(1, storedFile()->field("CLIENTE")), order.NOME);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Five arguments starting with CrashArgument make this process the crash child;
    // closeReopenedAndDie never returns.
    if (argc == 5 && app.arguments().at(1) == CrashArgument)
        closeReopenedAndDie(app.arguments().at(2), app.arguments().at(3),
                            app.arguments().at(4).toInt());
    // Every other start runs the test slots normally with the command-line arguments.
    TestQuotations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quotations.moc"
