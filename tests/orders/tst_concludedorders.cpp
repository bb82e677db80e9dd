/*
 * Tests the actions on concluded orders: the refusal rules, header and item edits, item and order
 * deletion, copying back or reactivating into the current order, splitting, print and transmission
 * plans, and writes that fail or are cut short. initTestCase generates one catalogue and
 * installation that every test shares. init empties every order table and writes three concluded
 * VC orders: 000001 closed, 000002 saved and 000003 transmitted. Most checks load the saved tables
 * back through fromFile or compare file digests, so they test disk as well as memory. main runs
 * changeAndDie instead of the suite when started with CrashArgument, so this executable is also
 * the crash child.
 */
#include "concludedfixture.h"
#include "recordingprompts.h"
#include "testfiles.h"

#include "data/filejournal.h"
#include "data/platform.h"
#include "orders/concludedactions.h"
#include "orders/concludedchanges.h"
#include "orders/ordercopyback.h"
#include "orders/ordersplit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <iostream>

using namespace vorpex;
using namespace concludedfixture;
using namespace testfiles;

namespace {

// This first argument makes main run changeAndDie instead of the test suite. The crash test starts
// this same executable with it.
const QString CrashArgument = QStringLiteral("--change-and-die");

// Codes of an order's items in the current or concluded items table, sorted.
QStringList codesOf(const Table &t, const QString &numero = QString())
{
    QStringList codes;
    for (int row = 0; row < t.physicalRowCount(); ++row)
        if (numero.isNull() || t.text(row, t.field("NUM")) == numero)
            codes << t.text(row, t.field("COD"));
    // Sorting makes the result independent of row order, so every expected list in the tests is
    // written sorted. A null numero takes every row of the table.
    codes.sort();
    return codes;
}

// The orders the crash test starts from: 000001 closed (three items), 000002 saved.
void crashFixture(Installation &inst)
{
    // Starts like init, except that 000002 holds two items, so reactivating it moves Plain and
    // Cheap. A one-item current order (Cheap) is also added, which the change must replace.
    addProductsAndTerms(inst);
    inst.clearOrders();
    addOrder(inst, OrderKind::VC, "000001", {{Plain, 90, 2}, {Cheap, 45, 4}, {Promoted, 70, 1}});
    addOrder(inst, OrderKind::VC, "000002", {{Plain, 95, 1}, {Cheap, 40, 2}}, {.fechado = "N"});
    inst.addItem(OrderKind::VC, Cheap, 50, 9); // a current order to be replaced
}

// The child of the crash test: splits or reactivates, then dies before any clean-up.
[[noreturn]] void changeAndDie(const QString &what, const QString &program,
                               const QString &documents, int renames)
{
    // Runs in a separate process over the folders the parent prepared, as user type "3". Products
    // and terms are added again for this session, which loads from disk.
    Installation inst(program, documents, QStringLiteral("3"));
    addProductsAndTerms(inst);
    RecordingPrompts yes;
    yes.confirmAnswer = true;
    CurrentOrder &current = inst.order(OrderKind::VC);
    bool done = false;
    // The parent reads exit code 137 as stopped at rename number renames, and 42 as the change
    // finished before that point.
    platform::stopAfterRenames(renames);
    if (what == u"split") {
        SplitList list = buildSplitList(current, "000001");
        // Every listed row starts marked, so toggle(0) leaves Cheap and Promoted to move and Plain
        // to stay.
        list.itens.toggle(0); // two of three move
        done = splitOrder(current, "000001", list.itens, yes).done;
    } else {
        done = copyBackConcluded(current, "000002", yes).done;
    }
    // std::_Exit ends the process without running destructors or flushing buffers, so only what
    // already reached disk survives for the parent to check.
    std::_Exit(done ? 42 : 1); // no destructor, no flush: as if killed
}

} // namespace

// Every test works on the single installation m_inst. The helpers read VC headers and items unless
// another kind is passed.
class TestConcludedOrders : public QObject
{
    Q_OBJECT

public:
    // Holds programa, documentos and user-aside, and is removed with the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<Installation> m_inst;
    // Records questions and informations. init clears it and sets confirmations to yes, and tests
    // set answers for questions in order.
    RecordingPrompts m_prompts;

    TDmDados &dm() { return *m_inst->dm; }
    CurrentOrder &vc() { return m_inst->order(OrderKind::VC); }
    Table &headers(OrderKind kind = OrderKind::VC) { return *orderTables(dm(), kind).pedidos; }
    Table &items(OrderKind kind = OrderKind::VC) { return *orderTables(dm(), kind).itensPedidos; }
    // A number that is not found gives a default ConcludedOrder, so the checks run on it instead
    // of stopping here.
    ConcludedOrder order(const QString &numero, OrderKind kind = OrderKind::VC)
    {
        const std::optional<ConcludedOrder> o = readConcludedOrder(dm(), kind, numero);
        return o ? *o : ConcludedOrder{};
    }
    // Reads VBRU and other fields from the in-memory header table, not the file.
    double headerValue(const QString &numero, const char *field)
    {
        const int row = concludedHeaderRow(dm(), OrderKind::VC, numero);
        return headers().real(row, headers().field(field));
    }
    // Makes every user table unwritable until cleanup.
    void makeUserFolderUnwritable();
    // Undo steps queued during a test. cleanup runs and removes them newest first.
    QList<std::function<void()>> m_cleanups;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusals_data();
    void refusals();
    void termOfTheSelectedOrder();
    void headerSaveWritesTheTerm();
    void headerSaveWithoutTermChangesNothing();
    void itemChangeDropsTheTerm_data();
    void itemChangeDropsTheTerm();
    void itemDeletion_data();
    void itemDeletion();
    void transmittedOrderDeletedWhole();
    void copyBack_data();
    void copyBack();
    void copyBackImportsTheHeader();
    void copyBackReplacementQuestion_data();
    void copyBackReplacementQuestion();
    void splitList();
    void splitCounters();
    void split_data();
    void split();
    void splitRefusesAnEmptyList();
    void splitShowsTheInstalments_data();
    void splitShowsTheInstalments();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void transmissionPlan_data();
    void transmissionPlan();
    void printPlan();
    void crashRightAfterAChangeLeavesTablesConsistent_data();
    void crashRightAfterAChangeLeavesTablesConsistent();
};

