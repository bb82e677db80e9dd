/*
 * Qt Test suite for the current VC and PD orders of an Installation fixture. It covers adding the
 * selected product, the order window's item commands, the repricing refresh, closing and saving,
 * and item list export and import. initTestCase builds one Installation in a temporary folder that
 * every test shares. init empties both orders and resets the prompt answers before each test, and
 * cleanup runs the undo actions that tests register in m_cleanups, last first. Tests call the
 * order functions through the two CurrentOrder pointers and check the returned results, the
 * in-memory tables and copies of the files reloaded from disk. main doubles as the entry of a
 * child process: given the crash argument, it closes an order and exits at once, and the crash
 * test then inspects what is left on disk.
 */
#include "orderfixture.h"
#include "recordingprompts.h"
#include "testfiles.h"

#include "data/accounts.h"
#include "data/filejournal.h"
#include "data/platform.h"
#include "data/tablefile.h"
#include "data/tableschema.h"
#include "orders/itemadder.h"
#include "orders/itemlisttransfer.h"
#include "orders/orderclosing.h"
#include "orders/orderrefresh.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <iostream>

using namespace vorpex;
using namespace orderfixture;
using namespace testfiles;

// Declared ahead because Mutation's signature takes a TestCurrentOrder reference before the class
// body appears.
class TestCurrentOrder;
// Changes the valid order of a closing test so that one check refuses it.
using Mutation = std::function<void(TestCurrentOrder &)>;
using Quantities = QMap<QString, double>; // product code -> quantity

// These registrations let QTest::addColumn and QFETCH carry the types as data columns; the
// data-driven tests rely on them for functions, enums and the quantity map.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(OrderField)
Q_DECLARE_METATYPE(OrderKind)
Q_DECLARE_METATYPE(ClosingMode)
Q_DECLARE_METATYPE(AddItemResult::Outcome)
Q_DECLARE_METATYPE(Quantities)

namespace {

// main checks this as the first argument to run closeOrderAndDie instead of the suite;
// crashRightAfterClosingLosesNothing starts this same executable with it.
const QString CrashArgument = QStringLiteral("--close-order-and-die");
// A fixed clock passed to concludeOrder, so written headers get a predictable date and time;
// closingWritesTheConcludedOrder expects HORA "14:35", without the seconds.
const QDateTime Now(QDate(2024, 5, 17), QTime(14, 35, 12));

// Products added to the sample for these tests.
const QString Plain = QStringLiteral("90001.01");    // wholesale 100, retail 120
const QString Cheap = QStringLiteral("90002.02");    // wholesale 50, retail 60
const QString Promoted = QStringLiteral("90003.03"); // promotion: 80 / 90
const QString Free = QStringLiteral("90004.04");     // priced 0
const QString Fraction = QStringLiteral("90005.05"); // fractional quantities
const QString Group800 = QStringLiteral("90006.06"); // never in an order
const QString NoPlace = QStringLiteral("90007.07");  // no location at the store
const QString Packaged = QStringLiteral("90008.08"); // standard package of 12
const QString Unknown = QStringLiteral("99999.99");  // not in the catalogue

// Both the shared installation and the crash child's copy get the same catalogue, so product codes
// mean the same thing in the parent and in the child.
void addTestProducts(Installation &inst)
{
    addStandardProducts(inst);
    // With ata and var at "0", this product's price comes out as 0, which confirmRefusals expects
    // ("Preço inválido!") and which the closing tests leave out of concluded orders.
    inst.addProduct({.code = Free, .ata = "0", .var = "0"});
    inst.addProduct({.code = Fraction, .frac = "S"});
    inst.addProduct({.code = Group800, .group = "800"});
    // An empty local makes addSelectedItem answer NoLocation for this product.
    inst.addProduct({.code = NoPlace, .local = ""});
    // A standard package of 12 yields the package note and the size "12,0" in newItemValues, but
    // only when the session's TipoUsu is "2".
    inst.addProduct({.code = Packaged, .embPadrao = 12});
}

// Reads a table file from disk into a fresh Table carrying the named schema, so tests check what
// was actually written and not the in-memory copy. The name must be one findSchema knows, because
// its result is dereferenced.
std::unique_ptr<Table> loadFile(const QString &tableName, const QString &path)
{
    auto t = std::make_unique<Table>(tableName);
    applySchema(*t, *findSchema(tableName));
    TableFile::load(*t, path);
    return t;
}

// The child of the crash test: closes the VC order of the installation and dies at once.
[[noreturn]] void closeOrderAndDie(const QString &program, const QString &documents,
                                   int renames)
{
    // Opens the installation copy that the parent prepared, with the same third argument
    // initTestCase uses, and gives it the test products so their codes resolve.
    Installation inst(program, documents, QStringLiteral("3"));
    addTestProducts(inst);
    CurrentOrder &order = inst.order(OrderKind::VC);
    // validChoices lets every closing check pass, so only the rename limit set below can interrupt
    // the closing.
    order.setChoices(inst.validChoices());
    RecordingPrompts yes;
    // Both the confirmation and the summary are answered yes, so no question can stop the closing.
    yes.confirmAnswer = yes.summaryAnswer = true;
    // The platform layer is told to stop after this many renames. The parent expects exit code 137
    // when that stop comes before the closing ends.
    platform::stopAfterRenames(renames);
    const ClosingResult result = concludeOrder(order, ClosingMode::Close, yes);
    if (!result.concluded)
        std::cerr << result.message.text.toStdString() << std::endl;
    // std::_Exit skips destructors, atexit handlers and stream flushing, so nothing the
    // Installation would tidy up on destruction runs. Exit code 42 tells the parent that the
    // closing concluded; 1 means it was refused.
    std::_Exit(result.concluded ? 42 : 1); // no destructor, no flush: as if killed
}

} // namespace

// The test object. Its helpers and fields are public so the Mutation lambdas in closingChecks_data
// can reach m_vc, m_inst, m_prompts and m_cleanups.
class TestCurrentOrder : public QObject
{
    Q_OBJECT

public:
    // Created once in initTestCase and shared by every test. Its tables keep their contents
    // between tests, so anything a test changes beyond the orders must be undone through
    // m_cleanups.
    std::unique_ptr<Installation> m_inst;
    // Reset in init from m_inst->order before each test.
    CurrentOrder *m_vc = nullptr; // the session's current orders
    CurrentOrder *m_pd = nullptr;
    // Records the questions and summaries shown; confirmAnswer and summaryAnswer decide the
    // replies, and init sets both to yes.
    RecordingPrompts m_prompts;
    // Undo actions, run last-first by cleanup. A test may call cleanup() itself to restore a
    // blocked file halfway through. The list is then empty, so the framework's later call does
    // nothing more.
    QList<std::function<void()>> m_cleanups;

    // Only VC and PD are distinguished; any kind other than VC gives the PD order.
    CurrentOrder &order(OrderKind kind) { return kind == OrderKind::VC ? *m_vc : *m_pd; }
    Table &items(OrderKind kind = OrderKind::VC) { return order(kind).items(); }
    TDmDados &dm() { return *m_inst->dm; }
    Session &session() { return *m_inst->session; }
    Prompts &prompts() { return m_prompts; }
    void select(const QString &code);
    AddItemResult add(const QString &code, OrderKind kind = OrderKind::VC);
    void addAndConfirm(const QString &code, const QString &quantity,
                       OrderKind kind = OrderKind::VC);
    QString conditionText(qint64 customer, const char *field);
    void setConditionsFor(qint64 customer, const QVariantMap &plain);
    void addCustomer(qint64 code, const QString &razao, const QString &cgc, const QString &uf);
    int addPolicy(const QString &description, int count, int first, int interval, int average,
                  const QString &form);
    void makeUserFolderUnwritable();
    void blockUserFile(const QString &name);

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Adding the selected item (Insert, keypad plus)
    void blockingChecks_data();
    void blockingChecks();
    void group800IsRefused_data();
    void group800IsRefused();
    void productWithoutLocationIsRefused();
    void newItemValues_data();
    void newItemValues();
    void duplicateKeyEditsTheExistingRow();

    // The order window's item commands
    void confirmRefusals_data();
    void confirmRefusals();
    void stockWarning_data();
    void stockWarning();
    void confirmClearsTheTermAndWrites();
    void runningTotalsFollowTheItems();
    void deleteRefusedOnAnEmptyOrder();
    void returnDeletesAZeroPricedItem();
    void priorityMark();
    void editRefusedAtZeroValue();
    void windowStaysOpenWhileEditing();
    void customerOfACustomerAccount_data();
    void customerOfACustomerAccount();
    void failedWriteKeepsTheEdit();
    void windowPreparation();

    // Refresh
    void repricingAfterCustomerChange();
    void representativeRefresh_data();
    void representativeRefresh();

    // Closing and saving
    void closingChecks_data();
    void closingChecks();
    void closingChecksWriteNothing_data() { closingChecks_data(); }
    void closingChecksWriteNothing();
    void closingChecksComeInTheirOrder();
    void closingWritesTheConcludedOrder_data();
    void closingWritesTheConcludedOrder();
    void numberingAcrossClosings();
    void orphanItemsOfAnInterruptedClosingAreReplaced();
    void failedClosingLeavesEverythingAsItWas();
    void refreshThatCannotWriteKeepsThePrices();
    void crashRightAfterClosingLosesNothing();

    // Item list files
    void exportThenImport();
    void importLines_data();
    void importLines();
    void malformedLineImportsNothing_data();
    void malformedLineImportsNothing();
    void importKeepsACopy();

private:
    // Holds the generated program folder and the shared documents folder, plus side files such as
    // moved-aside user files and item lists.
    QTemporaryDir m_dir;
};

// ------------------------------------------------------------------ fixture

void TestCurrentOrder::initTestCase()
{
    // Without a valid temporary folder nothing below could be generated, so the whole suite stops
    // here.
    QVERIFY(m_dir.isValid());
    generate(m_dir.filePath("programa"));
    // The documents folder sits beside the program in the same temporary folder; user files such
    // as ITENSVC.FDS live under it.
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addTestProducts(*m_inst);
}

void TestCurrentOrder::init()
{
    // Several tests switch TipoUsu to "1" or "2", so each test starts again from "3".
    session().TipoUsu = QStringLiteral("3");
    // Empties both current orders, so no test sees items left by an earlier one.
    m_inst->clearOrders();
    // With no order store in the session, windowPreparation sees prepareWindow choose store "01"
    // by itself.
    session().setLojaPedido(QString());
    m_vc = &m_inst->order(OrderKind::VC);
    m_pd = &m_inst->order(OrderKind::PD);
    m_prompts.clear();
    // Both prompts default to yes; tests that need a refusal set an answer to false after init.
    m_prompts.confirmAnswer = true;
    m_prompts.summaryAnswer = true;
}

void TestCurrentOrder::cleanup()
{
    // Undo actions run in reverse, so when two changes touch the same table or file, the later one
    // is undone first and the earlier saved value ends up last.
    while (!m_cleanups.isEmpty())
        m_cleanups.takeLast()();
}