// Generated and installed once. init resets only the order tables, so products, policies and
// conditions carry over from test to test.
void TestConcludedOrders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    orderfixture::generate(m_dir.filePath("programa"));
    m_inst = std::make_unique<Installation>(m_dir.filePath("programa"),
                                            m_dir.filePath("documentos"), QStringLiteral("3"));
    addProductsAndTerms(*m_inst);
}

void TestConcludedOrders::init()
{
    // clearOrders comes first, so each test starts from the same three orders whatever the
    // previous test left. 000001 is worth 90*2 + 45*4 + 70 = 430.
    m_inst->clearOrders();
    m_prompts.clear();
    m_prompts.confirmAnswer = true;
    addOrder(*m_inst, OrderKind::VC, "000001", {{Plain, 90, 2}, {Cheap, 45, 4}, {Promoted, 70, 1}});
    addOrder(*m_inst, OrderKind::VC, "000002", {{Plain, 95, 1}}, {.fechado = "N"});
    addOrder(*m_inst, OrderKind::VC, "000003", {{Cheap, 40, 3}},
             {.transmitted = QDate(2026, 3, 11)});
}

void TestConcludedOrders::cleanup()
{
    // Newest first, so each undo runs while the state it expects is still in place.
    while (!m_cleanups.isEmpty())
        m_cleanups.takeLast()();
}

// Moves the VR user folder aside and puts a plain file under its name, so writing any user table
// there fails. The queued step removes the file and moves the folder back.
void TestConcludedOrders::makeUserFolderUnwritable()
{
    const QString user = m_inst->documents + QStringLiteral("/VR");
    const QString aside = m_dir.filePath("user-aside");
    QVERIFY(QDir().rename(user, aside));
    QVERIFY(writeFile(user, "not a folder"));
    m_cleanups << [user, aside] {
        QFile::remove(user);
        QDir().rename(aside, user);
    };
}

// ------------------------------------------------------------------ the rules

void TestConcludedOrders::refusals_data()
{
    // An empty string expects no refusal from that check.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("deleteItem");
    QTest::addColumn<QString>("split");
    QTest::addColumn<QString>("closed"); // print, transmit, simulation, quotation

    // A saved order is refused with the same text by every check. A transmitted one is refused
    // change, item deletion and split, but passes checkClosed.
    const QString notFinished = "Pedido não finalizado. Operação não permitida";
    QTest::newRow("closed, not sent") << "000001"
                                      << ""
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("saved") << "000002" << notFinished << notFinished << notFinished << notFinished;
    QTest::newRow("transmitted") << "000003"
                                 << "Pedido já enviado. Alteração não permitida."
                                 << "Pedido já enviado. Exclusão não permitida."
                                 << "Pedido 000003 já transmitido em: 11/03/2026"
                                 << "";
}

void TestConcludedOrders::refusals()
{
    QFETCH(QString, numero);
    // order gives a default ConcludedOrder if the number is missing, so a wrong number shows up as
    // a text mismatch.
    const ConcludedOrder o = order(numero);
    QTEST(checkChange(o).text, "change");
    QTEST(checkDeleteItem(o).text, "deleteItem");
    QTEST(checkSplit(o).text, "split");
    QTEST(checkClosed(o).text, "closed");
}

void TestConcludedOrders::termOfTheSelectedOrder()
{
    // A known code gives the policy and no message. MissingTerm gives no policy and a message that
    // names the code 999.
    OrderTerm term = termOfOrder(*dm().TbPolPrazos, order("000001"));
    QVERIFY(term.policy);
    QCOMPARE(term.policy->descricao, TermName);
    QVERIFY(term.message.isEmpty());

    addOrder(*m_inst, OrderKind::VC, "000004", {{Plain, 90, 1}}, {.term = MissingTerm});
    term = termOfOrder(*dm().TbPolPrazos, order("000004"));
    QVERIFY(!term.policy);
    QCOMPARE(term.message.text, "Política de Pagamento de código 999 não localizada.");
}

// ------------------------------------------------------------------ changing an order