void TestCurrentOrder::select(const QString &code)
{
    // Leaves TbProdutos on the product's row; add and addAndConfirm then take that current row as
    // the item to add.
    QVERIFY(dm().TbProdutos->locate({"CODIGO"}, {code}));
}

AddItemResult TestCurrentOrder::add(const QString &code, OrderKind kind)
{
    select(code);
    // The RowRef points at the current product row; the result's outcome tells whether the item
    // window opens and why not.
    return addSelectedItem(order(kind), RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()});
}

void TestCurrentOrder::addAndConfirm(const QString &code, const QString &quantity, OrderKind kind)
{
    // Mirrors the user's path: add opens the window, the quantity is typed as text, then
    // confirmation. The false flag marks the full product list, as opposed to the result list that
    // stockWarning uses with TbFiltro.
    QVERIFY(add(code, kind).opensWindow());
    order(kind).setQuantityText(quantity);
    const ItemConfirmation c =
        order(kind).confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false});
    QVERIFY2(c.confirmed, qPrintable(c.message.text));
}

// Returns the deciphered stored value of one condition field. For example, a customer with no
// conditions row yields an empty string.
QString TestCurrentOrder::conditionText(qint64 customer, const char *field)
{
    Table &cdvf = *dm().TbCDVF;
    // Conditions are found by customer with a StoreCipher of Edition, and their values are stored
    // enciphered, so they are deciphered before return.
    const int row = findCustomerConditions(cdvf, StoreCipher(Edition), customer).rowId;
    return row < 0 ? QString() : decipher(cdvf.text(row, cdvf.field(field)), Edition);
}

// Sets the customer's conditions for one test; they are put back afterwards.
void TestCurrentOrder::setConditionsFor(qint64 customer, const QVariantMap &plain)
{
    // Only the keys being set are remembered. A customer that had no conditions row gets empty
    // values written back, not its row removed.
    QVariantMap before;
    for (auto it = plain.begin(); it != plain.end(); ++it)
        before[it.key()] = conditionText(customer, it.key().toLatin1().constData());
    m_inst->setConditions(customer, plain);
    m_cleanups << [this, customer, before] { m_inst->setConditions(customer, before); };
}

void TestCurrentOrder::addCustomer(qint64 code, const QString &razao, const QString &cgc,
                                   const QString &uf)
{
    Table &c = *dm().TbCliente;
    // Customer codes are stored and searched as doubles; the cleanup finds the row by the same
    // double and removes it.
    addRow(c, {{"CODIGO", double(code)}, {"RAZAO", razao}, {"CGC", cgc}, {"UF", uf}});
    m_cleanups << [&c, code] { c.removeRow(c.findRow({"CODIGO"}, {double(code)})); };
}

int TestCurrentOrder::addPolicy(const QString &description, int count, int first, int interval,
                                int average, const QString &form)
{
    Table &p = *dm().TbPolPrazos;
    // The code is derived from the current row count; for example, with 5 policy rows the new
    // policy gets code 905. The cleanup removes it by that code.
    const int code = 900 + p.physicalRowCount();
    addRow(p, {{"CODIGO", code},
               {"DESCRICAO", description},
               {"NUMPARC", count},
               {"DIASPRIMEI", first},
               {"DIASENTPAR", interval},
               {"PRAZOMEDIO", average},
               {"DESCFORVORPEX", form}});
    m_cleanups << [&p, code] { p.removeRow(p.findRow({"CODIGO"}, {code})); };
    return code;
}

// A plain file where the user data folder was: no table can be written until cleanup.
void TestCurrentOrder::makeUserFolderUnwritable()
{
    // documents + "/VR" is the user data folder, the same one the crash test hands to
    // FileJournal::recover.
    const QString user = m_inst->documents + QStringLiteral("/VR");
    const QString aside = m_dir.filePath("user-aside");
    // The real folder is moved aside and a plain file takes its name, so any write into the folder
    // fails. The cleanup deletes the file and renames the folder back.
    QVERIFY(QDir().rename(user, aside));
    QVERIFY(writeFile(user, "not a folder"));
    m_cleanups << [user, aside] {
        QFile::remove(user);
        QDir().rename(aside, user);
    };
}

// A folder where one table file was: that table cannot be written until cleanup.
void TestCurrentOrder::blockUserFile(const QString &name)
{
    const QString path = m_inst->userFile(name);
    const QString aside = m_dir.filePath(name + ".aside");
    // The table file is moved aside and a non-empty folder takes its path, so only this one table
    // cannot be written. The cleanup removes the folder recursively and restores the file.
    QVERIFY(QFile::rename(path, aside));
    QVERIFY(QDir().mkpath(path + "/occupied"));
    m_cleanups << [path, aside] {
        QDir(path).removeRecursively();
        QFile::rename(aside, path);
    };
}

// ------------------------------------------------------------------ adding the selected item

void TestCurrentOrder::blockingChecks_data()
{
    QTest::addColumn<QString>("saldo");
    QTest::addColumn<QString>("inventario");
    QTest::addColumn<QString>("bloqVenda");
    QTest::addColumn<AddItemResult::Outcome>("outcome");
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("question");

    using O = AddItemResult::Outcome;
    // Each row expects one reminder question; the origin column tells which of the three checks
    // produced it, and 0 means none did.
    const QString zero = "Atenção, produto com quantidade zerada em estoque.\n"
                         "Deseja ser avisado quando o produto voltar a ter estoque ?";
    const QString inventory = "Atenção, produto encontra-se em inventário.\n"
                              "Deseja ser avisado quando o produto estiver disponível ?";
    const QString blocked = "Atenção, produto bloqueado para venda.\n"
                            "Deseja ser avisado quando o produto estiver desbloqueado ?";
    // A zero or negative balance wins over inventory and the sale block (origin 1), and inventory
    // wins over the block (origin 2). Only when all three pass is the product added, with an empty
    // question.
    QTest::newRow("zero balance and blocked for sale") << "0"
                                                       << "N"
                                                       << "S" << O::Blocked << 1 << zero;
    QTest::newRow("zero balance, inventory, blocked") << "0"
                                                      << "S"
                                                      << "S" << O::Blocked << 1 << zero;
    QTest::newRow("negative balance") << "-2"
                                      << "N"
                                      << "N" << O::Blocked << 1 << zero;
    QTest::newRow("inventory and blocked") << "5"
                                           << "S"
                                           << "S" << O::Blocked << 2 << inventory;
    QTest::newRow("blocked for sale") << "5"
                                      << "N"
                                      << "S" << O::Blocked << 3 << blocked;
    QTest::newRow("free to sell") << "5"
                                  << "N"
                                  << "N" << O::Added << 0 << "";
}

void TestCurrentOrder::blockingChecks()
{
    QFETCH(QString, saldo);
    QFETCH(QString, inventario);
    QFETCH(QString, bloqVenda);
    // Products added to the shared installation stay there, so each row gets a code of its own.
    // With arg padding to three digits, the first row uses 91001.01 and the second 91002.01.
    static int next = 0; // a product of its own for every row
    const QString code = QStringLiteral("91%1.01").arg(++next, 3, 10, QLatin1Char('0'));
    m_inst->addProduct(
        {.code = code, .saldo = saldo, .inventario = inventario, .bloqVenda = bloqVenda});
    const AddItemResult r = add(code);
    QTEST(r.outcome, "outcome");
    QTEST(r.reminderOrigin, "origin");
    QTEST(r.question, "question");
    // A blocked product must neither start an edit nor leave a row in the items table.
    if (r.outcome == AddItemResult::Outcome::Blocked) {
        QVERIFY(!m_vc->isEditing());
        QVERIFY(items().isEmpty());
    }
}

void TestCurrentOrder::group800IsRefused_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::newRow("VC") << OrderKind::VC;
    QTest::newRow("PD") << OrderKind::PD;
}

void TestCurrentOrder::group800IsRefused()
{
    QFETCH(OrderKind, kind);
    // Group 800 is refused for both order kinds with the same error message, and no window opens.
    const AddItemResult r = add(Group800, kind);
    QCOMPARE(r.outcome, AddItemResult::Outcome::NotForOrders);
    QCOMPARE(r.message.text, notForOrdersMessage());
    QCOMPARE(r.message.kind, MessageKind::Error);
    QVERIFY(!r.opensWindow());
    QVERIFY(!order(kind).isEditing());
    QVERIFY(items(kind).isEmpty());
}

void TestCurrentOrder::productWithoutLocationIsRefused()
{
    // The refusal message ends with the product's code, and it is Plain rather than Error.
    const AddItemResult r = add(NoPlace);
    QCOMPARE(r.outcome, AddItemResult::Outcome::NoLocation);
    QCOMPARE(r.message.text,
             "Produto sem localização e não será integrado no pedido. Favor entrar em contato "
             "com o setor de cadastro para correção. Código: " +
                 NoPlace);
    QCOMPARE(r.message.kind, MessageKind::Plain);
    QVERIFY(!m_vc->isEditing());
    QVERIFY(items().isEmpty());
}

void TestCurrentOrder::newItemValues_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<double>("preBru");
    QTest::addColumn<double>("pre");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("packageNote");
    QTest::addColumn<QString>("packageSize");

    // Each row gives the wholesale (PREBRU) and retail (PRE) prices and the quantity format
    // expected. Promotion prices replace the normal ones, and the package note and size appear
    // only for TipoUsu "2".
    QTest::newRow("wholesale and retail") << Plain << "3" << 100.0 << 120.0 << "##,##0"
                                          << ""
                                          << "";
    QTest::newRow("promotion") << Promoted << "3" << 80.0 << 90.0 << "##,##0"
                               << ""
                               << "";
    QTest::newRow("fractional") << Fraction << "3" << 100.0 << 120.0 << "##,##0.0"
                                << ""
                                << "";
    QTest::newRow("representative, package") << Packaged << "2" << 100.0 << 120.0 << "##,##0"
                                             << "Item com embalagem padrão de"
                                             << "12,0";
    QTest::newRow("store, package") << Packaged << "3" << 100.0 << 120.0 << "##,##0"
                                    << ""
                                    << "";
}

void TestCurrentOrder::newItemValues()
{
    QFETCH(QString, code);
    QFETCH(QString, tipoUsu);
    session().TipoUsu = tipoUsu;
    // After a successful add, the items table stays in Insert state with the product's fields
    // filled in and QUA still null until the user types a quantity.
    const AddItemResult r = add(code);
    QCOMPARE(r.outcome, AddItemResult::Outcome::Added);
    QVERIFY(r.message.isEmpty());
    Table &t = items();
    QCOMPARE(t.state(), Table::State::Insert);
    // Adding to the VC order also sets the session's wTipoPed to "VC".
    QCOMPARE(session().wTipoPed, QString("VC"));
    QCOMPARE(t.text("COD"), code);
    QCOMPARE(t.text("ESPECIF"), "PRODUTO DE TESTE " + code);
    QCOMPARE(t.text("NUMFAB"), "NF " + code);
    QCOMPARE(t.text("LOCAL"), QString("A1"));
    QCOMPARE(t.text("PEDIR"), QString("SIM"));
    QCOMPARE(t.date("DAT"), QDate::currentDate());
    QCOMPARE(t.real("MARGEM"), 0.0);
    QTEST(t.real("PREBRU"), "preBru");
    QTEST(t.real("PRE"), "pre");
    QVERIFY(t.isNull("QUA"));
    QTEST(m_vc->quantityFormat(), "format");
    // fractional() and the format must agree: only the one-decimal format marks a fractional
    // product.
    QCOMPARE(m_vc->fractional(), m_vc->quantityFormat() == "##,##0.0");
    QTEST(m_vc->packageNote(), "packageNote");
    QTEST(m_vc->packageSize(), "packageSize");
    // Closing the window clears the package note, so it does not carry over to the next item.
    m_vc->windowClosed();
    QVERIFY(m_vc->packageNote().isEmpty());
}