void TestConcludedOrders::headerSaveWritesTheTerm()
{
    // Seller position 2 and delivery row 1 differ from the position 1 and row 0 that addOrder
    // wrote, so each comparison below shows a real change.
    const QString seller = sellerNames(*dm().TbVendedores, "01").value(2);
    const QString delivery = dm().TbTpEntrega->text(1, dm().TbTpEntrega->field("DESCRICAO"));
    const ConcludedHeaderDraft draft{seller, delivery, "NOVA OBSERVAÇÃO", "A VISTA"};
    // A fixed time makes HORA predictable: the file must hold 16:45.
    const QDateTime now(QDate(2026, 4, 1), QTime(16, 45));
    QVERIFY(saveConcludedHeader(dm(), OrderKind::VC, "000001", draft, now).isEmpty());

    // Read back from the file: the change was written.
    const std::unique_ptr<Table> file = fromFile(*m_inst, headers());
    const int row = file->findRow({"NUM"}, {"000001"});
    const std::optional<PaymentPolicy> vista =
        findPolicyByDescription(*dm().TbPolPrazos, "A VISTA");
    // The draft names the term by description, and the header stores the matching policy's codigo
    // in CODCONDPG.
    QCOMPARE(file->real(row, file->field("CODCONDPG")), double(vista->codigo));
    QCOMPARE(file->text(row, file->field("HORA")), "16:45");
    QCOMPARE(file->text(row, file->field("OBS")), "NOVA OBSERVAÇÃO");
    QCOMPARE(file->text(row, file->field("VEND")), *sellerCode(*dm().TbVendedores, seller, "01"));
    QCOMPARE(file->real(row, file->field("TPENTREGA")),
             dm().TbTpEntrega->real(1, dm().TbTpEntrega->field("CODIGO")));
    // The payment form and days follow the new term, so print and transmission agree.
    QCOMPARE(file->text(row, file->field("FORMAPG")), vista->forma);
    // The cash term's first instalment day goes to PRE01 and PRE02 becomes 0, replacing the 30 and
    // 60 that addOrder wrote for the 30/60 term.
    QCOMPARE(file->real(row, file->field("PRE01")), double(vista->instalments()[0]));
    QCOMPARE(file->real(row, file->field("PRE02")), 0.0);
}

void TestConcludedOrders::headerSaveWithoutTermChangesNothing()
{
    // The digest taken before and after shows that an empty term refuses the whole save: the OBS
    // change is not written either, in the file or in memory.
    const QByteArray before = digest(m_inst->userFile("PEDVCG.FDS"));
    const OrderMessage refused = saveConcludedHeader(
        dm(), OrderKind::VC, "000001", {"", "", "OUTRA", ""}, QDateTime::currentDateTime());
    QCOMPARE(refused.text, "Informe a condição de pagamento");
    QCOMPARE(refused.kind, MessageKind::Error);
    QCOMPARE(refused.focus, OrderField::Prazo);
    QCOMPARE(digest(m_inst->userFile("PEDVCG.FDS")), before);
    QCOMPARE(order("000001").OBS, "OBSERVAÇÃO DO PEDIDO");
}

void TestConcludedOrders::itemChangeDropsTheTerm_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("refusal");
    // Quantities of zero or below are refused before anything is written, and 5 is accepted.
    QTest::newRow("5") << 5.0 << "";
    QTest::newRow("0") << 0.0 << "Quantidade inválida";
    QTest::newRow("negative") << -2.0 << "Quantidade inválida";
}

void TestConcludedOrders::itemChangeDropsTheTerm()
{
    QFETCH(double, quantity);
    QFETCH(QString, refusal);
    const ConcludedOrder before = order("000001");
    const QByteArray headerFile = digest(m_inst->userFile("PEDVCG.FDS"));
    const QByteArray itemFile = digest(m_inst->userFile("ITENSVCG.FDS"));
    // itens[1] is Cheap at price 45. Its rowId is also used as the row in the reloaded file, so
    // saved rows are expected to keep their positions.
    const int cheap = before.itens[1].rowId;
    const OrderMessage m = saveConcludedItem(dm(), OrderKind::VC, "000001", cheap, quantity);
    QCOMPARE(m.text, refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(digest(m_inst->userFile("PEDVCG.FDS")), headerFile);
        QCOMPARE(digest(m_inst->userFile("ITENSVCG.FDS")), itemFile);
        return;
    }
    const std::unique_ptr<Table> itemsFile = fromFile(*m_inst, items());
    const std::unique_ptr<Table> headersFile = fromFile(*m_inst, headers());
    QCOMPARE(itemsFile->real(cheap, itemsFile->field("QUA")), quantity);
    // With quantity 5, TOTAL is 45*5 = 225 and VBRU is 180 + 225 + 70 = 475.
    QCOMPARE(itemsFile->real(cheap, itemsFile->field("TOTAL")), 45 * quantity);
    const int h = headersFile->findRow({"NUM"}, {"000001"});
    QCOMPARE(headersFile->real(h, headersFile->field("VBRU")), 90 * 2 + 45 * quantity + 70);
    // Changing an item clears the term: CODCONDPG, PRE01 and PRE02 all read 0 afterwards.
    QCOMPARE(headersFile->real(h, headersFile->field("CODCONDPG")), 0.0);
    QCOMPARE(headersFile->real(h, headersFile->field("PRE01")), 0.0);
    QCOMPARE(headersFile->real(h, headersFile->field("PRE02")), 0.0);
}

void TestConcludedOrders::itemDeletion_data()
{
    // Every row adds order 000010 during the test, and init clears orders between rows, so they
    // can share the number.
    QTest::addColumn<QString>("numero");
    QTest::addColumn<std::vector<Item>>("before");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("orderDeleted");
    QTest::addColumn<double>("value");

    // Deleting Plain (90*2 = 180) from 430 leaves Cheap and Promoted worth 250.
    QTest::newRow("one of three") << "000010"
                                  << std::vector<Item>{{Plain, 90, 2},
                                                       {Cheap, 45, 4},
                                                       {Promoted, 70, 1}}
                                  << QStringList{Cheap, Promoted} << false << 250.0;
    QTest::newRow("the last item")
        << "000010" << std::vector<Item>{{Plain, 90, 2}} << QStringList{} << true << 0.0;
    // An item of no value left alone goes with its order: no item without a header.
    QTest::newRow("only an item of no value left")
        << "000010" << std::vector<Item>{{Plain, 90, 2}, {Cheap, 0, 3}} << QStringList{} << true
        << 0.0;
}

void TestConcludedOrders::itemDeletion()
{
    QFETCH(QString, numero);
    QFETCH(std::vector<Item>, before);
    QFETCH(QStringList, left);
    QFETCH(bool, orderDeleted);
    QFETCH(double, value);
    addOrder(*m_inst, OrderKind::VC, numero, before);
    // The first item in the read order is deleted, which is Plain in every row.
    const ItemDeletion d =
        deleteConcludedItem(dm(), OrderKind::VC, numero, order(numero).itens.front().rowId);
    QCOMPARE(d.orderDeleted, orderDeleted);
    QCOMPARE(d.message.text, orderDeleted
                                 ? QString("Todos os itens foram excluídos. Pedido será cancelado")
                                 : QString());
    const std::unique_ptr<Table> itemsFile = fromFile(*m_inst, items());
    const std::unique_ptr<Table> headersFile = fromFile(*m_inst, headers());
    QCOMPARE(codesOf(*itemsFile, numero), left);
    // The header is in the file exactly when the order was not deleted.
    QCOMPARE(headersFile->findRow({"NUM"}, {numero}) >= 0, !orderDeleted);
    if (!orderDeleted) {
        // headerValue reads memory, so VBRU and CODCONDPG are checked there, while codes come from
        // the file.
        QCOMPARE(headerValue(numero, "VBRU"), value);
        QCOMPARE(headerValue(numero, "CODCONDPG"), 0.0);
    }
    // The other orders keep everything.
    QCOMPARE(codesOf(*itemsFile, "000001"), (QStringList{Plain, Cheap, Promoted}));
}

void TestConcludedOrders::transmittedOrderDeletedWhole()
{
    // A transmitted order can be deleted whole even though refusals shows its items cannot be
    // deleted one at a time. Its question gains a warning prefix.
    QCOMPARE(ConcludedQuestions::deleteOrder(order("000003")),
             QStringLiteral("ATENÇÃO: Pedido já enviado, confirma exclusão do Pedido ?"));
    QCOMPARE(ConcludedQuestions::deleteOrder(order("000001")), "Confirma exclusão do Pedido ?");
    QVERIFY(deleteConcludedOrder(dm(), OrderKind::VC, "000003").isEmpty());
    const std::unique_ptr<Table> itemsFile = fromFile(*m_inst, items());
    const std::unique_ptr<Table> headersFile = fromFile(*m_inst, headers());
    // Only 000003 leaves both files, and 000001 keeps all three items.
    QCOMPARE(numbers(*headersFile), (QStringList{"000001", "000002"}));
    QVERIFY(!numbers(*itemsFile).contains("000003"));
    QCOMPARE(codesOf(*itemsFile, "000001").size(), 3);
}

// ------------------------------------------------------------------ copy back and reactivation

void TestConcludedOrders::copyBack_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("concludedAfter");

    // A closed order is copied and stays concluded, while a saved order is reactivated and leaves
    // the concluded tables.
    QTest::newRow("closed: copied")
        << "000001"
        << "Confirma Processo de SALVAR COMO ?" << QStringList{"000001", "000002", "000003"};
    QTest::newRow("saved: reactivated")
        << "000002"
        << "Confirma Processo de REATIVACAO ?" << QStringList{"000001", "000003"};
}

void TestConcludedOrders::copyBack()
{
    QFETCH(QString, numero);
    QFETCH(QString, question);
    QFETCH(QStringList, concludedAfter);
    // An item whose product left the catalogue is not copied.
    Table &it = items();
    // Adds an item for Gone to the order and saves it, so the copy must skip a product that is no
    // longer in the catalogue.
    addRow(it, {{"NUM", numero}, {"COD", Gone}, {"PRE", 10.0}, {"QUA", 1.0}, {"TOTAL", 10.0}});
    dm().saveUserTable(&it);
    const ConcludedOrder before = order(numero);

    m_prompts.answers = {true, false}; // the process, not the header
    // A fixed date is passed so each copied item's DAT can be compared with it.
    const CopyBackResult r = copyBackConcluded(vc(), numero, m_prompts, QDate(2026, 5, 2));
    QVERIFY(r.done);
    QCOMPARE(m_prompts.questions.value(0), question);
    QCOMPARE(m_prompts.informations, QStringList{"Processo concluído"});

    // The current order: every item still in the catalogue at today's wholesale price.
    Table &cur = vc().items();
    QStringList expected;
    for (const ConcludedOrderItem &i : before.itens)
        if (i.COD != Gone)
            expected << i.COD;
    expected.sort();
    QCOMPARE(codesOf(cur), expected);
    for (int row = 0; row < cur.physicalRowCount(); ++row) {
        const QString code = cur.text(row, cur.field("COD"));
        // Prices come from the catalogue, not from the order: Plain 100, Cheap 50 and Promoted its
        // promotional 80. For example, Plain copied with qua 2 gets TOTAL 200 rather than the 180
        // it had.
        const double price = code == Plain ? 100 : code == Cheap ? 50 : 80;
        QCOMPARE(cur.real(row, cur.field("PRE")), price);
        QCOMPARE(cur.real(row, cur.field("PREBRU")), price);
        QCOMPARE(cur.real(row, cur.field("TOTAL")), price * cur.real(row, cur.field("QUA")));
        QCOMPARE(cur.date(row, cur.field("DAT")), QDate(2026, 5, 2));
        QCOMPARE(cur.text(row, cur.field("PEDIR")), "SIM");
    }
    // The current order's item count must match the rows the copy wrote.
    QCOMPARE(vc().totals().itens, double(cur.physicalRowCount()));

    // The concluded tables: a copy leaves the order as it was, a reactivation removes it only.
    const std::unique_ptr<Table> headersFile = fromFile(*m_inst, headers());
    const std::unique_ptr<Table> itemsFile = fromFile(*m_inst, items());
    QCOMPARE(numbers(*headersFile), concludedAfter);
    // Memory and file must list the same codes for every order still concluded.
    for (const QString &n : concludedAfter)
        QCOMPARE(codesOf(*itemsFile, n), codesOf(items(), n));
    if (concludedAfter.contains(numero))
        QCOMPARE(codesOf(*itemsFile, numero).size(), int(before.itens.size()));
    else
        QVERIFY(codesOf(*itemsFile, numero).isEmpty());
}