void TestCurrentOrder::duplicateKeyEditsTheExistingRow()
{
    addAndConfirm(Plain, "2");
    addAndConfirm(Cheap, "1");
    // The row id is taken before the duplicate add, so the test can check that the edit lands on
    // that same row and not on a new one.
    const int row = items().findRow({"COD"}, {Plain});
    const AddItemResult r = add(Plain);
    QCOMPARE(r.outcome, AddItemResult::Outcome::Duplicate);
    QCOMPARE(r.message.text, QString("Atenção: Item já informado nesse pedido"));
    QCOMPARE(r.message.kind, MessageKind::Information);
    QVERIFY(r.opensWindow());
    // A duplicate switches the table to Edit on the existing row and remembers its quantity, 2, as
    // previousQuantity.
    QCOMPARE(items().state(), Table::State::Edit);
    QCOMPARE(items().currentRowId(), row);
    QCOMPARE(m_vc->previousQuantity(), 2.0);

    m_vc->setQuantityText("5");
    QVERIFY(m_vc->confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false})
                .confirmed);
    QCOMPARE(items().rowCount(), 2);
    QCOMPARE(items().real(row, items().field("QUA")), 5.0);
    QCOMPARE(items().real(row, items().field("TOTAL")), 600.0);
    // Totals read as value, summed quantity and item count: 5 × 120 + 60 = 660, 5 + 1 = 6 units, 2
    // items. They must also match a fresh computation over the table.
    QCOMPARE(m_vc->totals(), (OrderTotals{5 * 120.0 + 60, 6, 2}));
    QCOMPARE(m_vc->totals(), totalsOf(items()));
}

// ------------------------------------------------------------------ item commands

void TestCurrentOrder::confirmRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<OrderField>("focus");

    // An empty quantity counts as 0, so it draws the same message as "0". The zero price is caught
    // separately, with focus on the price field.
    QTest::newRow("empty quantity is 0") << Plain << ""
                                         << "Quantidade inválido!" << OrderField::Quantidade;
    QTest::newRow("quantity 0") << Plain << "0"
                                << "Quantidade inválido!" << OrderField::Quantidade;
    QTest::newRow("price 0") << Free << "3"
                             << "Preço inválido!" << OrderField::Preco;
}

void TestCurrentOrder::confirmRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    // The file digest taken before the add proves that a refused confirmation writes nothing.
    const QByteArray before = digest(m_inst->userFile("ITENSVC.FDS"));
    QVERIFY(add(code).opensWindow());
    m_vc->setQuantityText(quantity);
    const ItemConfirmation c =
        m_vc->confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false});
    QVERIFY(!c.confirmed);
    QTEST(c.message.text, "message");
    QTEST(c.message.focus, "focus");
    // A refusal keeps the window in editing state, so the user can correct the value; nothing is
    // posted and the totals stay zero.
    QVERIFY(m_vc->isEditing());
    QVERIFY(items().isEmpty());
    QCOMPARE(digest(m_inst->userFile("ITENSVC.FDS")), before);
    QCOMPARE(m_vc->totals(), OrderTotals{});
}

void TestCurrentOrder::stockWarning_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::addColumn<bool>("resultList");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("warning");

    // Plain has 10 units available here. Asking 12 or 11 produces a warning and asking 10 does
    // not; the exact wording differs between the full list and the result list or PD, and each row
    // pins its own text.
    const QString head =
        "Atenção: Confirmar disponibilidade para quantidade solicitada\n\nQuantidade Solicitada : ";
    QTest::newRow("VC, full list")
        << OrderKind::VC << false << "12" << head + "12,00\nDisponível na Loja: 10,00";
    QTest::newRow("VC, result list")
        << OrderKind::VC << true << "12" << head + "12,00\nDisponível na Loja : 10,00";
    QTest::newRow("PD, full list")
        << OrderKind::PD << false << "11" << head + "11,00\nDisponível na Loja : 10,00";
    QTest::newRow("within the stock") << OrderKind::VC << false << "10"
                                      << "";
}

void TestCurrentOrder::stockWarning()
{
    QFETCH(OrderKind, kind);
    QFETCH(bool, resultList);
    QFETCH(QString, quantity);
    QVERIFY(add(Plain, kind).opensWindow());
    order(kind).setQuantityText(quantity);
    Table *list = dm().TbProdutos;
    if (resultList) {
        list = dm().TbFiltro;
        // The filter table is narrowed to the one current product, so its current row is that
        // product. Right after, it is set back to the browse order, so later tests see the whole
        // list again.
        list->setRowIds({quint32(dm().TbProdutos->currentRowId())});
        list->first();
    }
    const ItemConfirmation c =
        order(kind).confirmItem({RowRef{list, list->currentRowId()}, resultList});
    if (resultList)
        dm().TbFiltro->setRowIds(dm().browseOrder());
    // The warning comes back as text beside a successful confirmation; it never turns into a
    // refusal.
    QVERIFY(c.confirmed); // a warning never blocks
    QTEST(c.stockWarning, "warning");
}

void TestCurrentOrder::confirmClearsTheTermAndWrites()
{
    // Starts from choices that include a payment term, so the test can see confirmation clear it.
    m_vc->setChoices(m_inst->validChoices());
    QSignalSpy changed(m_vc, &CurrentOrder::choicesChanged);
    addAndConfirm(Plain, "2");
    QVERIFY(m_vc->choices().prazo.isEmpty());
    // Exactly one choicesChanged is emitted for the cleared term.
    QCOMPARE(changed.size(), 1);

    // The file is reloaded to prove that the confirmation itself wrote the item: 2 × 120 = 240.
    const auto file = loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"));
    QCOMPARE(file->physicalRowCount(), 1);
    QCOMPARE(file->text(0, file->field("COD")), Plain);
    QCOMPARE(file->real(0, file->field("QUA")), 2.0);
    QCOMPARE(file->real(0, file->field("TOTAL")), 240.0);
    QCOMPARE(file->text(0, file->field("ESPECIF")), "PRODUTO DE TESTE " + Plain);
}

void TestCurrentOrder::runningTotalsFollowTheItems()
{
    // Each step compares the order's running totals with a recomputation over the table, and the
    // main window's count text with the expected one.
    const auto check = [this](const OrderTotals &expected, const QString &count) {
        QCOMPARE(m_vc->totals(), expected);
        QCOMPARE(totalsOf(items()), expected);
        QCOMPARE(mainWindowItemsText(m_vc->totals()), count);
    };
    addAndConfirm(Plain, "1");
    check({120, 1, 1}, "1 Item");
    addAndConfirm(Cheap, "1");
    check({180, 2, 2}, "2 Itens");
    // Editing an existing row goes through locate plus startEdit, rather than add, and the
    // quantity becomes 3: 3 × 120 + 60 = 420 with 4 units.
    QVERIFY(items().locate({"COD"}, {Plain}));
    QVERIFY(m_vc->startEdit().isEmpty());
    m_vc->setQuantityText("3");
    QVERIFY(m_vc->confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false})
                .confirmed);
    check({420, 4, 2}, "2 Itens");
    // Deleting Cheap drops the totals to 360, 3 units and 1 item, and the file keeps one row.
    QVERIFY(m_vc->deleteItem(items().findRow({"COD"}, {Cheap})).isEmpty());
    check({360, 3, 1}, "1 Itens");
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 1);
    // A term is chosen first so the test can show that deleteAllItems clears it together with the
    // items and the file.
    m_vc->chooseTerm("A VISTA");
    QVERIFY(m_vc->deleteAllItems().isEmpty());
    check({}, "0 Itens");
    QVERIFY(m_vc->choices().prazo.isEmpty());
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 0);
}

void TestCurrentOrder::deleteRefusedOnAnEmptyOrder()
{
    // Both the check and the action refuse on an empty order, even when given row id 0.
    QCOMPARE(m_vc->checkDeleteItem().text, QString("Exclusão não permitida"));
    QCOMPARE(m_vc->deleteItem(0).text, QString("Exclusão não permitida"));
}

void TestCurrentOrder::returnDeletesAZeroPricedItem()
{
    addAndConfirm(Plain, "1");
    QVERIFY(add(Free).opensWindow());
    m_vc->setQuantityText("2");
    // saveItem posts the zero-priced item. leave then takes it out again, from memory and from the
    // file, and the totals return to Plain alone.
    QVERIFY(m_vc->saveItem().isEmpty()); // "Gravar" does not look at the price
    QCOMPARE(items().rowCount(), 2);
    QVERIFY(m_vc->leave().isEmpty());
    QCOMPARE(items().rowCount(), 1);
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 1);
    QCOMPARE(m_vc->totals(), (OrderTotals{120, 1, 1}));

    // A pending new item is simply dropped.
    QVERIFY(add(Cheap).opensWindow());
    QVERIFY(m_vc->leave().isEmpty());
    QVERIFY(!m_vc->isEditing());
    QCOMPARE(items().rowCount(), 1);
}

void TestCurrentOrder::priorityMark()
{
    addAndConfirm(Plain, "1");
    // Each toggle writes the file at once. The field index comes from the in-memory table and is
    // used on the loaded copy, which relies on both having the same column order.
    const int row = items().findRow({"COD"}, {Plain});
    QVERIFY(m_vc->togglePriority(row).isEmpty());
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))
                 ->text(0, items().field("PRIORIDADE")),
             QString("*"));
    QVERIFY(m_vc->togglePriority(row).isEmpty());
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))
                 ->text(0, items().field("PRIORIDADE")),
             QString());
}

void TestCurrentOrder::editRefusedAtZeroValue()
{
    // With nothing in the order, an edit is refused and no editing state begins.
    QCOMPARE(m_vc->startEdit().text, QString("Alteração não permitida"));
    QVERIFY(!m_vc->isEditing());
}

void TestCurrentOrder::windowStaysOpenWhileEditing()
{
    QVERIFY(add(Plain).opensWindow());
    // The window may not close while an item is being edited; cancelItem ends the edit, and after
    // that closing is allowed.
    QCOMPARE(m_vc->checkCanCloseWindow().text,
             QString("Operação pendente! Finalize antes de sair"));
    m_vc->cancelItem();
    QVERIFY(m_vc->checkCanCloseWindow().isEmpty());
}