void TestConcludedOrders::copyBackImportsTheHeader()
{
    // The second yes imports the header, so the choices come from 000001. Choosing the customer
    // clears the term, which is why prazo ends empty.
    m_prompts.answers = {true, true};
    QVERIFY(copyBackConcluded(vc(), "000001", m_prompts).done);
    const ConcludedOrder o = order("000001");
    const OrderChoices c = vc().choices();
    QCOMPARE(c.cliente, m_inst->customerEntryAt(1));
    QCOMPARE(c.vendedor, o.NomeVend);
    QCOMPARE(c.tipoEntrega, o.NomeTpEntrega);
    QCOMPARE(c.obs, o.OBS);
    QVERIFY(c.prazo.isEmpty()); // the customer choice clears the term
}

void TestConcludedOrders::copyBackReplacementQuestion_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("question");
    // The count in each question is the one item that addItem put in the current order, shown as
    // 001.
    const QString vc = "Existe um pedido \"Venda Casada\" em aberto com 001 item(s) informado(s). "
                       "Confirma substitução do pedido atual?";
    const QString pd = "Existe um pedido \"Pão Diário\" em aberto com 001 item(s) informado(s). "
                       "Confirma substição do pedido atual?";
    QTest::newRow("VC, no") << int(OrderKind::VC) << false << vc;
    QTest::newRow("VC, yes") << int(OrderKind::VC) << true << vc;
    QTest::newRow("PD, no") << int(OrderKind::PD) << false << pd;
}

void TestConcludedOrders::copyBackReplacementQuestion()
{
    QFETCH(int, kind);
    QFETCH(bool, replace);
    QFETCH(QString, question);
    const OrderKind k = OrderKind(kind);
    addOrder(*m_inst, k, "000020", {{Cheap, 45, 2}});
    m_inst->addItem(k, Promoted, 80, 7);
    const QByteArray current =
        digest(m_inst->userFile(k == OrderKind::VC ? "ITENSVC.FDS" : "ITENSPD.FDS"));
    // The answers are yes to the process, replace or not to the replacement question, and no to
    // any question after that.
    m_prompts.answers = {true, replace, false};
    const CopyBackResult r = copyBackConcluded(m_inst->order(k), "000020", m_prompts);
    QCOMPARE(m_prompts.questions.value(1), question);
    QCOMPARE(r.done, replace);
    Table &cur = m_inst->order(k).items();
    // Declining keeps the current order as it was, down to its file digest. Accepting replaces
    // Promoted with the copied Cheap.
    QCOMPARE(codesOf(cur), replace ? QStringList{Cheap} : QStringList{Promoted});
    if (!replace)
        QCOMPARE(digest(m_inst->userFile(k == OrderKind::VC ? "ITENSVC.FDS" : "ITENSPD.FDS")),
                 current);
}

// ------------------------------------------------------------------ splitting

void TestConcludedOrders::splitList()
{
    // Gone is in the order but is never listed. Listed rows carry the catalogue price now, while
    // TOTAL keeps the order's value, so Plain shows 100 with TOTAL 90*2 = 180.
    addOrder(*m_inst, OrderKind::VC, "000005", {{Plain, 90, 2}, {Gone, 10, 1}, {Promoted, 70, 3}});
    const SplitList list = buildSplitList(vc(), "000005", QDate(2026, 5, 3));
    QVERIFY(list.message.isEmpty());
    const std::vector<SplitRow> &rows = list.itens.rows();
    QCOMPARE(rows.size(), std::size_t(2)); // the product gone is never listed
    QCOMPARE(rows[0].CODIGO, Plain);
    QCOMPARE(rows[0].PRECO, 100.0); // the wholesale price now
    QCOMPARE(rows[0].TOTAL, 180.0); // the value in the order
    QCOMPARE(rows[1].PRECO, 80.0);  // promotion: its promotional wholesale price
    QCOMPARE(rows[1].MARCAR(), "X");
    QCOMPARE(rows[1].DAT, QDate(2026, 5, 3));
    QCOMPARE(list.itens.itemsText(), "Nº Itens:  2");
    // The total is 180 + 70*3 = 390 over the two listed rows, so Gone's 10 is not counted.
    QCOMPARE(list.itens.totalText(), "Total Bruto:  390,00");

    // A split needs the order's policy. With MissingTerm the list is empty and carries a message.
    addOrder(*m_inst, OrderKind::VC, "000006", {{Plain, 90, 2}}, {.term = MissingTerm});
    const SplitList missing = buildSplitList(vc(), "000006");
    QVERIFY(missing.itens.isEmpty());
    QCOMPARE(missing.message.text, "Politica de prazo não localizada");
}

void TestConcludedOrders::splitCounters()
{
    // All three rows start marked (430). toggle(1) unmarks Cheap (180), which leaves 2 items worth
    // 180 + 70 = 250.
    SplitList list = buildSplitList(vc(), "000001");
    TbItensTmp &t = list.itens;
    t.toggle(1);
    QCOMPARE(t.itemsText(), "Nº Itens:  2");
    QCOMPARE(t.totalText(), "Total Bruto: 250,00");
    t.markAll(false);
    QCOMPARE(t.wNumI(), 0);
    QCOMPARE(t.wTotal(), 0.0);
    t.markAll(true);
    QCOMPARE(t.wNumI(), 3);
    QCOMPARE(t.totalText(), "Total Bruto: 430,00");
    // An index past the last row is ignored and the counters stay as they were.
    t.toggle(7); // no such row: nothing changes
    QCOMPARE(t.wNumI(), 3);
}

void TestConcludedOrders::split_data()
{
    QTest::addColumn<std::vector<Item>>("order");
    QTest::addColumn<QList<int>>("unmark");
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QStringList>("stays");
    QTest::addColumn<bool>("wholeQuestion");
    QTest::addColumn<bool>("orderDeleted");

    // unmark lists the rows to toggle off, since every row starts marked.
    const std::vector<Item> three{{Plain, 90, 2}, {Cheap, 45, 4}, {Promoted, 70, 1}};
    QTest::newRow("one of three") << three << QList<int>{0, 2} << QStringList{Cheap}
                                  << QStringList{Plain, Promoted} << false << false;
    // Moving every item asks the whole-order question and deletes the origin.
    QTest::newRow("all") << three << QList<int>{} << QStringList{Plain, Cheap, Promoted}
                         << QStringList{} << true << true;
    // With nothing marked, the split still reports done, moves nothing and keeps all three items.
    QTest::newRow("none marked") << three << QList<int>{0, 1, 2} << QStringList{}
                                 << QStringList{Plain, Cheap, Promoted} << false << false;
    // Every listed row marked, but an item the catalogue lost stays: so does its order.
    QTest::newRow("all listed, one gone")
        << std::vector<Item>{{Plain, 90, 2}, {Gone, 10, 1}} << QList<int>{} << QStringList{Plain}
        << QStringList{Gone} << false << false;
}

void TestConcludedOrders::split()
{
    QFETCH(std::vector<Item>, order);
    QFETCH(QList<int>, unmark);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, stays);
    QFETCH(bool, wholeQuestion);
    QFETCH(bool, orderDeleted);
    addOrder(*m_inst, OrderKind::VC, "000007", order);
    // A one-item current order makes the replacement question below appear in every row.
    m_inst->addItem(OrderKind::VC, Cheap, 50, 9); // the current order to replace
    SplitList list = buildSplitList(vc(), "000007");
    for (int row : unmark)
        list.itens.toggle(row);

    const SplitResult r = splitOrder(vc(), "000007", list.itens, m_prompts);
    QVERIFY(r.done);
    QCOMPARE(r.orderDeleted, orderDeleted);
    QCOMPARE(m_prompts.questions.contains("Todos os itens serão transportados para um novo "
                                          "pedido e o pedido de Origem será apagado. Continua?"),
             wholeQuestion);
    QCOMPARE(m_prompts.questions.last(),
             "Existe um pedido \"Venda Casada\" em aberto com 001 item(s) informado(s). Confirma "
             "substição do pedido atual?");
    QCOMPARE(m_prompts.informations, QStringList{"Processo concluido"});

    // Read back from the files.
    const std::unique_ptr<Table> currentFile = fromFile(*m_inst, vc().items());
    const std::unique_ptr<Table> itemsFile = fromFile(*m_inst, items());
    const std::unique_ptr<Table> headersFile = fromFile(*m_inst, headers());
    QCOMPARE(codesOf(*currentFile), moved);
    QCOMPARE(codesOf(*itemsFile, "000007"), stays);
    const int header = headersFile->findRow({"NUM"}, {"000007"});
    QCOMPARE(header < 0, orderDeleted);
    // A kept header's VBRU must be the sum of pre*qua over the items that stayed. For example,
    // when only Cheap moves, 90*2 + 70*1 = 250.
    if (header >= 0) {
        double value = 0;
        for (const Item &i : order)
            if (stays.contains(i.code))
                value += i.pre * i.qua;
        QCOMPARE(headersFile->real(header, headersFile->field("VBRU")), value);
    }
    QCOMPARE(codesOf(*itemsFile, "000001").size(), 3); // the other orders untouched

    // The current order takes the order's header choices.
    const ConcludedOrder o = readConcludedOrder(dm(), OrderKind::VC, "000001").value();
    const OrderChoices c = vc().choices();
    // The customer entry ends with a dash and the customer code padded with zeros to six digits.
    QVERIFY(c.cliente.endsWith(
        QStringLiteral("-%1").arg(m_inst->customerCodeAt(1), 6, 10, QLatin1Char('0'))));
    QCOMPARE(c.vendedor, o.NomeVend);
    QCOMPARE(c.prazo, TermName);
    QCOMPARE(vc().totals().itens, double(moved.size()));
}

void TestConcludedOrders::splitRefusesAnEmptyList()
{
    // An order whose only item is Gone lists nothing, so the split is refused before any question
    // and both files keep their digests.
    addOrder(*m_inst, OrderKind::VC, "000008", {{Gone, 10, 2}});
    const QByteArray headerFile = digest(m_inst->userFile("PEDVCG.FDS"));
    const QByteArray itemFile = digest(m_inst->userFile("ITENSVCG.FDS"));
    const SplitList list = buildSplitList(vc(), "000008");
    QVERIFY(list.itens.isEmpty());
    const SplitResult r = splitOrder(vc(), "000008", list.itens, m_prompts);
    QVERIFY(!r.done);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(m_prompts.questions.isEmpty());
    QCOMPARE(digest(m_inst->userFile("PEDVCG.FDS")), headerFile);
    QCOMPARE(digest(m_inst->userFile("ITENSVCG.FDS")), itemFile);
}