void TestCurrentOrder::customerOfACustomerAccount_data()
{
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<int>("customer"); // 0 the account's own, 1 another company, 2 unknown
    QTest::addColumn<QString>("message");

    QTest::newRow("own company") << "1" << 0 << "";
    QTest::newRow("another company")
        << "1" << 1 << "Você não tem permissão para realizar pedido para este cliente.";
    QTest::newRow("unknown") << "1" << 2 << "Cliente não localizado";
    QTest::newRow("store account: no check") << "3" << 1 << "";
}

void TestCurrentOrder::customerOfACustomerAccount()
{
    QFETCH(QString, tipoUsu);
    QFETCH(int, customer);
    // TipoUsu "1" restricts orders to the account's own companies. Under "3" no such check is
    // made, so the other company is accepted.
    session().TipoUsu = tipoUsu;
    const qint64 own = m_inst->accountCustomer();
    const Table &c = *dm().TbCliente;
    const int ownRow = c.findRow({"CODIGO"}, {double(own)});
    // Starts from the account's own customer; cases 1 and 2 replace this entry.
    QString entry = customerEntry(c.text(ownRow, c.field("RAZAO")), own);
    if (customer == 1) {
        // A registered customer that is none of the account's companies.
        QStringList companies = Accounts::companies(*dm().TbContas);
        for (int pos = 0; pos < c.rowCount(); ++pos) {
            const int row = c.rowIdAt(pos);
            // CGC is reduced to its digits before comparing it with the companies, e.g.
            // "12.345.678/0001-95" becomes "12345678000195".
            const QString digits = c.text(row, c.field("CGC")).remove(QRegularExpression("[^0-9]"));
            if (!c.text(row, c.field("RAZAO")).isEmpty() && !companies.contains(digits)) {
                entry = customerEntry(c.text(row, c.field("RAZAO")),
                                      qint64(c.real(row, c.field("CODIGO"))));
                break;
            }
        }
    } else if (customer == 2) {
        // An entry naming a customer code that is not in the table, so the lookup fails.
        entry = QStringLiteral("NINGUEM-999996");
    }
    // A term is set first because choosing a customer clears it whether or not the customer is
    // accepted; the customer is kept only when the message is empty.
    m_vc->chooseTerm("A VISTA");
    const OrderMessage m = m_vc->chooseCustomer(entry);
    QTEST(m.text, "message");
    QVERIFY(m_vc->choices().prazo.isEmpty());
    QCOMPARE(m_vc->choices().cliente, m.isEmpty() ? entry : QString());
}

void TestCurrentOrder::failedWriteKeepsTheEdit()
{
    addAndConfirm(Plain, "2");
    QVERIFY(add(Cheap).opensWindow());
    m_vc->setQuantityText("4");
    // The folder is blocked after Plain is confirmed and the Cheap edit is prepared, so only this
    // one confirmation meets the failed write.
    makeUserFolderUnwritable();
    const ItemConfirmation c =
        m_vc->confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false});
    QVERIFY(!c.confirmed);
    QVERIFY(c.message.text.contains("ITENSVC.FDS"));
    QCOMPARE(c.message.kind, MessageKind::Error);
    // Memory as before the command, the new item still being edited.
    QCOMPARE(items().rowCount(), 1);
    QCOMPARE(items().state(), Table::State::Insert);
    QCOMPARE(items().text("COD"), Cheap);
    QCOMPARE(items().real("QUA"), 4.0);
    QCOMPARE(m_vc->totals(), (OrderTotals{240, 2, 1}));
    // Calling cleanup here restores the folder. The same confirmation then succeeds, and the file
    // holds both items.
    cleanup(); // the folder is back
    QVERIFY(m_vc->confirmItem({RowRef{dm().TbProdutos, dm().TbProdutos->currentRowId()}, false})
                .confirmed);
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 2);
}

void TestCurrentOrder::windowPreparation()
{
    Table &main = *dm().TbMain;
    main.first();
    main.edit();
    // The seller's name is stored enciphered in TbMain; prepareWindow deciphers it into the
    // choices.
    main.setField("NOMEVEND", encipher("MARIA", Edition));
    main.post();
    m_vc->prepareWindow();
    QCOMPARE(m_vc->choices().vendedor, QString("MARIA"));
    // With no store chosen yet, prepareWindow picks store "01" and records it as the session's
    // order store.
    QCOMPARE(m_vc->choices().loja, storeEntryOf(storeEntries(*dm().TbLojas), "01"));
    QVERIFY(m_vc->choices().loja.startsWith("01 - "));
    QCOMPARE(session().vLojaPedido(), QString("01"));

    // A chosen seller and store stay; another store clears the seller.
    m_vc->chooseSeller("JOSE");
    m_vc->prepareWindow();
    QCOMPARE(m_vc->choices().vendedor, QString("JOSE"));
    // Changing the store clears the seller chosen for the previous store.
    m_vc->chooseStore(storeEntryOf(storeEntries(*dm().TbLojas), "02"));
    QVERIFY(m_vc->choices().vendedor.isEmpty());
    QCOMPARE(session().vLojaPedido(), QString("02"));
    // chooseDeliveryType returns true only for "Transportadora" here; any other type also clears
    // the transporter.
    QVERIFY(!m_vc->chooseDeliveryType("Retira no Balcão"));
    m_vc->chooseTransporter("QUALQUER");
    QVERIFY(m_vc->chooseDeliveryType("Transportadora"));
    QCOMPARE(m_vc->choices().transportadora, QString("QUALQUER"));
    QVERIFY(!m_vc->chooseDeliveryType("Motoboy"));
    QVERIFY(m_vc->choices().transportadora.isEmpty());
    // An observation of 100 characters is cut to 78.
    m_vc->setObservation(QString(100, u'x'));
    QCOMPARE(m_vc->choices().obs.size(), 78);

    // Closing the window clears the session's order store.
    m_vc->windowClosed();
    QVERIFY(session().vLojaPedido().isEmpty());
    m_pd->chooseSeller("ANA");
    // LimpaFormsPedidos clears only the named kind's choices, so PD keeps "ANA" until it is
    // cleared by name.
    LimpaFormsPedidos(session(), "VC");
    QCOMPARE(m_vc->choices(), OrderChoices{});
    QCOMPARE(m_pd->choices().vendedor, QString("ANA"));
    LimpaFormsPedidos(session(), "PD");
    QCOMPARE(m_pd->choices(), OrderChoices{});
}

// ------------------------------------------------------------------ refresh

void TestCurrentOrder::repricingAfterCustomerChange()
{
    const QString storeUf =
        dm().TbLojas->text(dm().TbLojas->findRow({"CODLOJA"}, {"01"}), dm().TbLojas->field("UF"));
    // The baseline conditions place the customer in the store's UF with every percentage at 0; TPC
    // and PC2 then set the two customers apart.
    const QVariantMap none{
        {"ECL", storeUf}, {"PC2", "0"}, {"PC6", "0"}, {"PC6G", "0"}, {"PC8", "0"}};
    const qint64 wholesale = m_inst->customerCodeAt(1);
    const qint64 special = m_inst->customerCodeAt(2);
    QVariantMap a = none, b = none;
    a["TPC"] = "A";
    b["TPC"] = "V";
    b["PC2"] = "10";
    setConditionsFor(wholesale, a);
    setConditionsFor(special, b);

    addAndConfirm(Plain, "2");
    addAndConfirm(Cheap, "1");
    OrderChoices c = m_inst->validChoices();
    c.prazo.clear();
    m_vc->setChoices(c);
    // With TPC "A" the refresh applies wholesale prices: 2 × 100 + 1 × 50 = 250.
    RefreshResult r = AtualizaPedido(*m_vc, prompts());
    QVERIFY2(r.ran, qPrintable(r.message.text));
    QCOMPARE(items().real(items().findRow({"COD"}, {Plain}), items().field("PRE")), 100.0);
    QCOMPARE(m_vc->totals(), (OrderTotals{250, 3, 2}));

    QVERIFY(m_vc->chooseCustomer(m_inst->customerEntryAt(2)).isEmpty());
    r = AtualizaPedido(*m_vc, prompts());
    QVERIFY2(r.ran, qPrintable(r.message.text));
    const int row = items().findRow({"COD"}, {Plain});
    // With TPC "V" and PC2 at 10, retail less 10 % applies: Plain 120 becomes 108 (216 for 2),
    // Cheap 60 becomes 54, giving 270 in all. The refresh also writes the new prices to the file.
    QCOMPARE(items().real(row, items().field("PRE")), 108.0); // retail 120 less 10 %
    QCOMPARE(items().real(row, items().field("TOTAL")), 216.0);
    QCOMPARE(items().real(row, items().field("DESCESPEC")), 10.0);
    QCOMPARE(m_vc->totals(), (OrderTotals{216 + 54, 3, 2}));
    const auto file = loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"));
    QCOMPARE(file->real(file->findRow({"COD"}, {Plain}), file->field("PRE")), 108.0);
}

void TestCurrentOrder::representativeRefresh_data()
{
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("stsft");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QString>("message");
    QTest::addColumn<CustomerLight>("light");

    QTest::newRow("good standing") << "12.345.678/0001-95"
                                   << "MG"
                                   << "S" << true << "" << CustomerLight::Green;
    QTest::newRow("billing blocked") << "12.345.678/0001-95"
                                     << "MG"
                                     << "N" << true << "" << CustomerLight::Red;
    QTest::newRow("no state")
        << "12.345.678/0001-95"
        << ""
        << "S" << true
        << "Cliente não está com a UF informada.\n\nPor favor corrigir em Cadastro de clientes."
        << CustomerLight::Hidden;
    QTest::newRow("no CNPJ")
        << ""
        << "MG"
        << "S" << true
        << "Cliente não está com o CNPJ informado.\n\nPor favor corrigir em Cadastro de clientes."
        << CustomerLight::Hidden;
    QTest::newRow("not registered")
        << "12.345.678/0001-95"
        << "MG"
        << "S" << false
        << "Problemas com o cliente.\n\nPor favor verifique se o cliente não está informado errado."
        << CustomerLight::Hidden;
}

void TestCurrentOrder::representativeRefresh()
{
    QFETCH(QString, cgc);
    QFETCH(QString, uf);
    QFETCH(QString, stsft);
    QFETCH(bool, registered);
    session().TipoUsu = "2";
    // A fixed code for a customer that exists only when the row says it is registered. Its
    // conditions are set either way, so only the registration decides the "not registered" row.
    const qint64 code = 999001;
    if (registered)
        addCustomer(code, "OFICINA DO TESTE", cgc, uf);
    setConditionsFor(code, {{"STSFT", stsft}, {"TPC", "A"}});
    addAndConfirm(Plain, "1");
    OrderChoices c = m_inst->validChoices();
    c.cliente = customerEntry("OFICINA DO TESTE", code);
    m_vc->setChoices(c);
    const RefreshResult r = AtualizaPedido(*m_vc, prompts());
    QTEST(r.message.text, "message");
    // The refresh runs only when it returns no message; the customer light shows Hidden whenever
    // it refuses.
    QCOMPARE(r.ran, r.message.isEmpty());
    QTEST(m_vc->customerLight(), "light");
}

// ------------------------------------------------------------------ closing

void TestCurrentOrder::closingChecks_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<OrderField>("focus");
    QTest::addColumn<QString>("question"); // the last question asked, when one stops it

    using K = MessageKind;
    using F = OrderField;
    // Wraps a change to the current choices into a Mutation, for rows that differ from the valid
    // order only in one choice.
    const auto choices = [](std::function<void(OrderChoices &)> change) {
        return Mutation([change](TestCurrentOrder &t) {
            OrderChoices c = t.m_vc->choices();
            change(c);
            t.m_vc->setChoices(c);
        });
    };
    const QString none;

    // Tags begin with the number of the check they reach; closingChecks and
    // closingChecksWriteNothing recognise the valid row and the numbering row by their exact tag
    // text.
    QTest::newRow("0 valid order")
        << Mutation([](TestCurrentOrder &) {}) << none << K::None << F::None << none;
    QTest::newRow("1 no items") << Mutation([](TestCurrentOrder &t) {
        t.m_vc->deleteAllItems();
        t.m_vc->setChoices(t.m_inst->validChoices());
    }) << "Não há itens informados no pedido."
                                << K::Error << F::None << none;
    QTest::newRow("2 item pending") << Mutation([](TestCurrentOrder &t) {
        t.items().first();
        t.items().edit();
    }) << "Operação pendente! Finalize antes de fechar o pedido."
                                    << K::Error << F::None << none;
    QTest::newRow("3 no store") << choices([](OrderChoices &c) { c.loja.clear(); })
                                << "Selecione a Empresa" << K::Error << F::Loja << none;
    // Choosing store "02", which differs from the default, asks a question; answering no stops the
    // closing with no message, and the question column holds the last question asked.
    QTest::newRow("4 other store not confirmed") << Mutation([](TestCurrentOrder &t) {
        OrderChoices c = t.m_vc->choices();
        c.loja = storeEntryOf(storeEntries(*t.dm().TbLojas), "02");
        t.m_vc->setChoices(c);
        t.m_prompts.confirmAnswer = false;
    }) << none << K::None << F::None << "Loja escolhida diferente da Loja Padrão! Confirma?";
    QTest::newRow("5 no seller") << choices([](OrderChoices &c) { c.vendedor.clear(); })
                                 << "Selecione o Vendedor" << K::Error << F::Vendedor << none;
    QTest::newRow("5 unknown seller")
        << choices([](OrderChoices &c) { c.vendedor = "NINGUEM"; })
        << "Vendedor não cadastrado. Selecione um dos vendedores na lista." << K::Plain
        << F::Vendedor << none;
    QTest::newRow("6 refresh: store not registered")
        << choices([](OrderChoices &c) { c.loja = "99 - NENHUMA"; }) << "Loja inválida" << K::Error
        << F::Loja << none;
    QTest::newRow("7 no value") << Mutation([](TestCurrentOrder &t) {
        t.m_vc->deleteAllItems();
        // An item of a product not in the catalogue, which the refresh prices at 0, so the order's
        // value is 0.
        t.m_inst->addItem(OrderKind::VC, Unknown, 10, 2); // priced 0 by the refresh
        t.m_vc->setChoices(t.m_inst->validChoices());
    }) << "Pedido com valor inválido"
                                << K::Error << F::None << none;
    QTest::newRow("8 no term") << choices([](OrderChoices &c) { c.prazo.clear(); })
                               << "Informe a condição de pagamento" << K::Plain << F::Prazo << none;
    QTest::newRow("8 unknown term")
        << choices([](OrderChoices &c) { c.prazo = "NENHUM PRAZO"; })
        << "Politica de prazo não localizada" << K::Plain << F::None << none;
    QTest::newRow("9 average term")
        << choices([](OrderChoices &c) { c.prazo = "30/60/90/120 DIAS"; })
        << "Prazo médio inválido para o valor do pedido" << K::Error << F::None << none;
    // A policy whose first instalment days and interval are all 0 triggers "Informe prazo válido".
    QTest::newRow("9 instalment days") << Mutation([](TestCurrentOrder &t) {
        t.addPolicy("PRAZO ZERO", 1, 0, 0, 0, "A PRAZO");
        OrderChoices c = t.m_vc->choices();
        c.prazo = "PRAZO ZERO";
        t.m_vc->setChoices(c);
    }) << "Informe prazo válido" << K::Error
                                       << F::None << none;
    QTest::newRow("10 summary not confirmed")
        << Mutation([](TestCurrentOrder &t) { t.m_prompts.summaryAnswer = false; }) << none
        << K::None << F::None << none;
    QTest::newRow("11 no customer") << choices([](OrderChoices &c) { c.cliente.clear(); })
                                    << "Selecione o Cliente" << K::Error << F::Cliente << none;
    QTest::newRow("11 unknown customer")
        << choices([](OrderChoices &c) { c.cliente = "NINGUEM-999998"; })
        << "Cliente não localizado" << K::Plain << F::None << none;
    // Every account code is replaced by one that none of the conditions contain; each row's old
    // code is restored in cleanup.
    QTest::newRow("12 account not in the conditions") << Mutation([](TestCurrentOrder &t) {
        Table &contas = *t.dm().TbContas;
        const int code = contas.field("CODIGO");
        for (int row = 0; row < contas.physicalRowCount(); ++row) {
            const QString before = contas.text(row, code);
            contas.setValue(row, code, "999997");
            t.m_cleanups << [&contas, row, code, before] { contas.setValue(row, code, before); };
        }
    }) << "O representante selecinado não foi localizado no banco de dados local."
                                                      << K::Error << F::Loja << none;
    QTest::newRow("12 account blocked") << Mutation([](TestCurrentOrder &t) {
        t.setConditionsFor(t.m_inst->accountCustomer(), {{"STSFT", "N"}});
    }) << "O representante selecinado se encontra bloqueado."
                                        << K::Error << F::Loja << none;
    QTest::newRow("12 account without access") << Mutation([](TestCurrentOrder &t) {
        t.setConditionsFor(t.m_inst->accountCustomer(), {{"STS", "009"}});
    }) << "O representante não possui permissão para acessar o sistema."
                                               << K::Error << F::Loja << none;
    QTest::newRow("14 no delivery type")
        << choices([](OrderChoices &c) { c.tipoEntrega.clear(); }) << "Informe o tipo de entrega."
        << K::Plain << F::TipoEntrega << none;
    QTest::newRow("14 unknown delivery type")
        << choices([](OrderChoices &c) { c.tipoEntrega = "Drone"; }) << "Tipo de entrega inválido"
        << K::Plain << F::TipoEntrega << none;
    QTest::newRow("16 no transporter")
        << choices([](OrderChoices &c) { c.tipoEntrega = "Transportadora"; })
        << "Selecione a transportadora" << K::Plain << F::Transportadora << none;
    QTest::newRow("16 unknown transporter") << choices([](OrderChoices &c) {
        c.tipoEntrega = "Aereo";
        c.transportadora = "NINGUEM";
    }) << "Transportadora não localizada" << K::Error
                                            << F::None << none;
    QTest::newRow("16 ICMS difference not confirmed")
        << Mutation([](TestCurrentOrder &t) {
               // The customer is in another state and has the ICMS-difference policy.
               const qint64 customer = t.m_inst->customerCodeAt(1);
               t.setConditionsFor(customer, {{"ECL", "XX"}});
               Table &politicas = *t.dm().TbPolitcom;
               // The policy fields are stored enciphered like the other condition tables; the
               // policy row and the new transporter are both removed in cleanup.
               const auto enc = [](const char *plain) { return encipher(plain, Edition); };
               const int policy =
                   addRow(politicas, {{"CDP", enc("03")},
                                      {"CDC", encipher(QString::number(customer), Edition)},
                                      {"FXI", enc("0")},
                                      {"FXF", enc("0")},
                                      {"PRD", enc("5")}});
               Table &transp = *t.dm().TbTransp;
               const int transporter = addRow(
                   transp, {{"TRAN", "9901"}, {"FANTASIA", "TESTE SEM ICMS"}, {"FRETEPESO", "N"}});
               t.m_cleanups << [&politicas, policy, &transp, transporter] {
                   transp.removeRow(transporter);
                   politicas.removeRow(policy);
               };
               OrderChoices c = t.m_vc->choices();
               c.tipoEntrega = "Transportadora";
               c.transportadora = "TESTE SEM ICMS";
               t.m_vc->setChoices(c);
               t.m_prompts.confirmAnswer = false;
           })
        << none << K::None << F::None
        << "Transportadora selecionada não concede Diferencial de ICMS!\n\nConfirma?";
    // A closed header already numbered 999999 leaves no next number, so only the writing step
    // refuses; the checks alone pass.
    QTest::newRow("17 numbers exhausted") << Mutation([](TestCurrentOrder &t) {
        addRow(*t.dm().TbPedVCG, {{"NUM", "999999"}, {"FECHADO", "S"}});
    }) << "Limite de numeração de pedidos atingido (999999)."
                                          << K::Error << F::None << none;
}

void TestCurrentOrder::closingChecks()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, question);
    // Two items, 2 × 100 and 1 × 50, with choices that pass every check; each row's mutation then
    // breaks exactly one check.
    m_inst->addItem(OrderKind::VC, Plain, 100, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 50, 1);
    m_vc->setChoices(m_inst->validChoices());
    mutation(*this);
    // Counts and digest are taken after the mutation, so only the closing's own effects are
    // compared with them.
    const int headers = dm().TbPedVCG->physicalRowCount();
    const int currentItems = items().physicalRowCount();
    const QByteArray headerFile = digest(m_inst->userFile("PEDVCG.FDS"));

    const ClosingResult r = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
    QTEST(r.message.text, "message");
    QTEST(r.message.kind, "kind");
    QTEST(r.message.focus, "focus");
    // When a question stopped the closing, the last one recorded must be the expected question.
    if (!question.isEmpty())
        QCOMPARE(m_prompts.questions.value(m_prompts.questions.size() - 1), question);
    const bool valid = QTest::currentDataTag() == QByteArray("0 valid order");
    QCOMPARE(r.concluded, valid);
    if (valid)
        return;
    // A refused closing writes nothing and concludes nothing.
    QCOMPARE(dm().TbPedVCG->physicalRowCount(), headers);
    QCOMPARE(items().physicalRowCount(), currentItems);
    QCOMPARE(digest(m_inst->userFile("PEDVCG.FDS")), headerFile);
    QVERIFY(r.numero.isEmpty());
}