void TestConcludedOrders::splitShowsTheInstalments_data()
{
    QTest::addColumn<qint64>("term");
    QTest::addColumn<QList<int>>("days"); // empty: no instalments shown

    // The 30/60 term shows days 30 and 60 padded with zeros to ten places. The cash term shows no
    // instalments.
    QTest::newRow("a prazo") << TermCode << QList<int>{30, 60, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("a vista") << CashTermCode << QList<int>{};
}

void TestConcludedOrders::splitShowsTheInstalments()
{
    QFETCH(qint64, term);
    QFETCH(QList<int>, days);
    addOrder(*m_inst, OrderKind::VC, "000009", {{Plain, 90, 2}, {Cheap, 45, 4}}, {.term = term});
    SplitList list = buildSplitList(vc(), "000009");
    // Unmarking row 0 moves only Cheap, so the split goes ahead.
    list.itens.toggle(0);
    QVERIFY(splitOrder(vc(), "000009", list.itens, m_prompts).done);

    const std::optional<OrderChoices::Instalments> shown = vc().choices().parcelas;
    QCOMPARE(shown.has_value(), !days.isEmpty());
    if (!shown)
        return;
    QCOMPARE(shown->numParc, 2);
    QCOMPARE(QList<int>(shown->days.begin(), shown->days.end()), days);
    // They belong to the term they came with.
    vc().chooseTerm(TermName);
    QVERIFY(vc().choices().parcelas.has_value());
    vc().chooseTerm(CashTermName);
    QVERIFY(!vc().choices().parcelas.has_value());
}

// ------------------------------------------------------------------ all or nothing

void TestConcludedOrders::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("split") << "split";
    QTest::newRow("reactivation") << "reactivation";
    QTest::newRow("order deletion") << "delete";
    QTest::newRow("last item deletion") << "last item";
}

void TestConcludedOrders::failedWriteChangesNothing()
{
    QFETCH(QString, change);
    // 000009 has a single item, so deleting it would delete the order. The current item means
    // split and reactivation would have to replace it.
    addOrder(*m_inst, OrderKind::VC, "000009", {{Plain, 90, 1}});
    m_inst->addItem(OrderKind::VC, Cheap, 50, 9);
    const QStringList headersBefore = numbers(headers());
    const QStringList itemsBefore = codesOf(items());
    const QStringList currentBefore = codesOf(vc().items());
    // From here on, every save of a user table fails until cleanup restores the folder.
    makeUserFolderUnwritable();

    QString error;
    if (change == u"split") {
        const SplitList list = buildSplitList(vc(), "000001");
        const SplitResult r = splitOrder(vc(), "000001", list.itens, m_prompts);
        QVERIFY(!r.done);
        error = r.message.text;
    } else if (change == u"reactivation") {
        m_prompts.answers = {true, true};
        const CopyBackResult r = copyBackConcluded(vc(), "000002", m_prompts);
        QVERIFY(!r.done);
        error = r.message.text;
    } else if (change == u"delete") {
        error = deleteConcludedOrder(dm(), OrderKind::VC, "000001").text;
    } else {
        const ItemDeletion d =
            deleteConcludedItem(dm(), OrderKind::VC, "000009", order("000009").itens.front().rowId);
        // When the write fails, deleting the last item reports no order deleted.
        QVERIFY(!d.orderDeleted);
        error = d.message.text;
    }
    // Each change must report an error and leave memory as it was, compared with the header
    // numbers and item and current codes taken before the change.
    QVERIFY(!error.isEmpty());
    QCOMPARE(numbers(headers()), headersBefore);
    QCOMPARE(codesOf(items()), itemsBefore);
    QCOMPARE(codesOf(vc().items()), currentBefore);
    QVERIFY(!m_prompts.informations.contains("Processo concluido"));
}

// ------------------------------------------------------------------ printing and transmitting

void TestConcludedOrders::transmissionPlan_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<qint64>("term");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("go");
    QTest::addColumn<QString>("message");
    // 000010 is added with each row's term. 000002 is init's saved order and is refused before any
    // question.
    QTest::newRow("closed") << "000010" << TermCode << true << true << "";
    QTest::newRow("closed, answered no") << "000010" << TermCode << false << false << "";
    QTest::newRow("saved") << "000002" << TermCode << true << false
                           << "Pedido não finalizado. Operação não permitida";
    QTest::newRow("policy gone") << "000010" << MissingTerm << true << false
                                 << "Politica de prazo não localizada";
}

void TestConcludedOrders::transmissionPlan()
{
    QFETCH(QString, numero);
    QFETCH(qint64, term);
    QFETCH(bool, answer);
    QFETCH(bool, go);
    addOrder(*m_inst, OrderKind::VC, "000010", {{Plain, 90, 1}}, {.term = term});
    m_prompts.confirmAnswer = answer;
    const ActionPlan plan = prepareTransmission(vc(), order(numero), m_prompts);
    QCOMPARE(plan.go, go);
    QTEST(plan.message.text, "message");
    // Every case except the saved order asks the single transmission question.
    if (numero != u"000002")
        QCOMPARE(m_prompts.questions, QStringList{"Confirma Transmissão do Pedido?"});
    if (go) {
        // The plan carries the 30/60 policy: 2 instalments, the first at 30 days and 30 days
        // between them.
        QCOMPARE(plan.policy.numParc, 2);
        QCOMPARE(plan.policy.diasPrimei, 30);
        QCOMPARE(plan.policy.diasEntPar, 30);
    }
}