// The checks of a closing, run apart from the writing (the refresh between them may write the
// repriced items): they leave every user file and every order table as it was, whether they
// refuse or pass.
void TestCurrentOrder::closingChecksWriteNothing()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, message);
    m_inst->addItem(OrderKind::VC, Plain, 100, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 50, 1);
    m_vc->setChoices(m_inst->validChoices());
    mutation(*this);
    const QString folder = QFileInfo(m_inst->userFile("PEDVCG.FDS")).absolutePath();
    // Snapshots every file under the user folder as path plus digest, sorted, then adds name,
    // generation and physical row count of the order-related tables, so any write shows up as a
    // difference.
    const auto state = [&] {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + u' ' + QString::fromLatin1(digest(path).toHex());
        }
        files.sort();
        for (const Table *t : {dm().TbPedVCG, dm().TbItensVCG, &items(), dm().TbCDVF,
                               dm().TbCliente, dm().TbPolPrazos, dm().TbProdutos})
            files << t->name() + u' ' + QString::number(t->generation()) + u' ' +
                         QString::number(t->physicalRowCount());
        return files;
    };

    const QStringList before = state();
    // The checks are split into checkBeforeRefresh, the refresh and checkAfterRefresh. The state
    // is compared only around the two check calls, because the refresh may legitimately write
    // repriced items.
    ClosingCheck checked = checkBeforeRefresh(*m_vc, ClosingMode::Close, prompts());
    QCOMPARE(state(), before);
    QString refused = checked.message.text;
    bool passed = checked.passed;
    if (checked.passed) {
        const RefreshResult refreshed = AtualizaPedido(*m_vc, prompts());
        refused = refreshed.message.text;
        passed = !refreshed.stopped;
        if (!refreshed.stopped) {
            const QStringList refreshedState = state();
            checked = checkAfterRefresh(*m_vc, std::move(checked), prompts());
            QCOMPARE(state(), refreshedState);
            refused = checked.message.text;
            passed = checked.passed;
        }
    }
    // The same refusals as the whole closing, but for the one of the writing.
    const QByteArray tag = QTest::currentDataTag();
    // The numbering limit is found only while writing, so for that row the checks pass and no
    // message is compared.
    const bool writingRefuses = tag == "17 numbers exhausted";
    if (!writingRefuses)
        QCOMPARE(refused, message);
    QCOMPARE(passed, tag == "0 valid order" || writingRefuses);
}

// Every check fails at first; fixing them one at a time must meet them in their order.
void TestCurrentOrder::closingChecksComeInTheirOrder()
{
    const qint64 account = m_inst->accountCustomer();
    // Sets up a failing state for every check: a blocked account, a zero-day policy, an unknown
    // customer, an empty item being inserted into an empty order, and both prompts answering no.
    setConditionsFor(account, {{"STSFT", "N"}});
    addPolicy("PRAZO ZERO", 1, 0, 0, 0, "A PRAZO");
    OrderChoices c;
    c.cliente = "NINGUEM-999998";
    m_vc->setChoices(c);
    // Having no items is reported first; once an item exists, the row still pending in Insert
    // gives the next message.
    items().append(); // an item being inserted into an empty order
    m_prompts.confirmAnswer = false;
    m_prompts.summaryAnswer = false;
    const auto choose = [this](std::function<void(OrderChoices &)> change) {
        OrderChoices c = m_vc->choices();
        change(c);
        m_vc->setChoices(c);
    };
    const OrderChoices valid = m_inst->validChoices();
    // Each step fixes the previous failure and expects the next check's message. An empty message
    // marks a step stopped by a question answered no.
    const struct Step
    {
        std::function<void()> fix;
        QString message;
    } steps[] = {
        {[] {}, "Não há itens informados no pedido."},
        {[this] { m_inst->addItem(OrderKind::VC, Unknown, 10, 1); },
         "Operação pendente! Finalize antes de fechar o pedido."},
        {[this] { m_vc->cancelItem(); }, "Selecione a Empresa"},
        {[&] { choose([](OrderChoices &c) { c.loja = "99 - NENHUMA"; }); },
         ""}, // the store question, answered no
        {[this] { m_prompts.confirmAnswer = true; }, "Selecione o Vendedor"},
        {[&] { choose([](OrderChoices &c) { c.vendedor = "NINGUEM"; }); },
         "Vendedor não cadastrado. Selecione um dos vendedores na lista."},
        {[&] { choose([&](OrderChoices &c) { c.vendedor = valid.vendedor; }); }, "Loja inválida"},
        {[&] { choose([&](OrderChoices &c) { c.loja = valid.loja; }); },
         "Pedido com valor inválido"},
        {[this] { m_inst->addItem(OrderKind::VC, Plain, 100, 1); },
         "Informe a condição de pagamento"},
        {[&] { choose([](OrderChoices &c) { c.prazo = "NENHUM PRAZO"; }); },
         "Politica de prazo não localizada"},
        {[&] { choose([](OrderChoices &c) { c.prazo = "30/60/90/120 DIAS"; }); },
         "Prazo médio inválido para o valor do pedido"},
        {[&] { choose([](OrderChoices &c) { c.prazo = "PRAZO ZERO"; }); }, "Informe prazo válido"},
        {[&] { choose([](OrderChoices &c) { c.prazo = "A VISTA"; }); },
         ""}, // the summary, answered no
        {[&] {
             m_prompts.summaryAnswer = true;
             choose([](OrderChoices &c) { c.cliente.clear(); });
         },
         "Selecione o Cliente"},
        {[&] { choose([](OrderChoices &c) { c.cliente = "NINGUEM-999998"; }); },
         "Cliente não localizado"},
        {[&] { choose([&](OrderChoices &c) { c.cliente = valid.cliente; }); },
         "O representante selecinado se encontra bloqueado."},
        {[&] {
             // The direct call avoids a second undo entry; the one registered by setConditionsFor
             // above still restores the account's original value.
             m_inst->setConditions(account, {{"STSFT", "S"}});
         },
         "Informe o tipo de entrega."},
        {[&] { choose([](OrderChoices &c) { c.tipoEntrega = "Drone"; }); },
         "Tipo de entrega inválido"},
        {[&] { choose([](OrderChoices &c) { c.tipoEntrega = "Transportadora"; }); },
         "Selecione a transportadora"},
        {[&] { choose([](OrderChoices &c) { c.transportadora = "NINGUEM"; }); },
         "Transportadora não localizada"},
    };
    int questions = 0, summaries = 0;
    for (const Step &step : steps) {
        step.fix();
        const ClosingResult r = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
        QVERIFY(!r.concluded);
        QCOMPARE(r.message.text, step.message);
        // For a step stopped by a question, a new question or a new summary must have been
        // recorded since the previous step.
        if (step.message.isEmpty()) // stopped by a question answered no
            QVERIFY(m_prompts.questions.size() > questions ||
                    m_prompts.summaries.size() > summaries);
        questions = m_prompts.questions.size();
        summaries = m_prompts.summaries.size();
    }
    const Table &transp = *dm().TbTransp;
    // The last fix picks the first registered transporter, after which the closing concludes.
    choose([&](OrderChoices &c) {
        c.transportadora = transp.text(transp.rowIdAt(0), transp.field("FANTASIA"));
    });
    const ClosingResult r = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
    QVERIFY2(r.concluded, qPrintable(r.message.text));
    // The Unknown item, priced 0, is left out of the concluded order, so only Plain is written.
    QCOMPARE(dm().TbItensVCG->physicalRowCount(), 1); // the item priced 0 left out
}

void TestCurrentOrder::closingWritesTheConcludedOrder_data()
{
    QTest::addColumn<OrderKind>("kind");
    QTest::addColumn<ClosingMode>("mode");
    QTest::addColumn<QString>("tipoUsu");
    QTest::addColumn<QString>("fechado");
    QTest::addColumn<QString>("promotion");

    // FECHADO is "S" for a closing and "N" for a save; the promoted item is marked "*" only in PD
    // orders.
    QTest::newRow("VC closed") << OrderKind::VC << ClosingMode::Close << "3"
                               << "S"
                               << "";
    QTest::newRow("VC saved") << OrderKind::VC << ClosingMode::Save << "3"
                              << "N"
                              << "";
    QTest::newRow("PD closed") << OrderKind::PD << ClosingMode::Close << "3"
                               << "S"
                               << "*";
    QTest::newRow("PD closed by a customer account") << OrderKind::PD << ClosingMode::Close << "1"
                                                     << "S"
                                                     << "*";
}

void TestCurrentOrder::closingWritesTheConcludedOrder()
{
    QFETCH(OrderKind, kind);
    QFETCH(ClosingMode, mode);
    QFETCH(QString, tipoUsu);
    session().TipoUsu = tipoUsu;
    // 1000 units at least 50 each: the band allows the 42-day term.
    m_inst->addItem(kind, Plain, 1, 20);
    m_inst->addItem(kind, Promoted, 1, 3);
    // Both the zero-quantity and the zero-priced items must be missing from the concluded items,
    // leaving 2 rows.
    m_inst->addItem(kind, Cheap, 1, 0); // quantity 0: left out
    m_inst->addItem(kind, Free, 1, 5);  // priced 0 by the refresh: left out
    OrderChoices c = m_inst->validChoices();
    c.prazo = "28/42/56 DIAS";
    c.tipoEntrega = "Transportadora";
    const Table &transp = *dm().TbTransp;
    c.transportadora = transp.text(transp.rowIdAt(0), transp.field("FANTASIA"));
    order(kind).setChoices(c);
    // The spy must exist before concludeOrder so that the totals reset emitted while emptying the
    // order is caught.
    QSignalSpy totals(&order(kind), &CurrentOrder::totalsChanged);

    const ClosingResult r = concludeOrder(order(kind), mode, prompts(), Now);
    QVERIFY2(r.concluded, qPrintable(r.message.text));
    QCOMPARE(r.numero, QString("000001"));
    // Print and transmission are offered only after a closing, not after a save.
    QCOMPARE(r.offersPrintAndTransmission(), mode == ClosingMode::Close);
    QCOMPARE(r.policy.descricao, QString("28/42/56 DIAS"));
    QCOMPARE(m_prompts.summaries.size(), 1);
    // The summary starts with its question followed by the store line, and it names the chosen
    // transporter.
    QVERIFY(m_prompts.summaries[0].startsWith(r.summary.question + "\nLOJA: " + c.loja + "\n"));
    QVERIFY(m_prompts.summaries[0].contains("\nTRANSPORTADORA: " + c.transportadora + "\n"));
    // A save asks one extra question before the summary.
    if (mode == ClosingMode::Save)
        QCOMPARE(m_prompts.questions.value(0),
                 QString("Ao salvar, o pedido deixará de estar ativo. Confirma?"));

    // The current order is empty, in memory and on disk, and its choices are cleared.
    QVERIFY(items(kind).isEmpty());
    QCOMPARE(order(kind).totals(), OrderTotals{});
    QVERIFY(!totals.isEmpty());
    QCOMPARE(order(kind).choices(), OrderChoices{});
    const QString itemsFile = kind == OrderKind::VC ? "ITENSVC.FDS" : "ITENSPD.FDS";
    const QString headerFile = kind == OrderKind::VC ? "PEDVCG.FDS" : "PEDPDG.FDS";
    const QString concludedFile = kind == OrderKind::VC ? "ITENSVCG.FDS" : "ITENSPDG.FDS";
    // The current items file is reloaded to prove that the emptied order reached the disk as well.
    QCOMPARE(loadFile(items(kind).name(), m_inst->userFile(itemsFile))->physicalRowCount(), 0);

    // The header, read back from its file.
    const OrderTables tables = orderTables(dm(), kind);
    const auto h = loadFile(tables.pedidos->name(), m_inst->userFile(headerFile));
    QCOMPARE(h->physicalRowCount(), 1);
    const auto header = [&](const char *name) { return h->value(0, h->field(name)); };
    const Table &clientes = *dm().TbCliente;
    const qint64 customer = *c.clienteCodigo();
    const int customerRow = clientes.findRow({"CODIGO"}, {double(customer)});
    // The customer's name and CNPJ are copied into the header only when the account type is "1";
    // otherwise both fields stay empty.
    const bool named = tipoUsu == "1";
    QCOMPARE(header("NUM").toString(), QString("000001"));
    QCOMPARE(header("LOJA").toString(), QString("01"));
    QCOMPARE(header("CODCLI").toDouble(), double(customer));
    QCOMPARE(header("NOME").toString(),
             named ? clientes.text(customerRow, clientes.field("RAZAO")) : QString());
    QCOMPARE(header("CNPJ").toString(),
             named ? clientes.text(customerRow, clientes.field("CGC")) : QString());
    const Table &sellers = *dm().TbVendedores;
    // VEND is the code of the seller with the chosen name at store "01".
    QCOMPARE(header("VEND").toString(),
             sellers.text(sellers.findRow({"NOME", "CODLOJA"}, {c.vendedor, "01"}),
                          sellers.field("VEND")));
    QCOMPARE(header("DTE").toDate(), Now.date());
    QCOMPARE(header("HORA").toString(), QString("14:35"));
    // TPENTREGA 3.0 is the stored value the fixture expects for "Transportadora".
    QCOMPARE(header("TPENTREGA").toDouble(), 3.0);
    const std::optional<PaymentPolicy> policy =
        findPolicyByDescription(*dm().TbPolPrazos, "28/42/56 DIAS");
    QCOMPARE(header("CODCONDPG").toDouble(), double(policy->codigo));
    QCOMPARE(header("FORMAPG").toString(), QString("A PRAZO"));
    QCOMPARE(header("CODFORMA").toDouble(), 2.0);
    // The instalment days of "28/42/56 DIAS" go into PRE01 to PRE03, and the remaining slots up to
    // PRE10 stay 0.
    QCOMPARE(header("PRE01").toDouble(), 28.0);
    QCOMPARE(header("PRE02").toDouble(), 42.0);
    QCOMPARE(header("PRE03").toDouble(), 56.0);
    QCOMPARE(header("PRE04").toDouble(), 0.0);
    QCOMPARE(header("PRE10").toDouble(), 0.0);
    // Only the first four characters of the transporter's TRAN are kept.
    QCOMPARE(header("TRAN").toString(),
             transp.text(transp.rowIdAt(0), transp.field("TRAN")).left(4));
    QCOMPARE(header("OBS").toString(), c.obs);
    QTEST(header("FECHADO").toString(), "fechado");
    QVERIFY(header("DTATRANSM").isNull());
    QCOMPARE(header("USUARIO").toString(), QString());

    // The items of value above 0, with their prices after the refresh.
    const auto it = loadFile(tables.itensPedidos->name(), m_inst->userFile(concludedFile));
    QCOMPARE(it->physicalRowCount(), 2);
    double value = 0;
    for (int row = 0; row < 2; ++row) {
        const auto item = [&](const char *name) { return it->value(row, it->field(name)); };
        const QString code = item("COD").toString();
        QVERIFY(code == Plain || code == Promoted);
        QCOMPARE(item("NUM").toString(), QString("000001"));
        QCOMPARE(item("QUA").toDouble(), code == Plain ? 20.0 : 3.0);
        QVERIFY(item("PRE").toDouble() > 1); // repriced from the catalogue
        // Every concluded item's total is its refreshed price times its quantity, and the header's
        // VBRU is the sum of those totals.
        QCOMPARE(item("TOTAL").toDouble(), item("PRE").toDouble() * item("QUA").toDouble());
        QCOMPARE(item("DAT").toDate(), Now.date());
        QCOMPARE(item("ESPECIF").toString(), "PRODUTO DE TESTE " + code);
        QCOMPARE(item("NUMFAB").toString(), "NF " + code);
        QCOMPARE(item("LOCAL").toString(), QString("A1"));
        QCOMPARE(item("PRIORIDADE").toString(), QString());
        if (code == Promoted)
            QTEST(item("PROMOCAO").toString(), "promotion");
        else
            QCOMPARE(item("PROMOCAO").toString(), QString());
        value += item("TOTAL").toDouble();
    }
    QCOMPARE(header("VBRU").toDouble(), value);
    // The header table stands on the new order, its items following it.
    QCOMPARE(tables.pedidos->text("NUM"), QString("000001"));
    QCOMPARE(tables.itensPedidos->rowCount(), 2);
}

void TestCurrentOrder::numberingAcrossClosings()
{
    // Each call adds one item, closes with valid choices and returns the number, or an empty
    // string, logging the message, if the closing was refused.
    const auto close = [this](OrderKind kind) {
        m_inst->addItem(kind, Plain, 100, 1);
        order(kind).setChoices(m_inst->validChoices());
        const ClosingResult r = concludeOrder(order(kind), ClosingMode::Close, prompts(), Now);
        if (!r.concluded)
            qWarning() << r.message.text;
        return r.numero;
    };
    // VC and PD are numbered separately: VC runs 000001 to 000003 while PD starts at 000001.
    QCOMPARE(close(OrderKind::VC), QString("000001"));
    QCOMPARE(close(OrderKind::VC), QString("000002"));
    QCOMPARE(close(OrderKind::PD), QString("000001"));
    QCOMPARE(close(OrderKind::VC), QString("000003"));

    // Deleting the highest concluded order gives its number to the next closing.
    Table &headers = *dm().TbPedVCG;
    // The next number follows the highest header left. Removing 000003 and its items gives 000003
    // to the next VC closing, while PD continues at 000002.
    headers.removeRow(headers.findRow({"NUM"}, {"000003"}));
    Table &concluded = *dm().TbItensVCG;
    const int num = concluded.field("NUM");
    for (int row = concluded.physicalRowCount() - 1; row >= 0; --row)
        if (concluded.text(row, num) == "000003")
            concluded.removeRow(row);
    QCOMPARE(close(OrderKind::VC), QString("000003"));
    QCOMPARE(close(OrderKind::PD), QString("000002"));
}

// Items under 000001 are saved with no header. The closing still takes 000001, because numbering
// follows the headers, and replaces those items with its own.
void TestCurrentOrder::orphanItemsOfAnInterruptedClosingAreReplaced()
{
    // Items written under number 000001 by a closing that died before its header.
    addRow(*dm().TbItensVCG, {{"NUM", "000001"}, {"COD", Cheap}, {"PRE", 50.0}, {"QUA", 9.0}});
    dm().saveUserTable(dm().TbItensVCG);
    m_inst->addItem(OrderKind::VC, Plain, 100, 2);
    m_vc->setChoices(m_inst->validChoices());
    const ClosingResult r = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
    QVERIFY2(r.concluded, qPrintable(r.message.text));
    QCOMPARE(r.numero, QString("000001"));
    const auto it = loadFile("TbItensVCG", m_inst->userFile("ITENSVCG.FDS"));
    QCOMPARE(it->physicalRowCount(), 1);
    QCOMPARE(it->text(0, it->field("COD")), Plain);
}

void TestCurrentOrder::failedClosingLeavesEverythingAsItWas()
{
    // Two items and valid choices; only the header file is blocked, so the closing fails late,
    // after the concluded items could be written.
    m_inst->addItem(OrderKind::VC, Plain, 100, 2);
    m_inst->addItem(OrderKind::VC, Cheap, 50, 1);
    const OrderChoices choices = m_inst->validChoices();
    m_vc->setChoices(choices);
    // The concluded items can be written, the header cannot.
    blockUserFile("PEDVCG.FDS");

    const ClosingResult r = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
    QVERIFY(!r.concluded);
    QCOMPARE(r.message.kind, MessageKind::Error);
    QVERIFY2(r.message.text.contains("PEDVCG.FDS"), qPrintable(r.message.text));
    // Everything is back as before: the current items, totals and choices in memory, no header or
    // concluded items, and both files on disk.
    QCOMPARE(items().physicalRowCount(), 2);
    QCOMPARE(dm().TbPedVCG->physicalRowCount(), 0);
    QCOMPARE(dm().TbItensVCG->physicalRowCount(), 0);
    QCOMPARE(m_vc->totals(), totalsOf(items()));
    QCOMPARE(m_vc->choices(), choices);
    // The concluded items written before the failure were written back without the order.
    QCOMPARE(loadFile("TbItensVCG", m_inst->userFile("ITENSVCG.FDS"))->physicalRowCount(), 0);
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 2);

    // Restoring the header file shows that it holds no partial header, and that the same order can
    // now close normally.
    cleanup(); // the header file is back
    QCOMPARE(loadFile("TbPedVCG", m_inst->userFile("PEDVCG.FDS"))->physicalRowCount(), 0);
    const ClosingResult again = concludeOrder(*m_vc, ClosingMode::Close, prompts(), Now);
    QVERIFY2(again.concluded, qPrintable(again.message.text));
}

void TestCurrentOrder::refreshThatCannotWriteKeepsThePrices()
{
    // A price of 1 lets the test see that the refresh left it unchanged: 2 units at 1 gives totals
    // 2, 2 units, 1 item.
    m_inst->addItem(OrderKind::VC, Plain, 1, 2);
    m_vc->setChoices(m_inst->validChoices());
    makeUserFolderUnwritable();
    const RefreshResult r = AtualizaPedido(*m_vc, prompts());
    QVERIFY(!r.ran);
    QCOMPARE(r.message.kind, MessageKind::Error);
    QCOMPARE(items().real(items().rowIdAt(0), items().field("PRE")), 1.0);
    QCOMPARE(m_vc->totals(), (OrderTotals{2, 2, 1}));
}