void TestConcludedOrders::printPlan()
{
    // A value out of step with the items is recomputed and written before printing.
    Table &h = headers();
    // VBRU is set to 1 and saved. Preparing the print recomputes 430 from 000001's items and
    // writes it to the file.
    h.setValue(concludedHeaderRow(dm(), OrderKind::VC, "000001"), h.field("VBRU"), 1.0);
    dm().saveUserTable(&h);
    ActionPlan plan = preparePrint(vc(), order("000001"), m_prompts);
    QVERIFY(plan.go);
    QCOMPARE(m_prompts.questions, QStringList{"Confirma impressão do Pedido ?"});
    const std::unique_ptr<Table> file = fromFile(*m_inst, headers());
    QCOMPARE(file->real(file->findRow({"NUM"}, {"000001"}), file->field("VBRU")), 430.0);

    m_prompts.clear();
    plan = preparePrint(vc(), order("000002"), m_prompts);
    QVERIFY(!plan.go);
    QCOMPARE(plan.message.text, "Pedido não finalizado. Operação não permitida");
    // The refusals happen before the confirmation, so neither refused case asks anything after the
    // prompts were cleared.
    addOrder(*m_inst, OrderKind::VC, "000011", {{Plain, 90, 1}}, {.term = MissingTerm});
    plan = preparePrint(vc(), order("000011"), m_prompts);
    QVERIFY(!plan.go);
    QCOMPARE(plan.message.text, "Politica de prazo não localizada");
    QVERIFY(m_prompts.questions.isEmpty());
}

// ------------------------------------------------------------------ a crash

void TestConcludedOrders::crashRightAfterAChangeLeavesTablesConsistent_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("concluded");
    // Splitting 000001 with row 0 unmarked moves Cheap and Promoted and keeps 000001 with Plain.
    // Reactivating 000002 moves Plain and Cheap and drops its header.
    QTest::newRow("split") << "split" << QStringList{Cheap, Promoted}
                           << QStringList{"000001", "000002"};
    QTest::newRow("reactivation") << "reactivation" << QStringList{Plain, Cheap}
                                  << QStringList{"000001"};
}

void TestConcludedOrders::crashRightAfterAChangeLeavesTablesConsistent()
{
    QFETCH(QString, change);
    QFETCH(QStringList, current);
    QFETCH(QStringList, concluded);
    // Killed at each rename of the change, and right after it: the next start finds the
    // tables wholly as they were or wholly changed.
    bool finished = false;
    // Each pass lets the child get one rename further before stopping. The loop ends when a child
    // finishes the change (exit 42); if none finishes within 59 passes, the final check fails.
    for (int renames = 1; renames < 60 && !finished; ++renames) {
        // Each pass gets a fresh copy of the generated program folder, so no pass sees another
        // pass's files.
        QTemporaryDir dir;
        const QString program = dir.filePath("programa");
        const QString documents = dir.filePath("documentos");
        copyTree(m_dir.filePath("programa"), program);
        {
            // This installation is destroyed at the end of the scope, before the child starts, and
            // the child loads what it saved.
            Installation inst(program, documents);
            crashFixture(inst);
        }

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs this executable with CrashArgument, and main hands the change, both folders and the
        // rename count to changeAndDie.
        child.start(QCoreApplication::applicationFilePath(),
                    {CrashArgument, change, program, documents, QString::number(renames)});
        QVERIFY(child.waitForFinished(60000));
        finished = child.exitCode() == 42; // it changed the tables and died at once
        if (!finished)
            QCOMPARE(child.exitCode(), 137); // killed at that rename

        // Journal recovery must return an empty string before the tables are loaded into a new
        // installation.
        QCOMPARE(FileJournal::recover(QDir(documents).filePath("VR")), QString());
        Installation after(program, documents);
        const TDmDados &r = *after.dm;
        const QStringList currentCodes = codesOf(*r.TbItensPE);
        QStringList headerNumbers = numbers(*r.TbPedVCG);
        // The tables must be either wholly changed or exactly as they started: one current Cheap
        // item and headers 000001 and 000002.
        const bool changed = currentCodes == current && headerNumbers == concluded;
        QVERIFY2(changed || !finished, "a change that ended must be on disk");
        if (!changed) {
            QCOMPARE(currentCodes, QStringList{Cheap});
            QCOMPARE(headerNumbers, (QStringList{"000001", "000002"}));
        }
        // No header without items, no item without header, nothing twice.
        QStringList itemNumbers = numbers(*r.TbItensVCG);
        // The distinct item numbers, sorted, must equal the header numbers as read. Because those
        // are compared unsorted, headers are also expected in ascending order.
        itemNumbers.removeDuplicates();
        itemNumbers.sort();
        QCOMPARE(itemNumbers, headerNumbers);
        for (const QString &n : headerNumbers) {
            QStringList codes = codesOf(*r.TbItensVCG, n);
            const qsizetype count = codes.size();
            codes.removeDuplicates();
            // No code appears twice within one order.
            QCOMPARE(codes.size(), count);
            const int header = concludedHeaderRow(r, OrderKind::VC, n);
            // Each header's VBRU must equal the value of its items.
            QCOMPARE(r.TbPedVCG->real(header, r.TbPedVCG->field("VBRU")),
                     concludedItemsValue(r, OrderKind::VC, n));
        }
    }
    QVERIFY(finished);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Six arguments with CrashArgument first make this process the crash child, which never
    // returns. Any other arguments run the test suite.
    if (argc == 6 && app.arguments().at(1) == CrashArgument)
        changeAndDie(app.arguments().at(2), app.arguments().at(3), app.arguments().at(4),
                     app.arguments().at(5).toInt());
    TestConcludedOrders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concludedorders.moc"