void TestCurrentOrder::crashRightAfterClosingLosesNothing()
{
    // Killed at each rename of the closing, and right after it: the next start finds the
    // order wholly current or wholly concluded, never both and never half.
    bool finished = false;
    // Tries a rename limit of 1, 2, 3 and so on, each in a fresh copy, until the child finishes
    // its closing before reaching the limit; up to 59 limits are tried.
    for (int renames = 1; renames < 60 && !finished; ++renames) {
        QTemporaryDir dir;
        const QString program = dir.filePath("programa");
        const QString documents = dir.filePath("documentos");
        copyTree(m_dir.filePath("programa"), program);
        {
            Installation inst(program, documents);
            addTestProducts(inst);
            inst.clearOrders();
            inst.addItem(OrderKind::VC, Plain, 100, 2);
            inst.addItem(OrderKind::VC, Cheap, 50, 3);
        }

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {CrashArgument, program, documents, QString::number(renames)});
        QVERIFY(child.waitForFinished(60000));
        // Exit code 42 means the closing ended before the rename limit and the loop stops after
        // this round; any other end must be 137.
        finished = child.exitCode() == 42; // closed the order and died before any clean-up
        if (!finished)
            QCOMPARE(child.exitCode(), 137); // killed at that rename

        // What the next start does before any table is read.
        QCOMPARE(FileJournal::recover(QDir(documents).filePath("VR")), QString());
        Installation after(program, documents);
        const TDmDados &reloaded = *after.dm;
        Table &headers = *reloaded.TbPedVCG;
        Table &concluded = *reloaded.TbItensVCG;
        // A header on disk means the closing happened. Then exactly one of current and concluded
        // items holds the original quantities, and the other is empty.
        const bool closed = headers.physicalRowCount() > 0;
        QVERIFY2(closed || !finished, "a closing that ended must be on disk");
        Table &holding = closed ? concluded : *reloaded.TbItensPE;
        QCOMPARE((closed ? *reloaded.TbItensPE : concluded).physicalRowCount(), 0);
        Quantities quantities;
        for (int row = 0; row < holding.physicalRowCount(); ++row)
            quantities[holding.text(row, holding.field("COD"))] =
                holding.real(row, holding.field("QUA"));
        QCOMPARE(quantities, (Quantities{{Plain, 2.0}, {Cheap, 3.0}}));
        if (!closed)
            continue;
        // A completed closing leaves one closed header, 000001, whose VBRU equals the sum of its
        // concluded items' totals.
        QCOMPARE(headers.physicalRowCount(), 1);
        QCOMPARE(headers.text(0, headers.field("NUM")), QString("000001"));
        QCOMPARE(headers.text(0, headers.field("FECHADO")), QString("S"));
        double value = 0;
        for (int row = 0; row < concluded.physicalRowCount(); ++row) {
            QCOMPARE(concluded.text(row, concluded.field("NUM")), QString("000001"));
            value += concluded.real(row, concluded.field("TOTAL"));
        }
        QCOMPARE(headers.real(0, headers.field("VBRU")), value);
    }
    // Fails when no limit below 60 lets the closing complete.
    QVERIFY(finished);
}

// ------------------------------------------------------------------ item list files

void TestCurrentOrder::exportThenImport()
{
    m_inst->addItem(OrderKind::VC, Plain, 120, 3);
    m_inst->addItem(OrderKind::VC, Fraction, 120, 2.5);
    const QString path = m_dir.filePath("lista.txt");
    const ItemListExport e = exportItemList(*m_vc, path);
    QVERIFY(e.exported);
    QCOMPARE(e.itens, 2);
    // Each line is the code, a space and the quantity in hundredths, ended by CRLF: 3 becomes 300
    // and 2.5 becomes 250.
    QCOMPARE(readFile(path), QByteArray("90001.01 300\r\n90005.05 250\r\n"));
    // The message names the folder of the exported file, with native separators.
    QCOMPARE(
        e.message.text,
        "Exportação finalizada com sucesso!\nQtd. de itens exportados : 2\nArquivo salvo em: " +
            QDir::toNativeSeparators(m_dir.path()));

    QVERIFY(m_vc->deleteAllItems().isEmpty());
    // An empty backup folder is passed, so no copy of the list is kept. Re-importing the exported
    // file must rebuild the same quantities and write them to the file.
    const ItemListImport i = importItemList(*m_vc, path, QString());
    QVERIFY2(i.imported, qPrintable(i.message.text));
    QCOMPARE(i.message.text,
             QString("Qtd. de itens na lista         : 2\nQtd. de Itens processados : 2"));
    QCOMPARE(items().rowCount(), 2);
    QCOMPARE(items().real(items().findRow({"COD"}, {Plain}), items().field("QUA")), 3.0);
    QCOMPARE(items().real(items().findRow({"COD"}, {Fraction}), items().field("QUA")), 2.5);
    QCOMPARE(m_vc->totals(), totalsOf(items()));
    QCOMPARE(loadFile("TbItensPE", m_inst->userFile("ITENSVC.FDS"))->physicalRowCount(), 2);
}

void TestCurrentOrder::importLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Quantities>("before");
    QTest::addColumn<Quantities>("after");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("processed");

    // Quantities are read as hundredths, so "0000000250" gives 2.5. A later line with the same
    // code replaces the earlier one, and an item already in the order is replaced, not summed.
    QTest::newRow("hundredths") << QByteArray("90001.01 0000000250") << Quantities{}
                                << Quantities{{Plain, 2.5}} << 1 << 1;
    QTest::newRow("same code replaces") << QByteArray("90001.01 0000000250\n90001.01 0000000100\n")
                                        << Quantities{} << Quantities{{Plain, 1}} << 2 << 2;
    QTest::newRow("item of the order replaced")
        << QByteArray("90001.01 200\n") << Quantities{{Plain, 7}, {Cheap, 1}}
        << Quantities{{Plain, 2}, {Cheap, 1}} << 1 << 1;
    // Lines with unknown codes and blank lines count towards the lines read but not towards those
    // processed; for example, CRLF with a blank line gives 3 lines and 2 processed.
    QTest::newRow("unknown code counted, skipped")
        << QByteArray("99999.99 100\n90002.02 100\n") << Quantities{} << Quantities{{Cheap, 1}} << 2
        << 1;
    QTest::newRow("CRLF and a blank line")
        << QByteArray("90001.01 100\r\n\r\n90002.02 300\r\n") << Quantities{}
        << Quantities{{Plain, 1}, {Cheap, 3}} << 3 << 2;
    QTest::newRow("short unknown code")
        << QByteArray("1234     100") << Quantities{} << Quantities{} << 1 << 0;
}

void TestCurrentOrder::importLines()
{
    QFETCH(QByteArray, content);
    QFETCH(Quantities, before);
    QFETCH(Quantities, after);
    // Preexisting items get price 1, so any replaced quantity still shows a total of price ×
    // quantity.
    for (auto it = before.begin(); it != before.end(); ++it)
        m_inst->addItem(OrderKind::VC, it.key(), 1, it.value());
    const QString path = m_dir.filePath("importar.txt");
    QVERIFY(writeFile(path, content));
    const ItemListImport r = importItemList(*m_vc, path, QString());
    QVERIFY2(r.imported, qPrintable(r.message.text));
    QTEST(r.linhas, "lines");
    QTEST(r.processados, "processed");
    Quantities now;
    // Every imported or kept row must have TOTAL equal to PRE × QUA, and the final
    // code-to-quantity map must match exactly.
    for (int pos = 0; pos < items().rowCount(); ++pos) {
        const int row = items().rowIdAt(pos);
        now[items().text(row, items().field("COD"))] = items().real(row, items().field("QUA"));
        QCOMPARE(items().real(row, items().field("TOTAL")),
                 items().real(row, items().field("PRE")) * items().real(row, items().field("QUA")));
    }
    QCOMPARE(now, after);
}

void TestCurrentOrder::malformedLineImportsNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QString tail = "\n\nNenhum item foi importado.";
    // The messages give the layout: code in columns 1 to 8, column 9 blank, quantity in columns 10
    // to 19, nothing after. Each names the line number and quotes the line.
    QTest::newRow("quantity not a number")
        << QByteArray("90001.01 100\n90002.02 12a\n")
        << "Arquivo de itens inválido na linha 2 (\"90002.02 12a\"): quantidade não numérica." +
               tail;
    QTest::newRow("column 9 not blank") << QByteArray("90001.01100\n")
                                        << "Arquivo de itens inválido na linha 1 "
                                           "(\"90001.01100\"): a coluna 9 deve estar em branco." +
                                               tail;
    QTest::newRow("no quantity")
        << QByteArray("90001.01 100\n\n90002.02\n")
        << "Arquivo de itens inválido na linha 3 (\"90002.02\"): esperado o código nas colunas 1 a "
           "8 e a quantidade nas colunas 10 a 19." +
               tail;
    QTest::newRow("negative")
        << QByteArray("90001.01 -100\n")
        << "Arquivo de itens inválido na linha 1 (\"90001.01 -100\"): quantidade negativa." + tail;
    QTest::newRow("text after column 19") << QByteArray("90001.01 0000000100 X\n")
                                          << "Arquivo de itens inválido na linha 1 (\"90001.01 "
                                             "0000000100 X\"): há texto depois da coluna 19." +
                                                 tail;
    QTest::newRow("no code") << QByteArray("         100\n")
                             << "Arquivo de itens inválido na linha 1 (\"         100\"): código "
                                "do produto ausente nas colunas 1 a 8." +
                                    tail;
}

void TestCurrentOrder::malformedLineImportsNothing()
{
    QFETCH(QByteArray, content);
    // One existing item and the file digest let the test prove that a single bad line cancels the
    // whole import, valid lines included.
    m_inst->addItem(OrderKind::VC, Cheap, 60, 4);
    const QByteArray fileBefore = digest(m_inst->userFile("ITENSVC.FDS"));
    const QString path = m_dir.filePath("ruim.txt");
    QVERIFY(writeFile(path, content));
    const QString backup = m_dir.filePath("bkp-malformed");
    const ItemListImport r = importItemList(*m_vc, path, backup);
    QVERIFY(!r.imported);
    QTEST(r.message.text, "message");
    QCOMPARE(r.message.kind, MessageKind::Error);
    QCOMPARE(items().rowCount(), 1);
    QCOMPARE(items().real(items().rowIdAt(0), items().field("QUA")), 4.0);
    QCOMPARE(digest(m_inst->userFile("ITENSVC.FDS")), fileBefore);
    // A refused import keeps no backup copy either.
    QVERIFY(!QFileInfo::exists(QDir(backup).filePath("ruim.bkp")));
}

void TestCurrentOrder::importKeepsACopy()
{
    const QString backup = m_dir.filePath("TXT");
    QVERIFY(QDir().mkpath(backup));
    // The backup folder already holds a same-named .txt and an older .bkp. The import overwrites
    // the .bkp with the new list and removes that .txt, while the source file stays where it was.
    QVERIFY(writeFile(QDir(backup).filePath("pedido.txt"), "90002.02 100\n"));
    QVERIFY(writeFile(QDir(backup).filePath("pedido.bkp"), "old copy"));
    const QString path = m_dir.filePath("pedido.txt");
    QVERIFY(writeFile(path, "90001.01 100\n"));
    QVERIFY(importItemList(*m_vc, path, backup).imported);
    QCOMPARE(readFile(QDir(backup).filePath("pedido.bkp")), QByteArray("90001.01 100\n"));
    QVERIFY(!QFileInfo::exists(QDir(backup).filePath("pedido.txt")));
    QVERIFY(QFileInfo::exists(path));
    // The configured backup folder is the program's TXT folder, separate from the one this test
    // passes in.
    QCOMPARE(itemListBackupFolder(dm()), QDir(m_inst->program).filePath("TXT"));
}

int main(int argc, char *argv[])
{
    // The application object is needed for the argument list and for QProcess in the crash test;
    // it must exist before either branch.
    QCoreApplication app(argc, argv);
    // Five arguments starting with the crash argument mean this process is the crash test's child;
    // closeOrderAndDie never returns, so the suite does not run in it.
    if (argc == 5 && app.arguments().at(1) == CrashArgument)
        closeOrderAndDie(app.arguments().at(2), app.arguments().at(3),
                         app.arguments().at(4).toInt());
    TestCurrentOrder test;
    // In the normal case, the test object runs under qExec with the original arguments, so the
    // usual QTest command-line options still apply.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_currentorder.moc"
